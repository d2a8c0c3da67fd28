#pragma once

#include "ProcDirectory.h"
#include "ProcessTable.h"
#include "TabProcessQuery.h"

#include <QList>

#include <cstddef>
#include <optional>
#include <vector>

#include <sys/types.h>

// Takes snapshots of the terminals' own process trees without listing the process table: from
// each shell it follows the kernel's lists of children (/proc/<pid>/task/<tid>/children), so a
// reading costs what the terminals run, whatever else the system runs.
//
// Of an idle shell (its terminal's foreground group is its own, or unknown) it reads one child,
// if there is one; of a shell with a job in front, every descendant in the shell's session (a
// foreground job may be a grandchild, as under a nested shell), and the group's leader with its
// descendants. The shells themselves are not read. The snapshot answers hasChildOf() for the
// shells exactly as the whole table would, and find() for the processes read. groupMembers()
// misses only a member that is in neither tree, one left to init when its parent ended; a
// leader left so is still read, by its number, which is the group's.
class ProcessTreeReader {
public:
    // More processes than this in the trees of one reading is no terminal's everyday work: the
    // listing of the whole table is then no dearer, and bounded by the system's size.
    static constexpr size_t maxProcesses = 4096;

    // The trees of the given tabs' shells (foreground groups filled in), read through `proc`
    // (which may keep the shells' files open). Nothing when the trees cannot be followed: the
    // kernel does not list children, a tab has a foreground group but no shell (its session is
    // unknown), or the trees hold more than maxProcesses.
    static std::optional<ProcessTable> read(const ProcDirectory &proc, const QList<TabProcessQuery> &tabs);

private:
    class Reading;
};
