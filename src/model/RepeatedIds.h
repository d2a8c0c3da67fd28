#pragma once

#include "RecordJson.h"
#include "SavedLayout.h"
#include "Workspace.h"

#include <QList>

// Mends ids used twice in records read from a file or a backup. Two windows with one id, or one
// tab id in two places, would share a frame or a shell and its history; two layouts with one id
// one row of the tile pad. Every repeat after the first gets a new id, and each mend is named.
class RepeatedIds
{
public:
    // A tab that gets a new id also gets its own copy of the history, made only when that file
    // is not there yet, so what was typed in it is never overwritten.
    static void giveFreshOnes(QList<Workspace>& workspaces, RecordJson::Repairs& repairs);
    static QList<SavedLayout> withUniqueLayoutIds(QList<SavedLayout> layouts, RecordJson::Repairs& repairs);
};
