#pragma once

#include <array>
#include <cstdint>

namespace tarnwick::vt {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The real colours behind Color::Kind::Default and the 256 indexes, the cursor and the selection,
// as the view paints them. The core only reads them to answer colour queries; the view sets them
// whenever its theme changes. Until then, xterm's look: the cursor in the text colour and the
// selection in reverse video.
struct ColorPalette {
    Rgb foreground{229, 229, 229};
    Rgb background{0, 0, 0};
    Rgb cursor{229, 229, 229};
    Rgb selectionBackground{229, 229, 229};
    Rgb selectionForeground{0, 0, 0};
    std::array<Rgb, 256> indexed = xtermIndexed();
    friend constexpr bool operator==(const ColorPalette&, const ColorPalette&) = default;

    // xterm's 16 colours, 6x6x6 cube and 24-step grey ramp.
    static constexpr std::array<Rgb, 256> xtermIndexed()
    {
        std::array<Rgb, 256> colors{};
        constexpr std::array<Rgb, 16> ansi = {{
            {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205}, {0, 205, 205},
            {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {92, 92, 255},
            {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
        }};
        for (std::size_t i = 0; i < 16; ++i) colors[i] = ansi[i];
        constexpr std::uint8_t levels[6] = {0, 95, 135, 175, 215, 255};
        for (std::size_t i = 0; i < 216; ++i) colors[16 + i] = {levels[i / 36], levels[(i / 6) % 6], levels[i % 6]};
        for (std::size_t i = 0; i < 24; ++i) {
            const auto grey = std::uint8_t(8 + 10 * i);
            colors[232 + i] = {grey, grey, grey};
        }
        return colors;
    }
};

} // namespace tarnwick::vt
