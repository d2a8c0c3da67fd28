#include "PrivateFolderWipe.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lstatPath(const QString& path, struct stat& info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

bool PrivateFolderWipe::isRealDirectory(const QString& path)
{
    struct stat info {};
    return lstatPath(path, info) && S_ISDIR(info.st_mode);
}

bool PrivateFolderWipe::removeFolder(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    const QString root = QDir::cleanPath(AppPaths::tarnwickDirectory());
    struct stat info {};
    if (!lstatPath(cleaned, info))
        return true;
    if (!cleaned.startsWith(root + u'/') || !isRealDirectory(root) || !S_ISDIR(info.st_mode))
        return false;
    // Every folder between ~/.tarnwick and this one must be a real folder too.
    for (QString parent = QDir::cleanPath(cleaned + QStringLiteral("/..")); parent != root;
         parent = QDir::cleanPath(parent + QStringLiteral("/.."))) {
        if (!isRealDirectory(parent) || parent.length() <= root.length())
            return false;
    }
    removeContents(cleaned);
    ::rmdir(QFile::encodeName(cleaned).constData());
    return !lstatPath(cleaned, info);
}

void PrivateFolderWipe::removeContents(const QString& folder)
{
    const QDir directory(folder);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : directory.entryList(everything)) {
        const QString path = folder + u'/' + name;
        struct stat info {};
        if (!lstatPath(path, info))
            continue;
        if (S_ISREG(info.st_mode)) {
            ::unlink(QFile::encodeName(path).constData());
        } else if (S_ISDIR(info.st_mode)) {
            removeContents(path);
            ::rmdir(QFile::encodeName(path).constData());
        }
    }
}
