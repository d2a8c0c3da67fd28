// SGR: what the pen writes into cells, in the ';' and ':' forms programs send.
#include "VtTestSupport.h"

#include <QTest>

#include <array>
#include <bit>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

Q_DECLARE_METATYPE(tarnwick::vt::Color)

class SgrTest : public QObject {
    Q_OBJECT

private slots:
    void cellLook_data()
    {
        QTest::addColumn<QByteArray>("sgr");
        QTest::addColumn<int>("attrs");
        QTest::addColumn<Color>("fg");
        QTest::addColumn<Color>("bg");

        QTest::newRow("reset") << QByteArray("1;31m\x1b[m") << 0 << Color{} << Color{};
        QTest::newRow("attributes") << QByteArray("1;2;3;4;5;7;8;9m")
                                    << int(Attr::Bold | Attr::Faint | Attr::Italic | Attr::Underline | Attr::Blink |
                                           Attr::Inverse | Attr::Invisible | Attr::Strike)
                                    << Color{} << Color{};
        QTest::newRow("attributes off") << QByteArray("1;2;3;4;5;7;8;9;22;23;24;25;27;28;29m") << 0 << Color{} << Color{};
        QTest::newRow("basic colours") << QByteArray("31;42m") << 0 << Color::indexed(1) << Color::indexed(2);
        QTest::newRow("bright colours") << QByteArray("91;102m") << 0 << Color::indexed(9) << Color::indexed(10);
        QTest::newRow("256 semicolon") << QByteArray("38;5;196;48;5;21m") << 0 << Color::indexed(196) << Color::indexed(21);
        QTest::newRow("256 colon") << QByteArray("38:5:196m") << 0 << Color::indexed(196) << Color{};
        QTest::newRow("rgb semicolon") << QByteArray("38;2;1;2;3m") << 0 << Color::rgb(1, 2, 3) << Color{};
        QTest::newRow("rgb colon with colour space") << QByteArray("48:2::10:20:30m") << 0 << Color{} << Color::rgb(10, 20, 30);
        QTest::newRow("rgb colon without colour space") << QByteArray("48:2:10:20:30m") << 0 << Color{} << Color::rgb(10, 20, 30);
        QTest::newRow("rgb then bold") << QByteArray("38;2;1;2;3;1m") << int(Attr::Bold) << Color::rgb(1, 2, 3) << Color{};
        QTest::newRow("default colours") << QByteArray("31;41;39;49m") << 0 << Color{} << Color{};
        QTest::newRow("curly underline") << QByteArray("4:3m") << int(Attr::Underline) << Color{} << Color{};
        QTest::newRow("underline off by sub-parameter") << QByteArray("4;4:0m") << 0 << Color{} << Color{};
        QTest::newRow("underline colour skipped") << QByteArray("58;5;4;1m") << int(Attr::Bold) << Color{} << Color{};
        QTest::newRow("truncated extended colour") << QByteArray("38;5m") << 0 << Color{} << Color{};
        // An empty colour value is 0, as every empty parameter (libvterm leaves the colour).
        QTest::newRow("empty colour value") << QByteArray("48;5;m") << 0 << Color{} << Color::indexed(0);
        QTest::newRow("empty colour value then more") << QByteArray("38;5;;1m") << int(Attr::Bold) << Color::indexed(0)
                                                      << Color{};
        // A colon form with too few sub-parameters sets nothing; what follows ';' is a code of its
        // own (libvterm reads on across the ';').
        QTest::newRow("colon form cut short") << QByteArray("38:5;196m") << 0 << Color{} << Color{};
        // A private marker after a parameter spoils the whole sequence (libvterm ends it there).
        QTest::newRow("late private marker") << QByteArray("1?m") << 0 << Color{} << Color{};
        QTest::newRow("private marker") << QByteArray("?1m") << 0 << Color{} << Color{};
        QTest::newRow("intermediate") << QByteArray("1 m") << 0 << Color{} << Color{};
        QTest::newRow("values clamp to a byte") << QByteArray("38;2;300;2;3m") << 0 << Color::rgb(44, 2, 3) << Color{};
        QTest::newRow("huge value clamps") << QByteArray("38;5;99999999999m") << 0 << Color::indexed(255) << Color{};
        QTest::newRow("colon form then more codes") << QByteArray("38:5:196;1;48:2::1:2:3m") << int(Attr::Bold)
                                                    << Color::indexed(196) << Color::rgb(1, 2, 3);
        QTest::newRow("empty parameter resets") << QByteArray("1;;3m") << int(Attr::Italic) << Color{} << Color{};
        QTest::newRow("parameters past the limit dropped")
            << (QByteArray("1;").repeated(32) + QByteArray("3m")) << int(Attr::Bold) << Color{} << Color{};
        QTest::newRow("sub-parameters past the limit dropped")
            << (QByteArray("1:").repeated(31) + QByteArray("1;3m")) << int(Attr::Bold) << Color{} << Color{};
    }

