/*
 * Checks that ClusterShaper, given a raw font and one cluster of a base letter with combining
 * marks as UTF-32, returns the same glyph indexes that QTextLayout picks for that text and font.
 * Its total advance must be within a pixel of the line's natural width, and each glyph must sit
 * within a pixel of the layout's position. The layOut helper lays the text out as one line and
 * moves every glyph position to a baseline origin, so both sides are measured from the same point.
 * A second case checks that shape returns false for a cluster the font cannot draw.
 */
#include "ClusterShaper.h"

#include <QFont>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

#include <string>

namespace {

QFont monospace(bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setBold(bold);
    // Without font merging QTextLayout cannot borrow glyphs from fallback fonts, so every expected
    // glyph index belongs to the same font that the shaper reads.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

struct LaidOut
{
    QList<quint32> glyphs;
    QList<QPointF> positions; // from the pen's start on the baseline
    qreal width = 0;
};

LaidOut layOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    // A line with no width set takes the whole text, so every glyph run below belongs to this one
    // line.
    QTextLine line = layout.createLine();
    layout.endLayout();
    LaidOut result;
    result.width = line.naturalTextWidth();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        result.glyphs += run.glyphIndexes();
        // Layout positions put the first line's top at y = 0, so the baseline is at y = ascent.
        // Subtracting the ascent makes y relative to the baseline: with ascent 11, a mark at y = 2
        // becomes -9.
        for (const QPointF& position : run.positions())
            result.positions.append(position - QPointF(0, line.ascent()));
    }
    return result;
}

} // namespace

// Letters with combining marks shaped from the font's own tables land where text layout puts
// them: the same glyphs, each within a pixel of its place.
class ClusterShaperTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTextLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("y with caron") << QStringLiteral("y\u030C") << false;
        QTest::newRow("q with ring above") << QStringLiteral("q\u030A") << false;
        QTest::newRow("f with hook and double vertical line") << QStringLiteral("f\u0309\u030E") << false;
        QTest::newRow("mark below and mark above") << QStringLiteral("s\u0323\u0307") << false;
        QTest::newRow("capital with grave, bold") << QStringLiteral("Q\u0300") << true;
        QTest::newRow("three marks") << QStringLiteral("o\u0302\u0303\u0301") << false;
    }

    void matchesTextLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        const QFont font = monospace(bold);
        const LaidOut expected = layOut(text, font);
        // Guards against a vacuous pass, where an empty layout and an empty shaper result would
        // compare equal.
        QVERIFY(!expected.glyphs.isEmpty());

        ClusterShaper shaper;
        ClusterShaper::Result shaped;
        const QList<uint> ucs4 = text.toUcs4();
        // toUcs4 joins surrogate pairs, so each element of the u32string is one code point.
        QVERIFY(shaper.shape(QRawFont::fromFont(font), 0, std::u32string(ucs4.cbegin(), ucs4.cend()), shaped));
        QCOMPARE(shaped.glyphs.size(), expected.glyphs.size());
        // On failure the message shows the shaper's advance, for comparison with the layout width.
        QVERIFY2(qAbs(shaped.advance - expected.width) <= 1, qPrintable(QString::number(shaped.advance)));
        for (qsizetype i = 0; i < shaped.glyphs.size(); ++i) {
            QCOMPARE(shaped.glyphs[i].index, expected.glyphs[i]);
            const QPointF place(shaped.glyphs[i].x, shaped.glyphs[i].y);
            // manhattanLength adds |dx| and |dy|, so the one-pixel allowance is shared by both
            // axes: 0.6 off in x and 0.6 off in y fails.
            QVERIFY2((place - expected.positions[i]).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("glyph %1 at %2,%3, layout %4,%5")
                                    .arg(i)
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(expected.positions[i].x())
                                    .arg(expected.positions[i].y())));
        }
    }

    // A character the font lacks is refused, so the caller looks through the other fonts.
    void refusesWhatTheFontLacks()
    {
        ClusterShaper shaper;
        ClusterShaper::Result shaped;
        // An ideograph that the monospaced font is not expected to cover, followed by a combining
        // mark. shape must report failure instead of producing a partial result.
        const std::u32string ideographWithMark = U"\u6F22\u0301";
        QVERIFY(!shaper.shape(QRawFont::fromFont(monospace()), 0, ideographWithMark, shaped));
    }
};

QTEST_MAIN(ClusterShaperTest)
#include "ClusterShaperTest.moc"
