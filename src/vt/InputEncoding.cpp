/*
 * Encodes pastes and focus changes as bytes for the program, following Modes.
 */
#include "InputEncoding.h"

namespace tarnwick::vt {

std::string encodePaste(std::string_view text, const Modes& modes)
{
    std::string out;
    out.reserve(text.size() + 12);
    if (modes.bracketedPaste) out += "\x1b[200~";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The CR of a CR LF pair is dropped and the LF then becomes CR, so "a\r\nb" goes out as
        // "a\rb"; a lone CR is kept.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF: one CR
        if (c == '\n') {
            out += '\r';
        } else if (c == '\x1b' && modes.bracketedPaste) {
            continue;
        } else {
            out += c;
        }
    }
    if (modes.bracketedPaste) out += "\x1b[201~";
    return out;
}

std::string encodeFocus(bool focused, const Modes& modes)
{
    if (!modes.focusEvents) return {};
    return focused ? "\x1b[I" : "\x1b[O";
}

} // namespace tarnwick::vt
