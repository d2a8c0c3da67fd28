#include "TarnwickApp.h"

#include "AppPaths.h"
#include "CanvasView.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "TerminalSessionManager.h"
#include "TerminationSignals.h"

#include <QApplication>

TarnwickApp::TarnwickApp() = default;

TarnwickApp::~TarnwickApp() = default;

int TarnwickApp::run()
{
    m_singleInstance = std::make_unique<SingleInstance>(AppPaths::defaultStorageDirectory());
    if (!m_singleInstance->claim())
        return 0;
    m_terminationSignals = std::make_unique<TerminationSignals>();
    buildMainWindow();

    QObject::connect(m_singleInstance.get(), &SingleInstance::raiseRequested, m_window.get(),
                     &MainWindow::bringToFront);
    // Logout and SIGTERM/SIGHUP end the application in order, without asking.
    MainWindow* window = m_window.get();
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::terminationRequested, window,
                     &MainWindow::closeWithoutAsking);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window, &MainWindow::closeWithoutAsking);

    m_window->show();
    return QApplication::exec();
}

void TarnwickApp::buildMainWindow()
{
    WorkspaceManager::Options options;
    options.startPolling = true;
    auto* canvas = new CanvasView(TerminalSessionManager::shared(), m_menuCommands, options);
    m_window = std::make_unique<MainWindow>(canvas, m_menuCommands, [] {
        return TerminalSessionManager::shared().activeRunningProcessesSummary();
    });
    m_window->resize(1280, 800);
}
