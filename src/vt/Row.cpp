/*
 * Carries out Row's cell edits and keeps three things in step on every change: the cells, the
 * extras entries (marked on their cells by CellFlag::Extras), and the damage range. Damage also
 * raises extent_, the column past which every cell is a default blank. Writes clamp their range to
 * the row, and single-column calls ignore columns outside it. reset and contentLength use extent_
 * to skip cells already known to be blank.
 */
#include "Row.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarnwick::vt {

// Extras are copied deeply: the copy owns its own list, which is allocated only if the source has
// one.
Row::Row(const Row& other)
    : cells_(other.cells_)
    , marks_(other.marks_ ? std::make_unique<std::vector<Mark>>(*other.marks_) : nullptr)
    , dirtyFrom_(other.dirtyFrom_)
    , dirtyTo_(other.dirtyTo_)
    , extent_(other.extent_)
    , wrapped_(other.wrapped_)
{
}

// The copy is made first and then moved in, so the row is unchanged if copying throws.
Row& Row::operator=(const Row& other)
{
    if (this != &other) {
        Row copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Row::fill(int from, int to, const Cell& blank)
{
    // The range is clamped to the row; an empty or reversed range changes nothing.
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to) return;
    std::fill(cells_.begin() + from, cells_.begin() + to, blank);
    // damage raises extent_ to `to`, even when the blank is a default one.
    if (marks_) clearCombining(from, to);
    damage(from, to);
}

namespace {
bool allZero(const Cell& cell) { return cell.isDefaultBlank(); }
} // namespace

void Row::reset(const Cell& blank)
{
    // damageAll marks the whole row for repaint without touching extent_, which is then set to 0.
    // Example: a 200-column row with extent 12 zeroes only 12 cells.
    if (allZero(blank)) {
        // Only the written part needs clearing; default blanks are all-zero bytes.
        std::memset(static_cast<void*>(cells_.data()), 0, std::size_t(extent_) * sizeof(Cell));
        damageAll();
        extent_ = 0;
    } else {
        // A non-default blank counts as written, so damage(0, size()) raises extent_ to the full
        // width.
        std::fill(cells_.begin(), cells_.end(), blank);
        damage(0, size());
    }
    if (marks_) marks_->clear(); // the storage stays for the next line's marks
    wrapped_ = false;
}

void Row::resize(int columns, const Cell& blank)
{
    const int old = size();
    if (columns < old) {
        // Extras of the cut columns go, and a wide character whose right half is cut off is
        // blanked in its last kept column.
        clearCombining(columns, old);
        if (columns > 0 && cells_[std::size_t(columns - 1)].has(CellFlag::Wide))
            cells_[std::size_t(columns - 1)] = blank;
    }
    cells_.resize(std::size_t(columns), blank);
    if (extent_ > columns) extent_ = std::uint16_t(columns);
    // New non-default blanks are written cells, so damage raises extent_ over them; default blanks
    // leave extent_ as it is. The whole row is repainted either way.
    if (columns > old && !allZero(blank)) damage(old, columns);
    damageAll();
}

int Row::contentLength() const
{
    // Counting starts at extent_, since nothing past it is written, and trailing default blanks
    // are trimmed. Example: extent 10 with cells 7 to 9 blank gives 7.
    int n = std::min<int>(extent_, size());
    while (n > 0 && cells_[std::size_t(n - 1)].isDefaultBlank()) --n;
    return n;
}

std::u32string_view Row::combining(int x) const
{
    // Only a cell flagged with Extras can have an entry, so the search is skipped for any other
    // cell.
    if (x < 0 || x >= size() || !cells_[std::size_t(x)].has(CellFlag::Extras)) return {};
    const Mark* mark = findMark(x);
    return mark ? mark->combining() : std::u32string_view();
}

void Row::appendCombining(int x, char32_t mark)
{
    if (x < 0 || x >= size()) return;
    // Without the flag the cell has no entry yet: no search needed.
    Mark* existing = cells_[std::size_t(x)].has(CellFlag::Extras) ? findMark(x) : nullptr;
    if (!existing) existing = &addExtras(x);
    damage(x, x + 1);
    existing->addMark(mark);
}

void Row::makeExtras()
{
    marks_ = std::make_unique<std::vector<Mark>>();
    marks_->reserve(8); // text with marks usually has several per line: grow once, not per mark
}

Row::Mark* Row::findMark(int x)
{
    return const_cast<Mark*>(std::as_const(*this).findMark(x));
}

const Row::Mark* Row::findMark(int x) const
{
    return CellExtras::find(extras(), extrasCount(), x);
}

Underline Row::underline(int x) const
{
    if (x < 0 || x >= size()) return {};
    const Cell& cell = cells_[std::size_t(x)];
    return CellExtras::underlineOf(cell, cell.has(CellFlag::Extras) ? findMark(x) : nullptr);
}

void Row::setUnderline(int from, int to, Underline underline)
{
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to) return;
    // A plain underline is the Attr bit alone, so its extras are removed rather than stored.
    const bool plain = underline.style == UnderlineStyle::None ||
                       (underline.style == UnderlineStyle::Single && underline.color.isDefault());
    if (plain) {
        if (!marks_) return;
        // Underlines are cleared first, then entries left with no combining marks are erased. Only
        // after that can combining() tell which cells still need the Extras flag, so the order
        // matters.
        for (Mark& mark : *marks_)
            if (mark.column >= from && mark.column < to) mark.underline = {};
        std::erase_if(*marks_, [&](const Mark& mark) {
            return mark.column >= from && mark.column < to && mark.markCount == 0;
        });
        for (int x = from; x < to; ++x)
            if (combining(x).empty()) cells_[std::size_t(x)].flags &= ~CellFlag::Extras;
        return;
    }
    if (!marks_) {
        marks_ = std::make_unique<std::vector<Mark>>();
        // One entry per cell in the range is reserved, the most this loop can add.
        marks_->reserve(std::size_t(to - from));
    }
    for (int x = from; x < to; ++x) {
        Cell& cell = cells_[std::size_t(x)];
        // Without the flag the cell has no entry yet: no search needed.
        Mark* mark = cell.has(CellFlag::Extras) ? findMark(x) : nullptr;
        if (!mark) {
            mark = &marks_->emplace_back();
            mark->column = std::uint16_t(x);
        }
        mark->underline = underline;
        cell.flags |= CellFlag::Extras;
    }
    damage(from, to);
}

