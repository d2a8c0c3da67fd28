#pragma once

#include "TabItem.h"
#include "Workspace.h"

#include <QUuid>

#include <variant>

// An entry of the in-memory undo stack of closes: either a tab with the window it belonged to and
// its position there, or a whole window with its tabs.
struct ClosedTabRecord
{
    QUuid workspaceId;
    TabItem tab;
    qint64 index = 0;
};

struct ClosedWorkspaceRecord
{
    Workspace workspace;
};

using ClosedItemRecord = std::variant<ClosedTabRecord, ClosedWorkspaceRecord>;
