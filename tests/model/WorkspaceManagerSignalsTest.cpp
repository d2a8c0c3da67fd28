/*
 * Runs named operations against a manager that holds two windows from the fixture, and records
 * which field signals each operation emits and how often changed() fires. fieldSignalsOf spies on
 * the class's own signals whose names end in "Changed" before it runs the action, then returns
 * their names sorted, repeated once per emission. The data rows list the expected names in sorted
 * order. A second table counts how far files().writeCount() moves for each operation. init builds
 * a fresh fixture for every test function, and operations() reads m_windows, so it is only valid
 * after init has run.
 */
#include "WorkspaceManagerFixture.h"

#include <QMetaMethod>
#include <QtTest>

#include <map>

// What each operation signals: every field that changed, once, and nothing when nothing changed;
// one changed() per operation, which views that show several fields re-sync from. And how often
// an operation writes state.json: never for the same bytes again.
class WorkspaceManagerSignalsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;
    // The windows as the fixture installed them. operations() relies on index 0 having two tabs
    // and index 1 being the focused window with one tab.
    QList<Workspace> m_windows;

    // Valid only between init and cleanup, because cleanup resets f.
    WorkspaceManager& manager() { return *f->manager; }

    // The field signals the action emitted, by name, each as often as it was emitted.
    QStringList fieldSignalsOf(const std::function<void()>& action, int* changedCount)
    {
        // QSignalSpy is a QObject and cannot be copied, so each spy is held by pointer.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject* meta = manager().metaObject();
        // Starting at methodOffset keeps only the methods the manager's own class declares.
        // Otherwise QObject's objectNameChanged would match the "Changed" filter too.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // The match is case-sensitive, so changed() itself does not pass this filter and is
            // spied on separately below.
            if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed")
                && method.name() != "storageProblemsChanged")
                spies.push_back(std::make_unique<QSignalSpy>(&manager(), method));
        }
        QSignalSpy changed(&manager(), &WorkspaceManager::changed);
        // Every spy must exist before the action runs, or its emissions would be missed.
        action();
        *changedCount = int(changed.size());
        QStringList names;
        for (const auto& spy : spies) {
            // Each emission adds one entry. A signal emitted twice, such as pendingTabCloseChanged
            // when a close is asked for and then carried out, appears twice.
            for (qsizetype n = 0; n < spy->size(); ++n)
                names << QString::fromLatin1(spy->signal()).section('(', 0, 0);
        }
        // Sorting makes the comparison ignore emission order, so the expected lists are written
        // alphabetically.
        names.sort();
        return names;
    }

    // Each lambda captures a and b by reference into m_windows and reads their ids only when it is
    // called. Every test builds the map afresh and runs exactly one entry.
    std::map<QString, std::function<void()>> operations()
    {
        const Workspace& a = m_windows[0];  // two tabs
        const Workspace& b = m_windows[1];  // focused, one tab
        return {
            {"addTab to the focused window", [&] { manager().addTab(b.id); }},
            {"addTab to another window", [&] { manager().addTab(a.id); }},
            {"close a tab without asking", [&] {
                 // Turning confirmation off is an operation of its own, so this row expects
                 // confirmCloseTabChanged and two changed() signals.
                 manager().setConfirmCloseTab(false);
                 manager().requestRemoveTab(a.id, a.tabs[1].id);
             }},
            {"close a tab after asking", [&] {
                 // The request sets a pending close and the execute clears it: two
                 // pendingTabCloseChanged signals and one workspacesChanged.
                 manager().requestRemoveTab(a.id, a.tabs[1].id);
                 manager().executeRemoveTab(a.id, a.tabs[1].id, false);
             }},
            {"close the focused window's last tab", [&] { manager().executeRemoveTab(b.id, b.tabs[0].id, false); }},
            {"undo a tab close", [&] {
                 manager().executeRemoveTab(a.id, a.tabs[1].id, false);
                 // The close and the undo each change the window list, so two workspacesChanged
                 // signals are expected.
                 manager().undoLastClose();
             }},
            {"focus the focused window", [&] { manager().focusWorkspace(b.id); }},
            {"focus another window", [&] { manager().focusWorkspace(a.id); }},
            {"select the active tab", [&] { manager().setActiveTab(a.id, a.tabs[0].id); }},
            {"select another tab", [&] { manager().setActiveTab(a.id, a.tabs[1].id); }},
            {"minimize the focused window", [&] { manager().toggleMinimize(b.id); }},
            {"rename a window", [&] { manager().renameWorkspace(a.id, "Logs"); }},
            {"rename a window to its name", [&] { manager().renameWorkspace(a.id, a.name); }},
            {"tile in a grid", [&] { manager().applyDynamicGrid(QSizeF(1000, 600)); }},
            {"clear a flag that is clear", [&] { manager().setIsTiled(false); }},
            {"set the font size it has", [&] { manager().setFontSize(manager().terminalFontSize()); }},
            {"a poll that finds nothing new", [&] { manager().pollRunningProcesses(); }},
        };
    }

