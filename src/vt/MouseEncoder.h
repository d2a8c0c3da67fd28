#pragma once

#include "Modes.h"

#include <string>

namespace tarnwick::vt {

enum class MouseButton { None, Left, Middle, Right, WheelUp, WheelDown, WheelLeft, WheelRight };
enum class MouseAction { Press, Release, Move };

// A mouse event in cell coordinates (0-based, clamped to the grid by the caller). For Move,
// `button` is the button held, or None. Modifiers use the KeyEncoder Modifier bits.
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int column = 0;
    int row = 0;
    unsigned modifiers = 0;
};

// Encodes mouse events as xterm reports them, following the tracking mode the program set (9,
// 1000, 1002, 1003) and its encoding (X10 bytes, 1006 SGR, 1015 urxvt). Returns empty bytes
// when the program did not ask for this event, so the view can use it for selection instead.
class MouseEncoder {
public:
    static bool wantsEvent(const MouseEvent& event, const Modes& modes);
    static std::string encode(const MouseEvent& event, const Modes& modes);
};

} // namespace tarnwick::vt
