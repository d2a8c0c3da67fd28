#include "LeftoverTemporaries.h"

#include "FileDescriptor.h"
#include "SafeFile.h"

#include <QString>

#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

int LeftoverTemporaries::removeIn(int folder, int depth, long minimumAgeSeconds)
{
    if (folder < 0)
        return 0;
    // fdopendir takes the descriptor it is given, so the listing gets its own copy.
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing)
        return 0;
    // The precise clock: time() may read a coarse one that lags behind the stamp a file just
    // written gets, which would make the file look younger than it is.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && SafeFile::isTemporaryName(QString::fromLocal8Bit(name))
            && (minimumAgeSeconds <= 0 || now.tv_sec - info.st_mtime >= minimumAgeSeconds)) {
            removed += ::unlinkat(folder, name, 0) == 0 ? 1 : 0;
        } else if (S_ISDIR(info.st_mode) && depth > 0) {
            const FileDescriptor child(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (child.isOpen())
                removed += removeIn(child.get(), depth - 1, minimumAgeSeconds);
        }
    }
    ::closedir(listing);
    return removed;
}
