// Differential tests against libvterm: recorded output of real programs and generated streams,
// compared cell by cell (text, attributes, colours) and cursor after each chunk. Where xterm and
// libvterm 0.1.4 differ we follow xterm; the differences are noted where they are handled
// (VtermReference::compare, SequenceGrammar and below).
#include "SequenceGrammar.h"
#include "VtTestSupport.h"
#include "VtermReference.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <random>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

namespace {

// Random text of every script width and encoded length (ASCII, Latin, Greek, Cyrillic, box
// drawing, CJK and Hangul two columns wide, characters beyond the BMP narrow and wide), with
// combining marks and zero-width characters after them, line ends, cursor moves into wide
// characters, erasing and underline styles; with `malformed`, also every kind of bad UTF-8.
// Never '#', which the British charset shows differently. Deterministic for a seed.
class UnicodeText {
public:
    explicit UnicodeText(unsigned seed) : random_(seed) {}

    // One item; `malformed` allows bad UTF-8 and runs of marks beyond what a cell keeps.
    std::string item(bool malformed)
    {
        switch (pick(malformed ? 24 : 20)) {
        case 0: case 1: case 2: {
            std::string word;
            for (int i = pick(12) + 1; i > 0; --i) word += char('a' + pick(26));
            return word;
        }
        case 3: return " ";
        case 4: return utf8(char32_t(0xe0 + pick(32))); // Latin-1 letters, two bytes
        case 5: return utf8(pick(2) ? char32_t(0x3b1 + pick(25)) : char32_t(0x430 + pick(32)));
        case 6: return utf8(char32_t(0x2500 + pick(128))); // box drawing, three bytes, narrow
        case 7: case 8: case 9: return utf8(char32_t(0x4e00 + pick(0x5000)));
        case 10: return utf8(char32_t(0xac00 + pick(11172)));
        case 11: case 12: {
            // Marks after whatever came before: one to five, as many as libvterm keeps.
            std::string marks;
            for (int i = pick(5) + 1; i > 0; --i) marks += utf8(char32_t(0x300 + pick(0x70)));
            return marks;
        }
        case 13: return "\r\n";
        case 14: return pick(2) ? "\n" : "\r";
        case 15: return "\x1b[" + std::to_string(pick(90) + 1) + "G"; // may land on a wide character's half
        case 16: {
            static const char* const sgr[] = {"0m", "31m", "1;42m", "38;5;200m", "7m"};
            return "\x1b[" + std::string(sgr[pick(5)]);
        }
        case 17: return pick(2) ? "\x1b[K" : "\x1b[" + std::to_string(pick(4)) + "X";
        case 18: return "\b";
        case 19: return pick(2) ? "\t" : utf8(char32_t(0x4e00 + pick(0x5000))) + utf8(char32_t(0x301));
        // Only with `malformed`:
        case 20: return malformedBytes();
        case 21: {
            // More marks than a cell keeps, and zero-width characters among them.
            std::string marks;
            for (int i = pick(12) + 1; i > 0; --i) marks += utf8(pick(4) ? char32_t(0x300 + pick(0x70)) : char32_t(0x200b));
            return marks;
        }
        case 22: return utf8(pick(2) ? char32_t(0x1f600 + pick(64)) : char32_t(0x10000 + pick(64)));
        default: {
            static const char* const styles[] = {"4:3m", "58;5;2m", "4m", "24m", "21m", "?7l", "?7h", "4:2;58:2::9:8:7m"};
            return "\x1b[" + std::string(styles[pick(8)]);
        }
        }
    }

    std::string text(std::size_t bytes, bool malformed)
    {
        std::string out;
        while (out.size() < bytes) out += item(malformed);
        return out;
    }

    int pick(int n) { return int(random_() % unsigned(n)); }

private:
    std::string malformedBytes()
    {
        switch (pick(10)) {
        case 0: return "\x80";                     // a continuation byte alone
        case 1: return "\xe4\xb8";                 // cut short before ASCII or anything else
        case 2: return "\xf0\x9f\x98";
        case 3: return "\xc0\xaf";                 // overlong
        case 4: return "\xe0\x80\xaf";
        case 5: return "\xed\xa0\x80";             // a surrogate
        case 6: return "\xf4\x90\x80\x80";         // past U+10FFFF
        case 7: return std::string(1, char(0xf5 + pick(11)));
        case 8: return "\xc2" + std::string(1, char(0x80 + pick(32))); // C1, dropped
        default: return "\xce";                    // a lead byte before a control or ESC
        }
    }

