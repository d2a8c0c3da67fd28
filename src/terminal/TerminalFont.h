#pragma once

#include <QFont>
#include <QFontMetricsF>

// The terminal's font and the cell it defines: the system's monospaced font at a real point size,
// cells of whole pixels so rows and columns never drift, and the variants for bold and italic.
// Glyphs are placed on the grid one by one (see GlyphCache), so the fonts' own advances never
// move a column.
class TerminalFont
{
public:
    TerminalFont();

    void setPointSize(double points);
    double pointSize() const { return m_pointSize; }
    // A size in device pixels instead of points (0: the point size applies), and a family
    // instead of the system's monospaced font (empty: the system's).
    void setPixelSize(int pixels);
    void setFamily(const QString& family);

    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    // Baseline offset from the top of a cell.
    int ascent() const { return m_ascent; }
    // Thickness of underline, strike-through and cursor bars.
    int lineWidth() const { return m_lineWidth; }

    const QFont& font(bool bold, bool italic) const { return m_variants[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
    // Changes whenever the font or the cell changes, so caches of glyphs know to start over.
    int revision() const { return m_revision; }

private:
    void rebuild();

    double m_pointSize = 12;
    int m_pixelSize = 0;
    QString m_family;
    QFont m_variants[4];
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_ascent = 12;
    int m_lineWidth = 1;
    int m_revision = 0;
};
