/*
 * Exercises BackupService with a new WorkspaceManagerFixture built before each test function and
 * dropped after it. Reading a user-chosen path is driven by a table of path kinds: a regular file
 * yields its bytes, and anything else yields no value plus a message containing the expected
 * phrase. Writing is checked for full replacement of old content, owner-only permissions and a
 * reported failure. The round trip exports a configuration, resets to a clean slate, imports the
 * document again and compares windows, frames, layouts and one setting with what was exported.
 */
#include "BackupService.h"
#include "WorkspaceManagerFixture.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The backup service on its own: the backup files the user chooses, and a round trip of the
// configuration through its document.
class BackupServiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> f;

private slots:
    // Each test function gets a fresh fixture, so windows, layouts and settings from one test
    // cannot leak into the next.
    void init() { f = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { f.reset(); }

    void readingAChosenFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");  // empty: read
        QTest::newRow("a backup") << "file" << "";
        QTest::newRow("nothing there") << "missing" << "it does not exist.";
        // Opening a FIFO for reading blocks until a writer appears, so this row only finishes
        // because the read is expected to refuse the path instead of opening it.
        QTest::newRow("a FIFO, never waited on") << "fifo" << "not a regular file";
        QTest::newRow("a folder") << "folder" << "it is a folder";
    }

    void readingAChosenFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        // The chosen path lives in the home folder, so that folder must exist before a file, FIFO
        // or folder is placed there; for the "missing" row nothing is created at all.
        QVERIFY(QDir().mkpath(f->home.home()));
        const QString path = f->home.home() + "/chosen.json";
        if (kind == "file")
            f->home.write(path, "{}");
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        QString message;
        const std::optional<QByteArray> bytes = BackupService::readBackupFile(path, &message);
        // A value is expected exactly when the row's error is empty; otherwise the message must
        // contain that phrase, ignoring case, and is printed if the check fails.
        QCOMPARE(bytes.has_value(), error.isEmpty());
        if (bytes)
            QCOMPARE(*bytes, QByteArray("{}"));
        else
            QVERIFY2(message.contains(error, Qt::CaseInsensitive), qPrintable(message));
    }

    void aWrittenBackupIsPrivateAndWhole()
    {
        const QString path = f->home.home() + "/backup.json";
        // Old content is written first, so the check below proves the file is replaced in full
        // rather than appended to or partly overwritten.
        f->home.write(path, "old");
        QString error;
        QVERIFY(BackupService::writeBackupFile(path, "{\"new\": true}", &error));
        QCOMPARE(TestHome::read(path), QByteArray("{\"new\": true}"));
        QCOMPARE(WorkspaceManagerFixture::modeOf(path), 0600);
        // A target inside a folder that does not exist must fail and leave a non-empty error.
        QVERIFY(!BackupService::writeBackupFile(f->home.home() + "/no/such/folder/b.json", "{}", &error));
        QVERIFY(!error.isEmpty());
    }

    void theConfigurationTravelsThroughADocument()
    {
        BackupService backups(*f->manager, f->terminals);
        // The window's two tabs are confirmed again after the import, which is how the round trip
        // shows tabs survive.
        f->useWindows({WorkspaceManagerFixture::window("Build", QRectF(40, 50, 500, 300), false, 2)});
        f->manager->saveCurrentLayout("Desk");
        // The setting is false at export and set to true after the reset, so only the import can
        // bring it back to false.
        f->manager->setInheritTabHistory(false);
        const std::optional<QByteArray> document = backups.exportConfiguration(false, nullptr);
        QVERIFY(document);
        QCOMPARE(BackupService::inspectImportData(*document), (BackupService::ImportInspection{false, true}));
        // A bare JSON array is inspected as a default-constructed ImportInspection, which the
        // exported document is not.
        QCOMPARE(BackupService::inspectImportData("[]"), BackupService::ImportInspection());

        // The reset must leave exactly one default window and no saved layouts, so everything
        // checked after the import comes from the document.
        QVERIFY(backups.resetToCleanSlate(nullptr));
        QCOMPARE(f->names(), QStringList{"Workspace 1"});
        QVERIFY(f->manager->savedLayouts().isEmpty());
        f->manager->setInheritTabHistory(true);

        FileOutcome outcome;
        QVERIFY(backups.importConfiguration(*document, false, &outcome));
        QVERIFY(outcome.succeeded());
        QCOMPARE(f->names(), QStringList{"Build"});
        QCOMPARE(f->at(0).tabs.size(), 2);
        QCOMPARE(f->frames(), QList<QRectF>{QRectF(40, 50, 500, 300)});
        QCOMPARE(f->manager->savedLayouts().first().name, QString("Desk"));
        QVERIFY(!f->manager->inheritTabHistory());
    }

    void backupFileNameCarriesTheDate()
    {
        // The month and day are zero-padded to two digits, as the expected name shows.
        QCOMPARE(BackupService::priorSessionBackupFileName(QDate(2026, 3, 9)), QString("Tarnwick_Backup_2026-03-09.json"));
    }
};

QTEST_GUILESS_MAIN(BackupServiceTest)
#include "BackupServiceTest.moc"
