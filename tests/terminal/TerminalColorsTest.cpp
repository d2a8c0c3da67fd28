// The themes' 16 terminal colours: white text on the normal ones, bright ones on the background.
#include "TerminalColors.h"
#include "WorkspaceTheme.h"

#include <QTest>

#include <cmath>

namespace {

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TerminalColorsTest : public QObject
{
    Q_OBJECT

private slots:
    void ansiColoursReadInEveryTheme_data()
    {
        QTest::addColumn<int>("theme");
        for (const WorkspaceTheme& theme : WorkspaceTheme::allCases())
            QTest::newRow(qPrintable(theme.rawValue())) << int(theme.value());
    }

    void ansiColoursReadInEveryTheme()
    {
        QFETCH(int, theme);
        TerminalColors colors;
        colors.setThemeColors(WorkspaceTheme(WorkspaceTheme::Value(theme)).palette());
        // White text on the normal colours: both whites programs use (SGR 37 and 97).
        for (int i = 0; i < 7; ++i) {
            for (int white : {7, 15}) {
                const double ratio = contrast(colors.indexed(i), colors.indexed(white));
                QVERIFY2(ratio >= 4.5, qPrintable(QString("colour %1 with %2 on it: %3:1").arg(i).arg(white).arg(ratio)));
            }
        }
        // The bright colours and both whites as text on the theme's background.
        for (int i : {7, 8, 9, 10, 11, 12, 13, 14, 15}) {
            const double ratio = contrast(colors.indexed(i), colors.background());
            QVERIFY2(ratio >= 4.5, qPrintable(QString("colour %1 on the background: %2:1").arg(i).arg(ratio)));
        }
    }

    // Each theme brings its own 16; the 240 above them are xterm's cube and grey ramp.
    void themesHaveTheirOwnSixteen()
    {
        TerminalColors cyber;
        cyber.setThemeColors(WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette());
        TerminalColors matrix;
        matrix.setThemeColors(WorkspaceTheme(WorkspaceTheme::classicMatrix).palette());
        QVERIFY(cyber.indexed(4) != matrix.indexed(4));
        QCOMPARE(cyber.indexed(196), QColor(255, 0, 0));
        QCOMPARE(matrix.indexed(232), QColor(8, 8, 8));
    }
};

QTEST_GUILESS_MAIN(TerminalColorsTest)
#include "TerminalColorsTest.moc"
