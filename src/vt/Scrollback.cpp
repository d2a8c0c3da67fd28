#include "Scrollback.h"

#include <algorithm>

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
    PackedLine::Shape shape;
    shape.cellCount = stored.cellCount;
    shape.extrasWords = stored.extrasWords;
    shape.defaultColors = stored.defaultColors;
    if (stored.cellCount > 0) shape.words = words_.at(stored.position);
    return LineView(shape, stored.wrapped, columns);
}

void Scrollback::push(const Row& row)
{
    if (limit_ == 0) return;
    if (count_ == limit_) dropOldest();
    // Screen rows are at most Terminal::maximumColumns wide, so a packed line fits in a block.
    const int length = std::min(row.contentLength(), 2048);
    const PackedLine::Size size = PackedLine::measure(row, length);
    const auto run = words_.allocate(std::uint32_t(size.words));
    if (size.words > 0) PackedLine::write(row, length, size, run.elements);
    if (count_ == lines_.size() && head_ == 0) lines_.emplace_back();
    // Field by field into its place: a record built aside and copied in would be read back
    // before its narrow stores have landed, which stalls.
    Line& stored = lines_[physical(count_)];
    stored.position = run.position;
    stored.cellCount = std::uint16_t(length);
    stored.extrasWords = std::uint16_t(size.extrasWords);
    stored.wrapped = row.wrapped();
    stored.defaultColors = size.defaultColors;
    ++count_;
}

// The oldest line goes; the arena releases what lies before the next one.
void Scrollback::dropOldest()
{
    head_ = head_ + 1 == lines_.size() ? 0 : head_ + 1;
    --count_;
    if (count_ == 0) {
        head_ = 0;
        lines_.clear();
        words_.clear();
        return;
    }
    words_.releaseBefore(lines_[head_].position);
}

void Scrollback::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    words_.clear();
    head_ = 0;
    count_ = 0;
}

std::size_t Scrollback::memoryBytes() const
{
    return lines_.capacity() * sizeof(Line) + words_.memoryBytes();
}

} // namespace tarnwick::vt