    void cellLook()
    {
        QFETCH(QByteArray, sgr);
        QFETCH(int, attrs);
        QFETCH(Color, fg);
        QFETCH(Color, bg);
        // Whole, and cut in two anywhere: a sequence lying whole in the buffer takes a fast path,
        // one cut off by the end of a read goes through the parser's states.
        const std::string input = "\x1b[" + bytes(sgr) + "X";
        for (std::size_t cut = 0; cut < input.size(); ++cut) {
            Terminal terminal(10, 2);
            terminal.feed(std::string_view(input).substr(0, cut));
            terminal.feed(std::string_view(input).substr(cut));
            const Cell cell = terminal.line(0).cell(0);
            QVERIFY2(int(cell.attrs()) == attrs, qPrintable(QString("cut at %1").arg(cut)));
            QCOMPARE(cell.fg, fg);
            QCOMPARE(cell.bg, bg);
            QCOMPARE(cell.codepoint, char32_t('X'));
        }
    }

    // The bulk ASCII path writes whole words and must give the same cells as one at a time.
    void bulkTextMatchesCellLayout()
    {
        const auto words = std::bit_cast<std::array<std::uint32_t, 3>>(Cell{0x41, Attr::Bold, Color{}, Color{}});
        QCOMPARE(words[0], 0x41u | (std::uint32_t(Attr::Bold) << 21));
        Terminal bulk(10, 2);
        bulk.feed("\x1b[1;3;38;5;9;48;2;1;2;3mAb");
        Terminal single(10, 2);
        single.feed("\x1b[4h\x1b[1;3;38;5;9;48;2;1;2;3mAb"); // insert mode: one character at a time
        QCOMPARE(bulk.line(0).cell(0), single.line(0).cell(0));
        QCOMPARE(bulk.line(0).cell(1), single.line(0).cell(1));
        QCOMPARE(bulk.line(0).cell(1).codepoint, char32_t('b'));
        QCOMPARE(bulk.line(0).cell(1).attrs(), std::uint16_t(Attr::Bold | Attr::Italic));
    }

    // Underline styles and colours reach the cells in every form programs send, and only while
    // the underline is on.
    void underlineStyleAndColour_data()
    {
        QTest::addColumn<QByteArray>("sgr");
        QTest::addColumn<int>("style");
        QTest::addColumn<Color>("colour");

        const int none = int(UnderlineStyle::None);
        QTest::newRow("plain") << QByteArray("4m") << int(UnderlineStyle::Single) << Color{};
        QTest::newRow("double by 21") << QByteArray("21m") << int(UnderlineStyle::Double) << Color{};
        QTest::newRow("styles by sub-parameter") << QByteArray("4:2m") << int(UnderlineStyle::Double) << Color{};
        QTest::newRow("curly") << QByteArray("4:3m") << int(UnderlineStyle::Curly) << Color{};
        QTest::newRow("dotted") << QByteArray("4:4m") << int(UnderlineStyle::Dotted) << Color{};
        QTest::newRow("dashed") << QByteArray("4:5m") << int(UnderlineStyle::Dashed) << Color{};
        QTest::newRow("unknown style is single") << QByteArray("4:9m") << int(UnderlineStyle::Single) << Color{};
        QTest::newRow("off by 4:0") << QByteArray("4:3;4:0m") << none << Color{};
        QTest::newRow("off by 24") << QByteArray("4:3;58;5;1;24m") << none << Color{};
        QTest::newRow("colour without underline") << QByteArray("58;5;1m") << none << Color{};
        QTest::newRow("256 semicolon") << QByteArray("4;58;5;196m") << int(UnderlineStyle::Single) << Color::indexed(196);
        QTest::newRow("256 colon") << QByteArray("4:3;58:5:9m") << int(UnderlineStyle::Curly) << Color::indexed(9);
        QTest::newRow("rgb colon with colour space") << QByteArray("4:3;58:2::10:20:30m") << int(UnderlineStyle::Curly)
                                                     << Color::rgb(10, 20, 30);
        QTest::newRow("rgb colon") << QByteArray("58:2:1:2:3;4m") << int(UnderlineStyle::Single) << Color::rgb(1, 2, 3);
        QTest::newRow("rgb semicolon") << QByteArray("4:4;58;2;1;2;3m") << int(UnderlineStyle::Dotted) << Color::rgb(1, 2, 3);
        QTest::newRow("59 resets colour") << QByteArray("4:5;58;5;1;59m") << int(UnderlineStyle::Dashed) << Color{};
        QTest::newRow("0 resets all") << QByteArray("4:3;58;5;1;0;4m") << int(UnderlineStyle::Single) << Color{};
    }

