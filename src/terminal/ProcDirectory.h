#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// Reads the per-process files of /proc (or of a stand-in folder in tests) on demand: only the
// processes a poll cares about are read, and a process that is gone yields nothing.
class ProcDirectory {
public:
    explicit ProcDirectory(QString root = QStringLiteral("/proc"));

    const QString &root() const { return m_root; }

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

private:
    enum class ReadEnd { EndOfFile, FirstNul };
    std::optional<QByteArray> readSmallFile(pid_t pid, const char *name, qsizetype limit,
                                            ReadEnd end = ReadEnd::EndOfFile) const;
    std::optional<QByteArray> readLink(pid_t pid, const char *name) const;

    QString m_root;
};
