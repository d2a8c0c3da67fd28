/*
 * Keeps a picture of chosen widgets in its parent and fades it from full opacity to none, ignoring
 * mouse input. capture renders the visible parts into a pixmap at the parent's pixel ratio and
 * covers the given area; fadeOut shows it, raises it and animates the opacity property. stop,
 * reached at the animation's end or called directly, hides it and drops the picture.
 */
#include "FadingSnapshot.h"

#include <QPainter>
#include <QPropertyAnimation>

FadingSnapshot::FadingSnapshot(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_fade = new QPropertyAnimation(this, "opacity", this);
    m_fade->setEasingCurve(QEasingCurve::OutQuad);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &FadingSnapshot::stop);
    hide();
}

void FadingSnapshot::capture(const QRect& area, const QList<QWidget*>& parts)
{
    const qreal ratio = parentWidget()->devicePixelRatioF();
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    for (QWidget* part : parts) {
        // Each visible part is drawn at its offset from the area's top-left in parent coordinates.
        if (part->isVisible())
            part->render(&picture, part->mapTo(parentWidget(), QPoint(0, 0)) - area.topLeft(), QRegion(),
                         QWidget::DrawChildren);
    }
    m_picture = picture;
    setGeometry(area);
}

void FadingSnapshot::fadeOut(int milliseconds)
{
    m_fade->stop();
    // With no picture or no positive duration, nothing is shown.
    if (milliseconds <= 0 || m_picture.isNull()) {
        stop();
        return;
    }
    setOpacity(1);
    m_fade->setDuration(milliseconds);
    show();
    raise();
    m_fade->start();
}

void FadingSnapshot::stop()
{
    m_fade->stop();
    hide();
    m_picture = QPixmap();
}

bool FadingSnapshot::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

void FadingSnapshot::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void FadingSnapshot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}
