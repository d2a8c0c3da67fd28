#pragma once

namespace tarnwick::vt {

// Columns a character takes on the grid: 0 (combining, zero-width), 1 or 2 (wide East Asian and
// emoji), as xterm counts them: utf8proc's tables, with spacing marks at 1 and Hangul conjoining
// vowels and final consonants at 0. The one table for the core, its bulk text path (BmpWidths)
// and the painter, which draws what the core placed. Controls are the caller's business and never
// reach here.
int charWidth(char32_t c);

} // namespace tarnwick::vt