    std::mt19937 random_;
};

// Feeds `stream` in reads of random length (1 to `longest` bytes), cut anywhere.
void feedInPieces(Terminal& terminal, std::string_view stream, unsigned seed, int longest)
{
    std::mt19937 random(seed);
    for (std::size_t offset = 0; offset < stream.size();) {
        const std::size_t length = random() % unsigned(longest) + 1;
        terminal.feed(stream.substr(offset, length));
        offset += length;
    }
}

} // namespace

class DifferentialTest : public QObject {
    Q_OBJECT

private slots:
    void generated_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const int columns = seed % 2 ? 80 : 17;
            const int rows = seed % 3 ? 24 : 5;
            QTest::newRow(qPrintable(QString("seed %1 %2x%3").arg(seed).arg(columns).arg(rows))) << seed << columns << rows;
        }
    }

    void generated()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, columns);
        QFETCH(int, rows);
        SequenceGrammar grammar(seed, columns, rows);
        Terminal ours(columns, rows);
        VtermReference reference(columns, rows);
        for (int index = 0; index < 1500; ++index) {
            std::string token = grammar.token();
            // libvterm wraps before a combining mark at a pending wrap; xterm joins it to the
            // character in the last column. That one case is left out.
            if (token.size() > 1 && token[0] == 'e' && (ours.cursor().pendingWrap || ours.cursor().x >= columns - 1))
                token = "e";
            // Which controls end a pending wrap (ICH, DCH, ECH, tabs...) and what writing or
            // editing does inside a wide character differ between xterm and libvterm; the case
            // tables check ours. Here a CR first leaves both states.
            const Cursor cursor = ours.cursor();
            const bool onWideHalf = ours.line(cursor.y).cell(cursor.x).has(CellFlag::WideSpacer);
            const bool control = static_cast<unsigned char>(token[0]) < 0x20;
            if ((cursor.pendingWrap && control) || onWideHalf) token = "\r" + token;
            ours.feed(token);
            reference.feed(token);
            // After a wide character that ends in the last column libvterm keeps the cursor on its
            // first half; a narrow character, which wraps in both, ends that state.
            if (token[0] == '\xe4' && ours.cursor().pendingWrap) {
                ours.feed("x");
                reference.feed("x");
            }
            const std::string difference = reference.compare(ours);
            if (!difference.empty()) {
                QByteArray escaped;
                for (char c : token) escaped += (c >= 0x20 && c < 0x7f) ? QByteArray(1, c) : "\\x" + QByteArray::number(uchar(c), 16);
                QFAIL(qPrintable(QString("item %1: %2\nitem: %3").arg(index).arg(QString::fromStdString(difference), QString::fromLatin1(escaped))));
            }
        }
    }

    // Every form of SGR that the parser's whole-sequence road and the pen's short road take, and
    // the neighbours that must not take them, against libvterm: whole, and cut at every byte as
    // reads split them. The cell written after each sequence shows the pen. Forms where libvterm
    // differs by design (underline colour 58, faint, more than 16 parameters, the colon forms with
    // a colour-space id, empty colour values, a colon form cut short, a late private marker) are
    // checked against xterm's behaviour in tst_vt_sgr.
    void sgrForms_data()
    {
        QTest::addColumn<QByteArray>("sgr");
        const char* const forms[] = {
            // plain codes, one and several
            "m", "0m", "1m", "3m", "4m", "5m", "7m", "9m", "21m", "22m", "23m", "24m", "25m", "27m", "29m",
            "31m", "47m", "39m", "49m", "90m", "97m", "100m", "107m", "1;3;4;7;9m", "1;22m", "31;0;42m",
            // 256 colours and RGB, semicolon form
            "38;5;0m", "38;5;196m", "48;5;255m", "38;5;16;48;5;231m", "48;5;21;38;5;9;1m", "38;2;1;2;3m",
            "48;2;255;128;0m", "38;2;10;20;30;48;5;7m", "38;5;9;38;5;10m",
            // colon forms and sub-parameters
            "38:5:196m", "48:5:21m", "38:2:1:2:3m", "48:2:10:20:30m", "38:5:196;1m", "1;48:5:3;4m",
            "4:0m", "4:1m", "4:2m", "3:1m", "1:2:3;4m", "38;5:196m",
            // missing, empty and out-of-range parameters
             ";m", "1;;4m", ";1m", "38;5m", "38;2;1;2m", "38m", "48;m", "38;9;1m",
            "38;5;256m", "38;5;1000m", "38;5;99999999999m", "38;2;300;2;3m", "0000000000001m", "007m",
            "1;1;1;1;1;1;1;1;1;1;1;1;1;1;4m",
            // private markers and intermediates: not SGR, the pen stays
            "?1m", ">4;1m", ">4m", "=1m", "<1m", "1 m", "1$m", "4!m", "?38;5;1m",
        };
        for (const char* form : forms) QTest::newRow(form) << QByteArray(form);
    }

    void sgrForms()
    {
        QFETCH(QByteArray, sgr);
        // From a pen with everything set that the forms may keep or clear, then a cell to show it.
        const std::string input = "\x1b[1;3;4;5;7;9;38;5;100;48;2;5;6;7mA\x1b[" + bytes(sgr) + "B";
        for (std::size_t cut = 0; cut <= input.size(); ++cut) {
            Terminal ours(8, 2);
            VtermReference reference(8, 2);
            for (std::string_view part : {std::string_view(input).substr(0, cut), std::string_view(input).substr(cut)}) {
                ours.feed(part);
                reference.feed(part);
            }
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("cut at %1: %2").arg(cut).arg(QString::fromStdString(difference))));
        }
    }

    // Colourful output as programs write it: a random SGR of the forms above before each
    // character, fed in reads of random length.
    void sgrStreams()
    {
        std::mt19937 random(7);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        auto colour = [&](const char* base) {
            switch (pick(5)) {
            case 0: return std::string(base) + ";5;" + std::to_string(pick(256));
            case 1: return std::string(base) + ":5:" + std::to_string(pick(256));
            case 2: return std::string(base) + ";2;" + std::to_string(pick(256)) + ";" + std::to_string(pick(256)) + ";" + std::to_string(pick(256));
            case 3: return std::string(base) + ":2:" + std::to_string(pick(256)) + ":" + std::to_string(pick(256)) + ":" + std::to_string(pick(256));
            default: return std::to_string(30 + pick(8) + (base[0] == '4' ? 10 : 0));
            }
        };
        static const char* const plain[] = {"0", "1", "3", "4", "5", "7", "9", "22", "23", "24", "27", "39", "49", "", "91", "102"};
        std::string stream;
        for (int cell = 0; cell < 6000; ++cell) {
            std::string body;
            for (int part = pick(3) + 1; part > 0; --part) {
                if (!body.empty()) body += ';';
                const int kind = pick(4);
                body += kind == 0 ? colour("38") : kind == 1 ? colour("48") : plain[pick(16)];
            }
            stream += "\x1b[" + body + "m" + char('a' + pick(26));
            if (pick(50) == 0) stream += "\r\n";
        }
        Terminal ours(80, 24);
        VtermReference reference(80, 24);
        for (std::size_t offset = 0; offset < stream.size();) {
            const std::size_t length = std::size_t(pick(300)) + 1;
            const std::string_view chunk = std::string_view(stream).substr(offset, length);
            ours.feed(chunk);
            reference.feed(chunk);
            offset += chunk.size();
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("at byte %1: %2").arg(offset).arg(QString::fromStdString(difference))));
        }
    }

    // Text against the road every character takes alone: the reference terminal shows G0 as
    // the British set, which sends each character through Screen::print (the set differs from
    // ASCII only in '#', which the text never holds), and is fed one byte at a time, which
    // decodes each character in the parser's general loop. Fed whole or in reads of any length,
    // the bulk roads (windows of 64 bytes decoded at once, spans of cells written at once) must
    // leave the very same screen, scrollback and cursor, marks and malformed input included.
    void unicodeAgainstCharacterRoad_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const int columns = seed % 3 == 0 ? 120 : seed % 3 == 1 ? 17 : 2;
            QTest::newRow(qPrintable(QString("seed %1 %2 columns").arg(seed).arg(columns))) << seed << columns << 6;
        }
    }

    void unicodeAgainstCharacterRoad()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, columns);
        QFETCH(int, rows);
        UnicodeText generator(seed);
        const std::string stream = generator.text(40'000, true);
        Terminal reference(columns, rows);
        reference.feed("\x1b(A");
        for (char byte : stream) reference.feed(std::string_view(&byte, 1));
        Terminal whole(columns, rows);
        whole.feed(stream);
        std::string difference = firstDifference(whole, reference);
        QVERIFY2(difference.empty(), qPrintable(QString("fed whole: ") + QString::fromStdString(difference)));
        for (int longest : {7, 70, 700}) {
            Terminal pieces(columns, rows);
            feedInPieces(pieces, stream, seed, longest);
            difference = firstDifference(pieces, reference);
            QVERIFY2(difference.empty(), qPrintable(QString("in reads up to %1: %2").arg(longest).arg(QString::fromStdString(difference))));
        }
    }

    // The edges of those roads, each in text long enough for a window of its own and cut at
    // every byte: wide characters reaching the right margin or not fitting in the last column
    // (with and without auto-wrap), marks after wide characters, at column 0 and past the cell's
    // limit, and malformed or cut-off UTF-8 at a window's end.
    void unicodeEdges_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::newRow("wide reaching the margin") << QByteArray("\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87x");
        QTest::newRow("wide in the last column") << QByteArray("abcdefghi\xe4\xb8\xad\xe6\x96\x87");
        QTest::newRow("wide in the last column, no auto-wrap") << QByteArray("\x1b[?7labcdefghi\xe4\xb8\xad\xe6\x96\x87\xcc\x81z\x1b[?7h");
        QTest::newRow("marks after wide") << QByteArray("\xe4\xb8\xad\xcc\x81\xcc\x88\xea\xb0\x80\xcc\x81" "a");
        QTest::newRow("mark after wide at the margin") << QByteArray("abcdefgh\xe4\xb8\xad\xcc\x81\xcc\x82");
        QTest::newRow("marks at column 0") << QByteArray("\r\xcc\x81\xcc\x82" "a\r\n\xcc\x83" "b");
        QTest::newRow("marks past the limit") << QByteArray("e\xcc\x80\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x85\xcc\x86\xcc\x87\xcc\x88\xcc\x89\xcc\x8a" "f");
        QTest::newRow("writing over wide halves") << QByteArray("\xe4\xb8\xad\xe6\x96\x87\x1b[2G\xc3\xa9\xcc\x81\xc3\xa9\x1b[1G\xea\xb0\x80");
        QTest::newRow("cut and malformed") << QByteArray("\xe4\xb8" "a\xf0\x9f\x98\x80\xf0\x9f\x98" "b\x80\xc0\xaf\xed\xa0\x80\xff\xce\r\n");
        QTest::newRow("continuation bytes alone") << QByteArray(140, '\x80');
        QTest::newRow("c1 and format characters") << QByteArray("a\xc2\x85" "b\xe2\x80\x8b\xef\xbb\xbf" "c\xc2\xa0");
    }

    void unicodeEdges()
    {
        QFETCH(QByteArray, form);
        // The form at several columns of a 10-column screen, after enough text for a window.
        std::string input;
        for (int column = 0; column < 10; ++column)
            input += "\r\n\xce\xb1\xce\xb2\xce\xb3\xce\xb4\xce\xb5\xce\xb6\xce\xb7\xce\xb8\xce\xb9\xce\xba" +
                     std::string(std::size_t(column), 'x') + bytes(form);
        input += "\xe4\xb8\xad\xe6\x96\x87\xce\xb1"; // and text after it in the window
        Terminal reference(10, 4);
        reference.feed("\x1b(A");
        for (char byte : input) reference.feed(std::string_view(&byte, 1));
        for (std::size_t cut = 0; cut <= input.size(); ++cut) {
            Terminal halves(10, 4);
            halves.feed(std::string_view(input).substr(0, cut));
            halves.feed(std::string_view(input).substr(cut));
            const std::string difference = firstDifference(halves, reference);
            QVERIFY2(difference.empty(), qPrintable(QString("cut at %1: %2").arg(cut).arg(QString::fromStdString(difference))));
        }
    }

    // Valid text against libvterm, in long reads (cut between characters: libvterm garbles one
    // cut in two). Left out are the forms where libvterm differs from xterm: a mark after a
    // character that left a wrap pending (libvterm wraps first), marks after anything but a
    // character printed just before, more than five marks (it keeps five), characters beyond
    // the BMP (its widths are older), and a wide character straight after one that ended in the
    // last column (libvterm's cursor stays on its first half).
    void unicodeAgainstLibvterm_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("columns");
        for (unsigned seed = 1; seed <= 8; ++seed) QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed << (seed % 2 ? 80 : 17);
    }

    void unicodeAgainstLibvterm()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, columns);
        constexpr int Rows = 8;
        UnicodeText generator(seed);
        // Items are chosen against a terminal fed item by item, which tells where each one lands.
        Terminal shadow(columns, Rows);
        std::string stream;
        bool afterBase = false; // the last item ended in a character that takes marks
        auto isMarkLead = [](char byte) { return static_cast<unsigned char>(byte) == 0xcc || static_cast<unsigned char>(byte) == 0xcd; };
        while (stream.size() < 60'000) {
            std::string item = generator.item(false);
            const bool mark = isMarkLead(item[0]);
            // libvterm joins marks only to the character printed just before, with no control
            // or sequence between, and shows one that follows anything else in a cell of its own.
            if (mark && (!afterBase || shadow.cursor().pendingWrap)) continue;
            const bool text = static_cast<unsigned char>(item[0]) >= 0x20;
            afterBase = text && !mark && !(item.size() >= 2 && isMarkLead(item[item.size() - 2]));
            // Controls at a pending wrap and anything on a wide character's second half: see generated().
            const Cursor before = shadow.cursor();
            const bool onWideHalf = shadow.line(before.y).cell(before.x).has(CellFlag::WideSpacer);
            if ((static_cast<unsigned char>(item[0]) < 0x20 && before.pendingWrap) || onWideHalf) item = "\r" + item;
            shadow.feed(item);
            stream += item;
            const Cursor cursor = shadow.cursor();
            if (cursor.pendingWrap && shadow.line(cursor.y).cell(cursor.x - 1).has(CellFlag::Wide)) {
                shadow.feed("x");
                stream += "x";
            }
        }
        Terminal ours(columns, Rows);
        VtermReference reference(columns, Rows);
        std::mt19937 random(seed);
        for (std::size_t offset = 0; offset < stream.size();) {
            std::size_t end = std::min(stream.size(), offset + random() % 4000 + 1);
            while (end < stream.size() && (static_cast<unsigned char>(stream[end]) & 0xc0) == 0x80) ++end;
            const std::string_view chunk = std::string_view(stream).substr(offset, end - offset);
            ours.feed(chunk);
            reference.feed(chunk);
            offset = end;
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("at byte %1: %2").arg(offset).arg(QString::fromStdString(difference))));
        }
        const std::string difference = firstDifference(ours, shadow);
        QVERIFY2(difference.empty(), qPrintable(QString("item by item: ") + QString::fromStdString(difference)));
    }

    // Captured pty output of real programs (folder per case: input.bin, size "COLSxROWS",
    // expected.txt with the final screen), replayed in chunks as a pty would deliver them.
    void recorded_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir fixtures(QStringLiteral(VT_FIXTURES));
        const QStringList cases = fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(!cases.isEmpty());
        for (const QString& name : cases) QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
    }

    void recorded()
    {
        QFETCH(QString, folder);
        QFile input(folder + "/input.bin");
        QFile size(folder + "/size");
        QVERIFY(input.open(QIODevice::ReadOnly) && size.open(QIODevice::ReadOnly));
        const QList<QByteArray> dims = size.readAll().trimmed().split('x');
        const int columns = dims.value(0).toInt();
        const int rows = dims.value(1).toInt();
        QVERIFY(columns > 0 && rows > 0);
        const QByteArray data = input.readAll();

        Terminal ours(columns, rows);
        VtermReference reference(columns, rows);
        // Chunks end at character boundaries: libvterm 0.1.4 garbles a UTF-8 character split
        // between two writes (our own handling of splits is checked byte by byte elsewhere).
        constexpr int Chunk = 512;
        for (int offset = 0; offset < data.size();) {
            int end = std::min<int>(offset + Chunk, int(data.size()));
            while (end < data.size() && (uchar(data[end]) & 0xc0) == 0x80) ++end;
            const std::string bytes = data.mid(offset, end - offset).toStdString();
            offset = end;
            ours.feed(bytes);
            reference.feed(bytes);
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("at byte %1: %2").arg(end).arg(QString::fromStdString(difference))));
        }
        QFile expected(folder + "/expected.txt");
        if (expected.open(QIODevice::ReadOnly))
            QCOMPARE(screenRows(ours).join('\n'), QString::fromUtf8(expected.readAll()).chopped(1));
    }
};

QTEST_GUILESS_MAIN(DifferentialTest)
#include "tst_differential.moc"
