#include "WindowChromePainter.h"

#include "ChromeNinePatch.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double tabCornerRadius = 4;

QString colourKey(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("none");
}

// How far from a side a rounded outline still curves, with a pixel to spare for antialiasing.
int cornerExtent(double cornerRadius, double borderWidth)
{
    return int(std::ceil(cornerRadius + borderWidth)) + 1;
}

void draw(QPainter& painter, const QSize& size, WindowChromePainter::Source source, const QString& look, int extent,
          const ChromeNinePatch::Shape& shape)
{
    if (source == WindowChromePainter::Source::cache)
        ChromeNinePatch::draw(painter, QRect(QPoint(), size), look, extent, shape);
    else
        ChromeNinePatch::drawDirect(painter, QRect(QPoint(), size), shape);
}

QPainterPath frameOutline(const QSize& size, double borderWidth, double cornerRadius)
{
    const double half = borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), QSizeF(size)).adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
    return shape;
}

} // namespace

void WindowChromePainter::paintFrame(QPainter& painter, const QSize& size, const FrameLook& look, Source source)
{
    // Panel, divider, then border over both: the border's antialiased edge covers the divider's ends.
    const int extent = cornerExtent(look.cornerRadius, look.borderWidth);
    const QString shapeKey = QStringLiteral("%1/%2").arg(look.borderWidth).arg(look.cornerRadius);
    draw(painter, size, source, QStringLiteral("frame-fill/") + colourKey(look.background) + shapeKey, extent,
         [look](QPainter& p, const QSize& s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.fillPath(frameOutline(s, look.borderWidth, look.cornerRadius), look.background);
         });

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.divider, 1));
    painter.drawLine(QPointF(look.dividerInset, look.dividerY), QPointF(size.width() - look.dividerInset, look.dividerY));
    painter.restore();

    draw(painter, size, source, QStringLiteral("frame-border/") + colourKey(look.border) + shapeKey, extent,
         [look](QPainter& p, const QSize& s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(QPen(look.border, look.borderWidth));
             p.setBrush(Qt::NoBrush);
             p.drawPath(frameOutline(s, look.borderWidth, look.cornerRadius));
         });
}

void WindowChromePainter::paintHeader(QPainter& painter, const QSize& size, const QColor& background,
                                      double cornerRadius, Source source)
{
    const QString key = QStringLiteral("header/%1/%2").arg(colourKey(background)).arg(cornerRadius);
    draw(painter, size, source, key, cornerExtent(cornerRadius, 0), [background, cornerRadius](QPainter& p, const QSize& s) {
        QPainterPath shape;
        shape.setFillRule(Qt::WindingFill);
        shape.addRoundedRect(QRectF(QPointF(), QSizeF(s)), cornerRadius, cornerRadius);
        shape.addRect(QRectF(0, s.height() / 2.0, s.width(), s.height() / 2.0));  // square bottom corners
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, background);
    });
}

void WindowChromePainter::paintActiveTab(QPainter& painter, const QSize& size, const QColor& background,
                                         const QColor& border, Source source)
{
    const QString key = QStringLiteral("tab/%1/%2").arg(colourKey(background), colourKey(border));
    draw(painter, size, source, key, cornerExtent(tabCornerRadius, 1), [background, border](QPainter& p, const QSize& s) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(), QSizeF(s)).adjusted(0.5, 0.5, -0.5, -0.5), tabCornerRadius,
                             tabCornerRadius);
        p.fillPath(shape, background);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.drawPath(shape);
        }
    });
}
