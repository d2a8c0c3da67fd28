/*
 * Drives the terminal session manager against real zsh shells in a throwaway home folder, checking
 * each behaviour by what the shell itself reports. Most tests open a tab's view, type a command
 * that writes its answers into ~/out.txt or onto the screen, and compare what comes back. init
 * gives every test a fresh home and manager, and cleanup removes every tab still open and waits
 * for the shells to end before both are dropped. The helpers in the anonymous namespace read /proc
 * so that leaked descriptors and unreaped children can be counted after tabs close.
 */
#include "ClickableTerminalView.h"
#include "DeferredTurns.h"
#include "ShellSession.h"
#include "TerminalContainerView.h"
#include "TabShellFiles.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <memory>

#include <dirent.h>
#include <unistd.h>

using namespace ShellSession;

namespace {

// Counts this process's open descriptors by listing /proc/self/fd, so a count taken before tabs
// open can be compared with one taken after they close.
int openDescriptorCount()
{
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Children of this process that have exited but were not reaped.
int zombieChildren()
{
    // Each /proc/<pid>/stat reads "pid (name) state ppid ...", and the name may itself hold spaces
    // or parentheses, so the text is cut after the last ')' and not split from the start.
    int zombies = 0;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = readFile("/proc/" + entry + "/stat");
        // Any entry whose text holds no ')' is skipped.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        // Skipping ") " leaves the state first and the parent pid second; for example "812 (zsh) Z
        // 400 ..." gives fields "Z" and "400", which counts only when 400 is this process's pid.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self.toUtf8())
            ++zombies;
    }
    return zombies;
}

} // namespace

// Real zsh on real ptys in a temporary home: how a tab's shell is started, what it loads, where
// its history goes, what the process poll sees, and that closing tabs leaves nothing behind.
class TerminalSessionManagerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Declared after m_home, so when the test object is destroyed the manager, and the shells it
    // owns, go before the temporary home they live in.
    std::unique_ptr<TerminalSessionManager> m_sessions;

    // Opens or fetches a tab's view in the test home unless another folder is given, with the
    // tab's own history path and a click callback that does nothing. The view is given a fixed
    // size, so the typed commands and their output fall on a grid of known width.
    ClickableTerminalView* open(const QUuid& tab, const QString& directory = QString(), bool syntax = false,
                                bool autosuggest = false)
    {
        auto* view = m_sessions->getTerminalView(tab, directory.isEmpty() ? m_home->home() : directory,
                                                 historyPath(tab), syntax, autosuggest, [] {});
        view->resize(900, 400);
        return view;
    }
    QString historyPath(const QUuid& tab) const
    {
        // History files are named after the tab's id in upper case without braces, for example
        // "<HISTORY FOLDER>/1A2B...-...9F.zsh_history".
        return m_home->historyFolder() + "/" + tab.toString(QUuid::WithoutBraces).toUpper() + ".zsh_history";
    }
    QString out() const { return m_home->home() + "/out.txt"; }

