/*
 * A thin bar beside a pill that marks where a dropped pill will land, ignoring mouse input. place
 * puts a 4-pixel strip centred distance outside the pill's right or left edge. setStrength shows
 * and raises it when positive, hides it at zero, and paintEvent blends cyan up from transparent by
 * that strength.
 */
#include "PillDropMarker.h"

#include "NamedColors.h"
#include "PaletteColors.h"

#include <QPainter>

PillDropMarker::PillDropMarker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void PillDropMarker::place(const QRect& pill, bool after)
{
    m_after = after;
    // For a pill at x 100 and 60 wide, after centres the bar at 160 plus distance.
    const int centre = after ? pill.x() + pill.width() + distance : pill.x() - distance;
    setGeometry(centre - 2, pill.y(), 4, pill.height());
    update();
}

void PillDropMarker::setStrength(double strength)
{
    m_strength = strength;
    setVisible(strength > 0);
    if (strength > 0)
        raise();
    update();
}

void PillDropMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixedColor(Qt::transparent, toQColor(NamedColors::cyan), m_strength));
    const double radius = barWidth / 2.0;
    painter.drawRoundedRect(QRectF((width() - barWidth) / 2.0, 0, barWidth, height()), radius, radius);
}
