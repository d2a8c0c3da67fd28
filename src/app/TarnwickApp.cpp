/*
 * Starts the application: it first settles with SingleInstance whether this process may run,
 * returning early when another copy was raised or does not answer. Otherwise it builds the
 * terminal manager, canvas and main window, and connects raise requests, termination signals and
 * session-end requests to the window. It then shows the window and runs the Qt event loop. The
 * window is sized to the primary screen when built and is later fitted again whenever a screen's
 * available area changes or the window moves to another screen.
 */
#include "TarnwickApp.h"

#include "AppPaths.h"
#include "CanvasView.h"
#include "MainWindow.h"
#include "MainWindowPlacement.h"
#include "SingleInstance.h"
#include "TerminalSessionManager.h"
#include "TerminationSignals.h"
#include "WarningAlert.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QWindow>

TarnwickApp::TarnwickApp() = default;

TarnwickApp::~TarnwickApp() = default;

int TarnwickApp::run()
{
    // The claim comes before any window is built, so a launch that is refused exits without
    // creating one.
    m_singleInstance = std::make_unique<SingleInstance>(AppPaths::defaultStorageDirectory());
    switch (m_singleInstance->claim()) {
    case SingleInstance::Claim::RaisedRunningCopy:
        // The running copy answered the raise request, so this launch ends successfully.
        return 0;
    case SingleInstance::Claim::RunningCopyNotAnswering:
        reportRunningCopyNotAnswering(m_singleInstance->problem());
        return 1;
    case SingleInstance::Claim::Claimed:
        // Claimed with a problem means no lock could be made; the copy warns and starts anyway.
        if (!m_singleInstance->problem().isEmpty())
            qWarning().noquote() << "tarnwick:" << m_singleInstance->problem();
        break;
    }
    m_terminationSignals = std::make_unique<TerminationSignals>();
    buildMainWindow();

    // Raise requests are only delivered once the event loop runs, so connecting here, before exec,
    // misses none.
    QObject::connect(m_singleInstance.get(), &SingleInstance::raiseRequested, m_window.get(),
                     &MainWindow::bringToFront);
    // Logout and SIGTERM/SIGHUP end the application in order, without asking.
    MainWindow* window = m_window.get();
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::terminationRequested, window,
                     &MainWindow::closeWithoutAsking);
    // A session manager's request to save data before logout also closes the window without
    // asking.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window, &MainWindow::closeWithoutAsking);

    // Shown before the screen watch is set up: the native window handle it connects to exists only
    // after show.
    m_window->show();
    keepMainWindowOnScreen();
    return QApplication::exec();
}

void TarnwickApp::reportRunningCopyNotAnswering(const QString& problem)
{
    qWarning().noquote() << "tarnwick:" << problem;
    // There is no parent and the dialog runs its own loop, because no main window exists in this
    // process.
    WarningAlert::create(nullptr, QStringLiteral("Tarnwick is already running but does not answer."), problem)->exec();
}

void TarnwickApp::buildMainWindow()
{
    WorkspaceManager::Options options;
    options.startPolling = true;
    m_terminals = std::make_unique<TerminalSessionManager>();
    auto* canvas = new CanvasView(*m_terminals, m_menuCommands, options);
    TerminalSessionManager* terminals = m_terminals.get();
    // The lambda holds a raw pointer to the manager, which stays valid because m_terminals
    // outlives m_window.
    m_window = std::make_unique<MainWindow>(canvas, m_menuCommands,
                                            [terminals] { return terminals->activeRunningProcessesSummary(); });
    // Sized for the screen it opens on: a small or scaled screen still shows the whole window,
    // dock included.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is no area to fit into, so only the preferred size is used.
    if (screen)
        m_window->setGeometry(MainWindowPlacement::fitted(std::nullopt, MainWindowPlacement::preferredSize,
                                                          m_window->minimumSizeHint(), MainWindowPlacement::assumedFrame,
                                                          screen->availableGeometry()));
    else
        m_window->resize(MainWindowPlacement::preferredSize);
}

void TarnwickApp::keepMainWindowOnScreen()
{
    // A screen that shrinks, goes away or gains a panel leaves the window where it can be reached.
    MainWindow* window = m_window.get();
    const auto bringBack = [window] {
        // Maximized and full-screen windows are left to the window system; without a screen there
        // is nothing to fit into.
        if (!window->screen() || window->isMaximized() || window->isFullScreen())
            return;
        const QRect frame = window->frameGeometry();
        const QRect inner = window->geometry();
        // The frame's margins come from the frame and client rectangles: a frame top at 70 and a
        // client top at 100 give a 30 px top margin.
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                               frame.bottom() - inner.bottom());
        const QRect fitted = MainWindowPlacement::fitted(inner.topLeft(), inner.size(), window->minimumSizeHint(),
                                                         margins, window->screen()->availableGeometry());
        // Geometry is set only when fitting changes it, so a window that already fits is not
        // moved.
        if (fitted != inner)
            window->setGeometry(fitted);
    };
    const auto watch = [window, bringBack](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, window, bringBack);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // Screens added later are watched as well; the loop above covers those present at start.
    QObject::connect(qApp, &QGuiApplication::screenAdded, window, watch);
    // windowHandle is null until the window has a native window, which show in run creates first.
    if (window->windowHandle())
        QObject::connect(window->windowHandle(), &QWindow::screenChanged, window, bringBack);
}
