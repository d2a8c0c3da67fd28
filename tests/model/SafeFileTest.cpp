#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>


class SafeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeContentAndLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        QVERIFY(SafeFile::writeAtomically(path, QByteArray(10000, 'a')));
        QVERIFY(SafeFile::writeAtomically(path, "short", 0600));
        QCOMPARE(SafeFile::read(path).bytes, QByteArray("short"));
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"state.json"});
    }

    void failedRenameLeavesTargetAndNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        QVERIFY(QDir().mkpath(path + "/keep"));  // a folder in the way: the rename must fail
        QString error;
        QVERIFY(!SafeFile::writeAtomically(path, "new", 0644, &error));
        QVERIFY(error.startsWith("rename: "));
        QVERIFY(QFileInfo(path + "/keep").isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"state.json"});
    }

    void failedWriteIntoMissingFolder()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!SafeFile::writeAtomically(dir.filePath("gone/state.json"), "x", 0644, &error));
        QVERIFY(!error.isEmpty());
    }

    void readStatuses()
    {
        QTemporaryDir dir;
        QCOMPARE(SafeFile::read(dir.filePath("none")).status, SafeFile::ReadStatus::Missing);
        const QString big = dir.filePath("big");
        QVERIFY(SafeFile::writeAtomically(big, QByteArray(101, 'x')));
        QCOMPARE(SafeFile::read(big, 100).status, SafeFile::ReadStatus::Unreadable);
        QCOMPARE(SafeFile::read(big, 101).status, SafeFile::ReadStatus::Read);
        QCOMPARE(SafeFile::read(dir.path()).status, SafeFile::ReadStatus::Unreadable);
    }

    void setAsideKeepsEveryUnreadableCopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        QVERIFY(SafeFile::writeAtomically(path, "first"));
        const QString firstAside = SafeFile::setAside(path);
        QVERIFY(SafeFile::writeAtomically(path, "second"));
        const QString secondAside = SafeFile::setAside(path);
        QVERIFY(firstAside.startsWith(path + ".unreadable-"));
        QVERIFY(secondAside != firstAside);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(SafeFile::read(firstAside).bytes, QByteArray("first"));
        QCOMPARE(SafeFile::read(secondAside).bytes, QByteArray("second"));
        QCOMPARE(SafeFile::setAside(path), QString());
    }
};

QTEST_GUILESS_MAIN(SafeFileTest)
#include "SafeFileTest.moc"
