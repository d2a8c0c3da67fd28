#include "LeftoverTemporaries.h"

#include "FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

// The temporary files of saves cut short are cleared at start; nothing else is.
class LeftoverTemporariesTest : public QObject
{
    Q_OBJECT

    static void write(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    static void makeOld(const QString& path)
    {
        const struct utimbuf old {1000, 1000};
        QVERIFY(::utime(QFile::encodeName(path).constData(), &old) == 0);
    }
    static bool present(const QString& path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }

private slots:
    void onlyTheApplicationsOwnTemporaryFilesGo()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/root";
        const QStringList removed = {
            root + "/.state.json.tmp-a1B2c3",
            root + "/zdot/TAB/.zshrc.tmp-XyZ789",
            root + "/history/.A.zsh_history.tmp-000000",
        };
        const QStringList kept = {
            root + "/state.json",
            root + "/.state.json.tmp-short",        // not the pattern
            root + "/state.json.tmp-a1B2c3",        // not hidden: not ours
            root + "/.state.json.tmp-a1B2c3.bak",
            root + "/zdot/TAB/deeper/.zshrc.tmp-AAAAAA",  // below the depth looked at
            dir.path() + "/outside/.x.tmp-AAAAAA",
        };
        for (const QString& path : removed + kept) {
            write(path);
            makeOld(path);
        }
        // A link named like a temporary file stays, and so does what it points at.
        QVERIFY(QFile::link(dir.path() + "/outside/.x.tmp-AAAAAA", root + "/.link.tmp-BBBBBB"));
        QVERIFY(QFile::link(dir.path() + "/outside", root + "/linkedFolder"));
        // A fresh one may belong to a save in progress.
        const QString fresh = root + "/zdot/TAB/.zlogin.tmp-CCCCCC";
        write(fresh);

        const FileDescriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY));
        QCOMPARE(LeftoverTemporaries::removeIn(folder.get(), 2, 60), int(removed.size()));
        for (const QString& path : removed)
            QVERIFY2(!present(path), qPrintable(path));
        for (const QString& path : kept + QStringList{root + "/.link.tmp-BBBBBB", fresh})
            QVERIFY2(present(path), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(LeftoverTemporariesTest)
#include "LeftoverTemporariesTest.moc"
