/*
 * Tests ArrangementPlanner on its own. Tiling presets, undo, the fit toggle, refitting and
 * applying a saved layout each return an optional Step that holds new windows, the flags in the
 * order tiled then fitted, and whether minimized states were set; an empty result means there was
 * nothing to do. The planner remembers the free arrangement that undo and fit-off return to, and
 * these tests check which operation records it and which keeps it. The run helper applies a step's
 * windows and flags as the state object would, so a sequence of steps can be replayed. Edits to
 * saved layouts return changed, unchanged or refused, and are checked against the resulting list
 * of names and the limits on names and counts.
 */
#include "ArrangementPlanner.h"

#include "CanvasFit.h"
#include "ReadLimits.h"
#include "TileLayouts.h"

#include <QtTest>

// Registered so that presets and edit outcomes can be QTest data columns.
Q_DECLARE_METATYPE(ArrangementPlanner::Preset)
Q_DECLARE_METATYPE(ArrangementPlanner::LayoutEdit)

namespace {

using Flags = ArrangementPlanner::Flags;
using LayoutEdit = ArrangementPlanner::LayoutEdit;
using Step = ArrangementPlanner::Step;

// 1216 x 816 tiles into 1200 x 800 and fits into 1184 x 784.
const QSizeF canvas(1216, 816);

// Each window gets a fresh id, the given frame and one tab, so windows built from the same
// arguments still compare unequal.
Workspace window(const QString& name, const QRectF& frame, bool minimized = false)
{
    return Workspace(QUuid::createUuid(), name, frame.x(), frame.y(), frame.width(), frame.height(), minimized, false,
                     {TabItem(QUuid::createUuid(), "Tab 1", "/tmp")});
}

QList<QRectF> framesOf(const QList<Workspace>& windows)
{
    QList<QRectF> frames;
    for (const Workspace& w : windows)
        frames.append(w.frame());
    return frames;
}

QStringList namesOf(const QList<SavedLayout>& layouts)
{
    QStringList names;
    for (const SavedLayout& layout : layouts)
        names.append(layout.name);
    return names;
}

} // namespace

// The planner on its own: which frames and flags each operation plans, what it remembers to
// return to, and how the saved layouts are edited. It never sees the state object.
class ArrangementPlannerTest : public QObject
{
    Q_OBJECT

    ArrangementPlanner planner;
    // The current windows and flags; run replaces them with each planned step's results.
    QList<Workspace> windows;
    Flags flags;

    // Four windows in a free arrangement, the third minimized.
    void useFreeWindows()
    {
        // C is minimized, so the presets lay out only the three windows that are shown.
        windows = {window("A", QRectF(40, 30, 500, 300)), window("B", QRectF(600, 50, 400, 350)),
                   window("C", QRectF(70, 500, 300, 200), true), window("D", QRectF(300, 420, 640, 260))};
        flags = {};
    }

    // Runs one operation as the state object does: the planned windows and flags are taken on.
    void run(const QString& step)
    {
        // An empty result leaves the windows and flags as they were, just as the state object
        // keeps them.
        std::optional<Step> planned;
        if (step == "grid") planned = planner.tile(ArrangementPlanner::Preset::grid, windows, flags, canvas);
        else if (step == "rows") planned = planner.tile(ArrangementPlanner::Preset::rows, windows, flags, canvas);
        else if (step == "undo") planned = planner.undoTile(windows, flags);
        else if (step == "fit") planned = planner.toggleFit(windows, flags, canvas);
        else if (step == "layout") planned = planner.applyLayout(planner.savedLayouts().first(), windows, flags);
        else QFAIL(qPrintable("unknown step " + step));
        if (planned) {
            windows = planned->windows;
            flags = planned->flags;
        }
    }

private slots:
    void init()
    {
        // A fresh planner, with nothing remembered and no saved layouts.
        planner = ArrangementPlanner();
        useFreeWindows();
    }

    void presetsFrameTheVisibleWindows_data()
    {
        QTest::addColumn<ArrangementPlanner::Preset>("preset");
        QTest::addColumn<QList<QRectF>>("visibleFrames");
        // Three frames each, one for each shown window.
        QTest::newRow("grid") << ArrangementPlanner::Preset::grid << TileLayouts::balancedGrid(3, canvas);
        QTest::newRow("rows") << ArrangementPlanner::Preset::rows << TileLayouts::rows(3, canvas);
        QTest::newRow("columns") << ArrangementPlanner::Preset::columns << TileLayouts::columns(3, canvas);
    }

