// What the terminal answers and reports: replies to queries, titles, directories, bell. Nothing
// the program chose may come back as input.
#include "VtTestSupport.h"

#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

// Each test builds a fresh 20-column, 5-row Terminal with a RecordingListener and checks what the
// listener gathered: reply bytes, titles, icon names, directories or bell count.
class RepliesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs bytes fed in one call with the exact bytes that must come back, replies
    // joined in query order; an empty reply means nothing may be sent.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("reply");

        QTest::newRow("primary da") << QByteArray("\x1b[c") << QByteArray("\x1b[?62;22c");
        QTest::newRow("secondary da") << QByteArray("\x1b[>c") << QByteArray("\x1b[>1;10;0c");
        QTest::newRow("status") << QByteArray("\x1b[5n") << QByteArray("\x1b[0n");
        // CUP to row 3, column 7 (1-based), then DSR 6 reports that same 1-based position.
        QTest::newRow("cursor report") << QByteArray("\x1b[3;7H\x1b[6n") << QByteArray("\x1b[3;7R");
        // Region rows 2 to 4 with origin mode on: CUP 2;3 lands on screen row 3, yet the report
        // stays relative to the region top, so 2;3 comes back.
        QTest::newRow("cursor report in origin mode") << QByteArray("\x1b[2;4r\x1b[?6h\x1b[2;3H\x1b[6n") << QByteArray("\x1b[2;3R");
        QTest::newRow("dec cursor report") << QByteArray("\x1b[2;2H\x1b[?6n") << QByteArray("\x1b[?2;2R");
        // DECRPM answers 1 for a set mode, 2 for a reset one and 0 for one not recognised, as the
        // next two rows show.
        QTest::newRow("mode report set") << QByteArray("\x1b[?2004h\x1b[?2004$p") << QByteArray("\x1b[?2004;1$y");
        QTest::newRow("mode report reset") << QByteArray("\x1b[?1$p") << QByteArray("\x1b[?1;2$y");
        QTest::newRow("mode report unknown") << QByteArray("\x1b[?4242$p") << QByteArray("\x1b[?4242;0$y");
        // The ANSI form has no '?' in the query or the answer; mode 4 is set just before.
        QTest::newRow("ansi mode report") << QByteArray("\x1b[4h\x1b[4$p") << QByteArray("\x1b[4;1$y");
        QTest::newRow("sync output report") << QByteArray("\x1b[?2026h\x1b[?2026$p") << QByteArray("\x1b[?2026;1$y");
        // The answer gives rows and then columns of the 20x5 terminal: 8;5;20.
        QTest::newRow("text area size") << QByteArray("\x1b[18t") << QByteArray("\x1b[8;5;20t");
        // A valid DECRQSS answer starts 1$r; the SGR string begins with 0, a reset, then the
        // attributes in force.
        QTest::newRow("decrqss sgr") << QByteArray("\x1b[1;38;5;200m\x1bP$qm\x1b\\") << QByteArray("\x1bP1$r0;1;38;5;200m\x1b\\");
        QTest::newRow("decrqss region") << QByteArray("\x1b[2;4r\x1bP$qr\x1b\\") << QByteArray("\x1bP1$r2;4r\x1b\\");
        QTest::newRow("decrqss cursor") << QByteArray("\x1b[5 q\x1bP$q q\x1b\\") << QByteArray("\x1bP1$r5 q\x1b\\");
        // Requests that would echo program text get no answer, or a fixed refusal.
        QTest::newRow("title report refused") << QByteArray("\x1b]2;rm -rf ~\x07\x1b[21t\x1b[20t") << QByteArray();
        // The unknown request, which holds a carriage return, gets only the fixed 0$r refusal and
        // none of its text.
        QTest::newRow("decrqss unknown not echoed") << QByteArray("\x1bP$qrm -rf\r\x1b\\") << QByteArray("\x1bP0$r\x1b\\");
        // The =c and =0c forms are each answered; =1c is not, so exactly two copies come back.
        QTest::newRow("tertiary da") << QByteArray("\x1b[=c\x1b[=0c\x1b[=1c") << QByteArray("\x1bP!|00000000\x1b\\").repeated(2);
        // TARNWICK_VERSION is joined to the literal at compile time; the >1q form gets no answer,
        // so one reply is expected.
        QTest::newRow("xtversion") << QByteArray("\x1b[>q\x1b[>1q") << QByteArray("\x1bP>|Tarnwick(" TARNWICK_VERSION ")\x1b\\");
        // Colour queries, answered from the palette (here xterm's defaults), ended like the query.
        QTest::newRow("background") << QByteArray("\x1b]11;?\x07") << QByteArray("\x1b]11;rgb:0000/0000/0000\x07");
        // A query ended by ST gets an answer ended by ST; channel 0xe5 gives e5e5.
        QTest::newRow("foreground by st") << QByteArray("\x1b]10;?\x1b\\") << QByteArray("\x1b]10;rgb:e5e5/e5e5/e5e5\x1b\\");
        // Each further '?' moves on to the next dynamic colour, so 10;?;? answers 10 and then 11,
        // each as its own sequence.
        QTest::newRow("10 then 11 in one") << QByteArray("\x1b]10;?;?\x07")
                                           << QByteArray("\x1b]10;rgb:e5e5/e5e5/e5e5\x07\x1b]11;rgb:0000/0000/0000\x07");
        // The parameters pair up as index;spec: 1 and 232 are queried, and the trailing 2 has no
        // spec, so it gets nothing.
        QTest::newRow("palette entries") << QByteArray("\x1b]4;1;?;232;?;2\x07")
                                         << QByteArray("\x1b]4;1;rgb:cdcd/0000/0000\x07\x1b]4;232;rgb:0808/0808/0808\x07");
        QTest::newRow("cursor and selection colours")
            << QByteArray("\x1b]12;?\x07\x1b]17;?\x07\x1b]19;?\x1b\\")
            << QByteArray("\x1b]12;rgb:e5e5/e5e5/e5e5\x07\x1b]17;rgb:e5e5/e5e5/e5e5\x07\x1b]19;rgb:0000/0000/0000\x1b\\");
        // 13 to 16 and 18 are colours the view does not have: passed over, the later ones answered.
        QTest::newRow("12 to 17 in one") << QByteArray("\x1b]12;?;?;?;?;?;?\x07")
                                         << QByteArray("\x1b]12;rgb:e5e5/e5e5/e5e5\x07\x1b]17;rgb:e5e5/e5e5/e5e5\x07");
        // The second '?' after 19 would be colour 20, which is never answered.
        QTest::newRow("no dynamic colour past 19") << QByteArray("\x1b]19;?;?\x07\x1b]20;?\x07")
                                                   << QByteArray("\x1b]19;rgb:0000/0000/0000\x07");
        // Index 256 is past 0 to 255 and "x" is not a number; both queries are dropped without a
        // reply.
        QTest::newRow("palette index out of range") << QByteArray("\x1b]4;256;?\x07\x1b]4;x;?\x07") << QByteArray();
        QTest::newRow("colour changes unanswered") << QByteArray("\x1b]4;1;#ff0000\x07\x1b]11;#ffffff\x07\x1b]12;#00ff00\x07") << QByteArray();
        // OSC 52 is ignored both when setting and when querying, so clipboard contents are never
        // sent back.
        QTest::newRow("clipboard ignored") << QByteArray("\x1b]52;c;aGVsbG8=\x07\x1b]52;c;?\x07") << QByteArray();
    }

    void replies()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, reply);
        RecordingListener listener;
        Terminal terminal(20, 5, &listener);
        terminal.feed(bytes(input));
        // The listener keeps replies as a std::string, converted here so the two byte arrays can
        // be compared.
        QCOMPARE(QByteArray::fromStdString(listener.replies), reply);
    }

    // The answers carry the colours the view set, not built-in ones.
    void colourQueriesUseThePaletteSet()
    {
        RecordingListener listener;
        Terminal terminal(20, 5, &listener);
        ColorPalette palette;
        // Byte 0x12 must come back as 1212, and likewise for each channel set below.
        palette.background = {0x12, 0x34, 0x56};
        palette.indexed[4] = {0xff, 0x80, 0x01};
        palette.cursor = {0xab, 0xcd, 0xef};
        palette.selectionBackground = {0x01, 0x02, 0x03};
        terminal.setPalette(palette);
        // The 12 query with six '?' spans colours 12 to 17; only 12 and 17 are answered, as in the
        // table above.
        terminal.feed("\x1b]11;?\x07\x1b]4;4;?\x07\x1b]12;?;?;?;?;?;?\x07");
        QCOMPARE(QByteArray::fromStdString(listener.replies),
                 QByteArray("\x1b]11;rgb:1212/3434/5656\x07\x1b]4;4;rgb:ffff/8080/0101\x07"
                            "\x1b]12;rgb:abab/cdcd/efef\x07\x1b]17;rgb:0101/0202/0303\x07"));
    }

    // Each list holds the events in the order they must be reported; an empty list means none.
    void events_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("iconNames");
        QTest::addColumn<QStringList>("directories");

        // OSC 0 sets both the title and the icon name.
        QTest::newRow("osc 0") << QByteArray("\x1b]0;both\x07") << QStringList{"both"} << QStringList{"both"} << QStringList{};
        QTest::newRow("osc 1") << QByteArray("\x1b]1;icon\x1b\\") << QStringList{} << QStringList{"icon"} << QStringList{};
        QTest::newRow("osc 2 utf8") << QByteArray("\x1b]2;caf\xc3\xa9\x07") << QStringList{"caf\xc3\xa9"} << QStringList{} << QStringList{};
        // The literal is split so that 'b' is not read as part of the \x01 hex escape; both the C0
        // byte and the UTF-8 encoded C1 byte are removed.
        QTest::newRow("title controls removed") << QByteArray("\x1b]2;a\x01" "b\xc2\x9b" "c\x07") << QStringList{"abc"} << QStringList{} << QStringList{};
        // The invalid byte becomes U+FFFD, whose UTF-8 form is EF BF BD.
        QTest::newRow("title bad utf8 replaced") << QByteArray("\x1b]2;a\xff\x07") << QStringList{"a\xef\xbf\xbd"} << QStringList{} << QStringList{};
        // Host and path are joined with a colon and %20 is decoded to a space.
        QTest::newRow("osc 7") << QByteArray("\x1b]7;file://host/home/me/My%20Dir\x07") << QStringList{} << QStringList{} << QStringList{"host:/home/me/My Dir"};
        // An empty authority leaves nothing before the colon.
        QTest::newRow("osc 7 no host") << QByteArray("\x1b]7;file:///tmp\x1b\\") << QStringList{} << QStringList{} << QStringList{":/tmp"};
        QTest::newRow("osc 7 other scheme") << QByteArray("\x1b]7;http://x/y\x07") << QStringList{} << QStringList{} << QStringList{};
        // An unterminated OSC reports nothing yet; titleAcrossChunks finishes the same string.
        QTest::newRow("split across chunks") << QByteArray("\x1b]2;sp") << QStringList{} << QStringList{} << QStringList{};
        // The 5000-byte payload gives no title at all rather than a cut one.
        const QByteArray longTitle = "\x1b]2;" + QByteArray(5000, 'x') + "\x07";
        QTest::newRow("over-long string dropped") << longTitle << QStringList{} << QStringList{} << QStringList{};
    }

    void events()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, iconNames);
        QFETCH(QStringList, directories);
        RecordingListener listener;
        Terminal terminal(20, 5, &listener);
        terminal.feed(bytes(input));
        auto list = [](const std::vector<std::string>& items) {
            QStringList out;
            for (const auto& item : items) out << QString::fromStdString(item);
            return out;
        };
        QCOMPARE(list(listener.titles), titles);
        QCOMPARE(list(listener.iconNames), iconNames);
        QCOMPARE(list(listener.directories), directories);
        // None of these inputs may produce a reply.
        QVERIFY(listener.replies.empty());
    }

    // The terminator is split across feeds, ESC at the end of the second and backslash at the
    // start of the third, so parser state must carry over between calls.
    void titleAcrossChunks()
    {
        RecordingListener listener;
        Terminal terminal(20, 5, &listener);
        terminal.feed("\x1b]2;sp");
        terminal.feed("lit\x1b");
        terminal.feed("\\after");
        QCOMPARE(listener.titles, std::vector<std::string>{"split"});
        // Only the bytes after ST are printed; the title text never reaches the screen.
        QCOMPARE(terminal.line(0).text(), std::string("after"));
    }

    void bell()
    {
        RecordingListener listener;
        Terminal terminal(20, 5, &listener);
        // Splitting the literal keeps 'b' from being read as a hex digit of \x07.
        terminal.feed("a\x07\x1b]2;t\x07" "b\x07");
        QCOMPARE(listener.bells, 2); // the BEL that ends the OSC is not a bell
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(RepliesTest)
#include "tst_replies.moc"
