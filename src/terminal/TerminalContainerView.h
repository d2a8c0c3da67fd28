#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>

#include "ClickableTerminalView.h"
class TerminalSide;

// Where a workspace window shows its active tab's terminal. It fetches the tab's view from the
// terminal side, places it over its whole area and hands it the window's focus rule and click
// action. It owns nothing: when it goes away the view is only taken out (hidden, parentless) and
// the same view with the same shell comes back in the next host for that tab.
class TerminalContainerView : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        QUuid tabId;
        QString workingDirectory;   // used only when the terminal is first created
        QString historyPath;        // likewise
        bool enableSyntaxHighlighting = true;
        bool enableAutosuggestions = true;
    };

    TerminalContainerView(TerminalSide& terminals, const Tab& tab, bool isFocused,
                          std::function<void()> onFocus, QWidget* parent = nullptr);
    ~TerminalContainerView() override;

    // A re-render of the window: new focus rule and click action; the keyboard stays where it is.
    void updateHost(bool isFocused, std::function<void()> onFocus);

    QUuid tabId() const { return m_tabId; }
    ClickableTerminalView* terminalView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void detachView();

    QUuid m_tabId;
    QPointer<ClickableTerminalView> m_view;
};
