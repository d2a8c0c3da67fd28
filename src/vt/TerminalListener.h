#pragma once

#include <string_view>

namespace tarnwick::vt {

// What the emulator tells its owner. Every method has an empty default, so a test or a view
// overrides only what it needs. Calls happen synchronously inside Terminal::feed().
class TerminalListener {
public:
    virtual ~TerminalListener() = default;

    // Bytes the terminal answers with (device attributes, cursor and status reports, mode
    // reports); the owner writes them to the pty. Never contains text the program chose.
    virtual void reply(std::string_view /*bytes*/) {}
    // OSC 0 and 2. Control characters are removed; the text is valid UTF-8.
    virtual void titleChanged(std::string_view /*title*/) {}
    // OSC 0 and 1.
    virtual void iconNameChanged(std::string_view /*name*/) {}
    // OSC 7 with a file:// URL: host (may be empty) and the percent-decoded path.
    virtual void workingDirectoryChanged(std::string_view /*host*/, std::string_view /*path*/) {}
    // BEL outside a string.
    virtual void bell() {}
};

} // namespace tarnwick::vt
