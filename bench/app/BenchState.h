#pragma once

#include "RecordJson.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

// Small pieces the application benches share.

// The value at fraction p (0..1) of the sorted values; 0 when there are none.
inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(qsizetype(values.size() - 1), qsizetype(p * double(values.size())))];
}

// Writes the windows as the state file of a storage folder, so the application starts with them.
inline void writeStateFile(const QString& storage, const QList<Workspace>& workspaces)
{
    QDir().mkpath(storage);
    QFile file(storage + "/state.json");
    file.open(QIODevice::WriteOnly);
    file.write(RecordJson::encodeWorkspaces(workspaces));
}
