/*
 * Tests the backup cycle of WorkspaceManager: exporting the configuration as JSON, checking import
 * data, importing, resetting to a clean slate, and answering the prompt about data left by an
 * earlier session. Each test gets a new WorkspaceManagerFixture. It seeds windows with useWindows
 * and writes history files under the fixture's home. It then calls the manager and checks the
 * returned bytes, the windows, the removeTerminal calls recorded by f->terminals, and the files on
 * disk. The prior-session tests build a second WorkspaceManager over the same storage folder with
 * its own INI settings file, so that manager acts as a fresh launch that finds saved state.
 */
#include "AppPaths.h"
#include "FrameLimits.h"
#include "ZshHistoryCodec.h"
#include "JsonFields.h"
#include "UuidText.h"
#include "WorkspaceManagerFixture.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Returns the nine permission bits of the file, or -1 when stat fails, so tests can compare the
// result with 0600 (owner read and write only).
int permissionsOf(const QString& path)
{
    struct stat info {};
    // encodeName gives the path in the local file-system encoding. The 0777 mask drops the
    // file-type bits that st_mode also carries.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

Json parsed(const QByteArray& bytes)
{
    return Json::parse(bytes.toStdString());
}

// A small valid backup document; tests change one part of it at a time.
Json backupDocument()
{
    // The tab's customHistoryPath points outside the history folder. The import tests expect the
    // imported tab to get the default history path of its new id instead.
    Json tab = {{"id", "11111111-1111-1111-1111-111111111111"},
                {"title", "Build"},
                {"workingDirectory", "/tmp"},
                {"customHistoryPath", "/etc/passwd"}};
    Json window = {{"id", "22222222-2222-2222-2222-222222222222"},
                   {"name", "Imported"},
                   {"x", 40},
                   {"y", 50},
                   {"width", 500},
                   {"height", 300},
                   {"isMinimized", false},
                   {"isMaximized", false},
                   {"tabs", Json::array({tab})}};
    Json layout = {{"id", "33333333-3333-3333-3333-333333333333"},
                   {"name", "Desk"},
                   {"snapshots", Json::array()}};
    // The inspection rows that remove appVersion or savedLayouts are refused, so those keys are
    // required. The font size 15 is the only "15" in the dump, which lets the overflow row replace
    // it as text.
    return {{"appVersion", "1.0.0"},
            {"workspaces", Json::array({window})},
            {"savedLayouts", Json::array({layout})},
            {"confirmCloseTab", false},
            {"enableSyntaxHighlighting", false},
            {"enableAutosuggestions", true},
            {"inheritTabHistory", false},
            {"terminalFontSize", 15}};
}

// Two-space indentation, the same layout that export is checked to produce.
QByteArray bytesOf(const Json& document)
{
    return QByteArray::fromStdString(document.dump(2));
}

} // namespace

class WorkspaceManagerBackupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

    // The manager is owned by the fixture, so the reference is valid only between init and
    // cleanup.
    WorkspaceManager& manager() { return *f->manager; }
    // Reads the file the tab's custom history path names.
    QString historyOf(const TabItem& tab) { return TestHome::read(tab.customHistoryPath); }

