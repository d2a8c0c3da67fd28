#include "ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

ElidedLabel::ElidedLabel(int maximumTextWidth, QWidget* parent)
    : QWidget(parent), m_maximumTextWidth(maximumTextWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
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
    // Always the whole width: the text sits right-aligned in it, so a longer name never waits
    // for the surrounding layout to make room.
    const QMargins margins = contentsMargins();
    return {m_maximumTextWidth + margins.left() + margins.right(),
            QFontMetrics(font()).height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, shown);
}
