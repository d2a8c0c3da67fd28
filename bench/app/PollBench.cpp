// Prints what the process poll costs the running application: the CPU time per poll period (0.8 s)
// of the GUI thread, of the thread that reads the process table and of the whole process, with 50 tabs (each with its own shell) and 2,000
// sleeping processes of the bench's own in the process table, and how late a frame-rate timer
// fires meanwhile (a late timer is a lost frame).
//
//   PollBench [seconds] [extra-processes]    # defaults 24 and 2000; uses $DISPLAY when set,
//                                            # else the offscreen platform
//
// Idle shells print nothing, so nearly all of the GUI thread's time in the measured span is the
// poll's; the figure is an upper bound of it.
#include "AppIdentity.h"
#include "BenchState.h"
#include "TarnwickApp.h"
#include "WorkspaceManager.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int tabCount = 50;
constexpr double pollPeriodMs = WorkspaceManager::defaultPollIntervalMs;
constexpr int frameMs = 16;
// How long the shells may take to start, and how long they are given to reach their prompts.
constexpr int shellStartLimitMs = 60000;
constexpr int settleMs = 2000;
// The name the poll's worker thread runs under.
const QByteArray pollThreadName("process poll");

double cpuMilliseconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The CPU time of this process's thread with the given name, from the scheduler's figures; 0 while
// no such thread runs.
double threadCpuMilliseconds(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly))
            return 0;
        return schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return 0;
}

// The children of this process, whichever thread started them.
size_t childCount()
{
    size_t count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(tid + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly))
            count += size_t(QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).size());
    }
    return count;
}

// Children that only wait: entries of the process table and nothing else. They die with the
// bench even when it is killed.
std::vector<pid_t> startSleepers(int count)
{
    std::vector<pid_t> pids;
    const pid_t parent = ::getpid();
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            for (;;)
                ::pause();
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

void endSleepers(const std::vector<pid_t>& pids)
{
    for (const pid_t pid : pids)
        ::kill(pid, SIGKILL);
    for (const pid_t pid : pids)
        ::waitpid(pid, nullptr, 0);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 24;
    const int extraProcesses = argc > 2 ? std::max(0, atoi(argv[2])) : 2000;

    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    // The existing-session question counts as answered, or the windows (and their shells) would
    // wait behind it.
    QSettings(AppIdentity::organizationName(), AppIdentity::applicationName())
        .setValue(WorkspaceManager::lastPromptedVersionKey, WorkspaceManager::currentAppVersion);
    // One window per tab, so that every tab is shown and runs its shell.
    writeWindowGrid(home.path() + "/data/Tarnwick", {tabCount, 10, {120, 120}, {300, 200}, QStringLiteral("W")});
    // Forked before any thread exists.
    const std::vector<pid_t> sleepers = startSleepers(extraProcesses);

    QApplication app(argc, argv);
    qputenv("SHELL", QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("zsh"))));
    double guiStart = 0;
    double processStart = 0;
    double pollThreadStart = 0;
    double guiCpu = 0;
    double processCpu = 0;
    double pollThreadCpu = 0;
    std::vector<double> lateness;
    QElapsedTimer sinceLastFrame;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(frameMs);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (sinceLastFrame.isValid())
            lateness.push_back(std::max(0.0, double(sinceLastFrame.nsecsElapsed()) / 1e6 - frameMs));
        sinceLastFrame.restart();
    });
    // The shells start and settle first; then the CPU span, then the frame-timer span (the timer
    // costs GUI time of its own, so it never runs during the CPU span). With thousands of
    // processes each shell's start takes a while, so the span waits for all of them.
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    double shellsStartedMs = 0;
    const auto startSpan = [&] {
        guiStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        processStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        pollThreadStart = threadCpuMilliseconds(pollThreadName);
        QTimer::singleShot(seconds * 1000, [&] {
            guiCpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - guiStart;
            processCpu = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
            pollThreadCpu = threadCpuMilliseconds(pollThreadName) - pollThreadStart;
            frames.start();
            QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        });
    };
    QTimer shellWatch;
    shellWatch.setInterval(100);
    QObject::connect(&shellWatch, &QTimer::timeout, [&] {
        const bool allStarted = childCount() >= sleepers.size() + size_t(tabCount);
        if (!allStarted && sinceLaunch.elapsed() < shellStartLimitMs)
            return;
        shellWatch.stop();
        shellsStartedMs = allStarted ? double(sinceLaunch.elapsed()) : -1;
        QTimer::singleShot(settleMs, startSpan);
    });
    shellWatch.start();
    TarnwickApp().run();
    endSleepers(sleepers);

    const double polls = seconds * 1000 / pollPeriodMs;
    std::printf("poll cost: %d tabs, %zu extra sleeping processes, %d s (%.0f polls), platform %s\n", tabCount,
                sleepers.size(), seconds, polls,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    if (shellsStartedMs < 0)
        std::printf("  (not every shell had started after %d s)\n", shellStartLimitMs / 1000);
    else
        std::printf("  all shells started after %.1f s\n", shellsStartedMs / 1000);
    std::printf("  GUI thread CPU per poll period:  %7.2f ms\n", guiCpu / polls);
    std::printf("  poll thread CPU per poll period: %7.2f ms\n", pollThreadCpu / polls);
    std::printf("  whole process CPU per period:    %7.2f ms\n", processCpu / polls);
    std::printf("  %d ms timer lateness:            median %.2f ms, 99th %.2f ms, max %.2f ms\n", frameMs,
                percentile(lateness, 0.5), percentile(lateness, 0.99), percentile(lateness, 1.0));
    return 0;
}
