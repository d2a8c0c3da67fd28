// Columns per character, held to what xterm does: each case was measured in xterm by writing "a",
// the character and a cursor position report. The widths are the ones shells, editors and the C
// library count with, so the cursor must land where they expect.
#include "BmpWidths.h"
#include "CharWidth.h"
#include "VtTestSupport.h"

#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

// Each data row pairs a code point with the columns xterm gave it; the one test checks the core's
// width function, the bulk path's table and the cursor a terminal reports after printing it, all
// against that number.
class CharWidthTest : public QObject {
    Q_OBJECT

private slots:
    void widthsMatchXterm_data()
    {
        QTest::addColumn<uint>("codepoint");
        // The code point is stored as uint and cast back to char32_t in the test.
        QTest::addColumn<int>("columns");

        // Names become row tags; the code points span combining marks, spacing marks, Hangul jamo,
        // format characters, emoji and astral planes, each with a measured width of 0, 1 or 2.
        const struct {
            const char* name;
            char32_t codepoint;
            int columns;
        } cases[] = {
            {"latin letter", 0x41, 1},
            {"soft hyphen", 0xad, 1},
            {"combining acute", 0x301, 0},
            {"devanagari visarga (spacing mark)", 0x903, 1},
            {"devanagari vowel sign i (spacing mark)", 0x93f, 1},
            {"devanagari vowel sign ii (spacing mark)", 0x940, 1},
            {"devanagari virama", 0x94d, 0},
            {"bengali ka", 0x995, 1},
            {"bengali vowel sign aa", 0x9be, 1},
            {"gurmukhi vowel sign aa", 0xa3e, 1},
            {"gujarati vowel sign aa", 0xabe, 1},
            {"tamil vowel sign aa", 0xbbe, 1},
            {"telugu vowel sign u", 0xc41, 1},
            {"kannada vowel sign aa", 0xcbe, 1},
            {"malayalam vowel sign aa", 0xd3e, 1},
            {"sinhala vowel sign aela-pilla", 0xdcf, 1},
            {"thai mai han-akat", 0xe31, 0},
            {"thai sara am", 0xe33, 1},
            {"tibetan sign rnam bcad", 0xf7f, 1},
            {"myanmar vowel sign tall aa", 0x102b, 1},
            {"khmer vowel sign aa", 0x17b6, 1},
            {"khmer sign nikahit", 0x17c6, 0},
            {"balinese sign bisah", 0x1b04, 1},
            {"javanese sign wignyan", 0xa983, 1},
            {"hangul leading consonant", 0x1100, 2},
            {"hangul filler vowel", 0x1160, 0},
            {"hangul final consonant", 0x11a8, 0},
            {"hangul last final consonant", 0x11ff, 0},
            {"hangul extended-b vowel", 0xd7b0, 0},
            {"hangul extended-b final", 0xd7cb, 0},
            {"hangul syllable", 0xac00, 2},
            {"hangul single dot tone mark (wide spacing mark)", 0x302e, 2},
            {"ideographic level tone mark", 0x302a, 0},
            {"zero width space", 0x200b, 0},
            {"zero width non-joiner", 0x200c, 0},
            {"zero width joiner", 0x200d, 0},
            {"word joiner", 0x2060, 0},
            {"byte order mark", 0xfeff, 0},
            {"variation selector 16", 0xfe0f, 0},
            {"left-pointing angle bracket", 0x2329, 2},
            {"watch", 0x231a, 2},
            {"play button (text presentation)", 0x25b6, 1},
            {"fullwidth exclamation", 0xff01, 2},
            {"regional indicator a", 0x1f1e6, 1},
            {"skin tone modifier", 0x1f3fb, 2},
            {"man", 0x1f468, 2},
            {"grinning face", 0x1f600, 2},
            {"ballet shoes", 0x1fa70, 2},
            // Emoji of Unicode 15, wide in xterm's current tables (Debian 12's xterm 379 predates
            // them and gives 1).
            {"pink heart", 0x1fa77, 2},
            {"wireless", 0x1f6dc, 2},
            {"musical combining stem (astral spacing mark)", 0x1d165, 1},
            {"brahmi sign candrabindu (astral spacing mark)", 0x11000, 1},
            {"brahmi sign anusvara", 0x11001, 0},
            {"tangut iteration mark", 0x16ff0, 2},
            {"cjk extension b", 0x20000, 2},
            {"language tag", 0xe0001, 0},
            {"variation selector 17", 0xe0100, 0},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << uint(c.codepoint) << c.columns;
    }

    // The table the core places with, its bulk path's copy, and the cursor after the character.
    void widthsMatchXterm()
    {
        QFETCH(uint, codepoint);
        QFETCH(int, columns);
        // Both lookups must agree with xterm, so a change to one table without the other fails
        // here.
        QCOMPARE(charWidth(char32_t(codepoint)), columns);
        QCOMPARE(BmpWidths::instance()(char32_t(codepoint)), columns);

        RecordingListener listener;
        // The listener captures the cursor position report; 20 columns leaves room for "a" plus
        // any width.
        Terminal terminal(20, 3, &listener);
        // "a" takes column 1, so a character of width w leaves the cursor at 1-based column 2 + w;
        // a wide one gives the reply "\x1b[1;4R", a zero-width one "\x1b[1;2R".
        terminal.feed("a" + utf8(char32_t(codepoint)) + "\x1b[6n");
        QCOMPARE(QByteArray::fromStdString(listener.replies), QByteArray("\x1b[1;") + QByteArray::number(2 + columns) + "R");
    }

private:
    // Encodes through Qt's UCS-4 conversion; this static member is found before any free function
    // of the same name.
    static std::string utf8(char32_t c)
    {
        return QString::fromUcs4(&c, 1).toStdString();
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(CharWidthTest)
#include "tst_char_width.moc"
