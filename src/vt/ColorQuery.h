#pragma once

#include "ColorPalette.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// Answers the colour queries among OSC payloads, as xterm does: "4;n;?" (any number of index and
// spec pairs) with "4;n;rgb:rrrr/gggg/bbbb"; "10;?", "11;?", "12;?", "17;?" and "19;?" with the
// default foreground and background, the cursor, and the selection's background and text. As in
// xterm, the arguments of one of these go to the dynamic colours that follow it ("10;?;?" asks for
// 10 and 11); colours we do not have (13 to 16, 18) are passed over unanswered. Each answer is a
// whole OSC ended by `terminator`.
// Setting colours is not supported and gets no answer. The answers hold only numbers we format,
// never bytes from the payload. Empty when the payload asks nothing.
std::string answerColorQuery(std::string_view payload, const ColorPalette& palette, std::string_view terminator);

} // namespace tarnwick::vt
