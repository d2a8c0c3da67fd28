#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

// One consistent reading of the process table for the tabs: which tabs run a command, the name of
// each inspected tab's foreground process and the current directory where one was found.
struct TabProcessState
{
    QSet<QUuid> runningTabIds;
    QHash<QUuid, QString> foregroundProcessNames;
    QHash<QUuid, QString> workingDirectories;

    bool operator==(const TabProcessState&) const = default;
};
