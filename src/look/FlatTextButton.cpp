#include "FlatTextButton.h"

#include <QEvent>
#include <QPainter>

FlatTextButton::FlatTextButton(const QString& text, const QColor& colour, QWidget* parent)
    : QPushButton(text, parent)
    , m_colour(colour)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FlatTextButton::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text());
}

QSize FlatTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void FlatTextButton::paintEvent(QPaintEvent*)
{
    if (m_laidOutText != text()) {
        m_laidOutText = text();
        m_shownText = QStaticText(text());
        m_shownText.setTextFormat(Qt::PlainText);
        m_shownText.prepare(QTransform(), font());
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_colour);
    const QSizeF textSize = m_shownText.size();
    painter.drawStaticText(QPointF((width() - textSize.width()) / 2, (height() - textSize.height()) / 2), m_shownText);
}

void FlatTextButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_laidOutText.clear();
    QPushButton::changeEvent(event);
}