void Row::clearCombining(int from, int to)
{
    if (!hasCombining()) return;
    std::erase_if(*marks_, [&](const Mark& mark) { return mark.column >= from && mark.column < to; });
}

void Row::shiftCells(int from, int to, int delta)
{
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to || delta == 0) return;
    // copy_backward moves cells right and copy moves them left, so overlapping cells are read
    // before they are overwritten. The destination must lie inside the row.
    if (delta > 0)
        std::copy_backward(cells_.begin() + from, cells_.begin() + to, cells_.begin() + to + delta);
    else
        std::copy(cells_.begin() + from, cells_.begin() + to, cells_.begin() + from + delta);
    if (marks_) {
        // Marks of cells that were overwritten go; the others move with their cells.
        const int destFrom = from + delta;
        const int destTo = to + delta;
        std::erase_if(*marks_, [&](const Mark& mark) {
            const bool moving = mark.column >= from && mark.column < to;
            return !moving && mark.column >= destFrom && mark.column < destTo;
        });
        for (Mark& mark : *marks_)
            if (mark.column >= from && mark.column < to) mark.column = std::uint16_t(mark.column + delta);
    }
    damage(std::min(from, from + delta), std::max(to, to + delta));
}

std::size_t Row::memoryBytes() const
{
    // Capacity is counted rather than size, so reserved but unused room is included.
    std::size_t bytes = sizeof(Row) + cells_.capacity() * sizeof(Cell);
    if (marks_) bytes += sizeof(*marks_) + marks_->capacity() * sizeof(Mark);
    return bytes;
}

} // namespace tarnwick::vt
