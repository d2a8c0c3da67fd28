#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace tarnwick::vt {

// A colour as the program set it: the terminal default, one of the 256 palette entries, or
// 24-bit RGB. Packed into 32 bits so a cell stays small; the view maps it to real colours.
class Color {
public:
    enum class Kind : std::uint8_t { Default = 0, Indexed = 1, Rgb = 2 };

    constexpr Color() = default;
    static constexpr Color indexed(std::uint8_t index) { return Color(Kind::Indexed, index); }
    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return Color(Kind::Rgb, (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
    }

    constexpr Kind kind() const { return Kind(bits_ >> 24); }
    constexpr bool isDefault() const { return bits_ == 0; }
    constexpr std::uint8_t index() const { return std::uint8_t(bits_ & 0xff); }
    constexpr std::uint8_t red() const { return std::uint8_t(bits_ >> 16); }
    constexpr std::uint8_t green() const { return std::uint8_t(bits_ >> 8); }
    constexpr std::uint8_t blue() const { return std::uint8_t(bits_); }
    constexpr std::uint32_t packed() const { return bits_; }

    friend constexpr bool operator==(Color, Color) = default;

private:
    constexpr Color(Kind kind, std::uint32_t value) : bits_((std::uint32_t(kind) << 24) | value) {}
    std::uint32_t bits_ = 0;
};

// Rendition flags of a cell (SGR). Underline is one bit here; its style and colour, when they
// are not the plain defaults, are the cell's extras (see Row::underline and LineView::underline).
namespace Attr {
constexpr std::uint16_t Bold = 1 << 0;
constexpr std::uint16_t Faint = 1 << 1;
constexpr std::uint16_t Italic = 1 << 2;
constexpr std::uint16_t Underline = 1 << 3;
constexpr std::uint16_t Blink = 1 << 4;
constexpr std::uint16_t Inverse = 1 << 5;
constexpr std::uint16_t Invisible = 1 << 6;
constexpr std::uint16_t Strike = 1 << 7;
constexpr std::uint16_t Mask = 0xff;
} // namespace Attr

// Layout flags of a cell, kept beside the rendition bits.
namespace CellFlag {
constexpr std::uint16_t Wide = 1 << 8;          // first half of a double-width character
constexpr std::uint16_t WideSpacer = 1 << 9;    // second half: no text of its own
// The row keeps extras for this cell: combining marks and/or an underline style or colour.
constexpr std::uint16_t Extras = 1 << 10;
constexpr std::uint16_t Combining = Extras; // the same bit, read by code that looks for marks
constexpr std::uint16_t Mask = 0x700;
} // namespace CellFlag

// How an underlined cell's line is drawn (SGR 4, 4:0..4:5, 21). None only for cells without
// Attr::Underline.
enum class UnderlineStyle : std::uint8_t { None, Single, Double, Curly, Dotted, Dashed };

// An underline as the painter draws it: a default colour means "the text's own colour".
struct Underline {
    UnderlineStyle style = UnderlineStyle::None;
    Color color;
    friend constexpr bool operator==(Underline, Underline) = default;
};

// One character cell. Fixed size and trivially copyable so rows fill and move in bulk; rare data
// (combining marks, underline styles other than single, underline colours) lives outside, in the
// row, flagged by CellFlag::Extras. A codepoint of 0 means "never written": it shows as
// a space and marks the blank tail that scrollback does not store.
struct Cell {
    char32_t codepoint : 21 = 0;
    std::uint32_t flags : 11 = 0; // Attr and CellFlag bits
    Color fg;
    Color bg;

    constexpr bool has(std::uint16_t flag) const { return (flags & flag) != 0; }
    constexpr std::uint16_t attrs() const { return std::uint16_t(flags & Attr::Mask); }
    // Blank with the default look: what erased, never-written cells are (all bits zero).
    bool isDefaultBlank() const
    {
        const auto words = std::bit_cast<std::array<std::uint32_t, 3>>(*this);
        return (words[0] | words[1] | words[2]) == 0;
    }
    friend constexpr bool operator==(const Cell& a, const Cell& b)
    {
        return a.codepoint == b.codepoint && a.flags == b.flags && a.fg == b.fg && a.bg == b.bg;
    }
};

static_assert(sizeof(Cell) == 12, "Cell must stay 12 bytes: rows and scrollback are arrays of it");
// The bulk text path writes the first word directly (character in bits 0..20, flags above);
// tst_vt_sgr checks that layout, which not every compiler can check at compile time.

} // namespace tarnwick::vt
