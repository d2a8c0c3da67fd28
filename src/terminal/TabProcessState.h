#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <sys/types.h>

// What the session manager knows of one tab's shell: its process id (0 when it has none or the
// shell was already reaped) and its pseudo-terminal master descriptor (-1 when none).
struct TabProcessQuery {
    QUuid tabId;
    pid_t shellPid = 0;
    int masterFd = -1;
};

// The result of one poll over a list of tabs.
struct TabProcessState {
    QSet<QUuid> runningTabIds;                      // tabs whose shell has at least one child
    QHash<QUuid, QString> foregroundProcessNames;   // every polled tab gets a name
    QHash<QUuid, QString> workingDirectories;       // only tabs whose directory was found

    bool operator==(const TabProcessState &) const = default;
};
