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
        for (const char32_t c : samples.toUcs4()) {
            const ShapedCluster& placed = cache.cluster(c, {}, 0, 2);
            QCOMPARE(placed.size(), 1);
            const QRawFont& drawing = cache.font(placed[0].font);
            const QList<quint32> own = drawing.glyphIndexesForString(QString::fromUcs4(&c, 1));
            QCOMPARE(own.size(), 1);
            QCOMPARE(placed[0].index, own[0]);
            QVERIFY(own[0] != 0);
            if (placed[0].font >= 4) // a fallback font
                QCOMPARE(drawing.hintingPreference(), QFont::PreferNoHinting);
        }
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
