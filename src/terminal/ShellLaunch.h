#pragma once

#include "Pty.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// How a tab's shell is started: the user's $SHELL (else /bin/zsh) as a login shell ("-" plus its
// file name as argument zero) in the tab's folder, with the application's environment plus the
// tab's start-up folder, its history file and the terminal type.
class ShellLaunch
{
public:
    // An empty start-up folder leaves ZDOTDIR as it was; an empty history path gives the shell
    // no history file (HISTFILE is left out of its environment).
    static PtyLaunch build(const QString& shellPath, const QString& workingDirectory,
                           const QString& startupFolder, const QString& historyPath,
                           const QProcessEnvironment& environment);

    // The ZDOTDIR the user had, which the tab's start-up files restore while the user's own files
    // run. A value naming one of Tarnwick's own start-up folders (Tarnwick started from one of
    // its tabs) is not the user's: it counts as unset.
    static std::optional<QString> userStartupFolder(const QProcessEnvironment& environment);
};
