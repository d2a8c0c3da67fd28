#pragma once

#include "ParserHandler.h"
#include "Screen.h"

#include <string>

namespace tarnwick::vt {

// Carries out one CSI sequence on the screen. Answers (DA, DSR, DECRQM, window size) are
// appended to `replies` for the caller to send; unknown sequences are ignored.
void dispatchCsi(Screen& screen, const Sequence& sequence, std::string& replies);

} // namespace tarnwick::vt
