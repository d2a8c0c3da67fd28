// The terminal takes the theme's 16 colours; how they read together is tested with the themes.
#include "TerminalColors.h"
#include "WorkspaceTheme.h"

#include <QTest>

class TerminalColorsTest : public QObject
{
    Q_OBJECT

private slots:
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
