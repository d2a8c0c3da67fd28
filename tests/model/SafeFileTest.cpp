/*
 * Qt Test cases for SafeFile: atomic writes, capped reads that report a status, moving unreadable
 * files aside, and ConfinedPath variants that refuse to pass through links below a root. Most
 * cases build a Sandbox, plant an occupant or obstacle at the path, and inspect the result with
 * lstat-based helpers that never follow links. They then check both the reported outcome and that
 * the outside file was never touched. Data rows name the occupant as text, and the test body
 * creates it with mkfifo, QFile::link or mkpath.
 */
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// lstat examines the path itself, so any link, dangling or not, is reported as a link.
bool isLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link to a regular file does not count; only the path itself is tested.
bool isRegular(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The permission bits of the path itself, including setuid, setgid and sticky, or -1 when lstat
// fails.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Hidden and System are included so that dot files, FIFOs and dangling links are listed too.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A folder beside the root whose files must never change: where planted links point.
struct Sandbox
{
    // Removed together with everything in it when the Sandbox is destroyed.
    QTemporaryDir dir;
    QString root() const { return dir.path() + "/root"; }
    QString outside() const { return dir.path() + "/outside"; }
    // After each test, the outside folder must still list only precious, with its original
    // content.
    Sandbox()
    {
        QDir().mkpath(root());
        QDir().mkpath(outside());
        writeFile(outside() + "/precious", "precious");
    }
};

} // namespace

// Lets ReadStatus be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(SafeFile::ReadStatus)


