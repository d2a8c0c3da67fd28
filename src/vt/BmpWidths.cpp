/*
 * Builds the two-bit BMP width table once, on first use, from charWidth.
 */
#include "BmpWidths.h"

namespace tarnwick::vt {

const BmpWidths& BmpWidths::instance()
{
    static const BmpWidths table; // thread-safe one-time build
    return table;
}

BmpWidths::BmpWidths() : packed_{}
{
    // Four characters share a byte: U+0041 goes to byte 0x10, bits 2..3.
    for (char32_t c = 0; c <= 0xffff; ++c)
        packed_[c >> 2] = std::uint8_t(packed_[c >> 2] | (charWidth(c) << ((c & 3) * 2)));
}

} // namespace tarnwick::vt
