/*
 * Measures a text once per font and keeps its width, clearing every stored width when the font
 * changes or the limit is reached.
 */
#include "TextWidthMemo.h"

#include <QFontMetricsF>

#include <cmath>

int TextWidthMemo::width(const QFont& font, const QString& text) const
{
    if (font != m_font || m_widths.size() >= maximumTexts) {
        m_widths.clear();
        m_font = font;
    }
    const auto known = m_widths.constFind(text);
    if (known != m_widths.cend())
        return *known;
    const int measured = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    m_widths.insert(text, measured);
    return measured;
}
