/*
 * Parses an OSC colour payload as a leading code and ';'-separated fields, and builds replies from
 * the palette. answerColorQuery reads the code with number, then hands the remaining fields to
 * paletteQueries for code 4 or to dynamicQueries for 10 to 19. Both consume fields through
 * nextField and format each reply with answer. Only fields that are exactly "?" produce output.
 */
#include "ColorQuery.h"

#include <cstdio>
#include <optional>

namespace tarnwick::vt {

namespace {

// The next ';'-separated field of `rest`, which loses it and its separator.
std::string_view nextField(std::string_view& rest)
{
    // With no ';' left, npos makes the field the whole rest and rest empty, which ends the
    // callers' loops.
    const std::size_t semicolon = rest.find(';');
    const std::string_view field = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    return field;
}

// Accepts one to three decimal digits, at most max. The length cap keeps value below 1000, so "",
// "-1", "1000" and, with max 255, "256" all give nullopt.
std::optional<int> number(std::string_view text, int max)
{
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

// xterm's form: 16 bits per channel, the 8-bit value repeated ("cd" becomes "cdcd").
std::string answer(std::string_view prefix, Rgb color, std::string_view terminator)
{
    char channels[32];
    // For channels up to 255 the text is 18 characters: red 0xcd, green 0 and blue 0xff give
    // "rgb:cdcd/0000/ffff".
    std::snprintf(channels, sizeof channels, "rgb:%02x%02x/%02x%02x/%02x%02x", color.red, color.red, color.green,
                  color.green, color.blue, color.blue);
    std::string out = "\x1b]";
    out += prefix;
    out += channels;
    out += terminator;
    return out;
}

std::string paletteQueries(std::string_view rest, const ColorPalette& palette, std::string_view terminator)
{
    std::string out;
    while (!rest.empty()) {
        const std::optional<int> index = number(nextField(rest), 255);
        // An index that is missing, not a number or above 255 stops the loop but keeps replies
        // already built, so "1;?;x;?" answers index 1 only.
        if (!index) break;
        // A spec other than "?" would set a colour, so it is skipped.
        if (nextField(rest) == "?")
            out += answer("4;" + std::to_string(*index) + ';', palette.indexed[std::size_t(*index)], terminator);
    }
    return out;
}

constexpr int FirstDynamicColor = 10;
constexpr int LastDynamicColor = 19;

// The dynamic colours the view has: text, background, cursor, selection background and text.
std::optional<Rgb> dynamicColor(int code, const ColorPalette& palette)
{
    switch (code) {
    case 10: return palette.foreground;
    case 11: return palette.background;
    case 12: return palette.cursor;
    case 17: return palette.selectionBackground;
    case 19: return palette.selectionForeground;
    default: return std::nullopt;
    }
}

// OSC 10 to 19 take their arguments for successive dynamic colours: "10;?;?" is 10, then 11.
std::string dynamicQueries(int code, std::string_view rest, const ColorPalette& palette, std::string_view terminator)
{
    std::string out;
    // code advances once per field, query or not, so "10;x;?" answers only 11, and fields past 19
    // are dropped.
    for (; !rest.empty() && code <= LastDynamicColor; ++code) {
        if (nextField(rest) != "?") continue;
        if (const std::optional<Rgb> color = dynamicColor(code, palette))
            out += answer(std::to_string(code) + ';', *color, terminator);
    }
    return out;
}

} // namespace

std::string answerColorQuery(std::string_view payload, const ColorPalette& palette, std::string_view terminator)
{
    std::string_view rest = payload;
    const std::optional<int> code = number(nextField(rest), 999);
    if (!code) return {};
    if (*code == 4) return paletteQueries(rest, palette, terminator);
    if (*code >= FirstDynamicColor && *code <= LastDynamicColor) return dynamicQueries(*code, rest, palette, terminator);
    return {};
}

} // namespace tarnwick::vt
