// Tables of small byte fixtures per sequence family, checked against the expected screen text
// and cursor position on a 10x4 terminal.
#include "VtTestSupport.h"

#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

// Data-driven screen tests: each *_data slot calls columns() and then adds rows through addCase or
// QTest::newRow, and the matching slot runs check(), which feeds the input to a 10x4 Terminal and
// compares the rows from screenRows and the zero-based cursor.
class TerminalSequencesTest : public QObject {
    Q_OBJECT

private:
    // Stream order must match the columns declared in columns(): input, rows, cursorX, cursorY.
    // QByteArray(const char*) stops at the first NUL, so inputs cannot carry a zero byte.
    void addCase(const char* name, const char* input, const QStringList& rows, int x, int y)
    {
        QTest::newRow(name) << QByteArray(input) << rows << x << y;
    }

    // Must run at the start of every *_data slot, before any row is added; the names are the ones
    // check() fetches with QFETCH.
    void columns()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("cursorX");
        QTest::addColumn<int>("cursorY");
    }

    // Each case is checked three ways: fed whole, fed one byte at a time, and split once at every
    // possible point. All three must give the same screen and cursor.
    void check()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, rows);
        QFETCH(int, cursorX);
        QFETCH(int, cursorY);
        Terminal whole(10, 4);
        whole.feed(bytes(input));
        QCOMPARE(screenRows(whole), rows);
        QCOMPARE(whole.cursor().x, cursorX);
        QCOMPARE(whole.cursor().y, cursorY);
        // The same bytes one at a time: chunk boundaries must not change anything.
        Terminal split(10, 4);
        for (char c : input) split.feed(std::string_view(&c, 1));
        QCOMPARE(screenRows(split), rows);
        QCOMPARE(split.cursor().x, cursorX);
        QCOMPARE(split.cursor().y, cursorY);
        // And in two chunks cut anywhere: whole-sequence and whole-run fast paths see only part.
        const std::string all = bytes(input);
        // Cuts run from 1 to size-1, so both halves are non-empty; the whole feed is covered
        // above. For "abc" the cuts are at 1 and 2.
        for (std::size_t cut = 1; cut < all.size(); ++cut) {
            Terminal halves(10, 4);
            halves.feed(std::string_view(all).substr(0, cut));
            halves.feed(std::string_view(all).substr(cut));
            // QVERIFY2 names the failing cut in its message, which QCOMPARE cannot do.
            QVERIFY2(screenRows(halves) == rows, qPrintable(QString("cut at %1").arg(cut)));
            QCOMPARE(halves.cursor().x, cursorX);
            QCOMPARE(halves.cursor().y, cursorY);
        }
    }

