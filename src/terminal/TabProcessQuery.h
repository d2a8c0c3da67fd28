#pragma once

#include <QUuid>

#include <sys/types.h>

// What the session manager knows of one tab's shell: its process id (0 when it has none or the
// shell was already reaped), its pseudo-terminal master descriptor (-1 when none) and the
// terminal's foreground process group (0 until read from the descriptor, or when unknown).
struct TabProcessQuery {
    QUuid tabId;
    pid_t shellPid = 0;
    int masterFd = -1;
    pid_t foregroundGroup = 0;
};
