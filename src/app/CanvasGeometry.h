#pragma once

#include "Workspace.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>

// The canvas's layout rules as pure functions, so they are tested without widgets.
class CanvasGeometry
{
public:
    static constexpr double dockBarHeight = 42;
    static constexpr double minimumDockCanvasHeight = 200;
    static constexpr double maximizedInset = 4;
    static constexpr QSizeF fontHudCornerSize{140, 52};

    // The canvas area: the content less the dock while the dock shows.
    static QSizeF canvasArea(const QSizeF& content, bool dockShown);
    // The size handed to the dock, tiling and fitting: never less than 200 high.
    static QSizeF layoutCanvasSize(const QSizeF& content);

    // A maximized workspace is drawn over the canvas from a copy; the stored frame is untouched.
    // The copy is made field by field, so a window without tabs never gets a fresh default tab.
    static Workspace displayCopy(const Workspace& workspace, const QSizeF& canvasArea);

    // Where a window is drawn: its stored frame kept off negative coordinates and at least the
    // minimum window size.
    static QRectF drawnFrame(const Workspace& workspace);

    // True when a shown window is maximized or its frame, as drawn, overlaps the top-right
    // corner where the font-size overlay sits.
    static bool isFontHUDCovered(const QList<Workspace>& workspaces, const QSizeF& canvasArea);

    // The shown windows from back to front: list order, with the focused window on top.
    static QList<QUuid> stackingOrder(const QList<Workspace>& workspaces,
                                      const std::optional<QUuid>& focusedId);

    // Top-left corners of the dots of the canvas grid.
    static QList<QPointF> dotGrid(const QSizeF& canvasArea, double step);
};
