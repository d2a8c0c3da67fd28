#include "BoxDrawingPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Weight of one arm of a box-drawing character.
enum Weight : std::uint8_t { None = 0, Light = 1, Heavy = 2, Double = 3 };

// Arms (up, right, down, left) of U+2500-U+257F; all zero for dashes, arcs and diagonals, which
// are drawn by their own code.
struct Arms
{
    std::uint8_t up, right, down, left;
};

// clang-format off
constexpr std::array<Arms, 128> armsTable = {{
    {0,1,0,1}, {0,2,0,2}, {1,0,1,0}, {2,0,2,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, // 2500
    {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,1,1,0}, {0,2,1,0}, {0,1,2,0}, {0,2,2,0}, // 2508
    {0,0,1,1}, {0,0,1,2}, {0,0,2,1}, {0,0,2,2}, {1,1,0,0}, {1,2,0,0}, {2,1,0,0}, {2,2,0,0}, // 2510
    {1,0,0,1}, {1,0,0,2}, {2,0,0,1}, {2,0,0,2}, {1,1,1,0}, {1,2,1,0}, {2,1,1,0}, {1,1,2,0}, // 2518
    {2,1,2,0}, {2,2,1,0}, {1,2,2,0}, {2,2,2,0}, {1,0,1,1}, {1,0,1,2}, {2,0,1,1}, {1,0,2,1}, // 2520
    {2,0,2,1}, {2,0,1,2}, {1,0,2,2}, {2,0,2,2}, {0,1,1,1}, {0,1,1,2}, {0,2,1,1}, {0,2,1,2}, // 2528
    {0,1,2,1}, {0,1,2,2}, {0,2,2,1}, {0,2,2,2}, {1,1,0,1}, {1,1,0,2}, {1,2,0,1}, {1,2,0,2}, // 2530
    {2,1,0,1}, {2,1,0,2}, {2,2,0,1}, {2,2,0,2}, {1,1,1,1}, {1,1,1,2}, {1,2,1,1}, {1,2,1,2}, // 2538
    {2,1,1,1}, {1,1,2,1}, {2,1,2,1}, {2,1,1,2}, {2,2,1,1}, {1,1,2,2}, {1,2,2,1}, {2,2,1,2}, // 2540
    {1,2,2,2}, {2,1,2,2}, {2,2,2,1}, {2,2,2,2}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, // 2548
    {0,3,0,3}, {3,0,3,0}, {0,3,1,0}, {0,1,3,0}, {0,3,3,0}, {0,0,1,3}, {0,0,3,1}, {0,0,3,3}, // 2550
    {1,3,0,0}, {3,1,0,0}, {3,3,0,0}, {1,0,0,3}, {3,0,0,1}, {3,0,0,3}, {1,3,1,0}, {3,1,3,0}, // 2558
    {3,3,3,0}, {1,0,1,3}, {3,0,3,1}, {3,0,3,3}, {0,3,1,3}, {0,1,3,1}, {0,3,3,3}, {1,3,0,3}, // 2560
    {3,1,0,1}, {3,3,0,3}, {1,3,1,3}, {3,1,3,1}, {3,3,3,3}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, // 2568
    {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,0}, {0,0,0,1}, {1,0,0,0}, {0,1,0,0}, {0,0,1,0}, // 2570
    {0,0,0,2}, {2,0,0,0}, {0,2,0,0}, {0,0,2,0}, {0,2,0,1}, {1,0,2,0}, {0,1,0,2}, {2,0,1,0}, // 2578
}};
// clang-format on

// The strokes of one arm across its own direction: one for light and heavy, two for double.
struct Strokes
{
    int first = 0;    // offset of the first stroke (left or top)
    int last = 0;     // offset of the last stroke (right or bottom); == first for one stroke
    int thickness = 0;
    bool present = false;
    bool isDouble = false;
};

Strokes strokesFor(std::uint8_t weight, int centre, int light, int heavy)
{
    Strokes strokes;
    if (weight == None)
        return strokes;
    strokes.present = true;
    strokes.isDouble = weight == Double;
    strokes.thickness = weight == Heavy ? heavy : light;
    const int start = centre - strokes.thickness / 2;
    // A double line is two light strokes with one light stroke's room between them.
    strokes.first = strokes.isDouble ? start - light : start;
    strokes.last = strokes.isDouble ? start + light : start;
    return strokes;
}

int heavyWidth(int light)
{
    return std::max(light + 1, light * 2);
}

} // namespace

void BoxDrawingPainter::draw(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth)
{
    const int light = std::max(1, lineWidth);
    if (c >= 0x2580 && c <= 0x259f) {
        drawBlock(painter, c, cell, color);
    } else if (c >= 0xe0b0) {
        drawPowerline(painter, c, cell, color, light);
    } else if ((c >= 0x2504 && c <= 0x250b) || (c >= 0x254c && c <= 0x254f)) {
        drawDashes(painter, c, cell, color, light);
    } else if (c >= 0x256d && c <= 0x2570) {
        drawArc(painter, c, cell, color, light);
    } else if (c >= 0x2571 && c <= 0x2573) {
        drawDiagonals(painter, c, cell, color, light);
    } else {
        drawLines(painter, c, cell, color, light);
    }
}

