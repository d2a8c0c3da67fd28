/*
 * Answers DECRQSS requests for the pen's SGR attributes ("m"), the scroll margins ("r") and the
 * cursor style (" q") with a 1$r reply built from current screen state. Any other request gets
 * 0$r.
 */
#include "DcsDispatch.h"

#include "Sgr.h"

namespace tarnwick::vt {

void dispatchDcs(const Screen& screen, const Sequence& sequence, std::string_view payload, std::string& replies)
{
    if (sequence.intermediate() != '$' || sequence.final != 'q' || sequence.leader != 0) return;
    std::string value;
    if (payload == "m") {
        value = describeSgr(screen.pen()) + "m";
    } else if (payload == "r") {
        value = std::to_string(screen.scrollTop() + 1) + ';' + std::to_string(screen.scrollBottom() + 1) + 'r';
    } else if (payload == " q") {
        const Modes& modes = screen.modes();
        // Reverses the cursor-style mapping: block 1, underline 3, bar 5, plus one when not
        // blinking, so a steady bar reports "6 q".
        const int shape = modes.cursorShape == CursorShape::Block ? 1 : modes.cursorShape == CursorShape::Underline ? 3 : 5;
        value = std::to_string(shape + (modes.cursorBlink ? 0 : 1)) + " q";
    } else {
        replies += "\x1bP0$r\x1b\\"; // not recognised; the request itself is never echoed
        return;
    }
    replies += "\x1bP1$r" + value + "\x1b\\";
}

} // namespace tarnwick::vt
