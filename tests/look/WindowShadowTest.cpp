#include "WindowShadow.h"

#include <QtTest>

// The shadow is drawn from pieces tiled along its edges; it must look as the blurred patch
// stretched over the whole shadow does.
class WindowShadowTest : public QObject
{
    Q_OBJECT

    static int largestDifference(const QImage& a, const QImage& b, const QRect& skipped)
    {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (skipped.contains(x, y))
                    continue;
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                    largest = std::max(largest, std::abs(d));
            }
        }
        return largest;
    }

private slots:
    void tiledDrawingMatchesTheStretchedPatch_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("blur");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("opaque");
        QTest::addRow("focused window") << QSize(520, 300) << QColor(0, 255, 255, 90) << 16 << 10.0 << true;
        QTest::addRow("unfocused window") << QSize(300, 210) << QColor(0, 0, 0, 153) << 6 << 10.0 << true;
        QTest::addRow("see-through window") << QSize(301, 163) << QColor(0, 0, 0, 153) << 6 << 12.5 << false;
        QTest::addRow("panel") << QSize(140, 92) << QColor(0, 0, 0, 230) << 20 << 8.0 << false;
        QTest::addRow("smaller than its corners") << QSize(10, 6) << QColor(0, 0, 0, 230) << 20 << 8.0 << false;
    }
    void tiledDrawingMatchesTheStretchedPatch()
    {
        QFETCH(QSize, window);
        QFETCH(QColor, colour);
        QFETCH(int, blur);
        QFETCH(double, radius);
        QFETCH(bool, opaque);
        QWidget parent;
        parent.resize(window + QSize(200, 200));
        auto* shadow = new WindowShadow(&parent);
        shadow->follow(QRect(QPoint(100, 100), window), colour, blur, radius, 0, opaque);
        QImage drawn(shadow->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        shadow->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage expected = WindowShadow::stretchedPicture(shadow->size(), colour, blur, radius);
        // Under an opaque window only its inside, within its rounded corners, goes unseen.
        const int inset = WindowShadow::margin + int(std::ceil(radius)) + 1;
        const QRect unseen = opaque ? shadow->rect().adjusted(inset, inset, -inset, -inset) : QRect();
        // The patch's short straight stretch still carries a trace of its corners under a wide
        // blur, which stretching smears along the edge and tiling its middle does not: a few
        // levels of 255 apart, out of sight.
        QVERIFY2(largestDifference(drawn, expected, unseen) <= 8,
                 qPrintable(QString::number(largestDifference(drawn, expected, unseen))));
    }
};

QTEST_MAIN(WindowShadowTest)
#include "WindowShadowTest.moc"
