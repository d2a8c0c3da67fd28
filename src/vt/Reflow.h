#pragma once

namespace tarnwick::vt {

class Grid;
class Scrollback;

// The primary screen and its scrollback with the cursor that anchors them.
struct ReflowInput {
    Grid& grid;
    Scrollback& history;
    int cursorX;
    int cursorY;
};

struct ReflowResult {
    int cursorX;
    int cursorY;
};

// Rewraps the text of `history` and `grid` to `columns` and spreads it over `rows` screen rows
// and the history, in place. Soft-wrapped rows are joined into logical lines first, so text
// flows back together when the screen widens. The line at the top of the screen stays at the top
// unless the cursor, which follows its character, would leave the screen; growing the screen with
// the cursor on the last row pulls lines back from the history, as a shell user expects.
ReflowResult reflow(const ReflowInput& input, int columns, int rows);

} // namespace tarnwick::vt
