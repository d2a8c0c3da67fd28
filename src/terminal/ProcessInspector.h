#pragma once

#include "ProcDirectory.h"
#include "ProcessTable.h"
#include "ProcessTableReader.h"
#include "TabProcessQuery.h"
#include "TabProcessState.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// Answers, for the tabs' shells, what runs in them: whether a shell has children, which process
// is in the foreground of its terminal, what that process is called and which directory it is
// in. Each poll takes one snapshot of the tabs' part of the process table and reads per-process
// files only for the foreground process or the shell of each tab. The periodic poll follows the
// shells' process trees (ProcessTreeReader); the quit guard's reading lists the table, which
// also finds a job's processes that have outlived their parents. Snapshots build on what earlier
// ones learnt, so one object serves one thread at a time.
class ProcessInspector {
public:
    explicit ProcessInspector(ProcDirectory proc = ProcDirectory());

    // Reads the foreground groups from the descriptors, then takes a snapshot from the listing
    // of the process table and inspects it. For what must be exactly right: the quit guard.
    TabProcessState pollTabStates(QList<TabProcessQuery> tabs);
    // One snapshot of the shells' process trees, then inspectTabs(): the periodic poll, which
    // keeps the files it reads of every shell open until the next one. Touches no terminal's
    // descriptor: the foreground groups are given, so this may run on another thread than the
    // one that owns the terminals.
    TabProcessState inspectSnapshot(const QList<TabProcessQuery> &tabs);
    TabProcessState inspectTabs(const ProcessTable &table, const QList<TabProcessQuery> &tabs) const;
    // Fills in every query's foreground group with tcgetpgrp() on its descriptor.
    static void readForegroundGroups(QList<TabProcessQuery> &tabs);

    // The directory of the tab's foreground process, else of its shell.
    std::optional<QString> workingDirectory(const TabProcessQuery &tab);
    // The same for several tabs, with at most one snapshot of the shells' process trees; tabs
    // without a directory are left out.
    QHash<QUuid, QString> workingDirectories(QList<TabProcessQuery> tabs);

    // The distinct foreground names of the running tabs, sorted.
    static QStringList runningProcessesSummary(const TabProcessState &state);

    // $SHELL, or /bin/zsh when it is unset or empty.
    static QString userShellPath();
    // The file name of userShellPath(), e.g. "zsh".
    static QString defaultShellName();

    // The process shown for a foreground group: the shell itself when it leads the group, else
    // the newest member that has no child in the group (the right end of a pipeline).
    static pid_t resolveForegroundPid(pid_t foregroundGroup, pid_t shellPid, const ProcessTable &table);
    // tcgetpgrp() on a master descriptor; 0 when unknown.
    static pid_t foregroundGroupOf(int masterFd);

    std::optional<QString> resolveWorkingDirectory(pid_t pid) const;
    std::optional<QString> resolveArgv0Name(pid_t pid) const;
    std::optional<QString> resolveProcessName(pid_t pid, const ProcessTable &table) const;

    // Display name from a raw argument area: argument zero's file name, a login shell's leading
    // hyphen removed; nothing when argument zero is empty or holds a space (a rewritten title).
    static std::optional<QString> argv0Name(QByteArrayView commandLine);
    // Bytes up to the first NUL, decoded as UTF-8 with replacement, trimmed.
    static QString decodeCString(QByteArrayView bytes);
    // "a/b/c" -> "c", "a/b/" -> "b", "/" -> "/".
    static QString lastPathComponent(const QString &path);

private:
    // The shells' process trees (see ProcessTreeReader), else listedSnapshotFor().
    ProcessTable treeSnapshotFor(const QList<TabProcessQuery> &tabs);
    // The processes of the tabs' shells and foreground groups from the listing of the process
    // table (see ProcessTableReader).
    ProcessTable listedSnapshotFor(const QList<TabProcessQuery> &tabs);
    static std::optional<pid_t> foregroundPid(const TabProcessQuery &tab, const ProcessTable &table);
    QString tabDisplayName(const TabProcessQuery &tab, std::optional<pid_t> foreground, const ProcessTable &table) const;
    std::optional<QString> tabDirectory(const TabProcessQuery &tab, std::optional<pid_t> foreground) const;

    ProcDirectory m_proc;
    ProcessTableReader m_tableReader;
};
