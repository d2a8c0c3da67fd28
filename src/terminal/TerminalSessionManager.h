#pragma once

#include "ProcessInspector.h"
#include "ProcessPollWorker.h"
#include "TabFileRecovery.h"
#include "TerminalSide.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class ClickableTerminalView;

// Owner of every tab's terminal view and shell, keyed by tab id: creates a tab's view and shell
// the first time the tab is shown (history file, generated start-up file, login shell in the
// tab's folder), keeps them while the tab lives, even when no window shows it, and ends them
// when the tab is closed or this object goes. Pushes font size and theme to every view and
// answers the model's process questions through ProcessInspector. The application makes one
// and hands it to the state object and the views.
class TerminalSessionManager : public QObject, public TerminalSide
{
    Q_OBJECT

public:
    TerminalSessionManager();
    ~TerminalSessionManager() override;

    // The tab's view: the cached one (only its click action replaced), or a new one with a
    // freshly started shell.
    ClickableTerminalView* getTerminalView(const QUuid& tabId, const QString& workingDirectory,
                                           const QString& historyPath, bool enableSyntaxHighlighting,
                                           bool enableAutosuggestions, std::function<void()> onFocus) override;

    void setCurrentFontSize(double pointSize) override;
    void updateFontSize(double pointSize) override;
    void updateTheme(WorkspaceTheme theme) override;
    QString removeTerminal(QUuid tabId, bool deleteHistory, const std::optional<QString>& historyPath) override;
    void focusTerminal(const std::optional<QUuid>& tabId) override;

    std::optional<pid_t> getShellPid(const QUuid& tabId);
    std::optional<int> getChildFd(const QUuid& tabId) const;

    std::optional<QString> workingDirectory(const QUuid& tabId) override;
    TabProcessState pollTabStates(const QList<QUuid>& tabIds) override;
    // Reads the process table on the poll worker's thread; only the terminals' foreground groups
    // are read here.
    void requestTabStates(const QList<QUuid>& tabIds, std::function<void(TabProcessState)> done) override;
    QHash<QUuid, QString> workingDirectories(const QList<QUuid>& tabIds) override;
    // Distinct foreground names of the tabs running a command, sorted.
    QStringList activeRunningProcessesSummary();
    QString defaultShellName() const override;
    void setProblemReporter(ProblemReporter reporter) override { m_problemReporter = std::move(reporter); }
    TabFileRecovery& tabFiles() { return m_tabFiles; }

    double currentFontSize() const { return m_currentFontSize; }
    WorkspaceTheme currentTheme() const { return m_currentTheme; }
    ClickableTerminalView* terminalView(const QUuid& tabId) const;
    QList<QUuid> tabIds() const;

    // $SHELL when it names an executable file, else /bin/zsh.
    static QString shellExecutable();

private:
    ClickableTerminalView* createTerminalView(const QUuid& tabId, const QString& workingDirectory,
                                              const QString& historyPath, bool enableSyntaxHighlighting,
                                              bool enableAutosuggestions);
    void reportLaunchFailure(int error);
    TabProcessQuery queryFor(const QUuid& tabId);
    QList<TabProcessQuery> queriesFor(const QList<QUuid>& tabIds);

    QHash<QUuid, QPointer<ClickableTerminalView>> m_terminalViews;
    QHash<QUuid, pid_t> m_shellPids;
    double m_currentFontSize = 12;
    WorkspaceTheme m_currentTheme = WorkspaceTheme::cyberCanvas;
    ProblemReporter m_problemReporter;
    TabFileRecovery m_tabFiles;
    ProcessInspector m_inspector;
    ProcessPollWorker m_pollWorker {m_inspector};
};
