#pragma once

#include "LineView.h"
#include "PackedLine.h"
#include "RingArena.h"
#include "Row.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwick::vt {

// Lines that scrolled off the top of the primary screen, oldest first, at most `limit` of them.
// When full, a new line takes the place of the oldest. Lines keep only their cells up to the last
// non-blank one, packed (PackedLine: cells as words, marks as words) into one arena shared by all
// lines, so storing a line allocates nothing of its own and costs its packed words and a small
// record.
class Scrollback {
public:
    static constexpr std::size_t DefaultLimit = 10'000;

    explicit Scrollback(std::size_t limit = DefaultLimit) : limit_(limit) {}

    std::size_t size() const { return count_; }
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t limit);

    // Line i (0 is the oldest) as `columns` cells wide. Valid until the next push or clear.
    LineView line(std::size_t i, int columns) const;

    // Stores a trimmed copy of `row`.
    void push(const Row& row);
    void clear();

    std::size_t memoryBytes() const;

private:
    struct Line {
        std::uint32_t position; // in words_
        std::uint16_t cellCount;
        std::uint16_t extrasWords;
        bool wrapped;
        bool defaultColors; // see PackedLine
    };
    static_assert(sizeof(Line) <= 12, "a stored line's record stays small");

    std::size_t physical(std::size_t i) const
    {
        std::size_t p = head_ + i;
        return p >= lines_.size() ? p - lines_.size() : p;
    }
    void dropOldest();

    // Blocks of about 32768 words (128 kB): a few hundred kB at most stand empty at the ring's two
    // ends. The largest line (2048 whole cells, each with eight marks) needs 26624 words.
    static constexpr std::uint32_t BlockWords = 32768;
    RingArena<PackedLine::Word, BlockWords> words_;
    std::vector<Line> lines_; // grows up to limit_, then used as a ring
    std::size_t head_ = 0;    // physical index of the oldest line
    std::size_t count_ = 0;
    std::size_t limit_;
};

} // namespace tarnwick::vt