void BoxDrawingPainter::drawLines(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int light)
{
    const Arms arms = armsTable[std::size_t(c - 0x2500)];
    const int heavy = heavyWidth(light);
    const int w = cell.width();
    const int h = cell.height();
    const int cx = w / 2;
    const int cy = h / 2;
    const Strokes up = strokesFor(arms.up, cx, light, heavy);
    const Strokes down = strokesFor(arms.down, cx, light, heavy);
    const Strokes left = strokesFor(arms.left, cy, light, heavy);
    const Strokes right = strokesFor(arms.right, cy, light, heavy);

    const auto fill = [&](int x, int y, int width, int height) {
        if (width > 0 && height > 0)
            painter.fillRect(cell.left() + x, cell.top() + y, width, height, color);
    };
    const auto endOf = [](const Strokes& s, bool lastStroke) { return (lastStroke ? s.last : s.first) + s.thickness; };
    const auto startOf = [](const Strokes& s, bool lastStroke) { return lastStroke ? s.last : s.first; };

    // Where a stroke meets the centre. `own` is the crossing arm on the stroke's side, `other`
    // the one on the far side; `opposite` continues the stroke's own line. A stroke meets the
    // nearer stroke of `own`, runs straight on into `opposite`, or turns the corner around the
    // farther stroke of `other`. Single strokes cross every stroke of the other direction.
    const auto reachFromStart = [&](const Strokes& s, const Strokes& own, const Strokes& other,
                                    const Strokes& opposite, int centre, const Strokes& crossA, const Strokes& crossB) {
        if (!s.isDouble) {
            if (crossA.present || crossB.present)
                return std::max(crossA.present ? endOf(crossA, true) : 0, crossB.present ? endOf(crossB, true) : 0);
            return opposite.present ? centre : centre - s.thickness / 2 + s.thickness;
        }
        if (own.present)
            return endOf(own, false);
        if (opposite.present)
            return centre;
        if (other.present)
            return endOf(other, true);
        return centre;
    };
    const auto reachFromEnd = [&](const Strokes& s, const Strokes& own, const Strokes& other, const Strokes& opposite,
                                  int centre, const Strokes& crossA, const Strokes& crossB) {
        if (!s.isDouble) {
            if (crossA.present || crossB.present)
                return std::min(crossA.present ? startOf(crossA, false) : 1 << 20,
                                crossB.present ? startOf(crossB, false) : 1 << 20);
            return opposite.present ? centre : centre - s.thickness / 2;
        }
        if (own.present)
            return startOf(own, true);
        if (opposite.present)
            return centre;
        if (other.present)
            return startOf(other, false);
        return centre;
    };

    // Left arm: the upper stroke faces the up arm, the lower one the down arm.
    if (left.present) {
        fill(0, left.first, reachFromStart(left, up, down, right, cx, up, down), left.thickness);
        if (left.isDouble)
            fill(0, left.last, reachFromStart(left, down, up, right, cx, up, down), left.thickness);
    }
    if (right.present) {
        const int firstFrom = reachFromEnd(right, up, down, left, cx, up, down);
        fill(firstFrom, right.first, w - firstFrom, right.thickness);
        if (right.isDouble) {
            const int lastFrom = reachFromEnd(right, down, up, left, cx, up, down);
            fill(lastFrom, right.last, w - lastFrom, right.thickness);
        }
    }
    if (up.present) {
        fill(up.first, 0, up.thickness, reachFromStart(up, left, right, down, cy, left, right));
        if (up.isDouble)
            fill(up.last, 0, up.thickness, reachFromStart(up, right, left, down, cy, left, right));
    }
    if (down.present) {
        const int firstFrom = reachFromEnd(down, left, right, up, cy, left, right);
        fill(down.first, firstFrom, down.thickness, h - firstFrom);
        if (down.isDouble) {
            const int lastFrom = reachFromEnd(down, right, left, up, cy, left, right);
            fill(down.last, lastFrom, down.thickness, h - lastFrom);
        }
    }
}

void BoxDrawingPainter::drawDashes(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int light)
{
    // 2504-250B: triple and quadruple dashes (horizontal, then vertical, light then heavy);
    // 254C-254F: double dashes.
    int count = 2;
    bool vertical = false;
    bool heavy = false;
    if (c <= 0x250b) {
        const int i = int(c - 0x2504);
        count = i < 4 ? 3 : 4;
        vertical = (i % 4) >= 2;
        heavy = i % 2 == 1;
    } else {
        const int i = int(c - 0x254c);
        vertical = i >= 2;
        heavy = i % 2 == 1;
    }
    const int thickness = heavy ? heavyWidth(light) : light;
    const int length = vertical ? cell.height() : cell.width();
    const int across = (vertical ? cell.width() : cell.height()) / 2 - thickness / 2;
    for (int i = 0; i < count; ++i) {
        // Each dash takes its share of the cell with the gap split at both ends, so dashes of
        // neighbouring cells keep the same rhythm.
        const int from = i * length / count;
        const int to = (i + 1) * length / count;
        const int gap = std::max(1, (to - from) / 4);
        const int start = from + gap / 2;
        const int size = std::max(1, to - from - gap);
        if (vertical)
            painter.fillRect(cell.left() + across, cell.top() + start, thickness, size, color);
        else
            painter.fillRect(cell.left() + start, cell.top() + across, size, thickness, color);
    }
}

