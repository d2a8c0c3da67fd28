/*
 * Draws a flat push button as centred text in one fixed colour. It caches both its measured size
 * and its laid-out static text, so repeated layouts and repaints skip text shaping until the text
 * or font changes.
 */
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
    // Asked for by the header's layout on every frame of a glide; measured once per text and font.
    if (m_measuredText != text() || m_measuredFont != font()) {
        m_measuredText = text();
        m_measuredFont = font();
        // The size is exactly the text's box with no margin, so the layout packs the button
        // tightly around its glyphs.
        m_measuredSize = fontMetrics().size(Qt::TextSingleLine, text());
    }
    return m_measuredSize;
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
    // The text is centred by subtracting the prepared text's size from the button's size and
    // halving each difference.
    painter.drawStaticText(QPointF((width() - textSize.width()) / 2, (height() - textSize.height()) / 2), m_shownText);
}

void FlatTextButton::changeEvent(QEvent* event)
{
    // Clearing the cached text forces paintEvent to prepare the static text again with the new
    // font; sizeHint detects the font change on its own.
    if (event->type() == QEvent::FontChange)
        m_laidOutText.clear();
    QPushButton::changeEvent(event);
}
