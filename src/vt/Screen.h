#pragma once

#include "Cell.h"
#include "Grid.h"
#include "Modes.h"
#include "Scrollback.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarnwick::vt {

class BmpWidths;

// The pen: how newly printed characters look (set by SGR).
struct Pen {
    Color fg;
    Color bg;
    std::uint16_t attrs = 0;
    // Style while Attr::Underline is set (None otherwise); colour kept even while not underlined.
    UnderlineStyle underlineStyle = UnderlineStyle::None;
    Color underlineColor;
    friend bool operator==(const Pen&, const Pen&) = default;

    // The underline written cells get; most pens have none or the plain one (no cell extras).
    Underline underline() const
    {
        return attrs & Attr::Underline ? Underline{underlineStyle, underlineColor} : Underline{};
    }
    bool writesUnderlineExtras() const
    {
        return (attrs & Attr::Underline) &&
               (underlineStyle != UnderlineStyle::Single || !underlineColor.isDefault());
    }
};

enum class Charset : std::uint8_t { Ascii, DecSpecialGraphics, British };

// Cursor position; pendingWrap is set after writing the last column with auto-wrap on: the
// next printable character goes to the start of the next line.
struct Cursor {
    int x = 0;
    int y = 0;
    bool pendingWrap = false;
};

// The screen state and every operation the control sequences map to: the primary grid with its
// scrollback, the alternate grid, cursor, pen, modes, scroll region, tab stops and charsets.
// Operations keep the cursor inside the grid; callers pass raw counts and positions.
class Screen {
public:
    Screen(int columns, int rows, std::size_t scrollbackLimit = Scrollback::DefaultLimit);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Grid& grid() const { return *active_; }
    Grid& grid() { return *active_; }
    const Scrollback& scrollback() const { return scrollback_; }
    Scrollback& scrollback() { return scrollback_; }
    const Cursor& cursor() const { return cursor_; }
    const Modes& modes() const { return modes_; }
    Modes& modes() { return modes_; }
    Pen& pen() { return pen_; }
    const Pen& pen() const { return pen_; }
    int scrollTop() const { return scrollTop_; }
    int scrollBottom() const { return scrollBottom_; }
    // Lines pushed into scrollback since creation; lets a view scrolled back keep its place.
    std::uint64_t linesScrolledOff() const { return linesScrolledOff_; }

    // Text.
    void printAscii(const char* text, std::size_t length)
    {
        // Colourful output prints one character between sequences: that one goes the short way.
        if (length == 1 && printOneAscii(static_cast<unsigned char>(text[0]))) return;
        printAsciiRun(text, length);
    }
    // Called before every control and sequence: text that follows is no longer a continuation.
    void endTextRun() { wroteLastColumn_ = false; }
    void print(char32_t c);
    // A run of decoded characters, as print() on each in turn.
    void printCodepoints(const char32_t* text, std::size_t length);
    void repeatLastCharacter(int count);

    // Controls.
    void lineFeed();
    void index();
    void reverseIndex();
    void carriageReturn();
    void backspace();
    void tabForward(int count);
    void tabBackward(int count);
    void setTabStop();
    void clearTabStop();
    void clearAllTabStops();

    // Cursor movement; positions are 0-based, relative to the scroll region in origin mode.
    void moveTo(int x, int y);
    void moveToColumn(int x);
    void moveToRow(int y);
    void moveUp(int count);
    void moveDown(int count);
    void moveLeft(int count);
    void moveRight(int count);

    // Editing.
    void eraseInDisplay(int mode);
    void eraseInLine(int mode);
    void eraseCharacters(int count);
    void insertCharacters(int count);
    void deleteCharacters(int count);
    void insertLines(int count);
    void deleteLines(int count);
    void scrollUp(int count);
    void scrollDown(int count);
    void setScrollRegion(int top, int bottom); // 0-based inclusive; invalid regions are ignored
    void fillWithE(); // DECALN

    // State.
    void saveCursor();
    void restoreCursor();
    void setAlternateScreen(bool on, bool saveCursor, bool clearOnEnter);
    void designateCharset(int slot, Charset charset);
    void invokeCharset(int slot); // SO/SI
    void setOriginMode(bool on);
    void setReverseVideo(bool on);
    void softReset();
    void fullReset();
    void resize(int columns, int rows);
    void setScrollbackLimit(std::size_t lines) { scrollback_.setLimit(lines); }

