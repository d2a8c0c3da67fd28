// Prints the longest stall of the GUI thread while 20 windows whose scrollbacks are full are tiled,
// fitted, restored and undone, and the time of each step of a grip drag on one such window and on
// one with an empty scrollback. A 1 ms heartbeat timer measures the stalls: the longest gap
// between two of its ticks while an operation and its glide run.
//
//   ReflowStallBench [lines]   # lines each shell prints first (default 10,500)
//   Uses $DISPLAY when set, else the offscreen platform.
#include "BenchState.h"
#include "CanvasView.h"
#include "MenuCommands.h"
#include "TerminalSessionManager.h"
#include "Terminal.h"
#include "TerminalView.h"
#include "WindowFrameView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int windowCount = 21; // the first shell to start leaves its scrollback empty

// Lines of every length from 0 to 150 columns, so that a width change rewraps many of them, with
// colour on some; then the shell waits.
QByteArray fillScript(int lines)
{
    QByteArray script = R"SH(#!/bin/sh
if mkdir "$HOME/empty-taken" 2>/dev/null; then exec sleep 100000; fi
awk 'BEGIN { s = "the quick brown fox jumps over the lazy dog 0123456789 "; while (length(s) < 160) s = s s;
  for (i = 0; i < LINES; i++) { n = (i * 37) % 151; if (i % 5 == 0) printf "\033[3%dm%06d\033[0m ", i % 8, i; print substr(s, 1, n) } }'
exec sleep 100000
)SH";
    return script.replace("LINES", QByteArray::number(lines));
}

// Times how long each terminal view takes to take a new size (its grid and history resized).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    qint64 resizeNanoseconds = 0; // since the heartbeat's last tick

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Resize || !qobject_cast<TerminalView*>(receiver))
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        resizeNanoseconds += clock.nsecsElapsed();
        return result;
    }
};

// The longest gap between ticks of a 1 ms timer since the last reset, and the longest time spent
// resizing terminals between two ticks.
class Heartbeat {
public:
    explicit Heartbeat(TimingApplication& app) : m_app(app)
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            m_longestResizing = std::max(m_longestResizing, m_app.resizeNanoseconds);
            m_app.resizeNanoseconds = 0;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
        m_longestResizing = 0;
        m_app.resizeNanoseconds = 0;
    }
    double longestMs() const { return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6; }
    double longestResizingMs() const { return double(std::max(m_longestResizing, m_app.resizeNanoseconds)) / 1e6; }