private slots:
    // SHELL is pinned to /bin/zsh before the manager is constructed, so every tab in the test runs
    // zsh whatever the machine's own setting is.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(m_home->home());
        qputenv("SHELL", "/bin/zsh");
        m_sessions = std::make_unique<TerminalSessionManager>();
    }
    // Tabs are removed with their history kept, and the wait for the shells to end comes before
    // the home is dropped, so no shell is still writing into a folder that is being deleted.
    void cleanup()
    {
        for (const QUuid& tab : m_sessions->tabIds())
            m_sessions->removeTerminal(tab, false, std::nullopt);
        QVERIFY(waitForShellsToEnd());
        m_sessions.reset();
        m_home.reset();
    }

    void typedCommandRunsAndShowsOnScreen()
    {
        auto* view = open(QUuid::createUuid());
        // The arithmetic is expanded by the shell, so "42XY" can only come from its output and
        // never from the echo of the typed line.
        type(view, "echo $((6*7))XY");
        QVERIFY2(waitForScreen(view, "42XY"), qPrintable(screenText(view)));
    }

    void loginShellWithTabEnvironment()
    {
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        // Grouping the prints in braces sends them all into one file, with END written last. A
        // "-zsh" in $0 and the login option both show the tab's shell was started as a login
        // shell.
        type(view, "{ print -r -- $0; print -r -- $ZDOTDIR; print -r -- $HISTFILE; print -r -- $TERM; "
                   "print -r -- $COLORTERM; print -r -- $PWD; [[ -o login ]] && echo login; echo END } > ~/out.txt");
        const QList<QByteArray> lines = waitForFile(out()).split('\n');
        QCOMPARE(lines.value(0), QByteArray("-zsh"));
        // Each tab gets its own ZDOTDIR under the home's .tarnwick/zdot folder, named with the
        // same upper-case, brace-less id as its history file.
        QCOMPARE(lines.value(1), (m_home->home() + "/.tarnwick/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper()).toUtf8());
        QCOMPARE(lines.value(2), historyPath(tab).toUtf8());
        QCOMPARE(lines.value(3), QByteArray("xterm-256color"));
        QCOMPARE(lines.value(4), QByteArray("truecolor"));
        QCOMPARE(lines.value(5), m_home->home().toUtf8());
        QCOMPARE(lines.value(6), QByteArray("login"));
    }

    void workingDirectoryAndFallBack_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing folder") << true;
        QTest::newRow("missing folder falls back to home") << false;
    }
    void workingDirectoryAndFallBack()
    {
        QFETCH(bool, exists);
        const QString folder = m_home->home() + "/project";
        if (exists)
            QDir().mkpath(folder);
        auto* view = open(QUuid::createUuid(), folder);
        type(view, "{ pwd; echo END } > ~/out.txt");
        // pwd prints the folder the shell actually started in; a folder that does not exist gives
        // the home folder instead.
        QCOMPARE(waitForFile(out()), (exists ? folder : m_home->home()).toUtf8() + "\n");
    }

    void pluginsLoadOnlyWhenSwitchedOn_data()
    {
        QTest::addColumn<bool>("syntax");
        QTest::addColumn<bool>("autosuggest");
        QTest::addColumn<QByteArray>("loaded");
        QTest::newRow("both off") << false << false << QByteArray("00");
        QTest::newRow("autosuggestions") << false << true << QByteArray("10");
        QTest::newRow("syntax highlighting") << true << false << QByteArray("01");
        QTest::newRow("both") << true << true << QByteArray("11");
    }
    void pluginsLoadOnlyWhenSwitchedOn()
    {
        QFETCH(bool, syntax);
        QFETCH(bool, autosuggest);
        QFETCH(QByteArray, loaded);
        auto* view = open(QUuid::createUuid(), QString(), syntax, autosuggest);
        // ${+functions[name]} prints 1 when the function is defined and 0 when it is not. The
        // autosuggestion digit comes first, so the "autosuggestions" row expects "10".
        type(view, "{ print -r -- ${+functions[_zsh_autosuggest_start]}${+functions[_zsh_highlight]}; echo END } > ~/out.txt");
        QCOMPARE(waitForFile(out()), loaded + "\n");
    }

    // The user's own .zshenv, .zprofile, .zshrc, .zlogin and .zlogout each run once, in zsh's
    // order, with ZDOTDIR as the user had it, and what they set reaches the tab.
    void usersOwnStartupFilesRun_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("userFolder");   // relative to home; where the files after .zshenv live
        QTest::newRow("files in the home folder") << "home" << "";
        QTest::newRow("ZDOTDIR in the environment") << "environment" << "zconf";
        QTest::newRow("ZDOTDIR set by ~/.zshenv") << "zshenv" << "zconf";
    }
    // Each of the user's files appends its name and the ZDOTDIR it sees to ~/ran.txt, adds its own
    // entry to PATH and exports a FROM_ variable. .zshenv sits in the home folder, except when
    // ZDOTDIR comes from the environment, because zsh then looks for it there too.
    void usersOwnStartupFilesRun()
    {
        QFETCH(QString, setup);
        QFETCH(QString, userFolder);
        const QString home = m_home->home();
        const QString folder = userFolder.isEmpty() ? home : home + "/" + userFolder;
        // With the files in the home folder the user never set ZDOTDIR, so the startup files
        // should see it empty.
        const QString expectedZdotdir = userFolder.isEmpty() ? QString() : folder;
        for (const QString name : {"zshenv", "zprofile", "zshrc", "zlogin", "zlogout"}) {
            QByteArray text = "print -r -- \"" + name.toUtf8() + " $ZDOTDIR\" >> ~/ran.txt\n"
                              "export PATH=\"$PATH:/opt/from-" + name.toUtf8() + "\"\n"
                              "export FROM_" + name.toUpper().toUtf8() + "=" + name.toUtf8() + "\n";
            if (name == "zshenv" && setup == "zshenv")
                text += "export ZDOTDIR=$HOME/zconf\n";
            // The user's .zshrc names its own HISTFILE, and the tab must still end up with its
            // per-tab history path.
            if (name == "zshrc")
                text += "HISTFILE=~/.zsh_history\n";
            const bool inHome = name == "zshenv" && setup != "environment";
            m_home->write((inHome ? home : folder) + "/." + name, text);
        }
        if (setup == "environment")
            qputenv("ZDOTDIR", QFile::encodeName(folder));
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab, QString(), true, true);
        // ZDOTDIR is cleared once the view exists, so the environment change stays within this
        // shell and does not reach later tests.
        qunsetenv("ZDOTDIR");
        type(view, "{ print -r -- $PATH; print -r -- $FROM_ZSHENV $FROM_ZPROFILE $FROM_ZSHRC $FROM_ZLOGIN; "
                   "print -r -- ${#${(M)precmd_functions:#_zsh_autosuggest_start}} ${+functions[_zsh_highlight]}; "
                   "print -r -- $HISTFILE; print -r -- $ZDOTDIR; echo END } > ~/out.txt");
        const QList<QByteArray> lines = waitForFile(out()).split('\n');
        for (const char* name : {"zshenv", "zprofile", "zshrc", "zlogin"})
            QVERIFY2(lines.value(0).split(':').contains(QByteArray("/opt/from-") + name), lines.value(0).constData());
        QCOMPARE(lines.value(1), QByteArray("zshenv zprofile zshrc zlogin"));
        // The first number counts _zsh_autosuggest_start entries in precmd_functions, so "1" means
        // autosuggestions were hooked exactly once even after the user's .zshrc ran. The second
        // number shows highlighting is defined.
        QCOMPARE(lines.value(2), QByteArray("1 1"));
        QCOMPARE(lines.value(3), historyPath(tab).toUtf8());
        QCOMPARE(lines.value(4), TabShellFiles::startupFolder(tab).toUtf8());
        const QByteArray user = expectedZdotdir.toUtf8();
        // In the "zshenv" row ZDOTDIR is exported only after the print line, so .zshenv still
        // records an empty value. Only the environment row shows the user's folder there.
        const QByteArray zshenvSaw = setup == "environment" ? user : QByteArray();
        QCOMPARE(readFile(home + "/ran.txt"),
                 "zshenv " + zshenvSaw + "\nzprofile " + user + "\nzshrc " + user + "\nzlogin " + user + "\n");
        // Leaving a login shell runs .zlogout, which must be the last entry and must see the
        // user's ZDOTDIR.
        type(view, "exit");
        QVERIFY(QTest::qWaitFor([&] { return readFile(home + "/ran.txt").contains("zlogout"); }, 5000));
        QVERIFY(readFile(home + "/ran.txt").endsWith("zlogout " + user + "\n"));
    }

    // A link planted at the history path is moved aside, never handed to zsh as HISTFILE.
    void linkedHistoryFileIsNeverWrittenThrough()
    {
        const QString elsewhere = m_home->home() + "/elsewhere";
        m_home->write(elsewhere, "untouched\n");
        const QUuid tab = QUuid::createUuid();
        QDir().mkpath(m_home->historyFolder());
        // The symbolic link is made before the tab opens, so it already stands at the history path
        // when the shell starts.
        QVERIFY(QFile::link(elsewhere, historyPath(tab)));
        auto* view = open(tab);
        type(view, "echo typed-command");
        QVERIFY(QTest::qWaitFor([&] { return readFile(historyPath(tab)).contains("echo typed-command"); }, 5000));
        // The command landed in a real file at the history path, and the link's target kept its
        // text.
        QVERIFY(!QFileInfo(historyPath(tab)).isSymLink());
        QCOMPARE(readFile(elsewhere), QByteArray("untouched\n"));
    }

    void historyIsolatedPerTab()
    {
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        auto* a = open(first);
        auto* b = open(second);
        // Both tabs run at once, so each history file must hold only its own tab's command.
        type(a, "echo firsttab");
        type(b, "echo secondtab");
        QVERIFY(QTest::qWaitFor([&] { return readFile(historyPath(first)).contains("echo firsttab"); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return readFile(historyPath(second)).contains("echo secondtab"); }, 5000));
        QVERIFY(!readFile(historyPath(first)).contains("secondtab"));
        QVERIFY(!readFile(historyPath(second)).contains("firsttab"));
    }

    void sameViewAndShellForTheSameTab()
    {
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        QVERIFY(QTest::qWaitFor([&] { return m_sessions->getShellPid(tab).has_value(); }, 3000));
        const QString zshrc = m_home->home() + "/.tarnwick/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper() + "/.zshrc";
        m_home->write(zshrc, "changed");
        int clicks = 0;
        // A second request for the same tab returns the existing view and ignores the new folder,
        // history path and plugin flags. The changed .zshrc stays as it is, so the tab's startup
        // files are not rewritten. The new click callback does replace the old one, which is why
        // the click counts.
        QCOMPARE(m_sessions->getTerminalView(tab, "/", "/elsewhere", true, true, [&] { ++clicks; }), view);
        QCOMPARE(readFile(zshrc), QByteArray("changed"));
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void detachedViewComesBackWithItsShell()
    {
        const QUuid tab = QUuid::createUuid();
        QWidget window;
        window.resize(600, 400);
        window.show();
        // The same tab description is used for both hosts, so the second host looks up the view by
        // the same id.
        TerminalContainerView::Tab hosted{tab, m_home->home(), historyPath(tab), false, false};
        auto host = std::make_unique<TerminalContainerView>(*m_sessions, hosted, true, [] {}, &window);
        ClickableTerminalView* view = host->terminalView();
        QCOMPARE(view->parentWidget(), host.get());
        QVERIFY(QTest::qWaitFor([&] { return view->processId() > 0; }, 3000));
        const pid_t pid = view->processId();
        type(view, "echo before-detach");
        QVERIFY(waitForScreen(view, "before-detach"));

        // Dropping the host unparents and hides the view while the manager keeps it and its shell
        // alive.
        host.reset();
        QCOMPARE(view->parentWidget(), nullptr);
        QVERIFY(!view->isVisible());
        // Nothing shows it again on a later turn: no event to wait for, so a short look.
        QTest::qWait(50);
        QVERIFY(!view->isVisible());

        // A new host for the same tab adopts the same view, with the same pid and the old screen
        // contents.
        host = std::make_unique<TerminalContainerView>(*m_sessions, hosted, true, [] {}, &window);
        host->resize(300, 200);
        host->show();
        QCOMPARE(host->terminalView(), view);
        QCOMPARE(view->processId(), pid);
        QVERIFY(view->isVisible());
        QVERIFY2(screenText(view).contains("before-detach"), qPrintable(screenText(view)));
        type(view, "echo after-reattach");
        QVERIFY(waitForScreen(view, "after-reattach"));
    }

    void pollSeesCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("foreground sleep") << "sleep 30" << "sleep";
        QTest::newRow("pipeline shows its last member") << "sleep 30 | cat" << "cat";
        QTest::newRow("background job keeps the shell's name") << "sleep 30 &" << "zsh";
    }
    void pollSeesCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        // The expanded "READY2" appears only after the shell has run the command, so the following
        // poll sees the shell idle at its prompt.
        type(view, "echo READY$((1+1))");
        QVERIFY(waitForScreen(view, "READY2"));
        // While idle, the tab is not running anything and its foreground process is the shell
        // itself.
        TabProcessState idle = m_sessions->pollTabStates({tab});
        QVERIFY(!idle.runningTabIds.contains(tab));
        QCOMPARE(idle.foregroundProcessNames.value(tab), QString("zsh"));

        type(view, command);
        // The poll is repeated until it sees the command, because the fork and exec happen some
        // time after typing.
        QVERIFY(QTest::qWaitFor([&] {
            const TabProcessState state = m_sessions->pollTabStates({tab});
            return state.runningTabIds.contains(tab) && state.foregroundProcessNames.value(tab) == name;
        }, 5000));
        // The summary lists one name per tab that is running something; here that is the single
        // command.
        QCOMPARE(m_sessions->activeRunningProcessesSummary(), QStringList{name});
    }

    // The reading runs off the GUI thread and comes back to it later; a reading still under way
    // when its tab and the whole manager go reaches no one.
    void readingWithoutWaitingComesBackLaterOnTheGuiThread()
    {
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        type(view, "sleep 30");
        // Wait for the exec as well as the fork: between the two the child is still called zsh.
        QVERIFY(QTest::qWaitFor([&] {
            return m_sessions->pollTabStates({tab}).foregroundProcessNames.value(tab) == "sleep";
        }, 5000));

        std::optional<TabProcessState> result;
        QThread* answeredOn = nullptr;
        // Unlike pollTabStates, the answer comes back through the callback and not as the return
        // value.
        m_sessions->requestTabStates({tab}, [&](TabProcessState state) {
            result = state;
            answeredOn = QThread::currentThread();
        });
        // The callback has not run when requestTabStates returns, so the answer is never delivered
        // inside the call.
        QVERIFY(!result);
        QTRY_VERIFY(result);
        QCOMPARE(answeredOn, QThread::currentThread());
        QCOMPARE(result->foregroundProcessNames.value(tab), QString("sleep"));
        QVERIFY(result->runningTabIds.contains(tab));

        bool lateAnswer = false;
        m_sessions->requestTabStates({tab}, [&](TabProcessState) { lateAnswer = true; });
        m_sessions->removeTerminal(tab, false, std::nullopt);
        // Assigning a new manager destroys the old one while its reading may still be under way.
        // cleanup then runs on the new, empty manager.
        m_sessions = std::make_unique<TerminalSessionManager>();
        // The reading ends on its worker thread, where nothing can be watched from here: a
        // bounded wait, many times what a reading of one tab takes, that no answer arrives.
        QTest::qWait(200);
        QVERIFY(!lateAnswer);
    }

    void directoryAfterCd()
    {
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        const QString folder = m_home->home() + "/deeper";
        QDir().mkpath(folder);
        type(view, "cd deeper");
        // The working directory is read from the running shell after its cd, not from the folder
        // the tab was opened in.
        QVERIFY(QTest::qWaitFor([&] { return m_sessions->workingDirectory(tab) == folder; }, 5000));
        QCOMPARE(m_sessions->pollTabStates({tab}).workingDirectories.value(tab), folder);
    }

    void deletedHistoryStaysDeletedAfterTheShellEnds()
    {
        const QUuid tab = QUuid::createUuid();
        auto* view = open(tab);
        type(view, "echo remembered");
        QVERIFY(QTest::qWaitFor([&] { return readFile(historyPath(tab)).contains("remembered"); }, 5000));
        // The QPointer turns null once the Pty object is deleted, which shows the shell's pty was
        // let go.
        QPointer<Pty> pty = view->pty();
        // Passing true removes the history file along with the tab, and the tab's zdot folder is
        // gone as soon as the call returns.
        m_sessions->removeTerminal(tab, true, historyPath(tab));
        QVERIFY(!m_sessions->terminalView(tab));
        QVERIFY(!QFileInfo::exists(m_home->home() + "/.tarnwick/zdot/" + tab.toString(QUuid::WithoutBraces).toUpper()));
        QVERIFY(QTest::qWaitFor([&] { return !pty; }, 3000));
        // Once the shell is reaped it can write no more, so the file is gone for good.
        QVERIFY(waitForShellsToEnd());
        QVERIFY(!QFileInfo::exists(historyPath(tab)));
    }

    void keptHistoryOnRemoval()
    {
        const QUuid tab = QUuid::createUuid();
        open(tab);
        // With false the history file survives the removal and the shell's end.
        m_sessions->removeTerminal(tab, false, historyPath(tab));
        QVERIFY(waitForShellsToEnd());
        QVERIFY(QFileInfo::exists(historyPath(tab)));
    }

    void fiftyClosedTabsLeaveNoZombieOrDescriptor()
    {
        // Taken before any tab opens, so the final check means every descriptor the fifty tabs
        // used was closed.
        const int descriptorsBefore = openDescriptorCount();
        QList<QUuid> tabs;
        for (int i = 0; i < 50; ++i) {
            tabs.append(QUuid::createUuid());
            open(tabs.last());
        }
        // Waits until every shell has a pid, so each removal ends a shell that really started.
        QVERIFY(QTest::qWaitFor([&] {
            for (const QUuid& tab : tabs) {
                if (!m_sessions->getShellPid(tab))
                    return false;
            }
            return true;
        }, 5000));
        QList<QPointer<Pty>> ptys;
        for (const QUuid& tab : tabs) {
            // The pty is captured before removal, because the view is no longer reachable by tab
            // id afterwards.
            ptys.append(m_sessions->terminalView(tab)->pty());
            m_sessions->removeTerminal(tab, true, historyPath(tab));
        }
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(ptys.begin(), ptys.end(), [](const QPointer<Pty>& pty) { return pty.isNull(); });
        }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return zombieChildren() == 0; }, 3000));
        // At most the starting count, not exactly it, so descriptors closed elsewhere in the
        // meantime do not fail the test.
        QVERIFY(QTest::qWaitFor([&] { return openDescriptorCount() <= descriptorsBefore; }, 3000));
        for (const QUuid& tab : tabs)
            QVERIFY(!QFileInfo::exists(historyPath(tab)));
    }

    // With ~/.tarnwick unusable the tab still runs the user's .zshrc and keeps what is typed; the
    // state object shows the problem with its reason. Once the folder can be written the history
    // file is made, the shell takes it over with every command typed so far, and the problem goes.
    void tabWhoseFilesCannotBeMadeStillRuns_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file where ~/.tarnwick belongs") << "file" << "/.tarnwick is a file, not a folder";
        QTest::newRow("~/.tarnwick links to another user's folder")
            << "foreignLink" << "/.tarnwick is a symbolic link to a folder owned by another user";
    }
    // The obstacle either puts a plain file at ~/.tarnwick or makes it a symbolic link to a folder
    // owned by someone else. The expected problem text is "<history path> (<home><reason>)".
    void tabWhoseFilesCannotBeMadeStillRuns()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        const QString tarnwick = m_home->home() + "/.tarnwick";
        if (obstacle == "file") {
            m_home->write(tarnwick, "not a folder");
        } else {
            // As root, a folder given away; otherwise one root owns already.
            QString foreign = "/usr";
            if (::geteuid() == 0) {
                foreign = m_home->home() + "/foreign";
                QVERIFY(QDir().mkpath(foreign));
                // Running as root, no folder of another owner can be relied on, so a fresh folder
                // is given away to another user and group.
                QVERIFY(::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0);
            }
            QVERIFY(QFile::link(foreign, tarnwick));
        }
        m_home->write(m_home->home() + "/.zshrc", "export FROM_USER_ZSHRC=yes\n");
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        WorkspaceManager manager(*m_sessions, options);
        // A short retry interval lets the repair below be noticed within QTRY's wait.
        m_sessions->tabFiles().setRetryInterval(50);
        const TabItem tab = manager.workspaces().first().tabs.first();

        // Both warnings are expected once the tab opens and must not fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not create the history file"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not write the tab's start-up files"));
        auto* view = m_sessions->getTerminalView(tab.id, m_home->home(), tab.customHistoryPath, false, false, [] {});
        view->resize(900, 400);
        const QString problems = manager.storageProblemMessages().join('\n');
        QVERIFY2(problems.contains(tab.customHistoryPath + " (" + m_home->home() + reason + ")"), qPrintable(problems));
        QVERIFY2(problems.contains("temporary copy"), qPrintable(problems));

        type(view, "echo kept-$((20+22))");
        type(view, "{ print -r -- $FROM_USER_ZSHRC ${HISTFILE-unset} $HISTSIZE; fc -ln 1; echo END } > ~/out.txt");
        const QList<QByteArray> lines = waitForFile(out()).split('\n');
        // The user's .zshrc still ran, HISTFILE is unset and HISTSIZE is 20000, so history is kept
        // only in the shell's memory. fc -ln 1 lists that history from the first event without
        // numbers, which is the earlier command.
        QCOMPARE(lines.value(0), QByteArray("yes unset 20000"));
        QCOMPARE(lines.value(1), QByteArray("echo kept-$((20+22))"));

        // QFile::remove deletes the file or the link itself and never the link's target, which
        // clears the obstacle.
        QVERIFY(QFile::remove(tarnwick));
        QTRY_VERIFY(QFileInfo(tab.customHistoryPath).isFile());
        QTRY_VERIFY(!manager.storageProblemMessages().join('\n').contains(tab.customHistoryPath));
        type(view, "echo after-repair");
        QTRY_VERIFY2(readFile(tab.customHistoryPath).contains("echo after-repair"), readFile(tab.customHistoryPath).constData());
        // The history file starts with the command typed before the repair, so what the shell held
        // in memory was carried over.
        QVERIFY(readFile(tab.customHistoryPath).startsWith("echo kept-$((20+22))\n"));
    }

    void fontAndThemeReachEveryView()
    {
        auto* view = open(QUuid::createUuid());
        // The new size is applied to views that already exist and to views opened later.
        m_sessions->updateFontSize(20);
        QCOMPARE(view->fontPointSize(), 20.0);
        auto* later = open(QUuid::createUuid());
        QCOMPARE(later->fontPointSize(), 20.0);
        m_sessions->updateTheme(WorkspaceTheme::classicMatrix);
        QCOMPARE(m_sessions->currentTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
    }

    void focusTerminalTakesTheKeyboardOnALaterTurn()
    {
        const QUuid tab = QUuid::createUuid();
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TerminalContainerView::Tab hosted{tab, m_home->home(), historyPath(tab), false, false};
        TerminalContainerView host(*m_sessions, hosted, false, [] {}, &window);
        // A hidden terminal never takes the keyboard, so the host is shown before focus is
        // checked.
        host.show();  // a hidden terminal never takes the keyboard
        ClickableTerminalView* view = host.terminalView();
        // One deferred turn passes with no request made, and the view stays unfocused.
        QVERIFY(DeferredTurns::passOne());
        QVERIFY(!view->hasFocus());
        // The focus does not arrive within the call itself, only on a later turn.
        m_sessions->focusTerminal(tab);
        QVERIFY(!view->hasFocus());
        QVERIFY(QTest::qWaitFor([&] { return view->hasFocus(); }, 1000));
        // A request made stale before its turn does nothing.
        view->clearFocus();
        m_sessions->focusTerminal(tab);
        // Clearing the view's focus-on-attach flag after the request makes that request stale, so
        // its turn leaves the focus alone.
        view->setShouldFocusOnAttach(false);
        QVERIFY(DeferredTurns::passOne());
        QVERIFY(!view->hasFocus());
        // Nor does a request for a terminal that is not shown.
        host.hide();
        m_sessions->focusTerminal(tab);
        QVERIFY(DeferredTurns::passOne());
        QVERIFY(!view->hasFocus());
    }
};

QTEST_MAIN(TerminalSessionManagerTest)
#include "TerminalSessionManagerTest.moc"
