#pragma once

#include "Row.h"

#include <vector>

namespace tarnwick::vt {

class Scrollback;

// The rows of one screen (primary or alternate) in a ring with a moving start index, so that
// scrolling the whole screen moves the start and clears one row: O(columns), not O(rows x columns).
class Grid {
public:
    Grid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return int(rows_.size()); }

    Row& row(int y) { return rows_[physical(y)]; }
    const Row& row(int y) const { return rows_[physical(y)]; }

    // Scrolls rows [top, bottom] (inclusive) up by n; the rows that leave a full-screen region go
    // to `history` when one is given. New rows are filled with `blank`.
    void scrollUp(int top, int bottom, int n, const Cell& blank, Scrollback* history);
    // Scrolls rows [top, bottom] down by n; new rows at the top are `blank`.
    void scrollDown(int top, int bottom, int n, const Cell& blank);

    void clear(const Cell& blank);
    // Plain resize without reflow: rows are cut or added at the bottom, cells at the right.
    void resize(int columns, int rows, const Cell& blank);
    // Replaces all rows (in screen order); used after reflow.
    void assign(int columns, std::vector<Row> rows);

    void damageAll();
    void clearDamage();

private:
    std::size_t physical(int y) const
    {
        std::size_t p = start_ + std::size_t(y);
        return p >= rows_.size() ? p - rows_.size() : p;
    }

    std::vector<Row> rows_;
    std::size_t start_ = 0;
    int columns_;
};

} // namespace tarnwick::vt
