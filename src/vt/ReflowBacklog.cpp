/*
 * Keeps scrollback rows still waiting to be wrapped, grouped into logical lines, and counts the
 * rows those lines make at the current width. addRow links stored rows of adopted stores into
 * lines; a line ends at a row that is not soft-wrapped, and closeLine then counts its rows. gather
 * lays one line's surviving cells end to end in pieces_ and starts_. cellAt, forEachRow, rowsAt,
 * storedSpans, passThrough and cutRows all read that layout, so each works on the line gathered
 * last. Stores are counted by the rows that refer to them and freed when none is left.
 */
#include "ReflowBacklog.h"

#include "LineRewrapper.h"

#include <algorithm>
#include <cassert>

namespace tarnwick::vt {

namespace {
// Stored rows are read as wide as they can be; only their stored cells are looked at.
constexpr int AnyWidth = 0xffff;
} // namespace

void ReflowBacklog::retarget(int width)
{
    // Every line is counted again and rows_ is rebuilt from zero. Example, going from 80 to 40
    // columns: a one-row line of 30 cells stays one row. A one-row line of 60 cells passes through
    // 80 unchanged, since it fits, and then counts as two rows at 40.
    if (!lines_.empty() && width != width_) {
        rows_ = 0;
        for (Line& line : lines_) {
            // A line no wider than either width is one row before and after.
            const int single = singleRowLength(line);
            if (single >= 0 && single <= std::min(width_, width)) {
                line.rows = 1;
                ++rows_;
                continue;
            }
            // passThrough may change what the line keeps, so the line is gathered again
            // afterwards, before it is counted at the new width.
            passThrough(line, width_);
            gather(line);
            line.rows = std::uint32_t(rowsAt(width));
            rows_ += line.rows;
        }
    }
    // This is set even when nothing waits, so lines added later are counted at the new width.
    width_ = width;
}

std::uint32_t ReflowBacklog::adopt(std::unique_ptr<PackedLineRing> store)
{
    stores_.push_back(std::move(store));
    storeRefs_.push_back(0);
    // The number is the store's slot. Slots are only removed by clear(), so numbers stay valid
    // after a store is released.
    return std::uint32_t(stores_.size() - 1);
}

void ReflowBacklog::addRow(std::uint32_t store, std::size_t index)
{
    // Refs sit in one deque in the order added, so a line's rows are refCount consecutive refs
    // starting at its firstRef.
    refs_.push_back({store, std::uint32_t(index)});
    ++storeRefs_[store];
    if (!lineOpen_) {
        Line line;
        // firstRef counts from the first row ever added. firstRef_ is subtracted when indexing
        // refs_, which keeps this valid as the oldest refs are popped.
        line.firstRef = firstRef_ + refs_.size() - 1;
        lines_.push_back(std::move(line));
        lineOpen_ = true;
    }
    ++lines_.back().refCount;
    // A row that does not continue on the next row ends its line.
    if (!stores_[store]->line(index, AnyWidth).wrapped()) closeLine();
}

void ReflowBacklog::endRows()
{
    if (lineOpen_) closeLine();
}

void ReflowBacklog::closeLine()
{
    lineOpen_ = false;
    Line& line = lines_.back();
    const int single = singleRowLength(line);
    // A line is gathered and wrapped to count its rows if it spans several stored rows, has been
    // cut, or is wider than width_; other lines take the one-row path.
    if (single < 0 || single > width_) {
        gather(line);
        line.rows = std::uint32_t(rowsAt(width_));
    } else {
        line.rows = 1;
    }
    rows_ += line.rows;
}

// The cells of a line that is one stored row, whole, as most are; -1 for any other line.
int ReflowBacklog::singleRowLength(const Line& line) const
{
    // A cut line is not whole, so its stored row no longer gives its length.
    if (line.refCount != 1 || !line.whole) return -1;
    const RowRef& ref = refs_[line.firstRef - firstRef_];
    return stores_[ref.store]->line(ref.index, AnyWidth).storedLength();
}

void ReflowBacklog::dropOldestRows(std::size_t count)
{
    // Whole lines go while their rows fit in count; the first line with more rows than remain
    // loses only its oldest ones. Example: with lines of 3 and 4 rows and count 5, the first line
    // is popped, then 2 rows are cut from the second, leaving 2.
    while (count > 0 && !lines_.empty()) {
        Line& oldest = lines_.front();
        if (oldest.rows <= count) {
            count -= oldest.rows;
            popOldest();
        } else {
            cutRows(oldest, int(count));
            count = 0;
        }
    }
}

void ReflowBacklog::takeNewest(std::vector<Row>& out)
{
    if (lines_.empty()) return;
    // The rows come out through a LineRewrapper at width_, the same wrap whose rows rowsAt counts.
    gather(lines_.back());
    LineRewrapper rewrapper(width_, out);
    for (const Piece& piece : pieces_) rewrapper.addCells(piece.row, piece.from, piece.to);
    rewrapper.endLine();
    popNewest();
}

void ReflowBacklog::clear()
{
    // Stores are dropped too, so the numbers adopt hands out start again at zero.
    refs_.clear();
    firstRef_ = 0;
    lines_.clear();
    lineOpen_ = false;
    stores_.clear();
    storeRefs_.clear();
    rows_ = 0;
    pieces_.clear();
    starts_.clear();
    length_ = 0;
}

std::size_t ReflowBacklog::memoryBytes() const
{
    std::size_t bytes = refs_.size() * sizeof(RowRef) + lines_.size() * sizeof(Line);
    // Released stores leave null slots, which add nothing here.
    for (const auto& store : stores_)
        if (store) bytes += store->memoryBytes();
    return bytes;
}

// Lays out the cells of `line` as they now read, for cellAt and the walks below.
void ReflowBacklog::gather(const Line& line)
{
    pieces_.clear();
    starts_.clear();
    length_ = 0;
    // Empty pieces are skipped, so starts_ rises strictly and cellAt can binary-search it.
    const auto add = [this](const LineView& row, int from, int to, int base) {
        if (from >= to) return;
        starts_.push_back(length_);
        pieces_.push_back(Piece{row, from, to, base});
        length_ += to - from;
    };
    // base is where the current stored row begins among the line's stored cells, counting every
    // stored cell, kept or not.
    int base = 0;
    for (std::uint32_t i = 0; i < line.refCount; ++i) {
        const RowRef& ref = refs_[line.firstRef - firstRef_ + i];
        const LineView row = stores_[ref.store]->line(ref.index, AnyWidth);
        const int length = row.storedLength();
        if (line.whole) {
            add(row, 0, length, base);
        } else {
            // Each kept span is clipped to this row's stored cells and turned into row-local
            // columns. The piece's base is the stored position of its first cell.
            for (const Span& span : line.kept) {
                const int from = std::max(span.from, base);
                const int to = std::min(span.to, base + length);
                add(row, from - base, to - base, from);
            }
        }
        base += length;
    }
}

Cell ReflowBacklog::cellAt(int position) const
{
    // upper_bound finds the first piece starting after position; the piece before it holds the
    // cell. Example: with starts {0, 80}, position 85 selects piece 1 and its cell from + 5.
    // position must lie in [0, length_).
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), position);
    const std::size_t i = std::size_t(next - starts_.begin()) - 1;
    const Piece& piece = pieces_[i];
    return piece.row.cell(piece.from + position - starts_[i]);
}

