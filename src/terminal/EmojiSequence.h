#pragma once

#include <string>

namespace tarnwick::vt {
class LineView;
}

// Emoji that the core keeps in several cells but a font may draw as one glyph: a sequence joined
// by zero-width joiners (the joiner rides as a mark on the cell before it), an emoji followed by a
// skin-tone modifier, and a flag written as a pair of regional indicators. Finds where such a
// sequence starts and ends on a row, so the painter can ask for one glyph across all its cells.
class EmojiSequence
{
public:
    // A sequence never runs longer than this, so a row of joiners costs a bounded lookup.
    static constexpr int maximumCells = 16;

    // The column after the last cell of the sequence that starts at `column`, or `column` when no
    // sequence starts there. `text` receives the characters of all its cells.
    static int end(const tarnwick::vt::LineView& line, int column, std::u32string& text);

    static bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
    static bool isModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
    static constexpr char32_t joiner = 0x200D;

private:
    static int nextCell(const tarnwick::vt::LineView& line, int column);
    static bool startsFlag(const tarnwick::vt::LineView& line, int column);
};
