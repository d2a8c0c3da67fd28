/*
 * Draws one line of text right-aligned in its contents rect. The size hint is as wide as the
 * measured text, capped at the maximum, and painting cuts the text with a trailing ellipsis when
 * the rect is narrower than that width.
 */
#include "ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(int maximumTextWidth, QWidget* parent)
    : QWidget(parent), m_maximumTextWidth(maximumTextWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    // An unchanged text returns early and skips the relayout and repaint.
    if (text == m_text)
        return;
    m_text = text;
    // The size hint follows the text, so the layout must ask for it again.
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    // As wide as the text, up to the maximum; a wider text is cut.
    const QMargins margins = contentsMargins();
    const QFontMetricsF metrics(font());
    // With a maximum of 120 and a text measuring 150, the hint is 120 plus margins. An empty text
    // gives width 0 but still one line of height, rounded up from the font height.
    const int text = m_text.isEmpty() ? 0 : std::min(m_textWidths.width(font(), m_text), m_maximumTextWidth);
    return {text + margins.left() + margins.right(), int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width();
    // The whole text is kept when it fits; only a wider text goes to elidedText, which cuts at the
    // right within the room.
    if (m_textWidths.width(font(), m_text) <= room)
        return m_text;
    return fontMetrics().elidedText(m_text, Qt::ElideRight, room);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.drawText(contentsRect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
}
