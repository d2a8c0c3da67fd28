#include "Reflow.h"

#include "Grid.h"
#include "LineRewrapper.h"
#include "LineView.h"
#include "Scrollback.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarnwick::vt {

namespace {

int lastUsedRow(const Grid& grid, int cursorY)
{
    int last = cursorY;
    for (int y = grid.rows() - 1; y > last; --y) {
        if (grid.row(y).contentLength() > 0) return y;
    }
    return last;
}

// How far the screen's top moves down (up when negative) among `lines` laid end to end, of which
// the first `historyRows` are history and the cursor is on `cursorRow`, when the screen gets `rows`
// rows instead of `oldRows`.
int topShift(int historyRows, int cursorRow, int cursorY, int oldRows, int rows)
{
    const int lowestWithCursor = cursorRow - rows + 1;
    int top = std::max(historyRows, lowestWithCursor);
    // Pulling lines back never pushes the cursor's line off the bottom (the rewrapped screen may
    // have grown by more rows than it gained).
    if (cursorY == oldRows - 1 && rows > oldRows) top = std::max(top - (rows - oldRows), lowestWithCursor);
    top = std::clamp(top, 0, std::max(cursorRow, 0));
    return top - historyRows;
}

// The screen's rows from `first` on, `rows` of them, `columns` wide.
void fillScreen(Grid& grid, std::vector<Row>&& lines, int first, int columns, int rows)
{
    std::vector<Row> screen;
    screen.reserve(std::size_t(rows));
    for (int i = first; i < int(lines.size()) && int(screen.size()) < rows; ++i) {
        Row& row = lines[std::size_t(i)];
        row.resize(columns, Cell{});
        screen.push_back(std::move(row));
    }
    while (int(screen.size()) < rows) screen.emplace_back(columns);
    grid.assign(columns, std::move(screen));
}

// Same width: rows move between the screen and the history unchanged.
ReflowResult moveRows(const ReflowInput& input, int rows)
{
    Grid& grid = input.grid;
    Scrollback& history = input.history;
    const int oldRows = grid.rows();
    const int columns = grid.columns();
    if (input.cursorY == oldRows - 1 && rows > oldRows) history.settle(std::size_t(rows - oldRows));
    const int available = int(std::min<std::size_t>(history.size(), std::size_t(rows)));
    const int shift = topShift(available, available + input.cursorY, input.cursorY, oldRows, rows);

    std::vector<Row> lines;
    const int last = lastUsedRow(grid, input.cursorY);
    lines.reserve(std::size_t(last + 1 - std::min(shift, 0)));
    for (int i = shift; i < 0; ++i) lines.push_back(history.takeNewest(columns));
    std::reverse(lines.begin(), lines.end());
    for (int y = 0; y <= last; ++y) {
        if (y < shift)
            history.push(grid.row(y));
        else
            lines.push_back(grid.row(y));
    }
    fillScreen(grid, std::move(lines), 0, columns, rows);
    return ReflowResult{input.cursorX, input.cursorY - shift};
}

// A new width: the screen and the newest history lines are rewrapped now, the rest later.
ReflowResult rewrap(const ReflowInput& input, int columns, int rows)
{
    Grid& grid = input.grid;
    Scrollback& history = input.history;
    const int oldRows = grid.rows();

    std::vector<Row> out;
    LineRewrapper rewrapper(columns, out);
    const std::size_t recent = history.newestRowsToRewrap(columns, rows);
    for (std::size_t i = history.size() - recent; i < history.size(); ++i) {
        const LineView line = history.line(i, grid.columns());
        rewrapper.addRow(line, line.storedLength(), false, 0);
    }
    const int historyRows = rewrapper.rowsSoFar();
    const int last = lastUsedRow(grid, input.cursorY);
    for (int y = 0; y <= last; ++y) {
        const Row& row = grid.row(y);
        rewrapper.addRow(LineView(row, grid.columns()), row.contentLength(), y == input.cursorY, input.cursorX);
    }
    rewrapper.finish();
    history.deferRewrap(recent, columns);

    const int cursorRow = rewrapper.cursorRow();
    const int top = historyRows + topShift(historyRows, cursorRow, input.cursorY, oldRows, rows);
    for (int i = 0; i < top; ++i) history.push(out[std::size_t(i)]);
    fillScreen(grid, std::move(out), top, columns, rows);
    return ReflowResult{rewrapper.cursorColumn(), cursorRow - top};
}

} // namespace

ReflowResult reflow(const ReflowInput& input, int columns, int rows)
{
    if (columns == input.grid.columns()) return moveRows(input, rows);
    return rewrap(input, columns, rows);
}

} // namespace tarnwick::vt
