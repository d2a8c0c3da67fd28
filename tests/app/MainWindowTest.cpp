/*
 * Drives a shown MainWindow to check closing: it closes at once with no running commands, asks
 * through a warning box listing them otherwise, and skips the question when closed without asking.
 * It also checks that the settings and help shortcuts work whether a layout reports the shifted or
 * the bare key, and that a quit by either road saves the directory a real zsh moved to last. The
 * running commands come from a lambda over m_running, so each test sets that list before closing
 * the window.
 */
#include "CanvasView.h"
#include "FakeTerminalSide.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "RecordJson.h"
#include "TerminalSessionManager.h"
#include "ClickableTerminalView.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QtTest>

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;
    // Read by the window's callback each time it asks what runs, so a test may fill it after the
    // window exists.
    QStringList m_running;
    std::unique_ptr<MainWindow> m_window;

    // Finds a message box button by its shown text, or null when no button carries that label.
    static QAbstractButton* button(QMessageBox* box, const QString& label)
    {
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == label)
                return candidate;
        }
        return nullptr;
    }

private slots:
    // Each test starts with a new home, an empty command list and a shown window whose canvas
    // stores into that home.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_running.clear();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        auto* canvas = new CanvasView(m_terminals, m_menu, options);
        m_window = std::make_unique<MainWindow>(canvas, m_menu, [this] { return m_running; });
        m_window->show();
    }
    void cleanup()
    {
        // The window is released before the home it stores into.
        m_window.reset();
        m_home.reset();
    }

    void closesAtOnceWhenNothingRuns()
    {
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->quitWarning());
    }

    void runningCommandsAskFirst()
    {
        m_running = {"sleep", "vim"};
        // A refused close leaves the window up and the warning open instead.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QMessageBox* warning = m_window->quitWarning();
        QVERIFY(warning && warning->isVisible());
        QCOMPARE(warning->text(), QString("Close Tarnwick with active processes?"));
        QCOMPARE(warning->informativeText(),
                 QString("The following processes are still running inside terminal tabs and will be terminated "
                         "if you quit:\n\n\u2022 sleep\n\u2022 vim"));

        button(warning, "Cancel")->click();
        // The warning goes away a moment after the click, so the check retries.
        QTRY_VERIFY(!m_window->quitWarning());
        QVERIFY(m_window->isVisible());

        QVERIFY(!m_window->close());  // a later quit asks again
        button(m_window->quitWarning(), "Quit Anyway")->click();
        QTRY_VERIFY(!m_window->isVisible());
    }

    void menuKeysWorkAsEveryLayoutSendsThem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opens");
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        // Some layouts report the comma itself and others the shifted character; both must open
        // the same sheet.
        QTest::newRow("Ctrl+Shift+, as typed on a US layout") << int(Qt::Key_Less) << ctrlShift << "settings";
        QTest::newRow("Ctrl+Shift+, as the unshifted key") << int(Qt::Key_Comma) << ctrlShift << "settings";
        QTest::newRow("Ctrl+Shift+? as typed") << int(Qt::Key_Question) << ctrlShift << "help";
        QTest::newRow("Ctrl+Shift+/ as the unshifted key") << int(Qt::Key_Slash) << ctrlShift << "help";
    }

    void menuKeysWorkAsEveryLayoutSendsThem()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, opens);
        // Waiting for activation lets the key click land in a window that has focus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(&m_window->canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        WorkspaceManager& manager = m_window->canvas().manager();
        QCOMPARE(manager.showSettingsSheet(), opens == "settings");
        QCOMPARE(manager.showHelpSheet(), opens == "help");
    }

    void terminationClosesWithoutAsking()
    {
        m_running = {"htop"};
        // Ending this way ignores the running list, so no warning appears even with htop listed.
        m_window->closeWithoutAsking();
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->quitWarning());
    }

    // A real zsh that changes directory just before the quit, with no poll in between: the
    // saved state must still name the new directory, whichever road the quit takes.
    void quittingSavesTheLastDirectoryOfEveryShell_data()
    {
        QTest::addColumn<bool>("byTermination");
        QTest::newRow("quit") << false;
        QTest::newRow("SIGTERM, SIGHUP or logout") << true;
    }
    void quittingSavesTheLastDirectoryOfEveryShell()
    {
        QFETCH(bool, byTermination);
        // The fixture's window is released so this test's window, on real shells, is the only one
        // over the storage.
        m_window.reset();
        qputenv("SHELL", "/bin/zsh");
        const Workspace saved(QUuid::createUuid(), "Shell", 40, 40, 640, 400, false, false);
        const QUuid tab = saved.tabs.first().id;
        m_home->write(m_home->storage() + "/state.json", RecordJson::encodeWorkspaces({saved}));
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        TerminalSessionManager sessions;
        MainWindow window(new CanvasView(sessions, m_menu, options), m_menu, [] { return QStringList(); });
        window.resize(1000, 700);
        window.show();
        // Waits up to ten seconds for the tab's shell to have a process.
        QTRY_VERIFY_WITH_TIMEOUT(sessions.terminalView(tab) && sessions.terminalView(tab)->processId() > 0, 10000);

        const QString folder = m_home->home() + "/moved here";
        QDir().mkpath(folder);
        QTest::keyClicks(sessions.terminalView(tab), "cd 'moved here'");
        QTest::keyClick(sessions.terminalView(tab), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(sessions.workingDirectory(tab), std::optional<QString>(folder), 10000);
        if (byTermination)
            window.closeWithoutAsking();
        else
            QVERIFY(window.close());

        const auto stored = RecordJson::decodeWorkspaces(TestHome::read(m_home->storage() + "/state.json"));
        // The shell is removed before the checks, since a failed QVERIFY returns and would skip
        // it.
        sessions.removeTerminal(tab, false, std::nullopt);
        QVERIFY(stored && stored->size() == 1);
        QCOMPARE(stored->first().tabs.first().workingDirectory, folder);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
