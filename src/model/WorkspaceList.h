#pragma once

#include "Workspace.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Steps over the list of windows that need no state of their own: finding a window or a tab,
// the shown windows at either end of the list, and the lists that a new window or tab, a move, a
// resize, a poll of the tabs' directories or a smaller canvas leave. Each takes the list and
// returns a new one; the state object stores and publishes it.
class WorkspaceList
{
public:
    static constexpr double newWindowWidth = 700;
    static constexpr double newWindowHeight = 460;

    // -1 when the id names no window (no tab).
    static qsizetype indexOf(const QList<Workspace>& workspaces, const QUuid& id);
    static qsizetype indexOfTab(const Workspace& workspace, const QUuid& tabId);

    // The window drawn on top, the last shown one in list order; none when all are minimized.
    static std::optional<QUuid> lastShownId(const QList<Workspace>& workspaces);
    static std::optional<QUuid> firstShownId(const QList<Workspace>& workspaces);
    // The focus after a whole arrangement changed: it stays while it names a shown window and
    // otherwise goes to the first shown window.
    static std::optional<QUuid> focusAfterArrangement(const QList<Workspace>& workspaces,
                                                      const std::optional<QUuid>& focused);
    // Every tab of every window, windows in list order and each window's tabs in order.
    static QList<QUuid> tabIds(const QList<Workspace>& workspaces);

    // The list with a new window at its end, its name cut to the longest name kept and with one
    // tab in the home folder. New windows cascade down and to the right and start over after six.
    static QList<Workspace> withNewWindow(const QList<Workspace>& workspaces, const QString& name);

    struct NewTab
    {
        QUuid id;
        // "Tab <count + 1>" without one.
        std::optional<QString> title;
        QString historyPath;
        // The window's active tab's directory as its shell has it now, when that is known.
        std::optional<QString> activeTabDirectory;
    };
    // The list with the tab at the end of the window at index, made active. It starts in the
    // active tab's directory (the known current one, which the active tab then keeps too), or in
    // the home folder when the window has no tab.
    static QList<Workspace> withNewTab(const QList<Workspace>& workspaces, qsizetype index, const NewTab& tab);

    // The list with the window at index dropped at rawPosition and snapped to the canvas and to
    // the other shown windows (WindowSnapping); its size stays.
    static QList<Workspace> withSnappedMove(const QList<Workspace>& workspaces, qsizetype index,
                                            const QPointF& rawPosition, const QSizeF& canvasSize);
    // The list with the window at index resized, never below the smallest window frame.
    static QList<Workspace> withSize(const QList<Workspace>& workspaces, qsizetype index, const QSizeF& size);

    struct Reached
    {
        QList<Workspace> workspaces;
        // The quoted names of the windows whose origin moved, in list order.
        QStringList movedNames;
    };
    // The list with each named window whose header could not be grabbed on a canvas of this size
    // moved just far enough back onto it (WindowReach); none when every named window could.
    static std::optional<Reached> broughtIntoReach(const QList<Workspace>& workspaces, const QList<QUuid>& ids,
                                                   const QSizeF& canvasSize);

    // The list with the tabs' polled working directories; none when no tab's directory changed.
    // An empty reading keeps the stored directory, and so does the same name in another Unicode
    // normalisation form.
    static std::optional<QList<Workspace>> withWorkingDirectories(const QList<Workspace>& workspaces,
                                                                  const QHash<QUuid, QString>& directories);

private:
    static bool sameDirectory(const QString& first, const QString& second);
};
