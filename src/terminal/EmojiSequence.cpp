#include "EmojiSequence.h"

#include "LineView.h"

using namespace tarnwick::vt;

int EmojiSequence::nextCell(const LineView& line, int column)
{
    return column + (line.cell(column).has(CellFlag::Wide) ? 2 : 1);
}

bool EmojiSequence::startsFlag(const LineView& line, int column)
{
    // Regional indicators pair up from the first of a run: in three of them the second and third
    // are not a flag.
    if (!isRegionalIndicator(line.cell(column).codepoint) || !line.combining(column).empty())
        return false;
    int before = 0;
    for (int x = column - 1; x >= 0 && isRegionalIndicator(line.cell(x).codepoint) && line.combining(x).empty(); --x)
        ++before;
    const int next = nextCell(line, column);
    return before % 2 == 0 && next < line.columns() && isRegionalIndicator(line.cell(next).codepoint);
}

int EmojiSequence::end(const LineView& line, int column, std::u32string& text)
{
    text.clear();
    // The common case first, for every cell painted: no joiner mark (the cell has no marks), no
    // flag letter, no modifier after it.
    const Cell cell = line.cell(column);
    if (!cell.has(CellFlag::Extras) && !isRegionalIndicator(cell.codepoint)) {
        const int next = nextCell(line, column);
        if (next >= line.columns() || !isModifier(line.cell(next).codepoint))
            return column;
    }
    const auto append = [&](int x) {
        text.push_back(line.cell(x).codepoint);
        text.append(line.combining(x));
    };
    if (startsFlag(line, column)) {
        const int second = nextCell(line, column);
        append(column);
        append(second);
        return nextCell(line, second);
    }
    int last = column;
    append(column);
    for (int next = nextCell(line, last); next < line.columns() && nextCell(line, next) - column <= maximumCells; next = nextCell(line, last)) {
        const char32_t following = line.cell(next).codepoint;
        const bool joined = !text.empty() && text.back() == joiner;
        if (following <= U' ' || line.cell(next).has(CellFlag::WideSpacer) || (!joined && !isModifier(following)))
            break;
        append(next);
        last = next;
    }
    if (last == column) {
        text.clear();
        return column;
    }
    return nextCell(line, last);
}
