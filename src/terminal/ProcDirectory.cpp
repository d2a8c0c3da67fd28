#include "ProcDirectory.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

ProcDirectory::ProcDirectory(QString root)
    : m_root(std::move(root))
{
}

std::optional<QByteArray> ProcDirectory::readSmallFile(pid_t pid, const char *name, qsizetype limit,
                                                       ReadEnd end) const
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(m_root) + '/' + QByteArray::number(pid) + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray content(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        const ssize_t n = ::read(fd, content.data() + filled, size_t(limit - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const char *const added = content.constData() + filled;
        filled += n;
        if (end == ReadEnd::FirstNul && std::memchr(added, '\0', size_t(n)))
            break;
    }
    ::close(fd);
    content.truncate(filled);
    return content;
}

std::optional<QByteArray> ProcDirectory::readLink(pid_t pid, const char *name) const
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(m_root) + '/' + QByteArray::number(pid) + '/' + name;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return std::nullopt;
    return QByteArray(buffer, n);
}

std::optional<QByteArray> ProcDirectory::commandLine(pid_t pid) const
{
    // Only argument zero is ever used; the first few KiB hold it. Reading on to the end costs
    // another pass over the process's memory, so reading stops once argument zero is whole.
    return readSmallFile(pid, "cmdline", 4096, ReadEnd::FirstNul);
}

std::optional<QByteArray> ProcDirectory::shortName(pid_t pid) const
{
    auto name = readSmallFile(pid, "comm", 256);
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
