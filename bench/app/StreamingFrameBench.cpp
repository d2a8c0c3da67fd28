// Prints how the canvas keeps up while 10 windows stream output at once: repaints per second of
// each terminal, the gaps between its repaints, and how late a 5 ms timer fires meanwhile (what
// a key press would wait for).
//
//   StreamingFrameBench [seconds]     # uses $DISPLAY when set, else the offscreen platform
#include "CanvasView.h"
#include "MenuCommands.h"
#include "BenchState.h"
#include "TerminalSessionManager.h"
#include "TerminalView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int windowCount = 10;

// Writes coloured lines as fast as the pty takes them.
const char* const streamScript = R"SH(#!/bin/sh
i=0
while :; do
  i=$((i+1))
  printf '\033[3%dm%08d\033[0m the quick brown fox jumps over the lazy dog %s\n' $((i % 8)) $i "$(printf '%0.s=' 1 2 3 4 5 6 7 8)"
done
)SH";

// Keeps, for each painted object, the times of its paint events in nanoseconds since the clock
// started.
class PaintRecorder : public QObject
{
public:
    QHash<QObject*, QList<qint64>> paints;
    QElapsedTimer clock;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only TerminalView paints are recorded; paints of the canvas and other widgets are
        // ignored.
        if (event->type() == QEvent::Paint && qobject_cast<TerminalView*>(watched))
            paints[watched].append(clock.nsecsElapsed());
        // Returning false lets every event reach its widget unchanged.
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // The platform must be chosen before QApplication is built; an explicit QT_QPA_PLATFORM is
    // left as it is.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A non-numeric argument makes atoi return 0, which is raised to 1, so the measuring window is
    // never empty.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    // HOME points at the temporary folder, so the storage files and the script written below stay
    // out of the real home.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString script = home.path() + "/stream.sh";
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(streamScript);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("SHELL", QFile::encodeName(script));
    // The window grid is written into the storage folder before BenchCanvas, which is given that
    // folder, is constructed.
    writeWindowGrid(home.path() + "/storage", {windowCount, 4, {395, 300}, {385, 290}, QStringLiteral("Stream")});

    QApplication app(argc, argv);
    PaintRecorder recorder;
    // The filter is installed on the whole application before the canvas exists, so paints of
    // every terminal view are seen.
    app.installEventFilter(&recorder);
    BenchCanvas bench(home.path() + "/storage");

    QList<double> timerLateness;
    QElapsedTimer sinceLastTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    // Lateness is the time since the previous tick minus the 5 ms interval, floored at zero: a
    // tick after 7.3 ms counts 2.3 ms. The first tick only starts the stopwatch.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceLastTick.isValid())
            timerLateness.append(std::max(0.0, sinceLastTick.nsecsElapsed() / 1e6 - 5.0));
        sinceLastTick.restart();
    });
    // Let the shells start and the first screenful arrive, then measure.
    QTimer::singleShot(1000, [&] {
        // Clearing the paints and starting the clock together means every kept timestamp falls
        // inside the measured window.
        recorder.paints.clear();
        recorder.clock.start();
        ticker.start();
    });
    // Quitting at one second plus the measured span makes the window exactly `seconds` long.
    QTimer::singleShot(1000 + seconds * 1000, &app, &QApplication::quit);
    app.exec();

    QList<double> gaps;
    double paintsPerSecond = 0;
    // Each view's rate is summed here and divided by the view count below: 10 views with 300
    // paints each in 5 s sum to 600, giving 60 per terminal.
    for (const QList<qint64>& times : std::as_const(recorder.paints)) {
        paintsPerSecond += double(times.size()) / seconds;
        // Gaps are taken within one view's list only, never between two views.
        for (qsizetype i = 1; i < times.size(); ++i)
            gaps.append((times[i] - times[i - 1]) / 1e6);
    }
    // Raised to 1 so that a run where nothing painted divides by one, not zero.
    const qsizetype views = std::max<qsizetype>(1, recorder.paints.size());
    std::printf("%d windows streaming for %d s (platform %s)\n", windowCount, seconds,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  repaints per terminal:   %.1f per second (%lld terminals painted)\n", paintsPerSecond / double(views),
                static_cast<long long>(recorder.paints.size()));
    std::printf("  gap between repaints:    median %.1f ms, 95th %.1f ms, max %.1f ms\n", percentile(gaps, 0.5),
                percentile(gaps, 0.95), percentile(gaps, 1.0));
    std::printf("  5 ms timer lateness:     median %.2f ms, 99th %.2f ms, max %.2f ms\n", percentile(timerLateness, 0.5),
                percentile(timerLateness, 0.99), percentile(timerLateness, 1.0));
    return 0;
}
