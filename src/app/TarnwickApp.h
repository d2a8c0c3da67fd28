#pragma once

#include "MenuCommands.h"

#include <QString>

#include <memory>

class MainWindow;
class SingleInstance;
class TerminalSessionManager;
class TerminationSignals;

// The application's top level: one copy per user, the menu commands, the terminal side and the
// one main window whose canvas owns the state.
class TarnwickApp
{
public:
    TarnwickApp();
    ~TarnwickApp();

    // Runs the event loop; returns the exit code. A second launch raises the first and returns 0;
    // one whose first copy does not answer says so and returns 1.
    int run();

private:
    void buildMainWindow();
    // Another copy holds the lock but does not answer: say so on standard error and in a window.
    static void reportRunningCopyNotAnswering(const QString& problem);
    void keepMainWindowOnScreen();

    MenuCommands m_menuCommands;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    // Outlives the window: the state object and the frames hand their terminals back on the way
    // out, then every tab's shell ends with it.
    std::unique_ptr<TerminalSessionManager> m_terminals;
    std::unique_ptr<MainWindow> m_window;
};
