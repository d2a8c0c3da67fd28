/*
 * Turns an OSC payload into a command: a decimal code of one to four digits, a semicolon, then the
 * argument. Codes 0, 1 and 2 give titles passed through cleanText. Code 7 gives a working
 * directory taken from a file URL. Anything else comes back as a default-built, Ignored command.
 */
#include "OscCommand.h"

#include <utf8proc.h>

namespace tarnwick::vt {

namespace {

// Valid UTF-8 without control characters, at most MaxTitleBytes bytes.
std::string cleanText(std::string_view raw)
{
    std::string out;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(raw.data());
    utf8proc_ssize_t left = utf8proc_ssize_t(raw.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t used = utf8proc_iterate(p, left, &c);
        // An invalid or cut-off sequence becomes one U+FFFD and the scan moves on by a single
        // byte, so the following byte is read afresh.
        if (used <= 0) {
            c = 0xfffd;
            used = 1;
        }
        p += used;
        left -= used;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) continue;
        utf8proc_uint8_t buffer[4];
        const auto length = utf8proc_encode_char(c, buffer);
        // The cap is checked before appending, so the result never ends in part of a character.
        if (out.size() + std::size_t(length) > OscCommand::MaxTitleBytes) break;
        out.append(reinterpret_cast<const char*>(buffer), std::size_t(length));
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two hex digits after it: "%4" at the end, or "%zz", is kept as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

OscCommand workingDirectory(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    OscCommand command;
    if (url.substr(0, scheme.size()) != scheme) return command;
    url.remove_prefix(scheme.size());
    const std::size_t slash = url.find('/');
    if (slash == std::string_view::npos) return command;
    std::string path = cleanText(percentDecode(url.substr(slash)));
    if (path.empty()) return command;
    command.kind = OscCommand::Kind::WorkingDirectory;
    command.host = cleanText(url.substr(0, slash));
    command.text = std::move(path);
    return command;
}

} // namespace

OscCommand OscCommand::parse(std::string_view payload)
{
    const std::size_t semicolon = payload.find(';');
    // A payload with no semicolon, an empty code or a code longer than four digits is ignored.
    // Leading zeros pass, so "02;x" sets the title.
    if (semicolon == std::string_view::npos || semicolon == 0 || semicolon > 4) return {};
    int code = 0;
    for (char c : payload.substr(0, semicolon)) {
        if (c < '0' || c > '9') return {};
        code = code * 10 + (c - '0');
    }
    const std::string_view argument = payload.substr(semicolon + 1);
    switch (code) {
    case 0: return OscCommand{Kind::TitleAndIconName, cleanText(argument), {}};
    case 1: return OscCommand{Kind::IconName, cleanText(argument), {}};
    case 2: return OscCommand{Kind::Title, cleanText(argument), {}};
    case 7: return workingDirectory(argument);
    default: return {};
    }
}

} // namespace tarnwick::vt
