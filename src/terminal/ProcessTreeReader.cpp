#include "ProcessTreeReader.h"

#include "FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <memory>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

} // namespace

// One reading: what has been read so far, and whether the trees could be followed at all.
class ProcessTreeReader::Reading {
public:
    Reading(const ProcDirectory &proc, int procDirFd) : m_proc(proc), m_dirFd(procDirFd) {}

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    bool hasRead(pid_t pid) const { return m_read.contains(pid); }

    // Reads a process's record and keeps it; nothing when it is gone or was read before.
    const ProcessRecord *readProcess(pid_t pid)
    {
        if (m_failed || !m_read.insert(pid).second)
            return nullptr;
        std::optional<ProcessRecord> record = ProcessTable::readStat(m_dirFd, pid);
        if (!record)
            return nullptr;
        if (m_records.size() >= maxProcesses) {
            fail();
            return nullptr;
        }
        m_records.push_back(std::move(*record));
        return &m_records.back();
    }

    // Reads a child of an idle shell, if it has one: whether it has any is all that is asked.
    void readChildOfIdleShell(pid_t shellPid)
    {
        for (const pid_t child : childrenOf(shellPid, 0, AnyChildWillDo::Yes)) {
            if (readProcess(child))
                return;
        }
    }

    // Reads the descendants of a process within the given session. `threads` is the number of
    // the process's threads, 0 when unknown.
    void readTree(pid_t top, int threads, pid_t session)
    {
        std::deque<std::pair<pid_t, int>> pending {{top, threads}};
        while (!pending.empty() && !m_failed) {
            const auto [next, nextThreads] = pending.front();
            pending.pop_front();
            for (const pid_t child : childrenOf(next, nextThreads, AnyChildWillDo::No)) {
                const ProcessRecord *record = readProcess(child);
                // A process that left the session takes no part of it along: its children
                // are in its own session or one further down.
                if (record && record->session == session)
                    pending.emplace_back(record->pid, record->threadCount);
            }
        }
    }

    ProcessTable take() { return ProcessTable(std::move(m_records)); }

private:
    enum class AnyChildWillDo { No, Yes };

    // The children of every thread of the process: a child's parent is the thread that forked
    // it, while its stat names the thread's process. `threads` is the number of the process's
    // threads, 0 when unknown. Nearly every process has one thread, whose list is read first.
    std::vector<pid_t> childrenOf(pid_t pid, int threads, AnyChildWillDo anyWillDo)
    {
        std::vector<pid_t> children;
        readChildrenOfThread(pid, pid, children);
        if (m_failed || (anyWillDo == AnyChildWillDo::Yes && !children.empty()))
            return children;
        if (threads == 0)
            threads = m_proc.threadCount(pid);
        if (threads == 1)
            return children;
        char path[32];
        std::snprintf(path, sizeof path, "%d/task", int(pid));
        const int taskFd = ::openat(m_dirFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (taskFd < 0)
            return children; // gone
        const std::unique_ptr<DIR, DirCloser> tasks(::fdopendir(taskFd));
        if (!tasks) {
            ::close(taskFd);
            return children;
        }
        while (const dirent *entry = ::readdir(tasks.get())) {
            const std::optional<pid_t> tid = ProcDirectory::numberOfFolder(entry->d_name);
            if (tid && *tid != pid)
                readChildrenOfThread(pid, *tid, children);
        }
        return children;
    }

    void readChildrenOfThread(pid_t pid, pid_t tid, std::vector<pid_t> &children)
    {
        const std::optional<std::vector<pid_t>> forked = m_proc.childrenOfThread(pid, tid, maxProcesses);
        if (!forked) {
            fail();
            return;
        }
        children.insert(children.end(), forked->begin(), forked->end());
    }

    const ProcDirectory &m_proc;
    int m_dirFd;
    bool m_failed = false;
    std::vector<ProcessRecord> m_records;
    std::unordered_set<pid_t> m_read;
};

std::optional<ProcessTable> ProcessTreeReader::read(const ProcDirectory &proc, const QList<TabProcessQuery> &tabs)
{
    const FileDescriptor root(::open(QFile::encodeName(proc.root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen())
        return std::nullopt;
    Reading reading(proc, root.get());
    for (const TabProcessQuery &tab : tabs) {
        if (tab.shellPid <= 0) {
            if (tab.foregroundGroup > 0)
                return std::nullopt;
            continue;
        }
        const bool jobInFront = tab.foregroundGroup > 0 && tab.foregroundGroup != tab.shellPid;
        if (!jobInFront) {
            reading.readChildOfIdleShell(tab.shellPid);
            continue;
        }
        // The terminal started its shell as the leader of a new session, which a leader cannot
        // leave: the session has the shell's number.
        const pid_t session = tab.shellPid;
        reading.readTree(tab.shellPid, 0, session);
        // A leader that outlived its parent is no longer in the shell's tree, nor are the
        // processes it started.
        if (reading.hasRead(tab.foregroundGroup))
            continue;
        if (const ProcessRecord *leader = reading.readProcess(tab.foregroundGroup); leader && leader->session == session)
            reading.readTree(leader->pid, leader->threadCount, session);
    }
    if (reading.failed())
        return std::nullopt;
    return reading.take();
}
