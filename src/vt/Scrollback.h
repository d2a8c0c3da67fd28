#pragma once

#include "LineView.h"
#include "PackedLineRing.h"
#include "ReflowBacklog.h"
#include "Row.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tarnwick::vt {

// Lines that scrolled off the top of the primary screen, oldest first, at most `limit` of them.
// When full, a new line takes the place of the oldest. Lines are stored compactly (PackedLineRing).
//
// When the screen's width changes, only the lines near the screen are wrapped again at once
// (newestRowsToRewrap, deferRewrap); the older ones wait to be wrapped, newest first, a slice at a
// time (settle). Only wrapped lines can be read: while some wait, size() counts the lines that
// can, and the history grows at its old end as they are wrapped. The text comes out as if every
// line had been wrapped at each width change.
class Scrollback {
public:
    static constexpr std::size_t DefaultLimit = 10'000;

    explicit Scrollback(std::size_t limit = DefaultLimit);

    // Lines that can be read.
    std::size_t size() const { return older_->size() + newer_->size(); }
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t limit);

    // Line i (0 is the oldest that can be read) as `columns` cells wide. Valid until the next
    // change.
    LineView line(std::size_t i, int columns) const
    {
        const std::size_t older = older_->size();
        return i < older ? older_->line(older - 1 - i, columns) : newer_->line(i - older, columns);
    }

    // Stores a trimmed copy of `row`.
    void push(const Row& row);
    void clear();

    // Lines still to be wrapped at the screen's width, as the rows they will make.
    std::size_t pendingRows() const { return backlog_.rows(); }
    // Wraps waiting lines, newest first, until `lines` can be read or none waits.
    void settle(std::size_t lines);
    // The newest line as a screen row `columns` wide (the width it is stored at), taken out.
    Row takeNewest(int columns);

    // For a width change to `columns` with `rows` screen rows: how many of the newest lines,
    // whole logical lines, the screen rewraps with itself now (they make at least `rows` rows).
    std::size_t newestRowsToRewrap(int columns, int rows);
    // Everything but those `rewrappedNow` newest lines waits to be wrapped at `columns`; those go
    // (the screen pushes them back rewrapped).
    void deferRewrap(std::size_t rewrappedNow, int columns);

    std::size_t memoryBytes() const;

private:
    std::size_t total() const { return size() + backlog_.rows(); }
    void dropOldestRows(std::size_t count);

    std::size_t limit_;
    ReflowBacklog backlog_; // the oldest lines, waiting
    // Lines wrapped from the backlog, newest first (each prepended at the old end).
    std::unique_ptr<PackedLineRing> older_;
    // Lines since the last width change, oldest first.
    std::unique_ptr<PackedLineRing> newer_;
    std::vector<Row> wrapped_; // scratch
};

} // namespace tarnwick::vt
