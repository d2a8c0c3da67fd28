#pragma once

#include "Screen.h"

namespace tarnwick::vt {

// Sets, resets and reports the ANSI (SM/RM) and DEC private (DECSET/DECRST) modes.
class ModeSwitch {
public:
    // DECRQM answer values.
    enum Report { NotRecognized = 0, Set = 1, Reset = 2, PermanentlySet = 3, PermanentlyReset = 4 };

    static void setAnsi(Screen& screen, int mode, bool on);
    static void setPrivate(Screen& screen, int mode, bool on);
    static Report reportAnsi(const Screen& screen, int mode);
    static Report reportPrivate(const Screen& screen, int mode);
};

} // namespace tarnwick::vt
