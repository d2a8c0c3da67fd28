#include "TerminalFont.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

TerminalFont::TerminalFont()
{
    rebuild();
}

void TerminalFont::setPointSize(double points)
{
    if (points <= 0 || points == m_pointSize)
        return;
    m_pointSize = points;
    rebuild();
}

void TerminalFont::rebuild()
{
    QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    base.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    base.setFixedPitch(true);
    base.setPointSizeF(m_pointSize);
    base.setKerning(false);
    // Ligatures and contextual forms would merge cells; the grid needs one glyph per cell.
    base.setStyleStrategy(QFont::PreferNoShaping);

    const QFontMetricsF metrics(base);
    m_cellWidth = std::max(1, int(std::lround(metrics.horizontalAdvance(QLatin1Char('M')))));
    m_ascent = int(std::ceil(metrics.ascent()));
    m_cellHeight = std::max(1, m_ascent + int(std::ceil(metrics.descent())));
    m_lineWidth = std::max(1, int(std::lround(metrics.lineWidth())));

    for (int i = 0; i < 4; ++i) {
        QFont variant = base;
        variant.setBold(i & 1);
        variant.setItalic(i & 2);
        const double advance = QFontMetricsF(variant).horizontalAdvance(QLatin1Char('M'));
        variant.setLetterSpacing(QFont::AbsoluteSpacing, m_cellWidth - advance);
        m_variants[i] = variant;
    }
}
