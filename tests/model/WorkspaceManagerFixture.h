#pragma once

#include "FakeTerminalSessions.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QFile>
#include <QRectF>

#include <sys/stat.h>

#include <functional>
#include <memory>

// A state object on a temporary home and storage folder with the fake terminal side, plus the
// small helpers the operation tests share: building windows and reading frames back. Its saves
// skip the flushes to disk (the tests of durability build their own object).
class WorkspaceManagerFixture
{
public:
    WorkspaceManagerFixture()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = home.storage();
        // These tests check what is saved, not that it reached the disk: no flushes.
        options.syncToDisk = false;
        manager = std::make_unique<WorkspaceManager>(terminals, options);
        terminals.calls.clear();
    }

    TestHome home;
    FakeTerminalSessions terminals;
    std::unique_ptr<WorkspaceManager> manager;

    QString statePath() const { return home.storage() + "/state.json"; }
    QString layoutsPath() const { return home.storage() + "/layouts.json"; }

    static Workspace window(const QString& name, const QRectF& frame = QRectF(10, 10, 300, 200),
                            bool minimized = false, int tabCount = 1)
    {
        QList<TabItem> tabs;
        for (int i = 1; i <= tabCount; ++i)
            tabs.append(TabItem(QUuid::createUuid(), QStringLiteral("Tab %1").arg(i), "/tmp"));
        return Workspace(QUuid::createUuid(), name, frame.x(), frame.y(), frame.width(), frame.height(),
                         minimized, false, tabs);
    }

    // Replaces the loaded windows and focuses the last shown one, as a launch with them would.
    QList<Workspace> useWindows(const QList<Workspace>& windows)
    {
        manager->setWorkspaces(windows);
        std::optional<QUuid> focused;
        for (const Workspace& w : windows) {
            if (!w.isMinimized)
                focused = w.id;
        }
        manager->setFocusedWorkspaceId(focused);
        terminals.calls.clear();
        return windows;
    }

    const Workspace& at(qsizetype index) const { return manager->workspaces().at(index); }
    static QRectF frameOf(const Workspace& w) { return QRectF(w.x, w.y, w.width, w.height); }
    QList<QRectF> frames() const
    {
        QList<QRectF> result;
        for (const Workspace& w : manager->workspaces())
            result.append(frameOf(w));
        return result;
    }
    QList<bool> minimizedFlags() const
    {
        QList<bool> result;
        for (const Workspace& w : manager->workspaces())
            result.append(w.isMinimized);
        return result;
    }
    QStringList names() const
    {
        QStringList result;
        for (const Workspace& w : manager->workspaces())
            result.append(w.name);
        return result;
    }
    QString focusCall(const QUuid& tabId) const
    {
        return "focusTerminal " + tabId.toString(QUuid::WithoutBraces);
    }

    // Permission bits of a file or folder, without following a final symbolic link.
    static int modeOf(const QString& path)
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return -1;
        return int(status.st_mode & 07777);
    }

    // Whether the action wrote the file: it is removed first and must be there afterwards.
    bool writes(const QString& path, const std::function<void()>& action)
    {
        QFile::remove(path);
        action();
        return QFile::exists(path);
    }
    bool writesState(const std::function<void()>& action) { return writes(statePath(), action); }
};
