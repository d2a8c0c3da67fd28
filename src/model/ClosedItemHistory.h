#pragma once

#include "ClosedItemRecord.h"
#include "TabItem.h"
#include "Workspace.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The undo stack of closes: what a close of a tab or a window records and leaves of the window
// list, and what undo brings back, last closed first. Every close is kept, in memory only, until
// it is undone. It works on copies of the window list; the owner stores the result, ends the
// closed tabs' terminals and moves the focus.
class ClosedItemHistory
{
public:
    // Where a restored tab whose window is gone meanwhile comes back.
    static constexpr double restoredWorkspaceX = 20;
    static constexpr double restoredWorkspaceY = 20;
    static constexpr double restoredWorkspaceWidth = 680;
    static constexpr double restoredWorkspaceHeight = 440;

    struct Closed
    {
        QList<Workspace> workspaces;
        // The tabs whose terminals end with the close, in window order.
        QList<TabItem> closedTabs;
        // The whole window left the list: its last tab was closed, or it was closed itself.
        bool windowGone = false;
    };

    struct Restored
    {
        QList<Workspace> workspaces;
        // The window that holds what came back; it is shown and focused.
        QUuid workspaceId;
    };

    // Records the tab with its window and position and returns the windows without it; the
    // window goes with its last tab. Nothing when the ids name no tab.
    std::optional<Closed> closeTab(const QList<Workspace>& workspaces, const QUuid& workspaceId,
                                   const QUuid& tabId);
    // Records the window with its tabs and returns the windows without it.
    std::optional<Closed> closeWorkspace(const QList<Workspace>& workspaces, const QUuid& id);
    // Takes the last close off the stack and returns the windows with it back. A tab returns to
    // its recorded position (at the end when fewer tabs are left) and becomes active; a tab whose
    // window is gone comes back in a window of its own under the old window id. An id in use
    // meanwhile is renewed (see withFreshIdIfTaken). Nothing when the stack is empty.
    std::optional<Restored> undoLastClose(const QList<Workspace>& workspaces);

    // Last closed at the end.
    QList<ClosedItemRecord>& records() { return m_records; }
    const QList<ClosedItemRecord>& records() const { return m_records; }

    // The history file a close may delete: only one inside the history folder, so a path that
    // came from elsewhere is never deleted by a close.
    static std::optional<QString> historyPathForRemoval(const TabItem& tab);

private:
    static Restored restoreTab(QList<Workspace> workspaces, const ClosedTabRecord& record);
    static Restored restoreWorkspace(QList<Workspace> workspaces, const ClosedWorkspaceRecord& record);
    // A tab whose id is in use gets a new id and its own history file, a copy of its old one.
    static TabItem withFreshIdIfTaken(const TabItem& tab, QSet<QUuid>& takenTabIds);

    QList<ClosedItemRecord> m_records;
};
