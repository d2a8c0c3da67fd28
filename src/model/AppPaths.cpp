/*
 * Builds every path Tarnwick uses from $HOME and $XDG_DATA_HOME, and cleans the home path once so
 * the folders derived from it compare as plain text. The two inside-checks judge a path by its
 * text against those folders, never by what is on disk.
 */
#include "AppPaths.h"

#include "AppIdentity.h"
#include "UuidText.h"

#include <QDir>
#include <QFileInfo>

QString AppPaths::homeDirectory()
{
    return QDir::cleanPath(QDir::homePath());
}

QString AppPaths::defaultStorageDirectory()
{
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules say a relative value is invalid and must be ignored.
    const QString base = QDir::isAbsolutePath(xdgDataHome) ? QDir::cleanPath(xdgDataHome)
                                                           : homeDirectory() + "/.local/share";
    return base + "/" + AppIdentity::applicationName();
}

QString AppPaths::tarnwickDirectory()
{
    return homeDirectory() + "/.tarnwick";
}

QString AppPaths::historyDirectory()
{
    return tarnwickDirectory() + "/history";
}

QString AppPaths::startupDirectory()
{
    return tarnwickDirectory() + "/zdot";
}

QString AppPaths::defaultHistoryPath(const QUuid& tabId)
{
    return historyDirectory() + "/" + UuidText::canonical(tabId) + ".zsh_history";
}

bool AppPaths::isInsideHistoryDirectory(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    // cleanPath folds ".." parts first, so /home/u/.tarnwick/history/../x becomes
    // /home/u/.tarnwick/x. Its parent then no longer equals the history folder, and the path is
    // refused.
    const QFileInfo cleaned(QDir::cleanPath(path));
    const QString name = cleaned.fileName();
    // The parent path must match exactly, so only direct children pass; a file in a subfolder has
    // a longer parent and fails.
    return cleaned.path() == historyDirectory() && !name.isEmpty() && name != "." && name != "..";
}

bool AppPaths::isInsideTarnwickDirectory(const QString& path)
{
    // A relative path is refused here whatever ConfinedPath would make of it.
    return QDir::isAbsolutePath(path) && tarnwickFile(path).isValid();
}

ConfinedPath AppPaths::tarnwickFile(const QString& path)
{
    return ConfinedPath(tarnwickDirectory(), path, true);
}
