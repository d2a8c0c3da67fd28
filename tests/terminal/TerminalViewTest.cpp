/*
 * Exercises TerminalView and TerminalKeyInput without a workspace: which key combinations the view
 * keeps from application shortcuts, the bytes each key sends, how the grid follows the widget's
 * size, and the colours the terminal core answers with. Other tests run /bin/sh scripts on the
 * view's pty and check the screen text, the selection, how many times the view paints, and memory
 * use. PaintCounter counts paint events through an event filter, and screenText joins the grid's
 * rows one per line.
 */
#include "Modes.h"
#include "Pty.h"
#include "Terminal.h"
#include "TerminalKeyInput.h"
#include "TerminalView.h"
#include "WorkspaceTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The second field of /proc/self/statm is the resident size in pages, which is multiplied by the
// page size to give bytes. An unreadable file gives 0.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// /bin/sh running `script`, with the test's PATH.
PtyLaunch shellScript(const char* script)
{
    PtyLaunch launch;
    launch.executable = QStringLiteral("/bin/sh");
    launch.arguments = {QStringLiteral("-c"), QString::fromUtf8(script)};
    // Only PATH and TERM are passed, so the script sees no other variable from the test's
    // environment.
    launch.environment = {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("TERM=xterm-256color")};
    return launch;
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The event is passed on unchanged, so counting never stops a paint.
        return QObject::eventFilter(watched, event);
    }
};

QString screenText(const TerminalView& view)
{
    QString text;
    // Each row's text is followed by '\n', so text split across rows cannot match a search string
    // by accident.
    for (int row = 0; row < view.terminal().rows(); ++row)
        text += QString::fromStdString(view.terminal().line(row).text()) + u'\n';
    return text;
}

} // namespace

