/*
 * Maps each of the two theme values to its settings name, display text and a full colour palette.
 * The palettes come from two free functions that combine a few shared base colours, opacity
 * variants of them and one 16-entry terminal colour table per theme. fromRawValue finds a theme by
 * scanning allCases and comparing against rawValue. Every two-way conditional below treats any
 * value other than cyberCanvas as classicMatrix, so a new Value needs its own branch in each of
 * them and an entry in allCases.
 */
#include "WorkspaceTheme.h"

#include "NamedColors.h"

#include <QHash>

namespace {

using C = ThemeColor;
namespace N = NamedColors;

// Base colours shared across many cyberCanvas roles; cyan alone serves as the focused border, the
// HUD hover border, the HUD button colour and an accent, so changing one of these recolours all of
// those roles together.
constexpr C cyan = C::rgb(0, 0.961, 1);
constexpr C emerald = C::rgb(0, 1, 0.616);
constexpr C skyBlue = C::rgb(0.345, 0.651, 1);
constexpr C slate = C::rgb(0.129, 0.149, 0.176);
constexpr C midnight = C::rgb(0.051, 0.067, 0.09);
constexpr C headerSlate = C::rgb(0.086, 0.106, 0.133);

// The 16 terminal colours of each theme, as data: black, red, green, yellow, blue, magenta, cyan,
// white, then the bright eight. Every hue has a lightness of its own, set by the pairs everyday
// programs draw: blue, red and magenta dark enough to carry white text, yet readable as text on
// the background; green, yellow and cyan light enough to carry black text and to stand on blue
// (file-manager panels, menus, status bars). tests/model/WorkspaceThemeTest checks each pair.
constexpr std::array<C, 16> cyberCanvasAnsi = {
    C::hex(0x181c22), C::hex(0xea3242), C::hex(0x14be6d), C::hex(0xeec440),
    C::hex(0x2960c8), C::hex(0xbe43db), C::hex(0x13daec), C::hex(0xe2e8ef),
    C::hex(0x808894), C::hex(0xff6f7c), C::hex(0x52e99c), C::hex(0xfee874),
    C::hex(0x72a7fd), C::hex(0xf97ce4), C::hex(0x68f0f9), C::hex(0xffffff),
};
// Same slot order as cyberCanvasAnsi, since each table is copied whole into terminalAnsiColors.
constexpr std::array<C, 16> classicMatrixAnsi = {
    C::hex(0x141414), C::hex(0xf12424), C::hex(0x23c023), C::hex(0xebc600),
    C::hex(0x285ade), C::hex(0xce34ce), C::hex(0x14dcdc), C::hex(0xe8e8e8),
    C::hex(0x848484), C::hex(0xff7070), C::hex(0x59eb59), C::hex(0xfbeb54),
    C::hex(0x7fa4ff), C::hex(0xf57bf5), C::hex(0x67f1f1), C::hex(0xffffff),
};

// Builds a new palette on each call, filling its fields from the shared constants and their
// withOpacity variants rather than from fixed per-field values.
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

// Uses NamedColors constants and grey levels instead of the file's shared base colours. Its active
// tab has no visible border, because activeTabBorder is set to clear.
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

// Linear scan with an exact, case-sensitive string comparison that returns the first match. For
// example, "classicMatrix" gives classicMatrix, while "ClassicMatrix" or an empty view gives
// nullopt.
std::optional<WorkspaceTheme> WorkspaceTheme::fromRawValue(QStringView rawValue)
{
    for (const WorkspaceTheme theme : allCases()) {
        if (rawValue == theme.rawValue())
            return theme;
    }
    return std::nullopt;
}

// Any theme missing from this list can never be returned by fromRawValue.
QList<WorkspaceTheme> WorkspaceTheme::allCases()
{
    return {cyberCanvas, classicMatrix};
}

QString WorkspaceTheme::rawValue() const
{
    // These two strings are the only names fromRawValue accepts. Changing one makes names saved
    // under the old string stop parsing.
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
    // Returns the palette by value, rebuilt on every call.
    return m_value == cyberCanvas ? cyberCanvasPalette() : classicMatrixPalette();
}

size_t qHash(WorkspaceTheme theme, size_t seed)
{
    // Hashes the raw name with the caller's seed. Equal themes share a raw name, so they always
    // hash alike, which keeps this consistent with operator==.
    return qHash(theme.rawValue(), seed);
}
