// Keys, mouse, paste and focus as xterm sends them, per mode.
#include "InputEncoding.h"
#include "KeyEncoder.h"
#include "MouseEncoder.h"

#include <QTest>

using namespace tarnwick::vt;

// Each enum is registered as a metatype so that QTest::addColumn and QFETCH can store and retrieve
// it as row data; without these declarations the enum columns below would not compile.
Q_DECLARE_METATYPE(tarnwick::vt::Key)
Q_DECLARE_METATYPE(tarnwick::vt::MouseTracking)
Q_DECLARE_METATYPE(tarnwick::vt::MouseEncoding)
Q_DECLARE_METATYPE(tarnwick::vt::MouseAction)
Q_DECLARE_METATYPE(tarnwick::vt::MouseButton)

class InputEncodingTest : public QObject {
    Q_OBJECT

private slots:
    // The rows follow xterm's modifier parameter, which is 1 plus Shift=1, Alt=2 and Ctrl=4. For
    // example, Ctrl gives 5 in "1;5D", and Shift|Alt gives 1+1+2=4 in "1;4C". Once a modifier is
    // present, the SS3 "O" form turns into the CSI "1;m" form, even with application cursor keys
    // on.
    void keys_data()
    {
        QTest::addColumn<Key>("key");
        // Every row must stream an unsigned value here, because QTest checks each row value's type
        // against its column, so the Modifier constants have to be unsigned.
        QTest::addColumn<unsigned>("modifiers");
        QTest::addColumn<bool>("appCursor");
        QTest::addColumn<bool>("appKeypad");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("up") << Key::Up << Modifier::None << false << false << QByteArray("\x1b[A");
        QTest::newRow("up app") << Key::Up << Modifier::None << true << false << QByteArray("\x1bOA");
        QTest::newRow("ctrl left") << Key::Left << Modifier::Ctrl << true << false << QByteArray("\x1b[1;5D");
        QTest::newRow("shift alt right") << Key::Right << (Modifier::Shift | Modifier::Alt) << false << false << QByteArray("\x1b[1;4C");
        QTest::newRow("home app") << Key::Home << Modifier::None << true << false << QByteArray("\x1bOH");
        QTest::newRow("end") << Key::End << Modifier::None << false << false << QByteArray("\x1b[F");
        // Key::Begin is the keypad's centre key without numlock. It follows the cursor-key rules
        // (CSI E or SS3 E), whereas Key::Keypad5 follows the keypad mode.
        QTest::newRow("keypad 5 without numlock") << Key::Begin << Modifier::None << false << false << QByteArray("\x1b[E");
        QTest::newRow("keypad 5 app") << Key::Begin << Modifier::None << true << false << QByteArray("\x1bOE");
        QTest::newRow("keypad 5 ctrl") << Key::Begin << Modifier::Ctrl << false << false << QByteArray("\x1b[1;5E");
        QTest::newRow("delete") << Key::Delete << Modifier::None << false << false << QByteArray("\x1b[3~");
        QTest::newRow("ctrl page down") << Key::PageDown << Modifier::Ctrl << false << false << QByteArray("\x1b[6;5~");
        QTest::newRow("f1") << Key::F1 << Modifier::None << false << false << QByteArray("\x1bOP");
        // F1 to F4 carry modifiers as CSI 1;m plus their SS3 final letter, so Shift F3 gives
        // "1;2R". F5 and up use a numbered "~" form and put the modifier after the number, as in
        // "24;5~" for Ctrl F12.
        QTest::newRow("shift f3") << Key::F3 << Modifier::Shift << false << false << QByteArray("\x1b[1;2R");
        QTest::newRow("f5") << Key::F5 << Modifier::None << false << false << QByteArray("\x1b[15~");
        QTest::newRow("f12 ctrl") << Key::F12 << Modifier::Ctrl << false << false << QByteArray("\x1b[24;5~");
        QTest::newRow("enter") << Key::Enter << Modifier::None << false << false << QByteArray("\r");
        QTest::newRow("alt enter") << Key::Enter << Modifier::Alt << false << false << QByteArray("\x1b\r");
        QTest::newRow("shift tab") << Key::Tab << Modifier::Shift << false << false << QByteArray("\x1b[Z");
        QTest::newRow("backspace") << Key::Backspace << Modifier::None << false << false << QByteArray("\x7f");
        // Backspace sends DEL by default and BS with Ctrl. Alt only puts ESC in front of the byte,
        // as it does for Enter.
        QTest::newRow("ctrl backspace") << Key::Backspace << Modifier::Ctrl << false << false << QByteArray("\x08");
        QTest::newRow("alt backspace") << Key::Backspace << Modifier::Alt << false << false << QByteArray("\x1b\x7f");
        QTest::newRow("escape") << Key::Escape << Modifier::None << false << false << QByteArray("\x1b");
        QTest::newRow("keypad 5") << Key::Keypad5 << Modifier::None << false << false << QByteArray("5");
        // These rows set appKeypad and not appCursor, so they test that keypad keys depend only on
        // application keypad mode.
        QTest::newRow("keypad 5 app") << Key::Keypad5 << Modifier::None << false << true << QByteArray("\x1bOu");
        QTest::newRow("keypad enter app") << Key::KeypadEnter << Modifier::None << false << true << QByteArray("\x1bOM");
        QTest::newRow("keypad minus app") << Key::KeypadMinus << Modifier::None << false << true << QByteArray("\x1bOm");
    }

