/*
 * Tests how the workspace manager closes tabs and windows: confirmed closes that only record a
 * pending request, immediate closes, which tab or window becomes active or focused afterwards, and
 * undo from the closed stack. Each test gets a fresh fixture from init and seeds windows through
 * useWindows. It then drives request, execute and undo calls and checks the model, the closed
 * stack and the calls the fake terminal side recorded. writesState deletes state.json, runs the
 * action and reports whether the file came back, so tests can assert that a step saved or did not
 * save.
 */
#include "WorkspaceManagerFixture.h"

#include "AppPaths.h"

#include <QtTest>

class WorkspaceManagerClosingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

    // Dereferences the fixture's manager, so it is usable only between init and cleanup.
    WorkspaceManager& manager() { return *f->manager; }
    // The fixed frame 100,100 400x300 is what the undo test later expects a restored window to
    // have kept.
    static Workspace window(const QString& name, int tabCount = 1, bool minimized = false)
    {
        return WorkspaceManagerFixture::window(name, QRectF(100, 100, 400, 300), minimized, tabCount);
    }
    // Titles of the window at the given model index, in tab order; the undo tests compare these to
    // check positions.
    QStringList tabTitles(qsizetype index) const
    {
        QStringList titles;
        for (const TabItem& tab : f->at(index).tabs)
            titles.append(tab.title);
        return titles;
    }
    // Builds the text the fake terminal side records for a removal; the flag appears as a trailing
    // number, and the history-deletion test checks for " 1" when it is true.
    QString removeCall(const QUuid& tabId, bool deleteHistory) const
    {
        return QString("removeTerminal %1 %2").arg(tabId.toString(QUuid::WithoutBraces)).arg(deleteHistory);
    }

