// Prints what wide or oversized stored files cost: for each case, the time and the peak resident
// memory (getrusage of a child process that does nothing else) of reading the file the way the
// application does, and what came of it.
// Usage: JsonWidthBench [megabytes of the wide files] (default 60).

#include "AppExportData.h"
#include "BenchTerminalSessions.h"
#include "RecordJson.h"
#include "SafeFile.h"
#include "WorkspaceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString g_folder;

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(g_folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void removeFiles()
{
    for (const char* name : {"state.json", "layouts.json", "settings.json", "backup.json"})
        QFile::remove(g_folder + QLatin1Char('/') + QLatin1String(name));
    for (const QString& aside : QDir(g_folder).entryList({QStringLiteral("*.unreadable-*")}))
        QFile::remove(g_folder + QLatin1Char('/') + aside);
}

// One start-up of the model on the prepared folder; says what it found.
QString startUp()
{
    BenchTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.storageDirectory = g_folder;
    WorkspaceManager manager(terminals, options);
    qsizetype longestName = 0;
    for (const Workspace& workspace : manager.workspaces())
        longestName = std::max(longestName, workspace.name.size());
    return QStringLiteral("%1 window(s), %2 layout(s), longest name %3, %4 problem(s) reported")
        .arg(manager.workspaces().size()).arg(manager.savedLayouts().size()).arg(longestName)
        .arg(manager.storageProblems().size());
}

// The import of the preferences sheet: read the chosen file, inspect it, import it.
QString importBackup()
{
    const SafeFile::ReadResult file = SafeFile::read(g_folder + QStringLiteral("/backup.json"));
    if (file.status != SafeFile::ReadStatus::Read)
        return QStringLiteral("refused on reading: ") + file.error;
    BenchTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.storageDirectory = g_folder;
    WorkspaceManager manager(terminals, options);
    if (!manager.inspectImportData(file.bytes).isValid)
        return QStringLiteral("refused as not a backup");
    return manager.importConfiguration(file.bytes, false) ? QStringLiteral("imported") : QStringLiteral("refused");
}

// Makes the input in a child process, so the one that measures stays small: a forked child's
// resident memory counts every page it shares with its parent.
void prepare(const std::function<void()>& make)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        make();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Runs the case in a child process, so its peak memory is its own.
void measure(const char* what, const std::function<QString()>& run)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        int argc = 1;
        char name[] = "JsonWidthBench";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        qputenv("QT_LOGGING_RULES", "*.warning=false");
        QElapsedTimer timer;
        timer.start();
        const QString outcome = run();
        std::printf("%-40s %9.1f ms  ", what, double(timer.nsecsElapsed()) / 1e6);
        std::printf("%s", qPrintable(outcome));
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    std::printf("   peak RSS %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
}

QByteArray wideArray(qsizetype bytes)
{
    QByteArray wide = "[" + QByteArray("[],").repeated(bytes / 3);
    wide.chop(1);
    return wide + "]";
}

QByteArray windowWithName(const QByteArray& name)
{
    Workspace workspace(QUuid::createUuid(), QStringLiteral("x"), 10, 10, 400, 300, false, false, {});
    return RecordJson::encodeWorkspaces({workspace}).replace("\"name\":\"x\"", "\"name\":\"" + name + "\"");
}

QByteArray layoutWithSnapshots(int count)
{
    SavedLayout layout{QUuid::createUuid(), QStringLiteral("Many"), {}};
    for (int i = 0; i < count; ++i)
        layout.snapshots.append({QUuid::createUuid(), double(i), 20, 300, 200, std::nullopt});
    return RecordJson::encodeLayouts({layout});
}

} // namespace

int main(int argc, char** argv)
{
    const qsizetype megabytes = argc > 1 ? std::atoi(argv[1]) : 60;
    const qsizetype size = megabytes * 1024 * 1024;
    QTemporaryDir folder;
    g_folder = folder.path();
    qputenv("HOME", QFile::encodeName(folder.path()));
    std::printf("wide files: %lld MB of [],[],...\n", qlonglong(megabytes));

    measure("start-up, no files", startUp);

    prepare([&] { writeFile(QStringLiteral("backup.json"), wideArray(size)); });
    measure("reading it, for comparison", [] {
        return QStringLiteral("%1 bytes").arg(SafeFile::read(g_folder + QStringLiteral("/backup.json")).bytes.size());
    });
    measure("import of a wide array", importBackup);
    const QByteArray backupStart =
        R"({"appVersion":"1.0.0","savedLayouts":[],"confirmCloseTab":true,"enableSyntaxHighlighting":true,)"
        R"("enableAutosuggestions":true,)";
    prepare([&] { writeFile(QStringLiteral("backup.json"), backupStart + R"("x":)" + wideArray(size) + "}"); });
    measure("import, wide array under an unknown key", importBackup);
    prepare([&] { writeFile(QStringLiteral("backup.json"), backupStart + R"("workspaces":)" + wideArray(size) + "}"); });
    measure("import, wide list of windows", importBackup);
    removeFiles();

    prepare([&] { writeFile(QStringLiteral("state.json"), wideArray(size)); });
    measure("start-up, wide state.json", startUp);
    removeFiles();

    prepare([&] { writeFile(QStringLiteral("state.json"), windowWithName(QByteArray(1024 * 1024, 'n'))); });
    measure("start-up, 1 MB window name", startUp);
    removeFiles();

    prepare([&] { writeFile(QStringLiteral("layouts.json"), layoutWithSnapshots(300000)); });
    measure("start-up, 300,000 snapshots in a layout", startUp);
    removeFiles();

    QFile over(g_folder + QStringLiteral("/state.json"));
    if (over.open(QIODevice::WriteOnly) && over.resize(SafeFile::maximumFileSize + 1)) {
        over.close();
        measure("start-up, sparse state.json over the cap", startUp);
    }
    removeFiles();
    return 0;
}
