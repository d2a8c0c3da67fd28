#include "ChromeNinePatch.h"

#include "PieceTiling.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cmath>

namespace {

// The straight stretch of each edge in the template: every column of the top and bottom edges
// (every row of the side edges) is the same there, so the edges are tiled from it in a few blits.
constexpr int straight = 64;

// The shape cut into nine pieces: corners, edges and what the centre holds.
struct Template
{
    std::array<QPixmap, 9> pieces;  // row by row: top-left, top, top-right, left, centre, ...
    bool centreEmpty = false;
    bool centreOpaque = false;
    QColor centreColour;
};

Template makeTemplate(const QMargins& corners, int scale, const ChromeNinePatch::Shape& shape)
{
    const QSize size(corners.left() + straight + corners.right(), corners.top() + straight + corners.bottom());
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        shape(painter, size);
    }
    Template result;
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    result.centreEmpty = qAlpha(centre) == 0;
    result.centreOpaque = qAlpha(centre) == 255;
    result.centreColour = QColor::fromRgba(centre);
    const std::array<int, 4> xs = {0, corners.left(), corners.left() + straight, size.width()};
    const std::array<int, 4> ys = {0, corners.top(), corners.top() + straight, size.height()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRect piece(QPoint(xs[column] * scale, ys[row] * scale),
                              QPoint(xs[column + 1] * scale - 1, ys[row + 1] * scale - 1));
            QImage copy = image.copy(piece);
            copy.setDevicePixelRatio(scale);
            result.pieces[row * 3 + column] = QPixmap::fromImage(copy);
        }
    return result;
}

const Template& cachedTemplate(const QString& look, const QMargins& corners, int scale,
                               const ChromeNinePatch::Shape& shape)
{
    // A few looks per theme (focused, unfocused, header, tab); both themes and two screens fit.
    static QCache<QString, Template> cache(64);
    const QString key = QStringLiteral("%1/%2,%3,%4,%5/%6")
                            .arg(look)
                            .arg(corners.left())
                            .arg(corners.top())
                            .arg(corners.right())
                            .arg(corners.bottom())
                            .arg(scale);
    if (Template* found = cache.object(key))
        return *found;
    cache.insert(key, new Template(makeTemplate(corners, scale, shape)));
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

void ChromeNinePatch::draw(QPainter& painter, const QRect& target, const QString& look, const QMargins& corners,
                           const Shape& shape)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform transform = painter.worldTransform();
    // Pieces copied pixel for pixel only land where the direct drawing would put them when the
    // target sits on whole device pixels.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
                             && transform.dy() == std::floor(transform.dy());
    const bool roomForCorners = target.width() >= corners.left() + corners.right() + 1
                                && target.height() >= corners.top() + corners.bottom() + 1;
    if (!isWholeNumber(ratio) || !wholePixels || !roomForCorners) {
        drawDirect(painter, target, shape);
        return;
    }
    const Template& patch = cachedTemplate(look, corners, int(std::lround(ratio)), shape);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const std::array<int, 4> xs = {target.left(), target.left() + corners.left(), target.right() + 1 - corners.right(),
                                   target.right() + 1};
    const std::array<int, 4> ys = {target.top(), target.top() + corners.top(), target.bottom() + 1 - corners.bottom(),
                                   target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect to(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
            const QPixmap& piece = patch.pieces[row * 3 + column];
            if (row == 1 && column == 1) {
                if (patch.centreOpaque)
                    painter.fillRect(to, patch.centreColour);
                else if (!patch.centreEmpty)
                    PieceTiling::fill(painter, to, piece);
            } else if (row == 1 || column == 1) {
                PieceTiling::fill(painter, to, piece);
            } else {
                painter.drawPixmap(to.topLeft(), piece);
            }
        }
    }
    painter.restore();
}
