#pragma once

#include "Cell.h"
#include "CellExtras.h"
#include "LineView.h"
#include "Row.h"

#include <string>
#include <vector>

namespace tarnwick::vt {

// Joins rows into logical lines (a soft-wrapped row continues on the next) and wraps each again at
// `columns`, appending the rows to `out`; remembers where the cursor went.
class LineRewrapper {
public:
    LineRewrapper(int columns, std::vector<Row>& out) : columns_(columns), out_(out) {}

    // Where the row that starts at `pos` of a line of `length` cells ends when wrapped at
    // `columns`: a wide character that would be cut goes to the next row whole.
    template <typename IsWideAt>
    static int rowEnd(int pos, int length, int columns, const IsWideAt& isWideAt)
    {
        int end = pos + columns < length ? pos + columns : length;
        if (end < length && end - 1 > pos && isWideAt(end - 1)) --end;
        return end;
    }

    // `length`: the cells up to the last one that is not a default blank. Wrapped rows lose their
    // unwritten tail (a wide character pushed to the next row leaves one).
    void addRow(const LineView& row, int length, bool hasCursor, int cursorX);
    // Cells [from, to) of `row` as the next part of the current logical line.
    void addCells(const LineView& row, int from, int to) { line_.append(row, from, to); }
    // Ends the current logical line.
    void endLine() { flush(); }
    void finish();

    int rowsSoFar() const { return int(out_.size()); }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

private:
    struct LogicalLine {
        std::vector<Cell> cells;
        struct Extras {
            int offset;
            std::u32string marks;
            Underline underline;
        };
        std::vector<Extras> extras;

        void append(const LineView& line, int from, int to);
    };

    void flush();

    int columns_;
    std::vector<Row>& out_;
    LogicalLine line_;
    bool cursorInLine_ = false;
    int cursorOffset_ = 0;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
};

} // namespace tarnwick::vt
