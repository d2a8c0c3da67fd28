#include "GlyphCache.h"
#include "Terminal.h"
#include "TerminalColors.h"
#include "TerminalFont.h"
#include "TerminalPainter.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

// Cells of a terminal painted into an image: white text on black, no cursor, so "ink" is any
// pixel that is not black.
struct Rendered
{
    QImage image;
    int cellWidth = 0;
    int cellHeight = 0;

    bool ink(int x, int y) const { return qGray(image.pixel(x, y)) > 60; }
    QRgb pixel(int x, int y) const { return image.pixel(x, y); }
    // Inked pixels inside the rectangle.
    int inkIn(const QRect& area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += ink(x, y) ? 1 : 0;
        return count;
    }
    QRect cells(int column, int row, int columns = 1, int rows = 1) const
    {
        return QRect(column * cellWidth, row * cellHeight, columns * cellWidth, rows * cellHeight);
    }
};

ThemePalette blackAndWhite()
{
    ThemePalette palette;
    palette.terminalBgNSColor = ThemeColor::hex(0x000000);
    palette.terminalFgNSColor = ThemeColor::hex(0xffffff);
    palette.terminalCaretNSColor = ThemeColor::hex(0xffffff);
    palette.terminalCaretTextNSColor = ThemeColor::hex(0x000000);
    return palette;
}

Rendered render(const QByteArray& bytes, int columns, int rows, int pixelSize = 16)
{
    tarnwick::vt::Terminal terminal(columns, rows);
    terminal.feed("\x1b[?25l");
    terminal.feed(std::string_view(bytes.constData(), size_t(bytes.size())));
    TerminalFont font;
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    TerminalColors colors;
    colors.setThemeColors(blackAndWhite());
    TerminalPainter painter(font, colors);
    Rendered out;
    out.cellWidth = font.cellWidth();
    out.cellHeight = font.cellHeight();
    out.image = QImage(columns * font.cellWidth(), rows * font.cellHeight(), QImage::Format_RGB32);
    QPainter p(&out.image);
    painter.paint(p, terminal, out.image.rect(), TerminalPaintState{});
    return out;
}

// Whether the painter draws the sequence, spread over `cells` cells, as one glyph.
bool drawnAsOne(const QString& sequence, int cells)
{
    TerminalFont font;
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    GlyphCache cache(font);
    const QList<uint> ucs4 = sequence.toUcs4();
    return !cache.sequence(std::u32string(ucs4.cbegin(), ucs4.cend()), 0, cells).isEmpty();
}

} // namespace

