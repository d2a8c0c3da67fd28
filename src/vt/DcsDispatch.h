#pragma once

#include "ParserHandler.h"
#include "Screen.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// DCS strings: only DECRQSS (DCS $ q ... ST) is answered, with values the terminal computes;
// the request text itself is never sent back.
void dispatchDcs(const Screen& screen, const Sequence& sequence, std::string_view payload, std::string& replies);

} // namespace tarnwick::vt
