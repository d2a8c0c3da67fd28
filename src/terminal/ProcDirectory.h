#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

// Reads the per-process files of /proc (or of a stand-in folder in tests) on demand: only the
// processes a poll cares about are read, and a process that is gone yields nothing.
//
// The files every poll reads of the same few processes (the tabs' shells) can be kept open
// from one poll to the next, so that each costs one read instead of a lookup, an open, a read
// and a close. A kept file stays bound to the process it was opened for.
class ProcDirectory {
public:
    explicit ProcDirectory(QString root = QStringLiteral("/proc"));
    // A copy keeps no files: a descriptor has one owner.
    ProcDirectory(const ProcDirectory &other);
    ProcDirectory &operator=(const ProcDirectory &other);
    ProcDirectory(ProcDirectory &&) noexcept = default;
    ProcDirectory &operator=(ProcDirectory &&) noexcept = default;

    const QString &root() const { return m_root; }

    // The number a folder of /proc or of a task folder names (a process or a thread); nothing
    // for any other name.
    static std::optional<pid_t> numberOfFolder(const char *name);

    // The start of the raw argument area, at least up to the NUL that ends argument zero when
    // there is one: arguments separated and ended by NUL bytes.
    std::optional<QByteArray> commandLine(pid_t pid) const;
    // The kernel's short name without its line feed.
    std::optional<QByteArray> shortName(pid_t pid) const;
    // The executable's path, without the " (deleted)" mark the kernel adds for a replaced file.
    std::optional<QByteArray> executablePath(pid_t pid) const;
    // The current directory's path as the kernel reports it (" (deleted)" kept: it then names
    // no existing directory).
    std::optional<QByteArray> currentDirectory(pid_t pid) const;

    // The processes one thread of a process forked that are still its children (empty when the
    // thread is gone). Nothing when that cannot be told: the kernel keeps no such lists (the
    // thread is there without one), or the list is longer than maxChildren.
    std::optional<std::vector<pid_t>> childrenOfThread(pid_t pid, pid_t tid, size_t maxChildren) const;
    // The number of the process's threads; 0 when it cannot be told.
    int threadCount(pid_t pid) const;

    // From now on keeps open the argument area and the main thread's list of children of these
    // processes, and closes those of any other. A process whose number now belongs to a new
    // process (its task folder is another one) gets files of its own. Files are opened only
    // while the descriptors DescriptorLimit reserves stay free.
    void keepOpen(const std::vector<pid_t> &pids);
    static constexpr int descriptorsPerProcess = 2;

private:
    struct KeptProcess {
        ino_t taskFolder = 0; // tells a new process under a recycled number from the old one
        int threads = 0;
        FileDescriptor commandLine;
        FileDescriptor mainThreadChildren;
    };

    QByteArray path(pid_t pid, const char *name) const;
    std::optional<QByteArray> readLink(pid_t pid, const char *name) const;
    const KeptProcess *kept(pid_t pid) const;

    QString m_root;
    QByteArray m_encodedRoot;
    std::unordered_map<pid_t, KeptProcess> m_kept;
};