// What the painter puts into each cell: glyphs on the grid, marks over their letters, lines and
// blocks that fill their cells.
class TerminalPainterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
            QSKIP("needs DejaVu Sans Mono (fonts-dejavu-core)");
    }

    void combiningMarksSitOverTheirLetter_data()
    {
        QTest::addColumn<QString>("decomposed");
        QTest::addColumn<QString>("precomposed");
        QTest::newRow("acute") << QStringLiteral(u"e\u0301") << QStringLiteral(u"\u00e9");
        QTest::newRow("diaeresis") << QStringLiteral(u"a\u0308") << QStringLiteral(u"\u00e4");
        QTest::newRow("tilde") << QStringLiteral(u"n\u0303") << QStringLiteral(u"\u00f1");
        QTest::newRow("dot below and circumflex") << QStringLiteral(u"e\u0323\u0302") << QStringLiteral(u"\u1ec7");
    }
    void combiningMarksSitOverTheirLetter()
    {
        QFETCH(QString, decomposed);
        QFETCH(QString, precomposed);
        const Rendered marks = render(decomposed.toUtf8() + "x", 3, 1);
        const Rendered single = render(precomposed.toUtf8() + "x", 3, 1);
        // The letter with its marks looks as the precomposed character does, and the next cell
        // holds only its own character.
        QCOMPARE(marks.inkIn(marks.cells(0, 0)), single.inkIn(single.cells(0, 0)));
        QCOMPARE(marks.image, single.image);
    }

    void markWithoutPrecomposedFormStaysInItsCell()
    {
        // No precomposed q with acute exists: the font's mark positioning places the accent.
        const Rendered plain = render("q", 2, 1);
        const Rendered marked = render("q\xcc\x81", 2, 1);
        const QRect letter = marked.cells(0, 0);
        QVERIFY(marked.inkIn(letter) > plain.inkIn(letter));
        QCOMPARE(marked.inkIn(marked.cells(1, 0)), 0);
        // The accent's ink is above the letter's: compare the topmost inked rows.
        const auto topInk = [](const Rendered& r) {
            for (int y = 0; y < r.cellHeight; ++y)
                for (int x = 0; x < r.cellWidth; ++x)
                    if (r.ink(x, y))
                        return y;
            return r.cellHeight;
        };
        QVERIFY(topInk(marked) < topInk(plain));
    }

    void boxDrawingJoinsItsNeighbours_data()
    {
        QTest::addColumn<int>("pixelSize");
        for (int size : {9, 12, 13, 16, 21, 27})
            QTest::addRow("%d px", size) << size;
    }
    void boxDrawingJoinsItsNeighbours()
    {
        QFETCH(int, pixelSize);
        // A box of light lines, one of heavy and one of double lines, side by side.
        const Rendered r = render("\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xe2\x94\x8f\xe2\x94\x81\xe2\x94\x93 "
                                  "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n"
                                  "\xe2\x94\x82 \xe2\x94\x82 \xe2\x94\x83 \xe2\x94\x83 \xe2\x95\x91 \xe2\x95\x91\r\n"
                                  "\xe2\x94\x94\xe2\x94\x80\xe2\x94\x98 \xe2\x94\x97\xe2\x94\x81\xe2\x94\x9b "
                                  "\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d",
                                  11, 3, pixelSize);
        for (int box = 0; box < 3; ++box) {
            const int left = box * 4;
            // Every line of the outline runs without a gap from the middle of one corner cell to
            // the middle of the next, across the cell boundaries.
            const QRect outline(left * r.cellWidth + r.cellWidth / 2, r.cellHeight / 2, 2 * r.cellWidth + 1,
                                2 * r.cellHeight + 1);
            const auto inkedRowAt = [&](int y) {
                for (int x = outline.left(); x <= outline.right(); ++x)
                    if (!r.ink(x, y))
                        return false;
                return true;
            };
            const auto inkedColumnAt = [&](int x) {
                for (int y = outline.top(); y <= outline.bottom(); ++y)
                    if (!r.ink(x, y))
                        return false;
                return true;
            };
            const auto anyRow = [&](int from, int to) {
                for (int y = from; y < to; ++y)
                    if (inkedRowAt(y))
                        return true;
                return false;
            };
            const auto anyColumn = [&](int from, int to) {
                for (int x = from; x < to; ++x)
                    if (inkedColumnAt(x))
                        return true;
                return false;
            };
            QVERIFY2(anyRow(0, r.cellHeight), qPrintable(QString("top edge of box %1").arg(box)));
            QVERIFY2(anyRow(2 * r.cellHeight, 3 * r.cellHeight), qPrintable(QString("bottom edge of box %1").arg(box)));
            QVERIFY2(anyColumn(left * r.cellWidth, (left + 1) * r.cellWidth),
                     qPrintable(QString("left edge of box %1").arg(box)));
            QVERIFY2(anyColumn((left + 2) * r.cellWidth, (left + 3) * r.cellWidth),
                     qPrintable(QString("right edge of box %1").arg(box)));
            // The inside of the box stays empty.
            QCOMPARE(r.inkIn(r.cells(left + 1, 1).adjusted(2, 2, -2, -2)), 0);
        }
    }

    void blocksFillTheirPartOfTheCell_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QRectF>("covered"); // in fractions of the cell
        for (int size : {11, 16, 23}) {
            QTest::addRow("full block, %d px", size) << size << QStringLiteral(u"\u2588") << QRectF(0, 0, 1, 1);
            QTest::addRow("upper half, %d px", size) << size << QStringLiteral(u"\u2580") << QRectF(0, 0, 1, 0.5);
            QTest::addRow("lower half, %d px", size) << size << QStringLiteral(u"\u2584") << QRectF(0, 0.5, 1, 0.5);
            QTest::addRow("left half, %d px", size) << size << QStringLiteral(u"\u258c") << QRectF(0, 0, 0.5, 1);
            QTest::addRow("right half, %d px", size) << size << QStringLiteral(u"\u2590") << QRectF(0.5, 0, 0.5, 1);
            QTest::addRow("lower right quadrant, %d px", size) << size << QStringLiteral(u"\u2597")
                                                             << QRectF(0.5, 0.5, 0.5, 0.5);
        }
    }
    void blocksFillTheirPartOfTheCell()
    {
        QFETCH(int, pixelSize);
        QFETCH(QString, block);
        QFETCH(QRectF, covered);
        // The block in the middle of three cells, three rows high, so its edges show against
        // empty neighbours on all sides.
        const Rendered r = render("\r\n " + block.toUtf8() + " \r\n", 3, 3, pixelSize);
        const QRect cell = r.cells(1, 1);
        // Both edges of each half are rounded from the same split, so two halves tile the cell.
        const auto split = [](int length, double fraction) { return (length * int(fraction * 8) + 4) / 8; };
        const QRect expected(QPoint(cell.left() + split(r.cellWidth, covered.left()), cell.top() + split(r.cellHeight, covered.top())),
                             QPoint(cell.left() + split(r.cellWidth, covered.right()) - 1,
                                    cell.top() + split(r.cellHeight, covered.bottom()) - 1));
        QCOMPARE(r.inkIn(expected), expected.width() * expected.height());
        QCOMPARE(r.inkIn(r.image.rect()), expected.width() * expected.height());
    }

    void powerlineSeparatorsSpanTheCellHeight()
    {
        const Rendered r = render("\xee\x82\xb0 \xee\x82\xb2", 3, 1, 16);
        for (int y = 1; y < r.cellHeight - 1; ++y) {
            QVERIFY2(r.ink(0, y), qPrintable(QString("right-pointing base at row %1").arg(y)));
            QVERIFY2(r.ink(3 * r.cellWidth - 1, y), qPrintable(QString("left-pointing base at row %1").arg(y)));
        }
        // The tips reach the far edge at mid-height.
        QVERIFY(r.ink(r.cellWidth - 1, r.cellHeight / 2));
        QVERIFY(r.ink(2 * r.cellWidth, r.cellHeight / 2));
        QCOMPARE(r.inkIn(r.cells(1, 0)), 0);
    }

    void underlineStylesAreDrawnAsSuch_data()
    {
        QTest::addColumn<QByteArray>("sgr");
        QTest::addColumn<int>("lines");       // separate inked rows under the text
        QTest::addColumn<bool>("continuous"); // a row inked from end to end
        QTest::addColumn<bool>("wavy");       // the lowest inked row changes along the line
        QTest::newRow("single") << QByteArray("4") << 1 << true << false;
        QTest::newRow("double (4:2)") << QByteArray("4:2") << 2 << true << false;
        QTest::newRow("double (21)") << QByteArray("21") << 2 << true << false;
        QTest::newRow("curly") << QByteArray("4:3") << 1 << false << true;
        QTest::newRow("dotted") << QByteArray("4:4") << 1 << false << false;
        QTest::newRow("dashed") << QByteArray("4:5") << 1 << false << false;
    }
    void underlineStylesAreDrawnAsSuch()
    {
        QFETCH(QByteArray, sgr);
        QFETCH(int, lines);
        QFETCH(bool, continuous);
        QFETCH(bool, wavy);
        // Underlined blanks: all ink is the underline's.
        const Rendered r = render("\x1b[" + sgr + "m      \x1b[0m", 6, 1, 16);
        const int width = 6 * r.cellWidth;
        QList<int> inkPerRow;
        for (int y = 0; y < r.cellHeight; ++y)
            inkPerRow.append(r.inkIn(QRect(0, y, width, 1)));
        int groups = 0;
        for (int y = 0; y < r.cellHeight; ++y)
            if (inkPerRow[y] > 0 && (y == 0 || inkPerRow[y - 1] == 0))
                ++groups;
        if (!wavy)
            QCOMPARE(groups, lines);
        QCOMPARE(*std::max_element(inkPerRow.cbegin(), inkPerRow.cend()) == width, continuous);
        const auto lowestInk = [&](int x) {
            for (int y = r.cellHeight - 1; y >= 0; --y)
                if (r.ink(x, y))
                    return y;
            return -1;
        };
        bool changes = false;
        for (int x = 1; x < width; ++x)
            changes = changes || (lowestInk(x) >= 0 && lowestInk(x - 1) >= 0 && lowestInk(x) != lowestInk(x - 1));
        QCOMPARE(changes, wavy);
        // Dotted and dashed lines leave gaps, and dashes are longer than dots.
        if (!continuous && !wavy) {
            const int row = int(std::max_element(inkPerRow.cbegin(), inkPerRow.cend()) - inkPerRow.cbegin());
            int longest = 0;
            for (int x = 0, run = 0; x < width; ++x) {
                run = r.ink(x, row) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            QCOMPARE(longest > 2, sgr == "4:5");
        }
    }

    void underlineTakesItsOwnColour()
    {
        // Red underline (58:2) under white text.
        const Rendered r = render("\x1b[4;58:2::255:0:0m      \x1b[0m", 6, 1, 16);
        bool red = false;
        for (int y = 0; y < r.cellHeight; ++y)
            for (int x = 0; x < 6 * r.cellWidth; ++x)
                red = red || (qRed(r.pixel(x, y)) > 200 && qGreen(r.pixel(x, y)) < 60);
        QVERIFY(red);
        // 59 goes back to the text's colour.
        const Rendered reset = render("\x1b[4;58:5:196;59m      \x1b[0m", 6, 1, 16);
        for (int y = 0; y < reset.cellHeight; ++y)
            for (int x = 0; x < 6 * reset.cellWidth; ++x)
                QVERIFY(qRed(reset.pixel(x, y)) == qGreen(reset.pixel(x, y)));
    }

    // Fallback fonts are drawn without hinting, from the same face text layout found them in:
    // the glyph a character is drawn with must be that character's glyph in the drawing font.
    void fallbackGlyphsAreTheCharactersOwnInTheDrawingFont()
    {
        TerminalFont font;
        font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(16);
        GlyphCache cache(font);
        const QString samples = QStringLiteral(u"\u4e16\u6f22\ud55c\u3042");
        int drawn = 0;
        for (const char32_t c : samples.toUcs4()) {
            const ShapedCluster& placed = cache.cluster(c, {}, 0, 2);
            QCOMPARE(placed.size(), 1);
            if (placed[0].font == PlacedGlyph::missingFont)
                continue; // no font on this machine has it
            ++drawn;
            const QRawFont& drawing = cache.font(placed[0].font);
            const QList<quint32> own = drawing.glyphIndexesForString(QString::fromUcs4(&c, 1));
            QCOMPARE(own.size(), 1);
            QCOMPARE(placed[0].index, own[0]);
            QVERIFY(own[0] != 0);
            if (placed[0].font >= 4) // a fallback font
                QCOMPARE(drawing.hintingPreference(), QFont::PreferNoHinting);
        }
        if (drawn == 0)
            QSKIP("needs a font for Chinese, Korean and Japanese characters");
    }

    // Letters of scripts no installed font may cover: whatever happens, painting goes on and the
    // cell shows something (the letter, or a box in its place), within its own cells.
    void anyScriptIsDrawnInItsCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Bengali") << QStringLiteral(u"\u0995");
        QTest::newRow("Devanagari conjunct") << QStringLiteral(u"\u0915\u094d\u0937\u093f");
        QTest::newRow("Tamil") << QStringLiteral(u"\u0b95");
        QTest::newRow("Telugu") << QStringLiteral(u"\u0c15");
        QTest::newRow("Kannada") << QStringLiteral(u"\u0c95");
        QTest::newRow("Malayalam") << QStringLiteral(u"\u0d15");
        QTest::newRow("Gujarati") << QStringLiteral(u"\u0a95");
        QTest::newRow("Gurmukhi") << QStringLiteral(u"\u0a15");
        QTest::newRow("Sinhala") << QStringLiteral(u"\u0d9a");
        QTest::newRow("Khmer") << QStringLiteral(u"\u1780\u17d2\u1780");
        QTest::newRow("unassigned astral") << QStringLiteral(u"\U0003fffd");
        QTest::newRow("private use") << QStringLiteral(u"\U000f0001");
        QTest::newRow("marks alone") << QStringLiteral(u"\u0301\u0302x");
    }
    void anyScriptIsDrawnInItsCells()
    {
        QFETCH(QString, text);
        tarnwick::vt::Terminal terminal(20, 1);
        const QByteArray utf8 = text.toUtf8();
        terminal.feed(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        const int cells = terminal.cursor().x;
        for (const char* face : {"", "\x1b[1m", "\x1b[3m", "\x1b[1;3m"}) {
            const Rendered r = render("  " + QByteArray(face) + utf8 + "\x1b[m    ", 20, 1);
            QVERIFY2(r.inkIn(r.cells(2, 0, std::max(cells, 1))) > 0, face);
            QCOMPARE(r.inkIn(r.cells(0, 0, 1)), 0);
            QCOMPARE(r.inkIn(r.cells(2 + cells + 1, 0, 3)), 0);
        }
    }

    // A character no font has is a box as wide as its cells, so the gap shows what is missing.
    void missingCharactersAreBoxesOfTheirWidth_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("cells");
        QTest::newRow("unassigned, narrow") << QStringLiteral(u"\u0378") << 1;
        QTest::newRow("newest ideograph, wide") << QStringLiteral(u"\U00031350") << 2;
    }
    void missingCharactersAreBoxesOfTheirWidth()
    {
        QFETCH(QString, character);
        QFETCH(int, cells);
        const Rendered r = render(" " + character.toUtf8() + " ", 4, 1);
        const QRect area = r.cells(1, 0, cells);
        int left = area.right();
        int right = area.left();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (r.ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(left - area.left() <= r.cellWidth / 4 && area.right() - right <= r.cellWidth / 4,
                 qPrintable(QStringLiteral("ink from %1 to %2 in %3..%4").arg(left).arg(right).arg(area.left()).arg(area.right())));
        QCOMPARE(r.inkIn(r.cells(0, 0)), 0);
        QCOMPARE(r.inkIn(r.cells(1 + cells, 0)), 0);
    }

    // Emoji sequences the core spreads over several cells: whether a font joins them into one
    // glyph or each part is drawn alone, nothing lands in the cells around them.
    void emojiSequencesStayInTheirCells_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("family") << QStringLiteral(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("technologist") << QStringLiteral(u"\U0001F9D1\u200D\U0001F4BB");
        QTest::newRow("rainbow flag") << QStringLiteral(u"\U0001F3F3\uFE0F\u200D\U0001F308");
        QTest::newRow("skin tone and joiner") << QStringLiteral(u"\U0001F469\U0001F3FD\u200D\U0001F4BB");
        QTest::newRow("flag") << QStringLiteral(u"\U0001F1E9\U0001F1EA");
        QTest::newRow("three regional indicators") << QStringLiteral(u"\U0001F1E9\U0001F1EA\U0001F1FA");
        QTest::newRow("joiner before a letter") << QStringLiteral(u"\U0001F468\u200Dx");
    }
    void emojiSequencesStayInTheirCells()
    {
        QFETCH(QString, sequence);
        tarnwick::vt::Terminal terminal(20, 1);
        const QByteArray utf8 = sequence.toUtf8();
        terminal.feed(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        const int cells = terminal.cursor().x;
        const Rendered r = render("  " + utf8 + "  x", 20, 1);
        const Rendered reference = render("  " + QByteArray(cells, ' ') + "  x", 20, 1);
        QVERIFY(r.inkIn(r.cells(2, 0, cells)) > 0);
        QCOMPARE(r.inkIn(r.cells(0, 0, 2)), 0);
        QCOMPARE(r.inkIn(r.cells(2 + cells, 0, 2)), 0);
        QCOMPARE(r.image.copy(r.cells(2 + cells, 0, 3)), reference.image.copy(reference.cells(2 + cells, 0, 3)));
        // Each part's ink stays in the cells that hold it (or in the whole span when one glyph
        // draws it): no part is lost.
        for (int x = 2; x < 2 + cells;) {
            const bool wide = terminal.line(0).cell(x - 2).has(tarnwick::vt::CellFlag::Wide);
            QVERIFY2(r.inkIn(r.cells(x, 0, wide ? 2 : 1)) > 0 || drawnAsOne(sequence, cells),
                     qPrintable(QStringLiteral("nothing in column %1").arg(x)));
            x += wide ? 2 : 1;
        }
    }

    void joinedSequencesAreOneGlyphAcrossTheirCells()
    {
        TerminalFont font;
        font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(16);
        GlyphCache cache(font);
        const std::u32string family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
        if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
            QSKIP("needs a colour emoji font (fonts-noto-color-emoji)");
        const ShapedCluster& joined = cache.sequence(family, 0, 6);
        QCOMPARE(joined.size(), 1);
        QVERIFY(joined[0].font != PlacedGlyph::missingFont);
        // A pair of letters no font joins is left to the cells one by one.
        QVERIFY(cache.sequence(U"a\u200Db", 0, 2).isEmpty());
    }

    void wideCharactersStayInTheirTwoCells()
    {
        const QString wide = QStringLiteral(u"\u4e16");
        const Rendered r = render(wide.toUtf8() + "x", 4, 1);
        const Rendered reference = render("  x", 4, 1);
        QVERIFY(r.inkIn(r.cells(0, 0, 2)) > 0);
        // The character after it is where it would be after two blank cells.
        QCOMPARE(r.image.copy(r.cells(2, 0, 2)), reference.image.copy(reference.cells(2, 0, 2)));
    }
};

QTEST_MAIN(TerminalPainterTest)
#include "TerminalPainterTest.moc"
