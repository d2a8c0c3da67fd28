// Prints the time from process start to the canvas's first painted frame, with 1 and with 20
// saved workspaces. Each measurement runs in a fresh child process (this program run with
// --one <count>) on a temporary home, so nothing is warm but the file cache.
//
//   StartupBench            # uses $DISPLAY when set, else the offscreen platform
#include "CanvasView.h"
#include "BenchState.h"
#include "TarnwickApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

const auto processStart = std::chrono::steady_clock::now();

double millisecondsSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

// Quits at the first paint of the canvas and prints how long it took.
class FirstPaintProbe : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<CanvasView*>(watched) && !m_done) {
            m_done = true;
            std::printf("%.1f\n", millisecondsSinceStart());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    bool m_done = false;
};

void writeSavedWorkspaces(const QString& storage, int count)
{
    QList<Workspace> workspaces;
    for (int i = 0; i < count; ++i)
        workspaces.append(Workspace(QUuid::createUuid(), QStringLiteral("Workspace %1").arg(i + 1), 20 + 30 * (i % 6),
                                    20 + 30 * (i % 6), 700, 460, false, false));
    writeStateFile(storage, workspaces);
}

int runOnce(int argc, char* argv[], int count)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    writeSavedWorkspaces(home.path() + "/data/Tarnwick", count);
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    app.installEventFilter(&probe);
    return TarnwickApp().run();
}

double measure(const QString& self, int count)
{
    QProcess child;
    child.start(self, {QStringLiteral("--one"), QString::number(count)});
    child.waitForFinished(60000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--one")
        return runOnce(argc, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("launch to first painted frame (median of 5 runs, platform %s)\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    for (const int count : {1, 20}) {
        QList<double> runs;
        for (int i = 0; i < 5; ++i)
            runs.append(measure(self, count));
        std::sort(runs.begin(), runs.end());
        std::printf("  %2d saved workspaces: %7.1f ms\n", count, runs[2]);
    }
    return 0;
}
