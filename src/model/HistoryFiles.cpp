#include "HistoryFiles.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

void HistoryFiles::copyHistory(const QString& source, const QString& destination)
{
    if (!QFileInfo(source).isFile() || isSameFile(source, destination))
        return;
    createPrivateDirectories(QFileInfo(destination).path());
    if (!removeReplaceableFile(destination))
        return;
    if (QFile::copy(source, destination))
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
}

bool HistoryFiles::isSameFile(const QString& first, const QString& second)
{
    if (QDir::cleanPath(first) == QDir::cleanPath(second))
        return true;
    struct stat firstStatus {};
    struct stat secondStatus {};
    if (::stat(QFile::encodeName(first).constData(), &firstStatus) != 0
        || ::stat(QFile::encodeName(second).constData(), &secondStatus) != 0)
        return false;
    return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

void HistoryFiles::createPrivateDirectories(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned.isEmpty() || QFileInfo::exists(cleaned))
        return;
    createPrivateDirectories(QFileInfo(cleaned).path());
    QDir().mkdir(cleaned, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// True when nothing is left in the way of the copy: nothing was there, or a regular file of the
// history folder was removed.
bool HistoryFiles::removeReplaceableFile(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return true;
    if (!S_ISREG(status.st_mode) || !AppPaths::isInsideHistoryDirectory(path))
        return false;
    return QFile::remove(path);
}
