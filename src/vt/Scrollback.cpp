/*
 * Keeps the lines that scrolled off the screen in three places, counted together against limit_:
 * backlog_ holds the oldest lines still waiting to be wrapped at the current width, older_ holds
 * lines already wrapped out of the backlog, and newer_ holds lines pushed since the last width
 * change. On a width change the screen first asks newestRowsToRewrap how many of the newest lines
 * it takes, pulls them out with takeNewest, then calls deferRewrap so everything older moves into
 * the backlog. Afterwards settle wraps backlog slices into older_ on demand, newest first, so
 * readable history grows at its old end.
 */
#include "Scrollback.h"

#include "LineRewrapper.h"

#include <algorithm>

namespace tarnwick::vt {

Scrollback::Scrollback(std::size_t limit)
    : limit_(limit), older_(std::make_unique<PackedLineRing>()), newer_(std::make_unique<PackedLineRing>())
{
}

void Scrollback::setLimit(std::size_t limit)
{
    if (limit == limit_) return;
    limit_ = limit;
    // For example, lowering the limit to 10000 while 12000 lines are held drops the 2000 oldest.
    if (total() > limit) dropOldestRows(total() - limit);
    older_->shrinkToFit();
    newer_->shrinkToFit();
}

void Scrollback::push(const Row& row)
{
    // With no room at all nothing is kept; otherwise the next line would drop one line and still
    // push, holding one over the limit.
    if (limit_ == 0) return;
    // Makes room for exactly one line: at 10000 held with a limit of 10000, one oldest line goes.
    if (total() >= limit_) dropOldestRows(total() - limit_ + 1);
    newer_->push(row);
}

void Scrollback::clear()
{
    backlog_.clear();
    older_->clear();
    newer_->clear();
}

// Oldest first: the waiting lines, then those wrapped from them, then the newer ones.
void Scrollback::dropOldestRows(std::size_t count)
{
    // The backlog holds the oldest lines, so it is drained first.
    const std::size_t waiting = std::min(count, backlog_.rows());
    backlog_.dropOldestRows(waiting);
    count -= waiting;
    // older_ is stored newest first, so its newest end holds the oldest readable line.
    for (; count > 0 && older_->size() > 0; --count) older_->dropNewest();
    for (; count > 0 && newer_->size() > 0; --count) newer_->dropOldest();
}

void Scrollback::settle(std::size_t lines)
{
    while (size() < lines && backlog_.rows() > 0) {
        // The scratch vector is reused for every slice, so each slice starts empty.
        wrapped_.clear();
        backlog_.takeNewest(wrapped_);
        // Pushing the slice in reverse keeps older_ newest first.
        for (auto row = wrapped_.rbegin(); row != wrapped_.rend(); ++row) older_->push(*row);
    }
}

Row Scrollback::takeNewest(int columns)
{
    std::vector<Row> out;
    LineRewrapper copier(columns, out);
    // Needs at least one readable line.
    const LineView newest = line(size() - 1, columns);
    copier.addCells(newest, 0, newest.storedLength());
    copier.endLine();
    Row row = std::move(out.front());
    // Pads the row out to the full width with default cells.
    row.resize(columns, Cell{});
    row.setWrapped(newest.wrapped());
    // newer_ holds the newest lines when it has any; otherwise the newest sits at older_'s oldest
    // end, which is its newest readable line.
    if (newer_->size() > 0)
        newer_->dropNewest();
    else
        older_->dropOldest();
    return row;
}

std::size_t Scrollback::newestRowsToRewrap(int columns, int rows)
{
    std::size_t taken = 0;
    int atNewWidth = 0;
    while (atNewWidth < rows) {
        if (taken == size()) {
            // Nothing is left to read or wrap, so fewer than `rows` rows may be counted.
            if (backlog_.rows() == 0) break;
            settle(size() + std::size_t(rows));
            continue;
        }
        // The next logical line back, and the fewest rows it can make at the new width.
        std::size_t start = size() - taken - 1;
        int length = line(start, columns).storedLength();
        while (start > 0 && line(start - 1, columns).wrapped()) length += line(--start, columns).storedLength();
        // Rounds up, and an empty line still makes one row: 170 cells at 80 columns make 3 rows.
        atNewWidth += std::max(1, (length + columns - 1) / columns);
        taken = size() - start;
    }
    return taken;
}

void Scrollback::deferRewrap(std::size_t rewrappedNow, int columns)
{
    backlog_.retarget(columns);
    const std::size_t olderCount = older_->size();
    // The min keeps the count from going below zero when more lines were taken than can be read.
    const std::size_t waiting = size() - std::min(rewrappedNow, size());
    if (waiting > 0) {
        const std::uint32_t olderStore = olderCount > 0 ? backlog_.adopt(std::move(older_)) : 0;
        const std::uint32_t newerStore = waiting > olderCount ? backlog_.adopt(std::move(newer_)) : 0;
        // Rows are indexed oldest first: older_ is read from its far end, then newer_ from its
        // start. The rewrappedNow newest lines are left out and go with the old rings.
        for (std::size_t i = 0; i < waiting; ++i) {
            if (i < olderCount)
                backlog_.addRow(olderStore, olderCount - 1 - i);
            else
                backlog_.addRow(newerStore, i - olderCount);
        }
        backlog_.endRows();
    }
    older_ = std::make_unique<PackedLineRing>();
    newer_ = std::make_unique<PackedLineRing>();
}

std::size_t Scrollback::memoryBytes() const
{
    return older_->memoryBytes() + newer_->memoryBytes() + backlog_.memoryBytes();
}

} // namespace tarnwick::vt
