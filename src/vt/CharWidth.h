#pragma once

namespace tarnwick::vt {

// Columns a character takes on the grid: 0 (combining, zero-width), 1 or 2 (wide East Asian and
// emoji), from utf8proc's tables. Controls are the caller's business and never reach here.
int charWidth(char32_t c);

} // namespace tarnwick::vt
