#include "AppSettings.h"
#include "WorkspaceTheme.h"

#include <QtTest>

class WorkspaceThemeTest : public QObject
{
    Q_OBJECT

private slots:
    void rawValuesMatchExactly_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::newRow("cyberCanvas") << "cyberCanvas" << true;
        QTest::newRow("classicMatrix") << "classicMatrix" << true;
        QTest::newRow("other case") << "CyberCanvas" << false;
        QTest::newRow("blank after") << "cyberCanvas " << false;
        QTest::newRow("empty") << "" << false;
    }

    void rawValuesMatchExactly()
    {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        const auto theme = WorkspaceTheme::fromRawValue(raw);
        QCOMPARE(theme.has_value(), known);
        if (theme)
            QCOMPARE(theme->rawValue(), raw);
    }

    void casesAndTexts()
    {
        QCOMPARE(WorkspaceTheme::allCases(),
                 (QList<WorkspaceTheme>{WorkspaceTheme::cyberCanvas, WorkspaceTheme::classicMatrix}));
        QCOMPARE(WorkspaceTheme().value(), WorkspaceTheme::cyberCanvas);
        QCOMPARE(WorkspaceTheme(WorkspaceTheme::cyberCanvas).displayName(), QString("Cyber Canvas (Default)"));
        QCOMPARE(WorkspaceTheme(WorkspaceTheme::classicMatrix).description(),
                 QString("Original carbon black with phosphor green borders"));
    }

    void palettesDifferAndAreStable()
    {
        const ThemePalette cyber = WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette();
        const ThemePalette matrix = WorkspaceTheme(WorkspaceTheme::classicMatrix).palette();
        QCOMPARE(cyber, WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette());
        QCOMPARE(cyber.canvasDotStep, 24.0);
        QCOMPARE(cyber.windowCornerRadius, 8.0);
        QCOMPARE(matrix.canvasDotStep, 32.0);
        QCOMPARE(matrix.windowCornerRadius, 6.0);
        QCOMPARE(cyber.headerFocusedDivider, ThemeColor::rgb(0, 0.961, 1, 0.35));
        QCOMPARE(cyber.dockBackground, ThemeColor::rgb(0.086, 0.106, 0.133, 0.95));
        QCOMPARE(matrix.hudBackground, ThemeColor::grey(0.12, 0.85));
        QCOMPARE(matrix.activeTabBorder.alpha, 0.0);
        QCOMPARE(matrix.terminalCaretTextNSColor, ThemeColor::grey(0));
        QVERIFY(cyber != matrix);
    }

    void themeIsStoredAsItsBareName()
    {
        AppSettings settings;
        settings.theme = WorkspaceTheme::classicMatrix;
        QVERIFY(settings.encode().contains(R"("theme":"classicMatrix")"));
        QCOMPARE(AppSettings::decode(settings.encode())->theme, settings.theme);
    }
};

QTEST_GUILESS_MAIN(WorkspaceThemeTest)
#include "WorkspaceThemeTest.moc"
