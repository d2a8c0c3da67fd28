/*
 * Drives a real CanvasView, built over a fake terminal side, a menu and a throwaway storage home,
 * and checks its bottom dock. The dock sits along the bottom and hands the rest of the canvas on
 * as the layout size. Its workspace pills follow the manager's list and keep their objects, and
 * the drop marker stands where a dragged pill would land. The tile, fit, new-workspace and
 * preferences buttons are checked, along with the preset pad that opens on hover and closes on a
 * timer. Each test gets a fresh home and canvas from init, with motion timings off and the pad's
 * close timer at 0 ms, so most changes land at once.
 */
#include "BottomDockView.h"
#include "CanvasView.h"
#include "DockWorkspacePillView.h"
#include "FakeTerminalSide.h"
#include "KeyBindings.h"
#include "MenuCommands.h"
#include "MotionTimings.h"
#include "PillDropMarker.h"
#include "PlainText.h"
#include "PresetIconButton.h"
#include "TestHome.h"
#include "TilePresetPad.h"
#include "WindowFrameView.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

class BottomDockViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Declared before m_canvas, which is given this and m_menu in its constructor, so the canvas
    // is destroyed first even if cleanup does not run.
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;
    std::unique_ptr<CanvasView> m_canvas;

    // Both accessors reach through m_canvas, so they are valid only between init and cleanup.
    WorkspaceManager& manager() { return m_canvas->manager(); }
    BottomDockView& dock() { return m_canvas->dock(); }

    // Sends a synthetic enter or leave straight to the widget, without moving a real pointer, so
    // hover handlers run synchronously within the call.
    static void hover(QWidget* widget, bool entering)
    {
        if (entering) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }

    // Titles in the dock's current pill order, which is what the reorder checks rely on.
    QStringList pillTitles()
    {
        QStringList titles;
        for (DockWorkspacePillView* pill : dock().pills())
            titles << pill->title();
        return titles;
    }

    // Three windows: the first minimized, the last focused.
    QList<QUuid> threeWindows()
    {
        // The two new windows come after the default "Workspace 1", giving the order checked in
        // pillsFollowTheListInPlace.
        manager().createWorkspace("Two");
        manager().createWorkspace("Three");
        // Minimizing comes before focusing, so focus ends on the last window and not on the first.
        manager().toggleMinimize(manager().workspaces().first().id);
        manager().focusWorkspace(manager().workspaces().last().id);
        QList<QUuid> ids;
        for (const Workspace& workspace : manager().workspaces())
            ids << workspace.id;
        return ids;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        m_canvas->setMotionTimings(MotionTimings::none());
        // With a 42-point dock, a height of 700 leaves 1000 x 658 for the windows, the size most
        // tests expect.
        m_canvas->resize(1000, 700);
        m_canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
        // The pad's close runs at once here; its real delay is checked on its own.
        dock().closeTimer().setInterval(0);
    }
    void cleanup()
    {
        // The canvas goes before the home, so its manager never outlives the storage directory it
        // was given.
        m_canvas.reset();
        m_home.reset();
    }

    void dockSitsAlongTheBottomAndHandsOnTheLayoutSize()
    {
        // 700 - 42 = 658: the dock takes the bottom 42 points, and the canvas size is what lies
        // above it.
        QCOMPARE(dock().geometry(), QRect(0, 658, 1000, 42));
        QCOMPARE(dock().canvasSize(), QSizeF(1000, 658));
        QVERIFY(dock().isVisible());
        m_canvas->resize(1100, 800);
        QCOMPARE(dock().geometry(), QRect(0, 758, 1100, 42));
        QCOMPARE(dock().canvasSize(), QSizeF(1100, 758));
        // The existing-session prompt hides the dock, and clearing it brings the dock back.
        manager().setShowPriorDataPrompt(true);
        QVERIFY(!dock().isVisible());
        manager().setShowPriorDataPrompt(false);
        QVERIFY(dock().isVisible());
    }

    void pillsFollowTheListInPlace()
    {
        const QList<QUuid> ids = threeWindows();
        QCOMPARE(pillTitles(), (QStringList{"[ Workspace 1 ]", "[ Two ]", "[ Three ]"}));
        const QList<DockWorkspacePillView*> pills = dock().pills();
        QVERIFY(pills[0]->workspace().isMinimized);
        QVERIFY(!pills[0]->isFocused() && !pills[1]->isFocused() && pills[2]->isFocused());

        // Running mark and tab count, on the same pill objects.
        manager().addTab(ids[1]);
        // Window "Two" now has two tabs, and its new last tab is marked running, hence "(2)" and
        // "*" in its title.
        manager().setRunningTabIds({manager().workspaces()[1].tabs.last().id});
        QCOMPARE(dock().pills()[1]->title(), QString("[ Two (2)* ]"));
        QVERIFY(dock().pills()[1]->isFocused());  // adding a tab focused its window

        // Moves "Three" before the first window; the dock reuses the same three pill objects in
        // the new order.
        manager().reorderWorkspace(ids[2], ids[0]);
        QCOMPARE(dock().pills(), (QList<DockWorkspacePillView*>{pills[2], pills[0], pills[1]}));
        // Positions may settle after the list changes, so the check retries instead of reading
        // them at once.
        QTRY_VERIFY(dock().pills()[0]->x() < dock().pills()[1]->x());

        // Removing "Two" drops only its pill and leaves the other two objects in place.
        manager().executeRemoveWorkspace(ids[1], false);
        QCOMPARE(dock().pills(), (QList<DockWorkspacePillView*>{pills[2], pills[0]}));
        QVERIFY(!pills[2]->isFocused() || manager().focusedWorkspaceId() == ids[2]);
    }

    // The running mark comes and goes with the polled tab ids; the pill's width follows its title.
    void pillWidthFollowsTheRunningMark()
    {
        DockWorkspacePillView* pill = dock().pills().first();
        // The pill must be exactly its size hint, and that hint must be wider than the bare title
        // text, leaving room for padding.
        const auto fitsItsTitle = [pill] {
            return pill->width() == pill->sizeHint().width()
                   && pill->sizeHint().width() > QFontMetrics(pill->font()).horizontalAdvance(pill->title());
        };
        QTRY_VERIFY(fitsItsTitle());
        const int idle = pill->width();
        manager().setRunningTabIds({manager().workspaces().first().tabs.first().id});
        QVERIFY(pill->title().endsWith("* ]"));
        // The running mark lengthens the title, so the pill grows once it is laid out again, and
        // shrinks back to idle when the ids are cleared.
        QTRY_VERIFY(pill->width() > idle);
        QVERIFY(fitsItsTitle());
        manager().setRunningTabIds({});
        QTRY_COMPARE(pill->width(), idle);
    }

    // The marker stands where the dragged pill lands: after the target when it comes from the
    // left, before it when it comes from the right, nowhere when dropped on itself.
    void dropMarkerStandsWhereThePillLands_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("side");
        QTest::newRow("rightward") << 0 << 2 << "after";
        QTest::newRow("leftward") << 2 << 0 << "before";
        QTest::newRow("onto itself") << 1 << 1 << "none";
    }
    void dropMarkerStandsWhereThePillLands()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, side);
        manager().createWorkspace("Two");
        manager().createWorkspace("Three");
        // Waits until the pills are laid out side by side, so the target's geometry is final
        // before the drag.
        QTRY_VERIFY(dock().pills()[1]->x() > dock().pills()[0]->x() + dock().pills()[0]->width());
        DockWorkspacePillView* target = dock().pills()[to];
        QMimeData mime;
        // The drag payload is the source workspace id in upper case without braces.
        mime.setText(manager().workspaces()[from].id.toString(QUuid::WithoutBraces).toUpper());
        QDragEnterEvent enter(target->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(target->isTargeted());
        PillDropMarker* marker = target->dropMarker();
        QVERIFY(marker);
        QTRY_COMPARE(marker->isVisible(), side != "none");
        if (side != "none") {
            // center() of an even-width rect rounds left, so +1 gives its true middle: a marker at
            // x 100, 4 wide, has right 103 and center 101, so middle is 102.
            const int middle = marker->geometry().center().x() + 1;
            // After the target, the edge is the first pixel past its right side; before it, its
            // left side. The marker's middle sits PillDropMarker::distance outside that edge.
            const int edge = side == "after" ? target->geometry().right() + 1 : target->geometry().left();
            QCOMPARE(middle, edge + (side == "after" ? PillDropMarker::distance : -PillDropMarker::distance));
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        QTRY_VERIFY(!marker->isVisible());
    }

    void minimizedWindowComesBackFromItsPill()
    {
        const QUuid id = manager().workspaces().first().id;
        manager().toggleMinimize(id);
        // A minimized window has no frame on the canvas; its pill stays visible in the dock.
        QVERIFY(!m_canvas->frameFor(id));
        DockWorkspacePillView* pill = dock().pillFor(id);
        QVERIFY(pill && pill->isVisible());
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(m_canvas->frameFor(id));
        QVERIFY(m_canvas->frameFor(id)->isVisible());
        QVERIFY(pill->isFocused());
    }

    void tileButtonShowsUndoOnlyWhileTiled()
    {
        manager().createWorkspace("Two");
        QPushButton* tile = dock().tileButton();
        QCOMPARE(tile->text(), QString("[ \u229E Tile ]"));
        // The plain label is 88 wide and the "(Undo)" label 140, so the width is checked in both
        // states.
        QCOMPARE(tile->width(), 88);
        QCOMPARE(tile->toolTip(), PlainText::tooltip("Hover to choose Grid, Horizontal, Vertical, or + Save Layout"));
        const QList<Workspace> before = manager().workspaces();
        QTest::mouseClick(tile, Qt::LeftButton);
        // Clicking while not tiled changes no window; the pad opens on hover instead, as tested
        // below.
        QCOMPARE(manager().workspaces(), before);

        manager().applyDynamicGrid(dock().canvasSize());
        QCOMPARE(tile->text(), QString("[ \u229E Tile (Undo) ]"));
        QCOMPARE(tile->width(), 140);
        QCOMPARE(tile->toolTip(), PlainText::tooltip("Click to undo tiling and restore previous layout"));
        // Opening the pad before the undo click checks that undoing also closes it.
        manager().setShowTileModal(true);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(!manager().isTiled());
        QVERIFY(!manager().showTileModal());
        QCOMPARE(manager().workspaces(), before);
        QCOMPARE(tile->width(), 88);
    }

    void fitButtonTogglesInTheLayoutSize()
    {
        QList<Workspace> windows = manager().workspaces();
        windows[0].x = -50;
        windows[0].y = 20;
        windows[0].width = 1200;
        windows[0].height = 100;
        manager().setWorkspaces(windows);
        QPushButton* fit = dock().fitButton();
        const QString tooltip = fit->toolTip();
        QTest::mouseClick(fit, Qt::LeftButton);
        QVERIFY(manager().isFitted());
        QCOMPARE(fit->text(), QString("[ \u22A1 Fit (Undo) ]"));
        QCOMPARE(fit->toolTip(), tooltip);
        // Fitted into 1000 x 658 less the 16-point margins.
        const Workspace& fitted = manager().workspaces().first();
        // The window is 1200 wide at x -50, overhanging the 1000-wide canvas; fitted, it spans 16
        // to 984, which is 1000 less 16 on each side.
        QCOMPARE(QRectF(fitted.x, fitted.y, fitted.width, fitted.height), QRectF(16, 20, 968, 120));
        QTest::mouseClick(fit, Qt::LeftButton);
        QVERIFY(!manager().isFitted());
        QCOMPARE(fit->text(), QString("[ \u22A1 Fit ]"));
        // Undoing the fit restores the saved x of -50.
        QCOMPARE(manager().workspaces().first().x, -50.0);
    }

    void newWorkspaceIsNumberedByCount()
    {
        manager().createWorkspace("Workspace 2");
        manager().createWorkspace("Workspace 3");
        // Leaves "Workspace 1" and "Workspace 3": two windows, so the next name is "Workspace 3"
        // again, taken from the count and not from the highest number in use.
        manager().executeRemoveWorkspace(manager().workspaces()[1].id, false);
        QTest::mouseClick(dock().newWorkspaceButton(), Qt::LeftButton);
        QCOMPARE(manager().workspaces().last().name, QString("Workspace 3"));
        QCOMPARE(manager().focusedWorkspaceId(), manager().workspaces().last().id);
        QCOMPARE(dock().pills().size(), 3);
    }

    void preferencesButtonNamesTheRealKeys()
    {
        QPushButton* preferences = dock().preferencesButton();
        const QString keys = KeyBindings::displayText(KeyBindings::Action::Preferences);
        // The key text comes from KeyBindings, so the tooltip follows the real binding instead of
        // a fixed string.
        QVERIFY(keys.startsWith("Ctrl+Shift+"));
        QCOMPARE(preferences->toolTip(), PlainText::tooltip("Preferences & Settings (" + keys + ")"));
        // PlainText::tooltip escapes the ampersand, so the tooltip holds "&amp;" and not a bare
        // "&".
        QVERIFY(preferences->toolTip().contains("Preferences &amp; Settings"));
        QTest::mouseClick(preferences, Qt::LeftButton);
        QVERIFY(manager().showSettingsSheet());
    }

    void hoveringTheTileButtonOpensThePadAboveIt()
    {
        QVERIFY(!dock().padOverlay()->isVisible());
        hover(dock().tileButton(), true);
        QVERIFY(manager().showTileModal());
        QWidget* overlay = dock().padOverlay();
        QVERIFY(overlay->isVisible());
        // The overlay is a child of the canvas and not of the dock, so it can be drawn above the
        // window frames.
        QCOMPARE(overlay->parentWidget(), m_canvas.get());
        QPushButton* tile = dock().tileButton();
        const QRect button(tile->mapTo(m_canvas.get(), QPoint(0, 0)), tile->size());
        // The bridge below the pad reaches down to the button's top edge.
        QCOMPARE(overlay->geometry().bottom() + 1, button.top());
        QCOMPARE(overlay->geometry().center().x(), button.center().x());
        QCOMPARE(dock().pad()->width(), 88);
        QCOMPARE(dock().hoverBridge()->height(), 8);
        // Drawn above the windows and the bar.
        QWidget* topmost = m_canvas->childAt(overlay->geometry().center());
        QVERIFY(topmost == overlay || overlay->isAncestorOf(topmost));
        // The pad's preset uses the bar's canvas size.
        QCOMPARE(dock().pad()->canvasSize(), QSizeF(1000, 658));
        // While the existing-session prompt hides the bar, its pad goes too.
        manager().setShowPriorDataPrompt(true);
        QVERIFY(!overlay->isVisible());
        manager().setShowPriorDataPrompt(false);
        QVERIFY(overlay->isVisible());
    }

    void padClosesAfterTheDelay()
    {
        // The interval was set to 0 in init, so the real 600 ms delay is put back for this test
        // only.
        QCOMPARE(BottomDockView::padCloseDelayMs, 600);
        dock().closeTimer().setInterval(BottomDockView::padCloseDelayMs);
        QElapsedTimer sinceLeaving;
        hover(dock().tileButton(), true);
        sinceLeaving.start();
        hover(dock().tileButton(), false);
        QVERIFY(dock().closeTimer().isActive());
        QCOMPARE(dock().closeTimer().interval(), 600);
        QVERIFY(manager().showTileModal());
        QTRY_VERIFY_WITH_TIMEOUT(!manager().showTileModal(), 2000);
        // Not before the delay: a lower bound only, which a slow machine cannot break. Coarse
        // timers may fire up to 5% early.
        QVERIFY2(sinceLeaving.elapsed() >= BottomDockView::padCloseDelayMs * 9 / 10,
                 QByteArray::number(sinceLeaving.elapsed()).constData());
        QVERIFY(!dock().padOverlay()->isVisible());
    }

    void padStaysWhileThePointerOrASheetHoldsIt_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("open");
        QTest::newRow("leave the button") << "button" << false;
        QTest::newRow("button then pad") << "button pad" << true;
        QTest::newRow("button then bridge") << "button bridge" << true;
        QTest::newRow("out through the pad") << "button pad -pad" << false;
        QTest::newRow("save sheet up") << "button save-sheet" << true;
        QTest::newRow("rename sheet up") << "button rename-sheet" << true;
    }
    void padStaysWhileThePointerOrASheetHoldsIt()
    {
        QFETCH(QString, route);
        QFETCH(bool, open);
        // A saved layout is needed so the rename-sheet step has one to hand to setLayoutToRename.
        manager().saveCurrentLayout("Setup 1");
        hover(dock().tileButton(), true);
        hover(dock().tileButton(), false);
        // Each route begins with "button", whose enter and leave were already sent above, so
        // mid(1) skips that word.
        for (const QString& step : route.split(' ').mid(1)) {
            if (step == "pad")
                hover(dock().pad(), true);
            else if (step == "-pad")
                hover(dock().pad(), false);
            else if (step == "bridge")
                hover(dock().hoverBridge(), true);
            else if (step == "save-sheet")
                manager().setShowSaveLayoutSheet(true);
            else if (step == "rename-sheet")
                manager().setLayoutToRename(manager().savedLayouts().first());
        }
        // The close timer (0 ms here) has decided once it is no longer pending.
        QTRY_VERIFY(!dock().closeTimer().isActive());
        // The pad stays open after leaving the button when the pointer moved onto the pad or the
        // bridge, or when a sheet is up. Leaving the pad again lets it close.
        QCOMPARE(manager().showTileModal(), open);
        QTRY_COMPARE(dock().padOverlay()->isVisible(), open);
    }

    void presetFromThePadTilesIntoTheCanvas()
    {
        manager().createWorkspace("Two");
        hover(dock().tileButton(), true);
        // Entering the tile button opens the pad, so its grid button is present to click.
        QTest::mouseClick(dock().pad()->gridButton(), Qt::LeftButton);
        QVERIFY(manager().isTiled());
        QVERIFY(!manager().showTileModal());
        const Workspace& first = manager().workspaces().first();
        // Tiled into 1000 x 658: W = 984, H = 642.
        QCOMPARE(QRectF(first.x, first.y, first.width, first.height), QRectF(8, 8, 488, 642));
        // The windows are now tiled, so the tile button has the 140-wide "(Undo)" label.
        QCOMPARE(dock().tileButton()->width(), 140);
    }

    void themeChangeKeepsThePills()
    {
        const QList<DockWorkspacePillView*> pills = dock().pills();
        manager().setTheme(WorkspaceTheme::classicMatrix);
        // Pointers are compared, so the test proves the theme change keeps the same pill objects
        // instead of rebuilding them.
        QCOMPARE(dock().pills(), pills);
    }
};

QTEST_MAIN(BottomDockViewTest)
#include "BottomDockViewTest.moc"
