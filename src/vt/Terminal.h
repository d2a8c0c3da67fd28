#pragma once

#include "ColorPalette.h"
#include "LineView.h"
#include "Modes.h"
#include "Parser.h"
#include "Screen.h"
#include "TerminalListener.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::vt {

// An xterm-256color terminal without a window: feed it the bytes a program writes, read back the
// screen. This is what a view owns, one per pty.
//
//   Terminal term(80, 24, &listener);
//   term.feed(bytesFromPty);
//   if (term.fullDamage()) repaint everything;
//   else for each y: if (term.line(y).isDamaged()) repaint columns damageFrom()..damageTo();
//   term.clearDamage();
//
// Lines are addressed from -scrollbackLines() (oldest saved line) to rows() - 1; a view scrolled
// back by `offset` lines shows line(y - offset) in its row y. Keyboard, mouse, paste and focus
// input is encoded by KeyEncoder, MouseEncoder and InputEncoding.h from modes().
class Terminal final : private ParserHandler {
public:
    // No screen needs a larger grid (an 8K display at the smallest font is about 1540 x 430
    // cells); sizes asked for beyond it are clamped, so no size handed in can make the grid
    // allocate without bound (at most about 25 MB of cells per screen).
    static constexpr int maximumColumns = 2048;
    static constexpr int maximumRows = 1024;
    static int clampColumns(int columns) { return columns < 1 ? 1 : (columns > maximumColumns ? maximumColumns : columns); }
    static int clampRows(int rows) { return rows < 1 ? 1 : (rows > maximumRows ? maximumRows : rows); }

    Terminal(int columns, int rows, TerminalListener* listener = nullptr,
             std::size_t scrollbackLimit = Scrollback::DefaultLimit);

    // The colours the view paints with, for the answers to colour queries (OSC 4, 10 and 11).
    // Until set, xterm's defaults.
    void setPalette(const ColorPalette& palette) { palette_ = palette; }
    const ColorPalette& palette() const { return palette_; }

    // Listener for replies and events; nullptr drops them.
    void setListener(TerminalListener* listener) { listener_ = listener; }

    void feed(std::string_view bytes);
    // Keeps text and cursor; soft-wrapped lines of the primary screen are reflowed. The size is
    // clamped to 1 ... maximumColumns and 1 ... maximumRows.
    void resize(int columns, int rows);
    void setScrollbackLimit(std::size_t lines) { screen_.setScrollbackLimit(lines); }

    int columns() const { return screen_.columns(); }
    int rows() const { return screen_.rows(); }
    int scrollbackLines() const { return int(screen_.scrollback().size()); }
    // After a width change the older history waits to be rewrapped, so that a resize costs about
    // the same however full the history is: lines the history grows by at its old end as they
    // are rewrapped (counted as the rows they make).
    std::size_t pendingHistoryLines() const { return screen_.scrollback().pendingRows(); }
    // Rewraps waiting history, newest first, until `lines` lines can be read or none waits.
    void settleHistory(int lines) { screen_.scrollback().settle(lines < 0 ? 0 : std::size_t(lines)); }
    LineView line(int y) const;
    // Cursor cell; pendingWrap means the next character goes to the next line.
    const Cursor& cursor() const { return screen_.cursor(); }
    const Modes& modes() const { return screen_.modes(); }
    // Lines pushed to scrollback so far (monotonic): a view scrolled back adds the difference to
    // its offset to keep showing the same text.
    std::uint64_t linesScrolledOff() const { return screen_.linesScrolledOff(); }

    // True after scrolls, resizes, screen switches, reverse video: repaint every row.
    bool fullDamage() const { return screen_.fullDamage(); }
    void clearDamage() { screen_.clearDamage(); }

    // For tests and tools: the whole state.
    const Screen& screen() const { return screen_; }

private:
    void printAscii(const char* text, std::size_t length) override;
    void printCodepoints(const char32_t* text, std::size_t length) override;
    void executeControl(char32_t control) override;
    void escDispatch(const Sequence& sequence) override;
    void csiDispatch(const Sequence& sequence) override;
    void selectGraphicRendition(const SequenceParams& params) override;
    void oscDispatch(std::string_view payload, bool endedByBel) override;
    void dcsDispatch(const Sequence& sequence, std::string_view payload) override;
    void flushReplies();

    Screen screen_;
    Parser parser_;
    TerminalListener* listener_;
    std::string replies_;
    ColorPalette palette_;
};

} // namespace tarnwick::vt
