// Figures for the terminal layer: time per process-table snapshot at ~300 and ~2,000 processes
// beside `ps -e` on the same table, the cost of a whole tab poll, and the pty's read throughput.
// Run by hand: build/bench/terminal/terminal_bench

#include "ProcessInspector.h"
#include "ProcessTable.h"
#include "Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed to each child that spawnQuietly starts.
extern char **environ;

namespace {

// Starts the program at path (posix_spawn does not search PATH) with its stdout and stderr sent to
// /dev/null, so the sleepers and ps print nothing into the figures. Returns the child's pid, or 0
// if the spawn failed. argv is taken by value so the terminating null can be appended without
// touching the caller's list.
pid_t spawnQuietly(const char *path, std::vector<const char *> argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn reports failure through its return value, not errno. The cast only matches the
    // API's non-const argv type.
    const int error = posix_spawn(&pid, path, &actions, nullptr, const_cast<char *const *>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// Sleeping processes that fill the table up to a target size.
class Sleepers {
public:
    // Every sleeper is killed before any is reaped, so the waits do not hold up the remaining
    // kills. Reaping keeps zombies from staying in the process table for the later measurements.
    ~Sleepers()
    {
        for (pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    // Counts every process in the table, not just its own, and spawns the difference. For example,
    // with 250 processes present, fillTo(300) adds 50; a later fillTo(2000) adds 1700 more. A
    // target at or below the current count spawns nothing. A failed spawn is skipped, so the table
    // can end up short of the target.
    void fillTo(size_t target)
    {
        const size_t now = ProcessTable::capture().records().size();
        for (size_t i = now; i < target; ++i) {
            // sleep 600 keeps each filler alive for longer than the whole run.
            if (const pid_t pid = spawnQuietly("/bin/sleep", {"sleep", "600"}))
                m_pids.push_back(pid);
        }
    }

private:
    std::vector<pid_t> m_pids;
};

// Total elapsed nanoseconds over all runs, divided by 1e6 and by runs. For example, 100 runs
// taking 250,000,000 ns give 2.5 ms. runs must be positive.
template <typename Work>
double millisecondsPerRun(int runs, Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void measureSnapshots(Sleepers &sleepers, size_t target, const QString &ps)
{
    sleepers.fillTo(target);
    // The real table size is printed, since other processes come and go and the table may already
    // be larger than the target.
    const size_t count = ProcessTable::capture().records().size();
    const double snapshot = millisecondsPerRun(100, [] { ProcessTable::capture(); });
    std::printf("  %5zu processes: snapshot %.2f ms", count, snapshot);
    // An empty path means no ps was found on PATH, so only the snapshot figure is printed.
    if (!ps.isEmpty()) {
        // encodeName gives the local file-name encoding that posix_spawn expects.
        const QByteArray path = QFile::encodeName(ps);
        const double psTime = millisecondsPerRun(10, [&] {
            if (const pid_t pid = spawnQuietly(path.constData(), {"ps", "-e"}))
                ::waitpid(pid, nullptr, 0);
        });
        // The factor is how many snapshots fit into one ps -e run.
        std::printf(", ps -e %.2f ms (%.0fx)", psTime, psTime / snapshot);
    }
    std::printf("\n");
}

// A small fixed environment for the benchmark's children. Only HOME comes from this process.
QStringList benchEnvironment()
{
    return {QStringLiteral("HOME=") + qEnvironmentVariable("HOME"), QStringLiteral("PATH=/usr/bin:/bin"),
            QStringLiteral("TERM=xterm-256color"), QStringLiteral("LANG=C.UTF-8")};
}

// The periodic poll (the shells' process trees, through files it keeps open) and the quit
// guard's reading (a listing of the process table) of the same tabs.
void measureReadings(const char *what, const QList<TabProcessQuery> &tabs)
{
    // readForegroundGroups works on a copy, which inspectSnapshot then uses. pollTabStates gets
    // the list exactly as passed.
    QList<TabProcessQuery> queries = tabs;
    ProcessInspector::readForegroundGroups(queries);
    ProcessInspector inspector;
    const double periodic = millisecondsPerRun(100, [&] { inspector.inspectSnapshot(queries); });
    const double guard = millisecondsPerRun(100, [&] { inspector.pollTabStates(tabs); });
    // The per-tab figure is the periodic time times 1000 over the tab count. For example, 0.4 ms
    // over 8 tabs gives 50 us.
    std::printf("  %lld zsh tabs, %s: periodic poll %.3f ms (%.1f us per tab), quit guard's reading %.2f ms\n",
                static_cast<long long>(tabs.size()), what, periodic, periodic * 1000 / double(tabs.size()), guard);
}

// Runs a nested event loop instead of sleeping, so pty output keeps being handled while the shells
// start.
void waitFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void measurePoll(int tabCount)
{
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    if (zsh.isEmpty())
        return;
    std::vector<std::unique_ptr<Pty>> ptys;
    QList<TabProcessQuery> tabs;
    for (int i = 0; i < tabCount; ++i) {
        auto pty = std::make_unique<Pty>();
        PtyLaunch launch;
        launch.executable = zsh;
        // The leading dash in argument zero marks a login shell. The -f flag stops zsh from
        // reading startup files.
        launch.argumentZero = QStringLiteral("-zsh");
        launch.arguments = {QStringLiteral("-f")};
        launch.environment = benchEnvironment();
        pty->start(launch);
        // Each query carries a fresh id, the shell's pid and the pty's master descriptor.
        tabs.append({QUuid::createUuid(), pty->pid(), pty->masterFd()});
        ptys.push_back(std::move(pty));
    }
    // The wait grows with the tab count: 460 ms for 8 tabs, 1300 ms for 50.
    waitFor(300 + 20 * tabCount); // the shells reach their prompts
    measureReadings("idle", tabs);
    for (const auto &pty : ptys)
        pty->write("sleep 600 | cat\n");
    waitFor(300 + 20 * tabCount);
    measureReadings("a pipeline in front", tabs);
}

void measureThroughput(qint64 megabytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("output.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Lines of 100 bytes are appended until the block reaches 1 MiB. That takes 10,486 lines, or
    // 1,048,600 bytes, so the file is slightly larger than the MiB count printed.
    QByteArray line(99, 'x');
    line += '\n';
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += line;
    for (qint64 i = 0; i < megabytes; ++i)
        file.write(block);
    file.close();

    Pty pty;
    qint64 received = 0;
    qint64 chunks = 0;
    QEventLoop loop;
    // Each signal adds one chunk. The average chunk size is derived from these two counts.
    QObject::connect(&pty, &Pty::outputReceived, [&](const QByteArray &bytes) {
        received += bytes.size();
        ++chunks;
    });
    QObject::connect(&pty, &Pty::childExited, &loop, &QEventLoop::quit);
    PtyLaunch launch;
    launch.executable = QStringLiteral("/bin/cat");
    launch.arguments = {path};
    launch.environment = benchEnvironment();
    QElapsedTimer timer;
    timer.start();
    // The timer starts before the launch, so the figure includes starting cat.
    pty.start(launch);
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("  Pty, cat of %lld MiB: %.1f MiB received in %.2f s = %.0f MiB/s, %lld chunks of %.1f KiB on average\n",
                megabytes, received / 1048576.0, seconds, received / 1048576.0 / seconds, chunks,
                chunks ? received / 1024.0 / chunks : 0.0);

    // The kernel's own pace: a blocking read loop on a bare pty, no event loop at all.
    timer.restart();
    int master = -1;
    const QByteArray filePath = QFile::encodeName(path);
    // In the child, cat replaces the process. Exit code 127 marks a failed exec.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execl("/bin/cat", "cat", filePath.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // A static 64 KiB buffer, kept off the stack.
    static char buffer[64 * 1024];
    qint64 baseline = 0;
    // The loop ends at the first read that returns 0 or an error, which is what ends it once cat
    // has exited.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        baseline += n;
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    const double baselineSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("  bare blocking read loop, same file: %.0f MiB/s\n", baseline / 1048576.0 / baselineSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString ps = QStandardPaths::findExecutable(QStringLiteral("ps"));

    std::printf("Process-table snapshot (one pass over /proc/<pid>/stat):\n");
    {
        Sleepers sleepers;
        measureSnapshots(sleepers, 300, ps);
        measureSnapshots(sleepers, 2000, ps);
    }
    std::printf("Tab poll:\n");
    measurePoll(8);
    measurePoll(50);
    std::printf("Pty read throughput:\n");
    measureThroughput(256);
    return 0;
}
