/*
 * Checks the frames that TileLayouts computes on a fixed 1216 x 816 canvas. The expected values
 * show an 8-point margin, so the tiling area is the canvas less 16, with 8-point gaps between
 * frames. The presets are balanced grids, rows and columns, plus the fallback area for unusable
 * canvas sizes. Grids of up to six frames are spelled out exactly; larger grids are checked by
 * cell size and by how many distinct x and y positions the frames use.
 */
#include "FrameLimits.h"
#include "TileLayouts.h"

#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

// 1216 x 816 leaves a tiling area of exactly 1200 x 800.
const QSizeF canvas(1216, 816);

// Sorts the values, then drops neighbours that are equal up to qFuzzyCompare. Rounding noise in
// computed positions therefore does not inflate the count of columns or rows.
QList<double> distinct(QList<double> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end(),
                             [](double a, double b) { return qFuzzyCompare(a, b); }),
                 values.end());
    return values;
}

} // namespace

class TileLayoutsTest : public QObject
{
    Q_OBJECT

private slots:
    void presetFrames_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRectF>>("expected");
        // 1200 wide less two 8-point gaps, split over three columns: about 394.67 each.
        const double third = 1184.0 / 3;   // (1200 - 16) / 3
        const double rowOfThree = 784.0 / 3; // (800 - 16) / 3
        // No frames asked for gives an empty list.
        QTest::newRow("grid, none") << "grid" << 0 << QList<QRectF>{};
        QTest::newRow("grid, 1") << "grid" << 1 << QList{QRectF(8, 8, 1200, 800)};
        QTest::newRow("grid, 2") << "grid" << 2 << QList{QRectF(8, 8, 596, 800), QRectF(612, 8, 596, 800)};
        // Three frames: two on top, and the third spans the full width of the bottom row. Each row
        // is (800 - 8) / 2 = 396 high.
        QTest::newRow("grid, 3") << "grid" << 3
                                 << QList{QRectF(8, 8, 596, 396), QRectF(612, 8, 596, 396),
                                          QRectF(8, 412, 1200, 396)};
        QTest::newRow("grid, 4") << "grid" << 4
                                 << QList{QRectF(8, 8, 596, 396), QRectF(612, 8, 596, 396),
                                          QRectF(8, 412, 596, 396), QRectF(612, 412, 596, 396)};
        // Five frames: the top row holds three, and the bottom two widen to 596 to fill their row.
        QTest::newRow("grid, 5") << "grid" << 5
                                 << QList{QRectF(8, 8, third, 396), QRectF(16 + third, 8, third, 396),
                                          QRectF(24 + 2 * third, 8, third, 396),
                                          QRectF(8, 412, 596, 396), QRectF(612, 412, 596, 396)};
        QTest::newRow("grid, 6") << "grid" << 6
                                 << QList{QRectF(8, 8, third, 396), QRectF(16 + third, 8, third, 396),
                                          QRectF(24 + 2 * third, 8, third, 396),
                                          QRectF(8, 412, third, 396), QRectF(16 + third, 412, third, 396),
                                          QRectF(24 + 2 * third, 412, third, 396)};
        // Three rows of (800 - 16) / 3, each starting 8 below the one before.
        QTest::newRow("rows, 3") << "rows" << 3
                                 << QList{QRectF(8, 8, 1200, rowOfThree),
                                          QRectF(8, 16 + rowOfThree, 1200, rowOfThree),
                                          QRectF(8, 24 + 2 * rowOfThree, 1200, rowOfThree)};
        QTest::newRow("columns, 2") << "columns" << 2
                                    << QList{QRectF(8, 8, 596, 800), QRectF(612, 8, 596, 800)};
    }

    void presetFrames()
    {
        QFETCH(QString, preset);
        QFETCH(int, count);
        QFETCH(QList<QRectF>, expected);
        // Any preset other than "grid" or "rows" is sent to columns().
        const QList<QRectF> frames = preset == "grid"   ? TileLayouts::balancedGrid(count, canvas)
                                     : preset == "rows" ? TileLayouts::rows(count, canvas)
                                                        : TileLayouts::columns(count, canvas);
        QCOMPARE(frames, expected);
    }

    void gridOfSevenAndMoreFillsRowsOfEqualCells_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // The rows fit columns = ceil(sqrt(count)) and rows = ceil(count / columns). For example,
        // 17 gives 5 columns and 4 rows.
        QTest::newRow("7") << 7 << 3 << 3;
        QTest::newRow("9") << 9 << 3 << 3;
        QTest::newRow("10") << 10 << 4 << 3;
        QTest::newRow("17") << 17 << 5 << 4;
        QTest::newRow("26") << 26 << 6 << 5;
    }

    void gridOfSevenAndMoreFillsRowsOfEqualCells()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const QList<QRectF> frames = TileLayouts::balancedGrid(count, canvas);
        QCOMPARE(frames.size(), count);
        // For 7 frames in 3 columns: (1200 - 16) / 3 ≈ 394.67.
        const double cellWidth = (1200 - 8.0 * (columns - 1)) / columns;
        const double cellHeight = (800 - 8.0 * (rows - 1)) / rows;
        QList<double> xs;
        QList<double> ys;
        for (const QRectF& frame : frames) {
            // Unlike the grids of five and six, every cell here has the same size, even in a
            // partly filled last row.
            QCOMPARE(frame.size(), QSizeF(cellWidth, cellHeight));
            xs.append(frame.x());
            ys.append(frame.y());
        }
        QCOMPARE(distinct(xs).size(), columns);
        QCOMPARE(distinct(ys).size(), rows);
        // The last row starts at the left, however full it is.
        QCOMPARE(frames[(rows - 1) * columns].topLeft(), QPointF(8, 8 + (rows - 1) * (cellHeight + 8)));
        if (count == 7)
            QCOMPARE(frames[6], QRectF(8, 8 + 2 * (784.0 / 3 + 8), 1184.0 / 3, 784.0 / 3));
    }

    void rowsAndColumnsKeepTheirSmallestSizeAndRunPastTheEdge()
    {
        const QList<QRectF> rows = TileLayouts::rows(10, canvas);
        // An equal split of 10 rows would give (800 - 72) / 10 = 72.8 high. The expected height is
        // 90, stepping 98. The tenth row starts at 890, past the area's bottom at 808.
        QCOMPARE(rows.last(), QRectF(8, 8 + 9 * 98, 1200, 90));
        const QList<QRectF> columns = TileLayouts::columns(8, canvas);
        // An equal split of 8 columns would give 143 wide. The expected width is 160, stepping
        // 168. The last column starts at 1184 and ends at 1344, past the area's right edge at
        // 1208.
        QCOMPARE(columns.last(), QRectF(8 + 7 * 168, 8, 160, 800));
        QCOMPARE(columns.last().x(), 1184.0);
    }

    void smallOrBrokenCanvasGivesTheSmallestArea_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("area");
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        constexpr double infinity = std::numeric_limits<double>::infinity();
        // A 100 x 100 canvas, a negative one and a NaN one all give the same 300 x 200 area rather
        // than shrinking. An infinite canvas is capped at FrameLimits::maximumExtent less the
        // 16-point margin.
        QTest::newRow("100 x 100") << QSizeF(100, 100) << QSizeF(300, 200);
        QTest::newRow("negative") << QSizeF(-500, -1) << QSizeF(300, 200);
        QTest::newRow("NaN") << QSizeF(nan, nan) << QSizeF(300, 200);
        QTest::newRow("infinite") << QSizeF(infinity, infinity)
                                   << QSizeF(FrameLimits::maximumExtent - 16, FrameLimits::maximumExtent - 16);
    }

    void smallOrBrokenCanvasGivesTheSmallestArea()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, area);
        QCOMPARE(TileLayouts::tilingArea(size), area);
        // A single grid frame fills that area from the margin corner at (8, 8).
        QCOMPARE(TileLayouts::balancedGrid(1, size), QList{QRectF(QPointF(8, 8), area)});
    }
};

QTEST_GUILESS_MAIN(TileLayoutsTest)
#include "TileLayoutsTest.moc"
