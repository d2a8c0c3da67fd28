#include "MainWindow.h"

#include "AboutDialog.h"
#include "CanvasView.h"
#include "KeyBindings.h"
#include "MenuCommands.h"
#include "PlainText.h"
#include "WarningAlert.h"
#include "WindowKeyActions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>
#include <QMenuBar>

MainWindow::MainWindow(CanvasView* canvas, MenuCommands& menuCommands, RunningProcesses runningProcesses,
                       QWidget* parent)
    : QMainWindow(parent), m_canvas(canvas), m_runningProcesses(std::move(runningProcesses))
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
    // The keys are shown after a tab and matched by WindowKeyActions (see there why).
    const auto withKeys = [](const QString& text, KeyBindings::Action action) {
        return text + QLatin1Char('\t') + KeyBindings::displayText(action);
    };
    auto* keys = new WindowKeyActions(this);
    application->addAction(withKeys(QStringLiteral("Preferences..."), KeyBindings::Action::Preferences),
                           &menuCommands, &MenuCommands::openTarnwickSettings);
    // Its key belongs to the canvas, where it toggles the preferences.
    application->addSeparator();
    application->addAction(withKeys(QStringLiteral("Quit"), KeyBindings::Action::Quit), this, &QWidget::close);
    keys->bind(KeyBindings::Action::Quit, [this] { close(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(withKeys(QStringLiteral("Tarnwick QuickStart Guide"), KeyBindings::Action::QuickStartGuide),
                    &menuCommands, &MenuCommands::openTarnwickHelp);
    keys->bind(KeyBindings::Action::QuickStartGuide, [&menuCommands] { emit menuCommands.openTarnwickHelp(); });

    for (QMenu* menu : {application, help})
        connect(menu, &QMenu::aboutToHide, this, &MainWindow::handBackKeyboardAfterMenu);
}

void MainWindow::handBackKeyboardAfterMenu()
{
    // A menu closed with Escape leaves the menu bar in keyboard navigation, holding the keyboard
    // until a second Escape. It enters that mode after the menu has gone, hence the next turn.
    QTimer::singleShot(0, this, [this] {
        // Under an open sheet the keyboard goes back to the sheet.
        if (m_canvas->isSheetOpen()) {
            if (QApplication::focusWidget() == menuBar())
                menuBar()->clearFocus();
            m_canvas->bringSheetToFront();
            return;
        }
        if (QApplication::focusWidget() != menuBar())
            return;
        menuBar()->clearFocus();  // leaves keyboard navigation
        m_canvas->manager().focusActiveTerminal();
    });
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

QString MainWindow::quitWarningDetails(const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names)
        lines.append(QStringLiteral("\u2022 ") + PlainText::singleLine(name));
    return QStringLiteral("The following processes are still running inside terminal tabs and will be "
                          "terminated if you quit:\n\n")
           + lines.join(u'\n');
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closeConfirmed) {
        const QStringList names = m_runningProcesses ? m_runningProcesses() : QStringList();
        if (!names.isEmpty()) {
            event->ignore();
            askBeforeClosing(names);
            return;
        }
    }
    m_closeConfirmed = false;
    // The shells still run: the last `cd` of each is read and saved before they end.
    m_canvas->manager().readDirectoriesBeforeQuit();
    event->accept();
}

void MainWindow::closeWithoutAsking()
{
    m_closeConfirmed = true;
    close();
}

void MainWindow::askBeforeClosing(const QStringList& names)
{
    if (m_quitWarning) {
        m_quitWarning->raise();
        return;
    }
    QMessageBox* warning = WarningAlert::create(this, QStringLiteral("Close Tarnwick with active processes?"),
                                                quitWarningDetails(names));
    QPushButton* cancel = warning->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* quitAnyway = warning->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    warning->setDefaultButton(cancel);
    warning->setEscapeButton(cancel);
    connect(quitAnyway, &QPushButton::clicked, this, [this] {
        // Closed on the next turn, once the warning itself has gone.
        QTimer::singleShot(0, this, &MainWindow::closeWithoutAsking);
    });
    m_quitWarning = warning;
    warning->open();
}
