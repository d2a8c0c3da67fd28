/*
 * Tests of PrivateFolderWipe::removeFolder on the history folder. Each row builds ~/.tarnwick
 * inside a fresh TestHome in one of six shapes, then checks the return value, the error text,
 * whether the folder remains, and that a precious file outside is untouched.
 */
#include "PrivateFolderWipe.h"

#include "AppPaths.h"
#include "TestHome.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Wiping ~/.tarnwick's folders: through the user's own link at ~/.tarnwick, never through a link
// below it, and never reporting a folder gone that is still there.
class PrivateFolderWipeTest : public QObject
{
    Q_OBJECT

    static bool present(const QString& path)
    {
        // lstat means a link counts as present by itself, even when its target is missing.
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }

private slots:
    void wipe_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("gone");
        QTest::newRow("plain folder") << "plain" << true;
        QTest::newRow("~/.tarnwick links to the user's folder") << "linkedRoot" << true;
        QTest::newRow("missing folder") << "missing" << true;
        QTest::newRow("link inside the folder") << "linkInside" << false;
        QTest::newRow("the folder itself is a link") << "linkedFolder" << false;
        QTest::newRow("~/.tarnwick links to someone else's folder") << "foreignRoot" << false;
    }
    void wipe()
    {
        QFETCH(QString, setup);
        QFETCH(bool, gone);
        TestHome home;
        const QString outside = home.home() + "/outside";
        home.write(outside + "/precious", "precious");
        QString realRoot = home.home() + "/.tarnwick";
        // In both linked rows ~/.tarnwick is a link to a real folder elsewhere in the home, so
        // realRoot is where the files truly land.
        if (setup == "linkedRoot" || setup == "foreignRoot") {
            realRoot = home.home() + "/dotfiles/tarnwick";
            QDir().mkpath(realRoot);
            QVERIFY(QFile::link(realRoot, home.home() + "/.tarnwick"));
        }
        if (setup == "foreignRoot") {
            // Giving the folder to another user needs root, so without it the row is skipped.
            if (::geteuid() != 0)
                QSKIP("giving a folder away needs root");
            QVERIFY(::chown(QFile::encodeName(realRoot).constData(), 65534, 65534) == 0);
        }
        const QString realHistory = realRoot + "/history";
        if (setup == "linkedFolder") {
            QDir().mkpath(realRoot);
            // history itself is a link to outside, and the wipe must refuse it rather than empty
            // the folder it points at.
            QVERIFY(QFile::link(outside, realHistory));
        } else if (setup != "missing") {
            // Files at two depths, so the wipe has to descend into sub.
            home.write(realHistory + "/A.zsh_history", "ls\n");
            home.write(realHistory + "/sub/B.zsh_history", "pwd\n");
        }
        // C links to the precious file, so the wipe removes A but leaves C, and with it the
        // folder, and reports failure.
        if (setup == "linkInside")
            QVERIFY(QFile::link(outside + "/precious", realHistory + "/C.zsh_history"));

        QString error;
        QCOMPARE(PrivateFolderWipe::removeFolder(AppPaths::historyDirectory(), &error), gone);
        // An error is written exactly when the wipe reports failure.
        QCOMPARE(error.isEmpty(), gone);
        QCOMPARE(!present(realHistory), gone);
        if (setup == "linkInside") {
            QVERIFY(!present(realHistory + "/A.zsh_history"));
            QVERIFY(present(realHistory + "/C.zsh_history"));
        }
        // A folder owned by another user keeps its content.
        if (setup == "foreignRoot")
            QVERIFY(present(realHistory + "/A.zsh_history"));
        // In every row the file outside keeps its content, whatever links lead to it.
        QCOMPARE(TestHome::read(outside + "/precious"), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(PrivateFolderWipeTest)
#include "PrivateFolderWipeTest.moc"
