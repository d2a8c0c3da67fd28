/*
 * Tests of the history copy and the same-file check, each case run in a fresh TestHome that init
 * makes and cleanup drops, so no case sees another's files. Each case writes files through
 * TestHome and calls HistoryFiles::copyHistory or isSameFile. It then reads back contents, and
 * permission bits through lstat, to see what the copy created, replaced or left alone.
 */
#include "HistoryFiles.h"
#include "TestHome.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Returns the permission bits of the path itself, with setuid, setgid and sticky kept. It uses
// lstat, so a link is not followed. It returns -1 when lstat fails, which no expected mode
// matches.
int modeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

} // namespace

class HistoryFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;

    // Builds a path inside the TestHome history folder; destinations there are treated differently
    // from ones elsewhere.
    QString history(const QString& name) const { return m_home->historyFolder() + "/" + name; }

private slots:
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    void copyCreatesPrivateFoldersAndFile()
    {
        const QString source = m_home->home() + "/old_history";
        m_home->write(source, "echo hi\n");
        // The source is readable by others, so the 0600 check below shows the copy sets its own
        // mode rather than carrying the source's over.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        HistoryFiles::copyHistory(source, history("NEW.zsh_history"));
        QCOMPARE(TestHome::read(history("NEW.zsh_history")), QByteArray("echo hi\n"));
        QCOMPARE(modeOf(history("NEW.zsh_history")), 0600);
        // The folders are compared on their 0777 permission bits alone, so only owner-only access
        // is checked, not any special bits.
        QCOMPARE(modeOf(m_home->historyFolder()) & 0777, 0700);
        QCOMPARE(modeOf(m_home->home() + "/.tarnwick") & 0777, 0700);
    }

    // Each row puts a different thing at the destination. Only where nothing or a plain file
    // stands is the copy expected to land; a link or a folder is neither written through nor
    // replaced.
    void copyReplacesOnlyRegularFilesOfTheHistoryFolder_data()
    {
        QTest::addColumn<QString>("occupant");  // what is at the destination before the copy
        QTest::addColumn<bool>("copied");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("a regular file") << "file" << true;
        QTest::newRow("a link to a file elsewhere") << "link" << false;
        QTest::newRow("a dangling link") << "dangling" << false;
        QTest::newRow("a folder") << "folder" << false;
    }

    void copyReplacesOnlyRegularFilesOfTheHistoryFolder()
    {
        QFETCH(QString, occupant);
        QFETCH(bool, copied);
        const QString source = history("SOURCE.zsh_history");
        const QString destination = history("DEST.zsh_history");
        const QString elsewhere = m_home->home() + "/precious";
        m_home->write(source, "new\n");
        m_home->write(elsewhere, "precious\n");
        if (occupant == "file")
            m_home->write(destination, "stale\n");
        if (occupant == "link")
            QVERIFY(QFile::link(elsewhere, destination));
        if (occupant == "dangling")
            QVERIFY(QFile::link(m_home->home() + "/missing", destination));
        if (occupant == "folder")
            QVERIFY(QDir().mkpath(destination));

        HistoryFiles::copyHistory(source, destination);
        // Compared as a bool. Where copied is false, reading either follows the link to the
        // precious file or fails on a dangling link or a folder, and none of these yields the new
        // content.
        QCOMPARE(TestHome::read(destination) == "new\n", copied);
        // The file a link pointed at keeps its content, and writing never created the dangling
        // link's target.
        QCOMPARE(TestHome::read(elsewhere), QByteArray("precious\n"));
        QVERIFY(!QFileInfo::exists(m_home->home() + "/missing"));
        QCOMPARE(TestHome::read(source), QByteArray("new\n"));
    }

    void copyOutsideTheHistoryFolderNeverDeletes()
    {
        const QString source = history("SOURCE.zsh_history");
        // A destination outside the history folder, where the user's existing file must stay as it
        // is.
        const QString destination = m_home->home() + "/.zsh_history";
        m_home->write(source, "new\n");
        m_home->write(destination, "the user's own history\n");
        HistoryFiles::copyHistory(source, destination);
        QCOMPARE(TestHome::read(destination), QByteArray("the user's own history\n"));
    }

    void sameFile()
    {
        const QString file = history("A.zsh_history");
        m_home->write(file, "x");
        const QString hardLink = history("B.zsh_history");
        // A hard link is a second name for the same inode, which isSameFile must recognise
        // although the paths differ.
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()) == 0);
        // A path with a ./ step names the same file without being the same string.
        QVERIFY(HistoryFiles::isSameFile(file, m_home->historyFolder() + "/./A.zsh_history"));
        QVERIFY(HistoryFiles::isSameFile(file, hardLink));
        // A name that does not exist is not the same file.
        QVERIFY(!HistoryFiles::isSameFile(file, history("C.zsh_history")));
        // Copying a file onto a hard link of itself must not truncate it, so the content stays x.
        HistoryFiles::copyHistory(file, hardLink);
        QCOMPARE(TestHome::read(file), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(HistoryFilesTest)
#include "HistoryFilesTest.moc"