private slots:
    // Qt Test runs init before each test function, so every test starts with a new home, storage
    // folder and manager.
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    // With confirmation on, the request must only set the pending close with the tab's title: the
    // model, the closed stack and the terminal calls stay untouched and nothing is saved.
    // Executing it then removes the terminal with history deletion and focuses the remaining first
    // tab, in that order.
    void confirmedTabCloseWaitsForTheAnswer()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 2)});
        QVERIFY(!f->writesState([&] { manager().requestRemoveTab(windows[0].id, windows[0].tabs[1].id); }));
        QCOMPARE(manager().pendingTabClose(),
                 std::optional(WorkspaceManager::PendingTabClose{windows[0].id, windows[0].tabs[1].id, "Tab 2"}));
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(manager().closedStack().isEmpty());
        QVERIFY(f->terminals.calls.isEmpty());

        manager().executeRemoveTab(windows[0].id, windows[0].tabs[1].id, true);
        QVERIFY(!manager().pendingTabClose());
        QCOMPARE(f->terminals.calls,
                 (QStringList{removeCall(windows[0].tabs[1].id, true), f->focusCall(windows[0].tabs[0].id)}));
    }

    // The rows differ only in whether a tab of the window being closed is running; the pending
    // close's last field must mirror that.
    void confirmedWindowCloseWaitsForTheAnswer_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("idle") << false;
        QTest::newRow("a command runs in the third tab") << true;
    }

    // The pending close carries the window's name, its tab count of 3 and the running flag, and
    // counts as an active modal while it waits.
    void confirmedWindowCloseWaitsForTheAnswer()
    {
        QFETCH(bool, running);
        const QList<Workspace> windows = f->useWindows({window("Build", 3), window("B")});
        if (running)
            manager().setRunningTabIds({windows[0].tabs[2].id});
        QVERIFY(!f->writesState([&] { manager().requestRemoveWorkspace(windows[0].id); }));
        QCOMPARE(manager().pendingWorkspaceClose(),
                 std::optional(WorkspaceManager::PendingWorkspaceClose{windows[0].id, "Build", 3, running}));
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(manager().hasActiveModal());
    }

    // With tab confirmation off, the request closes at once, and removeWorkspace closes without a
    // pending step too. Both keep the history (flag false). Each close pushes one stack entry, so
    // three removed terminals give two entries.
    void unconfirmedClosesHappenAtOnceAndKeepTheHistory()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 2), window("B", 2)});
        manager().setConfirmCloseTab(false);
        manager().requestRemoveTab(windows[0].id, windows[0].tabs[0].id);
        manager().removeWorkspace(windows[1].id);
        QCOMPARE(f->names(), QStringList{"A"});
        QCOMPARE(f->at(0).tabs.size(), 1);
        QVERIFY(!manager().pendingTabClose() && !manager().pendingWorkspaceClose());
        QCOMPARE(f->terminals.calls.filter("removeTerminal"),
                 (QStringList{removeCall(windows[0].tabs[0].id, false), removeCall(windows[1].tabs[0].id, false),
                              removeCall(windows[1].tabs[1].id, false)}));
        QCOMPARE(manager().closedStack().size(), 2);
    }

    // activeAfter indexes the original four tabs. In the first row, closing active tab 1 leaves
    // tabs 0, 2 and 3, and the expected active tab is original 3, the last, not its neighbour 2.
    void activeTabAfterAClose_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("activeAfter");  // index into the original tabs
        QTest::newRow("closing the active tab selects the last, not the neighbour") << 1 << 1 << 3;
        QTest::newRow("closing another tab keeps the active one") << 2 << 1 << 2;
        QTest::newRow("closing the last active tab selects the new last") << 3 << 3 << 2;
    }

    // Tiling is switched on first to check that closing a single tab leaves it on.
    void activeTabAfterAClose()
    {
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(int, activeAfter);
        Workspace target = window("A", 4);
        target.activeTabId = target.tabs[active].id;
        f->useWindows({target});
        manager().setIsTiled(true);
        QVERIFY(f->writesState([&] { manager().executeRemoveTab(target.id, target.tabs[closed].id, false); }));
        QCOMPARE(f->at(0).tabs.size(), 3);
        QCOMPARE(f->at(0).activeTabId, std::optional(target.tabs[activeAfter].id));
        QVERIFY(manager().isTiled());
    }

    // Closing the only tab of "Only" removes the whole window with one stack entry, moves focus to
    // A and keeps tiled and fitted, unlike closing a window directly. Undo must bring it back
    // under the same id but named "Restored" at 20,20 680x440, shown, unmaximized and focused.
    void closingTheLastTabClosesTheWindowAndUndoRecreatesIt()
    {
        const QList<Workspace> windows = f->useWindows({window("A"), window("Only", 1)});
        manager().setIsTiled(true);
        manager().setIsFitted(true);
        const TabItem tab = windows[1].tabs[0];
        manager().executeRemoveTab(windows[1].id, tab.id, false);
        QCOMPARE(f->names(), QStringList{"A"});
        QCOMPARE(manager().closedStack().size(), 1);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[0].id));
        QVERIFY(manager().isTiled() && manager().isFitted());

        QVERIFY(f->writesState([&] { manager().undoLastClose(); }));
        const Workspace& restored = f->at(1);
        QCOMPARE(restored.id, windows[1].id);
        QCOMPARE(restored.name, QString("Restored"));
        QCOMPARE(WorkspaceManagerFixture::frameOf(restored), QRectF(20, 20, 680, 440));
        QVERIFY(!restored.isMinimized && !restored.isMaximized);
        QCOMPARE(restored.tabs, QList<TabItem>{tab});
        QCOMPARE(restored.activeTabId, std::optional(tab.id));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(restored.id));
        QVERIFY(manager().isTiled() && manager().isFitted());
    }

    // Closing Tab 3 and then Tab 1 leaves Tab 2 and Tab 4. Undo pops the newest entry first, so
    // Tab 1 returns at position 0, then Tab 3 at position 2, and each restored tab becomes the
    // active one.
    void undoPutsTabsBackInOrder()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 4)});
        const QUuid id = windows[0].id;
        manager().executeRemoveTab(id, windows[0].tabs[2].id, false);
        manager().executeRemoveTab(id, windows[0].tabs[0].id, false);
        QCOMPARE(tabTitles(0), (QStringList{"Tab 2", "Tab 4"}));
        manager().undoLastClose();
        QCOMPARE(tabTitles(0), (QStringList{"Tab 1", "Tab 2", "Tab 4"}));
        QCOMPARE(f->at(0).activeTabId, std::optional(windows[0].tabs[0].id));
        manager().undoLastClose();
        QCOMPARE(tabTitles(0), (QStringList{"Tab 1", "Tab 2", "Tab 3", "Tab 4"}));
        QCOMPARE(f->at(0).activeTabId, std::optional(windows[0].tabs[2].id));
    }

    void recordedPositionBeyondTheTabsPutsTheTabAtTheEnd()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 4)});
        const QUuid id = windows[0].id;
        manager().executeRemoveTab(id, windows[0].tabs[3].id, false);
        manager().executeRemoveTab(id, windows[0].tabs[2].id, false);
        manager().executeRemoveTab(id, windows[0].tabs[1].id, false);
        // Undo the first close (position 3) while the window has one tab.
        std::swap(manager().closedStack().first(), manager().closedStack().last());
        // After the swap the top entry is the one recorded at position 3, but the window holds
        // only Tab 1, so the tab must be appended after it rather than placed out of range.
        manager().undoLastClose();
        QCOMPARE(tabTitles(0), (QStringList{"Tab 1", "Tab 4"}));
    }

    // B is closed while minimized, then a tab of A. The first undo restores only the newer tab
    // close. The second appends B at the end with its frame and tabs, shows and focuses it, and
    // ends with a focus call for its first tab. A third undo on the empty stack saves nothing.
    void undoOrderAcrossWindowsAndTabs()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 2), window("B", 2, true), window("C")});
        manager().executeRemoveWorkspace(windows[1].id, false);
        manager().executeRemoveTab(windows[0].id, windows[0].tabs[1].id, false);
        QCOMPARE(f->names(), (QStringList{"A", "C"}));

        manager().undoLastClose();
        QCOMPARE(f->names(), (QStringList{"A", "C"}));
        QCOMPARE(f->at(0).tabs.size(), 2);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[0].id));

        manager().undoLastClose();
        QCOMPARE(f->names(), (QStringList{"A", "C", "B"}));
        const Workspace& restored = f->at(2);
        QCOMPARE(restored.tabs, windows[1].tabs);
        QCOMPARE(WorkspaceManagerFixture::frameOf(restored), QRectF(100, 100, 400, 300));
        // It was minimized when closed; undo shows and focuses it.
        QVERIFY(!restored.isMinimized);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[1].id));
        QCOMPARE(f->terminals.calls.last(), f->focusCall(windows[1].tabs[0].id));

        QVERIFY(!f->writesState([&] { manager().undoLastClose(); }));
    }

    // focusedAfter -1 stands for no focus. In the first row, closing focused window 2 of three
    // shown windows moves focus to 1, the last one still shown. In the second row, the only shown
    // window closes and no focus remains.
    void focusAfterClosingAWindow_data()
    {
        QTest::addColumn<QList<bool>>("minimized");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("focusedAfter");  // index into the original windows, -1: none
        QTest::newRow("focused goes to the last shown") << QList<bool>{false, false, false} << 2 << 2 << 1;
        QTest::newRow("every other window minimized") << QList<bool>{true, false, true} << 1 << 1 << -1;
        QTest::newRow("closing another keeps the focus") << QList<bool>{false, false, false} << 0 << 2 << 0;
    }

    // useWindows focuses the last shown window, and the row's choice then overrides that. Closing
    // a window is expected to clear both tiled and fitted.
    void focusAfterClosingAWindow()
    {
        QFETCH(QList<bool>, minimized);
        QFETCH(int, focused);
        QFETCH(int, closed);
        QFETCH(int, focusedAfter);
        QList<Workspace> windows;
        for (bool isMinimized : minimized)
            windows.append(window("W", 1, isMinimized));
        f->useWindows(windows);
        manager().setFocusedWorkspaceId(windows[focused].id);
        manager().setIsTiled(true);
        manager().setIsFitted(true);
        QVERIFY(f->writesState([&] { manager().executeRemoveWorkspace(windows[closed].id, false); }));
        QCOMPARE(manager().focusedWorkspaceId(),
                 focusedAfter < 0 ? std::nullopt : std::optional(windows[focusedAfter].id));
        QVERIFY(!manager().isTiled() && !manager().isFitted());
        QCOMPARE(manager().closedStack().size(), 1);
    }

    // Fresh random ids match nothing, so none of these calls may save, push to the stack, call the
    // terminal side, change the pending tab close or create a workspace close.
    void closesOfWhatIsGoneChangeNothing()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 2)});
        manager().requestRemoveTab(windows[0].id, windows[0].tabs[0].id);
        const auto pending = manager().pendingTabClose();
        QVERIFY(!f->writesState([&] {
            manager().executeRemoveTab(windows[0].id, QUuid::createUuid(), true);
            manager().executeRemoveTab(QUuid::createUuid(), windows[0].tabs[0].id, true);
            manager().executeRemoveWorkspace(QUuid::createUuid(), true);
            manager().requestRemoveWorkspace(QUuid::createUuid());
        }));
        QCOMPARE(manager().pendingTabClose(), pending);
        QVERIFY(!manager().pendingWorkspaceClose());
        QVERIFY(manager().closedStack().isEmpty());
        QVERIFY(f->terminals.calls.isEmpty());
    }

    // The window starts with one tab, so 300 additions give 301. The loop closes indices 300 down
    // to 1 and keeps tabs[0], so the window never empties, because closing its last tab would
    // close the window instead. After 300 undos the tab list must match in content and order.
    void everyCloseCanBeUndone()
    {
        const QList<Workspace> windows = f->useWindows({window("A")});
        for (int i = 0; i < 300; ++i)
            manager().addTab(windows[0].id);
        const QList<TabItem> tabs = f->at(0).tabs;
        for (int i = 300; i >= 1; --i)
            manager().executeRemoveTab(windows[0].id, tabs[i].id, false);
        QCOMPARE(manager().closedStack().size(), 300);
        for (int i = 0; i < 300; ++i)
            manager().undoLastClose();
        QCOMPARE(f->at(0).tabs, tabs);
    }

    // Paths are relative to home. Only a file directly inside the history folder may be handed
    // over for deletion; every other row must hand over nothing.
    void onlyHistoryFolderPathsAreHandedOverForDeletion_data()
    {
        QTest::addColumn<QString>("historyPath");  // relative to home
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("the tab's own file") << ".tarnwick/history/ABC.zsh_history" << true;
        QTest::newRow("the user's shell history") << ".zsh_history" << false;
        QTest::newRow("climbing out of the folder") << ".tarnwick/history/../../.bashrc" << false;
        QTest::newRow("a sub-folder") << ".tarnwick/history/x/y.zsh_history" << false;
        QTest::newRow("the folder itself") << ".tarnwick/history" << false;
    }

    // The same path is set on a tab closed alone and on the single tab of a window closed whole,
    // so both close routes are checked. Even when the path is withheld, both terminals are still
    // removed, the first with the deletion flag set.
    void onlyHistoryFolderPathsAreHandedOverForDeletion()
    {
        QFETCH(QString, historyPath);
        QFETCH(bool, handedOver);
        QList<Workspace> windows{window("A", 2), window("B", 1)};
        const QString path = f->home.home() + "/" + historyPath;
        windows[0].tabs[1].customHistoryPath = path;
        windows[1].tabs[0].customHistoryPath = path;
        f->useWindows(windows);
        const std::optional<QString> expected = handedOver ? std::optional(path) : std::nullopt;

        manager().executeRemoveTab(windows[0].id, windows[0].tabs[1].id, true);
        manager().executeRemoveWorkspace(windows[1].id, true);
        QCOMPARE(f->terminals.removedHistoryPaths, (QList<std::optional<QString>>{expected, expected}));
        QCOMPARE(f->terminals.calls.filter("removeTerminal").size(), 2);
        QVERIFY(f->terminals.calls.filter("removeTerminal").first().endsWith(" 1"));
    }

    // The history file gets content before the closes. The import then brings back both the closed
    // window's id and the closed tab's id. Undoing the tab must give it a fresh id and the default
    // history path for that id, with the content copied and the old file left as it was. Undoing
    // the window must also use fresh ids: 2 tabs in A, 2+1 in Imported and 2 in B give 7 distinct
    // tab ids.
    void undoGivesFreshIdsWhenTheOldOnesAreBack()
    {
        const QList<Workspace> windows = f->useWindows({window("A", 2), window("B", 2)});
        const TabItem closedTab = windows[0].tabs[1];
        f->home.write(closedTab.customHistoryPath, "make\n");
        manager().executeRemoveWorkspace(windows[1].id, false);
        manager().executeRemoveTab(windows[0].id, closedTab.id, false);
        // An import brings back both the closed window and the closed tab.
        Workspace imported = windows[1];
        imported.name = "Imported";
        imported.tabs.append(closedTab);
        f->useWindows({f->at(0), imported});

        manager().undoLastClose();
        const TabItem restoredTab = f->at(0).tabs[1];
        QCOMPARE(restoredTab.title, closedTab.title);
        QVERIFY(restoredTab.id != closedTab.id);
        QCOMPARE(restoredTab.customHistoryPath, AppPaths::defaultHistoryPath(restoredTab.id));
        QCOMPARE(TestHome::read(restoredTab.customHistoryPath), QByteArray("make\n"));
        QCOMPARE(TestHome::read(closedTab.customHistoryPath), QByteArray("make\n"));
        QCOMPARE(f->at(0).activeTabId, std::optional(restoredTab.id));

        manager().undoLastClose();
        QCOMPARE(f->names(), (QStringList{"A", "Imported", "B"}));
        const Workspace& restored = f->at(2);
        QVERIFY(restored.id != windows[1].id);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(restored.id));
        QSet<QUuid> tabIds;
        for (const Workspace& w : manager().workspaces()) {
            for (const TabItem& tab : w.tabs)
                tabIds.insert(tab.id);
        }
        QCOMPARE(tabIds.size(), 2 + 3 + 2);
        QCOMPARE(restored.activeTabId, std::optional(restored.tabs[0].id));
        QCOMPARE(restored.tabs[0].title, QString("Tab 1"));
    }
};

// Provides main with a non-GUI application object, which is enough for these model tests.
QTEST_GUILESS_MAIN(WorkspaceManagerClosingTest)
#include "WorkspaceManagerClosingTest.moc"
