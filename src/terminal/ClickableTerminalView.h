#pragma once

#include "TerminalView.h"

#include <functional>

// The terminal view of one tab on the canvas: a press anywhere in it first runs the owning
// workspace's focus action, and it takes the keyboard when told to, but only on a later turn of
// the event loop and only if it is then still shown in the same window, still asked to, no modal
// dialog is in front of that window and no open text field holds the keyboard.
class ClickableTerminalView : public TerminalView
{
    Q_OBJECT

public:
    explicit ClickableTerminalView(QWidget* parent = nullptr);

    void setOnUserClick(std::function<void()> action) { m_onUserClick = std::move(action); }
    bool shouldFocusOnAttach() const { return m_shouldFocusOnAttach; }
    void setShouldFocusOnAttach(bool focus) { m_shouldFocusOnAttach = focus; }

    // Schedules taking keyboard focus when the flag is set and the view is in a window.
    void requestFocusIfNeeded();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool isInWindow() const;
    void runOnUserClick();
    static bool hasModalDialogOver(const QWidget* window);
    static bool textFieldHoldsKeyboard();

    std::function<void()> m_onUserClick;
    bool m_shouldFocusOnAttach = false;
};
