// Selection over screen and scrollback: drag, word and line, and the copied text.
#include "Selection.h"
#include "VtTestSupport.h"

#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

// Registering SelectionMode as a metatype lets it be used as a QTest column and with QFETCH.
Q_DECLARE_METATYPE(tarnwick::vt::SelectionMode)

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Anchor and extent are line and column pairs; negative lines would be scrollback. The
    // terminal always has 3 rows, and columns sets its width.
    void select_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("anchorLine");
        QTest::addColumn<int>("anchorColumn");
        QTest::addColumn<int>("extentLine");
        QTest::addColumn<int>("extentColumn");
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QString>("text");

        // Column layout: "echo" 0 to 3, space 4, the path 5 to 20, space 21, "(" 22, "x" 23, ")"
        // 24.
        const QByteArray words = "echo /tmp/my-file.txt (x)\r\nnext line";
        // The extent column is inclusive: 0 to 3 gives four characters.
        QTest::newRow("drag") << 30 << words << 0 << 0 << 0 << 3 << SelectionMode::Character << "echo";
        QTest::newRow("drag backwards") << 30 << words << 0 << 3 << 0 << 0 << SelectionMode::Character << "echo";
        // From column 22 row 0 gives "(x)", and its blanks to column 29 are dropped before the
        // newline; row 1 columns 0 to 3 give "next".
        QTest::newRow("drag over lines drops trailing blanks") << 30 << words << 0 << 22 << 1 << 3 << SelectionMode::Character << "(x)\nnext";
        // Column 9 is inside the path; '/', '-' and '.' count as word characters, so the whole
        // path is taken.
        QTest::newRow("word is a path") << 30 << words << 0 << 9 << 0 << 9 << SelectionMode::Word << "/tmp/my-file.txt";
        QTest::newRow("word on punctuation") << 30 << words << 0 << 22 << 0 << 22 << SelectionMode::Word << "(";
        // A word selection on the blank at column 4 copies nothing.
        QTest::newRow("word on blank") << 30 << words << 0 << 4 << 0 << 4 << SelectionMode::Word << "";
        QTest::newRow("line") << 30 << words << 1 << 2 << 1 << 2 << SelectionMode::Line << "next line";
        // With 10 columns, "0123456789" fills row 0, " abcdefgh" soft-wraps onto row 1, and
        // "short" is on row 2.
        const QByteArray wrapped = "0123456789 abcdefgh\r\nshort";
        // A line selection from row 1 reaches back over the wrap and joins both rows with no
        // newline.
        QTest::newRow("line across soft wrap") << 10 << wrapped << 1 << 0 << 1 << 0 << SelectionMode::Line << "0123456789 abcdefgh";
        // The 14 letters fill row 0 and put 4 on row 1; the word grows across the wrap.
        QTest::newRow("word across soft wrap") << 10 << QByteArray("aaaaaaaabbbbbb") << 0 << 2 << 0 << 2 << SelectionMode::Word << "aaaaaaaabbbbbb";
        // Row 0 ends with the space at column 9 and column 3 of row 1 lies past "jkl"; the space
        // stays and no newline is added.
        QTest::newRow("wrapped drag keeps space at row end") << 10 << QByteArray("abcdefghi jkl") << 0 << 0 << 1 << 3
                                                             << SelectionMode::Character << "abcdefghi jkl";
        // 'a' is column 0 and the wide character fills columns 1 and 2; an extent on its first
        // half still copies it whole.
        QTest::newRow("wide character whole") << 10 << QByteArray("a\xe4\xb8\xad" "b") << 0 << 0 << 0 << 1 << SelectionMode::Character
                                              << "a\xe4\xb8\xad";
        // Ends clamp to rows 0 to 2 of the 3-row screen, so the two empty rows add two newlines.
        QTest::newRow("out of range clamps") << 10 << QByteArray("hello") << -99 << -5 << 99 << 99 << SelectionMode::Character << "hello\n\n";
    }

    void select()
    {
        QFETCH(int, columns);
        QFETCH(QByteArray, input);
        QFETCH(int, anchorLine);
        QFETCH(int, anchorColumn);
        QFETCH(int, extentLine);
        QFETCH(int, extentColumn);
        QFETCH(SelectionMode, mode);
        QFETCH(QString, text);
        Terminal terminal(columns, 3);
        terminal.feed(bytes(input));
        const SelectionRange range =
            Selection::range(terminal, {anchorLine, anchorColumn}, {extentLine, extentColumn}, mode);
        QCOMPARE(QString::fromStdString(Selection::text(terminal, range)), text);
    }

    void scrollbackLines()
    {
        Terminal terminal(10, 2);
        // Two rows leave "new" and an empty row on screen, pushing "old one" to line -2 and "old
        // two" to -1.
        terminal.feed("old one\r\nold two\r\nnew\r\n");
        QCOMPARE(terminal.scrollbackLines(), 2);
        // Line -2 from column 4 gives "one"; line -1 columns 0 to 2 give "old".
        const SelectionRange range = Selection::range(terminal, {-2, 4}, {-1, 2}, SelectionMode::Character);
        QCOMPARE(Selection::text(terminal, range), std::string("one\nold"));
        QVERIFY(range.contains({-1, 0}));
        QVERIFY(!range.contains({0, 0}));
    }

    // A selection goes when output writes any of its cells or moves their text to other rows; it
    // stays when output lands elsewhere. The screen is 10x4 with "aaaa bbbb" on rows 0 to 2, the
    // selection "bbbb" to "aaaa" from row 1 column 5 to row 2 column 3.
    void overwritten_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("overwritten");

        QTest::newRow("nothing") << QByteArray("") << false;
        QTest::newRow("cursor moves only") << QByteArray("\x1b[2;6H\x1b[3;1H") << false;
        // CUP is 1-based: row 1, columns 0 to 3, all before column 5.
        QTest::newRow("write before the selection") << QByteArray("\x1b[2;1Hxxxx") << false;
        // Row 2 from column 4, just past the selection's last cell at column 3.
        QTest::newRow("write after the selection") << QByteArray("\x1b[3;5Hxx") << false;
        QTest::newRow("write on another row") << QByteArray("\x1b[4;1Hxxxxxxxxx") << false;
        QTest::newRow("write its first cell") << QByteArray("\x1b[2;6Hb") << true;
        QTest::newRow("write its last cell") << QByteArray("\x1b[3;4Hx") << true;
        // Writing the identical text still counts as an overwrite.
        QTest::newRow("same text written again") << QByteArray("\x1b[3;1Haaaa") << true;
        QTest::newRow("erase display") << QByteArray("\x1b[H\x1b[2J") << true;
        // Erasing row 1 from column 7 removes selected cells.
        QTest::newRow("erase line end") << QByteArray("\x1b[2;8H\x1b[K") << true;
        // ED 0 from row 3 erases only row 3, below the selection.
        QTest::newRow("erase other lines") << QByteArray("\x1b[4;1H\x1b[J") << false;
        // DCH at row 1, column 0 shifts the row left, moving the selected text.
        QTest::newRow("delete characters") << QByteArray("\x1b[2;1H\x1b[P") << true;
        // IL on the top row pushes every row below it down.
        QTest::newRow("insert line above") << QByteArray("\x1b[1;1H\x1b[L") << true;
        QTest::newRow("delete line below") << QByteArray("\x1b[4;1H\x1b[M") << false;
        // The region is rows 1 and 2; a line feed at its bottom scrolls both selected rows.
        QTest::newRow("scroll region over it") << QByteArray("\x1b[2;3r\x1b[3;1H\n") << true;
        // A one-row region on row 3 scrolls nothing else; the last CSI r resets the region.
        QTest::newRow("scroll region elsewhere") << QByteArray("\x1b[4;4r\x1b[4;1H\n\x1b[r") << false;
        // RI on the top row scrolls the whole screen down.
        QTest::newRow("reverse index at top") << QByteArray("\x1b[H\x1bM") << true;
        QTest::newRow("switch to the alternate screen") << QByteArray("\x1b[?1049h") << true;
        QTest::newRow("reverse video repaints only") << QByteArray("\x1b[?5h") << false;
        QTest::newRow("synchronized frame repaints only") << QByteArray("\x1b[?2026h\x1b[?2026l") << false;
    }

    void overwritten()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, overwritten);
        Terminal terminal(10, 4);
        terminal.feed("aaaa bbbb\r\naaaa bbbb\r\naaaa bbbb");
        // The setup's own writes are cleared from the damage first; only the output fed afterwards
        // is under test.
        terminal.clearDamage();
        const SelectionRange range = Selection::range(terminal, {1, 5}, {2, 3}, SelectionMode::Character);
        terminal.feed(bytes(output));
        QCOMPARE(Selection::isOverwritten(terminal, range), overwritten);
    }

    // On the alternate screen a scroll moves every row and keeps nothing.
    void alternateScreenScroll()
    {
        Terminal terminal(10, 3);
        terminal.feed("\x1b[?1049hone\r\ntwo\r\nthree");
        terminal.clearDamage();
        const SelectionRange range = Selection::range(terminal, {0, 0}, {0, 2}, SelectionMode::Character);
        // The cursor sits on the last row after "three", so CRLF scrolls the alternate screen.
        terminal.feed("\r\n");
        QVERIFY(Selection::isOverwritten(terminal, range));
    }

    // Deleting the screen's top line moves every row: all of them must be repainted.
    void deleteTopLineRepaintsEveryRow()
    {
        Terminal terminal(10, 3);
        terminal.feed("one\r\ntwo\r\nthree");
        terminal.clearDamage();
        terminal.feed("\x1b[H\x1b[M");
        QCOMPARE(terminal.line(0).text(), std::string("two"));
        // Either full damage or damage on each moved row is accepted as a repaint.
        QVERIFY(terminal.fullDamage() || terminal.line(0).isDamaged());
        QVERIFY(terminal.fullDamage() || terminal.line(1).isDamaged());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(SelectionTest)
#include "tst_selection.moc"
