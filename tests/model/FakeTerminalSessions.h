#pragma once

#include "TerminalSessionInterface.h"

#include <QFile>
#include <QStringList>

// Records what the model asks of the terminal side, and answers with canned values. `Side` is the
// interface it stands in for: the model's own, or the one the views take (FakeTerminalSide).
template <typename Side = TerminalSessionInterface>
class BasicFakeTerminalSessions : public Side
{
public:
    QStringList calls;
    double currentFontSize = 12;
    WorkspaceTheme currentTheme = WorkspaceTheme::cyberCanvas;
    QHash<QUuid, QString> directories;
    TabProcessState processState;
    // The history path handed over with each removeTerminal call, in call order.
    QList<std::optional<QString>> removedHistoryPaths;
    // Why the history at a path cannot be deleted, for paths that cannot.
    QHash<QString, QString> undeletableHistories;
    // The tab ids of every poll, in call order.
    QList<QList<QUuid>> polledTabIds;
    // When set, readings asked for without waiting are held here until a test answers them;
    // otherwise they are answered at once with processState.
    bool holdReadings = false;
    QList<std::function<void(TabProcessState)>> heldReadings;

    std::optional<QString> workingDirectory(const QUuid& tabId) override
    {
        if (directories.contains(tabId))
            return directories.value(tabId);
        return std::nullopt;
    }
    void focusTerminal(const std::optional<QUuid>& tabId) override
    {
        calls << "focusTerminal " + (tabId ? tabId->toString(QUuid::WithoutBraces) : "none");
    }
    QString removeTerminal(QUuid tabId, bool deleteHistory, const std::optional<QString>& historyPath) override
    {
        removedHistoryPaths.append(historyPath);
        // As the real side does: the file goes with the tab when asked.
        if (deleteHistory && historyPath && !undeletableHistories.contains(*historyPath))
            QFile::remove(*historyPath);
        calls << QString("removeTerminal %1 %2").arg(tabId.toString(QUuid::WithoutBraces)).arg(deleteHistory);
        return deleteHistory && historyPath ? undeletableHistories.value(*historyPath) : QString();
    }
    void setCurrentFontSize(double pointSize) override
    {
        currentFontSize = pointSize;
        calls << QString("setCurrentFontSize %1").arg(pointSize);
    }
    void updateFontSize(double pointSize) override
    {
        currentFontSize = pointSize;
        calls << QString("updateFontSize %1").arg(pointSize);
    }
    void updateTheme(WorkspaceTheme theme) override
    {
        currentTheme = theme;
        calls << "updateTheme " + theme.rawValue();
    }
    TabProcessState pollTabStates(const QList<QUuid>& tabIds) override
    {
        polledTabIds.append(tabIds);
        return processState;
    }
    void requestTabStates(const QList<QUuid>& tabIds, std::function<void(TabProcessState)> done) override
    {
        polledTabIds.append(tabIds);
        if (holdReadings)
            heldReadings.append(std::move(done));
        else
            done(processState);
    }
    QString defaultShellName() const override { return QStringLiteral("zsh"); }
};

using FakeTerminalSessions = BasicFakeTerminalSessions<>;
