#pragma once

#include "CharWidth.h"

#include <cstdint>

namespace tarnwick::vt {

// charWidth's answers for the Basic Multilingual Plane from a table of two bits per character,
// built once from utf8proc (16 KiB): the bulk text path looks widths up without a call per
// character. Characters beyond the BMP are rare and go to charWidth.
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
