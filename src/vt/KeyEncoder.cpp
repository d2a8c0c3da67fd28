/*
 * Turns special keys and typed text into xterm-style input bytes. encodeKey picks a form per key:
 * letterKey for cursor keys, Home, End, Begin and F1 to F4, and tildeKey for editing keys and F5
 * to F12. Enter, Tab, Backspace and Escape get fixed bytes, and keypadKey handles the keypad,
 * sending plain keypad Enter back through encodeKey. Modifiers become either a CSI parameter or,
 * through withAlt, an ESC prefix.
 */
#include "KeyEncoder.h"

namespace tarnwick::vt {

namespace {

// Only the low four bits count, giving 1 to 16: Shift+Ctrl is 1 + (1|4) = 6.
std::string modifierParam(unsigned modifiers) { return std::to_string(1 + (modifiers & 0xf)); }

// Keys sent as CSI/SS3 + letter: cursor keys, Home, End, F1..F4.
std::string letterKey(char letter, unsigned modifiers, bool applicationForm)
{
    // Any modifier forces the CSI form whatever the mode, so Ctrl+Up is ESC[1;5A even with
    // application cursor keys.
    if (modifiers != 0) return "\x1b[1;" + modifierParam(modifiers) + letter;
    return std::string(applicationForm ? "\x1bO" : "\x1b[") + letter;
}

// Keys sent as CSI n ~: Insert, Delete, Page Up/Down, F5..F12.
std::string tildeKey(int number, unsigned modifiers)
{
    std::string out = "\x1b[" + std::to_string(number);
    // Shift+Delete becomes ESC[3;2~.
    if (modifiers != 0) out += ';' + modifierParam(modifiers);
    return out + '~';
}

std::string withAlt(std::string bytes, unsigned modifiers)
{
    if (modifiers & (Modifier::Alt | Modifier::Meta)) bytes.insert(bytes.begin(), '\x1b');
    return bytes;
}

// Keypad keys: application mode sends ESC O + letter, otherwise the key's character.
std::string keypadKey(Key key, unsigned modifiers, const Modes& modes)
{
    static constexpr struct {
        Key key;
        char plain;
        char application;
    } table[] = {
        {Key::Keypad0, '0', 'p'}, {Key::Keypad1, '1', 'q'}, {Key::Keypad2, '2', 'r'},
        {Key::Keypad3, '3', 's'}, {Key::Keypad4, '4', 't'}, {Key::Keypad5, '5', 'u'},
        {Key::Keypad6, '6', 'v'}, {Key::Keypad7, '7', 'w'}, {Key::Keypad8, '8', 'x'},
        {Key::Keypad9, '9', 'y'}, {Key::KeypadDecimal, '.', 'n'}, {Key::KeypadPlus, '+', 'k'},
        {Key::KeypadMinus, '-', 'm'}, {Key::KeypadMultiply, '*', 'j'}, {Key::KeypadDivide, '/', 'o'},
        {Key::KeypadEnter, '\r', 'M'},
    };
    for (const auto& entry : table) {
        if (entry.key != key) continue;
        // The application form is used only without modifiers. A modified key falls through to its
        // plain character, so Alt+Keypad1 sends ESC then '1'.
        if (modes.applicationKeypad && modifiers == 0) return std::string("\x1bO") + entry.application;
        // Keypad Enter is then sent as Enter, so newline mode and Alt apply to it.
        if (key == Key::KeypadEnter) return KeyEncoder::encodeKey(Key::Enter, modifiers, modes);
        return withAlt(std::string(1, entry.plain), modifiers);
    }
    return {};
}

} // namespace

std::string KeyEncoder::encodeKey(Key key, unsigned modifiers, const Modes& modes)
{
    const bool app = modes.applicationCursorKeys;
    switch (key) {
    case Key::Up: return letterKey('A', modifiers, app);
    case Key::Down: return letterKey('B', modifiers, app);
    case Key::Right: return letterKey('C', modifiers, app);
    case Key::Left: return letterKey('D', modifiers, app);
    case Key::Home: return letterKey('H', modifiers, app);
    case Key::End: return letterKey('F', modifiers, app);
    case Key::Begin: return letterKey('E', modifiers, app);
    case Key::Insert: return tildeKey(2, modifiers);
    case Key::Delete: return tildeKey(3, modifiers);
    case Key::PageUp: return tildeKey(5, modifiers);
    case Key::PageDown: return tildeKey(6, modifiers);
    // F1 to F4 use the SS3 form when unmodified, regardless of the cursor-key mode.
    case Key::F1: return letterKey('P', modifiers, true);
    case Key::F2: return letterKey('Q', modifiers, true);
    case Key::F3: return letterKey('R', modifiers, true);
    case Key::F4: return letterKey('S', modifiers, true);
    case Key::F5: return tildeKey(15, modifiers);
    case Key::F6: return tildeKey(17, modifiers);
    case Key::F7: return tildeKey(18, modifiers);
    case Key::F8: return tildeKey(19, modifiers);
    case Key::F9: return tildeKey(20, modifiers);
    case Key::F10: return tildeKey(21, modifiers);
    case Key::F11: return tildeKey(23, modifiers);
    case Key::F12: return tildeKey(24, modifiers);
    case Key::Enter: return withAlt(modes.newLineMode ? "\r\n" : "\r", modifiers);
    case Key::Tab:
        // Shift+Tab sends back-tab with no ESC prefix, even when Alt is also held.
        if (modifiers & Modifier::Shift) return "\x1b[Z";
        return withAlt("\t", modifiers);
    case Key::Backspace:
        // Ctrl+Backspace sends BS so shells can tell it from DEL (delete a word in many setups).
        return withAlt((modifiers & Modifier::Ctrl) ? "\x08" : "\x7f", modifiers);
    case Key::Escape: return withAlt("\x1b", modifiers);
    default: return keypadKey(key, modifiers, modes);
    }
}

std::string KeyEncoder::encodeText(std::string_view text, unsigned modifiers)
{
    std::string bytes(text);
    // Ctrl changes only one-byte text; a multi-byte UTF-8 character passes unchanged apart from
    // the Alt prefix.
    if ((modifiers & Modifier::Ctrl) && text.size() == 1) {
        const char c = text[0];
        if (c >= 'a' && c <= 'z') bytes = std::string(1, char(c - 'a' + 1));
        else if (c >= '@' && c <= '_') bytes = std::string(1, char(c - '@'));
        else if (c == ' ' || c == '2') bytes = std::string(1, '\0');
        else if (c >= '3' && c <= '7') bytes = std::string(1, char(c - '3' + 0x1b));
        else if (c == '8' || c == '?') bytes = "\x7f";
        else if (c == '/') bytes = "\x1f";
    }
    return withAlt(std::move(bytes), modifiers);
}

} // namespace tarnwick::vt
