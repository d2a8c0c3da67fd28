// Prints how much the heap keeps per cycle of "new window, add a tab, close the window" in the
// real application: the canvas and dock, real terminal views and real shells on ptys, closes
// without confirmation. Each phase runs its cycles after a warm-up and compares the bytes in use
// after malloc_trim; the second phase empties the undo stack after every close, so what the undo
// stack keeps is told apart from what nothing should keep.
//
//   WindowCycleHeapBench [cycles=100]   # uses $DISPLAY when set, else the offscreen platform
#include "CanvasView.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "TerminalSessionManager.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The shells of this process that are not reaped yet.
int childCount()
{
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pids = children.readAll().simplified().split(' ');
    return int(std::count_if(pids.begin(), pids.end(), [](const QByteArray& pid) { return !pid.isEmpty(); }));
}

void settle(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits until the closed window's shells are reaped, so every cycle ends in the same state.
void waitForChildren(int expected)
{
    const QDeadlineTimer deadline(5000);
    while (childCount() > expected && !deadline.hasExpired())
        settle(20);
    settle(50);
}

void cycle(WorkspaceManager& manager, int shellsAtRest)
{
    manager.createWorkspace(QStringLiteral("Cycle"));
    const QUuid id = manager.workspaces().last().id;
    settle(150);
    manager.addTab(id);
    settle(150);
    manager.requestRemoveWorkspace(id);
    waitForChildren(shellsAtRest);
}

void runPhase(const char* label, WorkspaceManager& manager, int cycles, bool emptyUndoStack)
{
    const int shellsAtRest = childCount();
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cycle(manager, shellsAtRest);
            if (emptyUndoStack)
                manager.closedStack().clear();
        }
    };
    run(10);  // warm-up: caches, fonts, glyphs and pools reach their working size
    const size_t before = heapInUse();
    run(cycles);
    const size_t after = heapInUse();
    const double perCycle = (double(after) - double(before)) / cycles;
    std::printf("  %-34s %8.1f KB per cycle  (%zu -> %zu bytes in use, undo stack %lld)\n", label,
                perCycle / 1024, before, after, qlonglong(manager.closedStack().size()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int cycles = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100;

    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    QApplication app(argc, argv);

    TerminalSessionManager terminals;
    MenuCommands menu;
    WorkspaceManager::Options options;
    options.storageDirectory = home.path() + "/data/Tarnwick";
    options.startPolling = true;
    auto* canvas = new CanvasView(terminals, menu, options);
    MainWindow window(canvas, menu, [] { return QStringList(); });
    window.resize(1280, 800);
    window.show();
    WorkspaceManager& manager = canvas->manager();
    manager.setConfirmCloseTab(false);
    settle(500);

    std::printf("heap kept per cycle of new window, add tab, close window (%d cycles, platform %s)\n", cycles,
                qPrintable(QGuiApplication::platformName()));
    runPhase("closes kept for undo:", manager, cycles, false);
    runPhase("undo stack emptied after each close:", manager, cycles, true);
    return 0;
}
