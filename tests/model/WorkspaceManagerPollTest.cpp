/*
 * Tests pollRunningProcesses and the state it feeds. The tests cover that every tab is asked in
 * order, that working directories are stored and saved only when they change, and that running ids
 * and foreground process names are announced by signal only when they differ. Readings that arrive
 * late must skip closed tabs and must not reach a destroyed manager, and the polling timer is
 * checked as well. The fake terminal side records each poll's tab ids in polledTabIds and can hold
 * readings to deliver later.
 */
#include "WorkspaceManagerFixture.h"

#include "RecordJson.h"

#include <QtTest>

class WorkspaceManagerPollTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

    WorkspaceManager& manager() { return *f->manager; }
    // A shown window with two tabs and a minimized one with three; the empty frames do not matter
    // to polling.
    QList<Workspace> twoWindows()
    {
        return f->useWindows({WorkspaceManagerFixture::window("A", QRectF(), false, 2),
                              WorkspaceManagerFixture::window("B", QRectF(), true, 3)});
    }

private slots:
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    // One poll must ask once for all five ids, in window order and then tab order, including the
    // minimized window's tabs.
    void everyTabIsPolledInOrder()
    {
        const QList<Workspace> windows = twoWindows();
        manager().pollRunningProcesses();
        QList<QUuid> expected;
        for (const Workspace& w : windows) {
            for (const TabItem& tab : w.tabs)
                expected.append(tab.id);
        }
        QCOMPARE(f->terminals.polledTabIds, QList<QList<QUuid>>{expected});
    }

    // Even with no windows, the poll still asks once, with an empty list, and emits nothing and
    // saves nothing.
    void noWindowsNoChange()
    {
        f->useWindows({});
        QSignalSpy running(&manager(), &WorkspaceManager::runningTabIdsChanged);
        QSignalSpy names(&manager(), &WorkspaceManager::foregroundProcessNamesChanged);
        QVERIFY(!f->writesState([&] { manager().pollRunningProcesses(); }));
        QCOMPARE(f->terminals.polledTabIds, QList<QList<QUuid>>{{}});
        QCOMPARE(running.size() + names.size(), 0);
    }

    // A directory change for a tab of a minimized window is stored, announced once and saved, and
    // the test decodes it back from state.json. A second poll with the same report neither saves
    // nor emits again.
    void aChangedDirectoryIsStoredAndWrittenOnce()
    {
        const QList<Workspace> windows = twoWindows();
        const QUuid tab = windows[1].tabs[2].id;  // a tab of a minimized window
        f->terminals.processState.workingDirectories.insert(tab, "/srv/project");
        QSignalSpy changes(&manager(), &WorkspaceManager::workspacesChanged);
        QVERIFY(f->writesState([&] { manager().pollRunningProcesses(); }));
        QCOMPARE(f->at(1).tabs[2].workingDirectory, QString("/srv/project"));
        QCOMPARE(changes.size(), 1);
        const auto saved = RecordJson::decodeWorkspaces(TestHome::read(f->statePath()));
        QVERIFY(saved);
        QCOMPARE(saved->at(1).tabs[2].workingDirectory, QString("/srv/project"));

        QVERIFY(!f->writesState([&] { manager().pollRunningProcesses(); }));
        QCOMPARE(changes.size(), 1);
    }

    // An empty report counts as no change. The last row is one path in two Unicode normalisation
    // forms, which must compare equal.
    void unchangedDirectoriesWriteNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reported");
        QTest::newRow("empty report") << "/tmp" << "";
        QTest::newRow("same path") << "/tmp" << "/tmp";
        // "é" precomposed and as e with a combining accent: one directory.
        QTest::newRow("other normalisation form") << QString::fromUtf8("/home/caf\u00e9")
                                                  << QString::fromUtf8("/home/cafe\u0301");
    }

    void unchangedDirectoriesWriteNothing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, reported);
        QList<Workspace> windows = twoWindows();
        windows[0].tabs[0].workingDirectory = stored;
        f->useWindows(windows);
        f->terminals.processState.workingDirectories.insert(windows[0].tabs[0].id, reported);
        QVERIFY(!f->writesState([&] { manager().pollRunningProcesses(); }));
        QCOMPARE(f->at(0).tabs[0].workingDirectory, stored);
    }

    // The first poll announces running ids and names once each without saving or signalling a
    // workspace change. Three more polls with the same data emit nothing. Changing only one name
    // afterwards re-emits only the names signal.
    void statusIsPublishedOnlyWhenItChanges()
    {
        const QList<Workspace> windows = twoWindows();
        QSignalSpy running(&manager(), &WorkspaceManager::runningTabIdsChanged);
        QSignalSpy names(&manager(), &WorkspaceManager::foregroundProcessNamesChanged);
        QSignalSpy changes(&manager(), &WorkspaceManager::workspacesChanged);
        f->terminals.processState.runningTabIds = {windows[0].tabs[1].id};
        f->terminals.processState.foregroundProcessNames = {{windows[0].tabs[1].id, "vim"},
                                                            {windows[0].tabs[0].id, "zsh"}};
        QVERIFY(!f->writesState([&] { manager().pollRunningProcesses(); }));
        QCOMPARE(manager().runningTabIds(), f->terminals.processState.runningTabIds);
        QCOMPARE(manager().foregroundProcessNames(), f->terminals.processState.foregroundProcessNames);
        QCOMPARE(running.size(), 1);
        QCOMPARE(names.size(), 1);

        for (int i = 0; i < 3; ++i)
            manager().pollRunningProcesses();
        QCOMPARE(running.size(), 1);
        QCOMPARE(names.size(), 1);
        QCOMPARE(changes.size(), 0);

        f->terminals.processState.foregroundProcessNames[windows[0].tabs[1].id] = "less";
        manager().pollRunningProcesses();
        QCOMPARE(running.size(), 1);
        QCOMPARE(names.size(), 2);
        QCOMPARE(manager().foregroundProcessName(windows[0].tabs[1].id), QString("less"));
    }

    // With no tab, or with an id the poll did not cover, the name falls back to "zsh". A polled
    // tab with an empty name returns that empty name, not the fallback.
    void foregroundProcessName_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("no tab") << "none" << "zsh";
        QTest::newRow("a polled tab") << "polled" << "htop";
        QTest::newRow("a polled tab with an empty name") << "empty" << "";
        QTest::newRow("a tab the poll did not cover") << "unknown" << "zsh";
    }

    void foregroundProcessName()
    {
        QFETCH(QString, tab);
        QFETCH(QString, name);
        const QUuid polled = QUuid::createUuid();
        const QUuid empty = QUuid::createUuid();
        manager().setForegroundProcessNames({{polled, "htop"}, {empty, ""}});
        const std::optional<QUuid> id = tab == "none"     ? std::nullopt
                                        : tab == "polled" ? std::optional(polled)
                                        : tab == "empty"  ? std::optional(empty)
                                                          : std::optional(QUuid::createUuid());
        QCOMPARE(manager().foregroundProcessName(id), name);
    }

    // The workspace is passed by value, so the tab-less copy is judged without ever being added to
    // the manager.
    void workspaceRunsWhenAnyTabRuns()
    {
        const QList<Workspace> windows = twoWindows();
        Workspace noTabs = windows[0];
        noTabs.tabs.clear();
        manager().setRunningTabIds({windows[1].tabs[2].id});
        QVERIFY(manager().isWorkspaceRunning(windows[1]));
        QVERIFY(!manager().isWorkspaceRunning(windows[0]));
        QVERIFY(!manager().isWorkspaceRunning(noTabs));
    }

    // A reading that arrives after its tab, its window or the whole state object went.
    void aLateReadingLeavesOutWhatIsGone()
    {
        // The reading is held while its tab and then its window close. When it is delivered, only
        // keptTab may remain in the running set and the names, and the closed tab's directory must
        // not be saved. A second held reading delivered after the manager is destroyed must reach
        // nothing.
        const QList<Workspace> windows = twoWindows();
        const QUuid closedTab = windows[0].tabs[1].id;
        const QUuid keptTab = windows[1].tabs[0].id;
        TabProcessState reading;
        for (const QUuid& tab : {closedTab, windows[0].tabs[0].id, keptTab}) {
            reading.runningTabIds.insert(tab);
            reading.foregroundProcessNames.insert(tab, "sleep");
        }
        reading.workingDirectories.insert(closedTab, "/srv/closed");
        f->terminals.holdReadings = true;
        manager().pollRunningProcesses();
        manager().executeRemoveTab(windows[0].id, closedTab, false);
        manager().executeRemoveWorkspace(windows[0].id, false);

        QVERIFY(!f->writesState([&] { f->terminals.heldReadings.takeFirst()(reading); }));
        QCOMPARE(manager().runningTabIds(), QSet<QUuid>{keptTab});
        QCOMPARE(manager().foregroundProcessNames().keys(), QList<QUuid>{keptTab});

        manager().pollRunningProcesses();
        f->manager.reset();
        f->terminals.heldReadings.takeFirst()(reading); // reaches no one
    }

    // The directories read before quitting come from a separate fake table. Only a changed value
    // saves, so a second read with the same data writes nothing.
    void readingDirectoriesBeforeQuitSavesOnlyAChange()
    {
        const QList<Workspace> windows = twoWindows();
        const QUuid tab = windows[1].tabs[1].id;
        f->terminals.directories.insert(tab, "/srv/last-cd");
        QVERIFY(f->writesState([&] { manager().readDirectoriesBeforeQuit(); }));
        QCOMPARE(f->at(1).tabs[1].workingDirectory, QString("/srv/last-cd"));
        QVERIFY(!f->writesState([&] { manager().readDirectoriesBeforeQuit(); }));
    }

    // This builds its own manager with polling on and a 5 ms period, and expects one child timer
    // and at least two polls. After the manager is destroyed, a 30 ms wait must see no further
    // polls.
    void timerPollsAndStopsWithTheObject()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = f->home.storage();
        options.startPolling = true;
        options.pollIntervalMs = 5;
        auto polling = std::make_unique<WorkspaceManager>(f->terminals, options);
        polling->startProcessPolling();
        QCOMPARE(polling->findChildren<QTimer*>().size(), 1);
        QTRY_VERIFY(f->terminals.polledTabIds.size() >= 2);
        // A poll may be queued at this moment; it must not reach the gone object.
        polling.reset();
        const qsizetype polls = f->terminals.polledTabIds.size();
        // That no poll comes has no event to wait for: a short look, six periods of the gone timer.
        QTest::qWait(30);
        QCOMPARE(f->terminals.polledTabIds.size(), polls);
    }
};

// Provides main with a non-GUI application object and an event loop for the timer and the queued
// polls.
QTEST_GUILESS_MAIN(WorkspaceManagerPollTest)
#include "WorkspaceManagerPollTest.moc"
