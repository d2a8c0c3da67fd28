#include "DescriptorLimit.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <sys/resource.h>

namespace {

// Written once before any thread starts, read only afterwards (also in forked children).
rlimit originalLimit {};
bool raised = false;

} // namespace

void DescriptorLimit::raiseToHardLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    const rlimit original = limit;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    originalLimit = original;
    raised = true;
}

void DescriptorLimit::restoreOriginalInChild()
{
    if (raised)
        ::setrlimit(RLIMIT_NOFILE, &originalLimit);
}

int DescriptorLimit::available()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const int unknown = 1 << 30;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(unknown))
        return unknown;
    // Counting costs one descriptor of its own: with none left, none are available. Without
    // /proc nothing can be told, and nothing is refused.
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return errno == EMFILE || errno == ENFILE ? 0 : unknown;
    long open = -3; // ".", ".." and the folder's own descriptor
    while (::readdir(folder))
        ++open;
    ::closedir(folder);
    return int(std::max<long>(0, long(limit.rlim_cur) - open));
}
