#include "RepaintPacing.h"

#include <QTest>

// When a terminal view repaints: output after a pause at once, output that keeps coming once a
// frame, costly frames further apart, synchronized updates given time to finish.
class RepaintPacingTest : public QObject
{
    Q_OBJECT

    using Moment = RepaintPacing::Moment;

private slots:
    void delay_data()
    {
        QTest::addColumn<qint64>("sinceFirstUnpainted");
        QTest::addColumn<qint64>("sinceLastRepaint"); // -1: never repainted
        QTest::addColumn<qint64>("lastPaintCost");
        QTest::addColumn<bool>("synchronized");
        QTest::addColumn<qint64>("expected");

        // After a pause, output is painted at once: typed echo shows without delay.
        QTest::newRow("first output ever") << qint64(0) << qint64(-1) << qint64(0) << false << qint64(0);
        QTest::newRow("first output after a pause") << qint64(0) << qint64(2000) << qint64(2) << false << qint64(0);
        QTest::newRow("output exactly a frame after the repaint") << qint64(0) << qint64(16) << qint64(2) << false << qint64(0);
        // Output that keeps coming waits for the next frame, however long it has waited.
        QTest::newRow("trickle just after a repaint") << qint64(0) << qint64(3) << qint64(2) << false << qint64(13);
        QTest::newRow("trickle waited a while, frame not due") << qint64(8) << qint64(10) << qint64(2) << false << qint64(6);
        QTest::newRow("trickle a frame after the repaint") << qint64(4) << qint64(20) << qint64(2) << false << qint64(0);
        // Costly frames leave twice their time for everything else, within a bound.
        QTest::newRow("5 ms frames keep the frame rate") << qint64(20) << qint64(10) << qint64(5) << false << qint64(6);
        QTest::newRow("15 ms frames come 45 ms apart") << qint64(20) << qint64(15) << qint64(15) << false << qint64(30);
        QTest::newRow("very costly frames, slowest pace") << qint64(40) << qint64(20) << qint64(200) << false << qint64(30);
        // A synchronized update is given longer to finish.
        QTest::newRow("synchronized update") << qint64(0) << qint64(2000) << qint64(2) << true << qint64(150);
        QTest::newRow("synchronized update past its cap") << qint64(160) << qint64(2000) << qint64(2) << true << qint64(0);
        QTest::newRow("synchronized update past its cap, frame not due") << qint64(160) << qint64(5) << qint64(2) << true << qint64(11);
    }

    void delay()
    {
        QFETCH(qint64, sinceFirstUnpainted);
        QFETCH(qint64, sinceLastRepaint);
        QFETCH(qint64, lastPaintCost);
        QFETCH(bool, synchronized);
        QFETCH(qint64, expected);
        Moment moment;
        moment.sinceFirstUnpaintedMs = sinceFirstUnpainted;
        if (sinceLastRepaint >= 0)
            moment.sinceLastRepaintMs = sinceLastRepaint;
        moment.lastPaintCostMs = lastPaintCost;
        moment.synchronizedOutput = synchronized;
        QCOMPARE(RepaintPacing::delayMs(moment), expected);
    }
};

QTEST_APPLESS_MAIN(RepaintPacingTest)
#include "RepaintPacingTest.moc"
