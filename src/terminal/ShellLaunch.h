#pragma once

#include "Pty.h"

#include <QProcessEnvironment>
#include <QString>

// How a tab's shell is started: the user's $SHELL (else /bin/zsh) as a login shell ("-" plus its
// file name as argument zero) in the tab's folder, with the application's environment plus the
// tab's start-up folder, its history file and the terminal type.
class ShellLaunch
{
public:
    static PtyLaunch build(const QString& shellPath, const QString& workingDirectory,
                           const QString& startupFolder, const QString& historyPath,
                           const QProcessEnvironment& environment);
};
