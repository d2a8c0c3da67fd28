#include "ProcDirectory.h"

#include "DescriptorLimit.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each entry of a list of children takes at most 11 bytes ("2147483647 ").
constexpr qsizetype maxListEntry = 11;

// Where reading a file may stop before its end is seen: at the first NUL, or after a read that
// left room for another entry of a list. The kernel fills a read of such a list with whole
// entries until the list ends or the next entry does not fit (in the read, or in its buffer of
// at least a page, which needs a byte to spare), so such a read has reached the end, and the
// call that would say so is saved.
enum class ReadEnd { EndOfFile, FirstNul, EndOfList };

// Reads an open file from its start: up to `limit` bytes or until `end`. Nothing when the
// first read fails (the process of a kept file is gone).
std::optional<QByteArray> readFromStart(int fd, qsizetype limit, ReadEnd end)
{
    QByteArray content;
    char buffer[4096];
    while (content.size() < limit) {
        const size_t wanted = size_t(std::min<qsizetype>(qsizetype(sizeof buffer), limit - content.size()));
        const ssize_t n = ::pread(fd, buffer, wanted, off_t(content.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && content.isEmpty())
            return std::nullopt;
        if (n <= 0)
            break;
        content.append(buffer, n);
        if (end == ReadEnd::FirstNul && std::memchr(buffer, '\0', size_t(n)))
            break;
        if (end == ReadEnd::EndOfList && n + maxListEntry < qsizetype(wanted))
            break;
    }
    return content;
}

std::optional<QByteArray> readSmallFile(const QByteArray &path, qsizetype limit, ReadEnd end = ReadEnd::EndOfFile)
{
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    return readFromStart(file.get(), limit, end);
}

// "12 345 " -> 12, 345; stops at the first thing that is not a number.
std::vector<pid_t> parsePids(std::string_view text)
{
    std::vector<pid_t> pids;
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
    return pids;
}

// A task folder counts a link for each thread's folder, as file systems count subfolders: one
// stat call tells the threads without reading and parsing the stat line. 0 when the count does
// not tell (a stand-in folder on a file system that does not count subfolders).
int threadsFromLinkCount(const struct stat &taskFolder)
{
    if (taskFolder.st_nlink <= 2)
        return 0;
    return int(std::min<nlink_t>(taskFolder.st_nlink - 2, nlink_t(INT_MAX)));
}

} // namespace

std::optional<pid_t> ProcDirectory::numberOfFolder(const char *name)
{
    const char *end = name;
    while (*end >= '0' && *end <= '9')
        ++end;
    if (end == name || *end != '\0')
        return std::nullopt;
    long number = 0;
    const auto result = std::from_chars(name, end, number);
    if (result.ec != std::errc() || number <= 0 || number != long(pid_t(number)))
        return std::nullopt;
    return pid_t(number);
}

ProcDirectory::ProcDirectory(QString root)
    : m_root(std::move(root)), m_encodedRoot(QFile::encodeName(m_root))
{
}

ProcDirectory::ProcDirectory(const ProcDirectory &other)
    : m_root(other.m_root), m_encodedRoot(other.m_encodedRoot)
{
}

ProcDirectory &ProcDirectory::operator=(const ProcDirectory &other)
{
    if (this != &other) {
        m_root = other.m_root;
        m_encodedRoot = other.m_encodedRoot;
        m_kept.clear();
    }
    return *this;
}

QByteArray ProcDirectory::path(pid_t pid, const char *name) const
{
    return m_encodedRoot + '/' + QByteArray::number(pid) + '/' + name;
}

std::optional<QByteArray> ProcDirectory::readLink(pid_t pid, const char *name) const
{
    if (pid <= 0)
        return std::nullopt;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path(pid, name).constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return std::nullopt;
    return QByteArray(buffer, n);
}

const ProcDirectory::KeptProcess *ProcDirectory::kept(pid_t pid) const
{
    const auto it = m_kept.find(pid);
    return it == m_kept.end() ? nullptr : &it->second;
}

std::optional<QByteArray> ProcDirectory::commandLine(pid_t pid) const
{
    // Only argument zero is ever used; the first few KiB hold it. Reading on to the end costs
    // another pass over the process's memory, so reading stops once argument zero is whole.
    constexpr qsizetype limit = 4096;
    if (const KeptProcess *process = kept(pid); process && process->commandLine.isOpen())
        return readFromStart(process->commandLine.get(), limit, ReadEnd::FirstNul);
    if (pid <= 0)
        return std::nullopt;
    return readSmallFile(path(pid, "cmdline"), limit, ReadEnd::FirstNul);
}

