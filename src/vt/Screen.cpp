#include "Screen.h"

#include "BmpWidths.h"
#include "CharWidth.h"
#include "Reflow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tarnwick::vt {

namespace {
// DEC special graphics for 0x5f..0x7e: line drawing and a few symbols.
constexpr char32_t DecGraphics[32] = {
    0x0020, 0x25c6, 0x2592, 0x2409, 0x240c, 0x240d, 0x240a, 0x00b0, 0x00b1, 0x2424, 0x240b,
    0x2518, 0x2510, 0x250c, 0x2514, 0x253c, 0x23ba, 0x23bb, 0x2500, 0x23bc, 0x23bd, 0x251c,
    0x2524, 0x2534, 0x252c, 0x2502, 0x2264, 0x2265, 0x03c0, 0x2260, 0x00a3, 0x00b7,
};
constexpr int TabWidth = 8;
} // namespace

Screen::Screen(int columns, int rows, std::size_t scrollbackLimit)
    : columns_(std::max(columns, 1))
    , rows_(std::max(rows, 1))
    , primary_(columns_, rows_)
    , alternate_(columns_, rows_)
    , active_(&primary_)
    , scrollback_(scrollbackLimit)
    , scrollBottom_(rows_ - 1)
{
    resetTabStops(0);
}

// ---- text ----

char32_t Screen::translate(char32_t c) const
{
    switch (charsets_[std::size_t(activeCharset_)]) {
    case Charset::Ascii: return c;
    case Charset::DecSpecialGraphics: return c >= 0x5f && c <= 0x7e ? DecGraphics[c - 0x5f] : c;
    case Charset::British: return c == '#' ? char32_t(0x00a3) : c;
    }
    return c;
}

void Screen::wrapToNextLine()
{
    active_->row(cursor_.y).setWrapped(true);
    index();
    cursor_.x = 0;
    cursor_.pendingWrap = false;
}

// A wide character is one unit: overwriting either half clears the other.
void Screen::clearWideAround(Row& row, int from, int to)
{
    if (from > 0 && row[from].has(CellFlag::WideSpacer)) row.fill(from - 1, from, blankCell());
    if (to < columns_ && to > 0 && row[to - 1].has(CellFlag::Wide)) row.fill(to, to + 1, blankCell());
}

// Bulk path: with a plain charset and no insert mode, a run of ASCII fills the row directly.
void Screen::printAsciiRun(const char* text, std::size_t length)
{
    if (length == 0) return;
    if (modes_.insertMode || charsets_[std::size_t(activeCharset_)] != Charset::Ascii) {
        for (std::size_t i = 0; i < length; ++i) print(char32_t(static_cast<unsigned char>(text[i])));
        return;
    }
    while (length > 0) {
        if (cursor_.pendingWrap) {
            if (modes_.autoWrap) wrapToNextLine();
            cursor_.pendingWrap = false;
        }
        Row& row = active_->row(cursor_.y);
        const int x = cursor_.x;
        const int chunk = int(std::min<std::size_t>(length, std::size_t(columns_ - x)));
        clearWideAround(row, x, x + chunk);
        row.dropCombiningIn(x, x + chunk);
        // Whole words: the pen's bits with the character in the low 21 bits of the first.
        const auto words = std::bit_cast<std::array<std::uint32_t, 3>>(penCell(0));
        const std::uint32_t base = words[0];
        const std::uint32_t fg = words[1];
        const std::uint32_t bg = words[2];
        auto* out = reinterpret_cast<unsigned char*>(row.data() + x);
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        for (int i = 0; i < chunk; ++i) {
            const std::uint32_t first = base | in[i];
            std::memcpy(out, &first, 4);
            std::memcpy(out + 4, &fg, 4);
            std::memcpy(out + 8, &bg, 4);
            out += sizeof(Cell);
        }
        if (pen_.writesUnderlineExtras()) row.setUnderline(x, x + chunk, pen_.underline());
        row.damage(x, x + chunk);
        text += chunk;
        length -= std::size_t(chunk);
        if (x + chunk < columns_) {
            cursor_.x = x + chunk;
            wroteLastColumn_ = false;
        } else {
            cursor_.x = columns_ - 1;
            if (modes_.autoWrap) {
                cursor_.pendingWrap = true;
            } else {
                wroteLastColumn_ = true;
                if (length > 0) {
                    // Without auto-wrap the rest lands on the last column; only the final one stays.
                    row[columns_ - 1].codepoint = static_cast<unsigned char>(text[length - 1]);
                    text += length;
                    length = 0;
                }
            }
        }
        lastPrinted_ = static_cast<unsigned char>(text[-1]);
    }
}

