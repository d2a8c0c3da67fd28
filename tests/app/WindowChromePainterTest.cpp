/*
 * Draws the window frame, the header and the active tab through WindowChromePainter twice, once
 * with Source::direct and once with Source::cache, and compares the two images channel by channel.
 * The data table crosses every WorkspaceTheme with both focus states, scales 1 and 2, and four
 * sizes down to 12x9, so both sources are checked at several sizes, including a very small one.
 * render paints each image on the same opaque canvas, and largestDifference gives the worst
 * single-channel gap. A separate case paints through a shifted and scaled painter and requires the
 * two images to match exactly.
 */
#include "PaletteColors.h"
#include "WindowChromePainter.h"
#include "WorkspaceTheme.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstdlib>
#include <functional>

// Registers WorkspaceTheme with the meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(WorkspaceTheme)

// The chrome drawn from cached templates must look as drawn directly, for every size, look and
// screen scale; a pixel may differ by the rounding of one blend.
class WindowChromePainterTest : public QObject
{
    Q_OBJECT

private:
    using Paint = std::function<void(QPainter&, const QSize&, WindowChromePainter::Source)>;

    // The image is allocated in device pixels and tagged with the scale, so `paint` works in
    // logical units; for example, 261x161 at scale 2 gives a 522x322 buffer that is painted as
    // 261x161.
    static QImage render(const QSize& size, int scale, WindowChromePainter::Source source, const Paint& paint)
    {
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(QColor(0x20, 0x40, 0x60));  // a canvas behind, so antialiased edges blend on something
        QPainter painter(&image);
        paint(painter, size, source);
        return image;
    }

    // Reads the pixel dimensions from `a` alone and assumes `b` has the same ones, which holds
    // here because both images come from render with the same size and scale; identical images
    // give 0.
    static int largestDifference(const QImage& a, const QImage& b)
    {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                    largest = std::max(largest, std::abs(d));
            }
        return largest;
    }

    static void compare(const QSize& size, int scale, const Paint& paint)
    {
        const QImage direct = render(size, scale, WindowChromePainter::Source::direct, paint);
        const QImage cached = render(size, scale, WindowChromePainter::Source::cache, paint);
        // Allows each channel to differ by at most 2 out of 255 between the direct and cached
        // renderings.
        QVERIFY2(largestDifference(direct, cached) <= 2,
                 qPrintable(QStringLiteral("largest difference %1").arg(largestDifference(direct, cached))));
    }

private slots:
    void cachedChromeLooksAsDrawnDirectly_data()
    {
        QTest::addColumn<WorkspaceTheme>("theme");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("size");
        // One row for each combination of theme, focus state, scale and size, which makes 16 rows
        // per theme; a row name reads like "<theme> focused x2 261x161".
        for (const WorkspaceTheme& theme : WorkspaceTheme::allCases())
            for (const bool focused : {true, false})
                for (const int scale : {1, 2})
                    for (const QSize& size : {QSize(300, 210), QSize(261, 161), QSize(1203, 777), QSize(12, 9)})
                        QTest::addRow("%s %s x%d %dx%d", qPrintable(theme.rawValue()),
                                      focused ? "focused" : "unfocused", scale, size.width(), size.height())
                            << theme << focused << scale << size;
    }

    void cachedChromeLooksAsDrawnDirectly()
    {
        QFETCH(WorkspaceTheme, theme);
        QFETCH(bool, focused);
        QFETCH(int, scale);
        QFETCH(QSize, size);
        const ThemePalette palette = theme.palette();
        WindowChromePainter::FrameLook look;
        look.background = toQColor(palette.windowBackground);
        look.border = toQColor(focused ? palette.windowFocusedBorder : palette.windowUnfocusedBorder);
        look.divider = toQColor(focused ? palette.headerFocusedDivider : palette.headerUnfocusedDivider);
        // A fractional focused border width and a divider at y 31.5 give the cached templates
        // edges that fall between pixels.
        look.borderWidth = focused ? 1.75 : 1.0;
        look.cornerRadius = palette.windowCornerRadius;
        look.dividerInset = 2;
        look.dividerY = 31.5;
        compare(size, scale, [&](QPainter& painter, const QSize& s, WindowChromePainter::Source source) {
            WindowChromePainter::paintFrame(painter, s, look, source);
        });

        const QColor header = toQColor(focused ? palette.headerFocusedBackground : palette.headerUnfocusedBackground);
        // The header is 4 narrower than the window, 29 high, and has a corner radius 2 smaller
        // than the window's.
        const QSize headerSize(size.width() - 4, 29);
        compare(headerSize, scale, [&](QPainter& painter, const QSize& s, WindowChromePainter::Source source) {
            WindowChromePainter::paintHeader(painter, s, header, palette.windowCornerRadius - 2, source);
        });

        // When unfocused, the tab gets a default-constructed, invalid QColor as its border.
        const QColor border = focused ? toQColor(palette.activeTabBorder) : QColor();
        // A quarter of the window width, so the 12x9 row draws a tab only 3 wide.
        compare(QSize(size.width() / 4, 21), scale, [&](QPainter& painter, const QSize& s, WindowChromePainter::Source source) {
            WindowChromePainter::paintActiveTab(painter, s, toQColor(palette.activeTabBackground), border, source);
        });
    }

    // A window drawn at a fractional scale or through a transform is drawn directly, not cut up.
    void transformedPainterDrawsDirectly()
    {
        WindowChromePainter::FrameLook look;
        look.background = Qt::darkBlue;
        look.border = Qt::cyan;
        look.borderWidth = 1.75;
        look.cornerRadius = 8;
        look.dividerY = 30.5;
        const auto paint = [&](QPainter& painter, const QSize& s, WindowChromePainter::Source source) {
            // A half-pixel and quarter-pixel shift plus a 1.5 scale; the cached source must give
            // the same pixels as the direct one, so QCOMPARE is used here with no tolerance.
            painter.translate(0.5, 0.25);
            painter.scale(1.5, 1.5);
            WindowChromePainter::paintFrame(painter, s, look, source);
        };
        const QImage direct = render(QSize(200, 150), 1, WindowChromePainter::Source::direct, paint);
        const QImage cached = render(QSize(200, 150), 1, WindowChromePainter::Source::cache, paint);
        QCOMPARE(cached, direct);
    }
};

QTEST_MAIN(WindowChromePainterTest)
#include "WindowChromePainterTest.moc"