void BoxDrawingPainter::drawArc(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int light)
{
    // 256D down and right, 256E down and left, 256F up and left, 2570 up and right.
    const double w = cell.width();
    const double h = cell.height();
    const double x = cell.width() / 2 - light / 2 + light / 2.0;
    const double y = cell.height() / 2 - light / 2 + light / 2.0;
    const bool goesDown = c == 0x256d || c == 0x256e;
    const bool goesRight = c == 0x256d || c == 0x2570;
    const double radius = std::min(w, h) / 2;
    const double edgeY = goesDown ? h : 0;
    const double edgeX = goesRight ? w : 0;
    const double bendY = y + (goesDown ? radius : -radius);
    const double bendX = x + (goesRight ? radius : -radius);
    QPainterPath path(QPointF(x, edgeY));
    path.lineTo(x, bendY);
    path.quadTo(QPointF(x, y), QPointF(bendX, y));
    path.lineTo(edgeX, y);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(cell.topLeft());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, light, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.restore();
}

void BoxDrawingPainter::drawDiagonals(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int light)
{
    const QRectF box(cell.left(), cell.top(), cell.width(), cell.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, light, Qt::SolidLine, Qt::FlatCap));
    // 2571 runs from the upper right to the lower left, 2572 from the upper left to the lower
    // right, 2573 is both.
    if (c != 0x2572)
        painter.drawLine(box.topRight(), box.bottomLeft());
    if (c != 0x2571)
        painter.drawLine(box.topLeft(), box.bottomRight());
    painter.restore();
}

namespace {

// The n-th eighth of a length, rounded, so that complementary blocks share one edge.
int eighths(int length, int n)
{
    return (length * n + 4) / 8;
}

} // namespace

void BoxDrawingPainter::drawBlock(QPainter& painter, char32_t c, const QRect& cell, const QColor& color)
{
    const int w = cell.width();
    const int h = cell.height();
    const auto fill = [&](int x0, int y0, int x1, int y1, const QColor& fillColor) {
        if (x1 > x0 && y1 > y0)
            painter.fillRect(cell.left() + x0, cell.top() + y0, x1 - x0, y1 - y0, fillColor);
    };
    if (c == 0x2580) {
        fill(0, 0, w, eighths(h, 4), color);
    } else if (c >= 0x2581 && c <= 0x2588) {
        fill(0, eighths(h, 8 - int(c - 0x2580)), w, h, color);
    } else if (c >= 0x2589 && c <= 0x258f) {
        fill(0, 0, eighths(w, int(0x2590 - c)), h, color);
    } else if (c == 0x2590) {
        fill(eighths(w, 4), 0, w, h, color);
    } else if (c >= 0x2591 && c <= 0x2593) {
        // Shades as a quarter, half and three quarters of the colour over the background.
        QColor shade = color;
        shade.setAlphaF(float(c - 0x2590) / 4);
        fill(0, 0, w, h, shade);
    } else if (c == 0x2594) {
        fill(0, 0, w, eighths(h, 1), color);
    } else if (c == 0x2595) {
        fill(eighths(w, 7), 0, w, h, color);
    } else {
        // Quadrants 2596-259F: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
        static constexpr std::uint8_t quadrants[10] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
        const int bits = quadrants[c - 0x2596];
        const int midX = eighths(w, 4);
        const int midY = eighths(h, 4);
        if (bits & 1)
            fill(0, 0, midX, midY, color);
        if (bits & 2)
            fill(midX, 0, w, midY, color);
        if (bits & 4)
            fill(0, midY, midX, h, color);
        if (bits & 8)
            fill(midX, midY, w, h, color);
    }
}

void BoxDrawingPainter::drawPowerline(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int light)
{
    // E0B0 and E0B2: solid triangles pointing right and left; E0B1 and E0B3: their outlines'
    // pointed side only. They span the whole cell height so they meet the coloured runs beside
    // them.
    const double w = cell.width();
    const double h = cell.height();
    const bool pointsRight = c == 0xe0b0 || c == 0xe0b1;
    const double base = pointsRight ? 0 : w;
    const double tip = pointsRight ? w : 0;
    QPolygonF shape;
    shape << QPointF(base, 0) << QPointF(tip, h / 2) << QPointF(base, h);
    painter.save();
    painter.translate(cell.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    if (c == 0xe0b0 || c == 0xe0b2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(shape);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, light, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(shape);
    }
    painter.restore();
}
