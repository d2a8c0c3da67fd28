#pragma once

#include "TabProcessState.h"
#include "WorkspaceTheme.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What the model needs from the terminal side. The model never sees a widget or a process: the
// session manager implements this, and model tests plug in a fake.
class TerminalSessionInterface
{
public:
    virtual ~TerminalSessionInterface() = default;

    // Current directory of the tab's foreground process (else of its shell), if known.
    virtual std::optional<QString> workingDirectory(const QUuid& tabId) = 0;
    // Records that the tab's terminal should take keyboard focus once it is shown.
    virtual void focusTerminal(const std::optional<QUuid>& tabId) = 0;
    // Ends the tab's shell and drops its view and start-up folder; deletes the history file too
    // when asked and a path is given. Returns why the history file could not be deleted, or an
    // empty string when it was (or no deletion was asked).
    virtual QString removeTerminal(QUuid tabId, bool deleteHistory,
                                   const std::optional<QString>& historyPath) = 0;

    // The size new terminal views start with, set at start-up before any view exists.
    virtual void setCurrentFontSize(double pointSize) = 0;
    virtual void updateFontSize(double pointSize) = 0;
    virtual void updateTheme(WorkspaceTheme theme) = 0;

    // One snapshot of the process table for the given tabs.
    virtual TabProcessState pollTabStates(const QList<QUuid>& tabIds) = 0;
    // The same reading without holding up the caller: `done` runs later, on the caller's thread,
    // with the result. Readings asked for one after the other finish in that order. Reads at
    // once unless the terminal side knows better.
    virtual void requestTabStates(const QList<QUuid>& tabIds, std::function<void(TabProcessState)> done)
    {
        done(pollTabStates(tabIds));
    }
    // The current directory of each of the given tabs (see workingDirectory()), read at once;
    // tabs without one are left out.
    virtual QHash<QUuid, QString> workingDirectories(const QList<QUuid>& tabIds)
    {
        QHash<QUuid, QString> directories;
        for (const QUuid& tabId : tabIds) {
            if (const std::optional<QString> directory = workingDirectory(tabId))
                directories.insert(tabId, *directory);
        }
        return directories;
    }
    // File name of the user's shell, shown when nothing better is known.
    virtual QString defaultShellName() const = 0;

    // Something of the terminal side the user must know of, shown with the storage problems.
    struct Problem
    {
        enum class Kind {
            ShellStart,   // a tab's shell could not be started
            TabFiles,     // a tab's own files (history file, start-up folder) could not be made
        };
        Kind kind = Kind::ShellStart;
        // Groups repeats: one entry per subject ("shell", or the folder concerned).
        QString subject;
        // What happened and what was done instead. Empty once a tab-file problem of this subject
        // is solved, for its entry to go.
        QString message;
    };
    // Where the terminal side reports problems. An empty function stops it.
    using ProblemReporter = std::function<void(const Problem& problem)>;
    virtual void setProblemReporter(ProblemReporter reporter) { (void)reporter; }
};