    void underlineStyleAndColour()
    {
        QFETCH(QByteArray, sgr);
        QFETCH(int, style);
        QFETCH(Color, colour);
        const Underline expected{UnderlineStyle(style), colour};
        // Each road that writes cells: one character, a bulk ASCII run, decoded text, wide text,
        // insert mode and repeat.
        const char* const roads[] = {"A\x1b[5mB", "ABCDEFGH", "\xc3\xa9\xc3\xa9\xc3\xa9", "\xe4\xb8\x80\xe4\xb8\x80", "\x1b[4hAB",
                                     "A\x1b[3b"};
        for (const char* road : roads) {
            Terminal terminal(10, 2);
            terminal.feed("\x1b[" + bytes(sgr) + road);
            QVERIFY2(terminal.line(0).underline(0) == expected, road);
            QVERIFY2(terminal.line(0).underline(1) == expected, road);
            QVERIFY2(terminal.line(0).underline(9) == Underline{}, road);
        }
    }

    // The extras follow their cells: overwritten, erased, shifted, scrolled into history and
    // rewrapped by a resize.
    void underlineFollowsItsCells()
    {
        const Underline curly{UnderlineStyle::Curly, Color::indexed(1)};
        Terminal terminal(6, 2);
        terminal.feed("\x1b[4:3;58;5;1mabcdef\x1b[m\r\nx\x1b[4mY\x1b[mz");
        QVERIFY(terminal.line(0).underline(5) == curly);
        QVERIFY(terminal.line(1).underline(1) == (Underline{UnderlineStyle::Single, Color{}}));
        terminal.feed("\x1b[1;1HQ\x1b[1;3H\x1b[1P\x1b[1;5H\x1b[K"); // overwrite a, delete c, erase f
        const LineView first = terminal.line(0);
        QVERIFY(first.underline(0) == Underline{});
        QCOMPARE(QString::fromStdString(first.text()), QString("Qbde"));
        QVERIFY(first.underline(1) == curly);
        QVERIFY(first.underline(2) == curly); // d moved left with its underline
        QVERIFY(first.underline(4) == Underline{});
        terminal.feed("\x1b[2;1H\r\n\r\n"); // both lines go to history
        QVERIFY(terminal.line(-2).underline(3) == curly);
        terminal.resize(2, 2); // and is rewrapped: "Qb" "de"
        // The older history is rewrapped when it is read; here all of it, at once.
        terminal.settleHistory(terminal.scrollbackLines() + int(terminal.pendingHistoryLines()));
        QCOMPARE(terminal.pendingHistoryLines(), std::size_t(0));
        int y = -terminal.scrollbackLines();
        while (y < 0 && terminal.line(y).text() != "de") ++y;
        QVERIFY(y < 0);
        QVERIFY(terminal.line(y).underline(0) == curly);
        QVERIFY(terminal.line(y - 1).underline(0) == Underline{});
        QVERIFY(terminal.line(y - 1).underline(1) == curly);
    }

    // Erasing takes the pen's background (xterm-256color has bce) but no attributes.
    void eraseUsesBackground()
    {
        Terminal terminal(4, 2);
        terminal.feed("\x1b[1;44m\x1b[2K");
        const Cell cell = terminal.line(0).cell(3);
        QCOMPARE(cell.bg, Color::indexed(4));
        QCOMPARE(int(cell.attrs()), 0);
        QCOMPARE(cell.codepoint, char32_t(0));
    }
};

QTEST_GUILESS_MAIN(SgrTest)
#include "tst_sgr.moc"
