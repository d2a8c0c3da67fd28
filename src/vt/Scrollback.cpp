#include "Scrollback.h"

#include <algorithm>

namespace tarnwick::vt {

void Scrollback::setLimit(std::size_t limit)
{
    if (limit == limit_) return;
    std::vector<Row> kept;
    const std::size_t keep = std::min(count_, limit);
    kept.reserve(keep);
    for (std::size_t i = count_ - keep; i < count_; ++i) kept.push_back(std::move(line(i)));
    lines_ = std::move(kept);
    head_ = 0;
    count_ = keep;
    limit_ = limit;
}

void Scrollback::push(const Row& row)
{
    if (limit_ != 0 && count_ == limit_) {
        // Full: the oldest line's storage takes the new one, without allocating.
        lines_[head_].assignTrimmed(row);
        head_ = head_ + 1 == lines_.size() ? 0 : head_ + 1;
        return;
    }
    push(row.trimmedCopy());
}

void Scrollback::push(Row&& trimmedRow)
{
    if (limit_ == 0) return;
    trimmedRow.clearDamage();
    if (count_ < limit_) {
        if (lines_.size() == count_ && head_ == 0) {
            lines_.push_back(std::move(trimmedRow));
        } else {
            lines_[physical(count_)] = std::move(trimmedRow);
        }
        ++count_;
        return;
    }
    lines_[head_] = std::move(trimmedRow);
    head_ = head_ + 1 == lines_.size() ? 0 : head_ + 1;
}

Row Scrollback::popNewest()
{
    Row row = std::move(line(count_ - 1));
    --count_;
    if (count_ == 0) head_ = 0;
    return row;
}

void Scrollback::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    head_ = 0;
    count_ = 0;
}

std::size_t Scrollback::memoryBytes() const
{
    std::size_t bytes = lines_.capacity() * sizeof(Row);
    for (std::size_t i = 0; i < count_; ++i) bytes += line(i).memoryBytes() - sizeof(Row);
    return bytes;
}

} // namespace tarnwick::vt
