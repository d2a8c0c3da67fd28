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
