/*
 * Tests how TabShellFiles prepares a tab's history file, writes and removes its start-up folder
 * under ~/.tarnwick/zdot, and refuses deletions that leave ~/.tarnwick or go through symbolic
 * links. Each slot builds its own TestHome, so no case sees another's files. modeOf reads
 * permissions with lstat, so a link is checked as itself and not as its target. Links planted
 * inside ~/.tarnwick must be renamed aside, while a link at ~/.tarnwick itself is followed.
 */
#include "TabShellFiles.h"

#include "TestHome.h"

#include <QFileInfo>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

// Private folders and files for a tab's shell, and deletions that stay inside ~/.tarnwick.
class TabShellFilesTest : public QObject
{
    Q_OBJECT

    static int modeOf(const QString& path)
    {
        // Zero-initialised and the lstat result is ignored, so a missing path reads as mode 0 and
        // fails every permission comparison.
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        // The 07777 mask drops the file-type bits, so a directory compares as 0700 and not 040700.
        return int(info.st_mode & 07777);
    }

private slots:
    void historyFileIsPrivateAndKeepsContent()
    {
        TestHome home;
        const QString path = home.historyFolder() + "/A.zsh_history";
        TabShellFiles::prepareHistoryFile(path);
        // Preparing one history file also creates ~/.tarnwick and the history folder, each
        // readable only by the owner.
        QCOMPARE(modeOf(home.home() + "/.tarnwick"), 0700);
        QCOMPARE(modeOf(home.historyFolder()), 0700);
        QCOMPARE(modeOf(path), 0600);
        home.write(path, "ls\n");
        // Preparing an existing file again must not truncate what the shell already wrote.
        TabShellFiles::prepareHistoryFile(path);
        QCOMPARE(TestHome::read(path), QByteArray("ls\n"));
    }

    void startupFolderWrittenAndRemoved()
    {
        TestHome home;
        const QUuid tab = QUuid::createUuid();
        const QString folder = TabShellFiles::writeStartupFiles(tab, {{".zshrc", "echo hi"}, {".zshenv", "true"}});
        // The folder is named after the tab's UUID without braces, in upper case.
        QCOMPARE(folder, home.home() + "/.tarnwick/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(TestHome::read(folder + "/.zshrc"), QByteArray("echo hi"));
        QCOMPARE(TestHome::read(folder + "/.zshenv"), QByteArray("true"));
        QCOMPARE(modeOf(folder), 0700);
        TabShellFiles::removeStartupFolder(tab);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void deletionsNeverLeaveTarnwickOrFollowLinks_data()
    {
        // Each row names how the path handed to removeHistoryFile is built; all of them must be
        // refused and leave precious.txt untouched.
        QTest::addColumn<QString>("setup");
        QTest::newRow("file outside ~/.tarnwick") << "outside";
        QTest::newRow("link in the history folder") << "link";
        QTest::newRow("history folder is a link") << "linkedFolder";
        QTest::newRow("dot-dot escape") << "dotdot";
    }
    void deletionsNeverLeaveTarnwickOrFollowLinks()
    {
        QFETCH(QString, setup);
        TestHome home;
        const QString victim = home.home() + "/precious.txt";
        home.write(victim, "keep");
        QDir().mkpath(home.home() + "/.tarnwick");
        QString path;
        if (setup == "outside") {
            path = victim;
        } else if (setup == "link") {
            QDir().mkpath(home.historyFolder());
            path = home.historyFolder() + "/A.zsh_history";
            QVERIFY(QFile::link(victim, path));
        } else if (setup == "linkedFolder") {
            // The history folder is itself a link to the home folder, so the path reaches
            // precious.txt through it.
            QVERIFY(QFile::link(home.home(), home.historyFolder()));
            path = home.historyFolder() + "/precious.txt";
        } else {
            // From ~/.tarnwick/history, two ".." steps lead back to the home folder.
            path = home.historyFolder() + "/../../precious.txt";
        }
        // A false result means the deletion was refused.
        QVERIFY(!TabShellFiles::removeHistoryFile(path));
        QCOMPARE(TestHome::read(victim), QByteArray("keep"));
    }

    // A planted link must neither receive the generated files nor the shell's history.
    void linksWhereTabFilesBelongAreMovedAside_data()
    {
        QTest::addColumn<QString>("link");      // relative to ~/.tarnwick
        QTest::addColumn<QString>("target");    // relative to the home folder
        QTest::addColumn<QString>("aside");     // what the link is renamed to, relative to ~/.tarnwick
        // An empty target makes the link point at the home folder itself.
        QTest::newRow("start-up folder links to the home folder") << "zdot/TAB" << "" << "zdot/TAB.link-";
        QTest::newRow(".zshrc links to the user's .zshrc") << "zdot/TAB/.zshrc" << ".zshrc" << "zdot/TAB/.zshrc.link-";
        QTest::newRow("history file links elsewhere") << "history/A.zsh_history" << ".zsh_history" << "history/A.zsh_history.link-";
        QTest::newRow("history folder links to the home folder") << "history" << "" << "history.link-";
    }
    void linksWhereTabFilesBelongAreMovedAside()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, aside);
        TestHome home;
        const QString tarnwick = home.home() + "/.tarnwick";
        const QUuid tab = QUuid::createUuid();
        const QString tabName = tab.toString(QUuid::WithoutBraces).toUpper();
        home.write(home.home() + "/.zshrc", "the user's own");
        home.write(home.home() + "/.zsh_history", "the user's own");
        // "TAB" in the data stands for the tab's upper-case UUID.
        const QString linkPath = tarnwick + "/" + QString(link).replace("TAB", tabName);
        QDir().mkpath(QFileInfo(linkPath).path());
        QVERIFY(QFile::link(home.home() + "/" + target, linkPath));

        const QString history = home.historyFolder() + "/A.zsh_history";
        // Both calls run after the link is planted, so each must find it, move it aside and make a
        // real file or folder in its place.
        QVERIFY(TabShellFiles::prepareHistoryFile(history));
        const QString folder = TabShellFiles::writeStartupFiles(tab, {{".zshrc", "generated"}});
        QCOMPARE(folder, tarnwick + "/zdot/" + tabName);
        QCOMPARE(TestHome::read(folder + "/.zshrc"), QByteArray("generated"));
        QVERIFY(QFileInfo(history).isFile() && !QFileInfo(history).isSymLink());
        QCOMPARE(TestHome::read(home.home() + "/.zshrc"), QByteArray("the user's own"));
        QCOMPARE(TestHome::read(home.home() + "/.zsh_history"), QByteArray("the user's own"));
        // Nothing was written into the home folder through a link.
        QVERIFY(!QFileInfo::exists(home.home() + "/" + tabName));
        QVERIFY(!QFileInfo::exists(home.home() + "/A.zsh_history"));
        const QString asidePath = tarnwick + "/" + QString(aside).replace("TAB", tabName);
        // The filter matches by substring, so any text after the trailing "-" of the aside name is
        // accepted. System and Hidden widen the listing so the renamed entry is counted whatever
        // it points to.
        const QStringList moved = QDir(QFileInfo(asidePath).path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden)
                                      .filter(QFileInfo(asidePath).fileName());
        // Exactly one moved-aside entry, not zero and not several.
        QCOMPARE(moved.size(), 1);
    }

