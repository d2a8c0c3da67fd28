#pragma once

#include "Modes.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// Keys that are not plain text. Keypad keys are told apart so application keypad mode can apply.
enum class Key {
    Up, Down, Left, Right, Home, End, Insert, Delete, PageUp, PageDown,
    Begin, // keypad 5 with NumLock off
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Enter, Tab, Backspace, Escape,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadDecimal, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter,
};

// Modifier bits, combined with |. Their sum plus one is xterm's modifier parameter.
namespace Modifier {
constexpr unsigned None = 0;
constexpr unsigned Shift = 1;
constexpr unsigned Alt = 2;
constexpr unsigned Ctrl = 4;
constexpr unsigned Meta = 8;
} // namespace Modifier

// Turns key presses into the bytes xterm sends: cursor keys in normal or application mode,
// modified keys as CSI 1;m X, function keys, keypad in application mode, Alt as an ESC prefix.
class KeyEncoder {
public:
    // Bytes for a special key; empty when there is nothing to send.
    static std::string encodeKey(Key key, unsigned modifiers, const Modes& modes);
    // Bytes for text typed on the keyboard (UTF-8). With Ctrl, a single character becomes its
    // control code (Ctrl+A is 0x01, Ctrl+Space is NUL); with Alt, ESC goes first.
    static std::string encodeText(std::string_view text, unsigned modifiers);
};

} // namespace tarnwick::vt
