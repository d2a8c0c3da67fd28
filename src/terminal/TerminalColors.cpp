#include "TerminalColors.h"

#include "WorkspaceTheme.h"

using tarnwick::vt::Attr::Faint;
using tarnwick::vt::Attr::Inverse;
using tarnwick::vt::Attr::Invisible;
using tarnwick::vt::Cell;
using tarnwick::vt::Color;

namespace {

QColor toColor(const ThemeColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

QColor mix(const QColor& a, const QColor& b, float weightOfB)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * weightOfB,
                            a.greenF() + (b.greenF() - a.greenF()) * weightOfB,
                            a.blueF() + (b.blueF() - a.blueF()) * weightOfB);
}

} // namespace

TerminalColors::TerminalColors()
{
    // The first 16 come with the theme; then xterm's 6x6x6 cube and 24-step grey ramp.
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int i = 0; i < 216; ++i)
        m_palette[16 + i] = QColor(levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
    for (int i = 0; i < 24; ++i)
        m_palette[232 + i] = QColor(8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    // Until the host sets one, the default theme's colours: text must never start out invisible.
    setThemeColors(WorkspaceTheme().palette());
}

void TerminalColors::setThemeColors(const ThemePalette& palette)
{
    m_background = toColor(palette.terminalBgNSColor);
    // The view is opaque: a translucent background would show stale pixels.
    m_background.setAlpha(255);
    m_foreground = toColor(palette.terminalFgNSColor);
    m_cursor = toColor(palette.terminalCaretNSColor);
    m_cursorText = toColor(palette.terminalCaretTextNSColor);
    for (std::size_t i = 0; i < palette.terminalAnsiColors.size(); ++i)
        m_palette[i] = toColor(palette.terminalAnsiColors[i]);
    // A solid tint between background and cursor colour keeps selected text legible in both themes.
    m_selection = mix(m_background, m_cursor, 0.35f);
}

tarnwick::vt::ColorPalette TerminalColors::corePalette() const
{
    auto rgb = [](const QColor& color) {
        return tarnwick::vt::Rgb{std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue())};
    };
    tarnwick::vt::ColorPalette palette;
    palette.foreground = rgb(m_foreground);
    palette.background = rgb(m_background);
    palette.cursor = rgb(m_cursor);
    palette.selectionBackground = rgb(m_selection);
    // Selected text keeps its own colours: plain text stays in the text colour.
    palette.selectionForeground = rgb(m_foreground);
    for (std::size_t i = 0; i < m_palette.size(); ++i)
        palette.indexed[i] = rgb(m_palette[i]);
    return palette;
}

QColor TerminalColors::resolve(Color color, const QColor& fallback) const
{
    switch (color.kind()) {
    case Color::Kind::Default:
        return fallback;
    case Color::Kind::Indexed:
        return m_palette[color.index()];
    case Color::Kind::Rgb:
        return QColor(color.red(), color.green(), color.blue());
    }
    return fallback;
}

TerminalColors::CellPair TerminalColors::resolve(const Cell& cell, bool reverseVideo) const
{
    const QColor defaultForeground = reverseVideo ? m_background : m_foreground;
    const QColor defaultBackground = reverseVideo ? m_foreground : m_background;
    CellPair pair{resolve(cell.fg, defaultForeground), resolve(cell.bg, defaultBackground)};
    if (cell.has(Inverse))
        std::swap(pair.foreground, pair.background);
    if (cell.has(Faint))
        pair.foreground = mix(pair.background, pair.foreground, 0.6f);
    if (cell.has(Invisible))
        pair.foreground = pair.background;
    return pair;
}
