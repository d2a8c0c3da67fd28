/*
 * Maps a Qt key press to terminal bytes by trying several paths in order. Keypad keys come first,
 * but only in application-keypad mode, then named special keys, then Ctrl chords on letters and a
 * few symbols, and finally the event's own text. The first path that applies is encoded through
 * KeyEncoder with the modifier bits modifiersOf builds. When no path applies, the result is an
 * empty string.
 */
#include "TerminalKeyInput.h"

#include "KeyEncoder.h"

#include <QKeyEvent>

#include <optional>

using tarnwick::vt::Key;
using tarnwick::vt::KeyEncoder;
namespace Modifier = tarnwick::vt::Modifier;

namespace {

// Consulted only for events carrying the keypad modifier; Comma counts as the decimal key too, for
// keypads whose separator is a comma.
std::optional<Key> keypadKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_0: return Key::Keypad0;
    case Qt::Key_1: return Key::Keypad1;
    case Qt::Key_2: return Key::Keypad2;
    case Qt::Key_3: return Key::Keypad3;
    case Qt::Key_4: return Key::Keypad4;
    case Qt::Key_5: return Key::Keypad5;
    case Qt::Key_6: return Key::Keypad6;
    case Qt::Key_7: return Key::Keypad7;
    case Qt::Key_8: return Key::Keypad8;
    case Qt::Key_9: return Key::Keypad9;
    case Qt::Key_Period: case Qt::Key_Comma: return Key::KeypadDecimal;
    case Qt::Key_Plus: return Key::KeypadPlus;
    case Qt::Key_Minus: return Key::KeypadMinus;
    case Qt::Key_Asterisk: return Key::KeypadMultiply;
    case Qt::Key_Slash: return Key::KeypadDivide;
    case Qt::Key_Enter: return Key::KeypadEnter;
    default: return std::nullopt;
    }
}

std::optional<Key> specialKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Clear: return Key::Begin; // keypad 5 with NumLock off (X's KP_Begin)
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Return: return Key::Enter;
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Tab: return Key::Tab;
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Escape: return Key::Escape;
    default:
        break;
    }
    // F keys map by their offset from F1, so Key_F5 gives Key::F1 + 4; keys past F12 fall through
    // to the text path.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return Key(int(Key::F1) + (qtKey - Qt::Key_F1));
    return std::nullopt;
}

// With Ctrl held, Qt's text may be empty or layout-dependent; the key code names the letter.
std::string ctrlText(int qtKey)
{
    // Letters always come out lowercase, so Ctrl+Shift+A also gives "a"; the caller drops Shift
    // before encoding.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::string(1, char('a' + (qtKey - Qt::Key_A)));
    switch (qtKey) {
    case Qt::Key_Space: return " ";
    case Qt::Key_BracketLeft: return "[";
    case Qt::Key_Backslash: return "\\";
    case Qt::Key_BracketRight: return "]";
    case Qt::Key_AsciiCircum: return "^";
    case Qt::Key_Underscore: return "_";
    case Qt::Key_At: return "@";
    case Qt::Key_Slash: return "/";
    case Qt::Key_Question: return "?";
    default: return {};
    }
}

} // namespace

unsigned TerminalKeyInput::modifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned bits = Modifier::None;
    if (modifiers & Qt::ShiftModifier)
        bits |= Modifier::Shift;
    if (modifiers & Qt::AltModifier)
        bits |= Modifier::Alt;
    if (modifiers & Qt::ControlModifier)
        bits |= Modifier::Ctrl;
    if (modifiers & Qt::MetaModifier)
        bits |= Modifier::Meta;
    return bits;
}

std::string TerminalKeyInput::bytesFor(const QKeyEvent& event, const tarnwick::vt::Modes& modes)
{
    const unsigned modifiers = modifiersOf(event.modifiers());
    const int key = event.key();
    // Outside application-keypad mode, keypad digits and operators fall through and send their
    // plain characters; keypad Enter is still caught below as a special key.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const auto keypad = keypadKey(key); keypad && modes.applicationKeypad)
            return KeyEncoder::encodeKey(*keypad, modifiers, modes);
    }
    if (const auto special = specialKey(key)) {
        // Shift+Tab arrives as Backtab; xterm sends CSI Z for it.
        const unsigned sent = key == Qt::Key_Backtab ? (modifiers | Modifier::Shift) : modifiers;
        return KeyEncoder::encodeKey(*special, sent, modes);
    }
    // A key ctrlText names is encoded from that letter or symbol rather than Qt's text, with Shift
    // removed, so Ctrl+Shift+A makes the same encoder call as Ctrl+A.
    if (modifiers & Modifier::Ctrl) {
        const std::string text = ctrlText(key);
        if (!text.empty())
            return KeyEncoder::encodeText(text, modifiers & ~Modifier::Shift);
    }
    const QByteArray text = event.text().toUtf8();
    // A key press with no text, such as a lone modifier, sends nothing.
    if (text.isEmpty())
        return {};
    // The text already carries Shift and, for control keys, Ctrl; only Alt still needs adding.
    const bool isControlText = text.size() == 1 && (uchar(text[0]) < 0x20 || uchar(text[0]) == 0x7f);
    // A single control byte such as 0x08 or 0x7f is passed with Alt only; other text keeps both
    // Alt and Ctrl, so a Ctrl chord that ctrlText did not name still reaches the encoder with
    // Ctrl.
    if (isControlText)
        return KeyEncoder::encodeText(std::string_view(text.constData(), size_t(text.size())),
                                      modifiers & Modifier::Alt);
    return KeyEncoder::encodeText(std::string_view(text.constData(), size_t(text.size())),
                                  modifiers & (Modifier::Alt | Modifier::Ctrl));
}
