#include "Row.h"

#include <algorithm>

namespace tarnwick::vt {

Row::Row(const Row& other)
    : cells_(other.cells_)
    , marks_(other.marks_ ? std::make_unique<std::vector<Mark>>(*other.marks_) : nullptr)
    , dirtyFrom_(other.dirtyFrom_)
    , dirtyTo_(other.dirtyTo_)
    , wrapped_(other.wrapped_)
{
}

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
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to) return;
    std::fill(cells_.begin() + from, cells_.begin() + to, blank);
    if (marks_) clearCombining(from, to);
    damage(from, to);
}

void Row::reset(const Cell& blank)
{
    std::fill(cells_.begin(), cells_.end(), blank);
    marks_.reset();
    wrapped_ = false;
    damageAll();
}

void Row::resize(int columns, const Cell& blank)
{
    const int old = size();
    if (columns < old) {
        if (marks_) clearCombining(columns, old);
        if (columns > 0 && cells_[std::size_t(columns - 1)].has(CellFlag::Wide))
            cells_[std::size_t(columns - 1)] = blank;
    }
    cells_.resize(std::size_t(columns), blank);
    clearDamage();
    damageAll();
}

int Row::contentLength() const
{
    int n = size();
    while (n > 0 && cells_[std::size_t(n - 1)].isDefaultBlank()) --n;
    return n;
}

Row Row::trimmedCopy() const
{
    Row copy;
    const int n = contentLength();
    copy.cells_.assign(cells_.begin(), cells_.begin() + n);
    copy.wrapped_ = wrapped_;
    if (marks_ && !marks_->empty()) {
        copy.marks_ = std::make_unique<std::vector<Mark>>();
        for (const Mark& mark : *marks_)
            if (mark.column < n) copy.marks_->push_back(mark);
    }
    return copy;
}

std::u32string_view Row::combining(int x) const
{
    if (!marks_) return {};
    for (const Mark& mark : *marks_)
        if (mark.column == x) return mark.text;
    return {};
}

void Row::appendCombining(int x, char32_t mark)
{
    if (x < 0 || x >= size()) return;
    if (!marks_) marks_ = std::make_unique<std::vector<Mark>>();
    cells_[std::size_t(x)].flags |= CellFlag::Combining;
    damage(x, x + 1);
    for (Mark& existing : *marks_) {
        if (existing.column == x) {
            if (existing.text.size() < MaxMarksPerCell) existing.text.push_back(mark);
            return;
        }
    }
    marks_->push_back(Mark{x, std::u32string(1, mark)});
}

void Row::clearCombining(int from, int to)
{
    if (!marks_) return;
    std::erase_if(*marks_, [&](const Mark& mark) { return mark.column >= from && mark.column < to; });
    if (marks_->empty()) marks_.reset();
}

void Row::shiftCells(int from, int to, int delta)
{
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to || delta == 0) return;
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
            if (mark.column >= from && mark.column < to) mark.column += delta;
    }
    damage(std::min(from, from + delta), std::max(to, to + delta));
}

std::size_t Row::memoryBytes() const
{
    std::size_t bytes = sizeof(Row) + cells_.capacity() * sizeof(Cell);
    if (marks_) {
        bytes += sizeof(*marks_) + marks_->capacity() * sizeof(Mark);
        for (const Mark& mark : *marks_) bytes += mark.text.capacity() * sizeof(char32_t);
    }
    return bytes;
}

} // namespace tarnwick::vt
