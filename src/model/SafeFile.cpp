#include "SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const char* step)
{
    return QString("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void syncDirectory(const QString& directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary file lives in the target's folder so the rename stays on one file system.
bool writeThroughTemporary(const QString& path, const QByteArray& bytes, int permissions,
                           QString& error)
{
    const QFileInfo target(path);
    QByteArray temporaryPath =
        QFile::encodeName(target.absolutePath() + "/." + target.fileName() + ".tmp-XXXXXX");
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("create");
        return false;
    }
    const char* failedStep = nullptr;
    if (::fchmod(fd, mode_t(permissions)) != 0)
        failedStep = "chmod";
    else if (!writeAll(fd, bytes))
        failedStep = "write";
    else if (::fsync(fd) != 0)
        failedStep = "sync";
    if (failedStep)
        error = systemError(failedStep);
    if (::close(fd) != 0 && !failedStep)
        error = systemError(failedStep = "close");
    if (!failedStep && ::rename(temporaryPath.constData(), QFile::encodeName(path).constData()) != 0)
        error = systemError(failedStep = "rename");
    if (failedStep) {
        ::unlink(temporaryPath.constData());
        return false;
    }
    syncDirectory(target.absolutePath());
    return true;
}

} // namespace

SafeFile::ReadResult SafeFile::read(const QString& path, qint64 maximumSize)
{
    QFile file(path);
    if (!file.exists())
        return {ReadStatus::Missing, {}};
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSize)
        return {ReadStatus::Unreadable, {}};
    QByteArray bytes = file.read(maximumSize + 1);
    if (bytes.size() > maximumSize || file.error() != QFile::NoError)
        return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Read, bytes};
}

bool SafeFile::writeAtomically(const QString& path, const QByteArray& bytes, int permissions,
                               QString* errorMessage)
{
    QString error;
    const bool written = writeThroughTemporary(path, bytes, permissions, error);
    if (!written && errorMessage)
        *errorMessage = error;
    return written;
}

QString SafeFile::setAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString asidePath = path + ".unreadable-" + stamp;
    for (int n = 2; QFileInfo::exists(asidePath); ++n)
        asidePath = path + ".unreadable-" + stamp + "-" + QString::number(n);
    return QFile::rename(path, asidePath) ? asidePath : QString();
}
