/*
 * Tests how the workspace manager treats its own storage files and the per-tab history files on a
 * temporary home: special files and links at startup are set aside, leftover temporary files are
 * removed, export and import do not go through links, the clean slate works through a linked
 * folder, and failed history deletions are reported. Each test builds a manager with makeManager,
 * which keeps the default options apart from the storage folder. init writes a "precious" file
 * outside every managed folder, and the tests check that it stays untouched.
 */
#include "AppPaths.h"
#include "RecordJson.h"
#include "UuidText.h"
#include "WorkspaceManagerFixture.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// lstat does not follow a final link, so a link counts as present even if its target is missing.
bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// True only when the path itself is a regular file; a link to a regular file gives false.
bool isRegular(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Includes hidden and system entries such as FIFOs and links, which the set-aside checks need to
// see, but skips "." and "..".
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A backup with one window, one tab and a history keyed by that tab's id; the tab's own history
// path points outside the managed folders.
const QByteArray backupWithHistory = R"({
  "appVersion": "1.0.0",
  "workspaces": [{"id": "22222222-2222-2222-2222-222222222222", "name": "Imported", "x": 40, "y": 50,
                  "width": 500, "height": 300, "isMinimized": false, "isMaximized": false,
                  "tabs": [{"id": "11111111-1111-1111-1111-111111111111", "title": "Build",
                            "workingDirectory": "/tmp", "customHistoryPath": "/tmp/x"}]}],
  "savedLayouts": [], "confirmCloseTab": false, "enableSyntaxHighlighting": false,
  "enableAutosuggestions": false,
  "tabHistories": {"11111111-1111-1111-1111-111111111111": "make\n"}
})";

} // namespace

// The state object's own files and the per-tab histories it reads and writes: special files and
// links in the storage folder and below ~/.tarnwick, leftovers of cut-short saves, and deletions
// that could not be done.
class WorkspaceManagerFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // init reassigns this, so each test starts with no recorded calls or configured failures.
    FakeTerminalSessions m_terminals;

    std::unique_ptr<WorkspaceManager> makeManager()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        return std::make_unique<WorkspaceManager>(m_terminals, options);
    }
    QString outside() const { return m_home->home() + "/outside"; }

