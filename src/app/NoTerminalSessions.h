#pragma once

#include "TerminalSessionInterface.h"

// Stands in for the terminal side until terminal views exist: it runs no shells and reports no
// processes.
class NoTerminalSessions : public TerminalSessionInterface
{
public:
    std::optional<QString> workingDirectory(const QUuid&) override { return std::nullopt; }
    void focusTerminal(const std::optional<QUuid>&) override {}
    void removeTerminal(const QUuid&, bool, const std::optional<QString>&) override {}
    void setCurrentFontSize(double) override {}
    void updateFontSize(double) override {}
    void updateTheme(WorkspaceTheme) override {}
    TabProcessState pollTabStates(const QList<QUuid>&) override { return {}; }
    QString defaultShellName() const override { return QStringLiteral("zsh"); }
};
