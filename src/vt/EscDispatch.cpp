/*
 * Applies one ESC sequence to the screen. With no intermediate, the final byte picks a cursor,
 * tab, reset, keypad or locking-shift action. With exactly one, it is either the alignment fill
 * (#8) or a charset designation into one of four slots. Any other intermediate count or unknown
 * final does nothing.
 */
#include "EscDispatch.h"

namespace tarnwick::vt {

void dispatchEsc(Screen& screen, const Sequence& sequence)
{
    const char intermediate = sequence.intermediate();
    if (intermediate == 0 && sequence.intermediateCount == 0) {
        switch (sequence.final) {
        case '7': screen.saveCursor(); break;
        case '8': screen.restoreCursor(); break;
        case 'D': screen.index(); break;
        case 'E': screen.index(); screen.carriageReturn(); break;
        case 'H': screen.setTabStop(); break;
        case 'M': screen.reverseIndex(); break;
        case 'c': screen.fullReset(); break;
        case '=': screen.modes().applicationKeypad = true; break;
        case '>': screen.modes().applicationKeypad = false; break;
        case 'n': screen.invokeCharset(2); break;
        case 'o': screen.invokeCharset(3); break;
        default: break;
        }
        return;
    }
    if (sequence.intermediateCount != 1) return;
    if (intermediate == '#' && sequence.final == '8') {
        screen.fillWithE();
        return;
    }
    // '(' ')' '*' '+' address slots 0 to 3 and other intermediates are ignored; only finals 0, A
    // and B designate anything.
    const int slot = intermediate == '(' ? 0 : intermediate == ')' ? 1 : intermediate == '*' ? 2 : intermediate == '+' ? 3 : -1;
    if (slot < 0) return;
    switch (sequence.final) {
    case '0': screen.designateCharset(slot, Charset::DecSpecialGraphics); break;
    case 'A': screen.designateCharset(slot, Charset::British); break;
    case 'B': screen.designateCharset(slot, Charset::Ascii); break;
    default: break;
    }
}

} // namespace tarnwick::vt
