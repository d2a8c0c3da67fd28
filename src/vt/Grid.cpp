/*
 * Keeps a screen's rows in a ring whose logical row 0 is rows_[start_], so a full-screen scroll
 * turns the ring and resets one row per line scrolled. Partial-region scrolls swap rows in place
 * and mark the moved rows damaged. resize and assign rebuild the vector in screen order with
 * start_ back at 0.
 */
#include "Grid.h"

#include "Scrollback.h"

#include <algorithm>
#include <utility>

namespace tarnwick::vt {

Grid::Grid(int columns, int rows) : columns_(columns)
{
    rows_.reserve(std::size_t(rows));
    for (int y = 0; y < rows; ++y) rows_.emplace_back(columns);
}

void Grid::scrollUp(int top, int bottom, int n, const Cell& blank, Scrollback* history)
{
    const int height = bottom - top + 1;
    if (height <= 0 || n <= 0) return;
    // A count beyond the region clears it all: scrolling 5 rows by 9 acts as 5.
    n = std::min(n, height);
    if (top == 0 && bottom == rows() - 1) {
        for (int i = 0; i < n; ++i) {
            Row& leaving = row(0);
            if (history) history->push(leaving);
            leaving.reset(blank);
            // The blanked old top becomes the bottom row; with 3 rows and start_ 2, start_ wraps
            // to 0.
            start_ = start_ + 1 == rows_.size() ? 0 : start_ + 1;
        }
        return;
    }
    // Swapping moves whole Row objects, so after the loop the old top rows sit at the bottom and
    // are blanked next.
    for (int y = top; y + n <= bottom; ++y) std::swap(row(y), row(y + n));
    for (int y = bottom - n + 1; y <= bottom; ++y) row(y).reset(blank);
    for (int y = top; y <= bottom - n; ++y) row(y).damageAll();
}

void Grid::scrollDown(int top, int bottom, int n, const Cell& blank)
{
    const int height = bottom - top + 1;
    if (height <= 0 || n <= 0) return;
    n = std::min(n, height);
    if (top == 0 && bottom == rows() - 1) {
        for (int i = 0; i < n; ++i) {
            start_ = start_ == 0 ? rows_.size() - 1 : start_ - 1;
            row(0).reset(blank);
        }
        return;
    }
    for (int y = bottom; y - n >= top; --y) std::swap(row(y), row(y - n));
    for (int y = top; y < top + n; ++y) row(y).reset(blank);
    for (int y = top + n; y <= bottom; ++y) row(y).damageAll();
}

void Grid::clear(const Cell& blank)
{
    for (Row& r : rows_) r.reset(blank);
}

void Grid::resize(int columns, int rows, const Cell& blank)
{
    std::vector<Row> ordered;
    ordered.reserve(std::size_t(rows));
    // Rows are moved out in screen order, which undoes the ring rotation; extra rows are cut from
    // the bottom.
    for (int y = 0; y < std::min(rows, this->rows()); ++y) ordered.push_back(std::move(row(y)));
    for (Row& r : ordered) r.resize(columns, blank);
    while (int(ordered.size()) < rows) {
        ordered.emplace_back(columns);
        ordered.back().reset(blank);
    }
    assign(columns, std::move(ordered));
}

void Grid::assign(int columns, std::vector<Row> rows)
{
    rows_ = std::move(rows);
    start_ = 0;
    columns_ = columns;
    damageAll();
}

void Grid::damageAll()
{
    for (Row& r : rows_) r.damageAll();
}

void Grid::clearDamage()
{
    for (Row& r : rows_) r.clearDamage();
}

} // namespace tarnwick::vt
