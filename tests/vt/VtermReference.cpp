/*
 * Wraps a libvterm instance and its screen layer as a reference emulator that a Terminal is
 * checked against cell by cell. The constructor sets libvterm up for UTF-8 with the alternate
 * screen enabled; feed writes bytes and flushes damage so the screen cells are current; resize
 * changes both libvterm's size and the bounds that compare walks. compare turns each visible cell
 * on both sides into UTF-8 text, attribute flags and colours. It then checks the cursor, smoothing
 * over the libvterm and xterm differences noted inline, and returns the first mismatch as a
 * message.
 */
#include "VtermReference.h"
#include "Utf8Encoding.h"

#include "Terminal.h"

#include <vterm.h>

#include <cstdio>
#include <string>

namespace tarnwick::vt::testing {

// Encodes through appendUtf8, so surrogates and values up to 0x1fffff come out as bytes rather
// than being rejected.
std::string utf8(char32_t c)
{
    std::string out;
    appendUtf8(out, c);
    return out;
}

namespace {

// A default colour on either side matches only a default on the other; which libvterm default
// applies depends on `foreground`. An indexed colour of ours never matches an RGB one of theirs,
// even when the RGB equals the palette entry.
bool sameColor(Color ours, const VTermColor& theirs, bool foreground)
{
    const bool theirDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&theirs) : VTERM_COLOR_IS_DEFAULT_BG(&theirs);
    if (ours.isDefault() || theirDefault) return ours.isDefault() && theirDefault;
    if (ours.kind() == Color::Kind::Indexed)
        return VTERM_COLOR_IS_INDEXED(&theirs) && theirs.indexed.idx == ours.index();
    return VTERM_COLOR_IS_RGB(&theirs) && theirs.rgb.red == ours.red() && theirs.rgb.green == ours.green() &&
           theirs.rgb.blue == ours.blue();
}

std::string describe(Color c)
{
    switch (c.kind()) {
    case Color::Kind::Default: return "default";
    case Color::Kind::Indexed: return "index " + std::to_string(c.index());
    case Color::Kind::Rgb: return "rgb " + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
    }
    // Reached only for a kind outside the three handled cases.
    return {};
}

std::string describe(const VTermColor& c, bool foreground)
{
    // Anything neither default nor indexed is printed as RGB.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
    if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(c.indexed.idx);
    return "rgb " + std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," + std::to_string(c.rgb.blue);
}

} // namespace

VtermReference::VtermReference(int columns, int rows) : columns_(columns), rows_(rows)
{
    // libvterm takes rows before columns, the reverse of this constructor's parameters.
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    // A hard reset, so the pen, modes and screen start from libvterm's defaults before any input.
    vterm_screen_reset(screen_, 1);
}

VtermReference::~VtermReference()
{
    vterm_free(vterm_);
}

void VtermReference::feed(std::string_view bytes)
{
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    // Without the flush, damage could stay pending in the screen layer and vterm_screen_get_cell
    // might not yet show the bytes just written.
    vterm_screen_flush_damage(screen_);
}

void VtermReference::resize(int columns, int rows)
{
    columns_ = columns;
    rows_ = rows;
    // compare loops over columns_ and rows_, so they must follow the new size.
    vterm_set_size(vterm_, rows, columns);
}

