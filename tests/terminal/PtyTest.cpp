/*
 * Starts real child processes through Pty and checks from outside what each child sees and what
 * the parent is left with. The child side covers argument zero, environment, working directory,
 * session, controlling terminal, inherited signals and descriptors, and window size; the parent
 * side covers input and output flow, exit reporting, hang-up and kill on close, reaping after
 * destruction, and behaviour near the descriptor limit. Tests connect to Pty's outputReceived,
 * childExited or launchFailed signals, often through PtyOutput, and wait with QTRY macros or
 * qWaitFor because output and reaping arrive through the event loop. Process and descriptor state
 * is read from /proc. initTestCase must run first, since the launch helpers read HOME whenever
 * they are called.
 */
#include "DescriptorLimit.h"
#include "Pty.h"
#include "PtyOutput.h"
#include "PtyReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Only HOME, PATH and TERM reach the child, read from this process at call time; after
// initTestCase, HOME is the temporary folder.
QStringList baseEnvironment()
{
    return {QStringLiteral("HOME=") + qEnvironmentVariable("HOME"),
            QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("TERM=xterm-256color")};
}

// An empty directory falls back to QDir::homePath(), which after initTestCase is the temporary
// home. For that reason, the empty case in startsInWorkingDirectoryOrHome overwrites
// workingDirectory itself.
PtyLaunch shellLaunch(const QString &script, const QString &directory = {})
{
    PtyLaunch launch;
    launch.executable = QStringLiteral("/bin/sh");
    launch.arguments = {QStringLiteral("-c"), script};
    launch.environment = baseEnvironment();
    launch.workingDirectory = directory.isEmpty() ? QDir::homePath() : directory;
    return launch;
}

// A child that outlives every wait in these tests unless the Pty ends it; no working directory is
// set.
PtyLaunch sleepLaunch()
{
    PtyLaunch launch;
    launch.executable = QStringLiteral("/bin/sleep");
    launch.arguments = {QStringLiteral("30")};
    launch.environment = baseEnvironment();
    return launch;
}

// Tests compare this count before and after a launch to catch descriptors left open.
int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Children of this test process, alive or zombie, as /proc lists them.
QList<pid_t> childrenOfThisProcess()
{
    QList<pid_t> children;
    // Non-numeric entries have no stat file and are skipped by the failed open below.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may exit between the listing and the open; it is then skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may hold spaces, so the fields start two bytes after the
        // last ')': fields[0] is the state and fields[1] the parent pid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Zombies keep their stat entry until reaped, so unreaped children are counted too.
        if (fields.size() > 1 && fields[1].toInt() == getpid())
            children.append(entry.toInt());
    }
    return children;
}

// Returns the trimmed value after "name:" in /proc/<pid>/status, or an empty array if the process
// or the field is missing.
QByteArray statusField(pid_t pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon is part of the match, so "Sig" cannot match the "SigIgn" line.
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

} // namespace

class PtyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loginShellSeesArgumentZeroAndOnlyItsEnvironment();
    void startsInWorkingDirectoryOrHome_data();
    void startsInWorkingDirectoryOrHome();
    void failedLaunchPrintsReason_data();
    void failedLaunchPrintsReason();
    void childIsSessionLeaderWithCleanInheritance();
    void largeInputIsBufferedAndEchoedBackWhole();
    void resizeReachesChild();
    void exitReportsStatusAfterLastOutput();
    void floodReachesSlowReceiverWholeInOrderBeforeExit();
    void tricklingOutputIsHandedOverAsItComes();
    void closeHangsUpChild();
    void stubbornChildIsKilledAfterGracePeriod();
    void destroyedPtyStillReapsAndRunsHook();
    void manyPtysLeaveNoZombieAndNoDescriptor();
    void shortOfDescriptorsATerminalSaysSoAndLeavesNothing_data();
    void shortOfDescriptorsATerminalSaysSoAndLeavesNothing();
    void childrenGetTheOriginalDescriptorLimitBack();

