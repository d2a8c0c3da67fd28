// Figures for the terminal view: full-path throughput (a command's output through the pty, the
// emulator core and painting, in a shown view) for several kinds of output, and the memory an
// idle tab costs (the view in this process plus its zsh). With short lines the kernel's pty
// layer (output processing, wake-ups) takes most of the time; compare terminal_bench's raw pty
// figure to see what the view itself adds.
// Run by hand: build/bench/terminal/terminal_view_bench [megabytes per workload, default 32]

#include "ClickableTerminalView.h"
#include "Terminal.h"
#include "TerminalSessionManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

QByteArray repeatTo(qint64 bytes, const std::function<QByteArray(int)>& line)
{
    QByteArray data;
    data.reserve(bytes + 4096);
    for (int i = 0; data.size() < bytes; ++i)
        data += line(i);
    return data;
}

struct Workload
{
    const char* name;
    std::function<QByteArray(int)> line;
};

QList<Workload> workloads()
{
    return {
        {"short lines", [](int i) { return QByteArray("line ") + QByteArray::number(i) + '\n'; }},
        {"full-width lines", [](int i) { return QByteArray(199, char('a' + i % 26)) + '\n'; }},
        {"dense 256-colour SGR",
         [](int i) {
             QByteArray line;
             for (int c = 0; c < 40; ++c)
                 line += "\x1b[38;5;" + QByteArray::number((i + c) % 256) + ";48;5;" + QByteArray::number(c * 3 % 256)
                       + "mab";
             return line + "\x1b[0m\n";
         }},
        {"Unicode (accents, CJK, emoji)",
         [](int) { return QByteArray("héllo wörld ✓ → 世界の端 ☃ 😀 ÄÖÜ ß ∑∫ λ→μ ─│┌┐ 日本語テキスト\n"); }},
    };
}

double kilobytesOf(const char* field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

double rssOfProcess(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

void measureThroughput(qint64 megabytes)
{
    QTemporaryDir dir;
    std::printf("Full path (pty -> core -> paint), %lld MB per workload, view 1200x800:\n", megabytes);
    for (const Workload& workload : workloads()) {
        const QString path = dir.path() + "/data";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(repeatTo(megabytes * 1024 * 1024, workload.line));
        file.close();

        TerminalView view;
        view.resize(1200, 800);
        view.show();
        QTest::qWait(20);
        bool exited = false;
        QObject::connect(view.pty(), &Pty::childExited, [&] { exited = true; });
        PtyLaunch launch;
        launch.executable = "/bin/cat";
        launch.arguments = {path};
        launch.environment = QProcessEnvironment::systemEnvironment().toStringList();
        QElapsedTimer timer;
        timer.start();
        view.startProcess(launch);
        while (!exited)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Whatever is still in the pty and the last frame.
        QTest::qWait(30);
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("  %-32s %8.1f MB/s  (%.2f s)\n", workload.name, megabytes / seconds, seconds);
    }
}

void measureIdleTabs(int tabCount)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    TerminalSessionManager sessions;
    const double before = kilobytesOf("VmRSS:");
    QList<QUuid> tabs;
    for (int i = 0; i < tabCount; ++i) {
        tabs.append(QUuid::createUuid());
        auto* view = sessions.getTerminalView(tabs.last(), home.path(), home.path() + "/.tarnwick/history/h" + QString::number(i),
                                              true, true, [] {});
        Q_UNUSED(view);
    }
    QTest::qWait(1500);
    const double after = kilobytesOf("VmRSS:");
    double shells = 0;
    for (const QUuid& tab : tabs)
        shells += rssOfProcess(sessions.getShellPid(tab).value_or(0));
    std::printf("Idle tabs (%d, zsh with both plugins, 80x24 grid, empty scrollback):\n", tabCount);
    std::printf("  view and core in this process: %.0f KiB per tab\n", (after - before) / tabCount);
    std::printf("  zsh resident set:              %.0f KiB per tab\n", shells / tabCount);
    for (const QUuid& tab : tabs)
        sessions.removeTerminal(tab, true, std::nullopt);
    QTest::qWait(200);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 32;
    // Memory first, while the heap holds nothing from the throughput runs.
    measureIdleTabs(20);
    measureThroughput(megabytes > 0 ? megabytes : 32);
    return 0;
}
