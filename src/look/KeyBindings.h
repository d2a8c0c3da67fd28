#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QKeyEvent;

// The application's keys. Plain Ctrl keys belong to the shell; the application takes Ctrl+Shift
// and the zoom keys. Each action lists every sequence that produces it, because a shifted
// punctuation key arrives as its shifted character on most layouts (Ctrl+Shift+, as Ctrl+<).
class KeyBindings
{
public:
    enum class Action {
        UndoClose,
        Preferences,
        QuickStartGuide,
        FontLarger,
        FontSmaller,
        FontReset,
        Quit,
        Copy,
        Paste,
    };

    static QList<Action> allActions();
    static QList<QKeySequence> sequences(Action action);
    // The keys as a user reads them, e.g. "Ctrl+Shift+Z": for tooltips, alerts and the guide.
    static QString displayText(Action action);
    // True for a key press the application handles itself; a terminal lets these pass.
    static bool isApplicationKey(const QKeyEvent& event);
    // True when the key press is one of the action's sequences.
    static bool matches(Action action, const QKeyEvent& event);
};