std::string VtermReference::compare(const Terminal& terminal) const
{
    auto where = [](int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ") "; };
    for (int y = 0; y < rows_; ++y) {
        const LineView line = terminal.line(y);
        for (int x = 0; x < columns_; ++x) {
            const Cell ours = line.cell(x);
            // Our second half of a wide character is skipped; the width check on the first half
            // covers the pair.
            if (ours.has(CellFlag::WideSpacer)) continue;
            VTermScreenCell theirs{};
            vterm_screen_get_cell(screen_, VTermPos{y, x}, &theirs);
            // libvterm keeps the second half of a wide character whose first half was overwritten
            // (and then calls the new character wide); xterm clears it. Such halves are skipped.
            if (theirs.chars[0] == std::uint32_t(-1)) continue;
            // A never-written cell (codepoint 0) is compared as a space, matching libvterm's empty
            // cell mapped to a space below.
            std::string ourText = utf8(ours.codepoint == 0 ? U' ' : ours.codepoint);
            for (char32_t mark : line.combining(x)) ourText += utf8(mark);
            // DEC graphics 'y' and 'z': xterm draws U+2264/U+2265, libvterm the slanted U+2A7D/U+2A7E.
            char32_t theirFirst = theirs.chars[0] == 0 ? U' ' : char32_t(theirs.chars[0]);
            if (theirFirst == 0x2a7d) theirFirst = 0x2264;
            if (theirFirst == 0x2a7e) theirFirst = 0x2265;
            std::string theirText = utf8(theirFirst);
            // Marks are read until the first zero slot or the per-cell limit.
            for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && theirs.chars[i]; ++i) theirText += utf8(theirs.chars[i]);
            // libvterm drops a combining mark that follows a character in the last column.
            if (x == columns_ - 1 && theirs.chars[1] == 0 && line.combining(x).size() > 0)
                ourText = utf8(ours.codepoint);
            // The message adds our whole row text so the context of the mismatch is visible.
            if (ourText != theirText)
                return where(x, y) + "text ours '" + ourText + "' libvterm '" + theirText + "'\nrow ours: " + line.text();
            // Erased cells: libvterm 0.1.4 erases with the whole pen, xterm with its background
            // only; attributes of a blank are invisible except inverse, which xterm leaves off.
            const bool blank = ours.codepoint == 0 || ours.codepoint == U' ';
            // Attributes and foreground are compared only on non-blank cells; the background is
            // compared on every cell because it shows even in a blank.
            const std::uint16_t a = ours.attrs();
            const bool attrsMatch = bool(a & Attr::Bold) == bool(theirs.attrs.bold) &&
                                    bool(a & Attr::Italic) == bool(theirs.attrs.italic) &&
                                    bool(a & Attr::Underline) == (theirs.attrs.underline != 0) &&
                                    bool(a & Attr::Blink) == bool(theirs.attrs.blink) &&
                                    bool(a & Attr::Inverse) == bool(theirs.attrs.reverse) &&
                                    bool(a & Attr::Strike) == bool(theirs.attrs.strike);
            if (!blank && !attrsMatch) return where(x, y) + "attributes differ at '" + ourText + "'";
            if (!blank && !sameColor(ours.fg, theirs.fg, true))
                return where(x, y) + "fg ours " + describe(ours.fg) + " libvterm " + describe(theirs.fg, true);
            if (!sameColor(ours.bg, theirs.bg, false))
                return where(x, y) + "bg ours " + describe(ours.bg) + " libvterm " + describe(theirs.bg, false);
            // Only ours-wide-but-theirs-not is reported; a cell libvterm calls wide but ours does
            // not passes this check.
            if (ours.has(CellFlag::Wide) && theirs.width != 2)
                return where(x, y) + "width differs at '" + ourText + "'";
        }
    }
    VTermPos cursor{};
    // The cursor comes from libvterm's state layer, not its screen layer.
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
    // After a wide character that ends in the last column, libvterm reports the cursor on its
    // first half; xterm on the last column (with the wrap pending).
    const Cursor& ourCursor = terminal.cursor();
    // Example, 80 columns: a wide character in columns 78 and 79 leaves ours at x 79 and libvterm
    // at col 78; col is moved to 79 before comparing.
    if (ourCursor.x == columns_ - 1 && cursor.col == columns_ - 2 &&
        terminal.line(ourCursor.y).cell(columns_ - 2).has(CellFlag::Wide))
        cursor.col = columns_ - 1;
    // Pending wrap is not compared, only position.
    if (cursor.row != terminal.cursor().y || cursor.col != terminal.cursor().x)
        return "cursor ours " + where(terminal.cursor().x, terminal.cursor().y) + "libvterm " + where(cursor.col, cursor.row);
    return {};
}

} // namespace tarnwick::vt::testing