std::optional<QByteArray> ProcDirectory::shortName(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    auto name = readSmallFile(path(pid, "comm"), 256);
    if (name && name->endsWith('\n'))
        name->chop(1);
    return name;
}

std::optional<QByteArray> ProcDirectory::executablePath(pid_t pid) const
{
    auto path = readLink(pid, "exe");
    static constexpr QByteArrayView deletedMark(" (deleted)");
    if (path && path->endsWith(deletedMark))
        path->chop(deletedMark.size());
    return path;
}

std::optional<QByteArray> ProcDirectory::currentDirectory(pid_t pid) const
{
    return readLink(pid, "cwd");
}

std::optional<std::vector<pid_t>> ProcDirectory::childrenOfThread(pid_t pid, pid_t tid, size_t maxChildren) const
{
    if (pid <= 0 || tid <= 0)
        return std::vector<pid_t>();
    // Reading stops one byte after the longest list of maxChildren entries could end.
    const qsizetype limit = qsizetype(std::min<size_t>(maxChildren, size_t(INT_MAX / 16))) * maxListEntry + 1;
    std::optional<QByteArray> text;
    if (const KeptProcess *process = tid == pid ? kept(pid) : nullptr; process && process->mainThreadChildren.isOpen()) {
        text = readFromStart(process->mainThreadChildren.get(), limit, ReadEnd::EndOfList);
    } else {
        char name[48];
        std::snprintf(name, sizeof name, "task/%d/children", int(tid));
        const FileDescriptor file(::open(path(pid, name).constData(), O_RDONLY | O_CLOEXEC));
        if (!file.isOpen()) {
            // The thread may have ended; a thread that is there without the file means the
            // kernel keeps no such lists.
            const int openError = errno;
            std::snprintf(name, sizeof name, "task/%d", int(tid));
            struct stat threadFolder {};
            if (openError == ENOENT && ::stat(path(pid, name).constData(), &threadFolder) == 0)
                return std::nullopt;
            return std::vector<pid_t>();
        }
        text = readFromStart(file.get(), limit, ReadEnd::EndOfList);
    }
    if (!text)
        return std::vector<pid_t>(); // gone
    if (text->size() >= limit)
        return std::nullopt;
    std::vector<pid_t> children = parsePids(std::string_view(text->constData(), size_t(text->size())));
    if (children.size() > maxChildren)
        return std::nullopt;
    return children;
}

int ProcDirectory::threadCount(pid_t pid) const
{
    if (const KeptProcess *process = kept(pid))
        return process->threads;
    struct stat taskFolder {};
    if (pid <= 0 || ::stat(path(pid, "task").constData(), &taskFolder) != 0)
        return 0;
    return threadsFromLinkCount(taskFolder);
}

void ProcDirectory::keepOpen(const std::vector<pid_t> &pids)
{
    // Kept files come out of the descriptors every terminal reserves for them, never out of
    // the reserve that keeps saving files and opening dialogs possible: counting what is free
    // costs a listing, so it is done only when some process needs new files.
    std::optional<int> room;
    std::unordered_map<pid_t, KeptProcess> keep;
    for (const pid_t pid : pids) {
        struct stat taskFolder {};
        if (pid <= 0 || keep.contains(pid) || ::stat(path(pid, "task").constData(), &taskFolder) != 0)
            continue;
        KeptProcess process;
        // The kept files hold the process's folders, so the same process keeps its task
        // folder; a new one under the number gets new folders. A process that found no room
        // for files is read by path for as long as it lives.
        const auto old = m_kept.find(pid);
        if (old != m_kept.end() && old->second.taskFolder == taskFolder.st_ino) {
            process = std::move(old->second);
        } else {
            process.taskFolder = taskFolder.st_ino;
            if (!room)
                room = DescriptorLimit::available() - DescriptorLimit::reserve;
            if (*room >= descriptorsPerProcess) {
                *room -= descriptorsPerProcess;
                char name[48];
                std::snprintf(name, sizeof name, "task/%d/children", int(pid));
                process.commandLine = FileDescriptor(::open(path(pid, "cmdline").constData(), O_RDONLY | O_CLOEXEC));
                process.mainThreadChildren = FileDescriptor(::open(path(pid, name).constData(), O_RDONLY | O_CLOEXEC));
            }
        }
        process.threads = threadsFromLinkCount(taskFolder);
        keep.emplace(pid, std::move(process));
    }
    m_kept = std::move(keep);
}
