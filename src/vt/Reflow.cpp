#include "Reflow.h"

#include "Grid.h"
#include "LineView.h"
#include "Scrollback.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::vt {

namespace {

struct LogicalLine {
    std::vector<Cell> cells;
    struct Extras {
        int offset;
        std::u32string marks;
        Underline underline;
    };
    std::vector<Extras> extras;

    void append(const LineView& line, int length)
    {
        const int base = int(cells.size());
        for (int x = 0; x < length; ++x) {
            const Cell cell = line.cell(x);
            cells.push_back(cell);
            if (cell.has(CellFlag::Extras))
                extras.push_back({base + x, std::u32string(line.combining(x)), line.underline(x)});
        }
    }
};

// Splits rows into logical lines and wraps them again; remembers where the cursor went.
class Rewrapper {
public:
    Rewrapper(int columns, std::vector<Row>& out) : columns_(columns), out_(out) {}

    // `length`: the cells up to the last one that is not a default blank. Wrapped rows lose their
    // unwritten tail (a wide character pushed to the next row leaves one).
    void addRow(const LineView& row, int length, bool hasCursor, int cursorX)
    {
        if (hasCursor) {
            cursorOffset_ = int(line_.cells.size()) + cursorX;
            cursorInLine_ = true;
        }
        line_.append(row, length);
        if (!row.wrapped()) flush();
    }

    void finish()
    {
        if (!line_.cells.empty() || cursorInLine_) flush();
    }

    int rowsSoFar() const { return int(out_.size()); }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

private:
    void flush()
    {
        const std::vector<Cell>& cells = line_.cells;
        const int n = int(cells.size());
        int pos = 0;
        do {
            int end = std::min(pos + columns_, n);
            if (end < n && end - 1 > pos && cells[std::size_t(end - 1)].has(CellFlag::Wide)) --end;
            Row row;
            row.resize(end - pos, Cell{});
            std::copy(cells.begin() + pos, cells.begin() + end, row.data());
            row.damage(0, end - pos);
            for (const auto& [offset, marks, underline] : line_.extras) {
                if (offset < pos || offset >= end) continue;
                for (char32_t mark : marks) row.appendCombining(offset - pos, mark);
                row.setUnderline(offset - pos, offset - pos + 1, underline);
            }
            row.setWrapped(end < n);
            const bool last = end >= n;
            if (cursorInLine_ && (cursorOffset_ < end || last)) {
                cursorRow_ = int(out_.size());
                cursorColumn_ = std::min(cursorOffset_ - pos, columns_ - 1);
                cursorInLine_ = false;
            }
            out_.push_back(std::move(row));
            pos = end;
        } while (pos < n);
        line_ = LogicalLine{};
    }

    int columns_;
    std::vector<Row>& out_;
    LogicalLine line_;
    bool cursorInLine_ = false;
    int cursorOffset_ = 0;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
};

int lastUsedRow(const Grid& grid, int cursorY)
{
    int last = cursorY;
    for (int y = grid.rows() - 1; y > last; --y) {
        if (grid.row(y).contentLength() > 0) return y;
    }
    return last;
}

} // namespace

ReflowResult reflow(const ReflowInput& input, int columns, int rows)
{
    Grid& grid = input.grid;
    Scrollback& history = input.history;
    const int oldRows = grid.rows();

    std::vector<Row> out;
    Rewrapper rewrapper(columns, out);
    const std::size_t historyLines = history.size();
    for (std::size_t i = 0; i < historyLines; ++i) {
        const LineView line = history.line(i, grid.columns());
        rewrapper.addRow(line, line.storedLength(), false, 0);
    }
    history.clear();
    const int oldTop = rewrapper.rowsSoFar();
    const int last = lastUsedRow(grid, input.cursorY);
    for (int y = 0; y <= last; ++y) {
        const Row& row = grid.row(y);
        rewrapper.addRow(LineView(row, grid.columns()), row.contentLength(), y == input.cursorY, input.cursorX);
    }
    rewrapper.finish();

    // The line that was at the top stays there, unless the cursor would fall off the bottom.
    const int total = int(out.size());
    const int cursorRow = rewrapper.cursorRow();
    int top = std::max(oldTop, cursorRow - rows + 1);
    if (input.cursorY == oldRows - 1 && rows > oldRows) top -= rows - oldRows;
    top = std::clamp(top, 0, std::max(cursorRow, 0));

    for (int i = 0; i < top; ++i) history.push(out[std::size_t(i)]);
    std::vector<Row> screen;
    screen.reserve(std::size_t(rows));
    for (int i = top; i < total && int(screen.size()) < rows; ++i) {
        Row& row = out[std::size_t(i)];
        row.resize(columns, Cell{});
        screen.push_back(std::move(row));
    }
    while (int(screen.size()) < rows) screen.emplace_back(columns);
    grid.assign(columns, std::move(screen));
    return ReflowResult{rewrapper.cursorColumn(), cursorRow - top};
}

} // namespace tarnwick::vt