    // Damage: rows changed since clearDamage(), or everything (scrolls, resizes, screen switches).
    bool fullDamage() const { return fullDamage_; }
    void damageAll() { fullDamage_ = true; }
    void clearDamage();
    // Rows [movedTop, movedBottom] whose text moved to other rows since clearDamage() without
    // passing into scrollback: scroll regions, the alternate screen's scrolls, inserted and
    // deleted lines, screen switches, resizes. Empty (top > bottom) when nothing moved. What a
    // selection on those rows covered is no longer there.
    int movedTop() const { return movedTop_; }
    int movedBottom() const { return movedBottom_; }

private:
    struct SavedCursor {
        Cursor cursor;
        Pen pen;
        bool originMode = false;
        std::array<Charset, 4> charsets{};
        int activeCharset = 0;
    };

    Cell blankCell() const { return Cell{0, 0, Color{}, pen_.bg}; }
    Cell penCell(char32_t c) const { return Cell{c, pen_.attrs, pen_.fg, pen_.bg}; }
    char32_t translate(char32_t c) const;
    // One character between sequences: when it lands mid-row on a plain cell, nothing around it
    // needs care. Returns false to take the general path.
    bool printOneAscii(unsigned char c)
    {
        const int x = cursor_.x;
        if (cursor_.pendingWrap || x + 1 >= columns_ || modes_.insertMode ||
            charsets_[std::size_t(activeCharset_)] != Charset::Ascii || pen_.writesUnderlineExtras())
            return false;
        Row& row = active_->row(cursor_.y);
        constexpr std::uint16_t layout = CellFlag::Wide | CellFlag::WideSpacer | CellFlag::Combining;
        if (row[x].has(layout)) return false;
        // Word by word, as the bulk path writes: a Cell built whole on the stack and copied would
        // be read back before its bitfield stores have landed, which stalls.
        const std::uint32_t first = std::uint32_t(c) | (std::uint32_t(pen_.attrs) << 21);
        auto* out = reinterpret_cast<unsigned char*>(row.data() + x);
        std::memcpy(out, &first, 4);
        std::memcpy(out + 4, &pen_.fg, 4);
        std::memcpy(out + 8, &pen_.bg, 4);
        row.damage(x, x + 1);
        cursor_.x = x + 1;
        wroteLastColumn_ = false;
        lastPrinted_ = c;
        return true;
    }
    void printAsciiRun(const char* text, std::size_t length);
    void wrapToNextLine();
    void attachCombining(char32_t mark);
    void writeCell(int x, char32_t c, int width);
    std::size_t writeSpan(const char32_t* text, std::size_t from, std::size_t length, const BmpWidths& widths);
    void clearWideAround(Row& row, int from, int to);
    void eraseCells(int y, int from, int to);
    void clampCursor();
    void noteRowsMoved(int top, int bottom);
    void resetTabStops(int from);
    void reflowPrimary(int columns, int rows);
    SavedCursor& savedSlot() { return modes_.alternateScreen ? savedAlternate_ : savedPrimary_; }

    int columns_;
    int rows_;
    Grid primary_;
    Grid alternate_;
    Grid* active_;
    Scrollback scrollback_;
    Cursor cursor_;
    Pen pen_;
    Modes modes_;
    int scrollTop_ = 0;
    int scrollBottom_;
    std::vector<bool> tabStops_;
    std::array<Charset, 4> charsets_{};
    int activeCharset_ = 0;
    SavedCursor savedPrimary_;
    SavedCursor savedAlternate_;
    char32_t lastPrinted_ = 0;
    // The last character went into the last column with auto-wrap off: the cursor is on it
    // rather than after it, so a combining mark belongs to the cursor cell.
    bool wroteLastColumn_ = false;
    std::uint64_t linesScrolledOff_ = 0;
    bool fullDamage_ = true;
    int movedTop_ = 0;
    int movedBottom_ = -1;
};

} // namespace tarnwick::vt
