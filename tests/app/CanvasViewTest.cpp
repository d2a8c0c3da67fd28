/*
 * Checks how the canvas widget ties the workspace state, the terminal side and the menu commands
 * together. Each test builds a fresh 1000 by 700 canvas through makeCanvas over a per-test storage
 * directory. It drives the canvas through its WorkspaceManager, menu signals, mouse or keys, then
 * reads the frames, the font HUD or the manager back. PaintCounter is an event filter put on
 * window frames to count their paint events and collect the painted region without stopping them.
 */
#include "CanvasFontHUDView.h"
#include "CanvasView.h"
#include "FakeTerminalSide.h"
#include "MenuCommands.h"
#include "RecordJson.h"
#include "WindowFrameView.h"
#include "WindowHeaderBar.h"
#include "TestHome.h"

#include <QtTest>

class PaintCounter : public QObject
{
public:
    int count = 0;
    QRegion painted;

protected:
    // Returning false lets every event, paints included, go on to the frame; the filter only
    // watches.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            // Regions are united, so after several paints boundingRect covers every area drawn
            // since the filter was installed.
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class CanvasViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;

    // Stores state under the current TestHome, so each canvas starts from an empty directory; the
    // 1000 by 700 size is what the geometry checks count from, e.g. the HUD's right edge at 1000 -
    // 14.
    std::unique_ptr<CanvasView> makeCanvas()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        auto canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        canvas->resize(1000, 700);
        canvas->show();
        return canvas;
    }

