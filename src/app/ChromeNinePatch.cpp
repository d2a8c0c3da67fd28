#include "ChromeNinePatch.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// A template: the shape drawn at a size that holds its four corners and a straight stretch of
// each edge between them, and what its centre holds.
struct Template
{
    QPixmap pixmap;
    int corner = 0;  // device pixels
    bool centreEmpty = false;
    bool centreOpaque = false;
    QColor centreColour;
};

// The straight stretch between the template's corners; two pixels, so that a stretched copy of
// it never samples a corner pixel whatever the scaling does.
constexpr int straight = 2;

Template makeTemplate(int cornerExtent, int scale, const ChromeNinePatch::Shape& shape)
{
    const int side = 2 * cornerExtent + straight;
    QImage image(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        shape(painter, QSize(side, side));
    }
    Template result;
    result.corner = cornerExtent * scale;
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    result.centreEmpty = qAlpha(centre) == 0;
    result.centreOpaque = qAlpha(centre) == 255;
    result.centreColour = QColor::fromRgba(centre);
    result.pixmap = QPixmap::fromImage(image);
    return result;
}

const Template& cachedTemplate(const QString& look, int cornerExtent, int scale, const ChromeNinePatch::Shape& shape)
{
    // A few looks per theme (focused, unfocused, header, tab); both themes and two screens fit.
    static QCache<QString, Template> cache(64);
    const QString key = QStringLiteral("%1/%2/%3").arg(look).arg(cornerExtent).arg(scale);
    if (Template* found = cache.object(key))
        return *found;
    auto* made = new Template(makeTemplate(cornerExtent, scale, shape));
    cache.insert(key, made);
    return *cache.object(key);
}

bool isWholeNumber(qreal value)
{
    return value >= 1 && std::abs(value - std::round(value)) < 1e-9;
}

} // namespace

void ChromeNinePatch::drawDirect(QPainter& painter, const QRect& target, const Shape& shape)
{
    painter.save();
    painter.translate(target.topLeft());
    shape(painter, target.size());
    painter.restore();
}

void ChromeNinePatch::draw(QPainter& painter, const QRect& target, const QString& look, int cornerExtent,
                           const Shape& shape)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform transform = painter.worldTransform();
    // Corners copied pixel for pixel only land where the direct drawing would put them when the
    // target sits on whole device pixels.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
                             && transform.dy() == std::floor(transform.dy());
    const int side = 2 * cornerExtent + straight;
    if (!isWholeNumber(ratio) || !wholePixels || target.width() < side || target.height() < side) {
        drawDirect(painter, target, shape);
        return;
    }
    const int scale = int(std::lround(ratio));
    const Template& patch = cachedTemplate(look, cornerExtent, scale, shape);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Logical columns and rows of the target, device pixels of the template: corner, middle, corner.
    const int c = cornerExtent;
    const QList<int> xs = {target.left(), target.left() + c, target.right() + 1 - c, target.right() + 1};
    const QList<int> ys = {target.top(), target.top() + c, target.bottom() + 1 - c, target.bottom() + 1};
    const int p = patch.corner, end = patch.pixmap.width();
    const QList<int> sources = {0, p, end - p, end};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect to(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
            if (row == 1 && column == 1) {
                if (patch.centreOpaque)
                    painter.fillRect(to, patch.centreColour);
                else if (!patch.centreEmpty)
                    painter.drawPixmap(QRectF(to), patch.pixmap, QRectF(QPointF(p, p), QPointF(end - p, end - p)));
                continue;
            }
            const QRectF from(QPointF(sources[column], sources[row]), QPointF(sources[column + 1], sources[row + 1]));
            painter.drawPixmap(QRectF(to), patch.pixmap, from);
        }
    }
    painter.restore();
}
