#include "WorkspaceTheme.h"

#include "NamedColors.h"

#include <QHash>

namespace {

using C = ThemeColor;
namespace N = NamedColors;

constexpr C cyan = C::rgb(0, 0.961, 1);
constexpr C emerald = C::rgb(0, 1, 0.616);
constexpr C skyBlue = C::rgb(0.345, 0.651, 1);
constexpr C slate = C::rgb(0.129, 0.149, 0.176);
constexpr C midnight = C::rgb(0.051, 0.067, 0.09);
constexpr C headerSlate = C::rgb(0.086, 0.106, 0.133);

// The 16 terminal colours of each theme, as data: black, red, green, yellow, blue, magenta, cyan,
// white, then the bright eight. Normal colours sit at a luminance of about 0.11, so both whites
// read on them at 4.9:1 or better; the bright ones at about 0.5, at 5:1 or better on the theme's
// background (tests/terminal/TerminalColorsTest checks both).
constexpr std::array<C, 16> cyberCanvasAnsi = {
    C::hex(0x181c22), C::hex(0xb62431), C::hex(0x0b6d3c), C::hex(0x7c5906),
    C::hex(0x235eb0), C::hex(0x9831a2), C::hex(0x006979), C::hex(0xe0e4e9),
    C::hex(0x808894), C::hex(0xff666b), C::hex(0x4ad38e), C::hex(0xcdbd52),
    C::hex(0x73beff), C::hex(0xff7fea), C::hex(0x60cbd4), C::hex(0xffffff),
};
constexpr std::array<C, 16> classicMatrixAnsi = {
    C::hex(0x141414), C::hex(0xbb1c1c), C::hex(0x0b6f0b), C::hex(0x745c00),
    C::hex(0x2151de), C::hex(0x9f289f), C::hex(0x006a6a), C::hex(0xe2e2e2),
    C::hex(0x848484), C::hex(0xff7373), C::hex(0x55d455), C::hex(0xc9be50),
    C::hex(0x7faaff), C::hex(0xff8cff), C::hex(0x5ccccc), C::hex(0xffffff),
};

ThemePalette cyberCanvasPalette()
{
    ThemePalette p;
    p.canvasBackground = C::rgb(0.043, 0.055, 0.078);
    p.canvasDotColor = N::white.withOpacity(0.08);
    p.canvasDotStep = 24;
    p.windowBackground = midnight;
    p.windowCornerRadius = 8;
    p.headerFocusedBackground = headerSlate;
    p.headerUnfocusedBackground = C::rgb(0.067, 0.086, 0.114);
    p.headerFocusedDivider = cyan.withOpacity(0.35);
    p.headerUnfocusedDivider = slate;
    p.windowFocusedBorder = cyan;
    p.windowUnfocusedBorder = skyBlue.withOpacity(0.32);
    p.windowFocusedShadow = cyan.withOpacity(0.18);
    p.focusedTitleColor = emerald;
    p.unfocusedTitleColor = C::rgb(0.545, 0.58, 0.62);
    p.activeTabBackground = slate;
    p.activeTabBorder = cyan.withOpacity(0.45);
    p.dockBackground = headerSlate.withOpacity(0.95);
    p.dockTopBorder = skyBlue.withOpacity(0.35);
    p.dockFocusedPillBg = C::rgb(0.188, 0.212, 0.239);
    p.dockFocusedPillBorder = emerald.withOpacity(0.75);
    p.dockInactivePillBg = slate;
    p.hudBackground = midnight.withOpacity(0.88);
    p.hudBorder = skyBlue.withOpacity(0.45);
    p.hudHoverBorder = cyan;
    p.hudButtonColor = cyan;
    p.hudValueColor = emerald;
    p.accentCyan = cyan;
    p.accentEmerald = emerald;
    p.terminalBgNSColor = midnight;
    p.terminalFgNSColor = C::rgb(0.902, 0.929, 0.953);
    p.terminalCaretNSColor = emerald;
    p.terminalCaretTextNSColor = midnight;
    p.terminalAnsiColors = cyberCanvasAnsi;
    return p;
}

ThemePalette classicMatrixPalette()
{
    ThemePalette p;
    p.canvasBackground = C::rgb(0.05, 0.06, 0.07);
    p.canvasDotColor = N::white.withOpacity(0.04);
    p.canvasDotStep = 32;
    p.windowBackground = C::grey(0.05);
    p.windowCornerRadius = 6;
    p.headerFocusedBackground = C::grey(0.16);
    p.headerUnfocusedBackground = C::grey(0.08);
    p.headerFocusedDivider = N::green.withOpacity(0.6);
    p.headerUnfocusedDivider = N::white.withOpacity(0.1);
    p.windowFocusedBorder = N::green;
    p.windowUnfocusedBorder = N::white.withOpacity(0.12);
    p.windowFocusedShadow = N::green.withOpacity(0.2);
    p.focusedTitleColor = N::green;
    p.unfocusedTitleColor = N::gray;
    p.activeTabBackground = N::white.withOpacity(0.08);
    p.activeTabBorder = N::clear;
    p.dockBackground = C::grey(0.07);
    p.dockTopBorder = N::white.withOpacity(0.12);
    p.dockFocusedPillBg = N::green.withOpacity(0.18);
    p.dockFocusedPillBorder = N::green.withOpacity(0.8);
    p.dockInactivePillBg = N::white.withOpacity(0.05);
    p.hudBackground = C::grey(0.12, 0.85);
    p.hudBorder = N::white.withOpacity(0.12);
    p.hudHoverBorder = N::white.withOpacity(0.35);
    p.hudButtonColor = N::white.withOpacity(0.85);
    p.hudValueColor = N::green;
    p.accentCyan = N::cyan;
    p.accentEmerald = N::green;
    p.terminalBgNSColor = C::grey(0.05);
    p.terminalFgNSColor = C::grey(0.92);
    p.terminalCaretNSColor = N::systemGreen;
    p.terminalCaretTextNSColor = N::black;
    p.terminalAnsiColors = classicMatrixAnsi;
    return p;
}

} // namespace

std::optional<WorkspaceTheme> WorkspaceTheme::fromRawValue(QStringView rawValue)
{
    for (const WorkspaceTheme theme : allCases()) {
        if (rawValue == theme.rawValue())
            return theme;
    }
    return std::nullopt;
}

QList<WorkspaceTheme> WorkspaceTheme::allCases()
{
    return {cyberCanvas, classicMatrix};
}

QString WorkspaceTheme::rawValue() const
{
    return m_value == cyberCanvas ? QStringLiteral("cyberCanvas") : QStringLiteral("classicMatrix");
}

QString WorkspaceTheme::displayName() const
{
    return m_value == cyberCanvas ? QStringLiteral("Cyber Canvas (Default)")
                                  : QStringLiteral("Classic Matrix");
}

QString WorkspaceTheme::description() const
{
    return m_value == cyberCanvas
               ? QStringLiteral("Deep midnight slate with cyan & emerald neon accents")
               : QStringLiteral("Original carbon black with phosphor green borders");
}

ThemePalette WorkspaceTheme::palette() const
{
    return m_value == cyberCanvas ? cyberCanvasPalette() : classicMatrixPalette();
}

size_t qHash(WorkspaceTheme theme, size_t seed)
{
    return qHash(theme.rawValue(), seed);
}