private slots:
    // The precious file is written before every test, because several tests aim links at it or at
    // its folder.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_terminals = FakeTerminalSessions();
        m_home->write(outside() + "/precious", "precious");
    }
    void cleanup() { m_home.reset(); }

    // A FIFO here used to block start-up for ever; a link to /dev/zero filled memory.
    void specialFilesAtStartAreSetAsideWithoutBlocking_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<QString>("aside");
        for (const char* file : {"state.json", "layouts.json", "settings.json"}) {
            QTest::addRow("FIFO at %s", file) << file << "fifo" << QString(file) + ".unreadable-";
            QTest::addRow("link to /dev/zero at %s", file) << file << "zero" << QString(file) + ".link-";
            QTest::addRow("link to a file elsewhere at %s", file) << file << "link" << QString(file) + ".link-";
        }
    }
    // aside is a name prefix, and exactly one renamed entry must exist. The test then expects a
    // problem message naming the file and the default single window "Workspace 1". After saving
    // all three files, the path must hold a regular file while the link target keeps its bytes.
    void specialFilesAtStartAreSetAsideWithoutBlocking()
    {
        QFETCH(QString, file);
        QFETCH(QString, occupant);
        QFETCH(QString, aside);
        const QString path = m_home->storage() + "/" + file;
        const QString elsewhere = outside() + "/" + file;
        // Only state.json gets a real window list, so following the link would load "Elsewhere"
        // instead of the default window.
        m_home->write(elsewhere, file == "state.json" ? RecordJson::encodeWorkspaces({WorkspaceManagerFixture::window("Elsewhere")})
                                                      : QByteArray("[]"));
        const QByteArray before = TestHome::read(elsewhere);
        if (occupant == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (occupant == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        if (occupant == "link")
            QVERIFY(QFile::link(elsewhere, path));

        const auto manager = makeManager();
        QCOMPARE(entriesOf(m_home->storage()).filter(aside).size(), 1);
        QVERIFY(!manager->storageProblemMessages().filter(file).isEmpty());
        QCOMPARE(manager->workspaces().size(), 1);
        QCOMPARE(manager->workspaces().first().name, QString("Workspace 1"));
        manager->saveState();
        manager->saveLayouts();
        manager->saveSettings();
        QVERIFY(isRegular(path));
        QCOMPARE(TestHome::read(elsewhere), before);
    }

    // Both files carry a ".tmp-" suffix. The one below the startup folder is backdated to a
    // modification time of 1000 seconds after the epoch. Building the manager must remove both and
    // still write state.json.
    void leftoversOfCutShortSavesGoAtStart()
    {
        const QString storageLeftover = m_home->storage() + "/.state.json.tmp-Ab12Cd";
        const QString startupLeftover = m_home->home() + "/.tarnwick/zdot/TAB/.zshrc.tmp-Zz99Yy";
        m_home->write(storageLeftover, "[");
        m_home->write(startupLeftover, "echo");
        const struct utimbuf old {1000, 1000};
        QVERIFY(::utime(QFile::encodeName(startupLeftover).constData(), &old) == 0);
        const auto manager = makeManager();
        QVERIFY(!present(storageLeftover));
        QVERIFY(!present(startupLeftover));
        QVERIFY(present(m_home->storage() + "/state.json"));
    }

    void exportNeverReadsThroughALink_data()
    {
        QTest::addColumn<bool>("linkedFolder");
        QTest::newRow("history file is a link") << false;
        QTest::newRow("history folder is a link") << true;
    }
    // One row makes the history file a link to precious. The other links the whole history folder
    // to the outside folder and places a copy of precious there under the tab's file name. An
    // export that includes histories must still succeed without those bytes.
    void exportNeverReadsThroughALink()
    {
        QFETCH(bool, linkedFolder);
        const auto manager = makeManager();
        const TabItem tab = manager->workspaces().first().tabs.first();
        if (linkedFolder) {
            QDir().mkpath(m_home->home() + "/.tarnwick");
            QVERIFY(QFile::link(outside(), m_home->historyFolder()));
            QVERIFY(QFile::copy(outside() + "/precious", outside() + "/" + QFileInfo(tab.customHistoryPath).fileName()));
        } else {
            QDir().mkpath(m_home->historyFolder());
            QVERIFY(QFile::link(outside() + "/precious", tab.customHistoryPath));
        }
        const auto bytes = manager->exportConfiguration(true);
        QVERIFY(bytes);
        QVERIFY(!bytes->contains("precious"));
    }

    // The history folder is linked away before the manager exists. The import must write nothing
    // into the link target and must leave the tab's history at a regular file with the imported
    // content. Exactly one "history.link-" entry shows that the link was set aside.
    void importNeverWritesIntoALinkedHistoryFolder()
    {
        QDir().mkpath(m_home->home() + "/.tarnwick");
        QVERIFY(QFile::link(outside(), m_home->historyFolder()));
        const auto manager = makeManager();
        QVERIFY(manager->importConfiguration(backupWithHistory, true));
        QCOMPARE(entriesOf(outside()), QStringList{"precious"});
        const TabItem tab = manager->workspaces().first().tabs.first();
        QVERIFY(isRegular(tab.customHistoryPath));
        QCOMPARE(TestHome::read(tab.customHistoryPath), QByteArray("make\n"));
        QCOMPARE(entriesOf(m_home->home() + "/.tarnwick").filter("history.link-").size(), 1);
    }

    // Dotfile managers link ~/.tarnwick to a folder of their own: the clean slate deletes there,
    // and says so when something stays.
    void cleanSlateThroughTheUsersLinkedFolder_data()
    {
        QTest::addColumn<bool>("linkInside");
        QTest::newRow("everything deletable") << false;
        QTest::newRow("a link inside stays") << true;
    }
    // The managed home folder is a link to a real folder elsewhere. resetToCleanSlate must return
    // true only when everything went. With a link left inside, the history folder stays and one
    // problem message names it. The precious file must survive because the link inside is not
    // followed.
    void cleanSlateThroughTheUsersLinkedFolder()
    {
        QFETCH(bool, linkInside);
        const QString realFolder = m_home->home() + "/dotfiles/tarnwick";
        m_home->write(realFolder + "/history/A.zsh_history", "ls\n");
        m_home->write(realFolder + "/zdot/TAB/.zshrc", "echo\n");
        if (linkInside)
            QVERIFY(QFile::link(outside() + "/precious", realFolder + "/history/B.zsh_history"));
        QVERIFY(QFile::link(realFolder, m_home->home() + "/.tarnwick"));
        const auto manager = makeManager();

        QCOMPARE(manager->resetToCleanSlate(), !linkInside);
        QVERIFY(!present(realFolder + "/history/A.zsh_history"));
        QVERIFY(!present(realFolder + "/zdot"));
        QCOMPARE(present(realFolder + "/history"), linkInside);
        QCOMPARE(manager->storageProblemMessages().filter(AppPaths::historyDirectory()).size(), linkInside ? 1 : 0);
        QCOMPARE(TestHome::read(outside() + "/precious"), QByteArray("precious"));
    }

    // The fake marks this history as undeletable with a reason. Closing the tab with deletion must
    // add one message naming the path, and the newest message must carry the reason.
    void aHistoryThatCouldNotBeDeletedIsReported()
    {
        const auto manager = makeManager();
        const Workspace window = manager->workspaces().first();
        const TabItem tab = window.tabs.first();
        m_terminals.undeletableHistories.insert(tab.customHistoryPath, "it is a symbolic link");
        manager->executeRemoveTab(window.id, tab.id, true);
        QCOMPARE(manager->storageProblemMessages().filter(tab.customHistoryPath).size(), 1);
        QVERIFY(manager->storageProblemMessages().last().contains("it is a symbolic link"));
    }
};

QTEST_GUILESS_MAIN(WorkspaceManagerFilesTest)
#include "WorkspaceManagerFilesTest.moc"