    void presetsFrameTheVisibleWindows()
    {
        QFETCH(ArrangementPlanner::Preset, preset);
        QFETCH(QList<QRectF>, visibleFrames);
        const std::optional<Step> step = planner.tile(preset, windows, flags, canvas);
        QVERIFY(step);
        // The shown windows take the preset frames in list order, skipping C, which stays in its
        // place with its own frame.
        QCOMPARE(framesOf(step->windows),
                 (QList{visibleFrames[0], visibleFrames[1], QRectF(70, 500, 300, 200), visibleFrames[2]}));
        QCOMPARE(step->flags, (Flags{true, false}));
        // Tiling never touches minimized states, and it remembers the arrangement from before it.
        QVERIFY(!step->minimizedStatesSet);
        QCOMPARE(planner.freeArrangement(), std::optional(ArrangementPlanner::snapshotsOf(windows)));
    }

    // With the only window minimized, each operation returns nothing and no arrangement is
    // remembered.
    void nothingShownMeansNothingToPlan()
    {
        windows = {window("A", QRectF(1, 2, 300, 400), true)};
        QVERIFY(!planner.tile(ArrangementPlanner::Preset::grid, windows, flags, canvas));
        QVERIFY(!planner.toggleFit(windows, flags, canvas));
        QVERIFY(!planner.undoTile(windows, flags));
        QVERIFY(!planner.refit(windows, flags, canvas));
        QVERIFY(!planner.freeArrangement());
        // Fitted with nothing shown: a refit keeps the windows as they are.
        const std::optional<Step> refit = planner.refit(windows, {false, true}, canvas);
        QVERIFY(refit);
        QCOMPARE(refit->windows, windows);
    }

