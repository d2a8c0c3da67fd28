#include "Scrollback.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::vt {

void Scrollback::setLimit(std::size_t limit)
{
    if (limit == limit_) return;
    while (count_ > limit) dropOldest();
    std::vector<Line> kept;
    kept.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) kept.push_back(lines_[physical(i)]);
    lines_ = std::move(kept);
    head_ = 0;
    limit_ = limit;
    if (count_ == 0) clear();
}

LineView Scrollback::line(std::size_t i, int columns) const
{
    const Line& stored = lines_[physical(i)];
    LineView::Parts parts;
    parts.cells = stored.cellCount ? cells_.at(stored.cells) : nullptr;
    parts.cellCount = stored.cellCount;
    parts.extras = stored.extrasCount ? extras_.at(stored.extras) : nullptr;
    parts.extrasCount = stored.extrasCount;
    parts.wrapped = stored.wrapped;
    return LineView(parts, columns);
}

void Scrollback::push(const Row& row)
{
    if (limit_ == 0) return;
    if (count_ == limit_) dropOldest();
    const int length = std::min<int>(row.contentLength(), RingArena<Cell, 16384>::MaxRun);
    Line stored{};
    stored.cellCount = std::uint16_t(length);
    stored.wrapped = row.wrapped();
    stored.cells = cells_.allocate(std::uint32_t(length));
    if (length > 0) std::memcpy(static_cast<void*>(cells_.at(stored.cells)), row.data(), std::size_t(length) * sizeof(Cell));
    // Extras of the cells kept; a line has at most one per column, so they fit in one run.
    int extras = 0;
    for (int i = 0; i < row.extrasCount(); ++i) extras += row.extras()[i].column < length;
    extras = std::min<int>(extras, RingArena<CellExtras, 2048>::MaxRun);
    stored.extrasCount = std::uint16_t(extras);
    stored.extras = extras_.allocate(std::uint32_t(extras));
    if (extras > 0) {
        CellExtras* out = extras_.at(stored.extras);
        CellExtras* const outEnd = out + extras;
        for (int i = 0; i < row.extrasCount() && out != outEnd; ++i)
            if (row.extras()[i].column < length) *out++ = row.extras()[i];
    }
    if (count_ < lines_.size() || head_ != 0) {
        lines_[physical(count_)] = stored;
    } else {
        lines_.push_back(stored);
    }
    ++count_;
}

// The oldest line goes; the arenas release what lies before the next one.
void Scrollback::dropOldest()
{
    head_ = head_ + 1 == lines_.size() ? 0 : head_ + 1;
    --count_;
    if (count_ == 0) {
        head_ = 0;
        lines_.clear();
        cells_.clear();
        extras_.clear();
        return;
    }
    const Line& oldest = lines_[head_];
    cells_.releaseBefore(oldest.cells);
    extras_.releaseBefore(oldest.extras);
}

void Scrollback::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    cells_.clear();
    extras_.clear();
    head_ = 0;
    count_ = 0;
}

std::size_t Scrollback::memoryBytes() const
{
    return lines_.capacity() * sizeof(Line) + cells_.memoryBytes() + extras_.memoryBytes();
}

} // namespace tarnwick::vt
