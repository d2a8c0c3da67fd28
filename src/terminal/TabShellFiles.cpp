#include "TabShellFiles.h"

#include "AppPaths.h"
#include "SafeFile.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRealFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

QString TabShellFiles::startupFolder(const QUuid& tabId)
{
    return AppPaths::startupDirectory() + QLatin1Char('/') + UuidText::canonical(tabId);
}

void TabShellFiles::createPrivateFolders(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    QString path;
    for (const QString& part : cleaned.split(QLatin1Char('/'))) {
        path += part.isEmpty() && path.isEmpty() ? QString() : QLatin1Char('/') + part;
        if (path.isEmpty() || QFileInfo::exists(path))
            continue;
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
}

void TabShellFiles::prepareHistoryFile(const QString& historyPath)
{
    if (historyPath.isEmpty())
        return;
    createPrivateFolders(QFileInfo(historyPath).path());
    // O_EXCL: an existing file, or a link planted where the file should be, is left alone.
    const int fd = ::open(QFile::encodeName(historyPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

QString TabShellFiles::writeStartupFile(const QUuid& tabId, const QByteArray& text)
{
    const QString folder = startupFolder(tabId);
    createPrivateFolders(folder);
    SafeFile::writeAtomically(folder + QStringLiteral("/.zshrc"), text, 0600);
    return folder;
}

bool TabShellFiles::isLinkFreePathInsideTarnwick(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString root = AppPaths::tarnwickDirectory();
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(root + QLatin1Char('/')))
        return false;
    for (QString folder = QFileInfo(cleaned).path(); folder.size() >= root.size();
         folder = QFileInfo(folder).path()) {
        if (!isRealFolder(folder))
            return false;
        if (folder == root)
            return true;
    }
    return false;
}

bool TabShellFiles::removeRegularFile(const QString& path)
{
    if (!isLinkFreePathInsideTarnwick(path))
        return false;
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::unlink(encoded.constData()) == 0;
}

bool TabShellFiles::removeHistoryFile(const QString& historyPath)
{
    return removeRegularFile(historyPath);
}

void TabShellFiles::removeStartupFolder(const QUuid& tabId)
{
    const QString folder = startupFolder(tabId);
    if (!isLinkFreePathInsideTarnwick(folder + QStringLiteral("/.zshrc")))
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        removeRegularFile(entry.filePath());
    // Only succeeds when nothing else is left: a folder or link inside stays, and so does this.
    ::rmdir(QFile::encodeName(folder).constData());
}