private slots:
    // A new home per test, removed afterwards, keeps the state files of one test out of the next.
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    // The state object and the window frames talk to the one terminal side the canvas was given:
    // a frame shows that side's view of its active tab, and a tab closed through the state object
    // takes that very view away.
    void framesAndStateShareTheTerminalSide()
    {
        const auto canvas = makeCanvas();
        WorkspaceManager& manager = canvas->manager();
        const QUuid window = manager.workspaces().first().id;
        const QUuid firstTab = manager.workspaces().first().tabs.first().id;
        QVERIFY(m_terminals.terminalView(firstTab));
        // The frame's host shows the very view object the terminal side made for the active tab,
        // compared by pointer.
        QCOMPARE(canvas->frameFor(window)->terminalHost()->terminalView(), m_terminals.terminalView(firstTab));

        manager.addTab(window);
        const QUuid secondTab = manager.workspaces().first().tabs.last().id;
        // QPointer turns null once the view is deleted, which is how the removal is seen below.
        const QPointer<ClickableTerminalView> secondView = m_terminals.terminalView(secondTab);
        QVERIFY(secondView);
        // Adding a tab makes it the active one, so the frame switches to the new tab's view.
        QCOMPARE(canvas->frameFor(window)->terminalHost()->terminalView(), secondView.data());

        manager.executeRemoveTab(window, secondTab, false);
        QVERIFY(m_terminals.calls.contains(
            QString("removeTerminal %1 %2").arg(secondTab.toString(QUuid::WithoutBraces)).arg(false)));
        // The fake side hides the view at once and deletes it with deleteLater, so the pointer
        // only clears after the event loop turns; QTRY_VERIFY spins the loop until then.
        QTRY_VERIFY(!secondView);
        QCOMPARE(canvas->frameFor(window)->terminalHost()->terminalView(), m_terminals.terminalView(firstTab));
        // Only one view was ever made for the first tab: switching back reused the kept view
        // instead of making a second one.
        QCOMPARE(m_terminals.viewsMade.value(firstTab), 1);
    }

    // Every change of the state object syncs every window; only what the change concerns is drawn
    // again. A new stacking (the focus moving) raises and redraws the windows; a renamed window
    // redraws its title, not the other windows.
    void windowsAreRedrawnOnlyWhenTheirLookOrStackingChanges()
    {
        const auto canvas = makeCanvas();
        WorkspaceManager& manager = canvas->manager();
        manager.createWorkspace("Second");
        const QUuid first = manager.workspaces().first().id;
        const QUuid second = manager.workspaces().last().id;
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        PaintCounter firstPaints, secondPaints;
        canvas->frameFor(first)->installEventFilter(&firstPaints);
        canvas->frameFor(second)->installEventFilter(&secondPaints);

        manager.renameWorkspace(first, "Renamed");
        // What does not happen has no condition to wait for: one short bounded wait for the
        // paints a needless redraw would bring.
        QTest::qWait(50);
        // QRect::bottom is the last row inside the header, so +1 is the first row below it; a
        // rename must paint only above that row.
        const int headerBottom = canvas->frameFor(first)->header()->geometry().bottom() + 1;
        QVERIFY(firstPaints.painted.boundingRect().bottom() < headerBottom);
        // The other window got no paint at all during the wait.
        QCOMPARE(secondPaints.count, 0);

        manager.focusWorkspace(first);
        // Focus changes the stacking, so the frame is repainted below its header too; this change
        // has a condition to wait for.
        QTRY_VERIFY(firstPaints.painted.boundingRect().bottom() >= headerBottom);
    }

    void menuRequestsSwitchBetweenSheets()
    {
        const auto canvas = makeCanvas();
        WorkspaceManager& manager = canvas->manager();
        emit m_menu.openTarnwickSettings();
        // Each request opens its own sheet and closes the other, in either order.
        QVERIFY(manager.showSettingsSheet() && !manager.showHelpSheet());
        emit m_menu.openTarnwickHelp();
        QVERIFY(!manager.showSettingsSheet() && manager.showHelpSheet());
        emit m_menu.openTarnwickSettings();
        QVERIFY(manager.showSettingsSheet() && !manager.showHelpSheet());
    }

    void fontHudSitsInTheCornerAndFollowsTheSize()
    {
        const auto canvas = makeCanvas();
        CanvasFontHUDView& hud = canvas->fontHud();
        // The HUD sits 10 pixels below the top and 14 pixels in from the right edge of the canvas.
        QCOMPARE(hud.geometry().top(), 10);
        QCOMPARE(hud.geometry().right() + 1, 1000 - 14);
        QCOMPARE(hud.sizeText(), QString("12pt"));
        canvas->manager().setFontSize(12.9);
        // 12.9 still reads 12pt: the fraction is dropped, not rounded up to 13.
        QCOMPARE(hud.sizeText(), QString("12pt"));

        QTest::mouseClick(&hud, Qt::LeftButton, {}, hud.plusRect().center().toPoint());
        // The plus button adds one point to the exact size, so 12.9 becomes 13.9.
        QCOMPARE(canvas->manager().terminalFontSize(), 13.9);
        QTest::mouseClick(&hud, Qt::LeftButton, {}, hud.sizeRect().center().toPoint());
        // Clicking the size text resets to 12, and minus then takes one point off.
        QCOMPARE(canvas->manager().terminalFontSize(), 12.0);
        QTest::mouseClick(&hud, Qt::LeftButton, {}, hud.minusRect().center().toPoint());
        QCOMPARE(canvas->manager().terminalFontSize(), 11.0);
        // After the size changes the HUD stays anchored 14 pixels from the right.
        QCOMPARE(hud.geometry().right() + 1, 1000 - 14);
    }

    void fontHudHidesWhileCoveredAndLetsClicksThrough()
    {
        const auto canvas = makeCanvas();
        WorkspaceManager& manager = canvas->manager();
        QList<Workspace> workspaces = manager.workspaces();
        // A window placed at (870, 30) lies over the HUD in the top right corner; while covered,
        // the HUD lets mouse events pass to what lies under it.
        workspaces.first().x = 870;
        workspaces.first().y = 30;
        manager.setWorkspaces(workspaces);
        QVERIFY(canvas->fontHud().isCovered());
        QVERIFY(canvas->fontHud().testAttribute(Qt::WA_TransparentForMouseEvents));
        // Moved down to y 60, the window no longer overlaps the HUD.
        workspaces.first().y = 60;
        manager.setWorkspaces(workspaces);
        QVERIFY(!canvas->fontHud().isCovered());
    }

    void priorSessionPromptShowsOnlyTheBackground()
    {
        const auto canvas = makeCanvas();
        QVERIFY(canvas->fontHud().isVisible());
        // Normally the usable canvas is 42 pixels shorter than the 700 high widget; the prior-data
        // prompt hides the HUD and gives the whole height back.
        QCOMPARE(canvas->canvasAreaSize(), QSizeF(1000, 658));
        canvas->manager().setShowPriorDataPrompt(true);
        QVERIFY(!canvas->fontHud().isVisible());
        QCOMPARE(canvas->canvasAreaSize(), QSizeF(1000, 700));
    }

    void zoomKeysReachTheManager()
    {
        const auto canvas = makeCanvas();
        // Key clicks go to the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(canvas.get()));
        QTest::keyClick(canvas.get(), Qt::Key_Equal, Qt::ControlModifier);
        // Ctrl+= adds a point and each Ctrl+- takes one off (12 to 13, then 11), and Ctrl+0
        // returns to 12.
        QCOMPARE(canvas->manager().terminalFontSize(), 13.0);
        QTest::keyClick(canvas.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(canvas.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(canvas->manager().terminalFontSize(), 11.0);
        QTest::keyClick(canvas.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(canvas->manager().terminalFontSize(), 12.0);
    }
};

QTEST_MAIN(CanvasViewTest)
#include "CanvasViewTest.moc"
