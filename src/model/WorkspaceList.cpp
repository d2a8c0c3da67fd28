/*
 * Pure functions over the window list. Each one takes the list and returns an answer or a changed
 * copy, leaving the input as it was. Lookups give -1 or no id when nothing matches. The functions
 * that take an index expect it to point at a window. broughtIntoReach and withWorkingDirectories
 * return nothing when no window changed, so the caller can keep its list.
 */
#include "WorkspaceList.h"

#include "AppPaths.h"
#include "FrameLimits.h"
#include "NameLength.h"
#include "WindowReach.h"
#include "WindowSnapping.h"

#include <algorithm>

qsizetype WorkspaceList::indexOf(const QList<Workspace>& workspaces, const QUuid& id)
{
    const auto found = std::find_if(workspaces.cbegin(), workspaces.cend(),
                                    [&](const Workspace& workspace) { return workspace.id == id; });
    // -1 when no window has the id; callers here test the result with index < 0 or index >= 0.
    return found == workspaces.cend() ? -1 : qsizetype(found - workspaces.cbegin());
}

qsizetype WorkspaceList::indexOfTab(const Workspace& workspace, const QUuid& tabId)
{
    const auto found = std::find_if(workspace.tabs.cbegin(), workspace.tabs.cend(),
                                    [&](const TabItem& tab) { return tab.id == tabId; });
    return found == workspace.tabs.cend() ? -1 : qsizetype(found - workspace.tabs.cbegin());
}

std::optional<QUuid> WorkspaceList::lastShownId(const QList<Workspace>& workspaces)
{
    // Searching from the end picks the shown window latest in list order.
    const auto shown = std::find_if(workspaces.crbegin(), workspaces.crend(),
                                    [](const Workspace& workspace) { return !workspace.isMinimized; });
    return shown == workspaces.crend() ? std::nullopt : std::optional<QUuid>(shown->id);
}

std::optional<QUuid> WorkspaceList::firstShownId(const QList<Workspace>& workspaces)
{
    const auto shown = std::find_if(workspaces.cbegin(), workspaces.cend(),
                                    [](const Workspace& workspace) { return !workspace.isMinimized; });
    return shown == workspaces.cend() ? std::nullopt : std::optional<QUuid>(shown->id);
}

std::optional<QUuid> WorkspaceList::focusAfterArrangement(const QList<Workspace>& workspaces,
                                                          const std::optional<QUuid>& focused)
{
    const qsizetype index = focused ? indexOf(workspaces, *focused) : -1;
    // Focus stays only on a window that exists and is shown. Otherwise it moves to the first shown
    // window, or to none when every window is minimized or the list is empty.
    return index >= 0 && !workspaces[index].isMinimized ? focused : firstShownId(workspaces);
}

QList<QUuid> WorkspaceList::tabIds(const QList<Workspace>& workspaces)
{
    // Ids come in window order, then tab strip order within each window.
    QList<QUuid> ids;
    for (const Workspace& workspace : workspaces) {
        for (const TabItem& tab : workspace.tabs)
            ids.append(tab.id);
    }
    return ids;
}

QList<Workspace> WorkspaceList::withNewWindow(const QList<Workspace>& workspaces, const QString& name)
{
    // New windows step down and right by 30 points and wrap every six: with 0 windows the origin
    // is (20, 20), with 5 it is (170, 170), and with 6 it is (20, 20) again.
    const double offset = 20 + 30 * double(workspaces.size() % 6);
    const TabItem tab(QUuid::createUuid(), QStringLiteral("Tab 1"), AppPaths::homeDirectory());
    QList<Workspace> added = workspaces;
    // The one tab is passed in as active, so the constructor adds no tab of its own.
    added.append(Workspace(QUuid::createUuid(), NameLength::cut(name), offset, offset, newWindowWidth, newWindowHeight,
                           false, false, {tab}, tab.id));
    return added;
}

QList<Workspace> WorkspaceList::withNewTab(const QList<Workspace>& workspaces, qsizetype index, const NewTab& tab)
{
    QList<Workspace> added = workspaces;
    Workspace& window = added[index];
    // Without a given title, the tab is numbered after the current count: a window with 2 tabs
    // gets "Tab 3".
    const QString title = NameLength::cut(tab.title.value_or(QStringLiteral("Tab %1").arg(window.tabs.size() + 1)));
    const std::optional<TabItem> active = window.activeTab();
    // The new tab starts where the active tab is recorded to be, else in the home folder.
    QString directory = active ? active->workingDirectory : AppPaths::homeDirectory();
    // A fresh, non-empty reading of the active tab's directory wins. It is also written back to
    // that tab, and since active came from window.tabs, indexOfTab finds it.
    if (active && tab.activeTabDirectory && !tab.activeTabDirectory->isEmpty()) {
        directory = *tab.activeTabDirectory;
        window.tabs[indexOfTab(window, active->id)].workingDirectory = directory;
    }
    window.tabs.append(TabItem(tab.id, title, directory, tab.historyPath));
    window.activeTabId = tab.id;
    return added;
}