// Calls visit(from, to) for each row the gathered line makes at `width`, as LineRewrapper
// wraps it.
template <typename RowVisitor>
void ReflowBacklog::forEachRow(int width, const RowVisitor& visit) const
{
    const auto isWideAt = [this](int x) { return cellAt(x).has(CellFlag::Wide); };
    int pos = 0;
    // This is a do-while, so an empty line still makes one row, visited as (0, 0).
    do {
        const int end = LineRewrapper::rowEnd(pos, length_, width, isWideAt);
        visit(pos, end);
        pos = end;
    } while (pos < length_);
}

int ReflowBacklog::rowsAt(int width) const
{
    // A line that fits is one row, an empty line included, and no cell is read.
    if (length_ <= width) return 1;
    int rows = 0;
    forEachRow(width, [&rows](int, int) { ++rows; });
    return rows;
}

// Positions of the gathered line as positions among its stored cells.
std::vector<ReflowBacklog::Span> ReflowBacklog::storedSpans(const std::vector<Span>& spans) const
{
    std::vector<Span> stored;
    for (const Span& span : spans) {
        // Each span is split over the pieces it crosses, and parts that meet in stored positions
        // are merged. Example: pieces at 0 (base 0, 80 cells) and at 80 (base 100, 20 cells) turn
        // span [70, 90) into [70, 80) and [100, 110).
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const int start = starts_[i];
            const int end = start + pieces_[i].to - pieces_[i].from;
            const int from = std::max(span.from, start);
            const int to = std::min(span.to, end);
            if (from >= to) continue;
            const Span piece{pieces_[i].base + from - start, pieces_[i].base + to - start};
            if (!stored.empty() && stored.back().to == piece.from)
                stored.back().to = piece.to;
            else
                stored.push_back(piece);
        }
    }
    return stored;
}

