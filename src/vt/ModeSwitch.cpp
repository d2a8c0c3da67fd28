/*
 * Maps SM/RM and DECSET/DECRST mode numbers onto the Screen's Modes, and answers DECRQM queries
 * for the same numbers from those flags. Most modes are plain flags set in place. Reverse video,
 * origin mode, the alternate screen and cursor save go through Screen methods, so the screen can
 * act on the change. Unknown numbers are ignored when set and reported as NotRecognized.
 */
#include "ModeSwitch.h"

namespace tarnwick::vt {

namespace {
// Both DECRQM answers produced here are the changeable forms, Set (1) or Reset (2), never the
// permanent ones.
ModeSwitch::Report flag(bool on) { return on ? ModeSwitch::Set : ModeSwitch::Reset; }

// Tracking modes exclude each other: setting one replaces any other, and resetting one clears
// tracking only if it is the current mode, so a reset of ?1000 while ?1003 is active leaves
// any-event tracking on.
void setMouseTracking(Modes& modes, MouseTracking tracking, bool on)
{
    if (on)
        modes.mouseTracking = tracking;
    else if (modes.mouseTracking == tracking)
        modes.mouseTracking = MouseTracking::None;
}

void setMouseEncoding(Modes& modes, MouseEncoding encoding, bool on)
{
    // Same rule as tracking: a reset of ?1015 while SGR encoding is active keeps SGR.
    if (on)
        modes.mouseEncoding = encoding;
    else if (modes.mouseEncoding == encoding)
        modes.mouseEncoding = MouseEncoding::Default;
}
} // namespace

void ModeSwitch::setAnsi(Screen& screen, int mode, bool on)
{
    switch (mode) {
    case 4: screen.modes().insertMode = on; break;
    case 20: screen.modes().newLineMode = on; break;
    default: break;
    }
}

void ModeSwitch::setPrivate(Screen& screen, int mode, bool on)
{
    Modes& modes = screen.modes();
    switch (mode) {
    case 1: modes.applicationCursorKeys = on; break;
    case 5: screen.setReverseVideo(on); break;
    case 6: screen.setOriginMode(on); break;
    case 7: modes.autoWrap = on; break;
    case 9: setMouseTracking(modes, MouseTracking::X10, on); break;
    case 12: modes.cursorBlink = on; break;
    case 25: modes.cursorVisible = on; break;
    case 47: screen.setAlternateScreen(on, false, false); break;
    case 1047: screen.setAlternateScreen(on, false, true); break;
    // 1048 saves or restores the cursor alone, without switching screens, and reportPrivate has no
    // case for it, so a query answers NotRecognized.
    case 1048:
        if (on) screen.saveCursor();
        else screen.restoreCursor();
        break;
    case 1049: screen.setAlternateScreen(on, true, true); break;
    case 1000: setMouseTracking(modes, MouseTracking::Normal, on); break;
    case 1002: setMouseTracking(modes, MouseTracking::ButtonEvent, on); break;
    case 1003: setMouseTracking(modes, MouseTracking::AnyEvent, on); break;
    case 1004: modes.focusEvents = on; break;
    case 1006: setMouseEncoding(modes, MouseEncoding::Sgr, on); break;
    case 1015: setMouseEncoding(modes, MouseEncoding::Urxvt, on); break;
    case 2004: modes.bracketedPaste = on; break;
    case 2026:
        modes.synchronizedOutput = on;
        if (!on) screen.damageAll(); // the view paints the finished frame as a whole
        break;
    default: break; // DECCOLM (3) and others: not honoured, as xterm does by default
    }
}

ModeSwitch::Report ModeSwitch::reportAnsi(const Screen& screen, int mode)
{
    switch (mode) {
    case 4: return flag(screen.modes().insertMode);
    case 20: return flag(screen.modes().newLineMode);
    default: return NotRecognized;
    }
}

ModeSwitch::Report ModeSwitch::reportPrivate(const Screen& screen, int mode)
{
    const Modes& modes = screen.modes();
    switch (mode) {
    case 1: return flag(modes.applicationCursorKeys);
    case 5: return flag(modes.reverseVideo);
    case 6: return flag(modes.originMode);
    case 7: return flag(modes.autoWrap);
    case 9: return flag(modes.mouseTracking == MouseTracking::X10);
    case 12: return flag(modes.cursorBlink);
    case 25: return flag(modes.cursorVisible);
    // The three alternate-screen modes share one flag, so a query of any of them reports Set while
    // any one is active.
    case 47:
    case 1047:
    case 1049: return flag(modes.alternateScreen);
    case 1000: return flag(modes.mouseTracking == MouseTracking::Normal);
    case 1002: return flag(modes.mouseTracking == MouseTracking::ButtonEvent);
    case 1003: return flag(modes.mouseTracking == MouseTracking::AnyEvent);
    case 1004: return flag(modes.focusEvents);
    case 1006: return flag(modes.mouseEncoding == MouseEncoding::Sgr);
    case 1015: return flag(modes.mouseEncoding == MouseEncoding::Urxvt);
    case 2004: return flag(modes.bracketedPaste);
    case 2026: return flag(modes.synchronizedOutput);
    default: return NotRecognized;
    }
}

} // namespace tarnwick::vt
