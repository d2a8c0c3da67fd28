#pragma once

#include "Modes.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// Bytes for pasted text. Line ends become CR as typed Enter would send. In bracketed paste mode
// the text is wrapped in ESC[200~ ... ESC[201~ and ESC characters are removed from it, so pasted
// text can never end the bracket early and run as typed commands.
std::string encodePaste(std::string_view text, const Modes& modes);

// Focus in/out report (ESC[I / ESC[O) when the program asked for them (?1004), else empty.
std::string encodeFocus(bool focused, const Modes& modes);

} // namespace tarnwick::vt
