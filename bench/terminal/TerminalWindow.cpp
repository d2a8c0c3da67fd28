// One terminal window running a command, for side-by-side comparison with other terminals:
//   build/bench/terminal/terminal_window [command and arguments...]   (default: $SHELL)
// The window closes when the command ends; the time from start to end is printed.

#include "ProcessInspector.h"
#include "TerminalView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList command;
    for (int i = 1; i < argc; ++i)
        command.append(QString::fromLocal8Bit(argv[i]));
    if (command.isEmpty())
        command.append(ProcessInspector::userShellPath());

    TerminalView view;
    view.setWindowTitle(command.join(' '));
    view.resize(1000, 650);
    view.show();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TERM", "xterm-256color");
    environment.insert("COLORTERM", "truecolor");
    PtyLaunch launch;
    launch.executable = command.takeFirst();
    launch.arguments = command;
    launch.environment = environment.toStringList();
    launch.workingDirectory = QDir::currentPath();

    QElapsedTimer timer;
    QObject::connect(view.pty(), &Pty::childExited, &app, [&] {
        std::printf("command ended after %.3f s\n", timer.nsecsElapsed() / 1e9);
        QApplication::quit();
    });
    timer.start();
    if (!view.startProcess(launch))
        return 1;
    return QApplication::exec();
}
