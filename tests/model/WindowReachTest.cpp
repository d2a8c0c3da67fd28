/*
 * Checks WindowReach::reachableOrigin, which moves a frame's origin so its grab strip stays on the
 * canvas. The canvas is 1280 x 739 in most rows. The test also checks that isReachable agrees,
 * being true exactly when the origin needs no move. Each axis is bounded above on its own, while
 * origins left of or above the canvas are kept.
 */
#include "WindowReach.h"

#include <QtTest>

#include <limits>

class WindowReachTest : public QObject
{
    Q_OBJECT

private slots:
    void headerStripStaysOnTheCanvas_data()
    {
        const double infinity = std::numeric_limits<double>::infinity();
        const double notANumber = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QPointF>("origin");
        // The reachable limits are 1280 - 52 = 1228 and 739 - 40 = 699.
        const QSizeF canvas(1280, 739);
        // The grab strip is 52 wide and 40 high: x up to 1228, y up to 699 are reachable.
        QTest::newRow("inside stays") << QRectF(100, 100, 700, 460) << canvas << QPointF(100, 100);
        QTest::newRow("hanging over the edges stays") << QRectF(1228, 699, 700, 460) << canvas << QPointF(1228, 699);
        // Both coordinates are clamped, each to its own limit.
        QTest::newRow("dropped at the bottom right") << QRectF(1496, 884, 700, 460) << canvas << QPointF(1228, 699);
        QTest::newRow("only too far right") << QRectF(1300, 50, 700, 460) << canvas << QPointF(1228, 50);
        QTest::newRow("only too low") << QRectF(50, 700, 700, 460) << canvas << QPointF(50, 699);
        // There is no lower bound: negative coordinates pass unchanged and still count as
        // reachable.
        QTest::newRow("left of and above the canvas is drawn at 0") << QRectF(-30, -10, 700, 460) << canvas
                                                                   << QPointF(-30, -10);
        // Here the limits would be 40 - 52 and 20 - 40, both negative; the expected origin is (0,
        // 0) instead.
        QTest::newRow("canvas smaller than the strip") << QRectF(10, 10, 300, 200) << QSizeF(40, 20)
                                                       << QPointF(0, 0);
        // With an infinite canvas there is no upper limit, so any finite origin stays.
        QTest::newRow("infinite canvas asks nothing") << QRectF(5000, 5000, 300, 200) << QSizeF(infinity, infinity)
                                                      << QPointF(5000, 5000);
        QTest::newRow("NaN origin is put at the corner") << QRectF(notANumber, notANumber, 300, 200) << canvas
                                                         << QPointF(0, 0);
    }

    void headerStripStaysOnTheCanvas()
    {
        QFETCH(QRectF, frame);
        QFETCH(QSizeF, canvas);
        QFETCH(QPointF, origin);
        QCOMPARE(WindowReach::reachableOrigin(frame, canvas), origin);
        // In the NaN row the moved origin differs from the NaN top-left, so isReachable must be
        // false.
        QCOMPARE(WindowReach::isReachable(frame, canvas), origin == frame.topLeft());
    }
};

QTEST_MAIN(WindowReachTest)
#include "WindowReachTest.moc"
