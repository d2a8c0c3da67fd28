/*
 * Deletes a folder under the application's directory through open folder descriptors and *at calls
 * with no-follow flags, never through full paths after the first step. removeFolder confines the
 * path, opens the parent, checks that the entry is a real folder, empties it through
 * removeContents and then removes it. removeContents recurses into subfolders and returns how many
 * entries stayed, which removeFolder turns into its message.
 */
#include "PrivateFolderWipe.h"

#include "AppPaths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW and O_DIRECTORY make the open fail on a link or a non-folder; O_NONBLOCK keeps it
// from waiting on a special file.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool entryStatus(int folder, const char* name, struct stat& info)
{
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool PrivateFolderWipe::removeFolder(const QString& folder, QString* errorMessage)
{
    const auto fail = [&](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    const ConfinedPath path = AppPaths::tarnwickFile(folder);
    if (!path.isValid())
        return fail(QStringLiteral("it is outside %1").arg(AppPaths::tarnwickDirectory()));
    const FileDescriptor parent = path.openParentFolder(false);
    if (!parent.isOpen())
        return errno == ENOENT || fail(errno == ELOOP || errno == ENOTDIR
                                           ? QStringLiteral("a folder on its way is a symbolic link or a file")
                                           : systemError());
    const QByteArray name = QFile::encodeName(path.fileName());
    struct stat info {};
    if (!entryStatus(parent.get(), name.constData(), info))
        return errno == ENOENT || fail(systemError());
    if (S_ISLNK(info.st_mode))
        return fail(QStringLiteral("it is a symbolic link; the link was left in place"));
    if (!S_ISDIR(info.st_mode))
        return fail(QStringLiteral("it is not a folder"));
    const FileDescriptor opened(::openat(parent.get(), name.constData(), folderFlags));
    if (!opened.isOpen())
        return fail(systemError());
    const int kept = removeContents(opened.get());
    // ENOENT counts as success too: the folder went away between emptying and removal.
    if (::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    // With 3 entries kept the message says 3 could not be deleted; with none kept, the removal's
    // own error is given.
    return fail(kept > 0 ? QStringLiteral("%1 entries could not be deleted (links, special files, or no permission)").arg(kept)
                         : systemError());
}

int PrivateFolderWipe::removeContents(int folder)
{
    // fdopendir takes the descriptor it is given, so the listing gets its own copy.
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    // A listing that cannot be opened counts as one entry kept, so the caller reports the folder
    // as not removed.
    if (!listing)
        return 1;
    int kept = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (!entryStatus(folder, name, info)) {
            ++kept;
        } else if (S_ISREG(info.st_mode)) {
            kept += ::unlinkat(folder, name, 0) == 0 ? 0 : 1;
        } else if (S_ISDIR(info.st_mode)) {
            const FileDescriptor child(::openat(folder, name, folderFlags));
            const int keptInside = child.isOpen() ? removeContents(child.get()) : 1;
            // A subfolder adds what stayed inside plus one more if its own removal fails: 2
            // entries left inside and a failed removal give 3.
            kept += keptInside + (::unlinkat(folder, name, AT_REMOVEDIR) == 0 ? 0 : 1);
        } else {
            ++kept;
        }
    }
    ::closedir(listing);
    return kept;
}