// Bulk path for decoded text: with a plain charset and no insert mode, the characters that fit
// on the cursor's row up to the next combining mark are written as one span, with the wide-character
// clean-up, mark removal and damage done once for the span. Marks attach as print() attaches them.
void Screen::printCodepoints(const char32_t* text, std::size_t length)
{
    if (modes_.insertMode || charsets_[std::size_t(activeCharset_)] != Charset::Ascii) {
        for (std::size_t i = 0; i < length; ++i) print(text[i]);
        return;
    }
    const BmpWidths& widths = BmpWidths::instance();
    std::size_t i = 0;
    while (i < length) {
        const char32_t first = text[i];
        const int width = widths(first);
        if (width == 0) {
            attachCombining(first);
            ++i;
            continue;
        }
        if (width == 2 && columns_ < 2) {
            ++i;
            continue;
        }
        if (cursor_.pendingWrap) {
            if (modes_.autoWrap) wrapToNextLine();
            cursor_.pendingWrap = false;
        }
        if (width == 2 && cursor_.x == columns_ - 1) {
            if (!modes_.autoWrap) {
                ++i;
                continue;
            }
            wrapToNextLine();
        }
        i = writeSpan(text, i, length, widths);
    }
}

// Writes text[from..] from the cursor up to the row's end, with the combining marks among it; the
// first character is known to fit and not to be a mark. Returns where it stopped. One pass: the
// wide-character clean-up that writeCell does per character only matters at the span's two ends,
// and the old cells' flags (read as whole words) tell whether any marks need dropping. A mark goes
// to the character written just before it, as attachCombining would put it, so text with marks
// on every few letters still goes in long spans.
std::size_t Screen::writeSpan(const char32_t* text, std::size_t from, std::size_t length, const BmpWidths& widths)
{
    Row& row = active_->row(cursor_.y);
    const int start = cursor_.x;
    if (start > 0 && row[start].has(CellFlag::WideSpacer)) row.fill(start - 1, start, blankCell());
    // Whole words, as in printAscii: the pen's bits with the character in the low 21 bits.
    // Held as plain values, not an array the cell stores might alias, so they stay in registers.
    const auto words = std::bit_cast<std::array<std::uint32_t, 3>>(penCell(0));
    const std::uint32_t penWord = words[0];
    const std::uint32_t fg = words[1];
    const std::uint32_t bg = words[2];
    const std::uint32_t wideBit = std::bit_cast<std::array<std::uint32_t, 3>>(Cell{0, CellFlag::Wide, Color{}, Color{}})[0];
    const std::uint32_t spacerBit = std::bit_cast<std::array<std::uint32_t, 3>>(Cell{0, CellFlag::WideSpacer, Color{}, Color{}})[0];
    const std::uint32_t marksBit = std::bit_cast<std::array<std::uint32_t, 3>>(Cell{0, CellFlag::Combining, Color{}, Color{}})[0];
    Cell* const cells = row.data();
    auto put = [cells, fg, bg](int x, std::uint32_t first) {
        auto* out = reinterpret_cast<unsigned char*>(cells + x);
        std::memcpy(out, &first, 4);
        std::memcpy(out + 4, &fg, 4);
        std::memcpy(out + 8, &bg, 4);
    };
    auto firstWord = [cells](int x) {
        std::uint32_t word;
        std::memcpy(&word, cells + x, 4);
        return word;
    };
    const int columns = columns_; // a member would be read again after every cell store
    int x = start;
    int base = start;                   // column of the last character written: marks go there
    char32_t last = 0;                  // that character
    CellExtras* marks = nullptr;        // its extras, once a mark has come
    std::uint32_t lastOverwritten = 0; // first word of the last cell written, before writing
    std::size_t i = from;
    for (; i < length; ++i) {
        const char32_t c = text[i];
        const int width = widths(c);
        if (width == 0) {
            // The character was written in this span, without extras: the first mark makes them.
            if (!marks) marks = &row.addExtras(base);
            marks->addMark(c);
            continue;
        }
        if (x + width > columns) break;
        const int right = x + width - 1; // the character's last cell
        lastOverwritten = firstWord(right);
        // Marks of the old cells go before new ones can be attached.
        if ((firstWord(x) | lastOverwritten) & marksBit) row.clearCombining(x, x + width);
        // Without a branch on the width, which mixed text makes as good as random: the second
        // half first, which for a narrow character is its own cell and written over at once.
        put(right, penWord | spacerBit);
        put(x, penWord | (wideBit & -std::uint32_t(width >> 1)) | c);
        base = x;
        last = c;
        marks = nullptr;
        x += width;
    }
    // The last cell held the first half of a wide character: its second half goes too.
    if ((lastOverwritten & wideBit) && x < columns) row.fill(x, x + 1, blankCell());
    if (pen_.writesUnderlineExtras()) row.setUnderline(start, x, pen_.underline());
    row.damage(start, x);
    lastPrinted_ = last;
    if (x < columns) {
        cursor_.x = x;
        wroteLastColumn_ = false;
    } else {
        cursor_.x = columns - 1;
        cursor_.pendingWrap = modes_.autoWrap;
        wroteLastColumn_ = !modes_.autoWrap;
    }
    return i;
}