private slots:
    void init()
    {
        f = std::make_unique<WorkspaceManagerFixture>();
        // Window A has two tabs and window B is focused with one, matching what operations()
        // assumes.
        m_windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(10, 10, 300, 200), false, 2),
                                   WorkspaceManagerFixture::window("B", QRectF(400, 10, 300, 200))});
        // As the windows came from the file: the polls so far found them as they are.
        manager().pollRunningProcesses();
        // Saving after the poll makes the file match memory, so an operation that changes nothing
        // stored should write zero times from here on.
        manager().saveState();
    }
    void cleanup() { f.reset(); }

    void eachChangeIsSignalledOnce_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        // How many changed() signals to expect when anything changes: one per operation that the
        // row runs.
        QTest::addColumn<int>("operationsRun");
        const QStringList none;
        QTest::newRow("addTab, focused") << "addTab to the focused window" << QStringList{"workspacesChanged"} << 1;
        QTest::newRow("addTab, other") << "addTab to another window"
                                       << QStringList{"focusedWorkspaceIdChanged", "workspacesChanged"} << 1;
        QTest::newRow("tab close") << "close a tab without asking"
                                   << QStringList{"confirmCloseTabChanged", "workspacesChanged"} << 2;
        QTest::newRow("tab close, asked") << "close a tab after asking"
                                          << QStringList{"pendingTabCloseChanged", "pendingTabCloseChanged",
                                                         "workspacesChanged"} << 2;
        QTest::newRow("last tab") << "close the focused window's last tab"
                                  << QStringList{"focusedWorkspaceIdChanged", "workspacesChanged"} << 1;
        QTest::newRow("undo") << "undo a tab close"
                              << QStringList{"focusedWorkspaceIdChanged", "workspacesChanged", "workspacesChanged"} << 2;
        QTest::newRow("focus, same") << "focus the focused window" << none << 1;
        QTest::newRow("focus, other") << "focus another window" << QStringList{"focusedWorkspaceIdChanged"} << 1;
        // Window A is not focused, so selecting its already-active tab still moves focus and emits
        // focusedWorkspaceIdChanged. No tab field changes, so workspacesChanged is not expected.
        QTest::newRow("tab, same") << "select the active tab" << QStringList{"focusedWorkspaceIdChanged"} << 1;
        QTest::newRow("tab, other") << "select another tab"
                                    << QStringList{"focusedWorkspaceIdChanged", "workspacesChanged"} << 1;
        QTest::newRow("minimize") << "minimize the focused window"
                                  << QStringList{"focusedWorkspaceIdChanged", "workspacesChanged"} << 1;
        QTest::newRow("rename") << "rename a window" << QStringList{"workspacesChanged"} << 1;
        QTest::newRow("rename, same") << "rename a window to its name" << none << 1;
        QTest::newRow("grid") << "tile in a grid" << QStringList{"isTiledChanged", "workspacesChanged"} << 1;
        QTest::newRow("flag, same") << "clear a flag that is clear" << none << 1;
        QTest::newRow("font, same") << "set the font size it has" << none << 1;
        QTest::newRow("poll, nothing new") << "a poll that finds nothing new" << none << 1;
    }

    // A row of two operations (asking, then closing; closing, then undoing) signals once for each.
    void eachChangeIsSignalledOnce()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        QFETCH(int, operationsRun);
        int changedCount = 0;
        const QStringList emitted = fieldSignalsOf(operations().at(operation), &changedCount);
        QCOMPARE(emitted, expected);
        // An empty expected list means no changed() at all. Otherwise changed() fires exactly once
        // per operation, for example twice for the rows that ask and then close.
        QCOMPARE(changedCount, expected.isEmpty() ? 0 : operationsRun);
    }

    void writesOfState_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("writes");
        QTest::newRow("focus, same") << "focus the focused window" << 0;
        // Focus changes but is not stored, so no write is expected.
        QTest::newRow("focus, other") << "focus another window" << 0;
        QTest::newRow("tab, same") << "select the active tab" << 0;
        // The active tab is stored, so selecting a different one writes once.
        QTest::newRow("tab, other") << "select another tab" << 1;
        QTest::newRow("rename, same") << "rename a window to its name" << 0;
        QTest::newRow("rename") << "rename a window" << 1;
        QTest::newRow("addTab") << "addTab to the focused window" << 1;
    }

    // Focus is not in state.json: moving it writes nothing, and nothing else that leaves the
    // file's bytes as they are does either.
    void writesOfState()
    {
        QFETCH(QString, operation);
        QFETCH(int, writes);
        const int before = manager().files().writeCount();
        operations().at(operation)();
        QCOMPARE(manager().files().writeCount() - before, writes);
    }

    void aThousandFocusChangesWriteNothing()
    {
        const int before = manager().files().writeCount();
        for (int i = 0; i < 1000; ++i)
            manager().focusWorkspace(m_windows[i % 2].id);
        QCOMPARE(manager().files().writeCount(), before);
    }
};

QTEST_GUILESS_MAIN(WorkspaceManagerSignalsTest)
#include "WorkspaceManagerSignalsTest.moc"
