#pragma once

#include "ParserHandler.h"
#include "Screen.h"

namespace tarnwick::vt {

// ESC sequences: cursor save/restore, index, charsets, keypad modes, resets.
void dispatchEsc(Screen& screen, const Sequence& sequence);

} // namespace tarnwick::vt
