#pragma once

#include <QFont>
#include <QFontMetricsF>

// The terminal's font and the cell it defines: the system's monospaced font at a real point size,
// cells of whole pixels so rows and columns never drift, and the variants for bold and italic.
// Each variant gets letter spacing that makes its advance exactly one cell, so a run of text can
// be drawn in one call and still land on the grid.
class TerminalFont
{
public:
    TerminalFont();

    void setPointSize(double points);
    double pointSize() const { return m_pointSize; }

    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    // Baseline offset from the top of a cell.
    int ascent() const { return m_ascent; }
    // Thickness of underline, strike-through and cursor bars.
    int lineWidth() const { return m_lineWidth; }

    const QFont& font(bool bold, bool italic) const { return m_variants[(bold ? 1 : 0) + (italic ? 2 : 0)]; }

private:
    void rebuild();

    double m_pointSize = 12;
    QFont m_variants[4];
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_ascent = 12;
    int m_lineWidth = 1;
};
