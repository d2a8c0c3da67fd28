#include "MainWindow.h"

#include "AboutDialog.h"
#include "CanvasView.h"
#include "KeyBindings.h"
#include "MenuCommands.h"

#include <QAction>
#include <QMenuBar>

MainWindow::MainWindow(CanvasView* canvas, MenuCommands& menuCommands, QWidget* parent)
    : QMainWindow(parent), m_canvas(canvas)
{
    setWindowTitle(QStringLiteral("Tarnwick"));
    setCentralWidget(canvas);
    buildMenus(menuCommands);
}

void MainWindow::buildMenus(MenuCommands& menuCommands)
{
    QMenu* application = menuBar()->addMenu(QStringLiteral("&Tarnwick"));
    application->addAction(QStringLiteral("About Tarnwick"), this, &MainWindow::showAboutPanel);
    application->addSeparator();
    QAction* preferences = application->addAction(QStringLiteral("Preferences..."), &menuCommands,
                                                  &MenuCommands::openTarnwickSettings);
    preferences->setShortcuts(KeyBindings::sequences(KeyBindings::Action::Preferences));
    application->addSeparator();
    QAction* quit = application->addAction(QStringLiteral("Quit"), this, &QWidget::close);
    quit->setShortcuts(KeyBindings::sequences(KeyBindings::Action::Quit));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* guide = help->addAction(QStringLiteral("Tarnwick QuickStart Guide"), &menuCommands,
                                     &MenuCommands::openTarnwickHelp);
    guide->setShortcuts(KeyBindings::sequences(KeyBindings::Action::QuickStartGuide));
}

void MainWindow::showAboutPanel()
{
    if (!m_about) {
        m_about = new AboutDialog(this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
