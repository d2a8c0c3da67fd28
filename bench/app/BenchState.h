#pragma once

#include "CanvasView.h"
#include "MenuCommands.h"
#include "RecordJson.h"
#include "TerminalSessionManager.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSize>
#include <QUuid>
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

// Windows laid out in rows of `columns`, each `size` big and `step` from the next, 10 pixels from
// the canvas's corner, named "<namePrefix> 1", "<namePrefix> 2", ...
struct WindowGrid {
    int count;
    int columns;
    QSize step;
    QSize size;
    QString namePrefix;
};

inline void writeWindowGrid(const QString& storage, const WindowGrid& grid)
{
    QList<Workspace> workspaces;
    for (int i = 0; i < grid.count; ++i)
        workspaces.append(Workspace(QUuid::createUuid(), QStringLiteral("%1 %2").arg(grid.namePrefix).arg(i + 1),
                                    10 + (i % grid.columns) * grid.step.width(),
                                    10 + (i / grid.columns) * grid.step.height(), grid.size.width(),
                                    grid.size.height(), false, false));
    writeStateFile(storage, workspaces);
}

// The application's canvas, 1600x1000 and shown, on a terminal side of its own, reading its
// windows from the storage folder `storage`.
struct BenchCanvas {
    explicit BenchCanvas(const QString& storage) : canvas(terminals, menu, optionsFor(storage))
    {
        canvas.resize(1600, 1000);
        canvas.show();
    }
    static WorkspaceManager::Options optionsFor(const QString& storage)
    {
        WorkspaceManager::Options options;
        options.storageDirectory = storage;
        return options;
    }
    TerminalSessionManager terminals;
    MenuCommands menu;
    CanvasView canvas;
};
