/*
 * Starts WorkspaceManager instances against files written into a fresh TestHome and checks what
 * they load, repair, set aside, prompt for and save. Each test writes its state.json, layouts.json
 * or settings.json first and then calls makeManager, because loading happens while the manager is
 * constructed. Tests that need a second start let the first manager go out of scope before making
 * the next one over the same files. The prompt tests pass a QSettings file to record the version
 * last prompted. m_terminals records the calls the manager makes to terminals, and init resets it.
 */
#include "AppPaths.h"
#include "FakeTerminalSessions.h"
#include "RecordJson.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each call makes new window and tab ids. The frame is 10,10 and 300 by 200, and every tab's
// working directory is /tmp.
Workspace window(const QString& name, bool minimized = false, const QStringList& tabTitles = {"Tab 1"})
{
    QList<TabItem> tabs;
    for (const QString& title : tabTitles)
        tabs.append(TabItem(QUuid::createUuid(), title, "/tmp"));
    return Workspace(QUuid::createUuid(), name, 10, 10, 300, 200, minimized, false, tabs);
}

} // namespace

class WorkspaceManagerStartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Fresh for each test, so calls from one test never show up in the next.
    FakeTerminalSessions m_terminals;

    // Without userDefaults the manager has nowhere to keep a prompt answer;
    // givenStorageWithoutUserDefaultsNeverPrompts checks that it then never prompts.
    std::unique_ptr<WorkspaceManager> makeManager(QSettings* userDefaults = nullptr)
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        options.userDefaults = userDefaults;
        return std::make_unique<WorkspaceManager>(m_terminals, options);
    }
    QString statePath() const { return m_home->storage() + "/state.json"; }
    QString layoutsPath() const { return m_home->storage() + "/layouts.json"; }
    void writeState(const QList<Workspace>& workspaces)
    {
        // Overwrites state.json with the encoded windows, so that the next makeManager loads
        // exactly these.
        m_home->write(statePath(), RecordJson::encodeWorkspaces(workspaces));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_terminals = FakeTerminalSessions();
    }
    void cleanup() { m_home.reset(); }

    // With empty storage, the manager makes one window named Workspace 1 at 20,20 sized 700 by
    // 460, with one tab in the home folder. It focuses that window and asks the terminals to focus
    // the tab. It saves state.json equal to what it holds and records the current version, even
    // though nothing prompted. It does not create the history folder.
    void firstLaunchCreatesFocusedWorkspaceOne()
    {
        QSettings defaults(m_home->home() + "/defaults.ini", QSettings::IniFormat);
        const auto manager = makeManager(&defaults);
        QVERIFY(!manager->showPriorDataPrompt());
        QCOMPARE(defaults.value(WorkspaceManager::lastPromptedVersionKey).toString(), WorkspaceManager::currentAppVersion);
        QCOMPARE(manager->workspaces().size(), 1);
        const Workspace& first = manager->workspaces().first();
        QCOMPARE(first.name, QString("Workspace 1"));
        QCOMPARE(QList<double>({first.x, first.y, first.width, first.height}), QList<double>({20, 20, 700, 460}));
        QCOMPARE(first.tabs.first().title, QString("Tab 1"));
        QCOMPARE(first.tabs.first().workingDirectory, m_home->home());
        QCOMPARE(manager->focusedWorkspaceId(), std::optional(first.id));
        QVERIFY(!manager->isTiled() && !manager->isFitted());
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(statePath())), std::optional(manager->workspaces()));
        QVERIFY(m_terminals.calls.contains("focusTerminal " + first.tabs.first().id.toString(QUuid::WithoutBraces)));
        QVERIFY(!QFileInfo::exists(m_home->historyFolder()));
    }

    // A prompt appears when there is prior data (windows, layouts or .zsh_history files) and the
    // stored answer is not the current version. While it prompts, the stored value stays as it
    // was. With no prior data, the current version is stored and one new window is made.
    void existingSessionDecision_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("layouts");
        QTest::addColumn<bool>("historyFiles");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<int>("windowCount");
        QTest::newRow("nothing at all") << false << false << false << "" << false << WorkspaceManager::currentAppVersion << 1;
        // No prior data, so the old answer 0.9 is replaced by the current version without a
        // prompt.
        QTest::newRow("nothing, old answer") << false << false << false << "0.9" << false << WorkspaceManager::currentAppVersion << 1;
        QTest::newRow("windows, no answer") << true << false << false << "" << true << "" << 2;
        QTest::newRow("windows, old answer") << true << false << false << "0.9" << true << "0.9" << 2;
        // Every kind of prior data is present, but the current version is already stored, so no
        // prompt is shown.
        QTest::newRow("windows, answered") << true << true << true << WorkspaceManager::currentAppVersion << false << WorkspaceManager::currentAppVersion << 2;
        QTest::newRow("only layouts") << false << true << false << "" << true << "" << 1;
        // No windows are stored, so the count of 1 is the fresh Workspace 1, even though the
        // prompt shows.
        QTest::newRow("only history files") << false << false << true << "" << true << "" << 1;
    }

    void existingSessionDecision()
    {
        QFETCH(bool, windows);
        QFETCH(bool, layouts);
        QFETCH(bool, historyFiles);
        QFETCH(QString, stored);
        QFETCH(bool, prompt);
        QFETCH(QString, storedAfter);
        QFETCH(int, windowCount);
        QSettings defaults(m_home->home() + "/defaults.ini", QSettings::IniFormat);
        if (!stored.isEmpty())
            defaults.setValue(WorkspaceManager::lastPromptedVersionKey, stored);
        if (windows)
            writeState({window("A"), window("B")});
        if (layouts)
            m_home->write(layoutsPath(), RecordJson::encodeLayouts({{QUuid::createUuid(), "L", {}}}));
        if (historyFiles)
            m_home->write(m_home->historyFolder() + "/ABC.zsh_history", "ls\n");
        // Written in every row. The "nothing at all" row still expects no prompt, so a non-history
        // file in the folder does not count as prior data.
        m_home->write(m_home->historyFolder() + "/notes.txt", "not a history file");

        const auto manager = makeManager(&defaults);
        QCOMPARE(manager->showPriorDataPrompt(), prompt);
        // The prompt is itself a modal, so hasActiveModal follows it.
        QCOMPARE(manager->hasActiveModal(), prompt);
        QCOMPARE(defaults.value(WorkspaceManager::lastPromptedVersionKey).toString(), storedAfter);
        QCOMPARE(manager->workspaces().size(), windowCount);
    }

    void givenStorageWithoutUserDefaultsNeverPrompts()
    {
        // Stored windows would trigger the prompt in existingSessionDecision, but with no
        // userDefaults nothing prompts.
        writeState({window("A")});
        const auto manager = makeManager();
        QVERIFY(!manager->showPriorDataPrompt());
    }

    void defaultStorageFolderFollowsXdgDataHome()
    {
        QSettings defaults(m_home->home() + "/defaults.ini", QSettings::IniFormat);
        WorkspaceManager::Options options;
        options.userDefaults = &defaults;
        WorkspaceManager manager(m_terminals, options);
        // With no storageDirectory set, the manager uses XDG_DATA_HOME plus "/Tarnwick" and saves
        // state.json there on start.
        const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + "/Tarnwick";
        QCOMPARE(manager.storageDirectory(), expected);
        QVERIFY(QFileInfo::exists(expected + "/state.json"));
    }

    void oldShellTitlesAreRenumbered()
    {
        // The tab titles show the matching rule. "ZSH" at position 2 becomes "Tab 2" and B's "zsh"
        // becomes "Tab 1", so the number comes from the tab's position and case does not matter.
        // "zsh " with a trailing space and "Build" are left alone.
        writeState({window("A", false, {"Tab 1", "ZSH", "zsh ", "Build"}), window("B", false, {"zsh"})});
        const auto manager = makeManager();
        const QList<Workspace>& loaded = manager->workspaces();
        QCOMPARE(loaded[0].tabs[1].title, QString("Tab 2"));
        QCOMPARE(loaded[0].tabs[2].title, QString("zsh "));
        QCOMPARE(loaded[0].tabs[3].title, QString("Build"));
        QCOMPARE(loaded[1].tabs[0].title, QString("Tab 1"));
        // Loading alone does not write the new titles back.
        QVERIFY(TestHome::read(statePath()).contains("\"ZSH\""));
    }

    void focusGoesToLastShownWindow_data()
    {
        QTest::addColumn<QList<bool>>("minimized");
        QTest::addColumn<int>("focused");  // index, or -1 for none
        // Focus goes to the last window that is not minimized. For false,false,true that is index
        // 1; with all windows minimized there is no focus.
        QTest::newRow("last shown") << QList<bool>{false, false, true} << 1;
        QTest::newRow("all minimized") << QList<bool>{true, true} << -1;
        QTest::newRow("only the first") << QList<bool>{false, true, true} << 0;
    }

    void focusGoesToLastShownWindow()
    {
        QFETCH(QList<bool>, minimized);
        QFETCH(int, focused);
        QList<Workspace> windows;
        for (bool isMinimized : minimized)
            windows.append(window("W", isMinimized));
        writeState(windows);
        const auto manager = makeManager();
        QCOMPARE(manager->workspaces().size(), windows.size());
        QCOMPARE(manager->focusedWorkspaceId(),
                 focused < 0 ? std::nullopt : std::optional(windows[focused].id));
    }

    void emptyArrayStartsWithWorkspaceOne()
    {
        // An empty array is valid, so no copy is set aside. The manager starts as on a first
        // launch, with one window.
        m_home->write(statePath(), "[]");
        const auto manager = makeManager();
        QCOMPARE(manager->workspaces().size(), 1);
        QCOMPARE(manager->workspaces().first().name, QString("Workspace 1"));
        QVERIFY(QDir(m_home->storage()).entryList({"state.json.unreadable-*"}).isEmpty());
    }

    void unreadableFilesAreKeptAsideAndReadableOnesStillLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray state = RecordJson::encodeWorkspaces({window("A")});
        QTest::newRow("truncated state") << "state.json" << state.chopped(5);
        QTest::newRow("state is an object") << "state.json" << QByteArray(R"({"id":1})");
        QTest::newRow("state with null name") << "state.json" << QByteArray(state).replace(R"("name":"A")", R"("name":null)");
        // 65 MiB of spaces is expected to be set aside like the malformed rows.
        QTest::newRow("huge state") << "state.json" << QByteArray(65 * 1024 * 1024, ' ');
        // The layout id "x" is not a valid id, so the whole layouts file is expected to be set
        // aside.
        QTest::newRow("bad layouts") << "layouts.json" << QByteArray(R"([{"id":"x","name":"L","snapshots":[]}])");
    }

    void unreadableFilesAreKeptAsideAndReadableOnesStillLoad()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        const Workspace good = window("Good");
        // The layout refers to the good window by id, so the state.json row shows that layouts
        // still load when their window does not.
        const SavedLayout layout{QUuid::createUuid(), "Saved", {{good.id, 1, 2, 3, 4, std::nullopt}}};
        writeState({good});
        m_home->write(layoutsPath(), RecordJson::encodeLayouts({layout}));
        // Settings are kept valid in every row to show that one bad file does not stop the other
        // files from loading.
        m_home->write(m_home->storage() + "/settings.json",
                      R"({"confirmCloseTab":false,"enableSyntaxHighlighting":true,)"
                      R"("enableAutosuggestions":true,"terminalFontSize":15})");
        // Replaces one of the files written above with the row's bad bytes.
        m_home->write(m_home->storage() + "/" + file, bytes);

        const auto manager = makeManager();
        // Exactly one copy named after the file with an ".unreadable-" suffix, holding the bad
        // bytes unchanged.
        const QStringList aside = QDir(m_home->storage()).entryList({file + ".unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestHome::read(m_home->storage() + "/" + aside.first()), bytes);
        QCOMPARE(manager->storageProblems().size(), 1);
        QCOMPARE(manager->terminalFontSize(), 15.0);
        QVERIFY(!manager->confirmCloseTab());
        // A bad state.json gives the fresh Workspace 1 while the layouts still load. Bad layouts
        // leave the windows loaded and the layout list empty.
        if (file == "state.json") {
            QCOMPARE(manager->workspaces().size(), 1);
            QCOMPARE(manager->workspaces().first().name, QString("Workspace 1"));
            QCOMPARE(manager->savedLayouts(), QList<SavedLayout>{layout});
        } else {
            QCOMPARE(manager->workspaces(), QList<Workspace>{good});
            QVERIFY(manager->savedLayouts().isEmpty());
        }
    }

    void saveAndReloadGivesEqualState()
    {
        // A minimized window without an active tab, plus a snapshot whose optional field is false
        // rather than unset, cover the values a round trip could lose.
        Workspace noActive = window("B", true);
        noActive.activeTabId.reset();
        const QList<Workspace> windows{window("A"), noActive};
        const QList<SavedLayout> layouts{{QUuid::createUuid(), "L", {{windows[0].id, 1, 2, 3, 4, std::nullopt},
                                                                     {windows[1].id, 5, 6, 7, 8, false}}}};
        {
            const auto manager = makeManager();
            manager->setWorkspaces(windows);
            manager->setSavedLayouts(layouts);
            manager->saveState();
            manager->saveLayouts();
        }
        const auto reloaded = makeManager();
        QCOMPARE(reloaded->workspaces(), windows);
        QCOMPARE(reloaded->savedLayouts(), layouts);
    }

    void failedSaveIsReportedAndStateKept()
    {
        const auto manager = makeManager();
        QSignalSpy problems(manager.get(), &WorkspaceManager::storageProblem);
        // The storage folder is removed after start, and the next change saves.
        QVERIFY(QDir(m_home->storage()).removeRecursively());
        // The test requires that the window is still added and that exactly one storageProblem
        // signal names state.json.
        manager->createWorkspace("Second");
        QCOMPARE(manager->workspaces().size(), 2);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().first().toString().contains("state.json"));
    }

    void failedSavesAreShownOncePerFileUntilTheyRecover()
    {
        const auto manager = makeManager();
        QSignalSpy changes(manager.get(), &WorkspaceManager::storageProblemsChanged);
        // A folder where the file belongs: every save of it fails, whoever runs the test.
        QVERIFY(QFile::remove(statePath()));
        // A folder where the file belongs makes every save fail, whatever the permissions of the
        // user running the test.
        QVERIFY(QDir().mkdir(statePath()));

        // Two saves fail below but only one warning is expected, as one storage problem and one
        // storageProblemsChanged signal.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not save .*state.json"));
        manager->createWorkspace("Second");
        manager->createWorkspace("Third");
        QCOMPARE(manager->workspaces().size(), 3);
        QCOMPARE(manager->storageProblems().size(), 1);
        const QString message = manager->storageProblems().first().message;
        QVERIFY2(message.contains(statePath()) && message.contains("kept in memory"), qPrintable(message));
        QCOMPARE(changes.size(), 1);

        // The next change saves again; once that works the problem is gone.
        QVERIFY(QDir().rmdir(statePath()));
        // The folder is gone, so this save works. The problem is cleared, changes reaches 2 and
        // the file holds all four windows.
        manager->createWorkspace("Fourth");
        QVERIFY(manager->storageProblems().isEmpty());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(statePath()))->size(), 4);
    }

    void repeatedIdsGetFreshOnesOnLoad()
    {
        Workspace first = window("First", false, {"One", "Two"});
        Workspace second = window("Second");
        // The second window's tab takes both the id and the history path of first's second tab.
        second.tabs[0].id = first.tabs[1].id;
        second.tabs[0].customHistoryPath = first.tabs[1].customHistoryPath;
        second.activeTabId = second.tabs[0].id;
        Workspace again = window("Again");
        // A third window repeats the first window's id.
        again.id = first.id;
        writeState({first, second, again});
        // Content in the shared history file, so the test can check that the renewed tab gets a
        // copy of it.
        m_home->write(first.tabs[1].customHistoryPath, "make\n");

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: state.json was repaired on reading and saved"));
        const auto manager = makeManager();

        const QList<Workspace>& loaded = manager->workspaces();
        QCOMPARE(loaded.size(), 3);
        // The first occurrence of each id keeps it: window First loads unchanged. The later
        // duplicates get new ids.
        QCOMPARE(loaded[0], first);
        QVERIFY(loaded[2].id != first.id);
        const TabItem& renewed = loaded[1].tabs[0];
        QVERIFY(renewed.id != first.tabs[1].id);
        // The renewed tab gets the default history path for its new id, holding a copy of the
        // shared file's content, and the active tab id follows the new tab id.
        QCOMPARE(renewed.customHistoryPath, AppPaths::defaultHistoryPath(renewed.id));
        QCOMPARE(TestHome::read(renewed.customHistoryPath), QByteArray("make\n"));
        QCOMPARE(loaded[1].activeTabId, std::optional<QUuid>(renewed.id));
        QCOMPARE(manager->storageProblems().size(), 1);
        const QString note = manager->storageProblems().first().message;
        // One storage problem whose message names both repairs.
        QVERIFY2(note.contains("window \"Again\" shared its id") && note.contains("window \"Second\": tab \"Tab 1\" shared its id"),
                 qPrintable(note));
    }

    // Whatever reading mends is saved at once and told once: the next start reads the mended
    // file, repairs nothing and makes no new history file.
    void repairsOnLoadAreSavedOnceAndNotRepeated_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("note");
        // Rows are made before the test's home exists: its paths stand in for that home.
        QTest::addColumn<QByteArray>("dataHome");
        Workspace first = window("First", false, {"One", "Two"});
        Workspace twin = window("Twin");
        twin.tabs[0].id = first.tabs[1].id;
        Workspace sameId = window("SameId");
        sameId.id = first.id;
        const QByteArray windows = RecordJson::encodeWorkspaces({first});
        const QByteArray home = AppPaths::homeDirectory().toUtf8();
        QTest::newRow("repeated tab id") << "state.json" << RecordJson::encodeWorkspaces({first, twin})
                                         << "tab \"Tab 1\" shared its id" << home;
        QTest::newRow("repeated window id") << "state.json" << RecordJson::encodeWorkspaces({first, sameId})
                                            << "window \"SameId\" shared its id" << home;
        Json withoutTabs = RecordJson::toJson(first);
        withoutTabs["tabs"] = Json::array();
        // With tabs emptied and activeTabId removed, the repair adds a tab named "Tab 1".
        withoutTabs.erase("activeTabId");
        QTest::newRow("window without tabs") << "state.json" << JsonFields::dump(Json::array({withoutTabs}))
                                             << "it had no tabs and got \"Tab 1\"" << home;
        // Swapping 10.0 for 1e300 puts the frame's x far out of range.
        QTest::newRow("frame out of range") << "state.json" << QByteArray(windows).replace("\"x\":10.0", "\"x\":1e300")
                                            << "its frame lay out of range" << home;
        QTest::newRow("history path elsewhere")
            << "state.json" << QByteArray(windows).replace(first.tabs[0].customHistoryPath.toUtf8(), "/etc/passwd")
            << "named a history file outside" << home;
        QTest::newRow("1 MB window name")
            << "state.json" << QByteArray(windows).replace("\"name\":\"First\"", "\"name\":\"" + QByteArray(1 << 20, 'n') + "\"")
            << "the name of window \"nnn" << home;
        const SavedLayout layout{QUuid::createUuid(), "Twice", {{first.id, 1, 2, 3, 4, std::nullopt}}};
        // The same layout, id included, listed twice.
        QTest::newRow("repeated layout id") << "layouts.json" << RecordJson::encodeLayouts({layout, layout})
                                            << "layout \"Twice\" shared its id" << home;
    }
    void repairsOnLoadAreSavedOnceAndNotRepeated()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, note);
        QFETCH(QByteArray, dataHome);
        // Rewrites the build-time home prefix in the bytes to the test's home, so history paths
        // land inside this test's folder.
        bytes.replace(dataHome + "/.tarnwick/", m_home->home().toUtf8() + "/.tarnwick/");
        m_home->write(m_home->storage() + "/" + file, bytes);
        QDir().mkpath(m_home->historyFolder());
        const auto stored = RecordJson::decodeWorkspaces(TestHome::read(statePath()));
        // Creates each tab's history file so repairs have something to copy. If state.json does
        // not decode, as in the layouts.json row, value_or yields no windows and no files are
        // made.
        for (const Workspace& w : stored.value_or(QList<Workspace>{})) {
            for (const TabItem& tab : w.tabs)
                m_home->write(tab.customHistoryPath, "ls\n");
        }
        const auto historyCount = [&] { return QDir(m_home->historyFolder()).entryList(QDir::Files).size(); };

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: " + file + " was repaired on reading and saved"));
        QList<Workspace> firstWindows;
        QList<SavedLayout> firstLayouts;
        {
            const auto manager = makeManager();
            QCOMPARE(manager->storageProblems().size(), 1);
            const QString message = manager->storageProblems().first().message;
            QVERIFY2(message.contains(note), qPrintable(message));
            firstWindows = manager->workspaces();
            firstLayouts = manager->savedLayouts();
        }
        // The file on disk differs from the bytes written, so the repaired version was saved.
        QVERIFY(TestHome::read(m_home->storage() + "/" + file) != bytes);
        const qsizetype historiesAfterFirst = historyCount();

        const auto again = makeManager();
        // The second start reads the mended file: no problems, the same windows and layouts, and
        // no new history files.
        QVERIFY2(again->storageProblems().isEmpty(), qPrintable(again->storageProblemMessages().join('\n')));
        QCOMPARE(again->workspaces(), firstWindows);
        QCOMPARE(again->savedLayouts(), firstLayouts);
        QCOMPARE(historyCount(), historiesAfterFirst);
    }

    // A repair that could not be saved is made again at the next start, and the same way: the
    // same ids and the same history copy, never one more file per start, and nothing typed in
    // the copy is overwritten.
    void unsavedRepairsGiveTheSameIdsEveryStart()
    {
        Workspace first = window("First", false, {"One", "Two"});
        Workspace twin = window("Twin");
        twin.tabs[0].id = first.tabs[1].id;
        // Twin shares both the tab id and the history file, so the repair must give it a new id
        // and a copy.
        twin.tabs[0].customHistoryPath = first.tabs[1].customHistoryPath;
        m_home->write(first.tabs[1].customHistoryPath, "original\n");
        QList<Workspace> loaded;
        for (int start = 0; start < 3; ++start) {
            // The file as it was: what a start finds when the previous one could not save.
            writeState({first, twin});
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: state.json was repaired"));
            // The ignored warning is expected once per start, since each start repairs the
            // original bytes again.
            const auto manager = makeManager();
            if (start == 0) {
                loaded = manager->workspaces();
                // Writing into the copy after the first start checks that later starts reuse it
                // instead of copying over it.
                m_home->write(loaded[1].tabs[0].customHistoryPath, "typed in the twin\n");
            }
            QCOMPARE(manager->workspaces(), loaded);
        }
        // Two files: the shared original and the single copy made for the twin. first's first tab
        // never had a file written.
        QCOMPARE(QDir(m_home->historyFolder()).entryList(QDir::Files).size(), 2);
        QCOMPARE(TestHome::read(loaded[1].tabs[0].customHistoryPath), QByteArray("typed in the twin\n"));
    }

    // The reader's own reason, with line and column for broken JSON, says why a file was set aside.
    void setAsideReasonSaysWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray state = RecordJson::encodeWorkspaces({window("A"), window("B")});
        QTest::newRow("truncated") << QByteArray("[{\"id\":\n  \"x\",") << "parse error at line 2, column";
        QTest::newRow("object instead of array") << QByteArray("{}") << "expected an array for the list of windows, found object";
        QTest::newRow("bad value in the second window")
            << QByteArray(state).replace(QByteArray("\"name\":\"B\""), QByteArray("\"name\":7"))
            << "window 2: \"name\": expected a string";
        // One opening bracket followed by a million "[]," entries with the last comma cut off: a
        // list of a million empty arrays, well past the 1000-window limit named in the reason.
        QByteArray wide = "[" + QByteArray("[],").repeated(1'000'000);
        wide.chop(1);
        QTest::newRow("wide list") << wide + "]" << "more than 1000 windows";
    }
    void setAsideReasonSaysWhatIsWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        m_home->write(statePath(), bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: state.json is not a valid list of windows"));
        const auto manager = makeManager();
        QCOMPARE(manager->storageProblems().size(), 1);
        const QString message = manager->storageProblems().first().message;
        // The reason appears in parentheses after the general message, so the match starts with
        // "(".
        QVERIFY2(message.contains("(" + reason), qPrintable(message));
    }

    void fileWhereTheStorageFolderBelongsIsNamedOnce()
    {
        const QString storage = m_home->home() + "/data/Tarnwick";
        // A plain file sits where the storage folder should be.
        m_home->write(storage, "not a folder");
        WorkspaceManager::Options options;
        options.storageDirectory = storage;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: The storage folder .* cannot be used"));
        WorkspaceManager manager(m_terminals, options);
        // Two changes that would save follow, yet the test expects one warning and one problem,
        // the window still added and the file's bytes untouched.
        manager.createWorkspace("Second");
        manager.setFontSize(14);
        QCOMPARE(manager.workspaces().size(), 2);
        QCOMPARE(manager.storageProblems().size(), 1);
        const QString message = manager.storageProblems().first().message;
        QVERIFY2(message.contains(storage + " is a file, not a folder"), qPrintable(message));
        QCOMPARE(TestHome::read(storage), QByteArray("not a folder"));
    }

    void hasActiveModal_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("modal");
        QTest::newRow("nothing") << "" << false;
        // The tile pad alone does not count as a modal; every other flag below does.
        QTest::newRow("tile pad only") << "tile" << false;
        QTest::newRow("settings") << "settings" << true;
        QTest::newRow("help") << "help" << true;
        QTest::newRow("save layout") << "saveLayout" << true;
        QTest::newRow("layout to rename") << "rename" << true;
        QTest::newRow("pending tab close") << "tabClose" << true;
        QTest::newRow("pending window close") << "windowClose" << true;
        QTest::newRow("prior data prompt") << "prompt" << true;
    }

    void hasActiveModal()
    {
        QFETCH(QString, flag);
        QFETCH(bool, modal);
        const auto manager = makeManager();
        if (flag == "tile") manager->setShowTileModal(true);
        if (flag == "settings") manager->setShowSettingsSheet(true);
        if (flag == "help") manager->setShowHelpSheet(true);
        if (flag == "saveLayout") manager->setShowSaveLayoutSheet(true);
        if (flag == "rename") manager->setLayoutToRename(SavedLayout{QUuid::createUuid(), "L", {}});
        // A default-constructed pending close is enough to count as a modal.
        if (flag == "tabClose") manager->setPendingTabClose(WorkspaceManager::PendingTabClose{});
        if (flag == "windowClose") manager->setPendingWorkspaceClose(WorkspaceManager::PendingWorkspaceClose{});
        if (flag == "prompt") manager->setShowPriorDataPrompt(true);
        QCOMPARE(manager->hasActiveModal(), modal);

        m_terminals.calls.clear();
        // The call reaches the terminals only when no modal is up, so the call list is empty
        // exactly when modal is true.
        manager->focusActiveTerminal();
        QCOMPARE(m_terminals.calls.isEmpty(), modal);
    }

    void assigningTheSameValueSignalsNothing()
    {
        const auto manager = makeManager();
        QSignalSpy tiled(manager.get(), &WorkspaceManager::isTiledChanged);
        QSignalSpy workspaces(manager.get(), &WorkspaceManager::workspacesChanged);
        QSignalSpy changed(manager.get(), &WorkspaceManager::changed);
        // Assigning the current values emits nothing, not even changed().
        manager->setIsTiled(manager->isTiled());
        manager->setWorkspaces(manager->workspaces());
        QCOMPARE(tiled.size(), 0);
        QCOMPARE(workspaces.size(), 0);
        QCOMPARE(changed.size(), 0);
        // A real change emits its field signal and changed() once each.
        manager->setIsTiled(!manager->isTiled());
        QCOMPARE(tiled.size(), 1);
        QCOMPARE(changed.size(), 1);
    }

    void pollTimerStartsOnlyWhenAsked()
    {
        const auto quiet = makeManager();
        // Without startPolling the manager owns no timer at all.
        QVERIFY(quiet->findChildren<QTimer*>().isEmpty());
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        options.startPolling = true;
        WorkspaceManager polling(m_terminals, options);
        const auto timers = polling.findChildren<QTimer*>();
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.first()->isActive());
        // With startPolling, exactly one child timer runs, firing every 800 ms.
        QCOMPARE(timers.first()->interval(), 800);
    }
};

QTEST_GUILESS_MAIN(WorkspaceManagerStartupTest)
#include "WorkspaceManagerStartupTest.moc"
