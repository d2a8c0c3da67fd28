#include "PackedLineRing.h"

#include <algorithm>

namespace tarnwick::vt {

void PackedLineRing::shrinkToFit()
{
    if (count_ == 0) {
        clear();
        return;
    }
    std::vector<Line> kept;
    kept.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) kept.push_back(lines_[physical(i)]);
    lines_ = std::move(kept);
    head_ = 0;
}

// Every record is taken: one more at the new end, the ring laid out from its oldest line first.
void PackedLineRing::makeRoomForRecord()
{
    if (head_ != 0) std::rotate(lines_.begin(), lines_.begin() + std::ptrdiff_t(head_), lines_.end());
    head_ = 0;
    lines_.emplace_back();
}

LineView PackedLineRing::line(std::size_t i, int columns) const
{
    const Line& stored = lines_[physical(i)];
    PackedLine::Shape shape;
    shape.cellCount = stored.cellCount;
    shape.extrasWords = stored.extrasWords;
    shape.defaultColors = stored.defaultColors;
    if (stored.cellCount > 0) shape.words = words_.at(stored.position);
    return LineView(shape, stored.wrapped, columns);
}

void PackedLineRing::push(const Row& row)
{
    // Screen rows are at most Terminal::maximumColumns wide, so a packed line fits in a block.
    const int length = std::min(row.contentLength(), 2048);
    const PackedLine::Size size = PackedLine::measure(row, length);
    const auto run = words_.allocate(std::uint32_t(size.words));
    if (size.words > 0) PackedLine::write(row, length, size, run.elements);
    if (count_ == lines_.size()) makeRoomForRecord();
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
void PackedLineRing::dropOldest()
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

void PackedLineRing::dropNewest()
{
    if (--count_ == 0) clear();
}

void PackedLineRing::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    words_.clear();
    head_ = 0;
    count_ = 0;
}

std::size_t PackedLineRing::memoryBytes() const
{
    return lines_.capacity() * sizeof(Line) + words_.memoryBytes();
}

} // namespace tarnwick::vt