void Screen::print(char32_t c)
{
    if (c < 0x80) c = translate(c);
    const int width = charWidth(c);
    if (width == 0) {
        attachCombining(c);
        return;
    }
    if (width == 2 && columns_ < 2) return; // cannot be shown at all
    if (cursor_.pendingWrap) {
        if (modes_.autoWrap) wrapToNextLine();
        cursor_.pendingWrap = false;
    }
    if (width == 2 && cursor_.x == columns_ - 1) {
        if (!modes_.autoWrap) return;
        // The wide character goes to the next line; the last column keeps what it had.
        wrapToNextLine();
    }
    if (modes_.insertMode) insertCharacters(width);
    writeCell(cursor_.x, c, width);
    lastPrinted_ = c;
    if (cursor_.x + width < columns_) {
        cursor_.x += width;
        wroteLastColumn_ = false;
    } else {
        cursor_.x = columns_ - 1;
        cursor_.pendingWrap = modes_.autoWrap;
        wroteLastColumn_ = !modes_.autoWrap;
    }
}

void Screen::writeCell(int x, char32_t c, int width)
{
    Row& row = active_->row(cursor_.y);
    clearWideAround(row, x, x + width);
    row.dropCombiningIn(x, x + width);
    Cell cell = penCell(c);
    if (width == 2) {
        cell.flags |= CellFlag::Wide;
        row[x] = cell;
        Cell spacer = penCell(0);
        spacer.flags |= CellFlag::WideSpacer;
        row[x + 1] = spacer;
    } else {
        row[x] = cell;
    }
    if (pen_.writesUnderlineExtras()) row.setUnderline(x, x + width, pen_.underline());
    row.damage(x, x + width);
}

void Screen::attachCombining(char32_t mark)
{
    int x = cursor_.pendingWrap || wroteLastColumn_ ? cursor_.x : cursor_.x - 1;
    if (x < 0) return;
    Row& row = active_->row(cursor_.y);
    if (row[x].has(CellFlag::WideSpacer) && x > 0) --x;
    if (row[x].codepoint == 0) return; // nothing to combine with
    row.appendCombining(x, mark);
}

void Screen::repeatLastCharacter(int count)
{
    if (lastPrinted_ == 0) return;
    const char32_t c = lastPrinted_;
    count = std::min(count, columns_ * rows_); // more than a screenful changes nothing further
    for (int i = 0; i < count; ++i) print(c);
}

// ---- controls ----

void Screen::lineFeed()
{
    index();
    if (modes_.newLineMode) cursor_.x = 0;
}

void Screen::index()
{
    cursor_.pendingWrap = false;
    if (cursor_.y == scrollBottom_) {
        scrollUp(1);
    } else if (cursor_.y < rows_ - 1) {
        ++cursor_.y;
    }
}

void Screen::reverseIndex()
{
    cursor_.pendingWrap = false;
    if (cursor_.y == scrollTop_) {
        scrollDown(1);
    } else if (cursor_.y > 0) {
        --cursor_.y;
    }
}

void Screen::carriageReturn()
{
    cursor_.x = 0;
    cursor_.pendingWrap = false;
}

void Screen::backspace()
{
    // A pending wrap is simply dropped: from the last column BS goes to the one before, as in xterm.
    cursor_.pendingWrap = false;
    if (cursor_.x > 0) --cursor_.x;
}

