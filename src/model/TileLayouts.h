#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// The frames of the three tiling presets for n visible windows on a canvas of a given size: a
// balanced grid, horizontal rows and vertical columns. Pure geometry; frames are in list order
// of the visible windows. Nothing is clamped to the canvas: many windows run past its edge.
class TileLayouts
{
public:
    // Origin of the tiled area and gap between two tiled windows.
    static constexpr double gap = 8;
    static constexpr double smallestAreaWidth = 300;
    static constexpr double smallestAreaHeight = 200;
    static constexpr double smallestRowHeight = 90;
    static constexpr double smallestColumnWidth = 160;

    // The area the presets fill: the canvas less the margins, never below 300 x 200.
    // A canvas size that is NaN or infinite is taken as 0 or as the largest coordinate.
    static QSizeF tilingArea(const QSizeF& canvasSize);

    static QList<QRectF> balancedGrid(qsizetype count, const QSizeF& canvasSize);
    static QList<QRectF> rows(qsizetype count, const QSizeF& canvasSize);
    static QList<QRectF> columns(qsizetype count, const QSizeF& canvasSize);

private:
    static QRectF gridCell(qsizetype index, qsizetype count, const QSizeF& area);
    static QRectF uniformCell(qsizetype index, qsizetype columnCount, qsizetype rowCount,
                              const QSizeF& area);
};
