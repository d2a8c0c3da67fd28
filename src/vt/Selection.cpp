/*
 * Computes selections over the screen and scrollback and reads them back as text. Lines wraps a
 * Terminal: it clamps points into range, reads cells, and steps one cell at a time, crossing rows
 * only where a line is soft-wrapped. Word selection groups cells by classify, and line selection
 * joins soft-wrapped rows. isOverwritten checks on-screen rows against the screen's moved region
 * and each row's damage span.
 */
#include "Selection.h"

#include "Terminal.h"

#include <algorithm>

namespace tarnwick::vt {

namespace {

enum class CharClass { Blank, Word, Other };

// Characters that belong to words, besides letters and digits: paths, URLs and e-mail
// addresses are selected whole, as terminal users expect from a double click.
constexpr std::u32string_view WordPunctuation = U"_-./~:@?&=%+#";

CharClass classify(const Cell& cell)
{
    const char32_t c = cell.codepoint;
    if (c == 0 || c == U' ') return CharClass::Blank;
    // Every non-ASCII character counts as a word character, so accented or CJK text is selected as
    // whole words.
    if (c > 0x7f) return CharClass::Word;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CharClass::Word;
    if (WordPunctuation.find(c) != std::u32string_view::npos) return CharClass::Word;
    return CharClass::Other;
}

class Lines {
public:
    explicit Lines(const Terminal& terminal) : terminal_(terminal) {}

    // History rows have negative numbers: with 500 saved lines the oldest is -500.
    int first() const { return -terminal_.scrollbackLines(); }
    int last() const { return terminal_.rows() - 1; }
    int columns() const { return terminal_.columns(); }

    SelectionPoint clamp(SelectionPoint p) const
    {
        p.line = std::clamp(p.line, first(), last());
        p.column = std::clamp(p.column, 0, columns() - 1);
        // The second half of a wide character stands for the whole character.
        if (p.column > 0 && cell(p).has(CellFlag::WideSpacer)) --p.column;
        return p;
    }
    Cell cell(SelectionPoint p) const { return terminal_.line(p.line).cell(p.column); }
    bool wrapped(int line) const { return terminal_.line(line).wrapped(); }

    // Steps one cell, crossing into the previous/next row only where the line is soft-wrapped.
    bool previous(SelectionPoint& p) const
    {
        if (p.column > 0) {
            --p.column;
            // Stepping left onto the second half of a wide character moves on to its first half.
            if (p.column > 0 && cell(p).has(CellFlag::WideSpacer)) --p.column;
            return true;
        }
        // Crosses up only when the row above is soft-wrapped into this one.
        if (p.line > first() && wrapped(p.line - 1)) {
            --p.line;
            p.column = columns() - 1;
            return true;
        }
        return false;
    }
    bool next(SelectionPoint& p) const
    {
        if (p.column < columns() - 1) {
            ++p.column;
            return true;
        }
        if (p.line < last() && wrapped(p.line)) {
            ++p.line;
            p.column = 0;
            return true;
        }
        return false;
    }

private:
    const Terminal& terminal_;
};

SelectionRange wordAround(const Lines& lines, SelectionPoint p)
{
    const CharClass kind = classify(lines.cell(p));
    SelectionRange range{p, p};
    SelectionPoint probe = p;
    while (lines.previous(probe) && classify(lines.cell(probe)) == kind) range.start = probe;
    probe = p;
    // The second half of a wide character continues the word whatever its own class.
    while (lines.next(probe) && (lines.cell(probe).has(CellFlag::WideSpacer) || classify(lines.cell(probe)) == kind))
        range.end = probe;
    return range;
}

SelectionRange lineAround(const Lines& lines, SelectionPoint p)
{
    int top = p.line;
    while (top > lines.first() && lines.wrapped(top - 1)) --top;
    int bottom = p.line;
    while (bottom < lines.last() && lines.wrapped(bottom)) ++bottom;
    return SelectionRange{{top, 0}, {bottom, lines.columns() - 1}};
}

} // namespace

SelectionRange Selection::range(const Terminal& terminal, SelectionPoint anchor, SelectionPoint extent,
                                SelectionMode mode)
{
    const Lines lines(terminal);
    anchor = lines.clamp(anchor);
    extent = lines.clamp(extent);
    // Points compare by line, then by column, so this puts the anchor first.
    if (extent < anchor) std::swap(anchor, extent);
    switch (mode) {
    case SelectionMode::Character: {
        // A wide character is selected whole.
        if (lines.cell(extent).has(CellFlag::Wide)) ++extent.column;
        return SelectionRange{anchor, extent};
    }
    case SelectionMode::Word:
        return SelectionRange{wordAround(lines, anchor).start, wordAround(lines, extent).end};
    case SelectionMode::Line:
        return SelectionRange{lineAround(lines, anchor).start, lineAround(lines, extent).end};
    }
    // Only reached with a mode value outside the listed ones.
    return SelectionRange{anchor, extent};
}

bool Selection::isOverwritten(const Terminal& terminal, const SelectionRange& range)
{
    const Screen& screen = terminal.screen();
    // Only screen rows are checked; scrollback rows are skipped.
    const int first = std::max(range.start.line, 0);
    const int last = std::min(range.end.line, terminal.rows() - 1);
    for (int y = first; y <= last; ++y) {
        // Any row inside the moved region counts as overwritten, whatever its columns.
        if (y >= screen.movedTop() && y <= screen.movedBottom()) return true;
        const LineView line = terminal.line(y);
        if (!line.isDamaged()) continue;
        const int from = y == range.start.line ? range.start.column : 0;
        const int to = y == range.end.line ? range.end.column + 1 : terminal.columns();
        // Spans are compared as half-open: selected columns 5..9 give from 5 and to 10, so damage
        // from 8 to 12 overlaps.
        if (line.damageFrom() < to && line.damageTo() > from) return true;
    }
    return false;
}

std::string Selection::text(const Terminal& terminal, const SelectionRange& range)
{
    std::string out;
    // Rows older than the oldest saved line are left out.
    const int first = std::max(range.start.line, -terminal.scrollbackLines());
    const int last = std::min(range.end.line, terminal.rows() - 1);
    for (int y = first; y <= last; ++y) {
        const LineView line = terminal.line(y);
        const int from = y == range.start.line ? range.start.column : 0;
        const int to = y == range.end.line ? range.end.column + 1 : terminal.columns();
        out += line.text(from, to, line.wrapped() && y != last);
        // A line break is added only at hard line ends and never after the last row.
        if (y != last && !line.wrapped()) out += '\n';
    }
    return out;
}

} // namespace tarnwick::vt
