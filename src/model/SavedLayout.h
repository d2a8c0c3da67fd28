#pragma once

#include "WindowLayoutSnapshot.h"

#include <QList>
#include <QString>
#include <QUuid>

// A named arrangement of windows that the user can recall from the tile pad.
struct SavedLayout
{
    QUuid id;
    QString name;
    QList<WindowLayoutSnapshot> snapshots;

    bool operator==(const SavedLayout&) const = default;
};
