/*
 * Paints window frames, headers and active tabs. Each paint builds a key from every value its
 * drawing lambda reads besides the size, and picks corner margins that the rounded outline stays
 * within. Both go to ChromeNinePatch::draw for the cache source. The direct source hands the same
 * lambda to drawDirect at the full size. The key and margins must change whenever the lambda's
 * picture would.
 */
#include "WindowChromePainter.h"

#include "ChromeNinePatch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Fixed for every tab, so it is left out of the tab key.
constexpr double tabCornerRadius = 4;

QString colourKey(const QColor& colour)
{
    // Invalid colours all share the word "none". Valid ones are written as #AARRGGBB, so two
    // colours differing only in alpha still give different keys.
    return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("none");
}

// How far from a side a rounded outline still curves, with a pixel to spare for antialiasing.
int cornerExtent(double cornerRadius, double borderWidth)
{
    // For example, a radius of 8 with a 1.75 border gives ceil(9.75) + 1 = 11 pixels.
    return int(std::ceil(cornerRadius + borderWidth)) + 1;
}

void draw(QPainter& painter, const QSize& size, WindowChromePainter::Source source, const QString& look,
          const QMargins& corners, const ChromeNinePatch::Shape& shape)
{
    if (source == WindowChromePainter::Source::cache)
        ChromeNinePatch::draw(painter, QRect(QPoint(), size), look, corners, shape);
    else
        ChromeNinePatch::drawDirect(painter, QRect(QPoint(), size), shape);
}

QMargins evenly(int extent)
{
    return {extent, extent, extent, extent};
}

QPainterPath frameOutline(const QSize& size, double borderWidth, double cornerRadius)
{
    // A stroke is centred on its path, so insetting the outline by half the border width keeps the
    // whole stroke inside the widget.
    const double half = borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), QSizeF(size)).adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
    return shape;
}

} // namespace

void WindowChromePainter::paintFrame(QPainter& painter, const QSize& size, const FrameLook& look, Source source)
{
    const int extent = cornerExtent(look.cornerRadius, look.borderWidth);
    // The divider lies in the template's top rows: its row never changes with the size.
    const QMargins corners(extent, std::max(extent, int(std::ceil(look.dividerY)) + 2), extent, extent);
    // The three colours fill %1 to %3 in one arg call. Each later arg then takes the lowest
    // placeholder left, so the numbers land in %4 to %7.
    const QString key = QStringLiteral("frame/%1/%2/%3/%4/%5/%6/%7")
                            .arg(colourKey(look.background), colourKey(look.border), colourKey(look.divider))
                            .arg(look.borderWidth)
                            .arg(look.cornerRadius)
                            .arg(look.dividerInset)
                            .arg(look.dividerY);
    draw(painter, size, source, key, corners, [look](QPainter& p, const QSize& s) {
        // Panel, divider, then the border over both: its antialiased edge covers the divider's ends.
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = frameOutline(s, look.borderWidth, look.cornerRadius);
        p.fillPath(outline, look.background);
        p.setPen(QPen(look.divider, 1));
        p.drawLine(QPointF(look.dividerInset, look.dividerY), QPointF(s.width() - look.dividerInset, look.dividerY));
        p.setPen(QPen(look.border, look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    });
}

void WindowChromePainter::paintHeader(QPainter& painter, const QSize& size, const QColor& background,
                                      double cornerRadius, Source source)
{
    const QString key = QStringLiteral("header/%1/%2").arg(colourKey(background)).arg(cornerRadius);
    // The header has no border, so a radius of 6 gives ceil(6) + 1 = 7 pixels on each side.
    const int extent = cornerExtent(cornerRadius, 0);
    // The square lower half must not reach into the rows of the rounded corners.
    if (size.height() / 2 < extent)
        source = Source::direct;
    // With that extent of 7, a header 12 pixels tall has 12 / 2 = 6 < 7 and is drawn directly.
    draw(painter, size, source, key, evenly(extent), [background, cornerRadius](QPainter& p, const QSize& s) {
        QPainterPath shape;
        shape.setFillRule(Qt::WindingFill);
        shape.addRoundedRect(QRectF(QPointF(), QSizeF(s)), cornerRadius, cornerRadius);
        // Winding fill unions this rectangle with the rounded one, so the lower half covers the
        // two bottom rounded corners.
        shape.addRect(QRectF(0, s.height() / 2.0, s.width(), s.height() / 2.0));  // square bottom corners
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, background);
    });
}

void WindowChromePainter::paintActiveTab(QPainter& painter, const QSize& size, const QColor& background,
                                         const QColor& border, Source source)
{
    const QString key = QStringLiteral("tab/%1/%2").arg(colourKey(background), colourKey(border));
    // Radius 4 with a 1-pixel border gives margins of ceil(5) + 1 = 6.
    draw(painter, size, source, key, evenly(cornerExtent(tabCornerRadius, 1)), [background, border](QPainter& p, const QSize& s) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset centres the 1-pixel pen on pixel middles, so the border covers
        // whole pixels inside the widget.
        shape.addRoundedRect(QRectF(QPointF(), QSizeF(s)).adjusted(0.5, 0.5, -0.5, -0.5), tabCornerRadius,
                             tabCornerRadius);
        p.fillPath(shape, background);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.drawPath(shape);
        }
    });
}
