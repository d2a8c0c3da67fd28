/*
 * Checks, row by row, where MainWindowPlacement::fitted puts the main window for a remembered
 * position or none, a wanted size and the screen's free area, with a 960x680 floor and a 32-pixel
 * top margin passed in.
 */
#include "MainWindowPlacement.h"

#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QPoint>)

class MainWindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void windowFitsTheFreeArea_data()
    {
        QTest::addColumn<std::optional<QPoint>>("position");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QSize preferred = MainWindowPlacement::preferredSize;
        // Centred below the top margin: x = (1920 - 1280) / 2 = 320, y = 32 + (1048 - 800) / 2 =
        // 156.
        QTest::newRow("large screen: preferred size, centred")
            << std::optional<QPoint>() << preferred << QRect(0, 0, 1920, 1080) << QRect(320, 156, 1280, 800);
        QTest::newRow("1366x768: as tall as the screen allows")
            << std::optional<QPoint>() << preferred << QRect(0, 0, 1366, 768) << QRect(43, 32, 1280, 736);
        // The free area starts at 27, so the top sits at 27 + 32 = 59; the 661 pixels left are
        // below the 680 floor, so the window runs past the bottom rather than shrinking.
        QTest::newRow("1080p at 1.5x with a panel: never below the minimum")
            << std::optional<QPoint>() << preferred << QRect(0, 27, 1280, 693) << QRect(0, 59, 1280, 680);
        QTest::newRow("too small: the minimum, top-left corner in reach")
            << std::optional<QPoint>() << preferred << QRect(0, 0, 800, 600) << QRect(0, 32, 960, 680);
        QTest::newRow("restored off the right and bottom edges: pulled back")
            << std::optional<QPoint>(QPoint(1500, 900)) << QSize(1000, 700) << QRect(0, 0, 1920, 1080)
            << QRect(920, 380, 1000, 700);
        QTest::newRow("restored above the screen: title bar brought down")
            << std::optional<QPoint>(QPoint(100, -200)) << QSize(1000, 700) << QRect(0, 0, 1920, 1080)
            << QRect(100, 32, 1000, 700);
        // x is clamped to 0 and y pulled up from 100 to 768 - 700 = 68, so the whole window lands
        // on this screen.
        QTest::newRow("restored on a screen that went away: onto this one")
            << std::optional<QPoint>(QPoint(-1800, 100)) << QSize(1000, 700) << QRect(0, 0, 1366, 768)
            << QRect(0, 68, 1000, 700);
    }
    void windowFitsTheFreeArea()
    {
        QFETCH(std::optional<QPoint>, position);
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(MainWindowPlacement::fitted(position, wanted, QSize(960, 680), QMargins(0, 32, 0, 0), available), placed);
    }
};

QTEST_MAIN(MainWindowPlacementTest)
#include "MainWindowPlacementTest.moc"
