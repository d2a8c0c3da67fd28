/*
 * Checks the workspace theme value type: parsing its raw names, its fixed case list and texts, the
 * palette each case returns, how it is stored in the settings JSON, and whether every palette's
 * terminal colours keep readable contrast. The contrast test builds one data row per theme for
 * each text-and-background pair. It resolves both sides through terminalColour from that theme's
 * palette and compares ContrastRatio::between with the row's minimum.
 */
#include "../look/ContrastRatio.h"
#include "AppSettings.h"
#include "WorkspaceTheme.h"

#include <QtTest>

namespace {

// Where a terminal colour comes from: one of the 16 ANSI colours or the default pair.
enum TerminalColour : int {
    // Values 0 to 15 are the indexes into terminalAnsiColors in ANSI order; the last two, 16 and
    // 17, are never used as indexes but select the default foreground and background fields
    // instead.
    black, red, green, yellow, blue, magenta, cyan, white,
    brightBlack, brightRed, brightGreen, brightYellow, brightBlue, brightMagenta, brightCyan, brightWhite,
    defaultForeground, defaultBackground
};

QColor terminalColour(const ThemePalette& palette, int colour)
{
    // Any value other than the two defaults goes to at() on the ANSI list, so only the enum values
    // above are meaningful here.
    const ThemeColor c = colour == defaultForeground   ? palette.terminalFgNSColor
                         : colour == defaultBackground ? palette.terminalBgNSColor
                                                       : palette.terminalAnsiColors.at(colour);
    // Alpha is dropped, so contrast is measured on the opaque RGB components, each converted from
    // the palette's double to the float that QColor takes.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

// Text 3:1 from what it sits on is legible; running text wants 4.5:1.
constexpr double legible = 3.0;
// These are the values of the minimum column below; a row passes when the measured ratio is at
// least its minimum, so exactly 3.0 passes the legible level.
constexpr double bodyText = 4.5;

} // namespace

class WorkspaceThemeTest : public QObject
{
    Q_OBJECT

private slots:
    // Parsing is exact: a different letter case, a trailing space and an empty string each give no
    // theme.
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
        // For a known name, converting back must give the very same string, so the raw value
        // round-trips.
        if (theme)
            QCOMPARE(theme->rawValue(), raw);
    }

    void casesAndTexts()
    {
        // allCases holds exactly these two themes in this order, and the contrast rows are built
        // from it.
        QCOMPARE(WorkspaceTheme::allCases(),
                 (QList<WorkspaceTheme>{WorkspaceTheme::cyberCanvas, WorkspaceTheme::classicMatrix}));
        // A default-constructed theme is cyberCanvas.
        QCOMPARE(WorkspaceTheme().value(), WorkspaceTheme::cyberCanvas);
        QCOMPARE(WorkspaceTheme(WorkspaceTheme::cyberCanvas).displayName(), QString("Cyber Canvas (Default)"));
        QCOMPARE(WorkspaceTheme(WorkspaceTheme::classicMatrix).description(),
                 QString("Original carbon black with phosphor green borders"));
    }

    void palettesDifferAndAreStable()
    {
        const ThemePalette cyber = WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette();
        const ThemePalette matrix = WorkspaceTheme(WorkspaceTheme::classicMatrix).palette();
        // Two calls for the same case compare equal, so palette() yields the same values each
        // time.
        QCOMPARE(cyber, WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette());
        QCOMPARE(cyber.canvasDotStep, 24.0);
        QCOMPARE(cyber.windowCornerRadius, 8.0);
        QCOMPARE(matrix.canvasDotStep, 32.0);
        QCOMPARE(matrix.windowCornerRadius, 6.0);
        QCOMPARE(cyber.headerFocusedDivider, ThemeColor::rgb(0, 0.961, 1, 0.35));
        QCOMPARE(cyber.dockBackground, ThemeColor::rgb(0.086, 0.106, 0.133, 0.95));
        QCOMPARE(matrix.hudBackground, ThemeColor::grey(0.12, 0.85));
        // Classic's active tab border has alpha 0 and is fully transparent.
        QCOMPARE(matrix.activeTabBorder.alpha, 0.0);
        QCOMPARE(matrix.terminalCaretTextNSColor, ThemeColor::grey(0));
        QVERIFY(cyber != matrix);
    }

    // The text and background pairs everyday programs draw: coloured names and diffs on the
    // background, file-manager panels on blue, menus and status bars in black on a light colour,
    // error boxes in white on red.
    void terminalColourPairsRead_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("background");
        QTest::addColumn<double>("minimum");
        // Each pair becomes one row per theme, named like "cyberCanvas: red on the background";
        // with the two cases of allCases that is two rows per call.
        const auto add = [](const char* pair, int text, int background, double minimum) {
            for (const WorkspaceTheme& theme : WorkspaceTheme::allCases())
                QTest::addRow("%s: %s", qPrintable(theme.rawValue()), pair)
                    << int(theme.value()) << text << background << minimum;
        };
        // Indexed by the enum values 0 to 15; only ANSI colours are looked up by name here, never
        // the two defaults.
        const char* names[] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white",
                               "bright black", "bright red", "bright green", "bright yellow", "bright blue",
                               "bright magenta", "bright cyan", "bright white"};
        // Twelve coloured texts are checked on the default background at the 3:1 legible level;
        // black, white, bright black and bright white are not among them.
        for (int colour : {red, green, yellow, blue, magenta, cyan, brightRed, brightGreen, brightYellow, brightBlue,
                           brightMagenta, brightCyan})
            add(qPrintable(QString(names[colour]) + " on the background"), colour, defaultBackground, legible);
        for (int colour : {brightWhite, yellow, brightYellow, cyan, brightCyan})
            add(qPrintable(QString(names[colour]) + " on blue"), colour, blue, legible);
        // White on blue is held to the 4.5:1 body-text level, above the 3:1 asked of the other
        // colours on blue.
        add("white on blue", white, blue, bodyText);
        for (int colour : {green, yellow, white})
            add(qPrintable(QString("black on ") + names[colour]), black, colour, legible);
        add("black on cyan", black, cyan, bodyText);
        add("white on red", white, red, legible);
        add("white on magenta", white, magenta, legible);
        // All the calls together add 25 pairs, which makes 50 rows with the two themes.
        add("foreground on the background", defaultForeground, defaultBackground, bodyText);
    }

    void terminalColourPairsRead()
    {
        QFETCH(int, theme);
        QFETCH(int, text);
        QFETCH(int, background);
        QFETCH(double, minimum);
        // The theme column holds the enum as an int, so it is cast back to Value here.
        const ThemePalette palette = WorkspaceTheme(WorkspaceTheme::Value(theme)).palette();
        const double ratio =
            ContrastRatio::between(terminalColour(palette, text), terminalColour(palette, background));
        // On failure the message shows the measured ratio with two decimals, such as "2.87:1".
        QVERIFY2(ratio >= minimum, qPrintable(QString("%1:1").arg(ratio, 0, 'f', 2)));
    }

    void themeIsStoredAsItsBareName()
    {
        AppSettings settings;
        settings.theme = WorkspaceTheme::classicMatrix;
        // The encoded settings carry the raw name rather than the display name, and decoding them
        // restores the same theme.
        QVERIFY(settings.encode().contains(R"("theme":"classicMatrix")"));
        QCOMPARE(AppSettings::decode(settings.encode())->theme, settings.theme);
    }
};

QTEST_GUILESS_MAIN(WorkspaceThemeTest)
#include "WorkspaceThemeTest.moc"
