#include "TabShellFiles.h"

#include "AppPaths.h"
#include "PrivateFolderWipe.h"
#include "SafeFile.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A history path outside ~/.tarnwick is one the program chose itself; it is only ever created
// new (O_EXCL, never through a link) and used when a regular file is there.
bool prepareFileOutsideTarnwick(const QString& historyPath)
{
    QDir().mkpath(QFileInfo(historyPath).path());
    const QByteArray encoded = QFile::encodeName(historyPath);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    struct stat info {};
    return ::lstat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QString TabShellFiles::startupFolder(const QUuid& tabId)
{
    return AppPaths::startupDirectory() + QLatin1Char('/') + UuidText::canonical(tabId);
}

namespace {

const QString temporaryStartupPrefix = QStringLiteral("tarnwick-zdot-");

bool fail(QString* errorMessage, const QString& reason)
{
    if (errorMessage)
        *errorMessage = reason;
    return false;
}

// zsh opens its history file for appending; a file it could not open that way would lose every
// command silently.
bool appendable(const ConfinedPath& file, QString* errorMessage)
{
    const FileDescriptor folder = file.openParentFolder(false);
    const FileDescriptor opened(folder.isOpen() ? ::openat(folder.get(), QFile::encodeName(file.fileName()).constData(),
                                                           O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                                : -1);
    if (opened.isOpen())
        return true;
    return fail(errorMessage, QStringLiteral("it cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

bool TabShellFiles::prepareHistoryFile(const QString& historyPath, QString* errorMessage)
{
    if (historyPath.isEmpty())
        return fail(errorMessage, QStringLiteral("no history path"));
    if (!AppPaths::isInsideTarnwickDirectory(historyPath)) {
        return prepareFileOutsideTarnwick(historyPath)
               || fail(errorMessage, ConfinedPath::whyFolderUnusable(QFileInfo(historyPath).path(), errno));
    }
    const ConfinedPath file = AppPaths::tarnwickFile(historyPath);
    if (!file.openParentFolder(true).isOpen())
        return fail(errorMessage, ConfinedPath::whyFolderUnusable(QFileInfo(historyPath).path(), errno));
    return SafeFile::prepareRegularFile(file, 0600, errorMessage) && appendable(file, errorMessage);
}

QString TabShellFiles::writeStartupFiles(const QUuid& tabId, const QList<std::pair<QString, QByteArray>>& files,
                                         QString* errorMessage)
{
    const QString folder = startupFolder(tabId);
    const ConfinedPath confined = AppPaths::tarnwickFile(folder);
    if (!confined.openAsFolder(true).isOpen()) {
        fail(errorMessage, ConfinedPath::whyFolderUnusable(folder, errno));
        return {};
    }
    for (const auto& [name, text] : files) {
        QString error;
        // A link planted where the file belongs is moved aside rather than silently replaced.
        // Rewritten before every shell start, so a crash costs nothing: no flush to disk.
        if (!SafeFile::prepareRegularFile(confined.child(name), 0600, &error)
            || !SafeFile::writeAtomically(confined.child(name), text, 0600, &error, false)) {
            fail(errorMessage, QStringLiteral("%1 could not be written: %2").arg(name, error));
            return {};
        }
    }
    return folder;
}

QString TabShellFiles::writeTemporaryStartupFiles(const QList<std::pair<QString, QByteArray>>& files,
                                                  QString* errorMessage)
{
    // mkdtemp makes a new folder only this user can enter, under a name nobody could plant.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + temporaryStartupPrefix + "XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        fail(errorMessage, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const QString folder = QFile::decodeName(pattern);
    for (const auto& [name, text] : files) {
        QString error;
        if (!SafeFile::writeAtomically(folder + QLatin1Char('/') + name, text, 0600, &error)) {
            removeTemporaryStartupFolder(folder);
            fail(errorMessage, QStringLiteral("%1 could not be written: %2").arg(name, error));
            return {};
        }
    }
    return folder;
}

bool TabShellFiles::isTemporaryStartupFolder(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    return info.path() == QDir::cleanPath(QDir::tempPath()) && info.fileName().startsWith(temporaryStartupPrefix);
}

void TabShellFiles::removeTemporaryStartupFolder(const QString& folder)
{
    if (!isTemporaryStartupFolder(folder))
        return;
    // The folder is private and holds only the files written above; links inside are removed,
    // never followed.
    QDir(folder).removeRecursively();
}

void TabShellFiles::removeStartupFolder(const QUuid& tabId)
{
    PrivateFolderWipe::removeFolder(startupFolder(tabId));
}

bool TabShellFiles::removeHistoryFile(const QString& historyPath, QString* errorMessage)
{
    if (!AppPaths::isInsideTarnwickDirectory(historyPath)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("it is outside %1").arg(AppPaths::tarnwickDirectory());
        return false;
    }
    return SafeFile::removeRegularFile(AppPaths::tarnwickFile(historyPath), errorMessage);
}