// What wrapping `line` at `width` and storing its rows would have left: every row but the last
// is stored without its unwritten tail.
void ReflowBacklog::passThrough(Line& line, int width)
{
    gather(line);
    if (length_ <= width) return;
    std::vector<Span> kept;
    bool cut = false;
    forEachRow(width, [&](int from, int to) {
        int end = to;
        // The last row keeps its tail. Every other row loses its trailing default blanks, and a
        // row left empty adds no span. Example: at width 10, 25 cells with cells 7 to 9 blank keep
        // [0, 7), [10, 20) and [20, 25).
        if (to < length_)
            while (end > from && cellAt(end - 1).isDefaultBlank()) --end;
        cut = cut || end != to;
        if (end > from) kept.push_back({from, end});
    });
    // If nothing was dropped, the line stays whole and keeps the one-row shortcut open.
    if (!cut) return;
    line.kept = storedSpans(kept);
    line.whole = false;
}

// The oldest `count` rows of `line` at width_ go (fewer than it has).
void ReflowBacklog::cutRows(Line& line, int count)
{
    gather(line);
    int start = 0;
    int row = 0;
    // This finds where row number count begins, counting from zero. Example: rows starting at 0,
    // 80 and 160 with count 2 give start 160.
    forEachRow(width_, [&](int from, int) {
        if (row++ == count) start = from;
    });
    line.kept = storedSpans({{start, length_}});
    line.whole = false;
    line.rows -= std::uint32_t(count);
    rows_ -= std::size_t(count);
}

void ReflowBacklog::popOldest()
{
    const Line& line = lines_.front();
    rows_ -= line.rows;
    for (std::uint32_t i = 0; i < line.refCount; ++i) {
        release(refs_.front());
        refs_.pop_front();
        // firstRef_ moves with the popped refs, so the remaining lines' firstRef values still
        // index refs_ correctly.
        ++firstRef_;
    }
    lines_.pop_front();
    // With no line left, clear() also frees every store slot and restarts the numbering.
    if (lines_.empty()) clear();
}

void ReflowBacklog::popNewest()
{
    const Line& line = lines_.back();
    rows_ -= line.rows;
    for (std::uint32_t i = 0; i < line.refCount; ++i) {
        // The newest line's refs are the last ones in refs_, so they come off the back and
        // firstRef_ stays as it is.
        release(refs_.back());
        refs_.pop_back();
    }
    lines_.pop_back();
    if (lines_.empty()) clear();
}

// A store no waiting row needs any more is given back.
void ReflowBacklog::release(const RowRef& ref)
{
    // The slot stays, null, so the other store numbers keep their meaning.
    if (--storeRefs_[ref.store] == 0) stores_[ref.store].reset();
}

} // namespace tarnwick::vt
