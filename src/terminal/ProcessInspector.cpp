/*
 * Answers what each tab's terminal is doing. The foreground group of each terminal comes from
 * tcgetpgrp on its master descriptor, or from the queries as given in inspectSnapshot. A process
 * table snapshot is taken, a tree read through ProcessTreeReader when it succeeds, else a scoped
 * or whole listing. From these, each tab gets whether its shell has children, a display name and a
 * working directory. Names fall back from argument zero to the kernel's short name, then the
 * executable's file name, then the table's record. A directory counts only when its path and the
 * process's cwd link reach the same inode.
 */
#include "ProcessInspector.h"

#include "ProcessTreeReader.h"

#include <QFile>

#include <algorithm>
#include <unordered_set>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The kernel keeps at most this many bytes of a process's short name (TASK_COMM_LEN - 1); a name
// of this length may have been cut short.
constexpr qsizetype maxShortNameBytes = 15;

// Trailing slashes go first, but a path made only of slashes ends as "/": "/usr/bin/" gives "bin",
// "///" gives "/", and a path without a slash, or an empty one, comes back whole.
QByteArrayView lastPathComponentBytes(QByteArrayView path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path == "/")
        return path;
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.sliced(slash + 1);
}

} // namespace

ProcessInspector::ProcessInspector(ProcDirectory proc)
    : m_proc(std::move(proc)), m_tableReader(m_proc.root())
{
}

TabProcessState ProcessInspector::pollTabStates(QList<TabProcessQuery> tabs)
{
    readForegroundGroups(tabs);
    if (tabs.isEmpty())
        return {};
    // Polling always uses the listed snapshot; only inspectSnapshot and workingDirectories try the
    // tree reader first.
    return inspectTabs(listedSnapshotFor(tabs), tabs);
}

TabProcessState ProcessInspector::inspectSnapshot(const QList<TabProcessQuery> &tabs)
{
    std::vector<pid_t> shells;
    shells.reserve(size_t(tabs.size()));
    for (const TabProcessQuery &tab : tabs)
        shells.push_back(tab.shellPid);
    // Called before the empty check, so an empty list closes every file kept for earlier shells.
    m_proc.keepOpen(shells);
    if (tabs.isEmpty())
        return {};
    return inspectTabs(treeSnapshotFor(tabs), tabs);
}

ProcessTable ProcessInspector::treeSnapshotFor(const QList<TabProcessQuery> &tabs)
{
    // The tree reader gives nothing when it cannot answer for these tabs; the listing then stands
    // in.
    if (std::optional<ProcessTable> trees = ProcessTreeReader::read(m_proc, tabs))
        return std::move(*trees);
    return listedSnapshotFor(tabs);
}

ProcessTable ProcessInspector::listedSnapshotFor(const QList<TabProcessQuery> &tabs)
{
    std::vector<pid_t> shells;
    std::vector<pid_t> groups;
    for (const TabProcessQuery &tab : tabs) {
        // Without its shell, a terminal's session is unknown, and so is where its foreground
        // group's members may be: only the whole table tells.
        if (tab.shellPid <= 0 && tab.foregroundGroup > 0)
            return m_tableReader.readAll();
        shells.push_back(tab.shellPid);
        groups.push_back(tab.foregroundGroup);
    }
    // shells and groups stay parallel, one entry per tab in order, a shell of 0 or less included.
    return m_tableReader.readScoped(shells, groups);
}

void ProcessInspector::readForegroundGroups(QList<TabProcessQuery> &tabs)
{
    for (TabProcessQuery &tab : tabs)
        tab.foregroundGroup = foregroundGroupOf(tab.masterFd);
}

TabProcessState ProcessInspector::inspectTabs(const ProcessTable &table, const QList<TabProcessQuery> &tabs) const
{
    TabProcessState state;
    for (const TabProcessQuery &tab : tabs) {
        // A background job counts too: any child of the shell marks the tab.
        if (tab.shellPid > 0 && table.hasChildOf(tab.shellPid))
            state.runningTabIds.insert(tab.tabId);
        const std::optional<pid_t> foreground = foregroundPid(tab, table);
        state.foregroundProcessNames.insert(tab.tabId, tabDisplayName(tab, foreground, table));
        if (const auto directory = tabDirectory(tab, foreground))
            state.workingDirectories.insert(tab.tabId, *directory);
    }
    return state;
}

