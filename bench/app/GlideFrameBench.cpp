// Prints frame times while 20 windows glide between tiling arrangements and every terminal
// streams output: the time between successive drawn steps of a gliding window, counted from the
// glide's start (median and 95th percentile, and the first step's delay on its own), the GUI
// thread's CPU time per glide (with the pause after it; steadier than frame times on a loaded
// machine), and how often a terminal was resized per glide (it should be once).
//
//   GlideFrameBench [seconds] [quiet]   # quiet: the terminals print nothing
//   GlideFrameBench stepped [glides] [quiet]
//   Uses $DISPLAY when set, else the offscreen platform. With GLIDE_DUMP set in the environment
//   it also prints every step's time (stepped: CPU time), one glide per line.
//
// The stepped form runs the animations on a clock of its own, 16 ms a step, and draws every step
// at once: it prints the GUI thread's CPU time per drawn step and per glide, independent of how
// loaded the machine is, and under `valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='runSteppedGlides*'` the instructions of the glides alone.
#include "CanvasView.h"
#include "MenuCommands.h"
#include "BenchState.h"
#include "TerminalSessionManager.h"
#include "TerminalView.h"
#include "WindowFrameView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int windowCount = 20;
constexpr int glideEveryMs = 450;  // a glide of 200 ms, then a pause with output only

const char* const streamScript = R"SH(#!/bin/sh
i=0
while :; do
  i=$((i+1))
  printf '\033[3%dm%08d\033[0m the quick brown fox jumps over the lazy dog\n' $((i % 8)) $i
done
)SH";

// Records when each glide started and when a gliding window was drawn at a new place, and every
// terminal resize.
class StepRecorder : public QObject
{
public:
    struct Step
    {
        int glide = 0;
        qint64 atNs = 0;
    };
    QElapsedTimer clock;
    QList<qint64> glideStarts;
    QList<Step> steps;
    int terminalResizes = 0;
    QObject* watchedFrame = nullptr;

    void startGlide() { glideStarts.append(clock.nsecsElapsed()); }

    // The time from a glide's start to its first drawn step, and between the steps of one glide;
    // the pause between two glides is no frame.
    QList<double> frameTimes(bool firstStepsOnly = false) const
    {
        QList<double> times;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const bool firstOfGlide = i == 0 || steps[i - 1].glide != steps[i].glide;
            if (firstStepsOnly && !firstOfGlide)
                continue;
            const qint64 previous = firstOfGlide ? glideStarts[steps[i].glide] : steps[i - 1].atNs;
            times.append((steps[i].atNs - previous) / 1e6);
        }
        return times;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move && watched == watchedFrame && !glideStarts.isEmpty()
            && static_cast<WindowFrameView*>(watched)->isGliding())
            steps.append({int(glideStarts.size() - 1), clock.nsecsElapsed()});
        if (event->type() == QEvent::Resize && qobject_cast<TerminalView*>(watched))
            ++terminalResizes;
        return false;
    }
};

// Animation time that moves only when told to, so every glide has the same steps.
class SteppedAnimationDriver : public QAnimationDriver
{
public:
    qint64 now = 0;
    qint64 elapsed() const override { return now; }
    void step(int ms)
    {
        now += ms;
        advance();
    }
};

using Preset = void (WorkspaceManager::*)(const QSizeF&);
const QList<Preset> presets = {&WorkspaceManager::applyDynamicGrid, &WorkspaceManager::applyDynamicVerticalColumns,
                               &WorkspaceManager::applyDynamicHorizontalRows};
constexpr int stepMs = 16;

struct SteppedFigures
{
    QList<double> changeCpuMs;  // the state change and the windows taking it up, before any step
    QList<double> stepCpuMs;
    double totalCpuMs = 0;
};

