/*
 * Checks WindowSnapping::snappedOrigin on the x axis for a 300-wide window. The window snaps to an
 * 8-point margin at either side of the canvas and to 8 points beside a neighbour's edge when the
 * distance is under 16. Non-finite or huge input is first turned into a usable number. The last
 * test shows that each axis looks at every neighbour's edges, whether or not the windows overlap
 * on the other axis.
 */
#include "FrameLimits.h"
#include "WindowSnapping.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A window far below the moved one: only its horizontal edges matter for the x axis.
QRectF column(double x, double width)
{
    // It sits at y 1500, below the moved window's span of 300 to 400.
    return QRectF(x, 1500, width, 100);
}

} // namespace

class WindowSnappingTest : public QObject
{
    Q_OBJECT

private slots:
    void horizontalAxis_data()
    {
        QTest::addColumn<double>("proposed");
        QTest::addColumn<double>("canvasWidth");
        QTest::addColumn<QList<QRectF>>("others");
        QTest::addColumn<double>("expected");
        // A window 300 wide on a canvas 1000 wide: the far margin is at 692.
        const QList<QRectF> none;
        // Anything under 16 from the near margin lands on 8. Here 23.9 is 15.9 away and snaps,
        // while 24 is exactly 16 away and stays. Negative values land on 8 as well.
        QTest::newRow("negative lands on the margin") << -50.0 << 1000.0 << none << 8.0;
        QTest::newRow("zero lands on the margin") << 0.0 << 1000.0 << none << 8.0;
        QTest::newRow("12 lands on the margin") << 12.0 << 1000.0 << none << 8.0;
        QTest::newRow("23.9 lands on the margin") << 23.9 << 1000.0 << none << 8.0;
        QTest::newRow("24 stays") << 24.0 << 1000.0 << none << 24.0;
        // The far margin is 1000 - 8 - 300 = 692. Both 676 and 708 are exactly 16 away and stay. A
        // window already past the margin at 900 is left alone.
        QTest::newRow("680 snaps to the far margin") << 680.0 << 1000.0 << none << 692.0;
        QTest::newRow("707.9 snaps to the far margin") << 707.9 << 1000.0 << none << 692.0;
        QTest::newRow("676 is exactly 16 away and stays") << 676.0 << 1000.0 << none << 676.0;
        QTest::newRow("708 is exactly 16 away and stays") << 708.0 << 1000.0 << none << 708.0;
        QTest::newRow("beyond the far margin stays") << 900.0 << 1000.0 << none << 900.0;
        // The neighbour's right edge is 300, so the snap target is 308. From 300 that is 8 away
        // and snaps; from 330 it is 22 away and stays.
        QTest::newRow("just after a neighbour") << 300.0 << 1000.0 << QList{column(100, 200)} << 308.0;
        QTest::newRow("too far after a neighbour") << 330.0 << 1000.0 << QList{column(100, 200)} << 330.0;
        // The neighbour's left edge is 600. A window ending 8 before it starts at 292, which is 12
        // away from 280.
        QTest::newRow("just before a neighbour") << 280.0 << 1000.0 << QList{column(600, 100)} << 292.0;
        // Neighbours are tried in list order, each from the previous result. Here 300 moves to
        // 308, then 318 is 10 away and wins. Reversed, 318 is 18 from 300 and is skipped, then 308
        // is taken. The 5000-wide canvas keeps the far margin out of reach.
        QTest::newRow("later neighbour moves it again")
            << 300.0 << 5000.0 << QList{column(100, 200), column(100, 210)} << 318.0;
        QTest::newRow("earlier neighbour out of reach")
            << 300.0 << 5000.0 << QList{column(100, 210), column(100, 200)} << 308.0;
        // NaN and minus infinity count as 0, which then snaps to the margin at 8.
        QTest::newRow("NaN counts as zero") << notANumber << 1000.0 << none << 8.0;
        QTest::newRow("minus infinity counts as zero") << -infinity << 1000.0 << none << 8.0;
        // Infinite and huge values are held at 1,000,000, far beyond the 692 margin, so nothing
        // snaps.
        QTest::newRow("infinity is held at the largest coordinate")
            << infinity << 1000.0 << none << 1'000'000.0;
        QTest::newRow("huge is held at the largest coordinate") << 1e300 << 1000.0 << none << 1'000'000.0;
        // With a NaN width no far margin exists, and 100 is 92 from the near one, so it stays.
        QTest::newRow("NaN canvas has no far margin") << 100.0 << notANumber << none << 100.0;
        // The far margin comes from maximumExtent: maximumExtent - 8 - 300, which is 12 away from
        // the proposed value.
        QTest::newRow("infinite canvas") << FrameLimits::maximumExtent - 320 << infinity << none
                                         << FrameLimits::maximumExtent - 308;
        // The NaN neighbour counts as a zero-wide window at 0. Its edge plus 8 gives 8, so 12
        // snaps there.
        QTest::newRow("NaN neighbour counts as zero wide at zero")
            << 12.0 << 1000.0 << QList{QRectF(notANumber, 0, notANumber, 10)} << 8.0;
    }

    void horizontalAxis()
    {
        QFETCH(double, proposed);
        QFETCH(double, canvasWidth);
        QFETCH(QList<QRectF>, others);
        QFETCH(double, expected);
        // The y value and the 2000-high canvas are fixed; only x is compared, and y must merely
        // come out finite.
        const QPointF origin = WindowSnapping::snappedOrigin(QPointF(proposed, 300), QSizeF(300, 100),
                                                             QSizeF(canvasWidth, 2000), others);
        QCOMPARE(origin.x(), expected);
        QVERIFY(std::isfinite(origin.y()));
    }

    void axesSnapIndependently()
    {
        // The neighbour is far away vertically, yet its right edge still catches the x axis; its
        // bottom edge catches the y axis although the windows do not overlap horizontally.
        const QList<QRectF> others{QRectF(100, 900, 200, 50), QRectF(2000, 100, 50, 200)};
        // The first neighbour's right edge (300) pulls x to 308. The second's bottom edge (100 +
        // 200) pulls y to 308.
        const QPointF origin = WindowSnapping::snappedOrigin(QPointF(300, 300), QSizeF(300, 200),
                                                             QSizeF(5000, 5000), others);
        QCOMPARE(origin, QPointF(308, 308));
    }
};

QTEST_GUILESS_MAIN(WindowSnappingTest)
#include "WindowSnappingTest.moc"
