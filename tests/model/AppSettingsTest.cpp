/*
 * Tests how the workspace manager loads, checks, clamps and saves its settings in settings.json
 * under a fresh test home, and what it passes on to the terminal sessions. Before each test, init
 * makes a new home and a new fake terminal side, and makeManager builds a manager over both. The
 * manager reads the file when it is built, so a test writes the file first. A rejected file leaves
 * all defaults in force, is kept aside under another name and is reported once. Font steps, theme
 * changes and non-finite sizes are checked in memory, on the terminal side and in the saved file.
 */
#include "FakeTerminalSessions.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QtTest>

namespace {

// Expected values for one loading row, in this order: confirm close tab, syntax highlighting,
// autosuggestions, inherit tab history, font size, and the theme's raw value.
struct Loaded
{
    bool confirm, syntax, suggestions, inherit;
    double size;
    QString theme;
};

} // namespace

// Registered so that Loaded can be a QTest data column.
Q_DECLARE_METATYPE(Loaded)

class AppSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Records the calls made on the terminal side and its current size and theme, which the tests
    // read back after the manager acts.
    FakeTerminalSessions m_terminals;

    std::unique_ptr<WorkspaceManager> makeManager()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        return std::make_unique<WorkspaceManager>(m_terminals, options);
    }
    // The file the manager loads from and saves to.
    QString settingsPath() const { return m_home->storage() + "/settings.json"; }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // A new home and a new fake for each test, so no file and no recorded call carries over
        // from the test before.
        m_terminals = FakeTerminalSessions();
    }
    void cleanup() { m_home.reset(); }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Loaded>("expected");
        QTest::addColumn<bool>("keptAside");
        // What a missing or rejected file yields: all four flags true, size 12, theme cyberCanvas.
        const Loaded defaults{true, true, true, true, 12, "cyberCanvas"};
        // Builds a file in the current form, with the three flags false and the rest appended
        // before the closing brace; for example, rest ,"terminalFontSize":13 gives
        // {"confirmCloseTab":false,...,"terminalFontSize":13}.
        const auto current = [](const QByteArray& rest) {
            return R"({"confirmCloseTab":false,"enableSyntaxHighlighting":false,"enableAutosuggestions":false)" + rest + "}";
        };
        QTest::newRow("missing file") << QByteArray() << defaults << false;
        QTest::newRow("all six keys")
            << current(R"(,"inheritTabHistory":false,"terminalFontSize":14,"theme":"classicMatrix")")
            << Loaded{false, false, false, false, 14, "classicMatrix"} << false;
        // A missing inherit flag or theme falls back to true and cyberCanvas, while the rest of
        // the file still applies; null is treated the same way.
        QTest::newRow("optionals absent")
            << current(R"(,"terminalFontSize":13)") << Loaded{false, false, false, true, 13, "cyberCanvas"} << false;
        QTest::newRow("optionals null")
            << current(R"(,"inheritTabHistory":null,"terminalFontSize":13,"theme":null)")
            << Loaded{false, false, false, true, 13, "cyberCanvas"} << false;
        // A size of 7 falls back to the default 12 rather than being raised to 8, while 5000 is
        // clamped down to 200; 8 and 50 are kept as they are.
        QTest::newRow("size 7 is too small") << current(R"(,"terminalFontSize":7)")
                                             << Loaded{false, false, false, true, 12, "cyberCanvas"} << false;
        QTest::newRow("size 8") << current(R"(,"terminalFontSize":8)")
                                << Loaded{false, false, false, true, 8, "cyberCanvas"} << false;
        QTest::newRow("size 50") << current(R"(,"terminalFontSize":50)")
                                 << Loaded{false, false, false, true, 50, "cyberCanvas"} << false;
        QTest::newRow("size 5000 is clamped") << current(R"(,"terminalFontSize":5000)")
                                              << Loaded{false, false, false, true, 200, "cyberCanvas"} << false;
        // One bad value, such as an unknown theme or a size given as a string, rejects the whole
        // file: even the flags written as false come back as defaults, and the file is kept aside.
        QTest::newRow("unknown theme") << current(R"(,"terminalFontSize":14,"theme":"solarized")")
                                       << defaults << true;
        QTest::newRow("size as string") << current(R"(,"terminalFontSize":"14")") << defaults << true;
        // In the older form, keys that are absent take their defaults and an extra boolean key is
        // tolerated, but an extra number rejects the file.
        QTest::newRow("older form") << QByteArray(R"({"confirmCloseTab":false})")
                                    << Loaded{false, true, true, true, 12, "cyberCanvas"} << false;
        QTest::newRow("older form, all four")
            << QByteArray(R"({"confirmCloseTab":false,"enableSyntaxHighlighting":false,)"
                          R"("enableAutosuggestions":false,"inheritTabHistory":false,"other":true})")
            << Loaded{false, false, false, false, 12, "cyberCanvas"} << false;
        QTest::newRow("older form with a number") << QByteArray(R"({"confirmCloseTab":false,"x":1})")
                                                  << defaults << true;
        QTest::newRow("not JSON") << QByteArray("confirmCloseTab = false") << defaults << true;
        QTest::newRow("array") << QByteArray("[true]") << defaults << true;
    }

    void loading()
    {
        QFETCH(QByteArray, file);
        QFETCH(Loaded, expected);
        QFETCH(bool, keptAside);
        // An empty file column means nothing is written, which is the missing-file case.
        if (!file.isEmpty())
            m_home->write(settingsPath(), file);
        // Built after the file is written, so this manager loads it.
        const auto manager = makeManager();
        QCOMPARE(manager->confirmCloseTab(), expected.confirm);
        QCOMPARE(manager->enableSyntaxHighlighting(), expected.syntax);
        QCOMPARE(manager->enableAutosuggestions(), expected.suggestions);
        QCOMPARE(manager->inheritTabHistory(), expected.inherit);
        QCOMPARE(manager->terminalFontSize(), expected.size);
        QCOMPARE(manager->activeTheme().rawValue(), expected.theme);
        // The terminal side knows size and theme before any terminal exists.
        QCOMPARE(m_terminals.currentFontSize, expected.size);
        QCOMPARE(m_terminals.currentTheme.rawValue(), expected.theme);

        // A rejected file is moved to a name matching settings.json.unreadable-*: exactly one such
        // file for a rejected row, none otherwise.
        const QStringList aside = QDir(m_home->storage()).entryList({"settings.json.unreadable-*"});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            // The kept copy must hold the original bytes unchanged, and the rejection must be
            // reported as exactly one storage problem.
            QCOMPARE(TestHome::read(m_home->storage() + "/" + aside.first()), file);
            QCOMPARE(manager->storageProblems().size(), 1);
        }
    }

    // Increasing stops at 32 and pulls larger sizes down to it (40 gives 32), decreasing stops at
    // 8 (8.5 gives 8), other steps are 1, and reset gives 12. The "none" row shows that
    // setFontSize itself accepts 3, outside the step bounds.
    void fontSteps_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<double>("expected");
        QTest::newRow("larger at 32") << 32.0 << "increase" << 32.0;
        QTest::newRow("larger at 31.5") << 31.5 << "increase" << 32.0;
        QTest::newRow("larger at 40") << 40.0 << "increase" << 32.0;
        QTest::newRow("larger at 12") << 12.0 << "increase" << 13.0;
        QTest::newRow("smaller at 8") << 8.0 << "decrease" << 8.0;
        QTest::newRow("smaller at 8.5") << 8.5 << "decrease" << 8.0;
        QTest::newRow("smaller at 40") << 40.0 << "decrease" << 39.0;
        QTest::newRow("reset at 20") << 20.0 << "reset" << 12.0;
        QTest::newRow("set without bounds") << 3.0 << "none" << 3.0;
    }

    void fontSteps()
    {
        QFETCH(double, start);
        QFETCH(QString, step);
        QFETCH(double, expected);
        const auto manager = makeManager();
        // The start size is set and the recorded calls cleared before the spy exists, so only the
        // step's own signal and terminal call are counted.
        manager->setFontSize(start);
        m_terminals.calls.clear();
        QSignalSpy changed(manager.get(), &WorkspaceManager::terminalFontSizeChanged);
        if (step == "increase")
            manager->increaseFontSize();
        else if (step == "decrease")
            manager->decreaseFontSize();
        else if (step == "reset")
            manager->resetFontSize();
        QCOMPARE(manager->terminalFontSize(), expected);
        if (step != "none") {
            QCOMPARE(changed.size(), expected == start ? 0 : 1);  // only when the value changes
            // The terminal side is told the size even when it is unchanged, as in "larger at 32"
            // sending updateFontSize 32.
            QCOMPARE(m_terminals.calls, QStringList{QString("updateFontSize %1").arg(expected)});
        }
        // Read back from disk for every row, including "none", so setFontSize itself must save the
        // file.
        QCOMPARE(AppSettings::decode(TestHome::read(settingsPath()))->terminalFontSize, expected);
    }

    void nonFiniteSizeIsIgnored()
    {
        const auto manager = makeManager();
        // Infinity and NaN must both be dropped: the size stays at the default 12 and no file is
        // written.
        manager->setFontSize(std::numeric_limits<double>::infinity());
        manager->setFontSize(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(manager->terminalFontSize(), 12.0);
        QVERIFY(!QFileInfo::exists(settingsPath()));
    }

    void themeReachesTerminalsAndFile()
    {
        const auto manager = makeManager();
        m_terminals.calls.clear();
        manager->setTheme(WorkspaceTheme::classicMatrix);
        QCOMPARE(manager->activeTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
        QCOMPARE(m_terminals.calls, QStringList{"updateTheme classicMatrix"});
        // The exact bytes: all six keys in a fixed order, with the default size written as 12.0.
        QCOMPARE(TestHome::read(settingsPath()),
                 QByteArray(R"({"confirmCloseTab":true,"enableSyntaxHighlighting":true,)"
                            R"("enableAutosuggestions":true,"inheritTabHistory":true,)"
                            R"("terminalFontSize":12.0,"theme":"classicMatrix"})"));
        // A second manager over the same home must read the theme back.
        const auto reloaded = makeManager();
        QCOMPARE(reloaded->activeTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
    }
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