// Glides and draws each step of each glide; the GUI thread's CPU time per step.
__attribute__((noinline)) SteppedFigures runSteppedGlides(CanvasView& canvas, SteppedAnimationDriver& driver,
                                                           int glides)
{
    SteppedFigures figures;
    const double start = threadCpuMs();
    const int steps = MotionTimings().windowGlideMs / stepMs + 2;
    for (int glide = 0; glide < glides; ++glide) {
        const Preset preset = presets[glide % presets.size()];
        const double beforeChange = threadCpuMs();
        canvas.glide([&] { (canvas.manager().*preset)(canvas.canvasAreaSize()); });
        figures.changeCpuMs.append(threadCpuMs() - beforeChange);
        for (int step = 0; step < steps; ++step) {
            const double before = threadCpuMs();
            driver.step(stepMs);
            // Draws the canvas's windows at once, as the next frame would after a step that
            // moves them all (the dock below is left alone).
            canvas.windowLayer()->repaint();
            QCoreApplication::processEvents();
            figures.stepCpuMs.append(threadCpuMs() - before);
        }
    }
    figures.totalCpuMs = threadCpuMs() - start;
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool stepped = argc > 1 && QByteArray(argv[1]) == "stepped";
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const bool quiet = (argc > 2 && QByteArray(argv[2]) == "quiet") || (argc > 3 && QByteArray(argv[3]) == "quiet");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString script = home.path() + "/stream.sh";
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(quiet ? "#!/bin/sh\nexec sleep 1000\n" : streamScript);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("SHELL", QFile::encodeName(script));
    writeWindowGrid(home.path() + "/storage", {windowCount, 5, {310, 220}, {300, 210}, QStringLiteral("Glide")});

    QApplication app(argc, argv);
    StepRecorder recorder;
    app.installEventFilter(&recorder);
    BenchCanvas bench(home.path() + "/storage");
    CanvasView& canvas = bench.canvas;
    WorkspaceManager& manager = canvas.manager();
    recorder.watchedFrame = canvas.frameFor(manager.workspaces().first().id);

    if (stepped) {
        const int glideCount = argc > 2 ? std::max(1, atoi(argv[2])) : 12;
        SteppedAnimationDriver driver;
        // Let the shells start and the first screenful arrive.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        driver.install();
        const SteppedFigures figures = runSteppedGlides(canvas, driver, glideCount);
        std::printf("20 windows, %d glides of %d steps of %d ms on a stepped clock, %s\n", glideCount,
                    MotionTimings().windowGlideMs / stepMs + 2, stepMs,
                    quiet ? "terminals quiet" : "every terminal streaming");
        std::printf("  GUI thread CPU per step: median %.1f ms, 95th %.1f ms, max %.1f ms\n",
                    percentile(figures.stepCpuMs, 0.5), percentile(figures.stepCpuMs, 0.95),
                    percentile(figures.stepCpuMs, 1.0));
        std::printf("  GUI thread CPU of the change before the first step: median %.1f ms, max %.1f ms\n",
                    percentile(figures.changeCpuMs, 0.5), percentile(figures.changeCpuMs, 1.0));
        std::printf("  GUI thread CPU per glide: %.1f ms\n", figures.totalCpuMs / glideCount);
        if (qEnvironmentVariableIsSet("GLIDE_DUMP")) {
            const int steps = MotionTimings().windowGlideMs / stepMs + 2;
            for (qsizetype i = 0; i < figures.stepCpuMs.size(); ++i)
                std::printf(i % steps == steps - 1 ? "%.1f\n" : "%.1f ", figures.stepCpuMs[i]);
        }
        return 0;
    }

    int glides = 0;
    double cpuAtStart = 0, cpuAtEnd = 0;
    QTimer glider;
    glider.setInterval(glideEveryMs);
    QObject::connect(&glider, &QTimer::timeout, [&] {
        const Preset preset = presets[glides % presets.size()];
        recorder.startGlide();
        canvas.glide([&] { (manager.*preset)(canvas.canvasAreaSize()); });
        ++glides;
    });
    // Let the shells start and the first screenful arrive, then measure.
    QTimer::singleShot(1000, [&] {
        recorder.clock.start();
        recorder.steps.clear();
        recorder.glideStarts.clear();
        recorder.terminalResizes = 0;
        cpuAtStart = threadCpuMs();
        glider.start();
    });
    QTimer::singleShot(1000 + seconds * 1000 + 300, &app, [&] {
        cpuAtEnd = threadCpuMs();
        QApplication::quit();
    });
    app.exec();

    const QList<double> frameTimes = recorder.frameTimes();
    std::printf("%d windows gliding every %d ms for %d s, %s (platform %s)\n", windowCount, glideEveryMs, seconds,
                quiet ? "terminals quiet" : "every terminal streaming", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  glides:                  %d, %lld drawn steps of one window\n", glides,
                static_cast<long long>(recorder.steps.size()));
    std::printf("  frame time:              median %.1f ms, 95th %.1f ms, max %.1f ms\n", percentile(frameTimes, 0.5),
                percentile(frameTimes, 0.95), percentile(frameTimes, 1.0));
    if (qEnvironmentVariableIsSet("GLIDE_DUMP")) {
        for (qsizetype i = 0; i < recorder.steps.size(); ++i) {
            if (i == 0 || recorder.steps[i - 1].glide != recorder.steps[i].glide)
                std::printf("\n");
            std::printf("%.0f ", frameTimes[i]);
        }
        std::printf("\n");
    }
    const QList<double> firstSteps = recorder.frameTimes(true);
    std::printf("  first step after start:  median %.1f ms, max %.1f ms\n", percentile(firstSteps, 0.5),
                percentile(firstSteps, 1.0));
    std::printf("  GUI thread CPU:          %.1f ms per glide (and the pause after it)\n",
                glides > 0 ? (cpuAtEnd - cpuAtStart) / glides : 0.0);
    std::printf("  terminal resizes:        %.2f per window per glide\n",
                glides > 0 ? double(recorder.terminalResizes) / (double(glides) * windowCount) : 0.0);
    return 0;
}