QList<Workspace> WorkspaceList::withSnappedMove(const QList<Workspace>& workspaces, qsizetype index,
                                                const QPointF& rawPosition, const QSizeF& canvasSize)
{
    QList<QRectF> others;
    // Only shown windows other than the dragged one are snap targets, and they keep list order,
    // which the snapping result depends on.
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        if (i != index && !workspaces[i].isMinimized)
            others.append(workspaces[i].frame());
    }
    QList<Workspace> moved = workspaces;
    Workspace& window = moved[index];
    // The size is kept and only the origin is snapped; setFrame still passes the result through
    // FrameLimits.
    const QSizeF size(window.width, window.height);
    window.setFrame(QRectF(WindowSnapping::snappedOrigin(rawPosition, size, canvasSize, others), size));
    return moved;
}

QList<Workspace> WorkspaceList::withSize(const QList<Workspace>& workspaces, qsizetype index, const QSizeF& size)
{
    // FrameLimits turns NaN into 0, so a size that is not a number ends at the minimum.
    const QSizeF limited = FrameLimits::size(size);
    QList<Workspace> resized = workspaces;
    Workspace& window = resized[index];
    // The minimum applies after FrameLimits: a 100 x 500 request gives 260 x 500. The origin is
    // unchanged.
    window.width = std::max(limited.width(), Workspace::minimumWidth);
    window.height = std::max(limited.height(), Workspace::minimumHeight);
    return resized;
}

std::optional<WorkspaceList::Reached> WorkspaceList::broughtIntoReach(const QList<Workspace>& workspaces,
                                                                      const QList<QUuid>& ids,
                                                                      const QSizeF& canvasSize)
{
    // Windows are moved in the copy, while the input stays as the before picture for collecting
    // names.
    Reached reached{workspaces, {}};
    bool moved = false;
    for (const QUuid& id : ids) {
        const qsizetype index = indexOf(workspaces, id);
        // Unknown ids are skipped. A repeated id finds its window already moved, and therefore
        // reachable.
        if (index < 0)
            continue;
        Workspace& window = reached.workspaces[index];
        const QRectF frame = window.frame();
        if (WindowReach::isReachable(frame, canvasSize))
            continue;
        window.setFrame(QRectF(WindowReach::reachableOrigin(frame, canvasSize), frame.size()));
        moved = true;
    }
    // Nothing moved, so there is nothing to report.
    if (!moved)
        return std::nullopt;
    // Names are collected by comparing every window before and after, in list order, each name
    // quoted.
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        const Workspace& after = reached.workspaces[i];
        if (workspaces[i].x != after.x || workspaces[i].y != after.y)
            reached.movedNames << QStringLiteral("\"%1\"").arg(after.name);
    }
    return reached;
}

std::optional<QList<Workspace>> WorkspaceList::withWorkingDirectories(const QList<Workspace>& workspaces,
                                                                      const QHash<QUuid, QString>& directories)
{
    // Read from the given list and written to a copy, so a poll that changes nothing copies
    // nothing.
    QList<Workspace> updated = workspaces;
    bool changed = false;
    for (qsizetype w = 0; w < workspaces.size(); ++w) {
        const QList<TabItem>& tabs = workspaces[w].tabs;
        for (qsizetype t = 0; t < tabs.size(); ++t) {
            // A tab keeps its recorded directory when it is missing from the reading, when the
            // reading is empty, or when both name the same place.
            const auto directory = directories.constFind(tabs[t].id);
            if (directory == directories.cend() || directory->isEmpty()
                || sameDirectory(*directory, tabs[t].workingDirectory))
                continue;
            updated[w].tabs[t].workingDirectory = *directory;
            changed = true;
        }
    }
    // A poll that changed nothing gives no list.
    return changed ? std::optional(updated) : std::nullopt;
}

// Paths from the process table and from files may use different Unicode normalisation forms of
// the same name; those count as the same directory.
bool WorkspaceList::sameDirectory(const QString& first, const QString& second)
{
    // Exact equality is tried first, so the common case needs no normalisation. For example, é as
    // one code point and as e plus a combining accent have the same NFC form.
    return first == second
           || first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}
