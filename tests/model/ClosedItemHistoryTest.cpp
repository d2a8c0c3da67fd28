/*
 * Drives ClosedItemHistory directly with plain workspace lists built by local helpers. Each close
 * returns the new list, the tabs it removed and whether the window went, and pushes one record.
 * undoLastClose pops the newest record and returns the list plus the id of the window it touched.
 * Tests reach into records() to add or drop entries, which creates states a plain close cannot. A
 * fresh TestHome and an empty history are set up before every test, so history files and records
 * start empty.
 */
#include "AppPaths.h"
#include "ClosedItemHistory.h"
#include "TestHome.h"

#include <QtTest>

// The undo stack of closes on its own: what a close leaves of the window list and records, what
// undo brings back and where, in which order, and the history files it hands over or copies.
class ClosedItemHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Reassigned in init, so records from one test are never seen by the next.
    ClosedItemHistory m_history;

    // Tabs are titled "Tab 1" to "Tab n" and the first one is made active; tabCount must be at
    // least 1, since tabs.first() needs a tab.
    static Workspace window(const QString& name, int tabCount = 1, bool minimized = false)
    {
        QList<TabItem> tabs;
        for (int i = 1; i <= tabCount; ++i)
            tabs.append(TabItem(QUuid::createUuid(), QStringLiteral("Tab %1").arg(i), QStringLiteral("/tmp")));
        return Workspace(QUuid::createUuid(), name, 100, 100, 400, 300, minimized, false, tabs, tabs.first().id);
    }
    // Titles and names turn lists into short string lists, so a failed comparison shows readable
    // order.
    static QStringList titles(const Workspace& workspace)
    {
        QStringList result;
        for (const TabItem& tab : workspace.tabs)
            result.append(tab.title);
        return result;
    }
    static QStringList names(const QList<Workspace>& workspaces)
    {
        QStringList result;
        for (const Workspace& workspace : workspaces)
            result.append(workspace.name);
        return result;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_history = ClosedItemHistory();
    }
    void cleanup() { m_home.reset(); }

    void closingATab_data()
    {
        QTest::addColumn<int>("tabCount");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("activeAfter");  // empty: the window is gone
        // Traced: four tabs with Tab 2 active; closing it leaves Tab 1, Tab 3, Tab 4, and the
        // rightmost, Tab 4, becomes active rather than a neighbour.
        QTest::newRow("the active tab: the rightmost takes over") << 4 << 1 << 1
                                                                  << QStringList{"Tab 1", "Tab 3", "Tab 4"} << "Tab 4";
        QTest::newRow("another tab: the active one stays") << 3 << 0 << 2 << QStringList{"Tab 1", "Tab 2"} << "Tab 1";
        // When the closed tab was both active and rightmost, the new rightmost, Tab 2, takes over.
        QTest::newRow("the rightmost and active tab") << 3 << 2 << 2 << QStringList{"Tab 1", "Tab 2"} << "Tab 2";
        QTest::newRow("the last tab takes the window") << 1 << 0 << 0 << QStringList{} << "";
    }

    void closingATab()
    {
        QFETCH(int, tabCount);
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(QStringList, left);
        QFETCH(QString, activeAfter);
        Workspace closing = window("A", tabCount);
        closing.activeTabId = closing.tabs[active].id;
        // A second window placed first checks that it is returned unchanged and that the closing
        // window's index does not matter.
        const QList<Workspace> windows{window("Other"), closing};

        const auto result = m_history.closeTab(windows, closing.id, closing.tabs[closed].id);
        QVERIFY(result);
        QCOMPARE(result->closedTabs, QList<TabItem>{closing.tabs[closed]});
        QCOMPARE(result->windowGone, left.isEmpty());
        // The untouched window must stay in first place and compare equal to what went in.
        QCOMPARE(result->workspaces.first(), windows.first());
        if (left.isEmpty()) {
            QCOMPARE(names(result->workspaces), QStringList{"Other"});
        } else {
            const Workspace& after = result->workspaces[1];
            QCOMPARE(titles(after), left);
            QCOMPARE(after.activeTab()->title, activeAfter);
        }
        QCOMPARE(m_history.records().size(), 1);
        const auto& record = std::get<ClosedTabRecord>(m_history.records().first());
        QCOMPARE(record.workspaceId, closing.id);
        QCOMPARE(record.tab, closing.tabs[closed]);
        // The record keeps the tab's index at the time of the close, which undo uses to put it
        // back.
        QCOMPARE(record.index, closed);
    }

    void closingAWindowRecordsItWithItsTabs()
    {
        // The closed window is minimized with three tabs, so the record must keep all of it, state
        // included, and closedTabs must list every tab.
        const QList<Workspace> windows{window("A"), window("B", 3, true), window("C")};
        const auto result = m_history.closeWorkspace(windows, windows[1].id);
        QVERIFY(result);
        QCOMPARE(names(result->workspaces), (QStringList{"A", "C"}));
        QCOMPARE(result->closedTabs, windows[1].tabs);
        QVERIFY(result->windowGone);
        QCOMPARE(m_history.records().size(), 1);
        QCOMPARE(std::get<ClosedWorkspaceRecord>(m_history.records().first()).workspace, windows[1]);
    }

    void closesOfWhatIsGoneRecordNothing()
    {
        const QList<Workspace> windows{window("A", 2)};
        // An unknown tab, an unknown window or an empty list each give no result, and none of them
        // may add a record.
        QVERIFY(!m_history.closeTab(windows, windows[0].id, QUuid::createUuid()));
        QVERIFY(!m_history.closeTab(windows, QUuid::createUuid(), windows[0].tabs[0].id));
        QVERIFY(!m_history.closeWorkspace(windows, QUuid::createUuid()));
        QVERIFY(!m_history.closeTab({}, windows[0].id, windows[0].tabs[0].id));
        QVERIFY(m_history.records().isEmpty());
        // With no records, undo gives nothing.
        QVERIFY(!m_history.undoLastClose(windows));
    }

    void undoBringsBackTheLastCloseFirst()
    {
        QList<Workspace> windows{window("A", 4), window("B", 2, true), window("C")};
        const QList<Workspace> original = windows;
        // Dereferencing the results assumes each close succeeds, which holds because every id
        // comes from the current list.
        windows = m_history.closeWorkspace(windows, original[1].id)->workspaces;
        windows = m_history.closeTab(windows, original[0].id, original[0].tabs[0].id)->workspaces;
        // By now Tab 1 is gone, so Tab 3 sits at index 1 of Tab 2, Tab 3, Tab 4, and that position
        // is what its record holds.
        windows = m_history.closeTab(windows, original[0].id, original[0].tabs[2].id)->workspaces;
        QCOMPARE(titles(windows[0]), (QStringList{"Tab 2", "Tab 4"}));

        auto restored = m_history.undoLastClose(windows);
        QVERIFY(restored);
        QCOMPARE(restored->workspaceId, original[0].id);
        QCOMPARE(titles(restored->workspaces[0]), (QStringList{"Tab 2", "Tab 3", "Tab 4"}));
        // A tab brought back by undo becomes the active tab of its window.
        QCOMPARE(restored->workspaces[0].activeTabId, std::optional(original[0].tabs[2].id));

        restored = m_history.undoLastClose(restored->workspaces);
        QCOMPARE(restored->workspaces[0].tabs, original[0].tabs);
        // The second undo puts Tab 1 back at the front, so the tab list equals the original again
        // with Tab 1 active.
        QCOMPARE(restored->workspaces[0].activeTabId, std::optional(original[0].tabs[0].id));

        restored = m_history.undoLastClose(restored->workspaces);
        QCOMPARE(restored->workspaceId, original[1].id);
        // The window comes back at the end, as it was closed; showing it is the owner's part.
        QCOMPARE(names(restored->workspaces), (QStringList{"A", "C", "B"}));
        QCOMPARE(restored->workspaces[2], original[1]);
        // All three records are used up, so a fourth undo finds nothing.
        QVERIFY(m_history.records().isEmpty());
        QVERIFY(!m_history.undoLastClose(restored->workspaces));
    }

    void aTabReturnsToItsPositionOrTheEnd_data()
    {
        QTest::addColumn<int>("recordedIndex");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << 0 << QStringList{"X", "Tab 1", "Tab 2"};
        QTest::newRow("middle") << 1 << QStringList{"Tab 1", "X", "Tab 2"};
        QTest::newRow("just past the end") << 2 << QStringList{"Tab 1", "Tab 2", "X"};
        // Recorded positions past the tabs that are left go to the end, and negative ones go to
        // the front.
        QTest::newRow("beyond the tabs left") << 7 << QStringList{"Tab 1", "Tab 2", "X"};
        QTest::newRow("a negative position") << -3 << QStringList{"X", "Tab 1", "Tab 2"};
    }

    void aTabReturnsToItsPositionOrTheEnd()
    {
        QFETCH(int, recordedIndex);
        QFETCH(QStringList, after);
        const QList<Workspace> windows{window("A", 2)};
        const TabItem tab(QUuid::createUuid(), "X", "/tmp");
        // The record is appended by hand, so positions a real close could not leave behind can be
        // tested.
        m_history.records().append(ClosedTabRecord{windows[0].id, tab, recordedIndex});
        const auto restored = m_history.undoLastClose(windows);
        QCOMPARE(titles(restored->workspaces[0]), after);
        QCOMPARE(restored->workspaces[0].activeTabId, std::optional(tab.id));
    }

    void aTabWhoseWindowIsGoneComesBackInAWindowOfItsOwn()
    {
        const Workspace closing = window("A", 2);
        QList<Workspace> windows{closing, window("B")};
        windows = m_history.closeTab(windows, closing.id, closing.tabs[1].id)->workspaces;
        windows = m_history.closeWorkspace(windows, closing.id)->workspaces;
        // Dropping the newest record leaves only the tab's record, whose window no longer exists.
        m_history.records().removeLast();  // the window's own record is lost; its tab's stays

        const auto restored = m_history.undoLastClose(windows);
        // Undo then makes a new window named "Restored" at the end, reusing the lost window's id
        // and placing it at the class's fixed restore frame.
        QCOMPARE(names(restored->workspaces), (QStringList{"B", "Restored"}));
        const Workspace& own = restored->workspaces[1];
        QCOMPARE(own.id, closing.id);
        QCOMPARE(restored->workspaceId, closing.id);
        QCOMPARE(QRectF(own.x, own.y, own.width, own.height),
                 QRectF(ClosedItemHistory::restoredWorkspaceX, ClosedItemHistory::restoredWorkspaceY,
                        ClosedItemHistory::restoredWorkspaceWidth, ClosedItemHistory::restoredWorkspaceHeight));
        QVERIFY(!own.isMinimized && !own.isMaximized);
        QCOMPARE(own.tabs, QList<TabItem>{closing.tabs[1]});
        QCOMPARE(own.activeTabId, std::optional(closing.tabs[1].id));
    }

    void idsInUseAgainAreRenewedWithACopyOfTheHistory()
    {
        const QList<Workspace> windows{window("A", 2), window("B", 2)};
        const TabItem closedTab = windows[1].tabs[1];
        // Content is put in the tab's history file so the copy made on renewal can be checked byte
        // for byte.
        m_home->write(closedTab.customHistoryPath, "make\n");
        QList<Workspace> now = m_history.closeWorkspace(windows, windows[1].id)->workspaces;
        // Something else brought the window's id and one of its tabs back meanwhile.
        Workspace imported = window("Imported");
        imported.id = windows[1].id;
        imported.tabs.append(closedTab);
        now.append(imported);

        const auto restored = m_history.undoLastClose(now);
        const Workspace& back = restored->workspaces.last();
        // The returned window gets a new id, and workspaceId reports that new id rather than the
        // recorded one.
        QVERIFY(back.id != windows[1].id);
        QCOMPARE(restored->workspaceId, back.id);
        QCOMPARE(back.tabs[0], windows[1].tabs[0]);
        const TabItem renewed = back.tabs[1];
        QVERIFY(renewed.id != closedTab.id);
        QCOMPARE(renewed.title, closedTab.title);
        // The renewed tab gets its own default history path, which receives a copy; the original
        // file still holds its content, since another tab still uses it.
        QCOMPARE(renewed.customHistoryPath, AppPaths::defaultHistoryPath(renewed.id));
        QCOMPARE(TestHome::read(renewed.customHistoryPath), QByteArray("make\n"));
        QCOMPARE(TestHome::read(closedTab.customHistoryPath), QByteArray("make\n"));
        // The first tab kept its id and stays active, because only ids in use again are renewed.
        QCOMPARE(back.activeTabId, std::optional(windows[1].tabs[0].id));
    }

    void theRenewedActiveTabStaysActive()
    {
        Workspace closing = window("A", 2);
        closing.activeTabId = closing.tabs[1].id;
        // The only window is closed, so the list it leaves is empty.
        const QList<Workspace> left = m_history.closeWorkspace({closing}, closing.id)->workspaces;
        Workspace other = window("Other");
        other.tabs = {closing.tabs[1]};
        other.activeTabId = closing.tabs[1].id;

        const Workspace back = m_history.undoLastClose({other})->workspaces.last();
        QVERIFY(back.tabs[1].id != closing.tabs[1].id);
        // The renewed tab was the active one, so activeTabId must follow it to its new id.
        QCOMPARE(back.activeTabId, std::optional(back.tabs[1].id));
        QVERIFY(left.isEmpty());
    }

    void everyCloseIsKept()
    {
        Workspace many = window("A", 500);
        QList<Workspace> windows{many};
        // Closing from the rightmost down to index 1 leaves Tab 1 and 499 records, one per close,
        // none dropped.
        for (qsizetype i = many.tabs.size() - 1; i >= 1; --i)
            windows = m_history.closeTab(windows, many.id, many.tabs[i].id)->workspaces;
        QCOMPARE(m_history.records().size(), 499);
        while (const auto restored = m_history.undoLastClose(windows))
            windows = restored->workspaces;
        // Each tab was rightmost when it closed, so undoing all of them in reverse rebuilds the
        // original order exactly.
        QCOMPARE(windows[0].tabs, many.tabs);
    }

    void onlyHistoryFolderPathsMayBeDeleted_data()
    {
        QTest::addColumn<QString>("historyPath");  // relative to home
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("the tab's own file") << ".tarnwick/history/ABC.zsh_history" << true;
        QTest::newRow("the user's shell history") << ".zsh_history" << false;
        QTest::newRow("climbing out of the folder") << ".tarnwick/history/../../.bashrc" << false;
        QTest::newRow("a sub-folder") << ".tarnwick/history/x/y.zsh_history" << false;
        QTest::newRow("the folder itself") << ".tarnwick/history" << false;
        // Only a file directly inside the home folder's history folder is handed over; the user's
        // own history, a path climbing out with "..", a nested file, the folder itself and an
        // empty path are all refused.
        QTest::newRow("no path") << "" << false;
    }

    void onlyHistoryFolderPathsMayBeDeleted()
    {
        QFETCH(QString, historyPath);
        QFETCH(bool, handedOver);
        // The empty row keeps a null path, not home plus a slash, so the "no path" case is really
        // without a path.
        const QString path = historyPath.isEmpty() ? QString() : m_home->home() + "/" + historyPath;
        TabItem tab(QUuid::createUuid(), "Tab 1", "/tmp");
        tab.customHistoryPath = path;
        // An accepted path comes back unchanged; a refused one gives nullopt.
        QCOMPARE(ClosedItemHistory::historyPathForRemoval(tab), handedOver ? std::optional(path) : std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ClosedItemHistoryTest)
#include "ClosedItemHistoryTest.moc"
