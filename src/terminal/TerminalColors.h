#pragma once

#include "Cell.h"
#include "ColorPalette.h"
#include "ThemePalette.h"

#include <QColor>

#include <array>

// The colours a terminal view paints with: the theme's four (background, foreground, cursor and
// the character under the cursor), the 256-entry palette, and how a cell's colours and rendition
// (inverse, faint, invisible, reverse video) turn into the pair actually drawn.
class TerminalColors
{
public:
    TerminalColors();

    void setThemeColors(const ThemePalette& palette);

    QColor background() const { return m_background; }
    QColor foreground() const { return m_foreground; }
    QColor cursor() const { return m_cursor; }
    QColor cursorText() const { return m_cursorText; }
    QColor selection() const { return m_selection; }
    QColor indexed(int index) const { return m_palette[std::size_t(index) & 0xff]; }
    // The same colours for the emulator core, which answers programs' colour queries with them.
    tarnwick::vt::ColorPalette corePalette() const;

    struct CellPair
    {
        QColor foreground;
        QColor background;
    };
    CellPair resolve(const tarnwick::vt::Cell& cell, bool reverseVideo) const;

private:
    QColor resolve(tarnwick::vt::Color color, const QColor& fallback) const;

    QColor m_background;
    QColor m_foreground;
    QColor m_cursor;
    QColor m_cursorText;
    QColor m_selection;
    std::array<QColor, 256> m_palette;
};
