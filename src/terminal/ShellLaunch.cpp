/*
 * Turns a shell path, folders and the application's environment into a PtyLaunch for a login
 * shell, and reads back the ZDOTDIR the user had. build() copies the environment and overrides
 * ZDOTDIR, HISTFILE, TERM and COLORTERM in the copy; userStartupFolder() treats a ZDOTDIR that
 * points into the application's own start-up folders as unset.
 */
#include "ShellLaunch.h"

#include "AppPaths.h"
#include "ProcessInspector.h"
#include "TabShellFiles.h"

#include <QDir>

PtyLaunch ShellLaunch::build(const QString& shellPath, const QString& workingDirectory,
                             const QString& startupFolder, const QString& historyPath,
                             const QProcessEnvironment& environment)
{
    QProcessEnvironment childEnvironment = environment;
    if (!startupFolder.isEmpty())
        childEnvironment.insert(QStringLiteral("ZDOTDIR"), startupFolder);
    // An empty HISTFILE would still be a history setting; without a file the shell gets none.
    if (historyPath.isEmpty())
        childEnvironment.remove(QStringLiteral("HISTFILE"));
    else
        childEnvironment.insert(QStringLiteral("HISTFILE"), historyPath);
    childEnvironment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    childEnvironment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));

    PtyLaunch launch;
    launch.executable = shellPath;
    // Argument zero is a dash followed by what lastPathComponent returns for the shell path; a
    // leading dash makes a shell run as a login shell.
    launch.argumentZero = QLatin1Char('-') + ProcessInspector::lastPathComponent(shellPath);
    launch.environment = childEnvironment.toStringList();
    launch.workingDirectory = workingDirectory;
    return launch;
}

std::optional<QString> ShellLaunch::userStartupFolder(const QProcessEnvironment& environment)
{
    const QString key = QStringLiteral("ZDOTDIR");
    if (!environment.contains(key))
        return std::nullopt;
    const QString value = environment.value(key);
    const QString ours = AppPaths::startupDirectory();
    // The cleaned path is compared so that a trailing slash or doubled slashes still match our
    // folder; the added "/" keeps a sibling whose name merely begins with the same text from
    // matching. The raw value is what gets returned.
    const QString cleaned = QDir::cleanPath(value);
    if (cleaned == ours || cleaned.startsWith(ours + QLatin1Char('/')) || TabShellFiles::isTemporaryStartupFolder(cleaned))
        return std::nullopt;
    return value;
}