    // "free" means the snapshots from before any step, and "rows" means the windows as the rows
    // preset placed them. A later preset or layout keeps the first free arrangement, a fit after a
    // preset remembers the tiled frames and clears the tiled flag, a layout after a preset leaves
    // the tiled flag set, and undo clears the flags but keeps the arrangement.
    void rememberedArrangementAndFlags_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("remembered");  // the arrangement undo returns to
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("preset") << QStringList{"grid"} << "free" << true << false;
        QTest::newRow("preset after preset") << QStringList{"grid", "rows"} << "free" << true << false;
        QTest::newRow("preset after fit") << QStringList{"fit", "rows"} << "free" << true << false;
        QTest::newRow("fit after preset") << QStringList{"rows", "fit"} << "rows" << false << true;
        QTest::newRow("preset after layout") << QStringList{"layout", "grid"} << "free" << true << false;
        QTest::newRow("layout after preset") << QStringList{"rows", "layout"} << "free" << true << false;
        QTest::newRow("preset undone") << QStringList{"grid", "undo"} << "free" << false << false;
    }

    void rememberedArrangementAndFlags()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, remembered);
        QFETCH(bool, tiled);
        QFETCH(bool, fitted);
        const QList<Workspace> free = windows;
        // A saved layout that places only A, so that the "layout" step has something to apply.
        planner.setSavedLayouts({SavedLayout{QUuid::createUuid(), "L", {{free[0].id, 5, 5, 300, 300, false}}}});
        for (const QString& step : steps)
            run(step);
        // For "rows", A, B and D (indices 0, 1 and 3) take the three rows frames, and the
        // minimized C keeps its own.
        QList<Workspace> expected = free;
        if (remembered == "rows") {
            const QList<QRectF> rows = TileLayouts::rows(3, canvas);
            expected[0].setFrame(rows[0]);
            expected[1].setFrame(rows[1]);
            expected[3].setFrame(rows[2]);
        }
        QCOMPARE(planner.freeArrangement(), std::optional(ArrangementPlanner::snapshotsOf(expected)));
        QCOMPARE(flags, (Flags{tiled, fitted}));
    }

    void undoingPutsBackFramesAndMinimizedStatesOnly()
    {
        const QList<Workspace> free = windows;
        run("grid");
        // A window opened while tiled is not part of the remembered arrangement; C was shown.
        windows.append(window("E", QRectF(900, 600, 300, 200)));
        windows[2].isMinimized = false;
        windows[2].name = "Renamed";
        const std::optional<Step> step = planner.undoTile(windows, flags);
        QVERIFY(step);
        // The four remembered windows go back to their free frames, while E, unknown to the
        // arrangement, passes through unchanged.
        QCOMPARE(framesOf(step->windows).mid(0, 4), framesOf(free));
        QCOMPARE(step->windows[4], windows[4]);
        // C is minimized again although it was shown while tiled, but its new name stays: only
        // frames and minimized states are restored.
        QVERIFY(step->windows[2].isMinimized);
        QCOMPARE(step->windows[2].name, QString("Renamed"));
        QVERIFY(step->minimizedStatesSet);
        QCOMPARE(step->flags, (Flags{false, false}));
    }

    void undoingKeepsTheOtherFlag()
    {
        // Both flags set with nothing remembered: only the undone one goes, the windows stay.
        const std::optional<Step> undo = planner.undoTile(windows, {true, true});
        QVERIFY(undo);
        QCOMPARE(undo->flags, (Flags{false, true}));
        QCOMPARE(undo->windows, windows);
        QVERIFY(!undo->minimizedStatesSet);
        // Both flags are set and nothing is remembered, so turning fit off clears only the fitted
        // flag and leaves the windows as they are.
        const std::optional<Step> fitOff = planner.toggleFit(windows, {true, true}, canvas);
        QVERIFY(fitOff);
        QCOMPARE(fitOff->flags, (Flags{true, false}));
        QCOMPARE(fitOff->windows, windows);
    }

    void aWindowShownAgainIsRememberedAsShown()
    {
        // Before anything is remembered this has nothing to mark, and afterwards an unknown id is
        // ignored.
        planner.rememberAsShown(windows[2].id);
        QVERIFY(!planner.freeArrangement());
        const QList<WindowLayoutSnapshot> free = ArrangementPlanner::snapshotsOf(windows);
        run("fit");
        planner.rememberAsShown(windows[2].id);
        planner.rememberAsShown(QUuid::createUuid());
        // Only C's mark changed; the frames stay the free ones, not the fitted ones.
        QList<WindowLayoutSnapshot> expected = free;
        expected[2].isMinimized = false;
        QCOMPARE(planner.freeArrangement(), std::optional(expected));
    }

    void refittingStartsFromTheRememberedFrames()
    {
        windows = {window("A", QRectF(0, 0, 500, 400)), window("B", QRectF(500, 0, 500, 400))};
        run("fit");
        const QList<QRectF> fitted = framesOf(windows);
        QCOMPARE(fitted, CanvasFit::fit({QRectF(0, 0, 500, 400), QRectF(500, 0, 500, 400)}, canvas));
        // Refitting into a 300 x 200 canvas and then back must end up where fitting the original
        // frames does, which shows that refit starts from the remembered frames and not from the
        // current ones.
        windows = planner.refit(windows, flags, QSizeF(300, 200))->windows;
        // A window opened while fitted is fitted from its own frame.
        windows.append(window("C", QRectF(1000, 0, 500, 400)));
        const std::optional<Step> again = planner.refit(windows, flags, canvas);
        QVERIFY(again);
        QCOMPARE(framesOf(again->windows),
                 CanvasFit::fit({QRectF(0, 0, 500, 400), QRectF(500, 0, 500, 400), QRectF(1000, 0, 500, 400)}, canvas));
        // Refitting keeps the fitted flag and does not set the tiled one.
        QCOMPARE(again->flags, (Flags{false, true}));
    }

    void applyingALayout()
    {
        const QUuid closed = QUuid::createUuid();
        const SavedLayout layout{QUuid::createUuid(), "L",
                                 {{windows[0].id, 1, 2, 300, 200, true},
                                  {closed, 3, 4, 300, 200, false},
                                  {windows[2].id, 7, 8, 300, 200, std::nullopt}}};
        // The layout names A, C and one closed window. Windows that are not in it (B and D) keep
        // their frames, the closed window's snapshot adds nothing, and the fitted flag gives way
        // to tiled.
        const Step step = planner.applyLayout(layout, windows, {false, true});
        QCOMPARE(framesOf(step.windows), (QList{QRectF(1, 2, 300, 200), QRectF(600, 50, 400, 350),
                                                QRectF(7, 8, 300, 200), QRectF(300, 420, 640, 260)}));
        // Recorded states come back; a snapshot without one shows its window.
        QCOMPARE(step.windows[0].isMinimized, true);
        QCOMPARE(step.windows[2].isMinimized, false);
        QCOMPARE(step.windows.size(), 4);
        QCOMPARE(step.flags, (Flags{true, false}));
        QVERIFY(step.minimizedStatesSet);
        // Applied while fitted: the arrangement that fit-off returns to is not replaced.
        QVERIFY(!planner.freeArrangement());
    }

    void layoutEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<LayoutEdit>("outcome");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::newRow("save") << "save" << LayoutEdit::changed << QStringList{"One", "Two", "New"};
        QTest::newRow("rename") << "rename" << LayoutEdit::changed << QStringList{"One", "New"};
        QTest::newRow("rename to the same name") << "rename same" << LayoutEdit::unchanged << QStringList{"One", "Two"};
        QTest::newRow("rename an unknown layout") << "rename unknown" << LayoutEdit::refused << QStringList{"One", "Two"};
        QTest::newRow("remove") << "remove" << LayoutEdit::changed << QStringList{"Two"};
        QTest::newRow("remove an unknown layout") << "remove unknown" << LayoutEdit::unchanged << QStringList{"One", "Two"};
    }

    void layoutEdits()
    {
        QFETCH(QString, edit);
        QFETCH(LayoutEdit, outcome);
        QFETCH(QStringList, namesAfter);
        const QList<SavedLayout> layouts{SavedLayout{QUuid::createUuid(), "One", {}},
                                         SavedLayout{QUuid::createUuid(), "Two", {}}};
        // Setting the list returns true when it changes and false when the same list is given
        // again.
        QVERIFY(planner.setSavedLayouts(layouts));
        QVERIFY(!planner.setSavedLayouts(layouts));
        // Starts as refused, so an edit name that matches no branch fails the comparison unless
        // refused was expected.
        LayoutEdit result = LayoutEdit::refused;
        if (edit == "save") result = planner.saveLayout("New", windows);
        else if (edit == "rename") result = planner.renameLayout(layouts[1].id, "New");
        else if (edit == "rename same") result = planner.renameLayout(layouts[1].id, "Two");
        else if (edit == "rename unknown") result = planner.renameLayout(QUuid::createUuid(), "New");
        else if (edit == "remove") result = planner.removeLayout(layouts[0].id);
        else if (edit == "remove unknown") result = planner.removeLayout(QUuid::createUuid());
        // Renaming an unknown layout is refused, but removing one is only unchanged; renaming to
        // the current name is unchanged too.
        QCOMPARE(result, outcome);
        QCOMPARE(namesOf(planner.savedLayouts()), namesAfter);
        if (edit == "save") {
            const SavedLayout& saved = planner.savedLayouts().last();
            QCOMPARE(saved.snapshots, ArrangementPlanner::snapshotsOf(windows));
            // A saved layout is appended with a new id that is not null and differs from every
            // existing one.
            QVERIFY(saved.id != layouts[0].id && saved.id != layouts[1].id && !saved.id.isNull());
        }
    }

    void savingCutsLongNamesAndStopsAtTheLimit()
    {
        const QString longName(ReadLimits::maximumNameLength + 10, QChar('x'));
        QCOMPARE(planner.saveLayout(longName, windows), LayoutEdit::changed);
        QCOMPARE(planner.savedLayouts().first().name.size(), ReadLimits::maximumNameLength);
        // The long name is cut again to the same stored name, so the rename changes nothing.
        QCOMPARE(planner.renameLayout(planner.savedLayouts().first().id, longName), LayoutEdit::unchanged);

        QList<SavedLayout> full;
        for (std::size_t i = 0; i < ReadLimits::maximumLayouts; ++i)
            full.append(SavedLayout{QUuid::createUuid(), "L", {}});
        planner.setSavedLayouts(full);
        // With maximumLayouts already saved, one more save is refused and the list is left exactly
        // as it was.
        QCOMPARE(planner.saveLayout("One more", windows), LayoutEdit::refused);
        QCOMPARE(planner.savedLayouts(), full);
    }
};

QTEST_GUILESS_MAIN(ArrangementPlannerTest)
#include "ArrangementPlannerTest.moc"
