#include "MainWindowPlacement.h"

#include <algorithm>

namespace MainWindowPlacement {

namespace {

// The first coordinate that keeps [start, start + length) inside [low, high), or low when it
// cannot fit: the title bar and the left edge are the parts to keep in reach.
int placedWithin(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect fitted(const std::optional<QPoint>& position, QSize wanted, QSize minimum, const QMargins& frame,
             const QRect& available)
{
    const QRect inner = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(inner.size()).expandedTo(minimum);
    const QPoint centred(inner.x() + std::max(0, (inner.width() - size.width()) / 2),
                         inner.y() + std::max(0, (inner.height() - size.height()) / 2));
    const QPoint start = position.value_or(centred);
    return QRect(QPoint(placedWithin(start.x(), size.width(), inner.left(), inner.left() + inner.width()),
                        placedWithin(start.y(), size.height(), inner.top(), inner.top() + inner.height())),
                 size);
}

} // namespace MainWindowPlacement
