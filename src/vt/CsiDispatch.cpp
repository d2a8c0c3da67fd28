/*
 * Carries out one parsed CSI sequence, chosen by its intermediate count, intermediate byte, leader
 * and final byte. Sequences with no intermediate go to dispatchPlain (no leader) or
 * dispatchPrivate ('?'), and '>' and '=' attribute and version requests are answered directly.
 * Single-intermediate forms set the cursor style, soft-reset or report a mode. State changes go
 * through Screen calls, and each reply is fixed text or numbers read from the screen, appended to
 * replies.
 */
#include "CsiDispatch.h"

#include "ModeSwitch.h"
#include "Sgr.h"

#include <algorithm>

namespace tarnwick::vt {

namespace {

// Primary DA: a VT220 with ANSI colour. Secondary DA: VT220, firmware 10, no options.
constexpr std::string_view PrimaryAttributes = "\x1b[?62;22c";
constexpr std::string_view SecondaryAttributes = "\x1b[>1;10;0c";
// Tertiary DA: the unit id, zeros as xterm sends. XTVERSION: our name and version.
constexpr std::string_view TertiaryAttributes = "\x1bP!|00000000\x1b\\";
// The adjacent literals join at compile time, so TARNWICK_VERSION has to expand to a string
// literal.
constexpr std::string_view VersionReport = "\x1bP>|Tarnwick(" TARNWICK_VERSION ")\x1b\\";

std::string cursorReport(const Screen& screen, bool decPrivate)
{
    int row = screen.cursor().y + 1;
    // Reported rows are 1-based and, in origin mode, relative to the scroll region's top: cursor y
    // 6 with scrollTop 4 reports row 3. Columns are always counted from the left edge.
    if (screen.modes().originMode) row -= screen.scrollTop();
    return std::string("\x1b[") + (decPrivate ? "?" : "") + std::to_string(row) + ';' +
           std::to_string(screen.cursor().x + 1) + 'R';
}

void setModes(Screen& screen, const Sequence& sequence, bool on)
{
    const SequenceParams& params = sequence.params;
    // Every parameter is applied in turn, so "?25;1049h" switches both modes; a leader other than
    // none or '?' changes nothing.
    for (int i = 0; i < params.count; ++i) {
        const int mode = params.get(i, 0);
        if (sequence.leader == '?')
            ModeSwitch::setPrivate(screen, mode, on);
        else if (sequence.leader == 0)
            ModeSwitch::setAnsi(screen, mode, on);
    }
}

void reportMode(const Screen& screen, const Sequence& sequence, std::string& replies)
{
    // Only the first parameter is reported, and ModeSwitch's number becomes the second field, as
    // in "ESC[?25;n$y".
    const int mode = sequence.params.get(0, 0);
    const bool decPrivate = sequence.leader == '?';
    const int value = decPrivate ? ModeSwitch::reportPrivate(screen, mode) : ModeSwitch::reportAnsi(screen, mode);
    replies += std::string("\x1b[") + (decPrivate ? "?" : "") + std::to_string(mode) + ';' +
               std::to_string(value) + "$y";
}

void setCursorStyle(Screen& screen, int style)
{
    Modes& modes = screen.modes();
    // Style 0 and odd styles blink. 0 to 2 are block, 3 and 4 underline, 5 and 6 bar, so 2 is a
    // steady block and 0 behaves like 1. Values outside 0..6 leave the cursor unchanged.
    if (style < 0 || style > 6) return;
    modes.cursorBlink = style == 0 || style % 2 == 1;
    modes.cursorShape = style <= 2 ? CursorShape::Block : style <= 4 ? CursorShape::Underline : CursorShape::Bar;
}

void windowOperation(const Screen& screen, const SequenceParams& params, std::string& replies)
{
    // Only the text area size is reported; title reports are never sent (they would echo
    // program-chosen text back as input).
    if (params.get(0, 0) == 18)
        replies += "\x1b[8;" + std::to_string(screen.rows()) + ';' + std::to_string(screen.columns()) + 't';
}

void dispatchPlain(Screen& screen, const Sequence& sequence, std::string& replies)
{
    const SequenceParams& p = sequence.params;
    switch (sequence.final) {
    case '@': screen.insertCharacters(p.count1(0)); break;
    case 'A': screen.moveUp(p.count1(0)); break;
    case 'B': screen.moveDown(p.count1(0)); break;
    case 'C': screen.moveRight(p.count1(0)); break;
    case 'D': screen.moveLeft(p.count1(0)); break;
    case 'E': screen.moveDown(p.count1(0)); screen.carriageReturn(); break;
    case 'F': screen.moveUp(p.count1(0)); screen.carriageReturn(); break;
    case 'G':
    case '`': screen.moveToColumn(p.count1(0) - 1); break;
    case 'H':
    // Parameters are row;column, 1-based, and reach moveTo column first, each minus one: "5;10H"
    // passes 9 and 4.
    case 'f': screen.moveTo(p.count1(1) - 1, p.count1(0) - 1); break;
    case 'I': screen.tabForward(p.count1(0)); break;
    case 'J': screen.eraseInDisplay(p.get(0, 0)); break;
    case 'K': screen.eraseInLine(p.get(0, 0)); break;
    case 'L': screen.insertLines(p.count1(0)); break;
    case 'M': screen.deleteLines(p.count1(0)); break;
    case 'P': screen.deleteCharacters(p.count1(0)); break;
    case 'S': screen.scrollUp(p.count1(0)); break;
    case 'T':
        if (p.count <= 1) screen.scrollDown(p.count1(0)); // with more it is xterm's mouse highlight
        break;
    case 'X': screen.eraseCharacters(p.count1(0)); break;
    case 'Z': screen.tabBackward(p.count1(0)); break;
    case 'a': screen.moveRight(p.count1(0)); break;
    case 'b': screen.repeatLastCharacter(p.count1(0)); break;
    case 'c':
        // Only DA with parameter 0 or none is answered.
        if (p.get(0, 0) == 0) replies += PrimaryAttributes;
        break;
    case 'd': screen.moveToRow(p.count1(0) - 1); break;
    case 'e': screen.moveDown(p.count1(0)); break;
    case 'g':
        if (p.get(0, 0) == 0) screen.clearTabStop();
        else if (p.get(0, 0) == 3) screen.clearAllTabStops();
        break;
    case 'h': setModes(screen, sequence, true); break;
    case 'l': setModes(screen, sequence, false); break;
    case 'm': applySgr(screen.pen(), p); break;
    case 'n':
        // DSR 5 always answers "0n"; 6 answers with the cursor position, without the '?' marker.
        if (p.get(0, 0) == 5) replies += "\x1b[0n";
        else if (p.get(0, 0) == 6) replies += cursorReport(screen, false);
        break;
    case 'r': {
        const int bottom = p.get(1, 0);
        // A missing or zero bottom means the last row: "3r" on 24 rows sets the region to rows 2
        // through 23, 0-based.
        screen.setScrollRegion(p.count1(0) - 1, bottom == 0 ? screen.rows() - 1 : bottom - 1);
        break;
    }
    case 's': screen.saveCursor(); break;
    case 't': windowOperation(screen, p, replies); break;
    case 'u': screen.restoreCursor(); break;
    default: break;
    }
}

void dispatchPrivate(Screen& screen, const Sequence& sequence, std::string& replies)
{
    const SequenceParams& p = sequence.params;
    switch (sequence.final) {
    case 'h': setModes(screen, sequence, true); break;
    case 'l': setModes(screen, sequence, false); break;
    case 'J': screen.eraseInDisplay(p.get(0, 0)); break; // DECSED: no protected cells here
    case 'K': screen.eraseInLine(p.get(0, 0)); break;
    case 'n':
        // Only the cursor report (6) is answered here, and it carries the '?' marker.
        if (p.get(0, 0) == 6) replies += cursorReport(screen, true);
        break;
    default: break;
    }
}

} // namespace

void dispatchCsi(Screen& screen, const Sequence& sequence, std::string& replies)
{
    const char intermediate = sequence.intermediate();
    // Two or more intermediates match no sequence here, so they are dropped before intermediate()
    // is used.
    if (sequence.intermediateCount > 1) return;
    if (intermediate == 0) {
        if (sequence.leader == 0) dispatchPlain(screen, sequence, replies);
        else if (sequence.leader == '?') dispatchPrivate(screen, sequence, replies);
        else if (sequence.leader == '>' && sequence.final == 'c' && sequence.params.get(0, 0) == 0)
            replies += SecondaryAttributes;
        else if (sequence.leader == '=' && sequence.final == 'c' && sequence.params.get(0, 0) == 0)
            replies += TertiaryAttributes;
        else if (sequence.leader == '>' && sequence.final == 'q' && sequence.params.get(0, 0) == 0)
            replies += VersionReport;
        // Other leaders, and '>' or '=' with other finals or nonzero parameters, get no action.
        return;
    }
    if (intermediate == ' ' && sequence.final == 'q' && sequence.leader == 0) {
        setCursorStyle(screen, sequence.params.get(0, 0));
    } else if (intermediate == '!' && sequence.final == 'p' && sequence.leader == 0) {
        screen.softReset();
    } else if (intermediate == '$' && sequence.final == 'p' && (sequence.leader == 0 || sequence.leader == '?')) {
        reportMode(screen, sequence, replies);
    }
}

} // namespace tarnwick::vt