std::optional<QString> ProcessInspector::workingDirectory(const TabProcessQuery &tab)
{
    const QHash<QUuid, QString> directories = workingDirectories({tab});
    const auto found = directories.constFind(tab.tabId);
    return found == directories.cend() ? std::nullopt : std::optional<QString>(*found);
}

QHash<QUuid, QString> ProcessInspector::workingDirectories(QList<TabProcessQuery> tabs)
{
    readForegroundGroups(tabs);
    // An idle shell leads its terminal's foreground group: the process table is read only when
    // some tab runs a command in front.
    std::optional<ProcessTable> table;
    QHash<QUuid, QString> directories;
    for (const TabProcessQuery &tab : tabs) {
        std::optional<pid_t> foreground;
        // The shell leading the foreground group is the foreground process itself, so no table is
        // needed.
        if (tab.foregroundGroup > 0 && tab.foregroundGroup == tab.shellPid) {
            foreground = tab.shellPid;
        } else if (tab.foregroundGroup > 0) {
            // Read at most once, for all tabs together, the first time a tab needs it.
            if (!table)
                table = treeSnapshotFor(tabs);
            foreground = foregroundPid(tab, *table);
        }
        if (const auto directory = tabDirectory(tab, foreground))
            directories.insert(tab.tabId, *directory);
    }
    return directories;
}

