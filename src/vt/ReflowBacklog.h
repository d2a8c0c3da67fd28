#pragma once

#include "LineView.h"
#include "PackedLineRing.h"
#include "Row.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tarnwick::vt {

// Scrollback lines still to be wrapped at the screen's width, oldest first. After a width change
// only the lines near the screen are wrapped at once; the others wait here in the rows they were
// stored as and are wrapped a line at a time, newest first, when asked for. They come out as if
// every width change had wrapped them on the spot: when they pass through a width without being
// wrapped, the cells such a wrap would have dropped (a soft-wrapped row keeps no unwritten tail)
// are cut out of them, and a line the history limit cut short keeps only its newest rows.
class ReflowBacklog {
public:
    bool empty() const { return lines_.empty(); }
    // The rows the lines make at width().
    std::size_t rows() const { return rows_; }
    int width() const { return width_; }

    // The screen's width changed: the lines pass through the old width on their way to `width`.
    void retarget(int width);
    // Keeps `store` while rows of it wait; its number for addRow.
    std::uint32_t adopt(std::unique_ptr<PackedLineRing> store);
    // Row `index` of adopted store `store`, newer than every row added before. A soft-wrapped
    // row's line goes on in the next row added; endRows() ends a line still open.
    void addRow(std::uint32_t store, std::size_t index);
    void endRows();

    // Forgets the oldest `count` rows at width() (all of them if there are fewer).
    void dropOldestRows(std::size_t count);
    // The newest line wrapped at width(), its first row first, taken out.
    void takeNewest(std::vector<Row>& out);
    void clear();

    std::size_t memoryBytes() const;

private:
    struct RowRef {
        std::uint32_t store;
        std::uint32_t index;
    };
    // Cells [from, to) of a line's stored rows laid end to end.
    struct Span {
        int from;
        int to;
    };
    struct Line {
        std::size_t firstRef = 0; // counted from the first row ever added
        std::uint32_t refCount = 0;
        std::uint32_t rows = 0; // at width_
        bool whole = true;      // else only the `kept` cells are left
        std::vector<Span> kept;
    };
    // Part of the line being looked at: cells [from, to) of one stored row, which begin at
    // `base` among the line's stored cells.
    struct Piece {
        LineView row;
        int from;
        int to;
        int base;
    };

    int singleRowLength(const Line& line) const;
    void gather(const Line& line);
    Cell cellAt(int position) const;
    int rowsAt(int width) const;
    template <typename RowVisitor> void forEachRow(int width, const RowVisitor& visit) const;
    std::vector<Span> storedSpans(const std::vector<Span>& spans) const;
    void passThrough(Line& line, int width);
    void cutRows(Line& line, int count);
    void closeLine();
    void popOldest();
    void popNewest();
    void release(const RowRef& ref);

    std::deque<RowRef> refs_;
    std::size_t firstRef_ = 0; // number of refs_.front()
    std::deque<Line> lines_;
    bool lineOpen_ = false;
    std::vector<std::unique_ptr<PackedLineRing>> stores_;
    std::vector<std::size_t> storeRefs_;
    std::size_t rows_ = 0;
    int width_ = 1;
    // The line gathered last, as it now reads.
    std::vector<Piece> pieces_;
    std::vector<int> starts_;
    int length_ = 0;
};

} // namespace tarnwick::vt