private:
    TimingApplication& m_app;
    qint64 m_longestResizing = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        runFor(20);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int lines = argc > 1 ? std::max(100, atoi(argv[1])) : 10'500;
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString script = home.path() + "/fill.sh";
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(fillScript(lines));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("SHELL", QFile::encodeName(script));
    writeWindowGrid(home.path() + "/storage", {windowCount, 6, {260, 230}, {520, 300}, QStringLiteral("Full")});

    TimingApplication app(argc, argv);
    BenchCanvas bench(home.path() + "/storage");
    CanvasView& canvas = bench.canvas;
    WorkspaceManager& manager = canvas.manager();

    // Wait until every shell but one has printed all its lines and the output stopped.
    const auto views = [&] { return canvas.findChildren<TerminalView*>(); };
    const auto history = [](const TerminalView* view) { return view->terminal().scrollbackLines(); };
    int previousTotal = -1;
    const bool filled = waitFor(
        [&] {
            int total = 0;
            int full = 0;
            for (const TerminalView* view : views()) {
                total += history(view);
                full += history(view) >= 9'000 ? 1 : 0;
            }
            const bool settled = full >= windowCount - 1 && total == previousTotal;
            previousTotal = total;
            return settled;
        },
        120'000);
    runFor(500);
    TerminalView* fullView = nullptr;
    TerminalView* emptyView = nullptr;
    for (TerminalView* view : views()) {
        if (!fullView && history(view) >= 9'000)
            fullView = view;
        if (!emptyView && history(view) == 0)
            emptyView = view;
    }
    std::printf("%d windows, %d with %d history lines (%s), platform %s\n", windowCount, windowCount - 1,
                fullView ? history(fullView) : 0, filled ? "filled" : "NOT filled in time",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());

    Heartbeat heartbeat(app);
    const QSizeF area = canvas.canvasAreaSize();
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    const QList<Operation> operations = {
        {"save layout", [&] { manager.saveCurrentLayout(QStringLiteral("Before")); }},
        {"tile grid", [&] { canvas.glide([&] { manager.applyDynamicGrid(area); }); }},
        {"tile columns", [&] { canvas.glide([&] { manager.applyDynamicVerticalColumns(area); }); }},
        {"tile rows", [&] { canvas.glide([&] { manager.applyDynamicHorizontalRows(area); }); }},
        {"undo tile", [&] { canvas.glide([&] { manager.undoTile(); }); }},
        {"fit", [&] { canvas.glide([&] { manager.fitToCanvas(area); }); }},
        {"restore layout", [&] { canvas.glide([&] { manager.applySavedLayout(manager.savedLayouts().first()); }); }},
        {"tile grid again", [&] { canvas.glide([&] { manager.applyDynamicGrid(area); }); }},
        {"undo tile again", [&] { canvas.glide([&] { manager.undoTile(); }); }},
    };
    std::printf("  %-18s %s\n", "operation", "longest GUI-thread stall / of it resizing terminals");
    double worst = 0;
    double worstResizing = 0;
    for (const Operation& operation : operations) {
        runFor(300);
        heartbeat.reset();
        operation.run();
        runFor(900);
        const double stall = heartbeat.longestMs();
        const double resizing = heartbeat.longestResizingMs();
        worst = std::max(worst, stall);
        worstResizing = std::max(worstResizing, resizing);
        std::printf("  %-18s %7.1f ms / %7.1f ms\n", operation.name, stall, resizing);
    }
    std::printf("  %-18s %7.1f ms / %7.1f ms\n", "worst", worst, worstResizing);

    // A grip drag: the window grows by 5 px a step in both directions, then shrinks back; a step
    // costs the longest stall while its size change and everything it queues run, repaint
    // included.
    const auto drag = [&](TerminalView* view) {
        QList<double> steps;
        QList<double> resizing;
        double longestStall = 0;
        if (!view)
            return std::make_tuple(steps, resizing, longestStall);
        QUuid id;
        for (const Workspace& workspace : manager.workspaces())
            if (canvas.frameFor(workspace.id) && canvas.frameFor(workspace.id)->isAncestorOf(view))
                id = workspace.id;
        const Workspace start = *std::find_if(manager.workspaces().begin(), manager.workspaces().end(),
                                              [&](const Workspace& workspace) { return workspace.id == id; });
        runFor(300);
        for (int i = 0; i < 60; ++i) {
            const int delta = (i < 30 ? i : 60 - i) * 5;
            heartbeat.reset();
            manager.updateWorkspaceSize(id, QSizeF(start.width + delta, start.height + delta));
            runFor(50);
            steps.append(heartbeat.longestMs());
            resizing.append(heartbeat.longestResizingMs());
            longestStall = std::max(longestStall, steps.last());
        }
        return std::make_tuple(steps, resizing, longestStall);
    };
    for (const auto& [name, view] : {std::pair{"full scrollback", fullView}, std::pair{"empty scrollback", emptyView}}) {
        const auto [steps, resizing, stall] = drag(view);
        std::printf("  grip drag, %-16s step median %5.1f ms, 95th %5.1f ms, max %5.1f ms\n"
                    "  %-28s of it resizing the terminal: median %5.2f ms, max %5.2f ms\n",
                    name, percentile(steps, 0.5), percentile(steps, 0.95), stall, "",
                    percentile(resizing, 0.5), percentile(resizing, 1.0));
    }
    return 0;
}
