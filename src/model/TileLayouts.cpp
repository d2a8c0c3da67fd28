/*
 * Computes the frames of the tiling presets. tilingArea shrinks the canvas by a gap on each side,
 * with floors on both axes. balancedGrid asks gridCell for one cell per index, while rows and
 * columns split the area evenly along one axis. Every frame starts at least gap from the origin,
 * and neighbouring frames are gap apart.
 */
#include "TileLayouts.h"

#include "FrameLimits.h"

#include <algorithm>
#include <cmath>

QSizeF TileLayouts::tilingArea(const QSizeF& canvasSize)
{
    const QSizeF canvas = FrameLimits::size(canvasSize);
    // A 1000 x 700 canvas gives 984 x 684; a 200 x 150 canvas gives 300 x 200, which is larger
    // than the canvas itself.
    return {std::max(canvas.width() - 2 * gap, smallestAreaWidth),
            std::max(canvas.height() - 2 * gap, smallestAreaHeight)};
}

QList<QRectF> TileLayouts::balancedGrid(qsizetype count, const QSizeF& canvasSize)
{
    const QSizeF area = tilingArea(canvasSize);
    QList<QRectF> frames;
    // A negative count reserves nothing and the loop adds nothing, so the result is an empty list.
    frames.reserve(std::max<qsizetype>(count, 0));
    for (qsizetype k = 0; k < count; ++k)
        frames.append(gridCell(k, count, area));
    return frames;
}

QList<QRectF> TileLayouts::rows(qsizetype count, const QSizeF& canvasSize)
{
    const QSizeF area = tilingArea(canvasSize);
    QList<QRectF> frames;
    if (count <= 0)
        return frames;
    // Rows share the height left after count - 1 gaps: 684 high with 3 rows gives (684 - 16) / 3 ≈
    // 222.7. With many rows the 90-point floor wins, and the rows run past the area's bottom.
    const double rowHeight = std::max((area.height() - gap * double(count - 1)) / double(count),
                                      smallestRowHeight);
    frames.reserve(count);
    for (qsizetype k = 0; k < count; ++k)
        frames.append(QRectF(gap, gap + double(k) * (rowHeight + gap), area.width(), rowHeight));
    return frames;
}

QList<QRectF> TileLayouts::columns(qsizetype count, const QSizeF& canvasSize)
{
    const QSizeF area = tilingArea(canvasSize);
    QList<QRectF> frames;
    if (count <= 0)
        return frames;
    // 984 wide with 4 columns gives (984 - 24) / 4 = 240. Past the 160-point floor, the columns
    // run off the right edge.
    const double columnWidth = std::max((area.width() - gap * double(count - 1)) / double(count),
                                        smallestColumnWidth);
    frames.reserve(count);
    for (qsizetype k = 0; k < count; ++k)
        frames.append(QRectF(gap + double(k) * (columnWidth + gap), gap, columnWidth, area.height()));
    return frames;
}

// Up to six windows get hand-made arrangements that keep the cells large; from seven on the
// windows fill rows of equal cells.
QRectF TileLayouts::gridCell(qsizetype k, qsizetype count, const QSizeF& area)
{
    const double areaWidth = area.width();
    const double areaHeight = area.height();
    // half and third are the widths of two or three cells side by side with gaps between them;
    // halfHeight is one of two stacked rows.
    const double half = (areaWidth - gap) / 2;
    const double third = (areaWidth - 2 * gap) / 3;
    const double halfHeight = (areaHeight - gap) / 2;
    switch (count) {
    case 1:
        return {gap, gap, areaWidth, areaHeight};
    case 2:
        return {gap + double(k) * (half + gap), gap, half, areaHeight};
    case 3:
        if (k < 2)
            return {gap + double(k) * (half + gap), gap, half, halfHeight};
        // The third window spans the full width under the first two; the height left after the top
        // row and one gap equals halfHeight.
        return {gap, halfHeight + 2 * gap, areaWidth, (areaHeight - gap) - halfHeight};
    case 4:
        return uniformCell(k, 2, 2, area);
    case 5:
        if (k < 3)
            return {gap + double(k) * (third + gap), gap, third, halfHeight};
        return {gap + double(k - 3) * (half + gap), halfHeight + 2 * gap, half, halfHeight};
    case 6:
        return uniformCell(k, 3, 2, area);
    default: {
        // The column count is the square root rounded up, and the row count is just enough to hold
        // count. For example, 7 gives 3 columns and 3 rows, with one cell in the last row.
        const auto columnCount = qsizetype(std::ceil(std::sqrt(double(count))));
        const auto rowCount = qsizetype(std::ceil(double(count) / double(columnCount)));
        return uniformCell(k, columnCount, rowCount, area);
    }
    }
}

QRectF TileLayouts::uniformCell(qsizetype k, qsizetype columnCount, qsizetype rowCount,
                                const QSizeF& area)
{
    const double cellWidth = (area.width() - gap * double(columnCount - 1)) / double(columnCount);
    const double cellHeight = (area.height() - gap * double(rowCount - 1)) / double(rowCount);
    // Cells fill row by row: k = 4 with 3 columns lands in column 1, row 1.
    const qsizetype column = k % columnCount;
    const qsizetype row = k / columnCount;
    return {gap + double(column) * (cellWidth + gap), gap + double(row) * (cellHeight + gap),
            cellWidth, cellHeight};
}