QStringList ProcessInspector::runningProcessesSummary(const TabProcessState &state)
{
    QStringList names;
    for (const QUuid &tabId : state.runningTabIds) {
        const auto it = state.foregroundProcessNames.constFind(tabId);
        if (it != state.foregroundProcessNames.constEnd() && !names.contains(*it))
            names.append(*it);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString ProcessInspector::userShellPath()
{
    // An empty SHELL names no program, so it counts as unset.
    const QString shell = qEnvironmentVariable("SHELL");
    return shell.isEmpty() ? QStringLiteral("/bin/zsh") : shell;
}

QString ProcessInspector::defaultShellName()
{
    return lastPathComponent(userShellPath());
}

pid_t ProcessInspector::resolveForegroundPid(pid_t foregroundGroup, pid_t shellPid, const ProcessTable &table)
{
    // The rest of this method picks among the members the table lists for the group. With none
    // listed, the group's number stands for its leader. Otherwise, the highest-numbered member
    // that is no other member's parent is chosen. For example, members 500 (parent 400), 510
    // (parent 500) and 520 (parent 510) give parents {400, 500, 510}, so 520 is picked. With no
    // leaf, the highest member is picked.
    if (shellPid > 0 && shellPid == foregroundGroup)
        return shellPid;
    const std::vector<const ProcessRecord *> members = table.groupMembers(foregroundGroup);
    if (members.empty())
        return foregroundGroup;
    std::unordered_set<pid_t> parents;
    for (const ProcessRecord *member : members)
        parents.insert(member->parentPid);
    pid_t highestLeaf = 0;
    pid_t highestMember = 0;
    for (const ProcessRecord *member : members) {
        highestMember = std::max(highestMember, member->pid);
        if (!parents.contains(member->pid))
            highestLeaf = std::max(highestLeaf, member->pid);
    }
    return highestLeaf > 0 ? highestLeaf : highestMember;
}

pid_t ProcessInspector::foregroundGroupOf(int masterFd)
{
    if (masterFd < 0)
        return 0;
    // tcgetpgrp returns -1 on failure; that and any other value of 0 or less come back as 0,
    // meaning no group.
    const pid_t group = ::tcgetpgrp(masterFd);
    return group > 0 ? group : 0;
}

std::optional<QString> ProcessInspector::resolveWorkingDirectory(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const auto raw = m_proc.currentDirectory(pid);
    if (!raw || raw->isEmpty())
        return std::nullopt;
    // The path must lead to the very directory the process is in: a deleted directory reads
    // "<path> (deleted)", and another folder may since have taken its old name.
    struct stat byPath {};
    struct stat byLink {};
    // Built from the root directly: the cwd link is followed by stat to the directory the process
    // is really in.
    const QByteArray link = QFile::encodeName(m_proc.root()) + '/' + QByteArray::number(pid) + "/cwd";
    // stat on the reported path follows the name, stat on the link follows the process; different
    // device or inode numbers, a failed stat or a non-directory give nothing.
    if (::stat(raw->constData(), &byPath) != 0 || !S_ISDIR(byPath.st_mode)
        || ::stat(link.constData(), &byLink) != 0
        || byPath.st_dev != byLink.st_dev || byPath.st_ino != byLink.st_ino)
        return std::nullopt;
    return QString::fromUtf8(*raw);
}

std::optional<QString> ProcessInspector::resolveArgv0Name(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const auto commandLine = m_proc.commandLine(pid);
    if (!commandLine)
        return std::nullopt;
    return argv0Name(*commandLine);
}

std::optional<QString> ProcessInspector::resolveProcessName(pid_t pid, const ProcessTable &table) const
{
    if (pid <= 0)
        return std::nullopt;
    if (auto name = resolveArgv0Name(pid))
        return name;

    if (const auto shortBytes = m_proc.shortName(pid)) {
        const QString shortName = decodeCString(*shortBytes);
        if (!shortName.isEmpty()) {
            // Shorter than the kernel's limit, so the name is whole.
            if (shortBytes->size() < maxShortNameBytes)
                return shortName;
            // Possibly cut short: prefer the executable's file name when it carries on the short
            // name. Compared as bytes, since the kernel may cut a multi-byte character in half.
            const auto executable = m_proc.executablePath(pid);
            const QByteArrayView fileName = executable ? lastPathComponentBytes(*executable) : QByteArrayView();
            if (fileName.isEmpty())
                return shortName;
            // For example, the short name "very-long-progr" and the executable
            // "/opt/very-long-program" give "very-long-program"; an executable name that does not
            // start with the short name leaves the short name.
            return fileName.startsWith(*shortBytes) ? QString::fromUtf8(fileName) : shortName;
        }
    }
    // Reached only when the short name is unreadable or empty after decoding.
    if (const auto executable = m_proc.executablePath(pid)) {
        const QString fileName = QString::fromUtf8(lastPathComponentBytes(*executable)).trimmed();
        if (!fileName.isEmpty())
            return fileName;
    }
    if (const ProcessRecord *record = table.find(pid)) {
        // The record's short name may fill its array without a NUL; decodeCString stops at the
        // first NUL or at the array's end.
        const QString name = decodeCString(QByteArrayView(record->shortName.data(), qsizetype(record->shortName.size())));
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<QString> ProcessInspector::argv0Name(QByteArrayView commandLine)
{
    const QString argv0 = decodeCString(commandLine);
    // An argument zero containing a space yields nothing here, so the short name and the later
    // sources decide.
    if (argv0.isEmpty() || argv0.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString name = lastPathComponent(argv0);
    // A leading dash is dropped, so "-zsh" gives "zsh"; a lone "-" is kept, since it is shorter
    // than two characters.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString ProcessInspector::decodeCString(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    // Only the bytes before the first NUL count; with no NUL the whole view is decoded, and the
    // result is trimmed.
    return QString::fromUtf8(nul < 0 ? bytes : bytes.first(nul)).trimmed();
}

QString ProcessInspector::lastPathComponent(const QString &path)
{
    return QString::fromUtf8(lastPathComponentBytes(path.toUtf8()));
}

std::optional<pid_t> ProcessInspector::foregroundPid(const TabProcessQuery &tab, const ProcessTable &table)
{
    if (tab.foregroundGroup <= 0)
        return std::nullopt;
    return resolveForegroundPid(tab.foregroundGroup, tab.shellPid, table);
}

QString ProcessInspector::tabDisplayName(const TabProcessQuery &tab, std::optional<pid_t> foreground,
                                         const ProcessTable &table) const
{
    if (foreground) {
        if (auto name = resolveProcessName(*foreground, table))
            return *name;
    }
    // The shell is asked only when it was not the foreground process already asked, so no process
    // is resolved twice.
    if (tab.shellPid > 0 && foreground != tab.shellPid) {
        if (auto name = resolveProcessName(tab.shellPid, table))
            return *name;
    }
    // Last resort: the file name of SHELL, or of "/bin/zsh" when SHELL is empty or unset.
    return defaultShellName();
}

std::optional<QString> ProcessInspector::tabDirectory(const TabProcessQuery &tab, std::optional<pid_t> foreground) const
{
    if (foreground) {
        if (auto directory = resolveWorkingDirectory(*foreground))
            return directory;
    }
    // Without a usable shell, or when the shell was the foreground already tried, no directory is
    // reported.
    if (tab.shellPid > 0 && foreground != tab.shellPid)
        return resolveWorkingDirectory(tab.shellPid);
    return std::nullopt;
}