private slots:
    void text_data()
    {
        columns();
        addCase("plain", "abc", {"abc", "", "", ""}, 3, 0);
        addCase("crlf", "ab\r\ncd", {"ab", "cd", "", ""}, 2, 1);
        // LF moves down but keeps the column, so "cd" starts at column 2. The expected rows show
        // blank cells before text as spaces and leave trailing blanks out.
        addCase("lf keeps column", "ab\ncd", {"ab", "  cd", "", ""}, 4, 1);
        addCase("autowrap", "0123456789abc", {"0123456789", "abc", "", ""}, 3, 1);
        // After ten characters the cursor stays on column 9 with a wrap pending, rather than
        // moving to 10 or to the next row.
        addCase("pending wrap at last column", "0123456789", {"0123456789", "", "", ""}, 9, 0);
        addCase("cr cancels pending wrap", "0123456789\rX", {"X123456789", "", "", ""}, 1, 0);
        // With ?7l (autowrap off), each character past the edge overwrites column 9, so the last
        // one, 'c', remains.
        addCase("no autowrap overwrites last", "\x1b[?7l0123456789abc", {"012345678c", "", "", ""}, 9, 0);
        addCase("scroll at bottom", "1\r\n2\r\n3\r\n4\r\n5", {"2", "3", "4", "5"}, 1, 3);
        addCase("utf8", "h\xc3\xa9llo", {"h\xc3\xa9llo", "", "", ""}, 5, 0);
        // The stray 0xFF byte becomes one U+FFFD in one cell, so the cursor ends at 3.
        addCase("invalid utf8 replaced", "a\xff" "b", {"a\xef\xbf\xbd" "b", "", "", ""}, 3, 0);
        // Each wide character takes two cells: 2+2+1 puts the cursor at 5.
        addCase("wide characters", "\xe4\xb8\xad\xe6\x96\x87!", {"\xe4\xb8\xad\xe6\x96\x87!", "", "", ""}, 5, 0);
        // A wide character cannot start in the last column, so it wraps, leaving column 9 empty.
        addCase("wide at last column wraps", "012345678\xe4\xb8\xad", {"012345678", "\xe4\xb8\xad", "", ""}, 2, 1);
        // Overwriting either half of a wide character removes the whole character; the half that
        // is not written becomes a blank.
        addCase("overwrite half of wide", "\xe4\xb8\xad\x1b[1GX", {"X", "", "", ""}, 1, 0);
        addCase("overwrite second half of wide", "\xe4\xb8\xad\x1b[2GX", {" X", "", "", ""}, 2, 0);
        // A combining mark joins the previous cell and does not advance the cursor.
        addCase("combining mark", "e\xcc\x81x", {"e\xcc\x81x", "", "", ""}, 2, 0);
        // A mark arriving while a wrap is pending attaches to column 9 and does not wrap.
        addCase("combining at pending wrap", "012345678e\xcc\x81", {"012345678e\xcc\x81", "", "", ""}, 9, 0);
        addCase("insert mode", "abc\x1b[1G\x1b[4hXY", {"XYabc", "", "", ""}, 2, 0);
        addCase("repeat last", "ab\x1b[3b", {"abbbb", "", "", ""}, 5, 0);
        // ESC ( 0 puts DEC special graphics in G0, mapping q and x to box lines; ESC ( B restores
        // ASCII for the last q.
        addCase("dec graphics", "\x1b(0qx\x1b(Bq", {"\xe2\x94\x80\xe2\x94\x82q", "", "", ""}, 3, 0);
        // SO (0x0e) shifts to G1, which ESC ) 0 set to graphics; SI (0x0f) shifts back to G0.
        addCase("shift out to G1", "\x1b)0a\x0eq\x0fq", {"a\xe2\x94\x80q", "", "", ""}, 3, 0);
        // C1 controls that arrive as UTF-8 are never acted on (xterm drops them in UTF-8 mode).
        addCase("c1 csi via utf8 is dropped", "ab\xc2\x9b" "31m1Gc", {"ab31m1Gc", "", "", ""}, 8, 0);
        // None of the dropped C1 codes move the cursor or set a tab stop: the letters stay
        // together, and the tab after CR goes to the default stop at 8.
        addCase("c1 nel ind ri hts via utf8 are dropped", "a\xc2\x85" "b\xc2\x84" "c\xc2\x8d" "d\xc2\x88\r\tX",
                {"abcd    X", "", "", ""}, 9, 0);
        // With the string openers dropped, their contents print as text: "0;t", "q" and the
        // letters give seven cells. The BEL prints nothing.
        addCase("c1 osc dcs strings via utf8 are dropped", "\xc2\x9d" "0;t\x07" "a\xc2\x90" "q\xc2\x9c" "b\xc2\x80\xc2\x9f" "c",
                {"0;ta" "qbc", "", "", ""}, 7, 0);
        addCase("del ignored", "a\x7f" "b", {"ab", "", "", ""}, 2, 0);
    }
    void text() { check(); }

    // Runs of decoded (non-ASCII) text are written a row span at a time; these are its edges.
    void decodedRuns_data()
    {
        columns();
        // Autowrap is off and the wide character cannot fit in column 9, so it is discarded and
        // the cursor stays at 9.
        addCase("wide at last column without autowrap is dropped", "\x1b[?7l012345678\xe4\xb8\xad",
                {"012345678", "", "", ""}, 9, 0);
        addCase("no autowrap overwrites last", "\x1b[?7l012345678\xc3\xa9\xc3\xa8",
                {"012345678\xc3\xa8", "", "", ""}, 9, 0);
        // The run fills columns 8-9 with the first wide character; the second does not fit and
        // wraps to row 1.
        addCase("run wraps before a wide character", "abcdefgh\xe4\xb8\xad\xe6\x96\x87",
                {"abcdefgh\xe4\xb8\xad", "\xe6\x96\x87", "", ""}, 2, 1);
        // é takes column 9 and leaves a wrap pending; the wide character that follows moves to the
        // next row.
        addCase("wide character after a pending wrap", "012345678\xc3\xa9\xe4\xb8\xad",
                {"012345678\xc3\xa9", "\xe4\xb8\xad", "", ""}, 2, 1);
        addCase("combining mark on a wide character", "\xe4\xb8\xad\xcc\x81x", {"\xe4\xb8\xad\xcc\x81x", "", "", ""}, 3, 0);
        // The wide character occupies 8-9 with a wrap pending; the mark attaches to it instead of
        // wrapping.
        addCase("combining mark at pending wrap after a wide one", "01234567\xe4\xb8\xad\xcc\x81",
                {"01234567\xe4\xb8\xad\xcc\x81", "", "", ""}, 9, 0);
        // A mark with no cell before it is dropped.
        addCase("combining mark without a base", "\xcc\x81" "a", {"a", "", "", ""}, 1, 0);
        addCase("marks between spans", "a\xcc\x81\xcc\x88\xc3\xa9\xcc\x81" "b",
                {"a\xcc\x81\xcc\x88\xc3\xa9\xcc\x81" "b", "", "", ""}, 3, 0);
        // The first é lands on the right half of the first wide character, blanking column 0. The
        // second é lands on the left half of the second wide character, blanking column 3, which X
        // then fills.
        addCase("span overwrites both ends of wide characters", "\xe4\xb8\xad\xe4\xb8\xad\x1b[2G\xc3\xa9\xc3\xa9\x1b[4GX",
                {" \xc3\xa9\xc3\xa9X", "", "", ""}, 4, 0);
        // Overwriting a cell also drops the marks attached to it.
        addCase("span overwrites marked cells", "e\xcc\x81" "f\xcc\x81\x1b[1G\xc3\xa9\xc3\xa8", {"\xc3\xa9\xc3\xa8", "", "", ""}, 2, 0);
        addCase("insert mode falls back", "abc\x1b[1G\x1b[4h\xc3\xa9\xe4\xb8\xad", {"\xc3\xa9\xe4\xb8\xad" "abc", "", "", ""}, 3, 0);
        addCase("graphics charset falls back", "\x1b(0\xc3\xa9q", {"\xc3\xa9\xe2\x94\x80", "", "", ""}, 2, 0);
        addCase("supplementary plane wide", "\xf0\x9f\x98\x80!", {"\xf0\x9f\x98\x80!", "", "", ""}, 3, 0);
        addCase("repeat after a run", "\xc3\xa9\xe4\xb8\xad\x1b[2b", {"\xc3\xa9\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", "", "", ""}, 7, 0);
        // 45 cells of é fill four and a half rows; the fifth row scrolls the first away, leaving
        // the cursor at 5 on row 3.
        QTest::newRow("run scrolls the screen") << QByteArray("\xc3\xa9").repeated(45)
                                                << QStringList{QString(10, QChar(0xe9)), QString(10, QChar(0xe9)),
                                                               QString(10, QChar(0xe9)), QString(5, QChar(0xe9))}
                                                << 5 << 3;
        // A three-byte sequence cut short by 'a' gives one replacement, and 'a' still prints: the
        // cursor ends at 4.
        addCase("malformed inside a run", "\xc3\xa9\xe4\xb8" "a\xc3\xa9", {"\xc3\xa9\xef\xbf\xbd" "a\xc3\xa9", "", "", ""}, 4, 0);
        addCase("c1 control inside a run", "\xc3\xa9\xc2\x84\xc3\xa8", {"\xc3\xa9\xc3\xa8", "", "", ""}, 2, 0);
        // The overlong form and the encoded surrogate each become one U+FFFD.
        addCase("overlong and surrogate", "\xe0\x80\x80\xed\xa0\x80" "a", {"\xef\xbf\xbd\xef\xbf\xbd" "a", "", "", ""}, 3, 0);
    }
    void decodedRuns() { check(); }

    void cursor_data()
    {
        columns();
        // CUP parameters are 1-based and the cursor is 0-based: 2;3 puts X at row 1, column 2.
        addCase("cup", "\x1b[2;3HX", {"", "  X", "", ""}, 3, 1);
        addCase("cup defaults home", "abc\x1b[HX", {"Xbc", "", "", ""}, 1, 0);
        addCase("cup clamps", "\x1b[99;99HX", {"", "", "", "         X"}, 9, 3);
        // From (2,2): up to row 1 for X, down 2 to row 3, back 3 to column 1 for Z, forward 2 to
        // column 4 for W. The cursor ends at 5.
        addCase("cuu cud cuf cub", "\x1b[3;3H\x1b[AX\x1b[2BY\x1b[3DZ\x1b[2CW", {"", "  X", "", " Z YW"}, 5, 3);
        addCase("zero count moves one", "\x1b[3;3H\x1b[0AX", {"", "  X", "", ""}, 3, 1);
        addCase("cnl cpl", "ab\x1b[2EX\x1b[FY", {"ab", "Y", "X", ""}, 1, 1);
        // CHA and HPA set the column; VPA sets the row and keeps column 3, so Z goes to column 3
        // of row 2.
        addCase("cha hpa vpa", "\x1b[5GX\x1b[3`Y\x1b[3dZ", {"  Y X", "", "   Z", ""}, 4, 2);
        addCase("hpr vpr", "X\x1b[2aY\x1b[2eZ", {"X  Y", "", "    Z", ""}, 5, 2);
        addCase("backspace", "abc\bX", {"abX", "", "", ""}, 3, 0);
        // From a pending wrap, backspace moves to column 8, not to column 9.
        addCase("backspace at pending wrap", "0123456789\bX", {"01234567X9", "", "", ""}, 9, 0);
        addCase("backspace at column 0", "\bX", {"X", "", "", ""}, 1, 0);
        addCase("save restore esc", "ab\x1b" "7\x1b[3;5HX\x1b" "8Y", {"abY", "", "    X", ""}, 3, 0);
        addCase("save restore csi", "ab\x1b[s\x1b[3;5HX\x1b[uY", {"abY", "", "    X", ""}, 3, 0);
        addCase("index and reverse index", "a\x1b" "Db\x1bMc", {"a c", " b", "", ""}, 3, 0);
        // RI on the top row scrolls the screen down.
        addCase("reverse index at top scrolls", "a\x1bMb", {" b", "a", "", ""}, 2, 0);
        addCase("nel", "ab\x1b" "Ec", {"ab", "c", "", ""}, 1, 1);
        // With LNM (mode 20) set, LF also returns to column 0.
        addCase("lnm", "\x1b[20hab\ncd", {"ab", "cd", "", ""}, 2, 1);
    }
    void cursor() { check(); }

    void tabs_data()
    {
        columns();
        addCase("default stops", "a\tb", {"a       b", "", "", ""}, 9, 0);
        // Past the last stop, a tab goes to column 9.
        addCase("tab stops at last column", "a\t\t\tb", {"a        b", "", "", ""}, 9, 0);
        addCase("set stop", "\x1b[4G\x1bH\r\tX", {"   X", "", "", ""}, 4, 0);
        // CSI g clears only the stop at the cursor (column 8), so the tab goes to the last column.
        addCase("clear stop", "\x1b[9G\x1b[g\r\tX", {"         X", "", "", ""}, 9, 0);
        addCase("clear all", "\x1b[3g\tX", {"         X", "", "", ""}, 9, 0);
        // CHT goes to 8 and X ends at 9. CBT 2 from 9 passes the stops at 8 and 0, putting Y at
        // column 0.
        addCase("cht cbt", "\x1b[IX\x1b[2ZY", {"Y       X", "", "", ""}, 1, 0);
        // A pending wrap stays pending and the last column keeps its character (as xterm).
        addCase("tab at pending wrap", "012345678X\tBCD", {"012345678X", "BCD", "", ""}, 3, 1);
        addCase("cht at pending wrap", "012345678X\x1b[2IBCD", {"012345678X", "BCD", "", ""}, 3, 1);
        addCase("cbt at pending wrap", "012345678X\x1b[ZBCD", {"012345678X", "BCD", "", ""}, 3, 1);
        // Without a pending wrap, CBT from column 9 stops at 8.
        addCase("cbt from the last column", "012345678\x1b[ZB", {"01234567B", "", "", ""}, 9, 0);
        addCase("tab at pending wrap without autowrap", "\x1b[?7l012345678X\tB", {"012345678B", "", "", ""}, 9, 0);
    }
    void tabs() { check(); }

    void erase_data()
    {
        columns();
        // Four full rows with the cursor left at row 1, column 4 (CUP 2;5). Every erase case
        // starts from here.
        const char* fill = "aaaaaaaaaa\r\nbbbbbbbbbb\r\ncccccccccc\r\ndddddddddd\x1b[2;5H";
        auto with = [&](const char* tail) { static std::string s; s = std::string(fill) + tail; return s; };
        QTest::newRow("ed 0") << QByteArray::fromStdString(with("\x1b[J")) << QStringList{"aaaaaaaaaa", "bbbb", "", ""} << 4 << 1;
        // ED 1 erases from the screen start through the cursor cell, so columns 0-4 of row 1
        // become blank.
        QTest::newRow("ed 1") << QByteArray::fromStdString(with("\x1b[1J")) << QStringList{"", "     bbbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        QTest::newRow("ed 2") << QByteArray::fromStdString(with("\x1b[2J")) << QStringList{"", "", "", ""} << 4 << 1;
        QTest::newRow("el 0") << QByteArray::fromStdString(with("\x1b[K")) << QStringList{"aaaaaaaaaa", "bbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        QTest::newRow("el 1") << QByteArray::fromStdString(with("\x1b[1K")) << QStringList{"aaaaaaaaaa", "     bbbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        QTest::newRow("el 2") << QByteArray::fromStdString(with("\x1b[2K")) << QStringList{"aaaaaaaaaa", "", "cccccccccc", "dddddddddd"} << 4 << 1;
        // ECH blanks three cells from the cursor (columns 4-6) without moving it.
        QTest::newRow("ech") << QByteArray::fromStdString(with("\x1b[3X")) << QStringList{"aaaaaaaaaa", "bbbb   bbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        QTest::newRow("ech past end") << QByteArray::fromStdString(with("\x1b[99X")) << QStringList{"aaaaaaaaaa", "bbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        // ICH shifts the rest of the line right; the cells pushed past column 9 are lost.
        QTest::newRow("ich") << QByteArray::fromStdString(with("\x1b[2@")) << QStringList{"aaaaaaaaaa", "bbbb  bbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        QTest::newRow("dch") << QByteArray::fromStdString(with("\x1b[2P")) << QStringList{"aaaaaaaaaa", "bbbbbbbb", "cccccccccc", "dddddddddd"} << 4 << 1;
        // IL pushes the rows down, dropping the last one, and moves the cursor to column 0.
        QTest::newRow("il") << QByteArray::fromStdString(with("\x1b[L")) << QStringList{"aaaaaaaaaa", "", "bbbbbbbbbb", "cccccccccc"} << 0 << 1;
        QTest::newRow("dl") << QByteArray::fromStdString(with("\x1b[2M")) << QStringList{"aaaaaaaaaa", "dddddddddd", "", ""} << 0 << 1;
        QTest::newRow("su") << QByteArray::fromStdString(with("\x1b[S")) << QStringList{"bbbbbbbbbb", "cccccccccc", "dddddddddd", ""} << 4 << 1;
        QTest::newRow("sd") << QByteArray::fromStdString(with("\x1b[T")) << QStringList{"", "aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"} << 4 << 1;
        // DECALN fills every cell with E and homes the cursor.
        QTest::newRow("decaln") << QByteArray("\x1b#8") << QStringList{"EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE"} << 0 << 0;
        // The cursor is on the right half of the first wide character (column 1); ECH blanks both
        // of its cells.
        QTest::newRow("ech splits wide") << QByteArray("\xe4\xb8\xad\xe6\x96\x87\x1b[2G\x1b[X") << QStringList{"  \xe6\x96\x87", "", "", ""} << 1 << 0;
        // Column 1 is the left half of the wide character; deleting one cell leaves the other half
        // as a blank.
        QTest::newRow("dch on wide") << QByteArray("a\xe4\xb8\xad" "b\x1b[2G\x1b[P") << QStringList{"a b", "", "", ""} << 1 << 0;
    }
    void erase() { check(); }

    void regions_data()
    {
        columns();
        // The region is rows 1-2. A LF at its bottom scrolls only those rows, so "1" leaves the
        // screen.
        addCase("region scroll", "\x1b[2;3r\x1b[3;1H1\n2\n3", {"", " 2", "  3", ""}, 3, 2);
        addCase("region keeps outside", "top\x1b[4;1Hbot\x1b[2;3r\x1b[3;1Hx\ny\nz", {"top", " y", "  z", "bot"}, 3, 2);
        // A top below the bottom is ignored, and the cursor is not homed.
        addCase("invalid region ignored", "\x1b[3;2rab", {"ab", "", "", ""}, 2, 0);
        addCase("region homes cursor", "ab\x1b[2;3rX", {"Xb", "", "", ""}, 1, 0);
        // In origin mode, CUP counts from the region top and clamps to the region bottom: row 9
        // becomes row 2.
        addCase("origin mode", "\x1b[2;3r\x1b[?6h\x1b[1;1HX\x1b[9;1HY", {"", "X", "Y", ""}, 1, 2);
        // IL on a row outside the scroll region changes nothing.
        addCase("il outside region ignored", "a\x1b[2;3r\x1b[4;1H\x1b[Lb", {"a", "", "", "b"}, 1, 3);
        addCase("reverse index in region", "\x1b[2;3r\x1b[2;1Ha\x1bMb", {"", " b", "a", ""}, 2, 1);
        // Below the region, LF on the last row neither scrolls nor moves, so b lands beside a.
        addCase("cursor below region", "\x1b[1;2r\x1b[4;1Ha\nb", {"", "", "", "ab"}, 2, 3);
    }
    void regions() { check(); }

    void screens_data()
    {
        columns();
        // 1049 saves the cursor, switches to the alternate screen, and on exit restores the main
        // text and column 4.
        addCase("1049 restores content and cursor", "main\x1b[?1049halt\x1b[2;2Hx\x1b[?1049l!",
                {"main!", "", "", ""}, 5, 0);
        // Entering 1049 again shows a cleared alternate screen.
        addCase("1049 clears alternate", "\x1b[?1049hold\x1b[?1049l\x1b[?1049h", {"", "", "", ""}, 0, 0);
        // Mode 47 switches screens but does not restore the cursor, so Y lands at column 3.
        addCase("47 keeps cursor", "ab\x1b[?47hX\x1b[?47lY", {"ab Y", "", "", ""}, 4, 0);
        // RIS clears the screen and turns autowrap back on.
        addCase("ris", "abc\x1b[?7l\x1b" "c" "0123456789x", {"0123456789", "x", "", ""}, 1, 1);
        // DECSTR also turns autowrap back on, but keeps the text and the cursor.
        addCase("decstr keeps text", "abc\x1b[?7l\x1b[!p" "0123456789x", {"abc0123456", "789x", "", ""}, 4, 1);
    }
    void screens() { check(); }

    void strings_data()
    {
        columns();
        addCase("osc is not text", "a\x1b]2;title\x07" "b", {"ab", "", "", ""}, 2, 0);
        addCase("osc with st", "a\x1b]2;title\x1b\\b", {"ab", "", "", ""}, 2, 0);
        addCase("dcs is not text", "a\x1bPqignored\x1b\\b", {"ab", "", "", ""}, 2, 0);
        addCase("apc is not text", "a\x1b_stuff\x1b\\b", {"ab", "", "", ""}, 2, 0);
        // CAN ends the CSI unfinished, so b prints right after a.
        addCase("can aborts csi", "a\x1b[3\x18" "b", {"ab", "", "", ""}, 2, 0);
        // CR inside the CSI takes effect at once; the sequence then ends as CUF 2 from column 0.
        addCase("c0 inside csi", "ab\x1b[\r2Cc", {"abc", "", "", ""}, 3, 0);
        addCase("unknown csi ignored", "a\x1b[?999;1zb", {"ab", "", "", ""}, 2, 0);
        addCase("too many params", "a\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33;34mb",
                {"ab", "", "", ""}, 2, 0);
    }
    void strings() { check(); }
};

QTEST_GUILESS_MAIN(TerminalSequencesTest)
#include "tst_terminal_sequences.moc"