// With a wrap pending the cursor is past the last tab stop: HT, CHT and CBT leave it there and
// keep the wrap pending, as xterm does, so the next character still starts the next line.
void Screen::tabForward(int count)
{
    if (cursor_.pendingWrap) return;
    while (count-- > 0 && cursor_.x < columns_ - 1) {
        ++cursor_.x;
        while (cursor_.x < columns_ - 1 && !tabStops_[std::size_t(cursor_.x)]) ++cursor_.x;
    }
}

void Screen::tabBackward(int count)
{
    if (cursor_.pendingWrap) return;
    while (count-- > 0 && cursor_.x > 0) {
        --cursor_.x;
        while (cursor_.x > 0 && !tabStops_[std::size_t(cursor_.x)]) --cursor_.x;
    }
}

void Screen::setTabStop() { tabStops_[std::size_t(cursor_.x)] = true; }
void Screen::clearTabStop() { tabStops_[std::size_t(cursor_.x)] = false; }
void Screen::clearAllTabStops() { std::fill(tabStops_.begin(), tabStops_.end(), false); }

void Screen::resetTabStops(int from)
{
    tabStops_.resize(std::size_t(columns_), false);
    for (int x = from; x < columns_; ++x) tabStops_[std::size_t(x)] = x % TabWidth == 0 && x > 0;
}

// ---- cursor movement ----

void Screen::moveTo(int x, int y)
{
    if (modes_.originMode) {
        y = std::clamp(y + scrollTop_, scrollTop_, scrollBottom_);
    } else {
        y = std::clamp(y, 0, rows_ - 1);
    }
    cursor_.x = std::clamp(x, 0, columns_ - 1);
    cursor_.y = y;
    cursor_.pendingWrap = false;
}

void Screen::moveToColumn(int x)
{
    cursor_.x = std::clamp(x, 0, columns_ - 1);
    cursor_.pendingWrap = false;
}

void Screen::moveToRow(int y)
{
    moveTo(cursor_.x, y);
}

void Screen::moveUp(int count)
{
    const int limit = cursor_.y >= scrollTop_ ? scrollTop_ : 0;
    cursor_.y = std::max(cursor_.y - count, limit);
    cursor_.pendingWrap = false;
}

void Screen::moveDown(int count)
{
    const int limit = cursor_.y <= scrollBottom_ ? scrollBottom_ : rows_ - 1;
    cursor_.y = std::min(cursor_.y + count, limit);
    cursor_.pendingWrap = false;
}

void Screen::moveLeft(int count)
{
    cursor_.x = std::max(cursor_.x - count, 0);
    cursor_.pendingWrap = false;
}

void Screen::moveRight(int count)
{
    cursor_.x = std::min(cursor_.x + count, columns_ - 1);
    cursor_.pendingWrap = false;
}

// ---- editing ----

void Screen::eraseCells(int y, int from, int to)
{
    Row& row = active_->row(y);
    from = std::clamp(from, 0, columns_);
    to = std::clamp(to, 0, columns_);
    if (from >= to) return;
    clearWideAround(row, from, to);
    row.fill(from, to, blankCell());
}

void Screen::eraseInDisplay(int mode)
{
    switch (mode) {
    case 0:
        eraseCells(cursor_.y, cursor_.x, columns_);
        active_->row(cursor_.y).setWrapped(false);
        for (int y = cursor_.y + 1; y < rows_; ++y) active_->row(y).reset(blankCell());
        break;
    case 1:
        for (int y = 0; y < cursor_.y; ++y) active_->row(y).reset(blankCell());
        eraseCells(cursor_.y, 0, cursor_.x + 1);
        break;
    case 2:
        for (int y = 0; y < rows_; ++y) active_->row(y).reset(blankCell());
        break;
    case 3:
        // xterm: erase the saved lines only; the screen stays.
        scrollback_.clear();
        fullDamage_ = true;
        break;
    default: break;
    }
}

void Screen::eraseInLine(int mode)
{
    switch (mode) {
    case 0:
        eraseCells(cursor_.y, cursor_.x, columns_);
        active_->row(cursor_.y).setWrapped(false);
        break;
    case 1: eraseCells(cursor_.y, 0, cursor_.x + 1); break;
    case 2:
        eraseCells(cursor_.y, 0, columns_);
        active_->row(cursor_.y).setWrapped(false);
        break;
    default: break;
    }
}

