#pragma once

#include <cstdint>

namespace tarnwick::vt {

// Which mouse events the program asked for (DECSET 9, 1000, 1002, 1003).
enum class MouseTracking : std::uint8_t {
    None,
    X10,         // 9: presses only
    Normal,      // 1000: presses and releases
    ButtonEvent, // 1002: also motion while a button is held
    AnyEvent,    // 1003: all motion
};

// How mouse reports are written (DECSET 1006, 1015; the default is the X10 byte form).
enum class MouseEncoding : std::uint8_t { Default, Sgr, Urxvt };

enum class CursorShape : std::uint8_t { Block, Underline, Bar };

// Terminal modes a view and the input encoders need to know. Defaults are xterm's at start-up.
struct Modes {
    bool applicationCursorKeys = false; // DECCKM (?1)
    bool applicationKeypad = false;     // DECKPAM / DECKPNM
    bool autoWrap = true;               // DECAWM (?7)
    bool originMode = false;            // DECOM (?6)
    bool insertMode = false;            // IRM (4)
    bool newLineMode = false;           // LNM (20): LF also returns, Enter sends CR LF
    bool reverseVideo = false;          // DECSCNM (?5)
    bool cursorVisible = true;          // DECTCEM (?25)
    bool cursorBlink = false;           // ?12 and DECSCUSR
    CursorShape cursorShape = CursorShape::Block;
    bool alternateScreen = false;       // ?47, ?1047, ?1049
    bool bracketedPaste = false;        // ?2004
    bool focusEvents = false;           // ?1004
    bool synchronizedOutput = false;    // ?2026: the view holds painting while set
    MouseTracking mouseTracking = MouseTracking::None;
    MouseEncoding mouseEncoding = MouseEncoding::Default;
};

} // namespace tarnwick::vt