private:
    QTemporaryDir m_home;
};

void PtyTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Every later launch built from baseEnvironment or QDir::homePath gets this empty folder, so
    // no real home or user startup file affects the tests.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void PtyTest::loginShellSeesArgumentZeroAndOnlyItsEnvironment()
{
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    if (zsh.isEmpty())
        QSKIP("zsh is not installed");
    // Set only in this process; the child printing 0 for ${+...} shows that it got
    // launch.environment alone, without the parent's variables.
    qputenv("TARNWICK_TEST_PARENT_ONLY", "1");
    Pty pty;
    PtyOutput output(&pty);
    PtyLaunch launch;
    launch.executable = zsh;
    // A leading dash in argument zero makes zsh a login shell, which the child reports as
    // $options[login] being on.
    launch.argumentZero = QStringLiteral("-zsh");
    launch.arguments = {QStringLiteral("-f"), QStringLiteral("-c"),
                        QStringLiteral("print -r -- \"<$0|$FOO|$options[login]|${+TARNWICK_TEST_PARENT_ONLY}>\"")};
    // The single entry must arrive as FOO with the value "bar baz=qux", so it is split at its
    // first '=' only.
    launch.environment = baseEnvironment() << QStringLiteral("FOO=bar baz=qux");
    QVERIFY(pty.start(launch));
    // The closing '>' is printed last, so once it appears the whole line has arrived.
    QVERIFY2(output.waitFor(">"), output.text.constData());
    QVERIFY2(output.text.contains("<-zsh|bar baz=qux|on|0>"), output.text.constData());
}

void PtyTest::startsInWorkingDirectoryOrHome_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("expectHome");
    QTest::newRow("existing folder") << QStringLiteral("sub dir") << false;
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder") << true;
    QTest::newRow("empty") << QString() << true;
    // A path that exists but is not a folder must also fall back to home.
    QTest::newRow("a file, not a folder") << QStringLiteral("plain-file") << true;
}

