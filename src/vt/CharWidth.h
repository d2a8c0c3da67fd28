#pragma once

#include <cstdint>

namespace tarnwick::vt {

// Columns a character takes on the grid: 0 (combining, zero-width), 1 or 2 (wide East Asian and
// emoji), from utf8proc's tables. Controls are the caller's business and never reach here.
int charWidth(char32_t c);

// The same answers for the Basic Multilingual Plane from a table of two bits per character, built
// once from utf8proc (16 KiB): the bulk text path looks widths up without a call per character.
class BmpWidths {
public:
    static const BmpWidths& instance();

    int operator()(char32_t c) const
    {
        if (c > 0xffff) return charWidth(c);
        return (packed_[c >> 2] >> ((c & 3) * 2)) & 3;
    }

private:
    BmpWidths();
    std::uint8_t packed_[0x10000 / 4];
};

} // namespace tarnwick::vt
