#pragma once

#include "TerminalSessionInterface.h"

// The terminal side of the bench: no shells, and a prepared process snapshot answers every poll,
// so the figures show the model's own cost of a poll. Each answer is a fresh copy, as a real poll
// builds new containers, so the model's comparisons cannot take the shortcut of shared data.
class BenchTerminalSessions : public TerminalSessionInterface
{
public:
    TabProcessState processState;

    std::optional<QString> workingDirectory(const QUuid&) override { return std::nullopt; }
    void focusTerminal(const std::optional<QUuid>&) override {}
    QString removeTerminal(QUuid, bool, const std::optional<QString>&) override { return {}; }
    void setCurrentFontSize(double) override {}
    void updateFontSize(double) override {}
    void updateTheme(WorkspaceTheme) override {}
    TabProcessState pollTabStates(const QList<QUuid>&) override
    {
        TabProcessState answer;
        for (const QUuid& id : processState.runningTabIds)
            answer.runningTabIds.insert(id);
        for (auto it = processState.foregroundProcessNames.cbegin(); it != processState.foregroundProcessNames.cend(); ++it)
            answer.foregroundProcessNames.insert(it.key(), QString(it.value().constData(), it.value().size()));
        for (auto it = processState.workingDirectories.cbegin(); it != processState.workingDirectories.cend(); ++it)
            answer.workingDirectories.insert(it.key(), QString(it.value().constData(), it.value().size()));
        return answer;
    }
    QString defaultShellName() const override { return QStringLiteral("zsh"); }
};