void PtyTest::startsInWorkingDirectoryOrHome()
{
    QFETCH(QString, requested);
    QFETCH(bool, expectHome);
    QDir home(m_home.path());
    home.mkpath(QStringLiteral("sub dir"));
    QFile file(home.filePath(QStringLiteral("plain-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    Pty pty;
    PtyOutput output(&pty);
    // An empty request stays empty, so the Pty itself must choose home.
    const QString directory = requested.isEmpty() ? QString() : home.filePath(requested);
    // pwd -P resolves symlinks, hence the canonicalPath comparison below; the brackets mark where
    // the output ends.
    PtyLaunch launch = shellLaunch(QStringLiteral("printf '[%s]' \"$(pwd -P)\""));
    launch.workingDirectory = directory;
    QVERIFY(pty.start(launch));
    QVERIFY(output.waitFor("]"));
    const QString expected = QDir(expectHome ? m_home.path() : directory).canonicalPath();
    QCOMPARE(QString::fromUtf8(output.text), QStringLiteral("[%1]").arg(expected));
}

void PtyTest::failedLaunchPrintsReason_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("error");
    QTest::newRow("no such file") << QStringLiteral("/no/such/program") << ENOENT;
    QTest::newRow("a folder") << QStringLiteral("/tmp") << EACCES;
    // "@home" is replaced in the test body by the temporary home, where the test writes a script
    // without execute permission.
    QTest::newRow("not executable") << QStringLiteral("@home/not-executable") << EACCES;
    QTest::newRow("bare name not in PATH") << QStringLiteral("no-such-program-anywhere") << ENOENT;
}

void PtyTest::failedLaunchPrintsReason()
{
    QFETCH(QString, executable);
    QFETCH(int, error);
    executable.replace(QStringLiteral("@home"), m_home.path());
    QFile script(m_home.filePath(QStringLiteral("not-executable")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho hi\n");
    script.close();

    // Counted before the Pty exists, so any descriptor the failed launch keeps open shows up at
    // the end.
    const int descriptorsBefore = openDescriptorCount();
    Pty pty;
    PtyOutput output(&pty);
    PtyLaunch launch = sleepLaunch();
    launch.executable = executable;
    QVERIFY(!pty.start(launch));
    // A failed start leaves neither a pid nor a master descriptor.
    QCOMPARE(pty.pid(), 0);
    QCOMPARE(pty.masterFd(), -1);
    // The reason is written into the terminal's own output, ending in CR LF like a terminal line.
    const QByteArray expected = QByteArray("Process launch failed: ") + std::strerror(error) + "\r\n";
    QTRY_COMPARE(output.text, expected);
    bool hookRan = false;
    // The reaped hook must still run after a failed launch, and no child, live or zombie, may
    // remain.
    pty.runWhenReaped([&] { hookRan = true; });
    QTRY_VERIFY(hookRan);
    QCOMPARE(openDescriptorCount(), descriptorsBefore);
    QVERIFY(childrenOfThisProcess().isEmpty());
}

void PtyTest::childIsSessionLeaderWithCleanInheritance()
{
    // What this program ignores, blocks or leaves open must not reach the child.
    int leakyPipe[2];
    // The pipe, the SIG_IGN dispositions and the blocked SIGUSR1 would show up in the child as
    // extra descriptors and as SigIgn and SigBlk bits if passed on.
    QCOMPARE(::pipe(leakyPipe), 0);
    const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    const auto oldIntHandler = std::signal(SIGINT, SIG_IGN);
    sigset_t blocked;
    sigset_t previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);

    Pty pty;
    // Only the start runs with the altered state; it is restored before any check, so a failing
    // check cannot leave it altered for later tests.
    const bool started = pty.start(sleepLaunch());

    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    std::signal(SIGPIPE, oldPipeHandler);
    std::signal(SIGINT, oldIntHandler);
    ::close(leakyPipe[0]);
    ::close(leakyPipe[1]);

    QVERIFY(started);
    const pid_t pid = pty.pid();
    QVERIFY(pid > 0);
    // A session id equal to the pid means the child leads its own session.
    QCOMPARE(::getsid(pid), pid);
    QTRY_COMPARE(::tcgetpgrp(pty.masterFd()), pid); // the slave is its controlling terminal
    // Retried: the program itself opens and closes files (locale data) while it starts.
    QTRY_COMPARE(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({"0", "1", "2"}));
    // An all-zero mask: the child ignores and blocks nothing, although the parent had SIGPIPE and
    // SIGINT ignored and SIGUSR1 blocked.
    QCOMPARE(statusField(pid, "SigIgn"), QByteArray("0000000000000000"));
    QCOMPARE(statusField(pid, "SigBlk"), QByteArray("0000000000000000"));
}

void PtyTest::largeInputIsBufferedAndEchoedBackWhole()
{
    Pty pty;
    PtyOutput output(&pty);
    // raw -echo makes cat return exactly the written bytes, with no echo doubling them and no line
    // editing. READY shows that stty has run before any input is sent.
    QVERIFY(pty.start(shellLaunch(QStringLiteral("stty raw -echo; printf READY; exec cat"))));
    QVERIFY(output.waitFor("READY"));
    // Cleared so that only cat's output is compared.
    output.text.clear();

    QByteArray input;
    // Numbers and spaces up to at least 1 MiB, so any lost, repeated or reordered chunk changes
    // the text.
    for (int i = 0; input.size() < 1024 * 1024; ++i)
        input += QByteArray::number(i) + ' ';
    pty.write(input);
    // The terminal takes a few KiB at a time; the rest waits without blocking.
    QVERIFY(pty.pendingWriteBytes() > 0);
    // Up to 10 s for the whole megabyte to pass through cat and back.
    QTRY_COMPARE_WITH_TIMEOUT(output.text.size(), input.size(), 10000);
    QCOMPARE(output.text, input);
    QCOMPARE(pty.pendingWriteBytes(), 0);
}

void PtyTest::resizeReachesChild()
{
    Pty pty;
    PtyOutput output(&pty);
    // With -echo the newline written later is not echoed; read x holds the shell until the resize
    // has been made.
    PtyLaunch launch = shellLaunch(QStringLiteral("stty -echo; printf '<%s>' \"$(stty size)\"; read x; "
                                                  "printf '<%s>' \"$(stty size)\""));
    launch.rows = 30;
    launch.columns = 100;
    QVERIFY(pty.start(launch));
    // stty size prints rows and then columns, so 30 rows by 100 columns reads "<30 100>".
    QVERIFY(output.waitFor("<30 100>"));
    // Resized before the newline is written, so the second stty size runs under the new size.
    pty.resize(52, 211);
    pty.write("\n");
    QVERIFY2(output.waitFor("<52 211>"), output.text.constData());
}

void PtyTest::exitReportsStatusAfterLastOutput()
{
    Pty pty;
    PtyOutput output(&pty);
    QByteArray outputAtExit;
    int exits = 0;
    int status = -1;
    // Records how many exits were reported and what output had arrived by the time of each.
    connect(&pty, &Pty::childExited, this, [&](int waitStatus) {
        ++exits;
        status = waitStatus;
        outputAtExit = output.text;
    });
    QVERIFY(pty.start(shellLaunch(QStringLiteral("printf last-words; exit 3"))));
    QTRY_COMPARE(exits, 1);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 3);
    // The exit is reported only after the last output, so "last-words" is already present when
    // childExited fires.
    QVERIFY(outputAtExit.contains("last-words"));
    QCOMPARE(pty.pid(), 0); // a reaped pid is never handed out again
    // After reaping, the master descriptor stays open until close.
    QVERIFY(pty.masterFd() >= 0);

    pty.close(); // nothing left to signal
    bool hookRan = false;
    pty.runWhenReaped([&] { hookRan = true; });
    QTRY_VERIFY(hookRan);
    // The hook runs even though the child was reaped earlier, and close adds no second exit
    // report.
    QCOMPARE(exits, 1);
}

// A receiver slower than the program: the reader's buffer fills, the program waits, and every
// byte still arrives once, in order, in bounded hand-overs, all of it before the exit.
void PtyTest::floodReachesSlowReceiverWholeInOrderBeforeExit()
{
    Pty pty;
    PtyOutput output(&pty);
    qsizetype largestHandOver = 0;
    connect(&pty, &Pty::outputReceived, this, [&](const QByteArray &bytes) {
        largestHandOver = std::max(largestHandOver, bytes.size());
        QThread::msleep(20); // the slow receiver itself, not a wait for anything
    });
    QByteArray outputAtExit;
    connect(&pty, &Pty::childExited, this, [&](int) { outputAtExit = output.text; });
    constexpr int lines = 400000;
    // raw turns off output processing, so each line ends in a bare '\n' rather than CR LF, which
    // the split below relies on.
    QVERIFY(pty.start(shellLaunch(QStringLiteral("stty raw -echo; seq 1 %1").arg(lines))));
    // Waits up to 30 s for the exit; the handler above copies whatever text has arrived by then.
    QTRY_VERIFY_WITH_TIMEOUT(!outputAtExit.isEmpty(), 30000);

    const QList<QByteArray> received = outputAtExit.split('\n');
    // 400000 lines each ending in '\n' split into 400001 parts, the last one empty.
    QCOMPARE(received.size(), lines + 1); // the last line ends the text
    for (int i = 0; i < lines; ++i) {
        if (received[i].toInt() != i + 1)
            QFAIL(qPrintable(QStringLiteral("line %1 reads \"%2\"").arg(i + 1).arg(QString::fromLatin1(received[i]))));
    }
    // Even with the receiver lagging, no single hand-over exceeds the reader's slice limit.
    QVERIFY(largestHandOver <= PtyReader::sliceLimit);
}

// Output that never pauses long enough to leave the terminal empty for a moment is still handed
// over in small pieces as it comes, not held until a slice is full: twenty hand-overs arrive
// long before a slice's worth has been written (a slice of this trickle takes some 20 s).
void PtyTest::tricklingOutputIsHandedOverAsItComes()
{
    Pty pty;
    int handOvers = 0;
    qsizetype received = 0;
    connect(&pty, &Pty::outputReceived, this, [&](const QByteArray &bytes) {
        ++handOvers;
        received += bytes.size();
    });
    PtyLaunch launch = shellLaunch({});
    // Replaces /bin/sh while keeping shellLaunch's environment and working directory.
    launch.executable = QStringLiteral("/usr/bin/perl");
    // With $| set, perl flushes every single 'x', one about every 0.3 ms.
    launch.arguments = {QStringLiteral("-e"), QStringLiteral("$| = 1; while (1) { print 'x'; select(undef, undef, undef, 0.0003) }")};
    QVERIFY(pty.start(launch));
    QTRY_VERIFY_WITH_TIMEOUT(handOvers >= 20, 15000);
    // Twenty hand-overs that together carry less than a quarter of a slice show the pieces were
    // passed on before any slice filled.
    QVERIFY2(received < PtyReader::sliceLimit / 4, qPrintable(QString::number(received)));
}

void PtyTest::closeHangsUpChild()
{
    Pty pty;
    int status = -1;
    connect(&pty, &Pty::childExited, this, [&](int waitStatus) { status = waitStatus; });
    QVERIFY(pty.start(sleepLaunch()));
    pty.close();
    // close releases the master at once, before the child has exited.
    QCOMPARE(pty.masterFd(), -1);
    QTRY_VERIFY(status != -1);
    QVERIFY(WIFSIGNALED(status));
    // Either signal is accepted; what matters is that the child died of a signal rather than
    // exiting.
    QVERIFY(WTERMSIG(status) == SIGHUP || WTERMSIG(status) == SIGTERM);
}

void PtyTest::stubbornChildIsKilledAfterGracePeriod()
{
    Pty pty;
    PtyOutput output(&pty);
    int status = -1;
    connect(&pty, &Pty::childExited, this, [&](int waitStatus) { status = waitStatus; });
    // Ignored signals stay ignored across exec: this sleep shrugs off hang-up and SIGTERM.
    QVERIFY(pty.start(shellLaunch(QStringLiteral("trap '' HUP TERM; printf READY; exec sleep 30"))));
    QVERIFY(output.waitFor("READY"));
    // Waits until exec has replaced the shell with sleep, so that the ignored signals are in force
    // in the process that close will signal.
    QTRY_COMPARE(statusField(pty.pid(), "Name"), QByteArray("sleep"));
    pty.close();
    QTRY_VERIFY(status != -1);
    QVERIFY(WIFSIGNALED(status));
    // Only SIGKILL can end this child, so the status shows that the Pty escalated after its grace
    // period.
    QCOMPARE(WTERMSIG(status), SIGKILL);
}

void PtyTest::destroyedPtyStillReapsAndRunsHook()
{
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->start(sleepLaunch()));
    // Kept so the check below can confirm this pid was not left as a zombie.
    const pid_t pid = pty->pid();
    bool hookRan = false;
    pty->runWhenReaped([&] { hookRan = true; });
    // Destroys the Pty while sleep still runs; hookRan outlives it, so the hook can still write to
    // it.
    pty.reset();
    QTRY_VERIFY(hookRan);
    QVERIFY(!childrenOfThisProcess().contains(pid));
}

void PtyTest::manyPtysLeaveNoZombieAndNoDescriptor()
{
    const int descriptorsBefore = openDescriptorCount();
    int reaped = 0;
    {
        std::vector<std::unique_ptr<Pty>> ptys;
        for (int i = 0; i < 50; ++i) {
            auto pty = std::make_unique<Pty>();
            // Half end by themselves before they are destroyed, half are ended by the Pty.
            QVERIFY(pty->start(i % 2 ? sleepLaunch() : shellLaunch(QStringLiteral("exit 0"))));
            pty->runWhenReaped([&] { ++reaped; });
            ptys.push_back(std::move(pty));
        }
        // Waits until the 25 exiting children are gone, so they are reaped before their Ptys are
        // destroyed.
        QTRY_VERIFY(std::count_if(ptys.begin(), ptys.end(), [](const auto &p) { return p->isRunning(); }) == 25);
    }
    // Leaving the scope destroyed all 50 Ptys; each hook must run exactly once.
    QTRY_COMPARE(reaped, 50);
    QTRY_VERIFY(childrenOfThisProcess().isEmpty());
    QCOMPARE(openDescriptorCount(), descriptorsBefore);
}

void PtyTest::shortOfDescriptorsATerminalSaysSoAndLeavesNothing_data()
{
    QTest::addColumn<int>("room");
    // Within the reserve the terminal is refused before it takes anything, also when not even
    // the count of open descriptors can be made.
    QTest::newRow("only the reserve left") << DescriptorLimit::reserve;
    // -1 sets the soft limit one below the descriptors open now, so not a single descriptor can be
    // opened.
    QTest::newRow("none left") << -1;
}

void PtyTest::shortOfDescriptorsATerminalSaysSoAndLeavesNothing()
{
    QFETCH(int, room);
    QTRY_VERIFY(childrenOfThisProcess().isEmpty()); // earlier terminals let go of their descriptors
    const int descriptorsBefore = openDescriptorCount();
    rlimit original {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    {
        Pty pty;
        PtyOutput output(&pty);
        QSignalSpy failed(&pty, &Pty::launchFailed);
        rlimit tight = original;
        // The limit is taken from a fresh count, so room means free descriptors beyond those open;
        // with the reserve, exactly the reserve is free.
        tight.rlim_cur = rlim_t(openDescriptorCount() + room);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        const bool started = pty.start(sleepLaunch());
        // Restored before any check, so a failed check cannot leave the process with the tight
        // limit.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &original), 0);
        QVERIFY(!started);
        QTRY_COMPARE(failed.size(), 1);
        // launchFailed carries the errno, here EMFILE.
        QCOMPARE(failed.first().first().toInt(), EMFILE);
        QCOMPARE(output.text, QByteArray("Process launch failed: Too many open files\r\n"
                                         "Close some tabs, then open a new one.\r\n"));
        QCOMPARE(pty.pid(), 0);
    }
    // Measured after the scope has destroyed the refused Pty.
    QCOMPARE(openDescriptorCount(), descriptorsBefore);
    QVERIFY(childrenOfThisProcess().isEmpty());

    // With room again, the next terminal starts.
    Pty pty;
    QVERIFY(pty.start(sleepLaunch()));
}

void PtyTest::childrenGetTheOriginalDescriptorLimitBack()
{
    rlimit original {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // The lowered value 300 must lie below the hard limit, or raising the soft limit back would
    // prove nothing.
    if (original.rlim_max <= 300)
        QSKIP("the hard limit leaves no room to raise the soft one");
    rlimit lowered = original;
    lowered.rlim_cur = 300;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    DescriptorLimit::raiseToHardLimit();
    rlimit raised {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    // raiseToHardLimit sets this process's soft limit to the hard limit.
    QCOMPARE(raised.rlim_cur, original.rlim_max);

    Pty pty;
    PtyOutput output(&pty);
    QVERIFY(pty.start(shellLaunch(QStringLiteral("echo limit=$(ulimit -n)"))));
    // The child must see 300, the soft limit from before the raise, not the raised one.
    QVERIFY2(output.waitFor("limit=300"), output.text.constData());
    // Restores the limit the test started with.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &original), 0);
}

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop delivers the Pty signals the
// tests wait on.
QTEST_GUILESS_MAIN(PtyTest)
#include "PtyTest.moc"
