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
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return int(info.st_mode & 07777);
    }

private slots:
    void historyFileIsPrivateAndKeepsContent()
    {
        TestHome home;
        const QString path = home.historyFolder() + "/A.zsh_history";
        TabShellFiles::prepareHistoryFile(path);
        QCOMPARE(modeOf(home.home() + "/.tarnwick"), 0700);
        QCOMPARE(modeOf(home.historyFolder()), 0700);
        QCOMPARE(modeOf(path), 0600);
        home.write(path, "ls\n");
        TabShellFiles::prepareHistoryFile(path);
        QCOMPARE(TestHome::read(path), QByteArray("ls\n"));
    }

    void startupFolderWrittenAndRemoved()
    {
        TestHome home;
        const QUuid tab = QUuid::createUuid();
        const QString folder = TabShellFiles::writeStartupFile(tab, "echo hi");
        QCOMPARE(folder, home.home() + "/.tarnwick/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(TestHome::read(folder + "/.zshrc"), QByteArray("echo hi"));
        QCOMPARE(modeOf(folder), 0700);
        TabShellFiles::removeStartupFolder(tab);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void deletionsNeverLeaveTarnwickOrFollowLinks_data()
    {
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
            QVERIFY(QFile::link(home.home(), home.historyFolder()));
            path = home.historyFolder() + "/precious.txt";
        } else {
            path = home.historyFolder() + "/../../precious.txt";
        }
        QVERIFY(!TabShellFiles::removeHistoryFile(path));
        QCOMPARE(TestHome::read(victim), QByteArray("keep"));
    }

    void regularHistoryFileIsDeleted()
    {
        TestHome home;
        const QString path = home.historyFolder() + "/A.zsh_history";
        TabShellFiles::prepareHistoryFile(path);
        QVERIFY(TabShellFiles::removeHistoryFile(path));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TabShellFilesTest)
#include "TabShellFilesTest.moc"
