/*
 * Checks the key binding table from three sides: each sequence of each action must parse and
 * belong to only one action, isApplicationKey must split keys the application takes from keys left
 * to the program in the terminal, and display texts must use Linux key names. The middle check is
 * table-driven, with each row in applicationKeys_data fetched by applicationKeys.
 */
#include "KeyBindings.h"

#include <QKeyEvent>
#include <QtTest>

class KeyBindingsTest : public QObject
{
    Q_OBJECT

private slots:
    void everySequenceIsBoundOnce()
    {
        // One set across all actions, so a sequence bound twice fails even when the two bindings
        // belong to different actions; the failure message names the sequence.
        QSet<QKeySequence> seen;
        for (const auto action : KeyBindings::allActions()) {
            for (const QKeySequence& sequence : KeyBindings::sequences(action)) {
                // An empty sequence is how an unparsable key text shows up.
                QVERIFY2(!sequence.isEmpty(), "a key text did not parse");
                QVERIFY2(!seen.contains(sequence), qPrintable(sequence.toString()));
                seen.insert(sequence);
            }
        }
    }

    // Rows marked false are keys a shell or terminal program relies on, such as suspend,
    // interrupt, end of input, XON and word moves, so the application must let them through.
    void applicationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("application");
        QTest::newRow("Ctrl+Z suspends in the shell") << int(Qt::Key_Z) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+C interrupts") << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+D ends input") << int(Qt::Key_D) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Q is XON") << int(Qt::Key_Q) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+F moves a word") << int(Qt::Key_F) << int(Qt::AltModifier) << false;
        QTest::newRow("Ctrl+Shift+Z undoes a close") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        // A shifted comma arrives as Key_Less with Shift held, so the binding must match the key
        // as typed.
        QTest::newRow("Ctrl+Shift+< as typed for Ctrl+Shift+,") << int(Qt::Key_Less) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+? guide") << int(Qt::Key_Question) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+= larger") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << true;
        // The keypad minus carries KeypadModifier as well and must still count as the same
        // binding.
        QTest::newRow("keypad Ctrl+- smaller") << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Ctrl+0 reset") << int(Qt::Key_0) << int(Qt::ControlModifier) << true;
        QTest::newRow("Shift+Insert pastes") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Shift+C copies") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    }

    void applicationKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, application);
        // The columns hold ints, so the modifiers are cast back to flags before the event is
        // built.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(KeyBindings::isApplicationKey(event), application);
    }

    void displayTextsNameLinuxKeys()
    {
        QCOMPARE(KeyBindings::displayText(KeyBindings::Action::UndoClose), QString("Ctrl+Shift+Z"));
        QCOMPARE(KeyBindings::displayText(KeyBindings::Action::FontSmaller), QString("Ctrl+-"));
        QCOMPARE(KeyBindings::displayText(KeyBindings::Action::FontReset), QString("Ctrl+0"));
    }
};

QTEST_MAIN(KeyBindingsTest)
#include "KeyBindingsTest.moc"
