#include "NoTerminalSessions.h"
#include "WorkspaceManager.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Tarnwick");
    QApplication::setApplicationName("Tarnwick");
    QApplication::setApplicationVersion(WorkspaceManager::currentAppVersion);

    NoTerminalSessions terminals;
    WorkspaceManager::Options options;
    options.startPolling = true;
    WorkspaceManager manager(terminals, options);

    QMainWindow window;
    window.setWindowTitle("Tarnwick");
    window.setMinimumSize(960, 640);
    window.show();
    return QApplication::exec();
}
