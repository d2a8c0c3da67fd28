/*
 * Reads, writes and copies per-tab history files. Paths inside the tarnwick folder go through
 * AppPaths::tarnwickFile and SafeFile, so no link is followed there and writes are atomic with
 * mode 0600. copyHistory chains isSameFile, isReplaceable, read and write, and quietly stops at
 * the first step that refuses.
 */
#include "HistoryFiles.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

void HistoryFiles::copyHistory(const QString& source, const QString& destination)
{
    // The same-file test comes first, so a copy never replaces its own source.
    if (isSameFile(source, destination) || !isReplaceable(destination))
        return;
    const SafeFile::ReadResult history = read(source);
    // Any status but Read copies nothing, and the result of write is dropped.
    if (history.status == SafeFile::ReadStatus::Read)
        write(destination, history.bytes);
}

SafeFile::ReadResult HistoryFiles::read(const QString& path)
{
    if (AppPaths::isInsideTarnwickDirectory(path))
        return SafeFile::read(AppPaths::tarnwickFile(path));
    return SafeFile::read(path);
}

bool HistoryFiles::write(const QString& path, const QByteArray& bytes, QString* errorMessage)
{
    if (!AppPaths::isInsideTarnwickDirectory(path)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("it is outside %1").arg(AppPaths::tarnwickDirectory());
        return false;
    }
    return SafeFile::writeAtomically(AppPaths::tarnwickFile(path), bytes, 0600, errorMessage);
}

bool HistoryFiles::isSameFile(const QString& first, const QString& second)
{
    // Equal cleaned paths match without touching the disk; otherwise device and inode are
    // compared, so a link to the same file matches too. A path that stat cannot reach counts as a
    // different file.
    if (QDir::cleanPath(first) == QDir::cleanPath(second))
        return true;
    struct stat firstStatus {};
    struct stat secondStatus {};
    if (::stat(QFile::encodeName(first).constData(), &firstStatus) != 0
        || ::stat(QFile::encodeName(second).constData(), &secondStatus) != 0)
        return false;
    return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

// True when the destination may be written: it lies in the history folder and holds nothing, or
// a regular file. A link, folder or special file there is left alone.
bool HistoryFiles::isReplaceable(const QString& path)
{
    if (!AppPaths::isInsideHistoryDirectory(path))
        return false;
    const ConfinedPath file = AppPaths::tarnwickFile(path);
    const FileDescriptor folder = file.openParentFolder(false);
    // A parent folder missing with ENOENT means nothing is there yet, so the write may go ahead;
    // any other failure refuses it.
    if (!folder.isOpen())
        return errno == ENOENT;
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link at the destination fails the S_ISREG
    // test.
    if (::fstatat(folder.get(), QFile::encodeName(file.fileName()).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}
