#include "ClosedItemHistory.h"

#include "AppPaths.h"
#include "HistoryFiles.h"
#include "WorkspaceList.h"

#include <algorithm>

namespace {

QSet<QUuid> allTabIds(const QList<Workspace>& workspaces)
{
    QSet<QUuid> ids;
    for (const Workspace& workspace : workspaces) {
        for (const TabItem& tab : workspace.tabs)
            ids.insert(tab.id);
    }
    return ids;
}

} // namespace

std::optional<ClosedItemHistory::Closed> ClosedItemHistory::closeTab(const QList<Workspace>& workspaces,
                                                                     const QUuid& workspaceId, const QUuid& tabId)
{
    const qsizetype index = WorkspaceList::indexOf(workspaces, workspaceId);
    const qsizetype tabIndex = index < 0 ? -1 : WorkspaceList::indexOfTab(workspaces[index], tabId);
    if (tabIndex < 0)
        return std::nullopt;
    const TabItem tab = workspaces[index].tabs[tabIndex];
    m_records.append(ClosedTabRecord{workspaceId, tab, tabIndex});

    Closed closed{workspaces, {tab}, false};
    Workspace& window = closed.workspaces[index];
    window.tabs.removeAt(tabIndex);
    // The rightmost tab takes over, not the closed tab's neighbour.
    if (!window.tabs.isEmpty() && window.activeTabId == tabId)
        window.activeTabId = window.tabs.last().id;
    closed.windowGone = window.tabs.isEmpty();
    if (closed.windowGone)
        closed.workspaces.removeAt(index);
    return closed;
}

std::optional<ClosedItemHistory::Closed> ClosedItemHistory::closeWorkspace(const QList<Workspace>& workspaces,
                                                                           const QUuid& id)
{
    const qsizetype index = WorkspaceList::indexOf(workspaces, id);
    if (index < 0)
        return std::nullopt;
    const Workspace window = workspaces[index];
    m_records.append(ClosedWorkspaceRecord{window});
    Closed closed{workspaces, window.tabs, true};
    closed.workspaces.removeIf([&](const Workspace& w) { return w.id == id; });
    return closed;
}

std::optional<ClosedItemHistory::Restored> ClosedItemHistory::undoLastClose(const QList<Workspace>& workspaces)
{
    if (m_records.isEmpty())
        return std::nullopt;
    const ClosedItemRecord record = m_records.takeLast();
    if (const auto* tab = std::get_if<ClosedTabRecord>(&record))
        return restoreTab(workspaces, *tab);
    return restoreWorkspace(workspaces, std::get<ClosedWorkspaceRecord>(record));
}

ClosedItemHistory::Restored ClosedItemHistory::restoreTab(QList<Workspace> workspaces, const ClosedTabRecord& record)
{
    QSet<QUuid> takenTabIds = allTabIds(workspaces);
    const TabItem tab = withFreshIdIfTaken(record.tab, takenTabIds);
    const qsizetype index = WorkspaceList::indexOf(workspaces, record.workspaceId);
    if (index >= 0) {
        Workspace& window = workspaces[index];
        window.tabs.insert(std::clamp<qint64>(record.index, 0, window.tabs.size()), tab);
        window.activeTabId = tab.id;
    } else {
        // Only the tab was recorded, so its window comes back under its id with a fixed frame.
        workspaces.append(Workspace(record.workspaceId, QStringLiteral("Restored"), restoredWorkspaceX,
                                    restoredWorkspaceY, restoredWorkspaceWidth, restoredWorkspaceHeight,
                                    false, false, {tab}, tab.id));
    }
    return Restored{workspaces, record.workspaceId};
}

ClosedItemHistory::Restored ClosedItemHistory::restoreWorkspace(QList<Workspace> workspaces,
                                                                const ClosedWorkspaceRecord& record)
{
    Workspace window = record.workspace;
    // An import or a reset may have brought the ids back meanwhile; two windows or tabs with one
    // id would share a terminal, a history file and every lookup, so the restored ones yield.
    if (WorkspaceList::indexOf(workspaces, window.id) >= 0)
        window.id = QUuid::createUuid();
    QSet<QUuid> takenTabIds = allTabIds(workspaces);
    for (TabItem& tab : window.tabs) {
        const QUuid oldId = tab.id;
        tab = withFreshIdIfTaken(tab, takenTabIds);
        if (tab.id != oldId && window.activeTabId == oldId)
            window.activeTabId = tab.id;
    }
    workspaces.append(window);
    return Restored{workspaces, window.id};
}

// The new history starts as a copy of the one the tab had, so undo loses none of its commands.
TabItem ClosedItemHistory::withFreshIdIfTaken(const TabItem& tab, QSet<QUuid>& takenTabIds)
{
    TabItem result = tab;
    if (takenTabIds.contains(tab.id)) {
        result.id = QUuid::createUuid();
        result.customHistoryPath = AppPaths::defaultHistoryPath(result.id);
        HistoryFiles::copyHistory(tab.customHistoryPath, result.customHistoryPath);
    }
    takenTabIds.insert(result.id);
    return result;
}

// The terminal side deletes the path it is handed, so only the history folder's own files go.
std::optional<QString> ClosedItemHistory::historyPathForRemoval(const TabItem& tab)
{
    if (AppPaths::isInsideHistoryDirectory(tab.customHistoryPath))
        return tab.customHistoryPath;
    return std::nullopt;
}
