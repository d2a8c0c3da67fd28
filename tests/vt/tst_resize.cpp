// Resize keeps text and cursor; the primary screen reflows soft-wrapped lines; scrollback is
// bounded and compact; damage names what changed.
#include "VtTestSupport.h"

#include <QTest>

#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

class ResizeTest : public QObject {
    Q_OBJECT

private slots:
    void reflow_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QStringList>("screen");
        QTest::addColumn<int>("cursorX");
        QTest::addColumn<int>("cursorY");

        QTest::newRow("narrower wraps") << QByteArray("abcdefgh\r\n$ ") << 4 << 4 << QStringList{}
                                        << QStringList{"abcd", "efgh", "$", ""} << 2 << 2;
        QTest::newRow("wider joins") << QByteArray("abcdefghij\r\n$ ") << 12 << 4 << QStringList{}
                                     << QStringList{"abcdefghij", "$", "", ""} << 2 << 1;
        QTest::newRow("hard breaks stay") << QByteArray("abc\r\ndef") << 10 << 4 << QStringList{}
                                          << QStringList{"abc", "def", "", ""} << 3 << 1;
        QTest::newRow("narrower pushes to history") << QByteArray("1\r\n2\r\n3\r\nabcdefgh") << 4 << 4
                                                    << QStringList{"1"} << QStringList{"2", "3", "abcd", "efgh"} << 3 << 3;
        QTest::newRow("fewer rows keeps cursor line") << QByteArray("1\r\n2\r\n3\r\n4") << 8 << 2
                                                      << QStringList{"1", "2"} << QStringList{"3", "4"} << 1 << 1;
        QTest::newRow("more rows pulls history back") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6") << 8 << 6
                                                      << QStringList{} << QStringList{"1", "2", "3", "4", "5", "6"} << 1 << 5;
        QTest::newRow("more rows with cursor at top") << QByteArray("\x1b[2J\x1b[Hx") << 8 << 6
                                                      << QStringList{} << QStringList{"x", "", "", "", "", ""} << 1 << 0;
        QTest::newRow("wide character not split") << QByteArray("abc\xe4\xb8\xad") << 4 << 4 << QStringList{}
                                                  << QStringList{"abc", "\xe4\xb8\xad", "", ""} << 2 << 1;
        QTest::newRow("combining marks follow") << QByteArray("abcde\xcc\x81") << 4 << 4 << QStringList{}
                                                << QStringList{"abcd", "e\xcc\x81", "", ""} << 1 << 1;
        QTest::newRow("cursor follows its character") << QByteArray("abcdefgh\x1b[1;7H") << 4 << 4 << QStringList{}
                                                      << QStringList{"abcd", "efgh", "", ""} << 2 << 1;
    }

    // Starts at 8x4, resizes once.
    void reflow()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QStringList, history);
        QFETCH(QStringList, screen);
        QFETCH(int, cursorX);
        QFETCH(int, cursorY);
        Terminal terminal(8, 4);
        terminal.feed(bytes(input));
        terminal.resize(columns, rows);
        QCOMPARE(historyRows(terminal), history);
        QCOMPARE(screenRows(terminal), screen);
        QCOMPARE(terminal.cursor().x, cursorX);
        QCOMPARE(terminal.cursor().y, cursorY);
    }

    // A width change wraps the screen and the lines near it at once; the older history waits and
    // is wrapped newest first, so that it reads as if it had been rewrapped on the spot. Random
    // text (wide characters, marks, colours, tabs and cursor jumps that leave unwritten cells)
    // and random resizes, with output and partial catching up in between: whatever the lazy
    // terminal lets read equals the same lines of one that rewraps everything at each resize,
    // and once caught up the two are the same.
    void lazyRewrapMatchesFullRewrap_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("limit");
        QTest::newRow("small limit") << 1u << 40;
        QTest::newRow("limit of a few screens") << 2u << 150;
        QTest::newRow("history never full") << 3u << 100'000;
        QTest::newRow("no history") << 4u << 0;
        for (unsigned seed = 5; seed < 13; ++seed)
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed << int(20 + seed * 37 % 300);
    }
    void lazyRewrapMatchesFullRewrap()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, limit);
        std::mt19937 random(seed);
        const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        const auto text = [&] {
            static const char* const pieces[] = {"word ", "x", "\xe4\xb8\xad", "e\xcc\x81", "\t", "\x1b[3C", "\x1b[31m",
                                                 "\x1b[44m", "\x1b[m", "\x1b[4:3mu\x1b[24m", "    ", "\r\n", "\r\n", "\r\n"};
            std::string out;
            const int count = pick(1, 400);
            for (int i = 0; i < count; ++i) out += pieces[pick(0, int(std::size(pieces)) - 1)];
            return out;
        };
        Terminal lazy(20, 6, nullptr, std::size_t(limit));
        Terminal full(20, 6, nullptr, std::size_t(limit));
        for (int step = 0; step < 300; ++step) {
            const int action = pick(0, 9);
            if (action < 4) {
                const std::string output = text();
                lazy.feed(output);
                full.feed(output);
            } else if (action < 8) {
                const int columns = action == 4 ? lazy.columns() : pick(1, 70);
                const int rows = pick(1, 24);
                lazy.resize(columns, rows);
                full.resize(columns, rows);
                full.settleHistory(limit + 100);
                QCOMPARE(full.pendingHistoryLines(), std::size_t(0));
            } else {
                lazy.settleHistory(lazy.scrollbackLines() + pick(0, 50));
            }
            // What the lazy one lets read are the newest lines of the full one.
            QVERIFY(lazy.scrollbackLines() <= full.scrollbackLines());
            const std::string readable = firstDifference(lazy, full, lazy.scrollbackLines());
            QVERIFY2(readable.empty(), qPrintable(QString("step %1: %2").arg(step).arg(QString::fromStdString(readable))));
            if (step % 25 == 24) {
                lazy.settleHistory(limit + 100);
                const std::string difference = firstDifference(lazy, full);
                QVERIFY2(difference.empty(), qPrintable(QString("step %1: %2").arg(step).arg(QString::fromStdString(difference))));
            }
        }
    }

    // A height change alone keeps every row as it is: a soft-wrapped row keeps the cells it
    // never wrote, the history is not rewrapped, and rows move between screen and history.
    void heightChangeKeepsRows()
    {
        Terminal terminal(10, 4);
        terminal.feed("abcde\txyz\r\n1\r\n2");
        terminal.resize(6, 4);
        // The tab's cells at the end of the first row are not kept; those on the second are.
        QCOMPARE(screenRows(terminal), (QStringList{"abcde", "  xyz", "1", "2"}));
        terminal.resize(6, 2);
        QCOMPARE(historyRows(terminal), (QStringList{"abcde", "  xyz"}));
        QCOMPARE(screenRows(terminal), (QStringList{"1", "2"}));
        terminal.resize(6, 5);
        QCOMPARE(terminal.pendingHistoryLines(), std::size_t(0));
        QCOMPARE(historyRows(terminal), QStringList{});
        QCOMPARE(screenRows(terminal), (QStringList{"abcde", "  xyz", "1", "2", ""}));
        QCOMPARE(terminal.cursor().y, 3);
    }

    // After a width change the screen is right at once and the history fills in from the
    // newest line back as it is caught up.
    void olderHistoryWaits()
    {
        Terminal terminal(40, 5, nullptr, 100'000);
        for (int i = 0; i < 3000; ++i) terminal.feed("line " + std::to_string(i) + " " + std::string(std::size_t(i % 70), 'x') + "\r\n");
        terminal.feed("$ ");
        terminal.resize(30, 6);
        QCOMPARE(terminal.line(terminal.cursor().y).text(), std::string("$"));
        QCOMPARE(terminal.cursor().y, 5);
        QVERIFY(terminal.pendingHistoryLines() > 0);
        QVERIFY(terminal.scrollbackLines() < 200);
        QCOMPARE(terminal.line(0).text(), std::string(30, 'x'));
        QCOMPARE(terminal.line(-1).text(), "line 2998 " + std::string(20, 'x'));
        terminal.settleHistory(500);
        QVERIFY(terminal.scrollbackLines() >= 500);
        terminal.settleHistory(100'000);
        QCOMPARE(terminal.pendingHistoryLines(), std::size_t(0));
        QCOMPARE(terminal.line(-terminal.scrollbackLines()).text(), std::string("line 0"));
    }

    // A size no screen needs (a window of 1e9 points sized from a file) is clamped: the grid
    // stays bounded instead of allocating until the process dies.
    void sizeIsBounded_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("expectedColumns");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("huge") << 142'857'142 << 66'666'666 << Terminal::maximumColumns << Terminal::maximumRows;
        QTest::newRow("largest allowed") << Terminal::maximumColumns << Terminal::maximumRows
                                         << Terminal::maximumColumns << Terminal::maximumRows;
        QTest::newRow("zero and negative") << 0 << -5 << 1 << 1;
    }
    void sizeIsBounded()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, expectedColumns);
        QFETCH(int, expectedRows);
        Terminal built(columns, rows);
        QCOMPARE(built.columns(), expectedColumns);
        QCOMPARE(built.rows(), expectedRows);
        Terminal resized(8, 4);
        resized.feed("abc");
        resized.resize(columns, rows);
        QCOMPARE(resized.columns(), expectedColumns);
        QCOMPARE(resized.rows(), expectedRows);
        // Text already on the screen stays where it was when there is room for it.
        if (expectedColumns >= 3)
            QCOMPARE(resized.line(0).text(0, -1, false), std::string("abc"));
    }

    // Narrow then wide again gives back the original lines.
    void roundTrip()
    {
        Terminal terminal(20, 5);
        terminal.feed("first line that wraps around\r\nsecond\r\n$ ");
        terminal.resize(7, 5);
        terminal.resize(20, 5);
        QCOMPARE(historyRows(terminal) + screenRows(terminal),
                 (QStringList{"first line that wrap", "s around", "second", "$", ""}));
    }

    // The alternate screen is cut, not reflowed; the primary under it still reflows and the
    // cursor saved on entry stays valid.
    void alternateScreen()
    {
        Terminal terminal(8, 4);
        terminal.feed("abcdefgh\r\n$ \x1b[?1049h\x1b[4;8Hz");
        terminal.resize(4, 3);
        QCOMPARE(terminal.cursor().x, 3);
        QCOMPARE(terminal.cursor().y, 2);
        terminal.feed("\x1b[?1049l");
        QCOMPARE(screenRows(terminal), (QStringList{"abcd", "efgh", "$"}));
        QCOMPARE(terminal.cursor().x, 2);
        QCOMPARE(terminal.cursor().y, 2);
    }

    // Found by fuzzing: a cursor saved before a shrink, then a resize while the alternate
    // screen is shown, used to read rows past the end of the grid.
    void savedCursorFromLargerScreen()
    {
        Terminal terminal(20, 10);
        terminal.feed("\x1b[10;20H\x1b[?1048h");
        terminal.resize(10, 4);
        terminal.feed("\x1b[?1047h");
        terminal.resize(12, 5);
        terminal.feed("\x1b[?1047l\x1b[?1048l");
        QVERIFY(terminal.cursor().x < 12 && terminal.cursor().y < 5);
    }

    void scrollRegionAndTabsReset()
    {
        Terminal terminal(10, 6);
        terminal.feed("\x1b[2;3r");
        terminal.resize(20, 8);
        QCOMPARE(terminal.screen().scrollTop(), 0);
        QCOMPARE(terminal.screen().scrollBottom(), 7);
        terminal.feed("\x1b[H\t\t");
        QCOMPARE(terminal.cursor().x, 16);
    }

    void tinySizes()
    {
        Terminal terminal(5, 5);
        terminal.feed("hello world \xe4\xb8\xad\xe6\x96\x87");
        terminal.resize(1, 1);
        terminal.feed("x\xe4\xb8\xad" "y\r\n");
        terminal.resize(0, -3);
        QCOMPARE(terminal.columns(), 1);
        QCOMPARE(terminal.rows(), 1);
        terminal.resize(6, 3);
        QVERIFY(terminal.cursor().x < 6 && terminal.cursor().y < 3);
    }

    void scrollbackIsBounded()
    {
        Terminal terminal(10, 3, nullptr, 100);
        for (int i = 0; i < 250; ++i) terminal.feed("line " + std::to_string(i) + "\r\n");
        QCOMPARE(terminal.scrollbackLines(), 100);
        QCOMPARE(terminal.line(-100).text(), std::string("line 148"));
        QCOMPARE(terminal.line(-1).text(), std::string("line 247"));
        QCOMPARE(terminal.linesScrolledOff(), std::uint64_t(248));
        terminal.setScrollbackLimit(10);
        QCOMPARE(terminal.scrollbackLines(), 10);
        QCOMPARE(terminal.line(-1).text(), std::string("line 247"));
    }

    // Blank tails are not stored: a short line costs its text, not the screen width.
    void scrollbackStoresOnlyContent()
    {
        Terminal terminal(200, 2);
        for (int i = 0; i < 1000; ++i) terminal.feed("ab\r\n");
        const std::size_t perLine = terminal.screen().scrollback().memoryBytes() / 1000;
        QVERIFY2(perLine < 200, qPrintable(QString::number(perLine)));
    }

    // Each stored line keeps its cells, marks, underline and wrap flag however many lines have
    // passed through the history before it (their storage is reused as old lines go), lines of
    // every length from empty to the full width among them; a smaller limit keeps the newest.
    void scrollbackKeepsWhatItHolds()
    {
        constexpr int Columns = 40;
        constexpr int Limit = 3000;
        constexpr int Lines = 25'000;
        // Line i: its number, then (i % 41) more cells, some with an acute accent, some with a
        // curly underline; every seventh line is long enough to wrap.
        auto text = [](int i) {
            std::string out = std::to_string(i);
            for (int k = 0; k < i % 41; ++k) out += k % 5 == 1 ? "e\xcc\x81" : k % 7 == 3 ? "\x1b[4:3mu\x1b[24m" : "x";
            if (i % 7 == 0) out += std::string(Columns, 'w');
            return out;
        };
        auto shown = [](int i) {
            std::string out = std::to_string(i);
            for (int k = 0; k < i % 41; ++k) out += k % 5 == 1 ? "e\xcc\x81" : k % 7 == 3 ? "u" : "x";
            if (i % 7 == 0) out += std::string(Columns, 'w');
            return out;
        };
        Terminal terminal(Columns, 3, nullptr, Limit);
        for (int i = 0; i < Lines; ++i) terminal.feed(text(i) + "\r\n");
        QCOMPARE(terminal.scrollbackLines(), Limit);
        // The rows of the scrollback joined into lines (the oldest may have lost its start to the
        // limit): consecutive numbers, each with its text and its underlined cells.
        auto check = [&](int rows) {
            std::vector<std::string> lines;
            std::string current;
            for (int y = -rows; y < 0; ++y) {
                const LineView line = terminal.line(y);
                current += line.text(0, -1, line.wrapped());
                for (int x = 0; x < Columns; ++x) {
                    const bool curly = line.underline(x).style == UnderlineStyle::Curly;
                    QVERIFY2(curly == (line.cell(x).codepoint == U'u'), qPrintable(QString("row %1 column %2").arg(y).arg(x)));
                }
                if (!line.wrapped()) {
                    lines.push_back(current);
                    current.clear();
                }
            }
            QVERIFY(int(lines.size()) > rows / 3);
            const int first = std::stoi(lines[1]);
            for (std::size_t k = 1; k < lines.size(); ++k) QCOMPARE(lines[k], shown(first + int(k) - 1));
            // The newest: the screen holds the last two lines (one row each) and the cursor's row.
            QCOMPARE(first + int(lines.size()) - 2, Lines - 3);
        };
        check(Limit);
        terminal.setScrollbackLimit(500);
        QCOMPARE(terminal.scrollbackLines(), 500);
        check(500);
    }

    // A line reads the same from the scrollback as it did on the screen: characters, flags, both
    // colours, marks and underlines, whether its colours come in a few runs or change every cell.
    void scrollbackLineReadsAsOnScreen_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("hello world");
        QTest::newRow("one colour") << QByteArray("\x1b[1;31;44mall red on blue\x1b[m");
        QTest::newRow("a few runs") << QByteArray("a\x1b[32mgreen\x1b[48;5;200m on pink\x1b[m plain \x1b[7mreverse");
        QTest::newRow("a colour per cell")
            << QByteArray("\x1b[38;5;1;48;5;2ma\x1b[38;5;3;48;5;4mb\x1b[38;5;5;48;5;6mc\x1b[38;2;1;2;3;48;2;4;5;6md\x1b[m");
        QTest::newRow("rgb runs") << QByteArray("\x1b[38;2;10;20;30mrgb\x1b[48;2;40;50;60m both\x1b[39m bg only");
        QTest::newRow("background to the end") << QByteArray("\x1b[44mblue\x1b[K");
        QTest::newRow("marks and wide") << QByteArray("e\xcc\x81\xcc\x82 \xe4\xb8\xad\xe6\x96\x87 a\xcc\x88");
        QTest::newRow("underlines") << QByteArray("\x1b[4:3;58;5;9mcurly\x1b[24m \x1b[4mplain\x1b[21m double\x1b[m");
        QTest::newRow("marks on coloured cells") << QByteArray("\x1b[31mo\xcc\x88\x1b[32mu\xcc\x88\x1b[4:2;58:2::1:2:3mx\xcc\xa3");
        QTest::newRow("wrapped") << QByteArray("\x1b[35m0123456789abcdefghij") + QByteArray(160, 'z');
        QTest::newRow("wrapped without colours") << QByteArray(230, 'w');
        QTest::newRow("empty") << QByteArray("");
        // Long lines without colours are stored without them: one coloured cell anywhere keeps
        // them all. Lines of every length around the four-cell blocks the store works in.
        const QByteArray tail(60, 't');
        for (int at : {0, 1, 2, 3, 4, 5, 6, 7, 8, 62, 63, 64, 65, 66, 67, 70, 71}) {
            const QByteArray before(at, 'p');
            QTest::newRow(qPrintable(QString("foreground only at %1").arg(at))) << before + "\x1b[33mF\x1b[m" + tail.left(70 - at);
            QTest::newRow(qPrintable(QString("background only at %1").arg(at))) << before + "\x1b[48;2;0;0;1mB\x1b[m" + tail.left(70 - at);
        }
        for (int length : {63, 64, 65, 66, 67, 68, 71, 72, 99, 100})
            QTest::newRow(qPrintable(QString("plain, %1 cells").arg(length))) << QByteArray(length, 'q');
        const QByteArray marks = "a\xcc\x81\xcc\x82\xcc\x83 b\xcc\x81 c\xcc\x80\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x85\xcc\x86\xcc\x87 "
                                 "\xe4\xb8\xad\xcc\x81 d\xcc\x88";
        QTest::newRow("marks without colours") << marks;
        QTest::newRow("marks without colours, long") << tail + marks;
        QTest::newRow("underline without colours, long") << tail + "plain \x1b[4:3mcurly\x1b[24m e\xcc\x81";
    }

    void scrollbackLineReadsAsOnScreen()
    {
        QFETCH(QByteArray, line);
        constexpr int Columns = 100;
        Terminal terminal(Columns, 5);
        terminal.feed(bytes(line) + "\r\n");
        // The rows the line took, as the screen shows them, then scrolled off.
        const int rows = terminal.cursor().y;
        std::vector<std::vector<std::tuple<Cell, std::u32string, Underline>>> onScreen;
        std::vector<bool> wrapped;
        for (int y = 0; y < rows; ++y) {
            const LineView view = terminal.line(y);
            auto& cells = onScreen.emplace_back();
            for (int x = 0; x < Columns; ++x)
                cells.emplace_back(view.cell(x), std::u32string(view.combining(x)), view.underline(x));
            wrapped.push_back(view.wrapped());
        }
        terminal.feed(std::string(8, '\n'));
        QVERIFY(terminal.scrollbackLines() >= rows);
        for (int y = 0; y < rows; ++y) {
            const LineView view = terminal.line(y - terminal.scrollbackLines());
            QCOMPARE(view.wrapped(), bool(wrapped[std::size_t(y)]));
            for (int x = 0; x < Columns; ++x) {
                const auto& [cell, marks, underline] = onScreen[std::size_t(y)][std::size_t(x)];
                const QString where = QString("row %1 column %2").arg(y).arg(x);
                QVERIFY2(view.cell(x) == cell, qPrintable(where));
                QVERIFY2(std::u32string(view.combining(x)) == marks, qPrintable(where));
                QVERIFY2(view.underline(x) == underline, qPrintable(where));
            }
        }
    }

    // Alternate screen and scroll regions never feed the scrollback; ED 3 clears it.
    void scrollbackSources()
    {
        Terminal terminal(10, 3);
        terminal.feed("\x1b[?1049h1\r\n2\r\n3\r\n4\r\n\x1b[?1049l");
        QCOMPARE(terminal.scrollbackLines(), 0);
        terminal.feed("\x1b[1;2r\x1b[2;1H\n\n\n\x1b[r");
        QCOMPARE(terminal.scrollbackLines(), 0);
        terminal.feed("\x1b[3;1H\n\n");
        QCOMPARE(terminal.scrollbackLines(), 2);
        terminal.feed("\x1b[3J");
        QCOMPARE(terminal.scrollbackLines(), 0);
    }

    void damage()
    {
        Terminal terminal(10, 4);
        terminal.clearDamage();
        QVERIFY(!terminal.fullDamage());
        terminal.feed("\x1b[2;3Hab");
        QVERIFY(!terminal.fullDamage());
        QVERIFY(!terminal.line(0).isDamaged());
        QVERIFY(terminal.line(1).isDamaged());
        QCOMPARE(terminal.line(1).damageFrom(), 2);
        QCOMPARE(terminal.line(1).damageTo(), 4);
        terminal.clearDamage();
        QVERIFY(!terminal.line(1).isDamaged());
        terminal.feed("\x1b[4;1H\n");
        QVERIFY(terminal.fullDamage()); // a scroll moves every row
        terminal.clearDamage();
        terminal.feed("\x1b[?1049h");
        QVERIFY(terminal.fullDamage());
    }
};

QTEST_GUILESS_MAIN(ResizeTest)
#include "tst_resize.moc"
