#include "ProcessTableReader.h"

#include "ProcDirectory.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include <dirent.h>

namespace {

// A process folder of the root: its number and the identity of the folder itself.
struct ProcessFolder {
    pid_t pid = 0;
    ino_t inode = 0;
};

// The process folders in order of their numbers. The kernel lists them in that order already;
// a stand-in folder may not. The folder's inode number comes with the listing, at no cost: the
// kernel gives a process's folder a new one when the number passes to a new process.
std::vector<ProcessFolder> listProcessFolders(DIR *dir)
{
    std::vector<ProcessFolder> folders;
    folders.reserve(1024);
    while (const dirent *entry = ::readdir(dir)) {
        if (const auto pid = ProcDirectory::numberOfFolder(entry->d_name))
            folders.push_back({*pid, entry->d_ino});
    }
    const auto byPid = [](const ProcessFolder &a, const ProcessFolder &b) { return a.pid < b.pid; };
    if (!std::is_sorted(folders.begin(), folders.end(), byPid))
        std::sort(folders.begin(), folders.end(), byPid);
    return folders;
}

// Small sets of process numbers, searched many times per reading.
void sortUnique(std::vector<pid_t> &pids)
{
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
}

bool contains(const std::vector<pid_t> &sortedPids, pid_t pid)
{
    return std::binary_search(sortedPids.begin(), sortedPids.end(), pid);
}

std::vector<pid_t> withoutNonPositive(std::vector<pid_t> pids)
{
    pids.erase(std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return pid <= 0; }), pids.end());
    sortUnique(pids);
    return pids;
}

// Shell records come in order of their numbers.
const ProcessRecord *findShell(const std::vector<ProcessRecord> &shells, pid_t pid)
{
    const auto it = std::lower_bound(shells.begin(), shells.end(), pid,
                                     [](const ProcessRecord &r, pid_t p) { return r.pid < p; });
    return it != shells.end() && it->pid == pid ? &*it : nullptr;
}

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

} // namespace

// Which processes a reading is about.
class ProcessTableReader::Scope {
public:
    static Scope everything()
    {
        Scope scope;
        scope.m_everything = true;
        return scope;
    }

    Scope(std::vector<pid_t> shells, std::vector<pid_t> groups)
        : m_shells(withoutNonPositive(std::move(shells))), m_groups(withoutNonPositive(std::move(groups)))
    {
    }

    const std::vector<pid_t> &shells() const { return m_shells; }

    // The shells' sessions, from their own records.
    void setShellSessions(std::vector<pid_t> sessions) { m_sessions = withoutNonPositive(std::move(sessions)); }

    bool concerns(const ProcessRecord &record) const
    {
        return m_everything || contains(m_shells, record.pid) || contains(m_shells, record.parentPid)
               || contains(m_sessions, record.session) || contains(m_groups, record.pid)
               || contains(m_groups, record.processGroup);
    }

private:
    Scope() = default;

    bool m_everything = false;
    std::vector<pid_t> m_shells;
    std::vector<pid_t> m_groups;
    std::vector<pid_t> m_sessions;
};

ProcessTableReader::ProcessTableReader(QString procRoot)
    : m_root(std::move(procRoot))
{
}

ProcessTable ProcessTableReader::readScoped(const std::vector<pid_t> &shellPids,
                                            const std::vector<pid_t> &processGroups)
{
    return read(Scope(shellPids, processGroups));
}

ProcessTable ProcessTableReader::readAll()
{
    return read(Scope::everything());
}

ProcessTable ProcessTableReader::read(Scope scope)
{
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(QFile::encodeName(m_root).constData()));
    if (!dir) {
        m_known.clear();
        return {};
    }
    const int dirFd = ::dirfd(dir.get());

    // The shells first: their sessions tell which of the other processes are theirs.
    std::vector<ProcessRecord> shells;
    std::vector<pid_t> sessions;
    for (const pid_t shellPid : scope.shells()) {
        if (auto record = ProcessTable::readStat(dirFd, shellPid)) {
            sessions.push_back(record->session);
            shells.push_back(std::move(*record));
        }
    }
    scope.setShellSessions(std::move(sessions));

    std::vector<KnownProcess> known;
    std::vector<ProcessRecord> concerned;
    const std::vector<ProcessFolder> folders = listProcessFolders(dir.get());
    known.reserve(folders.size());
    auto previous = m_known.begin();
    for (const ProcessFolder &folder : folders) {
        while (previous != m_known.end() && previous->pid < folder.pid)
            ++previous;
        const bool seenBefore = previous != m_known.end() && previous->pid == folder.pid
                                && previous->folder == folder.inode;
        std::optional<ProcessRecord> record;
        if (const ProcessRecord *shell = findShell(shells, folder.pid)) {
            record = *shell;
        } else if (seenBefore && !scope.concerns(previous->record)) {
            known.push_back(std::move(*previous));
            continue;
        } else {
            record = ProcessTable::readStat(dirFd, folder.pid);
        }
        // Gone since the listing, or unreadable: tried again next time.
        if (!record)
            continue;
        if (scope.concerns(*record))
            concerned.push_back(*record);
        known.push_back({folder.pid, folder.inode, std::move(*record)});
    }
    m_known = std::move(known);
    return ProcessTable(std::move(concerned));
}
