#pragma once

#include "Row.h"

#include <cstddef>
#include <vector>

namespace tarnwick::vt {

// Lines that scrolled off the top of the primary screen, oldest first, at most `limit` of them.
// A ring: when full, a new line takes the place of the oldest. Lines keep only their cells up
// to the last non-blank one.
class Scrollback {
public:
    static constexpr std::size_t DefaultLimit = 10'000;

    explicit Scrollback(std::size_t limit = DefaultLimit) : limit_(limit) {}

    std::size_t size() const { return count_; }
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t limit);

    // i = 0 is the oldest line.
    const Row& line(std::size_t i) const { return lines_[physical(i)]; }
    Row& line(std::size_t i) { return lines_[physical(i)]; }

    // Stores a trimmed copy of `row`.
    void push(const Row& row);
    void push(Row&& trimmedRow);
    // Removes and returns the newest line (resize pulls lines back onto the screen).
    Row popNewest();
    void clear();

    std::size_t memoryBytes() const;

private:
    std::size_t physical(std::size_t i) const
    {
        std::size_t p = head_ + i;
        return p >= lines_.size() ? p - lines_.size() : p;
    }

    std::vector<Row> lines_; // grows up to limit_, then used as a ring
    std::size_t head_ = 0;   // physical index of the oldest line
    std::size_t count_ = 0;
    std::size_t limit_;
};

} // namespace tarnwick::vt