void Screen::eraseCharacters(int count)
{
    eraseCells(cursor_.y, cursor_.x, cursor_.x + std::max(count, 1));
    cursor_.pendingWrap = false;
}

void Screen::insertCharacters(int count)
{
    Row& row = active_->row(cursor_.y);
    const int x = cursor_.x;
    count = std::clamp(count, 1, columns_ - x);
    clearWideAround(row, x, x);
    // A wide character pushed across the right edge loses its second half: clear it whole.
    const int lastKept = columns_ - count - 1;
    if (lastKept >= x && row[lastKept].has(CellFlag::Wide)) row.fill(lastKept, lastKept + 1, blankCell());
    row.shiftCells(x, columns_ - count, count);
    row.fill(x, x + count, blankCell());
    row.setWrapped(false);
    cursor_.pendingWrap = false;
}

void Screen::deleteCharacters(int count)
{
    Row& row = active_->row(cursor_.y);
    const int x = cursor_.x;
    count = std::clamp(count, 1, columns_ - x);
    clearWideAround(row, x, x + count);
    row.shiftCells(x + count, columns_, -count);
    row.fill(columns_ - count, columns_, blankCell());
    row.setWrapped(false);
    cursor_.pendingWrap = false;
}

void Screen::insertLines(int count)
{
    if (cursor_.y < scrollTop_ || cursor_.y > scrollBottom_) return;
    active_->scrollDown(cursor_.y, scrollBottom_, std::max(count, 1), blankCell());
    noteRowsMoved(cursor_.y, scrollBottom_);
    cursor_.x = 0;
    cursor_.pendingWrap = false;
}

void Screen::deleteLines(int count)
{
    if (cursor_.y < scrollTop_ || cursor_.y > scrollBottom_) return;
    active_->scrollUp(cursor_.y, scrollBottom_, std::max(count, 1), blankCell(), nullptr);
    noteRowsMoved(cursor_.y, scrollBottom_);
    cursor_.x = 0;
    cursor_.pendingWrap = false;
}

void Screen::scrollUp(int count)
{
    count = std::clamp(count, 1, rows_);
    const bool fullScreen = scrollTop_ == 0 && scrollBottom_ == rows_ - 1;
    Scrollback* history = fullScreen && active_ == &primary_ ? &scrollback_ : nullptr;
    active_->scrollUp(scrollTop_, scrollBottom_, count, blankCell(), history);
    if (history) linesScrolledOff_ += std::uint64_t(count);
    else noteRowsMoved(scrollTop_, scrollBottom_);
    fullDamage_ = true;
}

void Screen::noteRowsMoved(int top, int bottom)
{
    movedTop_ = movedTop_ > movedBottom_ ? top : std::min(movedTop_, top);
    movedBottom_ = std::max(movedBottom_, bottom);
    // Whole-screen moves rotate the ring without touching the rows' own damage.
    if (top == 0 && bottom == rows_ - 1) fullDamage_ = true;
}

void Screen::scrollDown(int count)
{
    count = std::clamp(count, 1, rows_);
    active_->scrollDown(scrollTop_, scrollBottom_, count, blankCell());
    noteRowsMoved(scrollTop_, scrollBottom_);
    fullDamage_ = true;
}

void Screen::setScrollRegion(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    if (top >= bottom) return;
    scrollTop_ = top;
    scrollBottom_ = bottom;
    moveTo(0, 0);
}

void Screen::fillWithE()
{
    Cell e{U'E', 0, Color{}, Color{}};
    for (int y = 0; y < rows_; ++y) {
        Row& row = active_->row(y);
        row.reset(e);
    }
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    modes_.originMode = false;
    cursor_ = Cursor{};
}

// ---- state ----

// DECSC: position with its pending wrap, pen, charsets and origin mode (not DECAWM), as xterm.
void Screen::saveCursor()
{
    SavedCursor& slot = savedSlot();
    slot.cursor = cursor_;
    slot.pen = pen_;
    slot.originMode = modes_.originMode;
    slot.charsets = charsets_;
    slot.activeCharset = activeCharset_;
}

void Screen::restoreCursor()
{
    const SavedCursor& slot = savedSlot();
    cursor_ = slot.cursor;
    pen_ = slot.pen;
    modes_.originMode = slot.originMode;
    charsets_ = slot.charsets;
    activeCharset_ = slot.activeCharset;
    clampCursor();
}