private slots:
    // QtTest calls init and cleanup around every test function and every data row, so each row
    // starts with a new manager and home folder.
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    void exportWritesCanonicalPathsAndOptionalHistories_data()
    {
        QTest::addColumn<bool>("includeHistories");
        QTest::addColumn<QByteArray>("historyText");
        QTest::addColumn<bool>("expectKey");
        QTest::addColumn<int>("expectEntries");
        // Without histories, the exported document has no tabHistories key at all.
        QTest::newRow("without histories") << false << QByteArray("ls\n") << false << 0;
        QTest::newRow("with a history") << true << QByteArray("ls\n") << true << 1;
        // With histories on, the key is present even when nothing could be added: an empty file
        // and text that is not UTF-8 both give zero entries.
        QTest::newRow("empty files give an empty object") << true << QByteArray() << true << 0;
        QTest::newRow("text that is not UTF-8 is skipped") << true << QByteArray("\xff\xfe\n") << true << 0;
    }
    void exportWritesCanonicalPathsAndOptionalHistories()
    {
        QFETCH(bool, includeHistories);
        QFETCH(QByteArray, historyText);
        QFETCH(bool, expectKey);
        QFETCH(int, expectEntries);
        Workspace window = WorkspaceManagerFixture::window("A");
        // A custom file name inside the history folder, so the export has to rewrite the path to
        // the default one for the tab id.
        window.tabs[0].customHistoryPath = f->home.historyFolder() + "/custom.zsh_history";
        // With no active tab set, export still writes the first tab's id as activeTabId, as the
        // check below shows.
        window.activeTabId.reset();
        f->useWindows({window});
        f->home.write(window.tabs[0].customHistoryPath, historyText);

        const auto bytes = manager().exportConfiguration(includeHistories);
        QVERIFY(bytes);
        // A newline and two spaces before the top-level key show that the output is indented, not
        // compact.
        QVERIFY(bytes->contains("\n  \"workspaces\""));   // pretty-printed
        const Json document = parsed(*bytes);
        QCOMPARE(document.contains("tabHistories"), expectKey);
        if (expectKey)
            QCOMPARE(int(document["tabHistories"].size()), expectEntries);
        const Json tab = document["workspaces"][0]["tabs"][0];
        QCOMPARE(QString::fromStdString(tab["customHistoryPath"].get<std::string>()), AppPaths::defaultHistoryPath(window.tabs[0].id));
        QCOMPARE(QString::fromStdString(document["workspaces"][0]["activeTabId"].get<std::string>()), UuidText::canonical(window.tabs[0].id));
        // Export and inspection agree. The exported bytes always inspect as valid, and they report
        // histories only when at least one entry was written.
        QCOMPARE(manager().inspectImportData(*bytes),
                 (WorkspaceManager::ImportInspection{expectEntries > 0, true}));
    }

    void inspectRefusesAnythingButAWholeBackup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("histories");
        // Copies the valid document, applies one change and serialises it, so each row differs
        // from the valid case in one place only.
        const auto with = [](const std::function<void(Json&)>& change) {
            Json document = backupDocument();
            change(document);
            return bytesOf(document);
        };
        QTest::newRow("valid") << bytesOf(backupDocument()) << true << false;
        QTest::newRow("not JSON") << QByteArray("hello, world") << false << false;
        QTest::newRow("a list") << QByteArray("[]") << false << false;
        QTest::newRow("no savedLayouts") << with([](Json& d) { d.erase("savedLayouts"); }) << false << false;
        QTest::newRow("no appVersion") << with([](Json& d) { d.erase("appVersion"); }) << false << false;
        QTest::newRow("wrong type in a tab") << with([](Json& d) { d["workspaces"][0]["tabs"][0]["title"] = 3; })
                                             << false << false;
        QTest::newRow("font size as text") << with([](Json& d) { d["terminalFontSize"] = "big"; }) << false << false;
        // 1e999 is too large for a double, so the font size can't be read as a number and the
        // whole document is refused.
        QTest::newRow("font size overflowing") << QByteArray(bytesOf(backupDocument()).replace("15", "1e999"))
                                               << false << false;
        QTest::newRow("history that is not text") << with([](Json& d) { d["tabHistories"] = {{"A", 1}}; })
                                                  << false << false;
        // A null workspaces value is accepted; importWithoutWindowsKeepsTheCurrentOnes shows it is
        // treated like a missing list.
        QTest::newRow("null workspaces") << with([](Json& d) { d["workspaces"] = nullptr; }) << true << false;
        // An empty tabHistories object is valid but reports no histories; only a non-empty object
        // of strings reports them.
        QTest::newRow("empty histories") << with([](Json& d) { d["tabHistories"] = Json::object(); }) << true << false;
        QTest::newRow("histories") << with([](Json& d) { d["tabHistories"] = {{"A", "ls"}}; }) << true << true;
    }
    void inspectRefusesAnythingButAWholeBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(bool, histories);
        // A snapshot of the windows, to show that a refused import leaves them unchanged.
        const auto before = manager().workspaces();
        QCOMPARE(manager().inspectImportData(bytes), (WorkspaceManager::ImportInspection{histories, valid}));
        // The import succeeds exactly when inspection called the bytes valid.
        QCOMPARE(manager().importConfiguration(bytes, true), valid);
        if (!valid)
            QCOMPARE(manager().workspaces(), before);
    }

    void importReplacesWindowsWithFreshIds_data()
    {
        QTest::addColumn<bool>("restoreHistories");
        QTest::newRow("restoring histories") << true;
        QTest::newRow("clean") << false;
    }
    void importReplacesWindowsWithFreshIds()
    {
        QFETCH(bool, restoreHistories);
        // One old window with two tabs, so the import must remove two terminals.
        const auto old = f->useWindows({WorkspaceManagerFixture::window("Old", QRectF(0, 0, 300, 200), false, 2)});
        manager().setTheme(WorkspaceTheme::classicMatrix);
        // Clears the calls recorded during setup, so only the import's calls are counted.
        f->terminals.calls.clear();
        Json document = backupDocument();
        // The second key is not a tab id and holds path parts. The checks below show it names no
        // file.
        document["tabHistories"] = {{"11111111-1111-1111-1111-111111111111", "make\n"}, {"../../escape", "x"}};

        QVERIFY(manager().importConfiguration(bytesOf(document), restoreHistories));

        QCOMPARE(f->terminals.calls.filter("removeTerminal").size(), 2);
        // A removeTerminal call ending in " 1" is the kind the clean-slate test counts for deleted
        // histories. None here means the old histories stay on disk.
        QVERIFY(f->terminals.calls.filter(QRegularExpression("^removeTerminal .* 1$")).isEmpty());   // old histories stay on disk
        QCOMPARE(f->names(), QStringList{"Imported"});
        const Workspace& window = f->at(0);
        // The imported window and tab get new ids rather than the ids written in the document.
        QVERIFY(window.id != QUuid("22222222-2222-2222-2222-222222222222"));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional<QUuid>(window.id));
        const TabItem& tab = window.tabs[0];
        QVERIFY(tab.id != QUuid("11111111-1111-1111-1111-111111111111"));
        QCOMPARE(window.activeTabId, std::optional<QUuid>(tab.id));
        QCOMPARE(tab.customHistoryPath, AppPaths::defaultHistoryPath(tab.id));
        // The history stored under the document's tab id is written to the file of the tab's new
        // id, and only when histories are restored.
        QCOMPARE(historyOf(tab), restoreHistories ? QByteArray("make\n") : QByteArray());
        if (restoreHistories)
            QCOMPARE(permissionsOf(tab.customHistoryPath), 0600);
        // Only the one file named after the new tab exists: keys of the document name no files.
        QCOMPARE(QDir(f->home.historyFolder()).entryList(QDir::Files).size(), restoreHistories ? 1 : 0);
        // The "../../escape" key did not become a path under the app's dot folder.
        QVERIFY(!QFile::exists(f->home.home() + "/.tarnwick/escape"));

        QCOMPARE(manager().savedLayouts().size(), 1);
        QCOMPARE(manager().savedLayouts()[0].name, QString("Desk"));
        QVERIFY(!manager().confirmCloseTab());
        QVERIFY(!manager().enableSyntaxHighlighting());
        QVERIFY(!manager().inheritTabHistory());
        QCOMPARE(manager().terminalFontSize(), 15.0);
        // The document has no theme key, so the theme set before the import stays.
        QCOMPARE(manager().activeTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
        // Everything written: the state, the layouts and the settings read back the same.
        QVERIFY(TestHome::read(f->statePath()).contains("Imported"));
        QVERIFY(TestHome::read(f->layoutsPath()).contains("Desk"));
        // settings.json is written in compact form, without spaces after the colon.
        QVERIFY(TestHome::read(f->home.storage() + "/settings.json").contains("\"terminalFontSize\":15"));
        Q_UNUSED(old);
    }

    // A step of an import that fails is listed in the outcome and among the storage problems;
    // the steps that worked still stand.
    void importNamesEveryStepThatFailed_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("failure");
        // Each row blocks one step and names the start of the failure text expected for it.
        QTest::newRow("history folder unusable") << "tarnwick" << "1 of 1 command histories could not be written";
        QTest::newRow("state.json cannot be saved") << "state" << "state.json could not be saved";
        QTest::newRow("layouts.json cannot be saved") << "layouts" << "layouts.json could not be saved";
    }
    void importNamesEveryStepThatFailed()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, failure);
        f->useWindows({WorkspaceManagerFixture::window("Old")});
        // Entries of the wrong kind: whoever runs the test, nothing can be written there.
        if (obstacle == "tarnwick") {
            // A plain file where the app's folder should be, so no history folder can be created
            // under it.
            f->home.write(f->home.home() + "/.tarnwick", "a file, not a folder");
        } else {
            // Replacing state.json or layouts.json with a folder of the same name makes the save
            // fail whatever the file permissions are.
            const QString path = obstacle == "state" ? f->statePath() : f->layoutsPath();
            QFile::remove(path);
            QVERIFY(QDir().mkpath(path));
        }
        Json document = backupDocument();
        document["tabHistories"] = {{"11111111-1111-1111-1111-111111111111", "make\n"}};

        // The test fails unless a matching warning is logged. This also keeps the expected warning
        // out of the test output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: "));
        FileOutcome outcome;
        // The import still returns true when a step fails. Each failed step goes into the outcome,
        // and the other steps are kept.
        QVERIFY(manager().importConfiguration(bytesOf(document), true, &outcome));
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failureText().startsWith(failure), qPrintable(outcome.failureText()));
        QCOMPARE(f->names(), QStringList{"Imported"});
        const QString problems = manager().storageProblemMessages().join('\n');
        const QString file = obstacle == "tarnwick" ? f->at(0).tabs[0].customHistoryPath
                             : obstacle == "state"   ? f->statePath()
                                                     : f->layoutsPath();
        QVERIFY2(problems.contains(file), qPrintable(problems));
        // When only a save failed, the history was still written, so the steps don't depend on
        // each other.
        if (obstacle != "tarnwick")
            QCOMPARE(historyOf(f->at(0).tabs[0]), QByteArray("make\n"));
    }

    // A failed save of layouts.json makes resetToCleanSlate return false, but the reset still
    // happens in memory: one default window and no layouts.
    void cleanSlateNamesWhatItCouldNotSave()
    {
        f->useWindows({WorkspaceManagerFixture::window("Old")});
        manager().saveCurrentLayout("Desk");
        QVERIFY(QFile::remove(f->layoutsPath()));
        QVERIFY(QDir().mkpath(f->layoutsPath()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not save .*layouts.json"));
        FileOutcome outcome;
        QVERIFY(!manager().resetToCleanSlate(&outcome));
        QVERIFY2(outcome.failureText().startsWith("layouts.json could not be saved"), qPrintable(outcome.failureText()));
        QCOMPARE(f->names(), QStringList{"Workspace 1"});
        QVERIFY(manager().savedLayouts().isEmpty());
    }

    void importWithoutWindowsKeepsTheCurrentOnes_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QVariant>("fontSize");
        QTest::addColumn<double>("expectedSize");
        // A size of 6 is refused and 12 stays. 40 is accepted. When the key is absent, 12 stays.
        QTest::newRow("empty list, size too small") << "empty" << QVariant(6.0) << 12.0;
        QTest::newRow("absent, size large") << "absent" << QVariant(40.0) << 40.0;
        QTest::newRow("null, no size") << "null" << QVariant() << 12.0;
    }
    void importWithoutWindowsKeepsTheCurrentOnes()
    {
        QFETCH(QString, windows);
        QFETCH(QVariant, fontSize);
        QFETCH(double, expectedSize);
        const auto current = f->useWindows({WorkspaceManagerFixture::window("Keep")});
        Json document = backupDocument();
        if (windows == "empty")
            document["workspaces"] = Json::array();
        else if (windows == "absent")
            document.erase("workspaces");
        else
            document["workspaces"] = nullptr;
        if (fontSize.isValid())
            document["terminalFontSize"] = fontSize.toDouble();
        else
            document.erase("terminalFontSize");
        // The document names a theme, yet the active theme stays cyberCanvas, so the import
        // doesn't take the theme from this key.
        document["theme"] = "classicMatrix";

        QVERIFY(manager().importConfiguration(bytesOf(document), false));
        // With no usable window list, the current windows stay as they were and no terminal is
        // removed.
        QCOMPARE(manager().workspaces(), current);
        QVERIFY(f->terminals.calls.filter("removeTerminal").isEmpty());
        // The saved layouts and preferences are still taken from the document even though the
        // windows are kept.
        QCOMPARE(manager().savedLayouts().size(), 1);
        QVERIFY(!manager().confirmCloseTab());
        QCOMPARE(manager().terminalFontSize(), expectedSize);
        QCOMPARE(manager().activeTheme(), WorkspaceTheme(WorkspaceTheme::cyberCanvas));
    }

    void cleanSlateLeavesOneFreshWindowAndKeepsPreferences()
    {
        // Five tabs in all: two in A, two in B and one in C.
        f->useWindows({WorkspaceManagerFixture::window("A", QRectF(0, 0, 300, 200), false, 2),
                       WorkspaceManagerFixture::window("B", QRectF(0, 0, 300, 200), true, 2),
                       WorkspaceManagerFixture::window("C")});
        manager().saveCurrentLayout("Desk");
        manager().setConfirmCloseTab(false);
        manager().setFontSize(17);
        manager().setTheme(WorkspaceTheme::classicMatrix);
        // Closing one tab of A leaves four open tabs and puts one entry on the closed stack, which
        // the reset is shown to keep.
        manager().executeRemoveTab(f->at(0).id, f->at(0).tabs[1].id, false);
        manager().setIsTiled(true);
        const QString tarnwick = f->home.home() + "/.tarnwick";
        // An orphan history, a zdot folder, a file outside the app folders and a symbolic link to
        // it inside the history folder. The reset must delete the first two and leave the target
        // of the link untouched.
        f->home.write(f->home.historyFolder() + "/ORPHAN.zsh_history", "old\n");
        f->home.write(tarnwick + "/zdot/SOMETAB/.zshrc", "source x\n");
        f->home.write(f->home.home() + "/outside.txt", "keep me\n");
        QFile::link(f->home.home() + "/outside.txt", f->home.historyFolder() + "/link.zsh_history");
        f->terminals.calls.clear();

        manager().resetToCleanSlate();

        // Each of the four open tabs is removed with its history deleted (the trailing " 1").
        QCOMPARE(f->terminals.calls.filter(QRegularExpression("^removeTerminal .* 1$")).size(), 4);
        QCOMPARE(f->names(), QStringList{"Workspace 1"});
        // The fresh window gets a fixed default frame of 700 by 460 at (20, 20).
        QCOMPARE(WorkspaceManagerFixture::frameOf(f->at(0)), QRectF(20, 20, 700, 460));
        QCOMPARE(f->at(0).tabs.size(), 1);
        QVERIFY(manager().savedLayouts().isEmpty());
        // The layouts file is rewritten as an empty JSON array, not deleted.
        QCOMPARE(TestHome::read(f->layoutsPath()), QByteArray("[]"));
        QVERIFY(!manager().isTiled());
        QVERIFY(!QFile::exists(f->home.historyFolder() + "/ORPHAN.zsh_history"));
        QVERIFY(!QFile::exists(tarnwick + "/zdot/SOMETAB"));
        // A link is not ours to delete, and what it points at is never touched.
        QCOMPARE(TestHome::read(f->home.home() + "/outside.txt"), QByteArray("keep me\n"));
        QVERIFY(!manager().confirmCloseTab());
        // The font size, the close confirmation setting and the theme set before the reset survive
        // it.
        QCOMPARE(manager().terminalFontSize(), 17.0);
        QCOMPARE(manager().activeTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
        QCOMPARE(manager().closedStack().size(), 1);
    }

    void priorDataAnswers_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("wiped");
        // Resume and start fresh both answer the prompt, and only start fresh wipes the two
        // windows. The backup choice leaves the prompt open until a file has been written.
        QTest::newRow("resume") << int(WorkspaceManager::PriorDataAction::resume) << true << false;
        QTest::newRow("start fresh") << int(WorkspaceManager::PriorDataAction::startFresh) << true << true;
        QTest::newRow("backup waits for a file") << int(WorkspaceManager::PriorDataAction::backupAndStartFresh)
                                                 << false << false;
    }
    void priorDataAnswers()
    {
        QFETCH(int, action);
        QFETCH(bool, answered);
        QFETCH(bool, wiped);
        f->useWindows({WorkspaceManagerFixture::window("A"), WorkspaceManagerFixture::window("B")});
        // Writes the state to disk, so the manager built below finds data from a prior session.
        manager().saveState();
        QSettings defaults(f->home.home() + "/defaults.ini", QSettings::IniFormat);
        WorkspaceManager::Options options;
        options.storageDirectory = f->home.storage();
        options.userDefaults = &defaults;
        // A second manager over the same storage folder. Its new settings file has no last
        // prompted version, so it shows the prompt.
        WorkspaceManager prompted(f->terminals, options);
        QVERIFY(prompted.showPriorDataPrompt());
        QSignalSpy backupRequests(&prompted, &WorkspaceManager::priorSessionBackupRequested);

        prompted.resolvePriorDataPrompt(WorkspaceManager::PriorDataAction(action));

        QCOMPARE(prompted.showPriorDataPrompt(), !answered);
        // An answer records the current app version. The backup choice records nothing yet.
        QCOMPARE(defaults.value(WorkspaceManager::lastPromptedVersionKey).toString(),
                 answered ? WorkspaceManager::currentAppVersion : QString());
        QCOMPARE(prompted.workspaces().size(), wiped ? 1 : 2);
        // The backup choice emits priorSessionBackupRequested once instead of wiping anything.
        QCOMPARE(backupRequests.size(), answered ? 0 : 1);
    }

    void historiesTravelInZshsOwnForm()
    {
        // Written by zsh 5.9 for: echo ß привет 😀 → à Ä
        const QByteArray zshLine = QByteArray::fromHex(
            "6563686f20c383bf20d0bfd180d0b8d0b2d0b5d18220f083bf83b88020e283a683b220c3838020c383a40a");
        const auto windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(10, 10, 300, 200), false, 2)});
        // The first tab's history holds a plain line with a timestamp followed by the line in
        // zsh's own byte form.
        f->home.write(windows[0].tabs[0].customHistoryPath, ": 1700000000:0;ls\n" + zshLine);
        // A lone 0xE9 byte is not valid UTF-8, so this tab's history is left out of the export.
        f->home.write(windows[0].tabs[1].customHistoryPath, "echo caf\xe9\n");

        QStringList leftOut;
        const auto bytes = manager().exportConfiguration(true, &leftOut);
        QVERIFY(bytes);
        const Json histories = parsed(*bytes)["tabHistories"];
        // The export stores the text after ZshHistoryCodec::unmetafy, so the JSON holds ordinary
        // UTF-8.
        QCOMPARE(QString::fromStdString(histories[UuidText::canonicalUtf8(windows[0].tabs[0].id)].get<std::string>()),
                 QString(": 1700000000:0;ls\n") + QString::fromUtf8(ZshHistoryCodec::unmetafy(zshLine).value()));
        QVERIFY(!histories.contains(UuidText::canonicalUtf8(windows[0].tabs[1].id)));
        // The tabs left out are reported as "window name / tab title".
        QCOMPARE(leftOut, QStringList{"A / Tab 2"});

        QVERIFY(manager().importConfiguration(*bytes, true));
        // The import converts the text back, and the file's bytes equal the original ones.
        QCOMPARE(TestHome::read(f->at(0).tabs[0].customHistoryPath), ": 1700000000:0;ls\n" + zshLine);
        QCOMPARE(historyOf(f->at(0).tabs[1]), QByteArray());
    }

    void importGivesEveryTabItsOwnIdAndHistory()
    {
        Json document = backupDocument();
        // A second copy of the window carries the same window and tab ids. The import must still
        // give every copy its own ids.
        document["workspaces"].push_back(document["workspaces"][0]);
        // An extent of 1e9 is clamped to FrameLimits::maximumExtent on import.
        document["workspaces"][1]["width"] = 1e9;
        document["workspaces"][1]["height"] = 1e9;
        document["savedLayouts"].push_back(document["savedLayouts"][0]);
        // One history key matches the tab id in both copies, so each new tab gets its own copy of
        // the history.
        document["tabHistories"] = {{"11111111-1111-1111-1111-111111111111", "make\n"}};

        QVERIFY(manager().importConfiguration(bytesOf(document), true));

        QCOMPARE(f->names(), (QStringList{"Imported", "Imported"}));
        QVERIFY(f->at(0).id != f->at(1).id);
        QVERIFY(f->at(0).tabs[0].id != f->at(1).tabs[0].id);
        QCOMPARE(historyOf(f->at(0).tabs[0]), QByteArray("make\n"));
        QCOMPARE(historyOf(f->at(1).tabs[0]), QByteArray("make\n"));
        QCOMPARE(f->frames()[1].size(), QSizeF(FrameLimits::maximumExtent, FrameLimits::maximumExtent));
        QVERIFY(manager().savedLayouts()[0].id != manager().savedLayouts()[1].id);
    }

    void priorSessionBackupKeepsWhatItDoesNotHold()
    {
        const auto windows = f->useWindows({WorkspaceManagerFixture::window("A", QRectF(10, 10, 300, 200), false, 2)});
        manager().saveState();
        const QString carried = windows[0].tabs[0].customHistoryPath;
        const QString unreadable = windows[0].tabs[1].customHistoryPath;
        // A history file named after an id that no tab uses.
        const QString orphan = f->home.historyFolder() + "/" + UuidText::canonical(QUuid::createUuid()) + ".zsh_history";
        f->home.write(carried, "make\n");
        // Not valid UTF-8, so the backup can't carry this history.
        f->home.write(unreadable, "echo caf\xe9\n");
        f->home.write(orphan, "echo from a closed tab\n");
        QSettings defaults(f->home.home() + "/defaults.ini", QSettings::IniFormat);
        WorkspaceManager::Options options;
        options.storageDirectory = f->home.storage();
        options.userDefaults = &defaults;
        WorkspaceManager prompted(f->terminals, options);

        // The warning counts two history files, matching the two files kept on disk below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: 2 history file"));
        // Writes the backup and then wipes only what the backup holds.
        QVERIFY(prompted.completePriorSessionBackup(f->home.home() + "/backup.json"));

        QCOMPARE(prompted.workspaces().size(), 1);
        // The history that went into the backup is deleted. The unreadable file and the orphan
        // file stay.
        QVERIFY(!QFile::exists(carried));
        QCOMPARE(TestHome::read(unreadable), QByteArray("echo caf\xe9\n"));
        QCOMPARE(TestHome::read(orphan), QByteArray("echo from a closed tab\n"));
        // One storage problem names the tab whose history could not be carried.
        QCOMPARE(prompted.storageProblems().size(), 1);
        QVERIFY(prompted.storageProblems()[0].message.contains("A / Tab 2"));
    }

    void priorSessionBackupWipesOnlyAfterWriting_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void priorSessionBackupWipesOnlyAfterWriting()
    {
        QFETCH(bool, writable);
        const auto windows = f->useWindows({WorkspaceManagerFixture::window("A"), WorkspaceManagerFixture::window("B")});
        manager().saveState();
        f->home.write(windows[0].tabs[0].customHistoryPath, "make\n");
        QSettings defaults(f->home.home() + "/defaults.ini", QSettings::IniFormat);
        WorkspaceManager::Options options;
        options.storageDirectory = f->home.storage();
        options.userDefaults = &defaults;
        WorkspaceManager prompted(f->terminals, options);
        // A path whose parent folder doesn't exist, so writing the backup fails.
        const QString path = f->home.home() + (writable ? "" : "/missing") + "/Tarnwick_Backup.json";

        // The return value says whether the backup was written. Only after a write are the windows
        // and histories wiped and the prompt answered.
        QCOMPARE(prompted.completePriorSessionBackup(path), writable);

        QCOMPARE(prompted.showPriorDataPrompt(), !writable);
        QCOMPARE(prompted.workspaces().size(), writable ? 1 : 2);
        QCOMPARE(QFile::exists(windows[0].tabs[0].customHistoryPath), !writable);
        if (writable) {
            // The backup holds command histories and is created readable by the owner only.
            QCOMPARE(permissionsOf(path), 0600);
            const Json backup = parsed(TestHome::read(path));
            QCOMPARE(backup["tabHistories"][UuidText::canonicalUtf8(windows[0].tabs[0].id)], "make\n");
            QCOMPARE(defaults.value(WorkspaceManager::lastPromptedVersionKey).toString(), WorkspaceManager::currentAppVersion);
        } else {
            // A failed write is reported as a storage problem, and the prior data and prompt stay.
            QVERIFY(!prompted.storageProblems().isEmpty());
        }
        // The suggested file name is a fixed prefix, the date as year-month-day and ".json".
        QCOMPARE(WorkspaceManager::priorSessionBackupFileName(QDate(2026, 3, 4)),
                 QString("Tarnwick_Backup_2026-03-04.json"));
    }
};

// QTEST_MAIN supplies main for the test. The moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(WorkspaceManagerBackupTest)
#include "WorkspaceManagerBackupTest.moc"
