#include "CornerResizeGrip.h"

#include "NamedColors.h"
#include "PaletteColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr double drawingSide = 20;
constexpr double restingStrokes[] = {3.0, 7.0};

} // namespace

CornerResizeGrip::CornerResizeGrip(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::CrossCursor);
}

void CornerResizeGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side - drawingSide, side - drawingSide);
    const double w = drawingSide, h = drawingSide;
    if (!m_isHovering) {
        // At rest the grip lies over the terminal's last row: only a small mark in the very
        // corner, so the text and the cursor there stay readable.
        painter.setPen(QPen(toQColor(NamedColors::white.withOpacity(0.45)), 1.5));
        for (const double k : restingStrokes)
            painter.drawLine(QPointF(w - k, h), QPointF(w, h - k));
        return;
    }
    QPainterPath triangle;
    triangle.moveTo(w, 0);
    triangle.lineTo(w, h);
    triangle.lineTo(0, h);
    triangle.closeSubpath();
    painter.fillPath(triangle, toQColor(NamedColors::green.withOpacity(0.35)));
    painter.setPen(QPen(toQColor(NamedColors::green), 1.5));
    for (const double k : {4.0, 9.0, 14.0, 19.0})
        painter.drawLine(QPointF(w - k, h), QPointF(w, h - k));
}

void CornerResizeGrip::enterEvent(QEnterEvent*)
{
    m_isHovering = true;
    update();
}

void CornerResizeGrip::leaveEvent(QEvent*)
{
    m_isHovering = false;
    update();
}

void CornerResizeGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_tracking = false;
    m_pressPoint = event->globalPosition();
}

void CornerResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF translation = event->globalPosition() - m_pressPoint;
    if (!m_tracking && translation.manhattanLength() < 1)
        return;
    m_tracking = true;
    emit resizeMoved(translation);
}

void CornerResizeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // The gesture ends before it is announced: a receiver may redraw or remove this grip.
    if (std::exchange(m_tracking, false))
        emit resizeFinished(event->globalPosition() - m_pressPoint);
}

void CornerResizeGrip::changeEvent(QEvent* event)
{
    // A grip that is hidden or disabled mid-drag never gets its release: drop the gesture.
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) && m_tracking) {
        m_pressed = m_tracking = false;
        emit resizeCancelled();
    }
    QWidget::changeEvent(event);
}
