/*
 * Exercises the workspace actions one by one: creating, focusing, minimizing, maximizing, adding
 * and activating tabs, reordering, renaming and acting on unknown ids. Each test builds a fresh
 * WorkspaceManagerFixture in init(), seeds it with windows through useWindows, which leaves the
 * last window focused, and then calls a single manager action. It then checks the model, the
 * focused id, the tiled and fitted flags, the fixture's terminal call log and whether writesState
 * saw a state write. Data-driven tests pair a _data slot with rows of inputs and expected results,
 * which QFETCH reads back.
 */
#include "WorkspaceManagerFixture.h"

#include "AppPaths.h"
#include "NameLength.h"
#include "ReadLimits.h"
#include "RecordJson.h"

#include <QtTest>

// Owns the fixture through a unique_ptr so every test slot starts from a new manager and a new
// home folder.
class WorkspaceManagerActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

    WorkspaceManager& manager() { return *f->manager; }

    // Builds one 300 x 200 window at (10, 10) per flag, named "A", "B", … by adding the index to
    // 'A', so index 2 gets "C". It returns what useWindows hands back, so callers can index the
    // ids in the same order.
    QList<Workspace> windowsWithMinimized(const QList<bool>& minimized)
    {
        QList<Workspace> windows;
        for (qsizetype i = 0; i < minimized.size(); ++i)
            windows.append(WorkspaceManagerFixture::window(QString(QChar(char16_t('A' + i))), QRectF(10, 10, 300, 200), minimized[i]));
        return f->useWindows(windows);
    }