    void keys()
    {
        QFETCH(Key, key);
        QFETCH(unsigned, modifiers);
        QFETCH(bool, appCursor);
        QFETCH(bool, appKeypad);
        QFETCH(QByteArray, expected);
        // A Modes object built by default is used, and only the two cursor and keypad flags are
        // changed. Every other mode therefore keeps its default for the key rows.
        Modes modes;
        modes.applicationCursorKeys = appCursor;
        modes.applicationKeypad = appKeypad;
        QCOMPARE(QByteArray::fromStdString(KeyEncoder::encodeKey(key, modifiers, modes)), expected);
    }

    void enterInNewLineMode()
    {
        Modes modes;
        modes.newLineMode = true;
        // In new-line mode Enter sends CR LF instead of the lone CR shown in the "enter" row.
        QCOMPARE(KeyEncoder::encodeKey(Key::Enter, 0, modes), std::string("\r\n"));
    }

    // Ctrl maps a character to its control code by keeping its low five bits. So 'c' and 'C' both
    // give 0x03, space gives NUL, '[' gives ESC and '/' gives 0x1f. Alt puts ESC in front of the
    // result, which may already have been changed by Ctrl.
    void text_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<unsigned>("modifiers");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QByteArray("a") << Modifier::None << QByteArray("a");
        // Multi-byte UTF-8 text with no modifier has to pass through byte for byte.
        QTest::newRow("utf8") << QByteArray("\xc3\xa9") << Modifier::None << QByteArray("\xc3\xa9");
        QTest::newRow("ctrl c") << QByteArray("c") << Modifier::Ctrl << QByteArray("\x03");
        QTest::newRow("ctrl shift C") << QByteArray("C") << Modifier::Ctrl << QByteArray("\x03");
        QTest::newRow("ctrl space") << QByteArray(" ") << Modifier::Ctrl << QByteArray(1, '\0');
        QTest::newRow("ctrl [") << QByteArray("[") << Modifier::Ctrl << QByteArray("\x1b");
        QTest::newRow("ctrl /") << QByteArray("/") << Modifier::Ctrl << QByteArray("\x1f");
        QTest::newRow("alt x") << QByteArray("x") << Modifier::Alt << QByteArray("\x1bx");
        QTest::newRow("ctrl alt a") << QByteArray("a") << (Modifier::Ctrl | Modifier::Alt) << QByteArray("\x1b\x01");
    }

    void text()
    {
        QFETCH(QByteArray, text);
        QFETCH(unsigned, modifiers);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(KeyEncoder::encodeText(text.toStdString(), modifiers)), expected);
    }

    // In the default encoding each value is sent as one byte, offset by 32, with 1-based
    // coordinates. Column 4 becomes 5+32=37 ('%'), row 0 becomes 33 ('!') and the left button
    // gives 32 (' '). A release sends button code 3, which becomes '#'.
    void mouse_data()
    {
        QTest::addColumn<MouseTracking>("tracking");
        QTest::addColumn<MouseEncoding>("encoding");
        QTest::addColumn<MouseAction>("action");
        QTest::addColumn<MouseButton>("button");
        QTest::addColumn<int>("column");
        QTest::addColumn<unsigned>("modifiers");
        QTest::addColumn<QByteArray>("expected");

        using T = MouseTracking;
        using E = MouseEncoding;
        using A = MouseAction;
        using B = MouseButton;
        QTest::newRow("off") << T::None << E::Sgr << A::Press << B::Left << 4 << 0u << QByteArray();
        QTest::newRow("x10 press") << T::Normal << E::Default << A::Press << B::Left << 4 << 0u << QByteArray("\x1b[M %!");
        QTest::newRow("x10 release") << T::Normal << E::Default << A::Release << B::Right << 4 << 0u << QByteArray("\x1b[M#%!");
        // Column 230 would need the byte 231+32=263, which does not fit in one byte, so the event
        // is dropped and nothing is sent.
        QTest::newRow("x10 too far") << T::Normal << E::Default << A::Press << B::Left << 230 << 0u << QByteArray();
        QTest::newRow("sgr press") << T::Normal << E::Sgr << A::Press << B::Left << 4 << 0u << QByteArray("\x1b[<0;5;1M");
        // SGR marks a release with a final 'm' and keeps the real button number, here 2 for right,
        // instead of code 3. Its coordinates are decimal, so column 300 becomes 301 with no limit.
        QTest::newRow("sgr release keeps button") << T::Normal << E::Sgr << A::Release << B::Right << 4 << 0u << QByteArray("\x1b[<2;5;1m");
        QTest::newRow("sgr far column") << T::Normal << E::Sgr << A::Press << B::Left << 300 << 0u << QByteArray("\x1b[<0;301;1M");
        // Middle is 1, Shift adds 4 and Ctrl adds 16, giving 21. The wheel buttons start at 64, so
        // WheelDown is 65.
        QTest::newRow("sgr modifiers") << T::Normal << E::Sgr << A::Press << B::Middle << 0 << (Modifier::Shift | Modifier::Ctrl) << QByteArray("\x1b[<21;1;1M");
        QTest::newRow("sgr wheel") << T::Normal << E::Sgr << A::Press << B::WheelDown << 0 << 0u << QByteArray("\x1b[<65;1;1M");
        QTest::newRow("wheel has no release") << T::Normal << E::Sgr << A::Release << B::WheelUp << 0 << 0u << QByteArray();
        QTest::newRow("1000 no motion") << T::Normal << E::Sgr << A::Move << B::Left << 0 << 0u << QByteArray();
        // Motion adds 32 to the button code, so a drag with the left button gives 32. Hover with
        // no button uses code 3, giving 35, and mode 1003 is the only one that reports it.
        QTest::newRow("1002 drag") << T::ButtonEvent << E::Sgr << A::Move << B::Left << 2 << 0u << QByteArray("\x1b[<32;3;1M");
        QTest::newRow("1002 no hover") << T::ButtonEvent << E::Sgr << A::Move << B::None << 2 << 0u << QByteArray();
        QTest::newRow("1003 hover") << T::AnyEvent << E::Sgr << A::Move << B::None << 2 << 0u << QByteArray("\x1b[<35;3;1M");
        // urxvt sends the same values in decimal as default-encoding bytes, with no '<' marker: 32
        // for the left button, then column 5 and row 1.
        QTest::newRow("urxvt") << T::Normal << E::Urxvt << A::Press << B::Left << 4 << 0u << QByteArray("\x1b[32;5;1M");
        // X10 tracking reports presses only and drops the modifier bits, so Ctrl does not change
        // the bytes.
        QTest::newRow("9 press only") << T::X10 << E::Default << A::Release << B::Left << 4 << 0u << QByteArray();
        QTest::newRow("9 no modifiers") << T::X10 << E::Default << A::Press << B::Left << 4 << Modifier::Ctrl << QByteArray("\x1b[M %!");
    }

    void mouse()
    {
        QFETCH(MouseTracking, tracking);
        QFETCH(MouseEncoding, encoding);
        QFETCH(MouseAction, action);
        QFETCH(MouseButton, button);
        QFETCH(int, column);
        QFETCH(unsigned, modifiers);
        QFETCH(QByteArray, expected);
        Modes modes;
        modes.mouseTracking = tracking;
        modes.mouseEncoding = encoding;
        // The fourth field is 0 in every row, which is why each expected sequence reports row 1.
        const MouseEvent event{action, button, column, 0, modifiers};
        QCOMPARE(QByteArray::fromStdString(MouseEncoder::encode(event, modes)), expected);
    }

    // When pasting, LF and CR LF each become a single CR.
    void paste_data()
    {
        QTest::addColumn<bool>("bracketed");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain newlines") << false << QByteArray("a\nb\r\nc") << QByteArray("a\rb\rc");
        QTest::newRow("bracketed") << true << QByteArray("ls\n") << QByteArray("\x1b[200~ls\r\x1b[201~");
        // ESC bytes are removed from bracketed paste text. This way the pasted "\x1b[201~" arrives
        // as plain "[201~" and cannot close the bracket before the real end marker.
        QTest::newRow("bracketed end marker cannot be forged") << true << QByteArray("x\x1b[201~rm -rf ~\n")
                                                                << QByteArray("\x1b[200~x[201~rm -rf ~\r\x1b[201~");
    }

    void paste()
    {
        QFETCH(bool, bracketed);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        Modes modes;
        modes.bracketedPaste = bracketed;
        QCOMPARE(QByteArray::fromStdString(encodePaste(text.toStdString(), modes)), expected);
    }

    void focus()
    {
        Modes modes;
        QCOMPARE(encodeFocus(true, modes), std::string());
        modes.focusEvents = true;
        QCOMPARE(encodeFocus(true, modes), std::string("\x1b[I"));
        QCOMPARE(encodeFocus(false, modes), std::string("\x1b[O"));
    }
};

// The tests only encode bytes, so the GUI-less main is enough to run them without a GUI
// application.
QTEST_GUILESS_MAIN(InputEncodingTest)
#include "tst_input_encoding.moc"
