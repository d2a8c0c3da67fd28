/*
 * Tests FileStore against a fresh TestHome storage folder and collects what it reports and clears
 * through the two callbacks given at construction. inodeOf reads a file's inode, so a save that
 * rewrites the file by renaming a new one into place can be told from one that leaves it alone.
 * The checks cover saves that skip unchanged bytes, rewrites after outside changes, light saves
 * made durable later, unreadable files set aside, repeated ids mended and reported once, and a
 * storage path that is not a folder.
 */
#include "FileStore.h"
#include "TestHome.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Uses lstat, so a symlink is not followed; gives 0 when the path cannot be read, such as a
// missing file.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// One window with one tab, named so that two calls with different names encode to different bytes.
QList<Workspace> oneWindow(const QString& name)
{
    const TabItem tab(QUuid::createUuid(), "Tab 1", "/tmp");
    return {Workspace(QUuid::createUuid(), name, 10, 20, 300, 200, false, false, {tab}, tab.id)};
}

} // namespace

// The storage folder's files on their own: what a save writes or leaves alone, and what reading
// sets aside, mends and reports.
class FileStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Each report callback adds "file: message", ignoring its bool; each clear callback adds the
    // file name.
    QStringList m_reports;
    QStringList m_clears;

    FileStore makeStore(bool syncToDisk = true)
    {
        return FileStore(m_home->storage(), syncToDisk,
                         {[this](const QString& file, const QString& message, bool) { m_reports << file + ": " + message; },
                          [this](const QString& file) { m_clears << file; }});
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_reports.clear();
        m_clears.clear();
    }
    void cleanup() { m_home.reset(); }

    void aSaveOfTheBytesTheFileHoldsWritesNothing_data()
    {
        QTest::addColumn<bool>("syncToDisk");
        QTest::newRow("flushed") << true;
        QTest::newRow("flushes off") << false;
    }

    void aSaveOfTheBytesTheFileHoldsWritesNothing()
    {
        QFETCH(bool, syncToDisk);
        FileStore store = makeStore(syncToDisk);
        const QList<Workspace> windows = oneWindow("A");
        QVERIFY(store.saveWorkspaces(windows));
        // Five saves of the same windows must neither write nor swap the file, so both writeCount
        // and the inode stay as after the first save.
        const ino_t first = inodeOf(store.statePath());
        for (int i = 0; i < 5; ++i)
            QVERIFY(store.saveWorkspaces(windows));
        QCOMPARE(store.writeCount(), 1);
        QCOMPARE(inodeOf(store.statePath()), first);

        QVERIFY(store.saveWorkspaces(oneWindow("B")));
        QCOMPARE(store.writeCount(), 2);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(store.statePath()))->first().name, QString("B"));
        // A save that writes nothing still ends a problem of the file: it holds what it should.
        QCOMPARE(m_clears.size(), 7);
    }

    void aFileChangedBehindItsBackIsWrittenAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("replaced") << "replace";
    }

    void aFileChangedBehindItsBackIsWrittenAgain()
    {
        QFETCH(QString, change);
        FileStore store = makeStore();
        AppSettings settings;
        QVERIFY(store.saveSettings(settings));
        const QByteArray saved = TestHome::read(store.settingsPath());
        // Both changes remove the file, so a replacement gets a new inode; the second save must
        // notice it and write the saved bytes back.
        if (change == "delete") {
            QFile::remove(store.settingsPath());
        } else {
            QFile::remove(store.settingsPath());
            m_home->write(store.settingsPath(), "{}");
        }
        QVERIFY(store.saveSettings(settings));
        QCOMPARE(store.writeCount(), 2);
        QCOMPARE(TestHome::read(store.settingsPath()), saved);
    }

    // A light save renames a complete file into place like any other; a durable save of the same
    // bytes after it, or flushLightSaves, writes it again with the flushes.
    void aLightSaveIsMadeDurableLater()
    {
        // Traced: two light saves of the same bytes write once (1); a durable save of those bytes
        // writes again with the flushes (2); a light save after it writes nothing (2); a light
        // save of "B" writes (3); the first flush rewrites it durably (4) and a second flush has
        // nothing left (4).
        FileStore store = makeStore();
        const QList<Workspace> windows = oneWindow("A");
        QVERIFY(store.saveWorkspaces(windows, nullptr, FileStore::Flush::light));
        QVERIFY(store.saveWorkspaces(windows, nullptr, FileStore::Flush::light));
        QCOMPARE(store.writeCount(), 1);
        QVERIFY(store.saveWorkspaces(windows));
        QCOMPARE(store.writeCount(), 2);
        QVERIFY(store.saveWorkspaces(windows, nullptr, FileStore::Flush::light));
        QCOMPARE(store.writeCount(), 2);

        QVERIFY(store.saveWorkspaces(oneWindow("B"), nullptr, FileStore::Flush::light));
        store.flushLightSaves();
        QCOMPARE(store.writeCount(), 4);
        store.flushLightSaves();
        QCOMPARE(store.writeCount(), 4);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(store.statePath()))->first().name, QString("B"));
    }

    void unreadableFilesAreSetAsideAndReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("state") << "state.json";
        QTest::newRow("layouts") << "layouts.json";
        QTest::newRow("settings") << "settings.json";
    }

    void unreadableFilesAreSetAsideAndReported()
    {
        QFETCH(QString, file);
        FileStore store = makeStore();
        // Only one of the three files is broken and the others are absent, so every load gives no
        // value, but exactly one report is expected.
        m_home->write(m_home->storage() + "/" + file, "{ not json");
        QVERIFY(store.openFolder());
        QVERIFY(!store.loadWorkspaces().value);
        QVERIFY(!store.loadLayouts().value);
        const FileStore::LoadedSettings settings = store.loadSettings();
        QVERIFY(!settings.settings && !settings.olderForm);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.first().contains("set aside"), qPrintable(m_reports.first()));
        // The unreadable file is moved aside under a ".unreadable-" suffix with its bytes
        // unchanged.
        const QStringList aside = QDir(m_home->storage()).entryList({file + ".unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestHome::read(m_home->storage() + "/" + aside.first()), QByteArray("{ not json"));
    }

    void repeatedIdsAreMendedAndReportedOnce()
    {
        FileStore store = makeStore();
        QList<Workspace> windows = oneWindow("A") + oneWindow("B");
        // Two windows share an id in the stored file, so loading must give them different ids and
        // list one repair.
        windows[1].id = windows[0].id;
        m_home->write(store.statePath(), RecordJson::encodeWorkspaces(windows));
        const FileStore::Loaded<QList<Workspace>> loaded = store.loadWorkspaces();
        QVERIFY(loaded.value);
        QVERIFY((*loaded.value)[0].id != (*loaded.value)[1].id);
        QCOMPARE(loaded.repairs.size(), 1);
        // Loading alone does not report; the repair is reported only by saveRepairs.
        QVERIFY(m_reports.isEmpty());
        store.saveRepairs(store.statePath(), loaded.repairs, [&] { return store.saveWorkspaces(*loaded.value); });
        // With no repairs and a failing save, no second report is added.
        store.saveRepairs(store.statePath(), {}, [] { return false; });
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.first().contains("saved so"), qPrintable(m_reports.first()));
        QCOMPARE(*store.loadWorkspaces().value, *loaded.value);
    }

    void anUnusableFolderIsOneProblem()
    {
        m_home->write(m_home->home() + "/file", "x");
        // A plain file sits where the storage folder should be, so the folder cannot be opened.
        FileStore store(m_home->home() + "/file", true,
                        {[this](const QString& file, const QString& message, bool) { m_reports << file + ": " + message; },
                         [](const QString&) {}});
        QVERIFY(!store.openFolder());
        QString error;
        QVERIFY(!store.saveWorkspaces(oneWindow("A"), &error));
        QVERIFY2(error.contains("storage folder cannot be used"), qPrintable(error));
        // Settings fail as well, because every save depends on the same unusable folder.
        QVERIFY(!store.saveSettings(AppSettings()));
        // The same one reason each time, which the owner shows once.
        m_reports.removeDuplicates();
        QCOMPARE(m_reports.size(), 1);
    }
};

QTEST_GUILESS_MAIN(FileStoreTest)
#include "FileStoreTest.moc"
