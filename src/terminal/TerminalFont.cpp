/*
 * Holds the terminal font's settings and rebuilds everything from scratch after each change: the
 * four bold and italic variants, the whole-pixel cell metrics, and a bumped revision. Each setter
 * returns early when nothing would change, so the revision moves only on a real change.
 */
#include "TerminalFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>

TerminalFont::TerminalFont()
{
    rebuild();
}

void TerminalFont::setPointSize(double points)
{
    // A repeated point size still rebuilds while a pixel size is set, because setting it switches
    // back from pixels to points.
    if (points <= 0 || (points == m_pointSize && m_pixelSize == 0))
        return;
    m_pointSize = points;
    m_pixelSize = 0;
    rebuild();
}

void TerminalFont::setPixelSize(int pixels)
{
    if (pixels < 0 || pixels == m_pixelSize)
        return;
    m_pixelSize = pixels;
    rebuild();
}

void TerminalFont::setFamily(const QString& family)
{
    if (family == m_family)
        return;
    m_family = family;
    rebuild();
}

void TerminalFont::rebuild()
{
    QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!m_family.isEmpty())
        base.setFamilies(QStringList{m_family});
    base.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    base.setFixedPitch(true);
    if (m_pixelSize > 0)
        base.setPixelSize(m_pixelSize);
    else
        base.setPointSizeF(m_pointSize);
    base.setKerning(false);

    const QFontMetricsF metrics(base);
    // The width of M is rounded to whole pixels and kept at least 1, so an advance of 7.6 gives a
    // cell 8 pixels wide.
    m_cellWidth = std::max(1, int(std::lround(metrics.horizontalAdvance(QLatin1Char('M')))));
    m_ascent = int(std::ceil(metrics.ascent()));
    m_cellHeight = std::max(1, m_ascent + int(std::ceil(metrics.descent())));
    m_lineWidth = std::max(1, int(std::lround(metrics.lineWidth())));

    for (int i = 0; i < 4; ++i) {
        QFont variant = base;
        variant.setBold(i & 1);
        variant.setItalic(i & 2);
        m_variants[i] = variant;
    }
    ++m_revision;
}
