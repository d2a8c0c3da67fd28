#pragma once

#include "ParserHandler.h"
#include "Screen.h"

#include <string>

namespace tarnwick::vt {

// Select Graphic Rendition: applies CSI ... m to the pen. Colours come as 16/256 palette indexes
// or RGB, in both the ';' and the ':' forms programs use.
void applySgr(Pen& pen, const SequenceParams& params);

// The SGR parameters that recreate `pen` from defaults ("0;1;38;5;196"), for DECRQSS replies.
std::string describeSgr(const Pen& pen);

} // namespace tarnwick::vt
