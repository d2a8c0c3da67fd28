#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <functional>

class AboutDialog;
class CanvasView;
class MenuCommands;

// The one main window: the canvas as its content and the menu bar. Quitting from the menu and
// closing the window take the same road, through closeEvent, where running commands are named
// and the user may cancel.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The names of the foreground programs of tabs that run a command, sorted, each once.
    using RunningProcesses = std::function<QStringList()>;

    MainWindow(CanvasView* canvas, MenuCommands& menuCommands, RunningProcesses runningProcesses,
               QWidget* parent = nullptr);

    CanvasView& canvas() { return *m_canvas; }
    void bringToFront();
    // Logout and termination signals: close in order, without asking.
    void closeWithoutAsking();
    QMessageBox* quitWarning() const { return m_quitWarning; }

    static QString quitWarningDetails(const QStringList& names);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus(MenuCommands& menuCommands);
    void handBackKeyboardAfterMenu();
    void showAboutPanel();
    void askBeforeClosing(const QStringList& names);

    CanvasView* m_canvas;
    RunningProcesses m_runningProcesses;
    bool m_closeConfirmed = false;
    QPointer<AboutDialog> m_about;
    QPointer<QMessageBox> m_quitWarning;
};
