#pragma once

#include "ColorPalette.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// Answers the colour queries among OSC payloads, as xterm does: "4;n;?" (any number of index and
// spec pairs) with "4;n;rgb:rrrr/gggg/bbbb", "10;?" and "11;?" with the default foreground and
// background ("10;?;?" asks for both, in turn). Each answer is a whole OSC ended by `terminator`.
// Setting colours is not supported and gets no answer. The answers hold only numbers we format,
// never bytes from the payload. Empty when the payload asks nothing.
std::string answerColorQuery(std::string_view payload, const ColorPalette& palette, std::string_view terminator);

} // namespace tarnwick::vt
