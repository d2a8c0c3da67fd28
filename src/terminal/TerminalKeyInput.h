#pragma once

#include "Modes.h"

#include <Qt>

#include <string>

class QKeyEvent;

// Turns a Qt key press into the bytes the terminal program expects, through the core's encoder:
// special keys by their xterm sequences, text with Ctrl as control codes and Alt as an ESC prefix.
class TerminalKeyInput
{
public:
    static std::string bytesFor(const QKeyEvent& event, const tarnwick::vt::Modes& modes);
    static unsigned modifiersOf(Qt::KeyboardModifiers modifiers);
};