void Screen::setAlternateScreen(bool on, bool saveFirst, bool clearOnEnter)
{
    // As xterm: 1049 saves (into the current screen's slot) and restores the cursor even when
    // the screen does not change.
    if (on && saveFirst) saveCursor();
    if (on != modes_.alternateScreen) {
        modes_.alternateScreen = on;
        active_ = on ? &alternate_ : &primary_;
        noteRowsMoved(0, rows_ - 1);
    }
    if (on && clearOnEnter) {
        alternate_.clear(blankCell());
        fullDamage_ = true;
    }
    if (!on && saveFirst) restoreCursor();
    clampCursor();
}

void Screen::designateCharset(int slot, Charset charset)
{
    if (slot >= 0 && slot < 4) charsets_[std::size_t(slot)] = charset;
}

void Screen::invokeCharset(int slot)
{
    if (slot >= 0 && slot < 4) activeCharset_ = slot;
}

void Screen::setOriginMode(bool on)
{
    modes_.originMode = on;
    moveTo(0, 0);
}

void Screen::setReverseVideo(bool on)
{
    if (modes_.reverseVideo != on) fullDamage_ = true;
    modes_.reverseVideo = on;
}

void Screen::clampCursor()
{
    cursor_.x = std::clamp(cursor_.x, 0, columns_ - 1);
    cursor_.y = std::clamp(cursor_.y, 0, rows_ - 1);
    if (cursor_.x != columns_ - 1) cursor_.pendingWrap = false;
}

// DECSTR: modes and pen back to defaults; the screen content stays.
void Screen::softReset()
{
    modes_.insertMode = false;
    modes_.originMode = false;
    modes_.autoWrap = true;
    modes_.applicationCursorKeys = false;
    modes_.applicationKeypad = false;
    modes_.cursorVisible = true;
    pen_ = Pen{};
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    charsets_ = {};
    activeCharset_ = 0;
    savedPrimary_ = SavedCursor{};
    savedAlternate_ = SavedCursor{};
    cursor_.pendingWrap = false;
}

void Screen::fullReset()
{
    setAlternateScreen(false, false, false);
    modes_ = Modes{};
    pen_ = Pen{};
    cursor_ = Cursor{};
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    charsets_ = {};
    activeCharset_ = 0;
    savedPrimary_ = SavedCursor{};
    savedAlternate_ = SavedCursor{};
    lastPrinted_ = 0;
    resetTabStops(0);
    primary_.clear(Cell{});
    alternate_.clear(Cell{});
    scrollback_.clear();
    fullDamage_ = true;
}

void Screen::resize(int columns, int rows)
{
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (columns == columns_ && rows == rows_) return;
    const int oldColumns = columns_;
    reflowPrimary(columns, rows);
    alternate_.resize(columns, rows, Cell{});
    columns_ = columns;
    rows_ = rows;
    if (modes_.alternateScreen) {
        clampCursor();
    }
    for (SavedCursor* saved : {&savedPrimary_, &savedAlternate_}) {
        saved->cursor.x = std::clamp(saved->cursor.x, 0, columns_ - 1);
        saved->cursor.y = std::clamp(saved->cursor.y, 0, rows_ - 1);
    }
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    resetTabStops(std::min(oldColumns, columns_));
    noteRowsMoved(0, rows_ - 1);
}

// The primary screen keeps its text as logical lines: soft-wrapped rows are joined and wrapped
// again at the new width, and lines move between scrollback and screen so the cursor's line stays
// in view. While the alternate screen is shown, the primary cursor is the one saved on entry.
void Screen::reflowPrimary(int columns, int rows)
{
    Cursor& anchor = modes_.alternateScreen ? savedPrimary_.cursor : cursor_;
    // A saved cursor may come from before an earlier resize: bring it inside the grid first.
    anchor.x = std::clamp(anchor.x, 0, columns_ - 1);
    anchor.y = std::clamp(anchor.y, 0, rows_ - 1);
    ReflowInput input{primary_, scrollback_, anchor.x, anchor.y};
    const ReflowResult result = reflow(input, columns, rows);
    anchor.x = std::clamp(result.cursorX, 0, columns - 1);
    anchor.y = std::clamp(result.cursorY, 0, rows - 1);
    anchor.pendingWrap = false;
}

void Screen::clearDamage()
{
    active_->clearDamage();
    fullDamage_ = false;
    movedTop_ = 0;
    movedBottom_ = -1;
}

} // namespace tarnwick::vt
