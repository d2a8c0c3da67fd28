/*
 * Joins the cells of soft-wrapped rows into one logical line. When a row without the wrapped flag
 * or endLine arrives, the line is cut into rows of at most columns_ cells. Combining marks and
 * underline are kept by offset in the line and put back on whichever new row holds that cell.
 */
#include "LineRewrapper.h"

#include <algorithm>
#include <utility>

namespace tarnwick::vt {

void LineRewrapper::LogicalLine::append(const LineView& line, int from, int to)
{
    // base turns a source column into a line offset: appending columns 3 to 5 to a 10-cell line
    // puts column 3 at offset 10.
    const int base = int(cells.size()) - from;
    for (int x = from; x < to; ++x) {
        const Cell cell = line.cell(x);
        cells.push_back(cell);
        if (cell.has(CellFlag::Extras))
            extras.push_back({base + x, std::u32string(line.combining(x)), line.underline(x)});
    }
}

void LineRewrapper::addRow(const LineView& row, int length, bool hasCursor, int cursorX)
{
    if (hasCursor) {
        cursorOffset_ = int(line_.cells.size()) + cursorX;
        cursorInLine_ = true;
    }
    line_.append(row, 0, length);
    if (!row.wrapped()) flush();
}

void LineRewrapper::finish()
{
    if (!line_.cells.empty() || cursorInLine_) flush();
}

void LineRewrapper::flush()
{
    const std::vector<Cell>& cells = line_.cells;
    const int n = int(cells.size());
    const auto isWideAt = [&cells](int x) { return cells[std::size_t(x)].has(CellFlag::Wide); };
    int pos = 0;
    // The do-while means an empty line still yields one empty row.
    do {
        const int end = rowEnd(pos, n, columns_, isWideAt);
        Row row;
        row.resize(end - pos, Cell{});
        std::copy(cells.begin() + pos, cells.begin() + end, row.data());
        row.damage(0, end - pos);
        for (const auto& [offset, marks, underline] : line_.extras) {
            if (offset < pos || offset >= end) continue;
            for (char32_t mark : marks) row.appendCombining(offset - pos, mark);
            row.setUnderline(offset - pos, offset - pos + 1, underline);
        }
        row.setWrapped(end < n);
        const bool last = end >= n;
        // The cursor goes to the first row ending past it, or to the last row when it lies beyond
        // the text, with its column capped at columns_ - 1.
        if (cursorInLine_ && (cursorOffset_ < end || last)) {
            cursorRow_ = int(out_.size());
            cursorColumn_ = std::min(cursorOffset_ - pos, columns_ - 1);
            cursorInLine_ = false;
        }
        out_.push_back(std::move(row));
        pos = end;
    } while (pos < n);
    line_ = LogicalLine{};
}

} // namespace tarnwick::vt
