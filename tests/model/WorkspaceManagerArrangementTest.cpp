/*
 * Tests how the manager moves, resizes, tiles, fits and restores windows, and how it saves and
 * applies named layouts. Each slot seeds a fresh WorkspaceManagerFixture, drives the manager
 * directly or through run(), which maps step names to manager calls, and compares frames,
 * minimized flags, focus and the tiled and fitted flags. Expected frames for presets come from
 * TileLayouts and CanvasFit, the same helpers the arrangements are built from, over one shared
 * canvas. Hostile numbers such as NaN, infinities and 1e300 are fed in to check that the model
 * only ever holds bounded finite frames. Several tests chain steps so that undo has to return to
 * an arrangement remembered before later steps.
 */
#include "FrameLimits.h"
#include "WorkspaceManagerFixture.h"

#include "RecordJson.h"
#include "CanvasFit.h"
#include "TileLayouts.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Shorthands for the broken inputs fed to moves, resizes, fits and layouts.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// 1216 x 816 tiles into 1200 x 800 and fits into 1184 x 784.
const QSizeF canvas(1216, 816);

// A frame passes only if every coordinate and extent is finite and no larger than 1,000,000 in
// size. That is the same bound the clamped frames in the tests below reach.
bool allFinite(const QList<QRectF>& frames)
{
    for (const QRectF& frame : frames) {
        for (double value : {frame.x(), frame.y(), frame.width(), frame.height()}) {
            if (!std::isfinite(value) || std::abs(value) > 1'000'000)
                return false;
        }
    }
    return true;
}

} // namespace

class WorkspaceManagerArrangementTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

    WorkspaceManager& manager() { return *f->manager; }

    // Four windows in a free arrangement, the third minimized; the last one is focused.
    QList<Workspace> freeWindows()
    {
        return f->useWindows({WorkspaceManagerFixture::window("A", QRectF(40, 30, 500, 300)),
                              WorkspaceManagerFixture::window("B", QRectF(600, 50, 400, 350)),
                              WorkspaceManagerFixture::window("C", QRectF(70, 500, 300, 200), true),
                              WorkspaceManagerFixture::window("D", QRectF(300, 420, 640, 260))});
    }

    // Steps are applied in the order given; "layout" applies the first saved layout, so callers
    // must set one before using it. An unknown step name records a test failure.
    void run(const QString& step)
    {
        if (step == "grid") manager().applyDynamicGrid(canvas);
        else if (step == "rows") manager().applyDynamicHorizontalRows(canvas);
        else if (step == "columns") manager().applyDynamicVerticalColumns(canvas);
        else if (step == "undo") manager().undoTile();
        else if (step == "fit") manager().fitToCanvas(canvas);
        else if (step == "layout") manager().applySavedLayout(manager().savedLayouts().first());
        else QFAIL(qPrintable("unknown step " + step));
    }

