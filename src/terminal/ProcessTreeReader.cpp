#include "ProcessTreeReader.h"

#include "FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// "12 345 " -> 12, 345; stops at the first thing that is not a number.
void appendNumbers(std::string_view text, std::vector<pid_t> &pids)
{
    const char *pos = text.data();
    const char *const end = text.data() + text.size();
    while (pos < end) {
        while (pos < end && (*pos == ' ' || *pos == '\n'))
            ++pos;
        if (pos == end)
            break;
        long pid = 0;
        const auto result = std::from_chars(pos, end, pid);
        if (result.ec != std::errc() || pid <= 0 || pid != long(pid_t(pid)))
            break;
        pids.push_back(pid_t(pid));
        pos = result.ptr;
    }
}

} // namespace

// One reading: what has been read so far, and whether the trees could be followed at all.
class ProcessTreeReader::Reading {
public:
    explicit Reading(int procDirFd) : m_dirFd(procDirFd) {}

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

    // Reads the children of an idle shell: whether it has any is all that is asked of them.
    void readChildrenOfIdleShell(pid_t shellPid)
    {
        for (const pid_t child : childrenOf(shellPid, 0, AnyChildWillDo::Yes))
            readProcess(child);
    }

    // Reads the descendants of a process within the given session (the process's record is
    // copied: reading the others may move the records).
    void readTree(ProcessRecord top, pid_t session)
    {
        std::deque<ProcessRecord> pending {std::move(top)};
        while (!pending.empty() && !m_failed) {
            const ProcessRecord next = std::move(pending.front());
            pending.pop_front();
            for (const pid_t child : childrenOf(next.pid, next.threadCount, AnyChildWillDo::No)) {
                const ProcessRecord *record = readProcess(child);
                // A process that left the session takes no part of it along: its children
                // are in its own session or one further down.
                if (record && record->session == session)
                    pending.push_back(*record);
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
            threads = threadCountOf(pid);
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
            long tid = 0;
            const char *const end = entry->d_name + std::char_traits<char>::length(entry->d_name);
            const auto result = std::from_chars(entry->d_name, end, tid);
            if (result.ec == std::errc() && result.ptr == end && tid > 0 && tid != pid && tid == long(pid_t(tid)))
                readChildrenOfThread(pid, pid_t(tid), children);
        }
        return children;
    }

    // The number of a process's threads from the link count of its task folder, which counts
    // each thread's folder as file systems count subfolders: one stat call instead of reading
    // and parsing the process's stat line. 0 when the count does not tell (the process is gone,
    // or a stand-in folder is on a file system that does not count subfolders).
    int threadCountOf(pid_t pid) const
    {
        char path[32];
        std::snprintf(path, sizeof path, "%d/task", int(pid));
        struct stat taskFolder {};
        if (::fstatat(m_dirFd, path, &taskFolder, 0) != 0 || taskFolder.st_nlink <= 2)
            return 0;
        return int(std::min<nlink_t>(taskFolder.st_nlink - 2, nlink_t(INT_MAX)));
    }

    void readChildrenOfThread(pid_t pid, pid_t tid, std::vector<pid_t> &children)
    {
        char path[64];
        std::snprintf(path, sizeof path, "%d/task/%d/children", int(pid), int(tid));
        const FileDescriptor file(::openat(m_dirFd, path, O_RDONLY | O_CLOEXEC));
        if (!file.isOpen()) {
            // The thread may have ended; a thread that is there without the file means the
            // kernel keeps no such lists.
            const int openError = errno;
            std::snprintf(path, sizeof path, "%d/task/%d", int(pid), int(tid));
            struct stat threadFolder {};
            if (openError == ENOENT && ::fstatat(m_dirFd, path, &threadFolder, 0) == 0)
                fail();
            return;
        }
        // Each child takes at most 11 bytes ("2147483647 "); a longer list is over the bound.
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            if (text.size() > maxProcesses * 11) {
                fail();
                return;
            }
        }
        // A number cut short by the end of a read can only be the last one, which is whole
        // once the file is read to its end.
        appendNumbers(text, children);
    }

    int m_dirFd;
    bool m_failed = false;
    std::vector<ProcessRecord> m_records;
    std::unordered_set<pid_t> m_read;
};

ProcessTreeReader::ProcessTreeReader(QString procRoot)
    : m_root(std::move(procRoot))
{
}

std::optional<ProcessTable> ProcessTreeReader::read(const QList<TabProcessQuery> &tabs) const
{
    const FileDescriptor root(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return std::nullopt;
    Reading reading(root.get());
    for (const TabProcessQuery &tab : tabs) {
        if (tab.shellPid <= 0) {
            if (tab.foregroundGroup > 0)
                return std::nullopt;
            continue;
        }
        const bool jobInFront = tab.foregroundGroup > 0 && tab.foregroundGroup != tab.shellPid;
        if (!jobInFront) {
            reading.readChildrenOfIdleShell(tab.shellPid);
            continue;
        }
        const ProcessRecord *shell = reading.readProcess(tab.shellPid);
        if (!shell)
            continue;
        const pid_t session = shell->session;
        reading.readTree(*shell, session);
        // A leader that outlived its parent is no longer in the shell's tree, nor are the
        // processes it started.
        if (reading.hasRead(tab.foregroundGroup))
            continue;
        const ProcessRecord *leader = reading.readProcess(tab.foregroundGroup);
        if (leader && leader->session == session)
            reading.readTree(*leader, session);
    }
    if (reading.failed())
        return std::nullopt;
    return reading.take();
}
