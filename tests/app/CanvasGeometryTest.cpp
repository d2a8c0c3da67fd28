/*
 * Runs Qt tests on CanvasGeometry's pure functions: whether frames cover the font HUD corner, the
 * display copy of a maximized window, stacking order, the dot grid and the canvas sizes. The frame
 * helper builds a Workspace with a fresh id and the given frame and flags. fontHudCovered runs
 * once for each row of the table in fontHudCovered_data, on a 1000 x 700 canvas.
 */
#include "CanvasGeometry.h"

#include <QtTest>

namespace {

Workspace frame(double x, double y, double w, double h, bool minimized = false, bool maximized = false)
{
    Workspace workspace;
    workspace.id = QUuid::createUuid();
    workspace.x = x;
    workspace.y = y;
    workspace.width = w;
    workspace.height = h;
    workspace.isMinimized = minimized;
    workspace.isMaximized = maximized;
    return workspace;
}

} // namespace

class CanvasGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void fontHudCovered_data()
    {
        QTest::addColumn<QList<Workspace>>("workspaces");
        QTest::addColumn<bool>("covered");
        QTest::newRow("none") << QList<Workspace>{} << false;
        QTest::newRow("frame in the corner") << QList<Workspace>{frame(870, 30, 300, 200)} << true;
        // Moving the same frame from y 30 to y 60 clears the corner.
        QTest::newRow("moved below the corner") << QList<Workspace>{frame(870, 60, 300, 200)} << false;
        // A frame that ends at x 860 only touches the region and does not cover it.
        QTest::newRow("only touching its left edge") << QList<Workspace>{frame(560, 0, 300, 200)} << false;
        // A maximized window covers the corner wherever its stored frame is.
        QTest::newRow("maximized anywhere") << QList<Workspace>{frame(0, 300, 10, 10, false, true)} << true;
        QTest::newRow("narrow frame drawn at the minimum width") << QList<Workspace>{frame(750, 0, 100, 40)} << true;
        QTest::newRow("frame left of the canvas drawn from 0") << QList<Workspace>{frame(-2000, 0, 2800, 40)} << true;
        // Being minimized wins over being maximized.
        QTest::newRow("minimized in the corner") << QList<Workspace>{frame(870, 0, 300, 200, true, true)} << false;
    }

    void fontHudCovered()
    {
        QFETCH(QList<Workspace>, workspaces);
        QFETCH(bool, covered);
        QCOMPARE(CanvasGeometry::isFontHUDCovered(workspaces, QSizeF(1000, 700)), covered);
    }

    void maximizedCopyFillsCanvasAndKeepsStoredFrame()
    {
        Workspace stored = frame(100, 120, 300, 200, false, true);
        stored.tabs = {TabItem(QUuid::createUuid(), "a", "/"), TabItem(QUuid::createUuid(), "b", "/")};
        const Workspace copy = CanvasGeometry::displayCopy(stored, QSizeF(1200, 700));
        // The copy fills the canvas less a 4-pixel margin on each side: 1200 - 8 = 1192 and 700 -
        // 8 = 692.
        QCOMPARE(QRectF(copy.x, copy.y, copy.width, copy.height), QRectF(4, 4, 1192, 692));
        QVERIFY(copy.isMaximized && !copy.isMinimized);
        // The first tab becomes the active one.
        QCOMPARE(copy.activeTabId, std::optional(stored.tabs.first().id));
        QCOMPARE(copy.tabs, stored.tabs);
        // The stored frame stays as it was; only the copy is resized.
        QCOMPARE(stored.x, 100.0);
    }

    void maximizedCopyOfWindowWithoutTabsGetsNoTab()
    {
        const Workspace copy = CanvasGeometry::displayCopy(frame(0, 0, 10, 10, false, true), QSizeF(800, 600));
        QVERIFY(copy.tabs.isEmpty());
        QVERIFY(!copy.activeTabId);
    }

    void stackingPutsFocusedOnTopAndSkipsMinimized()
    {
        const QList<Workspace> windows{frame(0, 0, 1, 1), frame(0, 0, 1, 1), frame(0, 0, 1, 1, true), frame(0, 0, 1, 1)};
        // The focused window goes last, on top, and the minimized one is left out.
        QCOMPARE(CanvasGeometry::stackingOrder(windows, windows[0].id),
                 (QList<QUuid>{windows[1].id, windows[3].id, windows[0].id}));
        QCOMPARE(CanvasGeometry::stackingOrder(windows, std::nullopt),
                 (QList<QUuid>{windows[0].id, windows[1].id, windows[3].id}));
        // Focusing a minimized window leaves the stacking order unchanged.
        QCOMPARE(CanvasGeometry::stackingOrder(windows, windows[2].id),
                 (QList<QUuid>{windows[0].id, windows[1].id, windows[3].id}));
    }

    void dotGrid()
    {
        QCOMPARE(CanvasGeometry::dotGrid(QSizeF(64, 64), 32),
                 (QList<QPointF>{{0, 0}, {0, 32}, {32, 0}, {32, 32}}));
        // Points at 0..936 give 40 columns, and points at 0..576 give 25 rows, since 600 is past
        // 598.
        QCOMPARE(CanvasGeometry::dotGrid(QSizeF(960, 598), 24).size(), 40 * 25);
        QVERIFY(CanvasGeometry::dotGrid(QSizeF(0, 500), 24).isEmpty());
    }

    void canvasSizes()
    {
        // With the flag set, 42 is taken off the height; the width stays the same.
        QCOMPARE(CanvasGeometry::canvasArea(QSizeF(1000, 700), true), QSizeF(1000, 658));
        QCOMPARE(CanvasGeometry::canvasArea(QSizeF(1000, 700), false), QSizeF(1000, 700));
        // A height of 220 comes out as 200 for layout.
        QCOMPARE(CanvasGeometry::layoutCanvasSize(QSizeF(1000, 220)), QSizeF(1000, 200));
    }
};

// The tests run without a GUI.
QTEST_GUILESS_MAIN(CanvasGeometryTest)
#include "CanvasGeometryTest.moc"
