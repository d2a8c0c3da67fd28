#pragma once

#include "ProcessTable.h"

#include <QString>

#include <vector>

#include <sys/types.h>

// Takes snapshots of the part of the process table that belongs to a few terminals, at a cost
// that follows those terminals' processes rather than the whole system's.
//
// Between readings it keeps what it learnt of every process. A process is read again only when
// it is new (its /proc folder was not there before, or is another folder under the same number)
// or when it may belong to the terminals asked about. This is sound because the facts that place
// a process with a terminal cannot come to an unrelated process later: a process joins a session
// only by being forked into it, joins a process group only within its own session (and a
// terminal's foreground group always lies in the terminal's session), and gets a new parent only
// when its parent dies, which makes it a child of init or of a subreaper (a shell is neither).
class ProcessTableReader {
public:
    explicit ProcessTableReader(QString procRoot = QStringLiteral("/proc"));

    // The shells' processes: each shell, every process of its session, its children wherever
    // they are, and the members of the given process groups. Answers hasChildOf() for the
    // shells, groupMembers() for the groups and find() for all of those exactly as a snapshot of
    // the whole table would. An unreadable root gives an empty table.
    ProcessTable readScoped(const std::vector<pid_t> &shellPids, const std::vector<pid_t> &processGroups);
    // Every process, each read afresh.
    ProcessTable readAll();

    const QString &root() const { return m_root; }

private:
    struct KnownProcess {
        pid_t pid = 0;
        ino_t folder = 0; // tells a new process under a recycled number from the old one
        ProcessRecord record;
    };
    class Scope;

    ProcessTable read(Scope scope);

    QString m_root;
    std::vector<KnownProcess> m_known; // sorted by pid
};
