#pragma once

class QPainter;
class QPixmap;
class QRect;

// Fills a rectangle with copies of a piece, each one a plain copy (the last ones cut short),
// starting at the rectangle's top-left corner as a tiled fill does.
//
// QPainter's own tiled fill hands every fill of more than about a hundred lines to a pool of
// threads and waits for them; for the few pixels of a window's edge, drawn for every window on
// every step of a glide, waking those threads costs many times the copying itself.
namespace PieceTiling {

void fill(QPainter& painter, const QRect& target, const QPixmap& piece);

} // namespace PieceTiling
