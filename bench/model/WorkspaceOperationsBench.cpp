// Prints the cost of the state object's periodic and canvas-driven work: one process poll over
// 200 tabs (idle, and with one changed directory, which saves state.json), re-fitting 50
// windows after a canvas resize together with its save, and 1,000 clicks that only move the
// focus between windows or select another tab (each of which used to write and flush
// state.json on the GUI thread). Usage: WorkspaceOperationsBench [folder]
// (the folder holds the temporary home and state files; default: the system's temporary folder).

#include "BenchTerminalSessions.h"
#include "WorkspaceManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Wall time of one call in microseconds: the best mean of five rounds, after a few untimed
// warm-up calls. The best round is the one least disturbed by other work on the machine.
double microsecondsPerCall(int calls, const std::function<void(int)>& call)
{
    for (int i = 0; i < 3; ++i)
        call(i);
    double best = -1;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            call(i);
        const double mean = double(timer.nsecsElapsed()) / 1000.0 / calls;
        if (best < 0 || mean < best)
            best = mean;
    }
    return best;
}

QList<Workspace> windows(int windowCount, int tabsPerWindow)
{
    QList<Workspace> result;
    for (int w = 0; w < windowCount; ++w) {
        QList<TabItem> tabs;
        for (int t = 0; t < tabsPerWindow; ++t)
            tabs.append(TabItem(QUuid::createUuid(), QStringLiteral("Tab %1").arg(t + 1), "/home/user/project"));
        result.append(Workspace(QUuid::createUuid(), QStringLiteral("Workspace %1").arg(w + 1), 20 + 13 * w,
                                30 + 7 * w, 500 + w, 300 + w, w % 10 == 9, false, tabs));
    }
    return result;
}

void benchPoll(const QString& storage)
{
    BenchTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.storageDirectory = storage + "/poll";
    WorkspaceManager manager(terminals, options);
    manager.setWorkspaces(windows(20, 10));
    TabProcessState& state = terminals.processState;
    for (const Workspace& workspace : manager.workspaces()) {
        for (const TabItem& tab : workspace.tabs) {
            state.foregroundProcessNames.insert(tab.id, "zsh");
            state.workingDirectories.insert(tab.id, tab.workingDirectory);
        }
    }
    const QList<TabItem>& firstTabs = manager.workspaces().first().tabs;
    for (int t = 0; t < 5; ++t) {
        state.runningTabIds.insert(firstTabs[t].id);
        state.foregroundProcessNames[firstTabs[t].id] = "make";
    }

    const double idle = microsecondsPerCall(2000, [&](int) { manager.pollRunningProcesses(); });
    const QUuid moving = manager.workspaces().last().tabs.last().id;
    const double withChange = microsecondsPerCall(200, [&](int i) {
        state.workingDirectories[moving] = i % 2 ? "/tmp/a" : "/tmp/b";
        manager.pollRunningProcesses();
    });
    const double answerOnly = microsecondsPerCall(2000, [&](int) { terminals.pollTabStates({}); });
    std::printf("poll, 200 tabs in 20 windows, nothing changed:       %9.1f us\n", idle);
    std::printf("  of which the fake snapshot's copy:                 %9.1f us\n", answerOnly);
    std::printf("poll, 200 tabs, one directory changed (saves state): %9.1f us\n", withChange);
}

void benchFit(const QString& storage)
{
    BenchTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.storageDirectory = storage + "/fit";
    WorkspaceManager manager(terminals, options);
    manager.setWorkspaces(windows(50, 1));
    manager.fitToCanvas(QSizeF(1400, 860));

    const double refit = microsecondsPerCall(300, [&](int i) {
        manager.reapplyFit(QSizeF(1400 + (i % 2) * 37, 860 - (i % 2) * 23));
    });
    const double saveOnly = microsecondsPerCall(300, [&](int) { manager.saveState(); });
    // A save whose bytes differ from the file's: every other call renames a window back.
    const QUuid renamed = manager.workspaces().first().id;
    const double changedSave = microsecondsPerCall(300, [&](int i) {
        manager.renameWorkspace(renamed, i % 2 ? QStringLiteral("Workspace A") : QStringLiteral("Workspace B"));
    });
    std::printf("reapplyFit with its save, 50 windows:                %9.1f us\n", refit);
    std::printf("  of which saving state.json:                        %9.1f us\n", saveOnly);
    std::printf("a rename with its save of state.json:                %9.1f us\n", changedSave);
    std::printf("  state.json size:                                   %9lld bytes\n",
                QFileInfo(manager.stateFileURL()).size());
}

// Wall time of 1,000 calls in milliseconds, best of five rounds.
double millisecondsForThousand(const std::function<void(int)>& call)
{
    return microsecondsPerCall(1000, call);
}

void benchFocus(const QString& storage)
{
    BenchTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.storageDirectory = storage + "/focus";
    WorkspaceManager manager(terminals, options);
    manager.setWorkspaces(windows(20, 3));
    manager.saveState();
    const QList<Workspace> all = manager.workspaces();
    const double focus = millisecondsForThousand([&](int i) { manager.focusWorkspace(all[i % 2].id); });
    const double tabs = millisecondsForThousand([&](int i) { manager.setActiveTab(all[0].id, all[0].tabs[i % 3].id); });
    std::printf("1,000 focus changes between two of 20 windows:       %9.1f ms\n", focus);
    std::printf("1,000 tab selections in one window:                  %9.1f ms\n", tabs);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir folder(base + "/tarnwick-bench-XXXXXX");
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder in %s\n", qPrintable(base));
        return 1;
    }
    // The history paths of new tabs point into $HOME; keep them out of the real home.
    qputenv("HOME", QFile::encodeName(folder.path()));
    std::printf("files in %s\n", qPrintable(folder.path()));
    benchPoll(folder.path());
    benchFit(folder.path());
    benchFocus(folder.path());
    return 0;
}
