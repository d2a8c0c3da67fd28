/*
 * Tests of the Preferences rules with no files involved. Data-driven rows check the steps of
 * largerFontSize and smallerFontSize and the clamping of loadedFontSize. Round trips through
 * AppSettings then check the current settings form, its defaults, and the older form of named
 * flags.
 */
#include "Preferences.h"

#include <QtTest>

#include <limits>

// The rules of the preferences on their own: the font size steps, what a size read from a file
// may be, and the two forms of settings.json.
class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    void fontSizeSteps_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("larger");
        QTest::addColumn<double>("smaller");
        // Within the 8 to 32 range a step is one point, held at the range's ends.
        QTest::newRow("the default") << 12.0 << 13.0 << 11.0;
        QTest::newRow("at the top") << 32.0 << 32.0 << 31.0;
        QTest::newRow("at the bottom") << 8.0 << 9.0 << 8.0;
        // 31.5 rises to the top at 32 rather than to 32.5, yet falls a full point to 30.5.
        QTest::newRow("half a point off the ends") << 31.5 << 32.0 << 30.5;
        // From 40, larger snaps to 32 and smaller moves one point to 39. From 3, larger moves one
        // point to 4 and smaller snaps to 8.
        QTest::newRow("above the range comes down in one step") << 40.0 << 32.0 << 39.0;
        QTest::newRow("below the range comes up in one step") << 3.0 << 4.0 << 8.0;
    }

    void fontSizeSteps()
    {
        QFETCH(double, size);
        QFETCH(double, larger);
        QFETCH(double, smaller);
        QCOMPARE(Preferences::largerFontSize(size), larger);
        QCOMPARE(Preferences::smallerFontSize(size), smaller);
    }

    void aLoadedFontSize_data()
    {
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("read");
        QTest::addColumn<std::optional<double>>("loaded");
        // Sizes from 8 up to largestLoadedFontSize are kept as read, anything larger, including
        // infinity, is clamped to that ceiling, and anything below 8, negative or NaN gives no
        // value.
        QTest::newRow("within the steps") << 14.5 << std::optional(14.5);
        QTest::newRow("the smallest step") << 8.0 << std::optional(8.0);
        QTest::newRow("above the steps, below the ceiling") << 64.0 << std::optional(64.0);
        QTest::newRow("above the ceiling") << 1e6 << std::optional(Preferences::largestLoadedFontSize);
        QTest::newRow("infinite") << infinity << std::optional(Preferences::largestLoadedFontSize);
        QTest::newRow("below the smallest step") << 7.9 << std::optional<double>();
        QTest::newRow("negative") << -12.0 << std::optional<double>();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << std::optional<double>();
    }

    void aLoadedFontSize()
    {
        QFETCH(double, read);
        QFETCH(std::optional<double>, loaded);
        QCOMPARE(Preferences::loadedFontSize(read), loaded);
        AppSettings settings;
        settings.terminalFontSize = read;
        // fromSettings falls back to defaultFontSize wherever loadedFontSize gives no value.
        QCOMPARE(Preferences::fromSettings(settings).terminalFontSize, loaded.value_or(Preferences::defaultFontSize));
    }

    void theCurrentFormRoundTrips()
    {
        Preferences preferences;
        preferences.confirmCloseTab = false;
        preferences.enableAutosuggestions = false;
        preferences.inheritTabHistory = false;
        preferences.terminalFontSize = 17.5;
        // Several fields are changed before the encode and decode, so the comparison covers more
        // than the defaults.
        preferences.theme = WorkspaceTheme::allCases().last();
        const std::optional<AppSettings> read = AppSettings::decode(preferences.toSettings().encode());
        QVERIFY(read);
        QCOMPARE(Preferences::fromSettings(*read), preferences);
    }

    void whatTheCurrentFormLeavesOutTakesItsDefault()
    {
        // A default AppSettings leaves the newer fields out, so inheritTabHistory and theme take
        // the Preferences defaults, while the one flag set here carries over.
        AppSettings settings;
        settings.enableSyntaxHighlighting = false;
        const Preferences read = Preferences::fromSettings(settings);
        QVERIFY(read.inheritTabHistory);
        QCOMPARE(read.theme, WorkspaceTheme::cyberCanvas);
        QVERIFY(!read.enableSyntaxHighlighting);
    }

    void theOlderFormChangesOnlyTheFlagsItNames()
    {
        Preferences current;
        current.confirmCloseTab = false;
        current.terminalFontSize = 20;
        current.theme = WorkspaceTheme::allCases().last();
        // The older form is a map of flag names to values. The unknown name is ignored, and fields
        // it does not name, such as the font size and the theme, keep current's values.
        const Preferences read =
            current.withOlderForm({{"enableAutosuggestions", false}, {"inheritTabHistory", false}, {"unknown", false}});
        Preferences expected = current;
        expected.enableAutosuggestions = false;
        expected.inheritTabHistory = false;
        QCOMPARE(read, expected);
        // A named flag is taken even when it turns false back to true.
        QCOMPARE(current.withOlderForm({{"confirmCloseTab", true}}).confirmCloseTab, true);
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
