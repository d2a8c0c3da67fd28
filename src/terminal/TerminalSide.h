#pragma once

#include "TerminalSessionInterface.h"

#include <QString>
#include <QUuid>

#include <functional>

class ClickableTerminalView;

// The terminal side as the views see it: what the state object asks of it, and the tabs'
// terminal views for the windows to show. One object answers both, so the state object and the
// window frames always talk to the same terminals. The application owns one
// (TerminalSessionManager) and hands it down to the views; view tests hand in one whose
// terminals run no shell.
class TerminalSide : public TerminalSessionInterface
{
public:
    // The tab's view, kept by the terminal side for the tab's whole life: the one made before
    // (only its click action replaced), or a new one. The folder, history path and plugin
    // switches are used only when the view is made.
    virtual ClickableTerminalView* getTerminalView(const QUuid& tabId, const QString& workingDirectory,
                                                   const QString& historyPath, bool enableSyntaxHighlighting,
                                                   bool enableAutosuggestions, std::function<void()> onFocus) = 0;
};
