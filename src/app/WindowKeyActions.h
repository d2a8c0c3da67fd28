#pragma once

#include "KeyBindings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// Runs the application's window-level key actions (undo a close, preferences, guide, font size,
// quit) for key presses anywhere in one window, terminals included, and in the sheets, alerts
// and menus it owns. The keys are matched here,
// against every sequence a keyboard layout may produce for them, rather than registered as Qt
// shortcuts: several sequences of one action can match the same press (Ctrl+Shift+, arrives as
// Ctrl+Shift+<), which Qt's shortcut map treats as ambiguous and then runs nothing.
class WindowKeyActions : public QObject
{
    Q_OBJECT

public:
    explicit WindowKeyActions(QWidget* window);
    ~WindowKeyActions() override;

    void bind(KeyBindings::Action action, std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInOurWindow(QObject* receiver) const;

    QPointer<QWidget> m_window;
    QList<std::pair<KeyBindings::Action, std::function<void()>>> m_bindings;
};
