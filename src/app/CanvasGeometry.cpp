/*
 * Pure static layout rules for the canvas: the usable area with or without the dock, the frame a
 * maximized or out-of-range window is drawn with, whether any shown window covers the font-size
 * overlay's corner, back-to-front order and dot positions. With the dock showing, content 180 high
 * gives a canvas area 138 high, while layoutCanvasSize keeps 200.
 */
#include "CanvasGeometry.h"

#include <algorithm>

QSizeF CanvasGeometry::canvasArea(const QSizeF& content, bool dockShown)
{
    return {content.width(), dockShown ? content.height() - dockBarHeight : content.height()};
}

QSizeF CanvasGeometry::layoutCanvasSize(const QSizeF& content)
{
    return {content.width(), std::max(content.height() - dockBarHeight, minimumDockCanvasHeight)};
}

Workspace CanvasGeometry::displayCopy(const Workspace& workspace, const QSizeF& canvasArea)
{
    // For a 1000 by 700 area the copy's frame is (4, 4, 992, 692).
    Workspace copy = workspace;
    copy.x = maximizedInset;
    copy.y = maximizedInset;
    copy.width = canvasArea.width() - 2 * maximizedInset;
    copy.height = canvasArea.height() - 2 * maximizedInset;
    copy.isMinimized = false;
    copy.isMaximized = true;
    if (!copy.activeTabId && !copy.tabs.isEmpty())
        copy.activeTabId = copy.tabs.first().id;
    return copy;
}

QRectF CanvasGeometry::drawnFrame(const Workspace& workspace)
{
    return {std::max(workspace.x, 0.0), std::max(workspace.y, 0.0),
            std::max(workspace.width, Workspace::minimumWidth),
            std::max(workspace.height, Workspace::minimumHeight)};
}

bool CanvasGeometry::isFontHUDCovered(const QList<Workspace>& workspaces, const QSizeF& canvasArea)
{
    // For a canvas 1000 wide the corner spans x 860 to 1000 and y 0 to 52.
    const QRectF corner(QPointF(canvasArea.width() - fontHudCornerSize.width(), 0), fontHudCornerSize);
    return std::any_of(workspaces.cbegin(), workspaces.cend(), [&](const Workspace& w) {
        if (w.isMinimized)
            return false;
        return w.isMaximized || drawnFrame(w).intersects(corner);
    });
}

QList<QUuid> CanvasGeometry::stackingOrder(const QList<Workspace>& workspaces,
                                           const std::optional<QUuid>& focusedId)
{
    QList<QUuid> order;
    std::optional<QUuid> focusedShown;
    for (const Workspace& workspace : workspaces) {
        if (workspace.isMinimized)
            continue;
        // Only the first entry with the focused id is held back for the top; later duplicates keep
        // their list position.
        if (focusedId == workspace.id && !focusedShown)
            focusedShown = workspace.id;
        else
            order.append(workspace.id);
    }
    if (focusedShown)
        order.append(*focusedShown);
    return order;
}

QList<QPointF> CanvasGeometry::dotGrid(const QSizeF& canvasArea, double step)
{
    QList<QPointF> dots;
    if (canvasArea.width() <= 0 || canvasArea.height() <= 0 || step <= 0)
        return dots;
    // An area 10 by 5 with step 4 gives x 0, 4, 8 and y 0, 4, six dots in all.
    for (double x = 0; x < canvasArea.width(); x += step) {
        for (double y = 0; y < canvasArea.height(); y += step)
            dots.append({x, y});
    }
    return dots;
}