private slots:
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    // ---- Moving and resizing

    void moveSnapsToVisibleWindowsOnly_data()
    {
        QTest::addColumn<bool>("neighbourMinimized");
        QTest::addColumn<bool>("neighbourMaximized");
        QTest::addColumn<double>("expectedX");
        // The neighbour's right edge is 100 + 200 = 300; moving M to x = 300 snaps it to 308 when
        // the neighbour counts. A minimized neighbour is no target, so M stays at 300. A maximized
        // one still counts by its stored frame.
        QTest::newRow("shown neighbour") << false << false << 308.0;
        QTest::newRow("minimized neighbour is no target") << true << false << 300.0;
        QTest::newRow("maximized neighbour counts with its stored frame") << false << true << 308.0;
    }

    void moveSnapsToVisibleWindowsOnly()
    {
        QFETCH(bool, neighbourMinimized);
        QFETCH(bool, neighbourMaximized);
        QFETCH(double, expectedX);
        Workspace neighbour = WorkspaceManagerFixture::window("N", QRectF(100, 600, 200, 100), neighbourMinimized);
        neighbour.isMaximized = neighbourMaximized;
        const QList<Workspace> windows =
            f->useWindows({neighbour, WorkspaceManagerFixture::window("M", QRectF(500, 100, 300, 200))});
        manager().setIsTiled(true);
        manager().setIsFitted(true);
        // A drag writes no state by itself.
        QVERIFY(!f->writesState([&] {
            manager().updateWorkspacePositionWithSnapping(windows[1].id, QPointF(300, 100), QSizeF(1000, 800));
        }));
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(1)), QRectF(expectedX, 100, 300, 200));
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(100, 600, 200, 100));
        // Moving a window clears both arrangement flags, while the neighbour's frame stays put.
        QVERIFY(!manager().isTiled() && !manager().isFitted());
    }

    void brokenPositionsAndSizesNeverReachTheModel_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QSizeF>("canvasSize");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");
        // NaN falls back to position (8, 8) and the 260 x 160 minimum size. In the second row
        // +infinity clamps x to 1,000,000, -infinity gives y = 8, and the width becomes
        // maximumExtent while the negative height gives the minimum 160. 1e300 clamps to 1,000,000
        // and maximumExtent.
        QTest::newRow("NaN") << QPointF(notANumber, notANumber) << QSizeF(notANumber, notANumber)
                             << QSizeF(notANumber, notANumber) << QRectF(8, 8, 260, 160);
        QTest::newRow("infinities") << QPointF(infinity, -infinity) << QSizeF(infinity, infinity)
                                    << QSizeF(infinity, -infinity) << QRectF(1'000'000, 8, FrameLimits::maximumExtent, 160);
        QTest::newRow("huge") << QPointF(1e300, 1e300) << QSizeF(1000, 800) << QSizeF(1e300, 1e300)
                              << QRectF(1'000'000, 1'000'000, FrameLimits::maximumExtent, FrameLimits::maximumExtent);
    }

    void brokenPositionsAndSizesNeverReachTheModel()
    {
        QFETCH(QPointF, position);
        QFETCH(QSizeF, canvasSize);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, expected);
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A")});
        // The broken canvas size goes in with the move, so snapping must cope with it as well.
        manager().updateWorkspacePositionWithSnapping(windows[0].id, position, canvasSize);
        manager().updateWorkspaceSize(windows[0].id, size);
        QCOMPARE(f->frames(), QList{expected});
        manager().saveState();
        // The clamped frames survive a save and decode unchanged.
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(f->statePath())), std::optional(manager().workspaces()));
    }

    void resizeHoldsTheMinimumSize_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("expected");
        // Each dimension is held at its own minimum: 500 x 100 keeps the width 500 and raises only
        // the height to 160.
        QTest::newRow("too small") << QSizeF(100, 100) << QSizeF(260, 160);
        QTest::newRow("too low") << QSizeF(500, 100) << QSizeF(500, 160);
        QTest::newRow("unchanged") << QSizeF(300, 200) << QSizeF(300, 200);
    }

    void resizeHoldsTheMinimumSize()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, expected);
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A")});
        manager().setIsTiled(true);
        manager().setIsFitted(true);
        // Resizing keeps the origin at (10, 10), writes no state and, like moving, clears both
        // arrangement flags.
        QVERIFY(!f->writesState([&] { manager().updateWorkspaceSize(windows[0].id, size); }));
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(QPointF(10, 10), expected));
        QVERIFY(!manager().isTiled() && !manager().isFitted());
    }

    void movesOfUnknownWindowsChangeNothing()
    {
        const QList<Workspace> windows = freeWindows();
        manager().setIsTiled(true);
        manager().updateWorkspacePositionWithSnapping(QUuid::createUuid(), QPointF(0, 0), canvas);
        manager().updateWorkspaceSize(QUuid::createUuid(), QSizeF(1, 1));
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(manager().isTiled());
    }

    // ---- Tiling and fitting

    void presetsArrangeTheVisibleWindows_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QList<QRectF>>("visibleFrames");
        // Three of the four windows are shown, so each preset is built for three windows over the
        // shared canvas.
        QTest::newRow("grid") << "grid" << TileLayouts::balancedGrid(3, canvas);
        QTest::newRow("rows") << "rows" << TileLayouts::rows(3, canvas);
        QTest::newRow("columns") << "columns" << TileLayouts::columns(3, canvas);
    }

    void presetsArrangeTheVisibleWindows()
    {
        QFETCH(QString, preset);
        QFETCH(QList<QRectF>, visibleFrames);
        const QList<Workspace> windows = freeWindows();
        QVERIFY(f->writesState([&] { run(preset); }));
        const QList<QRectF> frames = f->frames();
        // The shown windows take the tiles in list order, A, B, D; minimized C keeps its own
        // frame.
        QCOMPARE(frames, (QList{visibleFrames[0], visibleFrames[1], QRectF(70, 500, 300, 200), visibleFrames[2]}));
        QVERIFY(manager().isTiled() && !manager().isFitted());
        // Tiling turns tiled on and fitted off, keeps D focused and sends no terminal calls.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[3].id));
        QVERIFY(f->terminals.calls.isEmpty());
    }

    void onlyMinimizedWindowsMeanNothingToArrange()
    {
        const QList<Workspace> windows =
            f->useWindows({WorkspaceManagerFixture::window("A", QRectF(1, 2, 300, 400), true)});
        // With only a minimized window there is nothing to arrange: no step writes, no frame moves
        // and no flag turns on.
        for (const char* step : {"grid", "rows", "columns", "fit"})
            QVERIFY(!f->writesState([&] { run(step); }));
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(!manager().isTiled() && !manager().isFitted());
        // An undo with nothing remembered writes nothing either.
        QVERIFY(!f->writesState([&] { manager().undoTile(); }));
    }

    void flagsAndRememberedArrangement_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("arrangement");  // what the frames are afterwards
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("preset") << QStringList{"grid"} << "grid" << true << false;
        // Undo goes back to the arrangement from before the first preset, not the previous preset:
        // grid, rows, undo restores the free frames. The same holds when fitting or a saved layout
        // came first.
        QTest::newRow("preset, preset, undo") << QStringList{"grid", "rows", "undo"} << "free" << false << false;
        QTest::newRow("fit, preset, undo") << QStringList{"fit", "columns", "undo"} << "free" << false << false;
        // Fitting tiled rows scales the row tiles with CanvasFit and leaves tiled off. Switching
        // fitting off again brings back the rows but not the tiled flag.
        QTest::newRow("preset, fit on") << QStringList{"rows", "fit"} << "fitted rows" << false << true;
        QTest::newRow("preset, fit on, fit off") << QStringList{"rows", "fit", "fit"} << "rows" << false << false;
        // Two fit steps toggle fitting on and then off.
        QTest::newRow("fit on, fit off") << QStringList{"fit", "fit"} << "free" << false << false;
        QTest::newRow("layout, preset, undo") << QStringList{"layout", "grid", "undo"} << "free" << false << false;
        QTest::newRow("preset, layout, undo") << QStringList{"rows", "layout", "undo"} << "free" << false << false;
        QTest::newRow("undo without tiling") << QStringList{"undo"} << "free" << false << false;
    }

    void flagsAndRememberedArrangement()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, arrangement);
        QFETCH(bool, tiled);
        QFETCH(bool, fitted);
        freeWindows();
        const QList<QRectF> free = f->frames();
        // The single saved layout only moves A to (5, 5, 300, 300), shown; the "layout" step needs
        // it.
        manager().setSavedLayouts({SavedLayout{QUuid::createUuid(), "L", {{f->at(0).id, 5, 5, 300, 300, false}}}});
        for (const QString& step : steps)
            run(step);

        QList<QRectF> expected = free;
        const QList<QRectF> rows = TileLayouts::rows(3, canvas);
        // Indexes 0, 1 and 3 are A, B and D, the shown windows; C at 2 keeps its free frame in
        // every row.
        const QList<qsizetype> visible{0, 1, 3};
        if (arrangement == "grid" || arrangement == "rows") {
            const QList<QRectF> tiles = arrangement == "grid" ? TileLayouts::balancedGrid(3, canvas) : rows;
            for (qsizetype k = 0; k < 3; ++k)
                expected[visible[k]] = tiles[k];
        } else if (arrangement == "fitted rows") {
            const QList<QRectF> fittedRows = CanvasFit::fit(rows, canvas);
            for (qsizetype k = 0; k < 3; ++k)
                expected[visible[k]] = fittedRows[k];
        }
        QCOMPARE(f->frames(), expected);
        QCOMPARE(manager().isTiled(), tiled);
        QCOMPARE(manager().isFitted(), fitted);
    }

    void restoreBringsBackMinimizedStateButNotNewWindows()
    {
        QList<Workspace> windows = freeWindows();
        windows.append(WorkspaceManagerFixture::window("E", QRectF(900, 600, 300, 200)));
        f->useWindows(windows);
        const QList<QRectF> free = f->frames().mid(0, 4);
        // E goes with its last tab, which leaves no arrangement flag behind.
        manager().executeRemoveTab(windows[4].id, windows[4].tabs[0].id, false);
        manager().applyDynamicGrid(canvas);
        // A saved layout shows C and minimizes A while the free arrangement stays remembered.
        manager().applySavedLayout(SavedLayout{QUuid::createUuid(), "L",
                                               {{windows[0].id, 0, 0, 300, 300, true},
                                                {windows[2].id, 50, 60, 300, 300, std::nullopt}}});
        // E comes back while tiled: it is not part of the remembered arrangement.
        manager().undoLastClose();
        // This second grid counts four shown windows, B, C, D and E, since the layout minimized A
        // and showed C.
        manager().applyDynamicGrid(canvas);
        const QRectF tiledE = WorkspaceManagerFixture::frameOf(f->at(4));
        QCOMPARE(tiledE, TileLayouts::balancedGrid(4, canvas).last());
        // A click on a tab of C focuses it without restoring anything.
        manager().setActiveTab(windows[2].id, windows[2].tabs[0].id);

        // Undo returns to the arrangement remembered before the first grid, which the layout and
        // the second grid did not replace.
        manager().undoTile();
        // A and C return to their remembered flags, and E keeps its tiled frame since it is not in
        // the remembered arrangement.
        QCOMPARE(f->minimizedFlags(), (QList<bool>{false, false, true, false, false}));
        QCOMPARE(f->frames().mid(0, 4), free);
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(4)), tiledE);
        // C, focused, went back to the dock: the focus moves to the first shown window.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[0].id));
    }

    void windowRestoredByFocusingStaysShown_data()
    {
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<QString>("restore");
        // Each row arranges, focuses minimized C and then undoes the arrangement or switches
        // fitting off.
        QTest::newRow("tiling undone") << "grid" << "undo";
        QTest::newRow("fitting switched off") << "fit" << "fit";
        QTest::newRow("saved layout undone") << "layout" << "undo";
    }

    void windowRestoredByFocusingStaysShown()
    {
        QFETCH(QString, arrange);
        QFETCH(QString, restore);
        const QList<Workspace> windows = freeWindows();
        manager().setSavedLayouts({SavedLayout{QUuid::createUuid(), "L", {{windows[0].id, 5, 5, 300, 300, false}}}});
        run(arrange);
        manager().focusWorkspace(windows[2].id);
        // Focusing a minimized window during an arrangement shows it.
        QVERIFY(!f->at(2).isMinimized);
        run(restore);
        // Ending the arrangement does not hide C again; it stays shown, focused and at its own
        // free frame.
        QCOMPARE(f->minimizedFlags(), (QList<bool>{false, false, false, false}));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[2].id));
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(2)), QRectF(70, 500, 300, 200));
    }

    void windowBroughtBackByUndoStaysShown()
    {
        const QList<Workspace> windows = freeWindows();
        manager().fitToCanvas(canvas);
        // Closing the last tab of C leaves fitting on; undo brings C back as a shown window.
        manager().executeRemoveTab(windows[2].id, windows[2].tabs[0].id, false);
        manager().undoLastClose();
        // The restored window is appended at index 3, behind the three that stayed open.
        QCOMPARE(f->at(3).id, windows[2].id);
        QVERIFY(!f->at(3).isMinimized);
        manager().fitToCanvas(canvas);
        // This second fitToCanvas switches fitting off, and it keeps the restored window shown and
        // focused.
        QVERIFY(!manager().isFitted());
        QVERIFY(!f->at(3).isMinimized);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[2].id));
    }

    void fittingUsesTheRememberedFramesOnEveryResize()
    {
        f->useWindows({WorkspaceManagerFixture::window("A", QRectF(0, 0, 500, 400)),
                       WorkspaceManagerFixture::window("B", QRectF(500, 0, 500, 400)),
                       WorkspaceManagerFixture::window("C", QRectF(3, 4, 50, 60), true)});
        QVERIFY(f->writesState([&] { manager().fitToCanvas(QSizeF(1032, 632)); }));
        // The shown frames span 1000 x 400; on 1032 x 632 they fill 1000 x 600 with a 16-point
        // margin each side, so widths stay 500 and heights grow to 600. Minimized C keeps its
        // frame.
        QCOMPARE(f->frames(), (QList{QRectF(16, 16, 500, 600), QRectF(516, 16, 500, 600), QRectF(3, 4, 50, 60)}));
        // A refit to a smaller canvas in between does not change what the next refit starts from.
        manager().reapplyFit(QSizeF(300, 200));
        // Refitting to the first canvas gives the same frames again, so each fit starts from the
        // remembered frames, not the last fitted ones.
        QVERIFY(f->writesState([&] { manager().reapplyFit(QSizeF(1032, 632)); }));
        QCOMPARE(f->frames(), (QList{QRectF(16, 16, 500, 600), QRectF(516, 16, 500, 600), QRectF(3, 4, 50, 60)}));
        manager().fitToCanvas(canvas);
        // Once fitting is off, reapplyFit writes nothing and the original frames are back.
        QVERIFY(!f->writesState([&] { manager().reapplyFit(QSizeF(1032, 632)); }));
        QCOMPARE(f->frames(), (QList{QRectF(0, 0, 500, 400), QRectF(500, 0, 500, 400), QRectF(3, 4, 50, 60)}));
    }

    void fittingADegenerateArrangementTilesIt()
    {
        // Two zero-size frames at one point give nothing to scale, so fitting tiles them into a
        // balanced grid instead.
        f->useWindows({WorkspaceManagerFixture::window("A", QRectF(50, 50, 0, 0)),
                       WorkspaceManagerFixture::window("B", QRectF(50, 50, 0, 0))});
        manager().fitToCanvas(canvas);
        QCOMPARE(f->frames(), TileLayouts::balancedGrid(2, canvas));
        // Only the fitted flag is set, even though the frames are grid tiles.
        QVERIFY(manager().isFitted() && !manager().isTiled());
    }

    void fittingAndTilingStayFiniteOnBrokenCanvasSizes()
    {
        freeWindows();
        // Each broken canvas is paired with a different entry point: fit, refit and a column
        // preset.
        manager().fitToCanvas(QSizeF(infinity, notANumber));
        QVERIFY(allFinite(f->frames()));
        manager().reapplyFit(QSizeF(-infinity, 1e300));
        QVERIFY(allFinite(f->frames()));
        manager().applyDynamicVerticalColumns(QSizeF(notANumber, infinity));
        QVERIFY(allFinite(f->frames()));
    }

    void undoTileAsksForFocus()
    {
        const QList<Workspace> windows = freeWindows();
        manager().applyDynamicGrid(canvas);
        QVERIFY(f->terminals.calls.isEmpty());
        // Tiling itself sends no terminal calls; undoing it writes state and asks to focus the
        // first tab of D, the focused window.
        QVERIFY(f->writesState([&] { manager().undoTile(); }));
        QCOMPARE(f->terminals.calls, QStringList{f->focusCall(windows[3].tabs[0].id)});
    }

    // ---- Saved layouts

    void savedLayoutRecordsEveryWindow()
    {
        const QList<Workspace> windows = freeWindows();
        QVERIFY(f->writes(f->layoutsPath(), [&] { manager().saveCurrentLayout("Setup 1"); }));
        QCOMPARE(manager().savedLayouts().size(), 1);
        const SavedLayout& layout = manager().savedLayouts().first();
        QCOMPARE(layout.name, QString("Setup 1"));
        QCOMPARE(layout.snapshots.size(), 4);
        // Minimized C is recorded with its frame and true, and shown windows get an explicit false
        // rather than no flag.
        QCOMPARE(layout.snapshots[2], (WindowLayoutSnapshot{windows[2].id, 70, 500, 300, 200, true}));
        QCOMPARE(layout.snapshots[0].isMinimized, std::optional(false));
        QCOMPARE(RecordJson::decodeLayouts(TestHome::read(f->layoutsPath())), std::optional(manager().savedLayouts()));
        // Saving a layout leaves the windows and the tiled flag as they were.
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(!manager().isTiled());
    }

    void applyingASavedLayout_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QList<bool>>("minimizedAfter");
        QTest::addColumn<int>("focusedAfter");
        // "recorded": A and D shown, B minimized, and C, left out of the layout, keeps its
        // minimized flag. "older": snapshots without a flag show every listed window, C included.
        // "hides focused": minimizing focused D moves the focus to the first shown window, B.
        // "closed": a snapshot of an unknown id is skipped.
        QTest::newRow("recorded minimized state comes back") << "recorded" << QList<bool>{false, true, true, false} << 3;
        QTest::newRow("older snapshots without the flag show the window") << "older" << QList<bool>{false, false, false, false} << 3;
        QTest::newRow("focused window minimized: first shown takes the focus") << "hides focused" << QList<bool>{true, false, true, true} << 1;
        QTest::newRow("closed windows are skipped") << "closed" << QList<bool>{false, false, true, false} << 3;
    }

    void applyingASavedLayout()
    {
        QFETCH(QString, situation);
        QFETCH(QList<bool>, minimizedAfter);
        QFETCH(int, focusedAfter);
        const QList<Workspace> windows = freeWindows();
        const QUuid closed = QUuid::createUuid();
        QList<WindowLayoutSnapshot> snapshots;
        if (situation == "recorded" || situation == "hides focused") {
            snapshots = {{windows[0].id, 1, 2, 300, 200, situation == "hides focused"},
                         {windows[1].id, 5, 6, 300, 200, situation == "recorded"},
                         {windows[3].id, 9, 10, 300, 200, situation == "hides focused"}};
        } else if (situation == "older") {
            snapshots = {{windows[0].id, 1, 2, 300, 200, std::nullopt},
                         {windows[1].id, 5, 6, 300, 200, std::nullopt},
                         {windows[2].id, 7, 8, 300, 200, std::nullopt},
                         {windows[3].id, 9, 10, 300, 200, std::nullopt}};
        } else {
            snapshots = {{windows[0].id, 1, 2, 300, 200, false}, {closed, 3, 4, 300, 200, false}};
        }
        const SavedLayout layout{QUuid::createUuid(), "L", snapshots};
        // Applying a layout always writes state, turns tiled on and fitted off, and puts A at (1,
        // 2, 300, 200).
        QVERIFY(f->writesState([&] { manager().applySavedLayout(layout); }));
        QCOMPARE(f->minimizedFlags(), minimizedAfter);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[focusedAfter].id));
        QVERIFY(manager().isTiled() && !manager().isFitted());
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(1, 2, 300, 200));
        if (situation == "closed") {
            // Windows left out of the layout keep their frames, and the skipped id adds no window.
            QCOMPARE(f->frames().mid(1), (QList{QRectF(600, 50, 400, 350), QRectF(70, 500, 300, 200),
                                                QRectF(300, 420, 640, 260)}));
            QCOMPARE(manager().workspaces().size(), 4);
        }
    }

    void layoutWhoseWindowsAreAllGone()
    {
        const QList<Workspace> windows = freeWindows();
        // Focus is first set to an id no window has, so the focus fix-up below is visible.
        manager().setFocusedWorkspaceId(QUuid::createUuid());
        const SavedLayout layout{QUuid::createUuid(), "Gone", {{QUuid::createUuid(), 1, 2, 3, 4, false}}};
        // Even a layout matching no window writes state and turns tiling on while leaving every
        // frame alone. It moves the stray focus to the first window.
        QVERIFY(f->writesState([&] { manager().applySavedLayout(layout); }));
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(manager().isTiled());
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[0].id));
    }

    void layoutWithBrokenNumbersStaysFinite()
    {
        const QList<Workspace> windows = freeWindows();
        manager().applySavedLayout(
            SavedLayout{QUuid::createUuid(), "L", {{windows[0].id, notANumber, infinity, -infinity, 1e300, false}}});
        // Layout numbers are clamped per value: NaN x becomes 0, +infinity y becomes 1,000,000,
        // the -infinity width becomes 0 and the 1e300 height becomes maximumExtent.
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(0, 1'000'000, 0, FrameLimits::maximumExtent));
    }

    void renameAndRemoveLayouts()
    {
        freeWindows();
        manager().saveCurrentLayout("Setup 1");
        // Saving the same name twice keeps two layouts with distinct ids.
        manager().saveCurrentLayout("Setup 1");
        const QList<SavedLayout> layouts = manager().savedLayouts();
        QVERIFY(layouts[0].id != layouts[1].id);

        // Renaming an unknown layout writes nothing, while a real rename writes the layouts file
        // and keeps the spaces around the name.
        QVERIFY(!f->writes(f->layoutsPath(), [&] { manager().renameSavedLayout(QUuid::createUuid(), "X"); }));
        QVERIFY(f->writes(f->layoutsPath(), [&] { manager().renameSavedLayout(layouts[1].id, " Work "); }));
        QCOMPARE(manager().savedLayouts()[1].name, QString(" Work "));
        QCOMPARE(manager().savedLayouts()[0].name, QString("Setup 1"));

        // Removing an unknown id still writes the layouts file, though the list keeps both
        // entries.
        QVERIFY(f->writes(f->layoutsPath(), [&] { manager().removeSavedLayout(QUuid::createUuid()); }));
        QCOMPARE(manager().savedLayouts().size(), 2);
        QCOMPARE(RecordJson::decodeLayouts(TestHome::read(f->layoutsPath())), std::optional(manager().savedLayouts()));
        // Removing by id drops only that layout and keeps the order of the rest.
        manager().removeSavedLayout(layouts[0].id);
        QCOMPARE(manager().savedLayouts().size(), 1);
        QCOMPARE(manager().savedLayouts()[0].id, layouts[1].id);
    }
};

QTEST_GUILESS_MAIN(WorkspaceManagerArrangementTest)
#include "WorkspaceManagerArrangementTest.moc"
