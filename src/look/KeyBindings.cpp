/*
 * Maps each application action to the key sequences that produce it and tests key presses against
 * them. The switch in sequences is the one table: displayText shows its first entry, matches
 * compares a single press with every entry, and isApplicationKey runs matches over the actions
 * that allActions lists. An action added to the enum is only treated as an application key once it
 * is also added to allActions.
 */
#include "KeyBindings.h"

#include <QKeyEvent>

#include <algorithm>

QList<KeyBindings::Action> KeyBindings::allActions()
{
    return {Action::UndoClose, Action::Preferences, Action::QuickStartGuide, Action::FontLarger,
            Action::FontSmaller, Action::FontReset,  Action::Quit,           Action::Copy,
            Action::Paste};
}

QList<QKeySequence> KeyBindings::sequences(Action action)
{
    const auto keys = [](std::initializer_list<const char*> texts) {
        QList<QKeySequence> list;
        for (const char* text : texts)
            list.append(QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText));
        return list;
    };
    switch (action) {
    case Action::UndoClose:
        return keys({"Ctrl+Shift+Z"});
    case Action::Preferences:
        return keys({"Ctrl+Shift+,", "Ctrl+Shift+<", "Ctrl+<"});
    case Action::QuickStartGuide:
        return keys({"Ctrl+Shift+?", "Ctrl+?", "Ctrl+Shift+/"});
    case Action::FontLarger:
        return keys({"Ctrl++", "Ctrl+=", "Ctrl+Shift++", "Ctrl+Shift+="});
    case Action::FontSmaller:
        return keys({"Ctrl+-"});
    case Action::FontReset:
        return keys({"Ctrl+0"});
    case Action::Quit:
        return keys({"Ctrl+Shift+Q"});
    case Action::Copy:
        return keys({"Ctrl+Shift+C"});
    case Action::Paste:
        return keys({"Ctrl+Shift+V", "Shift+Ins"});
    }
    return {};
}

QString KeyBindings::displayText(Action action)
{
    // The first sequence in the table is the one shown, so the order of each list matters:
    // Preferences reads as Ctrl+Shift+, and not as Ctrl+<.
    return sequences(action).first().toString(QKeySequence::NativeText);
}

bool KeyBindings::matches(Action action, const QKeyEvent& event)
{
    // The keypad flag is dropped so that Ctrl with the keypad's plus compares equal to Ctrl++,
    // just like the main row's key.
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    const QList<QKeySequence> bound = sequences(action);
    return std::any_of(bound.cbegin(), bound.cend(), [&](const QKeySequence& sequence) {
        // Only one-chord sequences can match, since a single press is compared with the sequence's
        // first chord.
        return sequence.count() == 1 && sequence[0] == pressed;
    });
}

bool KeyBindings::isApplicationKey(const QKeyEvent& event)
{
    const QList<Action> actions = allActions();
    return std::any_of(actions.cbegin(), actions.cend(), [&](Action action) { return matches(action, event); });
}
