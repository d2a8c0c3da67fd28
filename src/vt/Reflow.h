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

// Fits `grid` and `history` to `columns` and `rows`, in place. A width change rewraps the text:
// soft-wrapped rows are joined into logical lines first, so text flows back together when the
// screen widens; the screen and the lines near it are wrapped at once, the older history later
// (see Scrollback). A height change alone keeps every row as it is. Either way the line at the
// top of the screen stays at the top unless the cursor, which follows its character, would leave
// the screen; growing the screen with the cursor on the last row pulls lines back from the
// history, as a shell user expects.
ReflowResult reflow(const ReflowInput& input, int columns, int rows);

} // namespace tarnwick::vt
