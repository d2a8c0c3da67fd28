#pragma once

#include "LineView.h"
#include "PackedLine.h"
#include "RingArena.h"
#include "Row.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwick::vt {

// A sequence of screen lines, oldest first, as the scrollback stores them: lines added at the
// new end, taken from either end. Once lines have gone from the old end, new ones reuse their
// records, as a ring. Lines keep only their cells up to the last non-blank one, packed (PackedLine: cells as words, marks as words) into one arena shared by all
// lines, so storing a line allocates nothing of its own and costs its packed words and a small
// record.
class PackedLineRing {
public:
    std::size_t size() const { return count_; }

    // Line i (0 is the oldest) as `columns` cells wide. Valid until the next push or clear.
    LineView line(std::size_t i, int columns) const;

    // Stores a trimmed copy of `row` as the newest line.
    void push(const Row& row);
    void dropOldest();
    // The newest line goes; its words stay taken until the lines before them go.
    void dropNewest();
    void clear();
    // Gives back the records of lines that went.
    void shrinkToFit();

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
    void makeRoomForRecord();

    // Blocks of about 32768 words (128 kB): a few hundred kB at most stand empty at the ring's two
    // ends. The largest line (2048 whole cells, each with eight marks) needs 26624 words.
    static constexpr std::uint32_t BlockWords = 32768;
    RingArena<PackedLine::Word, BlockWords> words_;
    std::vector<Line> lines_; // grows while every record is taken, else used as a ring
    std::size_t head_ = 0;    // physical index of the oldest line
    std::size_t count_ = 0;
};

} // namespace tarnwick::vt
