#pragma once

#include "ThemeColor.h"

// The application's named colours, defined once; every view and palette takes them from here.
namespace NamedColors {

inline constexpr ThemeColor white = ThemeColor::grey(1);
inline constexpr ThemeColor black = ThemeColor::grey(0);
inline constexpr ThemeColor clear = ThemeColor::grey(0, 0);
inline constexpr ThemeColor red = ThemeColor::hex(0xFF453A);
inline constexpr ThemeColor green = ThemeColor::hex(0x32D74B);
inline constexpr ThemeColor yellow = ThemeColor::hex(0xFFD60A);
inline constexpr ThemeColor orange = ThemeColor::hex(0xFF9F0A);
inline constexpr ThemeColor cyan = ThemeColor::hex(0x64D2FF);
inline constexpr ThemeColor gray = ThemeColor::hex(0x8E8E93);
// The terminal caret green of the classic theme; the same shade as the named green.
inline constexpr ThemeColor systemGreen = green;

} // namespace NamedColors