private slots:
    // init and cleanup run around every test slot, so state, files and terminal calls never leak
    // between rows.
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    void newWindowsCascade_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<double>("origin");
        // New windows cascade in 30-point steps from 20 and wrap after six: with 6 existing
        // windows the origin is back at 20, and with 7 it is 50.
        const QList<double> origins{20, 50, 80, 110, 140, 170, 20, 50};
        for (int n = 0; n < origins.size(); ++n)
            QTest::addRow("%d existing", n) << n << origins[n];
    }

    void newWindowsCascade()
    {
        QFETCH(int, existing);
        QFETCH(double, origin);
        QList<bool> minimized;
        for (int i = 0; i < existing; ++i)
            minimized.append(i % 2 == 1);  // minimized windows count as well
        windowsWithMinimized(minimized);
        manager().setIsTiled(true);
        manager().setIsFitted(true);

        // Creating a workspace must write state, add one window with one "Tab 1" tab in the home
        // folder, focus it and ask the terminals to focus that tab. It also switches off both
        // tiling and fitting.
        QVERIFY(f->writesState([&] { manager().createWorkspace("New"); }));
        const Workspace& created = manager().workspaces().last();
        QCOMPARE(manager().workspaces().size(), existing + 1);
        QCOMPARE(WorkspaceManagerFixture::frameOf(created), QRectF(origin, origin, 700, 460));
        QCOMPARE(created.name, QString("New"));
        QCOMPARE(created.tabs.size(), 1);
        QCOMPARE(created.tabs.first().title, QString("Tab 1"));
        QCOMPARE(created.tabs.first().workingDirectory, f->home.home());
        QCOMPARE(created.tabs.first().customHistoryPath, AppPaths::defaultHistoryPath(created.tabs.first().id));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(created.id));
        QVERIFY(!manager().isTiled() && !manager().isFitted());
        QCOMPARE(f->terminals.calls, QStringList{f->focusCall(created.tabs.first().id)});
    }

    void focusWorkspace_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("asksForFocus");
        // Columns are target, whether writesState reports a write, and whether exactly one
        // terminal focus call follows. Only re-focusing the already focused window skips the
        // write, and only an unknown id skips the terminal call.
        QTest::newRow("already focused") << "focused" << false << true;
        QTest::newRow("another shown window") << "other" << true << true;
        QTest::newRow("a minimized window") << "minimized" << true << true;
        QTest::newRow("an unknown id") << "unknown" << true << false;
    }

    void focusWorkspace()
    {
        QFETCH(QString, target);
        QFETCH(bool, writes);
        QFETCH(bool, asksForFocus);
        const QList<Workspace> windows = windowsWithMinimized({false, true, false});
        manager().setIsTiled(true);
        // useWindows leaves the last window, index 2, focused; index 1 is the minimized one.
        const QUuid id = target == "focused" ? windows[2].id
                         : target == "other"   ? windows[0].id
                         : target == "minimized" ? windows[1].id
                                                 : QUuid::createUuid();
        QCOMPARE(f->writesState([&] { manager().focusWorkspace(id); }), writes);
        // Even an unknown id is stored as the focused id as given.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(id));
        // Only focusing the minimized window clears its flag; the other rows leave it minimized.
        QCOMPARE(f->minimizedFlags(), (QList<bool>{false, target != "minimized", false}));
        QCOMPARE(f->terminals.calls.size(), asksForFocus ? 1 : 0);
        // Focusing never drops the tiled flag, unlike the other actions.
        QVERIFY(manager().isTiled());
    }

    void toggleMinimize_data()
    {
        QTest::addColumn<QList<bool>>("minimized");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("focusedAfter");  // -1: none
        // Minimizing the focused window 1 of three shown ones moves focus to the last shown
        // window, 2. In row two, window 2 is already minimized, so focus falls back to 0. In row
        // three nothing else is shown and focus becomes none. Minimizing an unfocused window keeps
        // the focus, and restoring a window focuses it.
        QTest::newRow("focused goes to the last shown") << QList<bool>{false, false, false} << 1 << 1 << 2;
        QTest::newRow("last shown is before it") << QList<bool>{false, false, true} << 1 << 1 << 0;
        QTest::newRow("every other minimized") << QList<bool>{true, false, true} << 1 << 1 << -1;
        QTest::newRow("not focused keeps the focus") << QList<bool>{false, false, false} << 2 << 0 << 2;
        QTest::newRow("restoring focuses it") << QList<bool>{false, true, false} << 2 << 1 << 1;
    }

    void toggleMinimize()
    {
        QFETCH(QList<bool>, minimized);
        QFETCH(int, focused);
        QFETCH(int, target);
        QFETCH(int, focusedAfter);
        const QList<Workspace> windows = windowsWithMinimized(minimized);
        manager().setFocusedWorkspaceId(windows[focused].id);
        manager().setIsTiled(true);
        manager().setIsFitted(true);

        // Every toggle writes state and flips just the target's flag.
        QVERIFY(f->writesState([&] { manager().toggleMinimize(windows[target].id); }));
        QCOMPARE(f->at(target).isMinimized, !minimized[target]);
        QCOMPARE(manager().focusedWorkspaceId(),
                 focusedAfter < 0 ? std::nullopt : std::optional(windows[focusedAfter].id));
        // Minimizing or restoring clears both arrangement flags.
        QVERIFY(!manager().isTiled() && !manager().isFitted());
    }

    void toggleMaximizeKeepsFrameFocusAndArrangement()
    {
        const QList<Workspace> windows = windowsWithMinimized({false, false});
        manager().setIsTiled(true);
        manager().setIsFitted(true);
        // Maximizing keeps the stored frame and the focus on window 1, and unlike minimizing it
        // leaves tiled and fitted on.
        QVERIFY(f->writesState([&] { manager().toggleMaximize(windows[0].id); }));
        QVERIFY(f->at(0).isMaximized);
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(10, 10, 300, 200));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[1].id));
        QVERIFY(manager().isTiled() && manager().isFitted());
        manager().toggleMaximize(windows[0].id);
        QVERIFY(!f->at(0).isMaximized);
    }

    void addTabTitleAndDirectory_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("reported");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<QString>("expectedDirectory");
        // The new tab's title comes from the tab count after adding: two tabs become three, giving
        // "Tab 3", even though tab 1 is already called "Tab 3". A directory reported by the shell
        // of the active tab wins over the stored one, but an empty report does not. A given title,
        // even an empty one, is used as is.
        QTest::newRow("count decides the title, shell directory wins")
            << std::optional<QString>() << std::optional<QString>("/srv/build") << "Tab 3" << "/srv/build";
        QTest::newRow("nothing reported keeps the stored directory")
            << std::optional<QString>() << std::optional<QString>() << "Tab 3" << "/home/stored";
        QTest::newRow("empty report keeps the stored directory")
            << std::optional<QString>("Logs") << std::optional<QString>("") << "Logs" << "/home/stored";
        QTest::newRow("an empty title is kept")
            << std::optional<QString>("") << std::optional<QString>() << "" << "/home/stored";
    }

    void addTabTitleAndDirectory()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, reported);
        QFETCH(QString, expectedTitle);
        QFETCH(QString, expectedDirectory);
        // The window starts with two tabs; the second is made active so its directory is the one
        // the new tab inherits.
        Workspace target = WorkspaceManagerFixture::window("A", QRectF(10, 10, 300, 200), false, 2);
        target.tabs[1].title = "Tab 3";
        target.tabs[1].workingDirectory = "/home/stored";
        target.activeTabId = target.tabs[1].id;
        const QList<Workspace> windows = f->useWindows({target, WorkspaceManagerFixture::window("B")});
        // Only rows with a report register a shell directory for the active tab; the empty-string
        // row registers "".
        if (reported)
            f->terminals.directories.insert(target.tabs[1].id, *reported);

        QVERIFY(f->writesState([&] { manager().addTab(target.id, title); }));
        const Workspace& changed = f->at(0);
        QCOMPARE(changed.tabs.size(), 3);
        const TabItem& added = changed.tabs.last();
        QCOMPARE(added.title, expectedTitle);
        QCOMPARE(added.workingDirectory, expectedDirectory);
        QCOMPARE(added.customHistoryPath, AppPaths::defaultHistoryPath(added.id));
        // The active tab's stored directory follows its shell.
        QCOMPARE(changed.tabs[1].workingDirectory, expectedDirectory);
        QCOMPARE(changed.activeTabId, std::optional(added.id));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(target.id));
        QCOMPARE(f->terminals.calls, QStringList{f->focusCall(added.id)});
        // The written state file decodes to exactly the in-memory workspaces, so the directory
        // update was saved too.
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(f->statePath())), std::optional(manager().workspaces()));
    }

    // With no tabs and no active tab there is no directory to inherit, so the home folder is used
    // and the title is "Tab 1".
    void addTabToAWindowWithoutTabsStartsAtHome()
    {
        Workspace empty = WorkspaceManagerFixture::window("A");
        empty.tabs.clear();
        empty.activeTabId.reset();
        f->useWindows({empty});
        manager().addTab(empty.id);
        QCOMPARE(f->at(0).tabs.size(), 1);
        QCOMPARE(f->at(0).tabs.first().title, QString("Tab 1"));
        QCOMPARE(f->at(0).tabs.first().workingDirectory, f->home.home());
    }

    void addTabHistoryCopy_data()
    {
        QTest::addColumn<bool>("inherit");
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<QString>("destination");  // "default", "same", "link to same", "outside"
        QTest::addColumn<bool>("copied");
        // Only the first row copies: inheritance must be on, the source history must exist, and
        // the new tab must use its default history path. Given paths are the source itself, a link
        // to it or a file outside the history folder; none of them is copied into.
        QTest::newRow("inherited") << true << true << "default" << true;
        QTest::newRow("inheritance off") << false << true << "default" << false;
        QTest::newRow("no history to inherit") << true << false << "default" << false;
        QTest::newRow("destination is the source") << true << true << "same" << false;
        QTest::newRow("destination links to the source") << true << true << "link to same" << false;
        QTest::newRow("file outside the history folder") << true << true << "outside" << false;
    }

    void addTabHistoryCopy()
    {
        QFETCH(bool, inherit);
        QFETCH(bool, sourceExists);
        QFETCH(QString, destination);
        QFETCH(bool, copied);
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A")});
        // The source history is the only tab's own customHistoryPath.
        const QString source = windows[0].tabs[0].customHistoryPath;
        if (sourceExists)
            f->home.write(source, "ls\ncd /tmp\n");
        manager().setInheritTabHistory(inherit);
        const QString outside = f->home.home() + "/notes.txt";
        f->home.write(outside, "keep me");
        const QString link = f->home.historyFolder() + "/link.zsh_history";
        // The link is created inside the history folder and points at the source, so the "link to
        // same" row passes a different path string that names the same file.
        QFile::link(source, link);
        const std::optional<QString> path = destination == "same"           ? std::optional(source)
                                            : destination == "link to same" ? std::optional(link)
                                            : destination == "outside"      ? std::optional(outside)
                                                                            : std::nullopt;
        manager().addTab(windows[0].id, std::nullopt, path);

        const TabItem& added = f->at(0).tabs.last();
        // A given path is stored as is; without one the tab gets the default path built from its
        // new id.
        QCOMPARE(added.customHistoryPath, path.value_or(AppPaths::defaultHistoryPath(added.id)));
        if (sourceExists)
            QCOMPARE(TestHome::read(source), QByteArray("ls\ncd /tmp\n"));
        QCOMPARE(TestHome::read(outside), QByteArray("keep me"));
        const QString defaultPath = AppPaths::defaultHistoryPath(added.id);
        // The default history file exists only when a copy was made, so no empty file is created
        // otherwise.
        QCOMPARE(QFileInfo::exists(defaultPath), copied);
        if (copied) {
            QCOMPARE(TestHome::read(defaultPath), QByteArray("ls\ncd /tmp\n"));
            // The copied history is readable and writable by its owner only.
            QCOMPARE(WorkspaceManagerFixture::modeOf(defaultPath), 0600);
        }
    }

    void noHistoryFolderIsCreatedWithoutAHistory()
    {
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A")});
        manager().addTab(windows[0].id);
        // Adding a tab to a window whose history file was never written must not create the
        // history folder.
        QVERIFY(!QFileInfo::exists(f->home.historyFolder()));
    }

    void setActiveTab()
    {
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(), false, 3),
                                                        WorkspaceManagerFixture::window("B")});
        // Activating a tab writes state, focuses its window and sends one focus call for that tab.
        QVERIFY(f->writesState([&] { manager().setActiveTab(windows[0].id, windows[0].tabs[1].id); }));
        QCOMPARE(f->at(0).activeTabId, std::optional(windows[0].tabs[1].id));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(windows[0].id));
        QCOMPARE(f->terminals.calls, QStringList{f->focusCall(windows[0].tabs[1].id)});
        // An id of no tab of the window is stored, and the first tab counts as active.
        const QUuid stranger = QUuid::createUuid();
        manager().setActiveTab(windows[0].id, stranger);
        QCOMPARE(f->at(0).activeTabId, std::optional(stranger));
        // activeTab() falls back to the first tab when the stored id matches none.
        QCOMPARE(f->at(0).activeTab()->id, windows[0].tabs[0].id);
    }

    void reorder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("writes");
        // Moving A onto C in ABCD removes A and puts it after C, giving BCAD. Moving D up onto B
        // puts it before B, giving ADBC. Dropping a window on itself or on an unknown id keeps the
        // order and writes nothing.
        QTest::newRow("down the list lands after the target") << "A" << "C" << "BCAD" << true;
        QTest::newRow("up the list lands before the target") << "D" << "B" << "ADBC" << true;
        QTest::newRow("neighbours swap") << "B" << "C" << "ACBD" << true;
        QTest::newRow("onto itself") << "A" << "A" << "ABCD" << false;
        QTest::newRow("unknown target") << "A" << "X" << "ABCD" << false;
    }

    void reorder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, order);
        QFETCH(bool, writes);
        const QList<Workspace> windows = windowsWithMinimized({false, false, false, false});
        // A name not in the list maps to a fresh random id, which is how the "X" row gets an
        // unknown target.
        const auto idOf = [&](const QString& name) {
            for (const Workspace& w : windows) {
                if (w.name == name)
                    return w.id;
            }
            return QUuid::createUuid();
        };
        const std::optional<QUuid> focus = manager().focusedWorkspaceId();
        QCOMPARE(f->writesState([&] { manager().reorderWorkspace(idOf(from), idOf(to)); }), writes);
        QCOMPARE(f->names().join(""), order);
        // Reordering never moves the focus and never talks to the terminals.
        QCOMPARE(manager().focusedWorkspaceId(), focus);
        QVERIFY(f->terminals.calls.isEmpty());
    }

    void renamesArePublishedAndSaved()
    {
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(), false, 2)});
        manager().setIsTiled(true);
        QSignalSpy changes(&manager(), &WorkspaceManager::workspacesChanged);
        // Names are stored without trimming: the spaces around " Build " survive into the saved
        // file.
        QVERIFY(f->writesState([&] { manager().renameWorkspace(windows[0].id, " Build "); }));
        QVERIFY(f->writesState([&] { manager().renameTab(windows[0].id, windows[0].tabs[1].id, "Logs"); }));
        // Each rename emits workspacesChanged once.
        QCOMPARE(changes.size(), 2);
        const auto saved = RecordJson::decodeWorkspaces(TestHome::read(f->statePath()));
        QVERIFY(saved);
        QCOMPARE(saved->first().name, QString(" Build "));
        QCOMPARE(saved->first().tabs[1].title, QString("Logs"));
        QVERIFY(manager().isTiled());
        QVERIFY(f->terminals.calls.isEmpty());
    }

    // A pasted name too long to show is cut as it is given, so the file never holds one the next
    // start would have to repair.
    void longNamesAreCutWhenGiven()
    {
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(), false, 1)});
        // 1 << 20 is 1,048,576 characters, far above any read limit.
        const QString pasted(1 << 20, 'p');
        manager().renameWorkspace(windows[0].id, pasted);
        manager().renameTab(windows[0].id, windows[0].tabs[0].id, pasted);
        manager().createWorkspace(pasted);
        manager().saveCurrentLayout(pasted);
        // A cut name keeps maximumNameLength - 1 of the original characters and ends with
        // NameLength::mark.
        const QString cut = QString(ReadLimits::maximumNameLength - 1, 'p') + NameLength::mark;
        const auto saved = RecordJson::decodeWorkspaces(TestHome::read(f->statePath()));
        QVERIFY(saved);
        QCOMPARE(saved->first().name, cut);
        QCOMPARE(saved->first().tabs[0].title, cut);
        // last() is the workspace created from the pasted name, which is appended after the
        // renamed one.
        QCOMPARE(saved->last().name, cut);
        QCOMPARE(manager().savedLayouts().first().name, cut);
    }

    void unknownIdsChangeAndWriteNothing_data()
    {
        QTest::addColumn<QString>("operation");
        // The last row passes a known window with an unknown tab id, to reach renameTab's tab
        // lookup.
        for (const char* name : {"toggleMinimize", "toggleMaximize", "addTab", "setActiveTab", "renameWorkspace",
                                 "renameTab of an unknown tab"})
            QTest::newRow(name) << QString(name);
    }

    void unknownIdsChangeAndWriteNothing()
    {
        QFETCH(QString, operation);
        const QList<Workspace> windows = f->useWindows({WorkspaceManagerFixture::window("A")});
        manager().setIsTiled(true);
        const QUuid unknown = QUuid::createUuid();
        // Only the branch matching the row's operation runs; the renameTab row is matched by
        // prefix.
        QVERIFY(!f->writesState([&] {
            if (operation == "toggleMinimize") manager().toggleMinimize(unknown);
            if (operation == "toggleMaximize") manager().toggleMaximize(unknown);
            if (operation == "addTab") manager().addTab(unknown);
            if (operation == "setActiveTab") manager().setActiveTab(unknown, windows[0].tabs[0].id);
            if (operation == "renameWorkspace") manager().renameWorkspace(unknown, "X");
            if (operation.startsWith("renameTab")) manager().renameTab(windows[0].id, unknown, "X");
        }));
        // The model still equals the seeded windows, tiling stays on and no terminal was asked for
        // anything.
        QCOMPARE(manager().workspaces(), windows);
        QVERIFY(manager().isTiled());
        QVERIFY(f->terminals.calls.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(WorkspaceManagerActionsTest)
#include "WorkspaceManagerActionsTest.moc"
