/*
 * Mends ids that occur more than once in windows, tabs and saved layouts after they are read. In
 * file order, the first holder of an id keeps it, and each later holder gets an id derived from
 * the old id and its place, with one line added to the repairs. A tab with a new id also gets the
 * default history path for that id and a copy of its old history.
 */
#include "RepeatedIds.h"

#include "AppPaths.h"
#include "HistoryFiles.h"

#include <QSet>

namespace {

// The id given to a repeated one: made from the old id and the record's place in the file, so a
// file read again before its repair was saved gives the same ids and history files, never one
// more of each at every start.
QUuid repairedId(const QUuid& old, const QString& place, const QSet<QUuid>& taken)
{
    // Version 5 ids are derived, not random, so the same old id and place always give the same id.
    // On a clash the name gets "#2", then "#3", and so on, for example "window 2 tab 3#2", until
    // the id is not taken.
    QUuid id = QUuid::createUuidV5(old, place.toUtf8());
    for (int n = 2; taken.contains(id); ++n)
        id = QUuid::createUuidV5(old, (place + QLatin1Char('#') + QString::number(n)).toUtf8());
    return id;
}

} // namespace

void RepeatedIds::giveFreshOnes(QList<Workspace>& workspaces, RecordJson::Repairs& repairs)
{
    QSet<QUuid> windowIds;
    // Every tab id in the file is gathered before the walk, so a new tab id never equals one that
    // a later tab still holds.
    QSet<QUuid> tabIds;
    for (const Workspace& workspace : std::as_const(workspaces)) {
        for (const TabItem& tab : workspace.tabs)
            tabIds.insert(tab.id);
    }
    // Ids met so far, across all windows, so a tab repeated in another window is also renewed.
    QSet<QUuid> seenTabIds;
    for (qsizetype w = 0; w < workspaces.size(); ++w) {
        Workspace& workspace = workspaces[w];
        const QString place = QStringLiteral("window %1").arg(w + 1);
        if (windowIds.contains(workspace.id)) {
            workspace.id = repairedId(workspace.id, place, windowIds);
            repairs << QStringLiteral("window \"%1\" shared its id with another window and got a new one").arg(workspace.name);
        }
        windowIds.insert(workspace.id);
        bool activeKept = false;
        std::optional<QUuid> activeRenewed;
        for (qsizetype t = 0; t < workspace.tabs.size(); ++t) {
            TabItem& tab = workspace.tabs[t];
            if (!seenTabIds.contains(tab.id)) {
                seenTabIds.insert(tab.id);
                activeKept = activeKept || workspace.activeTabId == tab.id;
                continue;
            }
            // The copy keeps the old history path, which is the source of the history copy made
            // below.
            const TabItem old = tab;
            tab.id = repairedId(old.id, place + QStringLiteral(" tab %1").arg(t + 1), tabIds);
            tab.customHistoryPath = AppPaths::defaultHistoryPath(tab.id);
            tabIds.insert(tab.id);
            seenTabIds.insert(tab.id);
            // A file left by an earlier run's repair, which had the same derived id, is kept as it
            // is.
            if (HistoryFiles::read(tab.customHistoryPath).status == SafeFile::ReadStatus::Missing)
                HistoryFiles::copyHistory(old.customHistoryPath, tab.customHistoryPath);
            repairs << QStringLiteral("window \"%1\": tab \"%2\" shared its id with another tab and got a new one, "
                                      "with its own copy of the history")
                           .arg(workspace.name, tab.title);
            if (workspace.activeTabId == old.id && !activeRenewed)
                activeRenewed = tab.id;
        }
        // Example: the active id belongs to a tab first seen in another window. No tab here keeps
        // it, so the active tab becomes this window's renewed copy.
        if (!activeKept && activeRenewed)
            workspace.activeTabId = activeRenewed;
    }
}

QList<SavedLayout> RepeatedIds::withUniqueLayoutIds(QList<SavedLayout> layouts, RecordJson::Repairs& repairs)
{
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        SavedLayout& layout = layouts[i];
        if (ids.contains(layout.id)) {
            layout.id = repairedId(layout.id, QStringLiteral("layout %1").arg(i + 1), ids);
            repairs << QStringLiteral("layout \"%1\" shared its id with another layout and got a new one").arg(layout.name);
        }
        ids.insert(layout.id);
    }
    return layouts;
}
