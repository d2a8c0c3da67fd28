// Prints what refusing deeply nested JSON costs: time and peak memory for a file of nothing but
// '[' read by each of the four readers, and for a start-up that finds it as state.json.
// Usage: JsonNestingBench [megabytes] (default 20).

#include "AppExportData.h"
#include "AppSettings.h"
#include "BenchTerminalSessions.h"
#include "RecordJson.h"
#include "WorkspaceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Resident memory figures of this process from /proc, in MB: now and the high-water mark.
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts a new high-water mark at the current resident size (Linux 4.0 and later).
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void measure(const char* what, const std::function<bool()>& refuse)
{
    resetPeak();
    const double before = statusMegabytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const bool refused = refuse();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-34s %8.2f ms   peak RSS %7.1f MB (%+.1f MB over the %.1f MB before)   %s\n", what, milliseconds,
                statusMegabytes("VmHWM:"), statusMegabytes("VmHWM:") - before, before,
                refused ? "refused" : "ACCEPTED");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
    const QByteArray deep(qsizetype(megabytes) * 1024 * 1024, '[');
    std::printf("%d MB of '[' (the input itself is held in memory once)\n", megabytes);

    measure("state.json reader", [&] { return !RecordJson::decodeWorkspaces(deep); });
    measure("layouts.json reader", [&] { return !RecordJson::decodeLayouts(deep); });
    measure("settings.json reader", [&] { return !AppSettings::decode(deep) && !AppSettings::decodeOlderForm(deep); });
    measure("backup reader", [&] { return !AppExportData::decode(deep); });

    // The scan's worst case: the whole input read before the deep part is found.
    QByteArray lateDeep = "[\"" + QByteArray(deep.size() - 64, 'x') + "\"," + QByteArray(40, '[');
    measure("state.json reader, deep at the end", [&] { return !RecordJson::decodeWorkspaces(lateDeep); });
    lateDeep.clear();
    lateDeep.squeeze();

    QTemporaryDir folder;
    qputenv("HOME", QFile::encodeName(folder.path()));
    QFile state(folder.path() + QStringLiteral("/state.json"));
    if (!state.open(QIODevice::WriteOnly) || state.write(deep) != deep.size())
        return 1;
    state.close();
    measure("start-up with it as state.json", [&] {
        BenchTerminalSessions terminals;
        WorkspaceManager::Options options;
        options.storageDirectory = folder.path();
        WorkspaceManager manager(terminals, options);
        return manager.workspaces().size() == 1 && !manager.storageProblems().isEmpty();
    });
    return 0;
}
