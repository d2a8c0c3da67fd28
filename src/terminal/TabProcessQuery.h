#pragma once

#include <QUuid>

#include <sys/types.h>

// What the session manager knows of one tab's shell: its process id (0 when it has none or the
// shell was already reaped) and its pseudo-terminal master descriptor (-1 when none).
struct TabProcessQuery {
    QUuid tabId;
    pid_t shellPid = 0;
    int masterFd = -1;
};
