#include "TarnwickApp.h"

#include "AppPaths.h"
#include "CanvasView.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "TerminalSessionManager.h"
#include "TerminationSignals.h"
#include "WarningAlert.h"

#include <QApplication>
#include <QDebug>

TarnwickApp::TarnwickApp() = default;

TarnwickApp::~TarnwickApp() = default;

int TarnwickApp::run()
{
    m_singleInstance = std::make_unique<SingleInstance>(AppPaths::defaultStorageDirectory());
    switch (m_singleInstance->claim()) {
    case SingleInstance::Claim::RaisedRunningCopy:
        return 0;
    case SingleInstance::Claim::RunningCopyNotAnswering:
        reportRunningCopyNotAnswering(m_singleInstance->problem());
        return 1;
    case SingleInstance::Claim::Claimed:
        if (!m_singleInstance->problem().isEmpty())
            qWarning().noquote() << "tarnwick:" << m_singleInstance->problem();
        break;
    }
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

void TarnwickApp::reportRunningCopyNotAnswering(const QString& problem)
{
    qWarning().noquote() << "tarnwick:" << problem;
    WarningAlert::create(nullptr, QStringLiteral("Tarnwick is already running but does not answer."), problem)->exec();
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
