#include "TabShellFiles.h"

#include "AppPaths.h"
#include "PrivateFolderWipe.h"
#include "SafeFile.h"
#include "UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool TabShellFiles::prepareHistoryFile(const QString& historyPath)
{
    if (historyPath.isEmpty())
        return false;
    if (!AppPaths::isInsideTarnwickDirectory(historyPath))
        return prepareFileOutsideTarnwick(historyPath);
    return SafeFile::prepareRegularFile(AppPaths::tarnwickFile(historyPath), 0600);
}

QString TabShellFiles::writeStartupFiles(const QUuid& tabId, const QList<std::pair<QString, QByteArray>>& files)
{
    const QString folder = startupFolder(tabId);
    const ConfinedPath confined = AppPaths::tarnwickFile(folder);
    if (!confined.openAsFolder(true).isOpen())
        return {};
    for (const auto& [name, text] : files) {
        // A link planted where the file belongs is moved aside rather than silently replaced.
        SafeFile::prepareRegularFile(confined.child(name), 0600);
        // Rewritten before every shell start, so a crash costs nothing: no flush to disk.
        SafeFile::writeAtomically(confined.child(name), text, 0600, nullptr, false);
    }
    return folder;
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
