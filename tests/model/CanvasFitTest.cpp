/*
 * Checks CanvasFit::fit against a canvas of 1032 x 632, whose fitting area is 1000 x 600 and
 * starts at 16, 16, as every expected frame shows. The data rows cover a single window being
 * clamped and kept at a smallest size of 200 x 120, and several windows whose bounding box is
 * stretched on each axis separately onto the area. Arrangements ten points or less across on one
 * axis are expected to come back as TileLayouts::balancedGrid, eleven points is scaled, and NaN or
 * infinite input must still give finite frames.
 */
#include "CanvasFit.h"
#include "TileLayouts.h"

#include <QtTest>

#include <limits>

namespace {

// 1032 x 632 leaves a fitting area of exactly 1000 x 600.
const QSizeF canvas(1032, 632);

} // namespace

class CanvasFitTest : public QObject
{
    Q_OBJECT

private slots:
    void fittedFrames_data()
    {
        QTest::addColumn<QList<QRectF>>("sources");
        QTest::addColumn<QList<QRectF>>("expected");
        QTest::newRow("nothing") << QList<QRectF>{} << QList<QRectF>{};
        // Traced: width 1200 is cut to the area's 1000 and x moves to the left edge 16; height 100
        // is raised to the smallest 120 while y 20 already lies inside.
        QTest::newRow("one window is pulled inside")
            << QList{QRectF(-50, 20, 1200, 100)} << QList{QRectF(16, 20, 1000, 120)};
        QTest::newRow("one window that fits stays")
            << QList{QRectF(100, 100, 400, 300)} << QList{QRectF(100, 100, 400, 300)};
        // Height grows to 120, then the frame is pushed back so its far edges meet 1016 and 616: x
        // = 1016 - 300 = 716, y = 616 - 120 = 496.
        QTest::newRow("one window past the far corner")
            << QList{QRectF(900, 900, 300, 100)} << QList{QRectF(716, 496, 300, 120)};
        // The 1000 x 400 bounding box is scaled by 1 across and 1.5 down, so each half becomes 500
        // x 600.
        QTest::newRow("two halves fill the area")
            << QList{QRectF(0, 0, 500, 400), QRectF(500, 0, 500, 400)}
            << QList{QRectF(16, 16, 500, 600), QRectF(516, 16, 500, 600)};
        // A small arrangement far out is scaled up; overlap and order survive.
        QTest::newRow("overlap is kept")
            << QList{QRectF(2000, 2000, 100, 100), QRectF(2050, 2050, 150, 50)}
            << QList{QRectF(16, 16, 500, 600), QRectF(266, 316, 750, 300)};
        // Tiny windows are held at the smallest size and pushed back inside the area.
        QTest::newRow("smallest size inside the area")
            << QList{QRectF(0, 0, 10, 10), QRectF(990, 590, 10, 10)}
            << QList{QRectF(16, 16, 200, 120), QRectF(816, 496, 200, 120)};
    }

    void fittedFrames()
    {
        QFETCH(QList<QRectF>, sources);
        QFETCH(QList<QRectF>, expected);
        QCOMPARE(CanvasFit::fit(sources, canvas), expected);
    }

    void thinArrangementIsTiledInstead_data()
    {
        QTest::addColumn<QList<QRectF>>("sources");
        QTest::newRow("stacked at one point") << QList{QRectF(50, 50, 0, 0), QRectF(50, 50, 0, 0)};
        // The two windows span x 50 to 60, only ten points, so scaling them would blow up on that
        // axis; the grid is expected instead.
        QTest::newRow("ten points wide")
            << QList{QRectF(50, 0, 5, 400), QRectF(55, 300, 5, 400)};
        // Here the span is y 7 to 17, again ten points.
        QTest::newRow("ten points high") << QList{QRectF(0, 7, 600, 10), QRectF(700, 7, 300, 3)};
    }

    void thinArrangementIsTiledInstead()
    {
        QFETCH(QList<QRectF>, sources);
        QCOMPARE(CanvasFit::fit(sources, canvas), TileLayouts::balancedGrid(sources.size(), canvas));
    }

    void elevenPointsWideIsScaled()
    {
        const QList<QRectF> fitted = CanvasFit::fit({QRectF(50, 0, 5, 400), QRectF(56, 300, 5, 400)}, canvas);
        QCOMPARE(fitted.first().topLeft(), QPointF(16, 16));
        // At eleven points the span x 50 to 61 is scaled: 5 points of it map to 5/11 of the
        // 1000-point width.
        QCOMPARE(fitted.first().width(), 5.0 / 11 * 1000);
    }

    void brokenInputStaysFinite()
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        constexpr double infinity = std::numeric_limits<double>::infinity();
        const QList<QRectF> fitted = CanvasFit::fit({QRectF(nan, 0, infinity, 100), QRectF(0, -infinity, 300, nan)},
                                                    QSizeF(infinity, nan));
        QCOMPARE(fitted.size(), 2);
        for (const QRectF& frame : fitted) {
            // Besides being finite, each value must be no larger than 1,000,016 in magnitude.
            for (double value : {frame.x(), frame.y(), frame.width(), frame.height()})
                QVERIFY2(std::isfinite(value) && std::abs(value) <= 1'000'016, qPrintable(QString::number(value)));
        }
        // A NaN or negative canvas falls back to a 200 x 120 fitting area, the same as the
        // smallest window size seen in the data rows.
        QCOMPARE(CanvasFit::fittingArea(QSizeF(nan, -5)), QSizeF(200, 120));
    }
};

QTEST_GUILESS_MAIN(CanvasFitTest)
#include "CanvasFitTest.moc"
