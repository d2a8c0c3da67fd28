/*
 * Tiles a pixmap over a rectangle with plain drawPixmap calls, stepping by the piece's size in
 * logical pixels and cutting the last column and row short.
 */
#include "PieceTiling.h"

#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <cmath>

void PieceTiling::fill(QPainter& painter, const QRect& target, const QPixmap& piece)
{
    if (target.isEmpty() || piece.isNull())
        return;
    // The piece's size where it is drawn; its own pixels may be finer (a high-density screen).
    const qreal ratio = piece.devicePixelRatio();
    // The step is at least 1, so the loops still advance for a piece smaller than half a logical
    // pixel.
    const int stepX = std::max(1, int(std::lround(piece.width() / ratio)));
    const int stepY = std::max(1, int(std::lround(piece.height() / ratio)));
    for (int y = target.top(); y <= target.bottom(); y += stepY) {
        const int height = std::min(stepY, target.bottom() + 1 - y);
        for (int x = target.left(); x <= target.right(); x += stepX) {
            const int width = std::min(stepX, target.right() + 1 - x);
            // The source is scaled back by the ratio. For a target 10 wide and a step of 4, the
            // widths run 4, 4, 2, and the last tile copies 2 × ratio device pixels.
            painter.drawPixmap(QRectF(x, y, width, height), piece, QRectF(0, 0, width * ratio, height * ratio));
        }
    }
}
