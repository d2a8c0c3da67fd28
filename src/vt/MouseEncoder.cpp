/*
 * Decides whether a mouse event is to be reported under the current tracking mode and, if so,
 * builds the xterm byte sequence for it in the chosen encoding. The button code combines a base
 * value, modifier bits and 32 for motion. How releases are coded and how large a position may be
 * then differ per encoding.
 */
#include "MouseEncoder.h"

#include "KeyEncoder.h"

namespace tarnwick::vt {

namespace {

// Relies on the wheel buttons being declared last in MouseButton.
bool isWheel(MouseButton button) { return button >= MouseButton::WheelUp; }

int buttonCode(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return 0;
    case MouseButton::Middle: return 1;
    case MouseButton::Right: return 2;
    case MouseButton::None: return 3;
    case MouseButton::WheelUp: return 64;
    case MouseButton::WheelDown: return 65;
    case MouseButton::WheelLeft: return 66;
    case MouseButton::WheelRight: return 67;
    }
    return 3;
}

int modifierBits(unsigned modifiers)
{
    int bits = 0;
    if (modifiers & Modifier::Shift) bits |= 4;
    if (modifiers & (Modifier::Alt | Modifier::Meta)) bits |= 8;
    if (modifiers & Modifier::Ctrl) bits |= 16;
    return bits;
}

} // namespace

bool MouseEncoder::wantsEvent(const MouseEvent& event, const Modes& modes)
{
    switch (modes.mouseTracking) {
    case MouseTracking::None: return false;
    case MouseTracking::X10: return event.action == MouseAction::Press;
    case MouseTracking::Normal: return event.action != MouseAction::Move;
    case MouseTracking::ButtonEvent:
        // Motion is reported only while a button is held, that is, when the button is not None.
        return event.action != MouseAction::Move || event.button != MouseButton::None;
    case MouseTracking::AnyEvent: return true;
    }
    return false;
}

std::string MouseEncoder::encode(const MouseEvent& event, const Modes& modes)
{
    if (!wantsEvent(event, modes)) return {};
    if (event.action == MouseAction::Release && isWheel(event.button)) return {}; // wheels only press
    const int x = event.column + 1;
    const int y = event.row + 1;
    if (x < 1 || y < 1) return {};
    const bool x10 = modes.mouseTracking == MouseTracking::X10;
    int code = buttonCode(event.button);
    // X10 tracking reports presses without modifiers. Example: a left press with Ctrl gives 0 | 16
    // = 16, and a drag with the left button gives 0 | 32 = 32.
    if (!x10) code |= modifierBits(event.modifiers);
    if (event.action == MouseAction::Move) code |= 32;

    if (modes.mouseEncoding == MouseEncoding::Sgr) {
        const char final = event.action == MouseAction::Release ? 'm' : 'M';
        return "\x1b[<" + std::to_string(code) + ';' + std::to_string(x) + ';' + std::to_string(y) + final;
    }
    // The older encodings cannot tell which button was released.
    if (event.action == MouseAction::Release) code = (code & ~3) | 3;
    // Example: a right release becomes (2 & ~3) | 3 = 3, the same code as any other release. Urxvt
    // adds 32 to the code but writes the positions as decimals.
    if (modes.mouseEncoding == MouseEncoding::Urxvt)
        return "\x1b[" + std::to_string(code + 32) + ';' + std::to_string(x) + ';' + std::to_string(y) + 'M';
    // One byte per value: positions beyond column or row 223 cannot be reported.
    if (x + 32 > 255 || y + 32 > 255) return {};
    // Each value is offset by 32 to stay printable: column 0 becomes x = 1 and is sent as byte 33.
    std::string out = "\x1b[M";
    out += char(code + 32);
    out += char(x + 32);
    out += char(y + 32);
    return out;
}

} // namespace tarnwick::vt