// Which keys the terminal keeps from the application's shortcuts, and the bytes keys become.
class TerminalViewTest : public QObject
{
    Q_OBJECT

private slots:
    void shortcutOverride_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("terminalKeepsIt");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Ctrl+C interrupts") << int(Qt::Key_C) << ctrl << true;
        QTest::newRow("Ctrl+Z suspends") << int(Qt::Key_Z) << ctrl << true;
        QTest::newRow("Ctrl+D ends input") << int(Qt::Key_D) << ctrl << true;
        QTest::newRow("Ctrl+Q is XON") << int(Qt::Key_Q) << ctrl << true;
        QTest::newRow("Alt+F moves a word") << int(Qt::Key_F) << int(Qt::AltModifier) << true;
        QTest::newRow("Tab completes") << int(Qt::Key_Tab) << 0 << true;
        QTest::newRow("Ctrl+Shift+Z undoes a close") << int(Qt::Key_Z) << (ctrl | shift) << false;
        QTest::newRow("Ctrl+Shift+Q quits") << int(Qt::Key_Q) << (ctrl | shift) << false;
        QTest::newRow("Ctrl+Shift+C copies") << int(Qt::Key_C) << (ctrl | shift) << false;
        QTest::newRow("Ctrl+Shift+V pastes") << int(Qt::Key_V) << (ctrl | shift) << false;
        QTest::newRow("Shift+Insert pastes") << int(Qt::Key_Insert) << shift << false;
        QTest::newRow("Ctrl+= zooms") << int(Qt::Key_Equal) << ctrl << false;
        QTest::newRow("Ctrl+0 resets the font") << int(Qt::Key_0) << ctrl << false;
    }
    // An accepted ShortcutOverride keeps the key for the terminal, and an ignored one leaves it to
    // the application's shortcuts. The event is ignored before sending, so only the view can
    // accept it.
    void shortcutOverride()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, terminalKeepsIt);
        TerminalView view;
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers));
        event.ignore();
        QApplication::sendEvent(&view, &event);
        QCOMPARE(event.isAccepted(), terminalKeepsIt);
    }

    void keyBytes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applicationCursor");
        QTest::addColumn<QByteArray>("bytes");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << false << QByteArray("\x03");
        QTest::newRow("Ctrl+Z without text") << int(Qt::Key_Z) << ctrl << "" << false << QByteArray("\x1a");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "f" << false << QByteArray("\x1b" "f");
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << false << QByteArray("a");
        QTest::newRow("Unicode text") << int(Qt::Key_unknown) << 0 << "é" << false << QByteArray("\xc3\xa9");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "\r" << false << QByteArray("\r");
        // Backspace sends DEL (0x7f), even though the event's text is 0x08.
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\x08" << false << QByteArray("\x7f");
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "" << false << QByteArray("\x1b[A");
        // In application-cursor mode the arrows use ESC O and not ESC [.
        QTest::newRow("Up, application cursor") << int(Qt::Key_Up) << 0 << "" << true << QByteArray("\x1bOA");
        // The xterm modifier parameter is 1 plus the modifier bits, and Ctrl is 4, which gives the
        // 5 in "1;5C".
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << ctrl << "" << false << QByteArray("\x1b[1;5C");
        QTest::newRow("keypad 5, NumLock off") << int(Qt::Key_Clear) << int(Qt::KeypadModifier) << "" << false
                                               << QByteArray("\x1b[E");
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << false
                                   << QByteArray("\x1b[Z");
        QTest::newRow("modifier alone sends nothing") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                                      << false << QByteArray();
    }
    void keyBytes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, applicationCursor);
        QFETCH(QByteArray, bytes);
        tarnwick::vt::Modes modes;
        modes.applicationCursorKeys = applicationCursor;
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        // bytesFor works on the event and the modes alone, so no view or pty is needed.
        QCOMPARE(QByteArray::fromStdString(TerminalKeyInput::bytesFor(event, modes)), bytes);
    }

    void gridFollowsTheWidgetSize()
    {
        TerminalView view;
        view.resize(800, 400);
        view.show();
        const int columns = view.terminal().columns();
        const int rows = view.terminal().rows();
        QVERIFY(columns > 20 && rows > 5);
        view.resize(400, 200);
        // Halving the widget must shrink both the columns and the rows.
        QVERIFY(view.terminal().columns() < columns);
        QVERIFY(view.terminal().rows() < rows);
        view.setFontPointSize(24);
        // At 24 points the cells are wide enough that the 800-pixel-wide grid's columns fall to
        // about half or fewer, even at 400 pixels.
        QVERIFY(view.terminal().columns() < columns / 2 + 1);
    }

    // Programs asking for the colours (OSC 10, 11, 4) get the ones the view paints with.
    void coreAnswersWithTheViewsColours()
    {
        TerminalView view;
        const ThemePalette theme = WorkspaceTheme(WorkspaceTheme::classicMatrix).palette();
        view.setThemeColors(theme);
        TerminalColors colors;
        colors.setThemeColors(theme);
        // The core's palette must equal the one TerminalColors derives from the same theme.
        QVERIFY(view.terminal().palette() == colors.corePalette());
        QCOMPARE(int(view.terminal().palette().background.red), colors.background().red());
        // The check above would prove nothing if both palettes were still the default, so the
        // derived one must differ from it.
        QVERIFY(!(colors.corePalette() == tarnwick::vt::ColorPalette{}));
    }

    // A selection whose cells the program overwrites goes away and copies nothing, as in xterm;
    // output elsewhere leaves it alone.
    void outputOverTheSelectionEndsIt()
    {
        TerminalView view;
        view.resize(view.sizeForGrid(40, 6));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Each read pauses the script until Return is pressed, so the test decides when each
        // step's output arrives. The last step clears the screen and writes over the first row.
        QVERIFY(view.startProcess(shellScript("printf 'hello world\\n'; read x; printf 'more\\n'; read y;"
                                              "printf '\\033[H\\033[2Jnew content\\n'; read z")));
        QTRY_COMPARE(QString::fromStdString(view.terminal().line(0).text()), QString("hello world"));
        const QSize cell = view.sizeForGrid(1, 1);
        // A double click in the middle of the first cell selects the word under it.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(cell.width() / 2, cell.height() / 2));
        QCOMPARE(view.selectedText(), QString("hello"));

        QTest::keyClick(&view, Qt::Key_Return);
        QTRY_COMPARE(QString::fromStdString(view.terminal().line(2).text()), QString("more")); // after the echoed newline
        QCOMPARE(view.selectedText(), QString("hello"));

        // A known clipboard text shows afterwards that the copy shortcut copied nothing.
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(&view, Qt::Key_Return);
        QTRY_COMPARE(QString::fromStdString(view.terminal().line(0).text()), QString("new content"));
        QCOMPARE(view.selectedText(), QString());
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    }

    // Output that trickles in, a line every few milliseconds, is painted at most once a frame
    // rather than once a line.
    void trickledOutputIsPaintedAtMostOncePerFrame()
    {
        TerminalView view;
        view.resize(view.sizeForGrid(40, 10));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The count starts once "ready" is painted, so that paint is not counted with the stream.
        PaintCounter paints;
        view.installEventFilter(&paints);
        std::optional<int> paintsAtReady;
        // paintsAtReady records the count at the first output that puts "ready" on screen. The
        // wait below needs a paint after that, so the ready paint is left out of the reset count.
        connect(view.pty(), &Pty::outputReceived, this, [&] {
            if (!paintsAtReady && screenText(view).contains(QStringLiteral("ready")))
                paintsAtReady = paints.count;
        });
        // With echo off, each written line shows once, as cat's output, and not also as the
        // terminal's echo.
        QVERIFY(view.startProcess(shellScript("stty -echo; echo ready; exec cat")));
        QTRY_VERIFY(paintsAtReady && paints.count > *paintsAtReady);
        paints.count = 0;

        // cat hands back each line as it is written, one every 5 ms.
        constexpr int lineCount = 120;
        int written = 0;
        QTimer writer;
        connect(&writer, &QTimer::timeout, this, [&] {
            if (written < lineCount)
                view.pty()->write(QByteArray("line ") + QByteArray::number(written++) + '\n');
        });
        // A running event loop, not QTest's waits (which sleep between turns): paints go as
        // they would in the application.
        QEventLoop loop;
        const QString last = QStringLiteral("line %1").arg(lineCount - 1);
        connect(view.pty(), &Pty::outputReceived, &loop, [&] {
            if (screenText(view).contains(last))
                loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer streaming;
        streaming.start();
        writer.start(5);
        loop.exec();
        const qint64 elapsedMs = streaming.elapsed();
        QVERIFY(screenText(view).contains(last));
        qInfo("%d paints for %d lines in %lld ms", paints.count, lineCount, static_cast<long long>(elapsedMs));
        QVERIFY(paints.count > 0);
        // At about one paint per 16 ms frame plus slack, 120 lines over roughly 600 ms allow at
        // most 37 + 3 = 40 paints, where painting once a line would give 120.
        QVERIFY2(paints.count <= elapsedMs / 16 + 3, QByteArray::number(paints.count).constData());
    }

    // A program that prints queries without end and never reads its input: the answers must not
    // pile up, and Ctrl+C must not wait behind them.
    void aFloodOfQueriesStaysBoundedAndCtrlCGetsThrough()
    {
        TerminalView view;
        view.resize(640, 400);
        int exitStatus = -1;
        connect(view.pty(), &Pty::childExited, this, [&](int status) { exitStatus = status; });
        // yes prints the query line over and over and the program never reads its input, so every
        // answer the terminal writes back goes unread.
        QVERIFY(view.startProcess(shellScript("exec yes \"$(printf '\\033[c')\"")));

        // The scrollback fills first and the buffers reach their working size; from then on
        // nothing may grow, however many queries come. Measured over a number of lines, not a
        // time, so a slow machine checks as much as a fast one.
        const auto scrolledOff = [&] { return view.terminal().linesScrolledOff(); };
        constexpr std::uint64_t warmUpLines = 1'000'000;
        constexpr std::uint64_t measuredLines = 4'000'000;
        QVERIFY(QTest::qWaitFor([&] { return scrolledOff() >= warmUpLines; }, 60000));
        // Scrollback has reached its default limit, so the grid stops growing before memory is
        // measured.
        QCOMPARE(view.terminal().scrollbackLines(), int(tarnwick::vt::Scrollback::DefaultLimit));
        const qint64 before = residentBytes();
        const std::uint64_t measuredUntil = scrolledOff() + measuredLines;
        QVERIFY(QTest::qWaitFor([&] { return scrolledOff() >= measuredUntil; }, 120000));
        const qint64 growth = residentBytes() - before;
        qInfo("resident memory during %llu queries: %+.2f MB; answers waiting: %lld bytes",
              static_cast<unsigned long long>(measuredLines), double(growth) / 1e6,
              static_cast<long long>(view.pty()->pendingWriteBytes()));
        // Unread answers are capped at Pty::replyQueueLimit however many queries arrive.
        QVERIFY(view.pty()->pendingWriteBytes() <= Pty::replyQueueLimit);
#ifndef __SANITIZE_ADDRESS__
        // Under AddressSanitizer freed blocks wait in its quarantine (up to 256 MB), so resident
        // memory grows with every short-lived allocation and says nothing about what is kept.
        QVERIFY2(growth < 4'000'000, QByteArray::number(growth).constData());
#endif
        // -1 means the program is still running and has not exited on its own.
        QCOMPARE(exitStatus, -1);

        QElapsedTimer sinceCtrlC;
        sinceCtrlC.start();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C must get through within a second even while the answers are backed up.
        QTRY_VERIFY_WITH_TIMEOUT(exitStatus != -1, 1000);
        qInfo("Ctrl+C ended the program after %lld ms", static_cast<long long>(sinceCtrlC.elapsed()));
        // The status is a raw wait status, so these macros check that the program was killed by
        // SIGINT.
        QVERIFY(WIFSIGNALED(exitStatus));
        QCOMPARE(WTERMSIG(exitStatus), SIGINT);
    }
};

QTEST_MAIN(TerminalViewTest)
#include "TerminalViewTest.moc"