class SafeFileTest : public QObject
{
    Q_OBJECT

private slots:
    // A 10000-byte write followed by a short one reads back only the short text, so the file is
    // replaced rather than overwritten in place. The only entry left in the folder is the target.
    void replacesWholeContentAndLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        QVERIFY(SafeFile::writeAtomically(path, QByteArray(10000, 'a')));
        QVERIFY(SafeFile::writeAtomically(path, "short", 0600));
        QCOMPARE(SafeFile::read(path).bytes, QByteArray("short"));
        // Mode 0600 given on the second write must show as read and write for owner and user and
        // nothing else.
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"state.json"});
    }

    // A non-empty folder at the target makes the final rename fail. The error names the rename
    // step, the folder survives, and the temporary file is gone.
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

    // The plain write does not create a missing parent folder; it fails and fills in the error
    // text.
    void failedWriteIntoMissingFolder()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!SafeFile::writeAtomically(dir.filePath("gone/state.json"), "x", 0644, &error));
        QVERIFY(!error.isEmpty());
    }

    // The cap is inclusive: 101 bytes read with a cap of 101 but not with 100. A folder is
    // Unreadable, not Missing.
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

    // Each setAside moves the file to a fresh name that starts with the path plus .unreadable-, so
    // earlier copies are kept. With nothing at the path, it returns an empty QString.
    void setAsideKeepsEveryUnreadableCopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        const ConfinedPath file(dir.path(), path);
        QVERIFY(SafeFile::writeAtomically(path, "first"));
        const QString firstAside = SafeFile::setAside(file);
        QVERIFY(SafeFile::writeAtomically(path, "second"));
        const QString secondAside = SafeFile::setAside(file);
        QVERIFY(firstAside.startsWith(path + ".unreadable-"));
        QVERIFY(secondAside != firstAside);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(SafeFile::read(firstAside).bytes, QByteArray("first"));
        QCOMPARE(SafeFile::read(secondAside).bytes, QByteArray("second"));
        QCOMPARE(SafeFile::setAside(file), QString());
    }

    // What sits at the path decides; nothing may block, and the confined read follows no link.
    void onlyRegularFilesAreRead_data()
    {
        // confined is the status through ConfinedPath and plain the status through a bare path.
        // Only the confined read refuses a link to a file or a path through a linked folder. It
        // reports a dangling link as Unreadable, where the plain read says Missing.
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<SafeFile::ReadStatus>("confined");
        QTest::addColumn<SafeFile::ReadStatus>("plain");
        using S = SafeFile::ReadStatus;
        QTest::newRow("regular file") << "regular" << S::Read << S::Read;
        QTest::newRow("nothing") << "missing" << S::Missing << S::Missing;
        QTest::newRow("FIFO") << "fifo" << S::Unreadable << S::Unreadable;
        QTest::newRow("link to /dev/zero") << "zero" << S::Unreadable << S::Unreadable;
        QTest::newRow("link to a file elsewhere") << "link" << S::Unreadable << S::Read;
        QTest::newRow("dangling link") << "dangling" << S::Unreadable << S::Missing;
        QTest::newRow("folder") << "folder" << S::Unreadable << S::Unreadable;
        QTest::newRow("file inside a linked folder") << "linkedFolder" << S::Unreadable << S::Read;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, occupant);
        QFETCH(SafeFile::ReadStatus, confined);
        QFETCH(SafeFile::ReadStatus, plain);
        Sandbox box;
        QString path = box.root() + "/state.json";
        const QByteArray target = QFile::encodeName(path);
        if (occupant == "regular")
            QVERIFY(writeFile(path, "[]"));
        if (occupant == "fifo")
            QVERIFY(::mkfifo(target.constData(), 0600) == 0);
        if (occupant == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        if (occupant == "link")
            QVERIFY(QFile::link(box.outside() + "/precious", path));
        if (occupant == "dangling")
            QVERIFY(QFile::link(box.outside() + "/gone", path));
        if (occupant == "folder")
            QVERIFY(QDir().mkpath(path));
        if (occupant == "linkedFolder") {
            // history is a link inside the root to the outside folder, so the path reaches
            // precious through it.
            QVERIFY(QFile::link(box.outside(), box.root() + "/history"));
            path = box.root() + "/history/precious";
        }
        const SafeFile::ReadResult confinedRead = SafeFile::read(ConfinedPath(box.root(), path));
        QCOMPARE(confinedRead.status, confined);
        QCOMPARE(SafeFile::read(path).status, plain);
        // An Unreadable confined result carries no bytes and a non-empty error.
        if (confined == SafeFile::ReadStatus::Unreadable) {
            QVERIFY(confinedRead.bytes.isEmpty());
            QVERIFY(!confinedRead.error.isEmpty());
        }
    }

    // /proc files claim a size of 0 and hold more: the cap applies to what is read.
    void readStopsAtTheCapWhateverSizeTheFileClaims()
    {
        // A cap of 16 is below what this file holds, so the read is refused with no partial bytes.
        // The same file reads under the default cap.
        const SafeFile::ReadResult capped = SafeFile::read(QStringLiteral("/proc/self/maps"), 16);
        QCOMPARE(capped.status, SafeFile::ReadStatus::Unreadable);
        QVERIFY(capped.bytes.isEmpty());
        QCOMPARE(SafeFile::read(QStringLiteral("/proc/self/maps")).status, SafeFile::ReadStatus::Read);
    }

    // The cap holds to the byte; a sparse file makes the one over it without writing 64 MB.
    void sizeCapIsExact_data()
    {
        // Sizes exactly at maximumFileSize and one byte over, both read through the confined path.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the cap") << SafeFile::maximumFileSize << true;
        QTest::newRow("one byte over") << SafeFile::maximumFileSize + 1 << false;
    }
    void sizeCapIsExact()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir folder;
        const QString path = folder.path() + "/state.json";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        file.close();
        const SafeFile::ReadResult result = SafeFile::read(ConfinedPath(folder.path(), path));
        QCOMPARE(result.status, read ? SafeFile::ReadStatus::Read : SafeFile::ReadStatus::Unreadable);
        QCOMPARE(result.bytes.size(), read ? size : 0);
        if (!read)
            QCOMPARE(result.error, QString("it is larger than 64 MB, the most Tarnwick reads from one file"));
    }

    void confinedWriteNeverGoesThroughLinks_data()
    {
        // asideSuffix is a substring the renamed obstacle's name must contain in the root listing.
        // It is empty where no renamed entry is looked for.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("asideSuffix");  // how the obstacle is renamed, if it is
        QTest::newRow("link at the file") << "fileLink" << "";
        QTest::newRow("link at a folder on the way") << "folderLink" << "zdot.link-";
        QTest::newRow("file at a folder on the way") << "folderFile" << "zdot.unreadable-";
    }
    void confinedWriteNeverGoesThroughLinks()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, asideSuffix);
        Sandbox box;
        const QString folder = box.root() + "/zdot";
        const QString path = folder + "/.zshrc";
        if (obstacle == "fileLink") {
            QDir().mkpath(folder);
            QVERIFY(QFile::link(box.outside() + "/precious", path));
        }
        if (obstacle == "folderLink")
            QVERIFY(QFile::link(box.outside(), folder));
        if (obstacle == "folderFile")
            QVERIFY(writeFile(folder, "in the way"));

        // In every case, the write succeeds and leaves a regular file at the path holding the new
        // content.
        QVERIFY(SafeFile::writeAtomically(ConfinedPath(box.root(), path), "new", 0600));
        QVERIFY(isRegular(path));
        QCOMPARE(contentOf(path), QByteArray("new"));
        // A folder the write had to make itself gets mode 0700. In the fileLink case, mkpath made
        // it here, so its mode is not checked.
        if (obstacle != "fileLink")
            QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(entriesOf(box.outside()), QStringList{"precious"});
        QCOMPARE(contentOf(box.outside() + "/precious"), QByteArray("precious"));
        // Exactly one entry in the root must carry the aside marker, so the obstacle was renamed
        // rather than deleted or followed.
        if (!asideSuffix.isEmpty()) {
            const QStringList moved = entriesOf(box.root()).filter(asideSuffix);
            QCOMPARE(moved.size(), 1);
        }
    }

    // A link at the root itself is the user's choice: followed, but only to a folder they own.
    void linkAtTheRootIsFollowedOnlyToTheUsersOwnFolder()
    {
        // The link at the root is resolved, and the write creates history inside the outside
        // folder it points to.
        Sandbox box;
        const QString linkedRoot = box.dir.path() + "/linked";
        QVERIFY(QFile::link(box.outside(), linkedRoot));
        const ConfinedPath file(linkedRoot, linkedRoot + "/history/A");
        QVERIFY(SafeFile::writeAtomically(file, "mine", 0600));
        QCOMPARE(contentOf(box.outside() + "/history/A"), QByteArray("mine"));
        QCOMPARE(SafeFile::read(file).bytes, QByteArray("mine"));

        // Someone else's folder: as root, one given away to "nobody"; otherwise "/" itself.
        QString foreign = "/";
        if (::geteuid() == 0) {
            foreign = box.dir.path() + "/foreign";
            QDir().mkpath(foreign);
            // 65534 is used as both the uid and the gid to give the folder away.
            QVERIFY(::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0);
        }
        const QString foreignLink = box.dir.path() + "/foreignLink";
        QVERIFY(QFile::link(foreign, foreignLink));
        // Through a root link to a folder the user does not own, both the write and the confined
        // read are refused.
        QVERIFY(!SafeFile::writeAtomically(ConfinedPath(foreignLink, foreignLink + "/history/A"), "x", 0600));
        QCOMPARE(SafeFile::read(ConfinedPath(foreignLink, foreignLink + "/state.json")).status,
                 SafeFile::ReadStatus::Unreadable);
        // Only a folder made here can be checked for leftovers; nothing may have been created
        // inside it.
        if (foreign != "/")
            QCOMPARE(entriesOf(foreign), QStringList());
    }

    void prepareRegularFileMovesAsideWhatIsNotOne_data()
    {
        // A missing file is created empty with the given mode, and a regular file keeps its
        // content. Anything else is moved aside, under a name with .link- for a link or
        // .unreadable- for a FIFO or folder, and an empty regular file takes its place.
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("aside");
        QTest::newRow("nothing") << "missing" << QByteArray() << "";
        QTest::newRow("regular file keeps its content") << "regular" << QByteArray("ls\n") << "";
        QTest::newRow("link") << "link" << QByteArray() << "A.zsh_history.link-";
        QTest::newRow("FIFO") << "fifo" << QByteArray() << "A.zsh_history.unreadable-";
        QTest::newRow("folder") << "folder" << QByteArray() << "A.zsh_history.unreadable-";
    }
    void prepareRegularFileMovesAsideWhatIsNotOne()
    {
        QFETCH(QString, occupant);
        QFETCH(QByteArray, content);
        QFETCH(QString, aside);
        Sandbox box;
        const QString folder = box.root() + "/history";
        const QString path = folder + "/A.zsh_history";
        QDir().mkpath(folder);
        if (occupant == "regular")
            QVERIFY(writeFile(path, "ls\n"));
        if (occupant == "link")
            QVERIFY(QFile::link(box.outside() + "/precious", path));
        if (occupant == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (occupant == "folder")
            QVERIFY(QDir().mkpath(path));

        QVERIFY(SafeFile::prepareRegularFile(ConfinedPath(box.root(), path), 0600));
        QVERIFY(isRegular(path));
        QCOMPARE(contentOf(path), content);
        if (occupant == "missing")
            QCOMPARE(modeOf(path), 0600);
        // Every entry here contains a dot: the file itself counts as one, and a moved-aside copy
        // as a second.
        QCOMPARE(entriesOf(folder).filter(".").size(), aside.isEmpty() ? 1 : 2);
        if (!aside.isEmpty())
            QCOMPARE(entriesOf(folder).filter(aside).size(), 1);
        QCOMPARE(contentOf(box.outside() + "/precious"), QByteArray("precious"));
    }

    void removeRegularFileLeavesEverythingElse_data()
    {
        // Nothing at the path counts as removed. A link, a folder, or a path through a linked
        // folder is refused.
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<bool>("removed");
        QTest::newRow("nothing") << "missing" << true;
        QTest::newRow("regular file") << "regular" << true;
        QTest::newRow("link") << "link" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("inside a linked folder") << "linkedFolder" << false;
    }
    void removeRegularFileLeavesEverythingElse()
    {
        QFETCH(QString, occupant);
        QFETCH(bool, removed);
        Sandbox box;
        QString path = box.root() + "/A";
        if (occupant == "regular")
            QVERIFY(writeFile(path, "x"));
        if (occupant == "link")
            QVERIFY(QFile::link(box.outside() + "/precious", path));
        if (occupant == "folder")
            QVERIFY(QDir().mkpath(path));
        if (occupant == "linkedFolder") {
            QVERIFY(QFile::link(box.outside(), box.root() + "/history"));
            path = box.root() + "/history/precious";
        }
        QString error;
        QCOMPARE(SafeFile::removeRegularFile(ConfinedPath(box.root(), path), &error), removed);
        // An error is set exactly when removal is refused.
        QCOMPARE(error.isEmpty(), removed);
        // QFileInfo::exists follows links, so isLink also covers a link that is still there.
        if (removed)
            QVERIFY(!QFileInfo::exists(path) && !isLink(path));
        else
            QVERIFY(QFileInfo::exists(path) || isLink(path));
        QCOMPARE(contentOf(box.outside() + "/precious"), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(SafeFileTest)
#include "SafeFileTest.moc"