    // The user's own link at ~/.tarnwick is followed; its files are made and deleted there.
    void linkedTarnwickFolderIsHonoured()
    {
        TestHome home;
        const QString real = home.home() + "/dotfiles/tarnwick";
        QDir().mkpath(real);
        // Here ~/.tarnwick is the user's own link, unlike the links planted inside it above.
        QVERIFY(QFile::link(real, home.home() + "/.tarnwick"));
        const QString path = home.historyFolder() + "/A.zsh_history";
        QVERIFY(TabShellFiles::prepareHistoryFile(path));
        QVERIFY(QFileInfo(real + "/history/A.zsh_history").isFile());
        const QUuid tab = QUuid::createUuid();
        TabShellFiles::writeStartupFiles(tab, {{".zshrc", "generated"}});
        QVERIFY(QFileInfo::exists(real + "/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper() + "/.zshrc"));
        // Deletion through the followed ~/.tarnwick link succeeds and removes the real file.
        QVERIFY(TabShellFiles::removeHistoryFile(path));
        QVERIFY(!QFileInfo::exists(real + "/history/A.zsh_history"));
        TabShellFiles::removeStartupFolder(tab);
        QVERIFY(!QFileInfo::exists(real + "/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper()));
    }

    void regularHistoryFileIsDeleted()
    {
        TestHome home;
        const QString path = home.historyFolder() + "/A.zsh_history";
        TabShellFiles::prepareHistoryFile(path);
        // An ordinary file inside the history folder is deleted, and the call reports true.
        QVERIFY(TabShellFiles::removeHistoryFile(path));
        QVERIFY(!QFileInfo::exists(path));
    }
};

// No GUI application is needed because only files and permissions are checked.
QTEST_GUILESS_MAIN(TabShellFilesTest)
#include "TabShellFilesTest.moc"
