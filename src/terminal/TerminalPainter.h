#pragma once

#include "LineView.h"
#include "Selection.h"

#include <QColor>
#include <QRect>

#include <optional>

class QPainter;
class TerminalColors;
class TerminalFont;
namespace tarnwick::vt {
class Terminal;
}

// What the view adds to the screen when it paints: how far it is scrolled back, the selection
// and whether it has the keyboard (a hollow cursor when not).
struct TerminalPaintState
{
    int scrollOffset = 0;
    std::optional<tarnwick::vt::SelectionRange> selection;
    bool focused = false;
};

// Paints rows of a terminal into the rectangle that needs it: background runs first, then text
// in runs of one style (one call per run, ASCII only; other characters cell by cell so fallback
// fonts cannot push the grid), then underline and strike-through, then the cursor.
class TerminalPainter
{
public:
    TerminalPainter(const TerminalFont& font, const TerminalColors& colors);

    void paint(QPainter& painter, const tarnwick::vt::Terminal& terminal, const QRect& dirty,
               const TerminalPaintState& state) const;

private:
    void paintBackgrounds(QPainter& painter, const tarnwick::vt::LineView& line, int lineIndex, int top,
                          bool reverseVideo, const TerminalPaintState& state) const;
    void paintText(QPainter& painter, const tarnwick::vt::LineView& line, int top, bool reverseVideo) const;
    void paintCursor(QPainter& painter, const tarnwick::vt::Terminal& terminal,
                     const TerminalPaintState& state) const;
    void drawCellText(QPainter& painter, const tarnwick::vt::LineView& line, int column, int top,
                      const QColor& color) const;

    const TerminalFont& m_font;
    const TerminalColors& m_colors;
};
