#include "ShellLaunch.h"

#include "ProcessInspector.h"

PtyLaunch ShellLaunch::build(const QString& shellPath, const QString& workingDirectory,
                             const QString& startupFolder, const QString& historyPath,
                             const QProcessEnvironment& environment)
{
    QProcessEnvironment childEnvironment = environment;
    childEnvironment.insert(QStringLiteral("ZDOTDIR"), startupFolder);
    childEnvironment.insert(QStringLiteral("HISTFILE"), historyPath);
    childEnvironment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    childEnvironment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));

    PtyLaunch launch;
    launch.executable = shellPath;
    launch.argumentZero = QLatin1Char('-') + ProcessInspector::lastPathComponent(shellPath);
    launch.environment = childEnvironment.toStringList();
    launch.workingDirectory = workingDirectory;
    return launch;
}
