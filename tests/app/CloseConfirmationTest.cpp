/*
 * Checks the confirmation alerts shown before a tab, a workspace window, all histories or the
 * whole application are closed. A CloseConfirmationPresenter owned by the canvas watches the
 * manager's pending close records. A request opens an alert, replacing or clearing the record
 * updates or closes that same alert, and a button press carries out or drops the close. The tests
 * check the alert texts, which answer Return and Escape give, what reaches the fake terminal side,
 * and that cancelling leaves the state file unchanged. Each test starts with one window holding
 * two tabs, the second active.
 */
#include "BottomDockView.h"
#include "CanvasView.h"
#include "CloseConfirmationPresenter.h"
#include "DockWorkspacePillView.h"
#include "FakeTerminalSide.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "SettingsSheetView.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using Pending = WorkspaceManager::PendingWorkspaceClose;

class CloseConfirmationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;
    std::unique_ptr<CanvasView> m_canvas;

    WorkspaceManager& manager() { return m_canvas->manager(); }
    CloseConfirmationPresenter& presenter() { return m_canvas->closeConfirmations(); }
    // Returns a copy, so call it again after a change to see the new state.
    Workspace first() { return manager().workspaces().first(); }

    // Matches the button's text as stored, so a literal ampersand is written && as in the labels
    // below; returns null when no button has that text.
    static QAbstractButton* button(QMessageBox* alert, const QString& label)
    {
        for (QAbstractButton* candidate : alert->buttons()) {
            if (candidate->text() == label)
                return candidate;
        }
        return nullptr;
    }

    // Opens one of the application's alerts as its gesture does; none when the gesture needs no
    // answer. Widgets the alert needs live as long as the canvas.
    QMessageBox* openAlert(const QString& which, bool running)
    {
        // The second tab is the active one after init and the first is not; both routes end at the
        // same tab alert.
        if (which == "tab")
            manager().requestRemoveTab(first().id, first().tabs[1].id);
        if (which == "inactive tab")
            manager().requestRemoveTab(first().id, first().tabs[0].id);
        if (which == "tab" || which == "inactive tab")
            return presenter().tabAlert();
        if (which == "window")
            manager().requestRemoveWorkspace(first().id);
        if (which == "pill menu") {
            // The pill's own context menu is built and its Close Workspace action triggered as a
            // click would; the unique_ptr deletes the menu afterwards.
            std::unique_ptr<QMenu> menu(m_canvas->dock().pills().first()->createContextMenu(m_canvas.get()));
            for (QAction* action : menu->actions()) {
                if (action->text() == "Close Workspace")
                    action->trigger();
            }
        }
        if (which == "window" || which == "pill menu")
            return presenter().workspaceAlert();
        if (which == "clean slate") {
            // Parented to the canvas so it is deleted with it; the wipe button opens the
            // clean-slate alert.
            auto* sheet = new SettingsSheetView(manager(), m_canvas.get());
            sheet->wipeButton()->click();
            return sheet->cleanSlateAlert();
        }
        if (which == "quit") {
            // A second canvas and main window over the same storage; the lambda tells the window
            // which programs run, so with none the close needs no answer and quitWarning stays
            // null.
            auto* window = new MainWindow(new CanvasView(m_terminals, m_menu, WorkspaceManager::Options{m_home->storage()}),
                                          m_menu, [running] { return running ? QStringList{"sleep"} : QStringList(); });
            // Qt::Window keeps it a separate top-level window while the canvas still owns it and
            // deletes it.
            window->setParent(m_canvas.get(), Qt::Window);
            window->show();
            window->close();
            return window->quitWarning();
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // Replaces the shared fake so the recorded calls and kept views of the previous test are
        // gone.
        m_terminals = FakeTerminalSide();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        m_canvas->resize(1000, 700);
        m_canvas->show();
        // Every test starts with two tabs in the first window, and the added 'Tab 2' becomes the
        // active one.
        manager().addTab(first().id, QString("Tab 2"), std::nullopt);
    }
    void cleanup()
    {
        m_canvas.reset();
        m_home.reset();
    }

    void tabAlertClosesOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("tabsLeft");
        QTest::addColumn<QString>("terminalCall");
        // The expected terminal call ends in the delete-history flag, 0 or 1; an empty string
        // means no removal is made, as for Cancel.
        QTest::newRow("keep history") << "Close Tab (Keep in Ctrl+Shift+Z Undo)" << 1 << "0";
        QTest::newRow("delete history") << "Close Tab && Delete History" << 1 << "1";
        QTest::newRow("cancel") << "Cancel" << 2 << "";
    }

    void tabAlertClosesOnlyWhenConfirmed()
    {
        QFETCH(QString, choice);
        QFETCH(int, tabsLeft);
        QFETCH(QString, terminalCall);
        const TabItem closing = first().tabs[1];
        manager().requestRemoveTab(first().id, closing.id);
        QMessageBox* alert = presenter().tabAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QString("Close Tab 'Tab 2'?"));
        QCOMPARE(alert->informativeText(),
                 QString("This will close the active terminal tab. (You can press Ctrl+Shift+Z to undo)."));
        QCOMPARE(first().tabs.size(), 2);
        // While the alert waits, the record stays pending and the manager counts a modal as open.
        QVERIFY(manager().hasActiveModal());

        // Calls made before the answer are dropped so that only what the button caused is checked.
        m_terminals.calls.clear();
        QAbstractButton* pressed = button(alert, choice);
        QVERIFY(pressed);
        pressed->click();
        QCOMPARE(first().tabs.size(), tabsLeft);
        QVERIFY(!manager().pendingTabClose());
        QVERIFY(!manager().hasActiveModal());
        // The alert goes away only after the event loop turns, hence the wait.
        QTRY_VERIFY(!presenter().tabAlert());
        const QString removal = "removeTerminal " + closing.id.toString(QUuid::WithoutBraces) + " " + terminalCall;
        // The removal call is absent when the expected flag is empty and present with the right
        // flag otherwise.
        QCOMPARE(m_terminals.calls.contains(removal), !terminalCall.isEmpty());
    }

    void escapeCancelsAndWritesNothing()
    {
        manager().requestRemoveWorkspace(first().id);
        QMessageBox* alert = presenter().workspaceAlert();
        QVERIFY(alert);
        // State file bytes before the answer; Escape must leave them identical, so cancelling
        // saves nothing.
        const QByteArray before = TestHome::read(m_home->storage() + "/state.json");
        QTest::keyClick(alert, Qt::Key_Escape);
        QTRY_VERIFY(!presenter().workspaceAlert());
        QVERIFY(!manager().pendingWorkspaceClose());
        QCOMPARE(manager().workspaces().size(), 1);
        QCOMPARE(TestHome::read(m_home->storage() + "/state.json"), before);
    }

    void workspaceAlertButtonsCloseTheWindow()
    {
        // A second window, so closing the first leaves one window that is not it.
        manager().createWorkspace("Other");
        const QUuid id = first().id;
        manager().requestRemoveWorkspace(id);
        QMessageBox* alert = presenter().workspaceAlert();
        QCOMPARE(alert->text(), QString("Close Workspace 'Workspace 1'?"));
        QCOMPARE(alert->informativeText(),
                 QString("This window contains 2 open tabs. (You can press Ctrl+Shift+Z to undo)."));
        button(alert, "Close && Delete History")->click();
        QCOMPARE(manager().workspaces().size(), 1);
        QVERIFY(manager().workspaces().first().id != id);
        QTRY_VERIFY(!presenter().workspaceAlert());
    }

    // A second request while an alert is open: the buttons act on the newest record, so the
    // alert names it, and Return answers Cancel once commands run in the window asked about.
    void openAlertFollowsANewerRequest()
    {
        manager().createWorkspace("Other");
        const Workspace quiet = manager().workspaces().first();
        const Workspace busy = manager().workspaces().last();
        manager().requestRemoveWorkspace(quiet.id);
        QMessageBox* alert = presenter().workspaceAlert();
        QVERIFY(alert);
        QCOMPARE(alert->defaultButton()->text(), QString("Close Workspace"));
        // The fields are id, name, tab count and whether commands run. Replacing the record while
        // the alert is open keeps the same alert object but renames it, and since this window runs
        // commands the default moves to Cancel.
        manager().setPendingWorkspaceClose(Pending{busy.id, busy.name, 1, true});
        QCOMPARE(presenter().workspaceAlert(), alert);
        QCOMPARE(alert->text(), QString("Close Workspace 'Other'?"));
        QCOMPARE(alert->defaultButton()->text(), QString("Cancel"));
        // Back to a record without running commands, the default returns to Close Workspace.
        manager().setPendingWorkspaceClose(Pending{quiet.id, quiet.name, 2, false});
        QCOMPARE(alert->defaultButton()->text(), QString("Close Workspace"));
        QTest::keyClick(alert, Qt::Key_Escape);
        QTRY_VERIFY(!presenter().workspaceAlert());

        manager().requestRemoveTab(first().id, first().tabs[1].id);
        QMessageBox* tabAlert = presenter().tabAlert();
        QVERIFY(tabAlert);
        manager().renameTab(first().id, first().tabs[0].id, "Logs");
        // A newer tab record is followed the same way: the text now names the renamed first tab.
        manager().setPendingTabClose(WorkspaceManager::PendingTabClose{first().id, first().tabs[0].id, "Logs"});
        QCOMPARE(tabAlert->text(), QString("Close Tab 'Logs'?"));
    }

    void recordClearedElsewhereClosesTheAlert()
    {
        manager().requestRemoveTab(first().id, first().tabs[1].id);
        QVERIFY(presenter().tabAlert());
        // Clearing the record from the manager's side closes the alert without removing the tab.
        manager().setPendingTabClose(std::nullopt);
        QTRY_VERIFY(!presenter().tabAlert());
        QCOMPARE(first().tabs.size(), 2);
    }

    void workspaceMessages_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        const QString undo = " (You can press Ctrl+Shift+Z to undo).";
        // One tab gets the window wording and more tabs get the count; a running command overrides
        // both, even with a single tab.
        QTest::newRow("one tab") << 1 << false << "This will close the workspace window." + undo;
        QTest::newRow("three tabs") << 3 << false << "This window contains 3 open tabs." + undo;
        QTest::newRow("running wins") << 4 << true
                                      << "\u26A0\uFE0F Warning: This window currently has active commands running across 4 tab(s)." + undo;
        QTest::newRow("running, one tab") << 1 << true
                                          << "\u26A0\uFE0F Warning: This window currently has active commands running across 1 tab(s)." + undo;
    }

    void workspaceMessages()
    {
        QFETCH(int, tabs);
        QFETCH(bool, running);
        QFETCH(QString, message);
        // Only formats a pending record; no alert is opened.
        QCOMPARE(CloseConfirmationPresenter::workspaceAlertMessage(Pending{QUuid::createUuid(), "W", tabs, running}),
                 message);
    }

    // Return answers Cancel wherever an answer ends a running program or deletes data, and the
    // alert then names what runs.
    void returnAnswersEachAlert_data()
    {
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("returnAnswers");  // empty: no alert, the gesture goes on
        QTest::addColumn<QString>("named");          // shown in the alert's message
        const QString keep = "Close Tab (Keep in Ctrl+Shift+Z Undo)";
        QTest::newRow("tab") << "tab" << false << keep << "the active terminal tab";
        QTest::newRow("tab, running") << "tab" << true << "Cancel" << "'sleep' is still running";
        QTest::newRow("inactive tab") << "inactive tab" << false << keep << "this terminal tab";
        QTest::newRow("window") << "window" << false << "Close Workspace" << "2 open tabs";
        QTest::newRow("window, running") << "window" << true << "Cancel" << "active commands running";
        QTest::newRow("pill menu close") << "pill menu" << false << "Close Workspace" << "2 open tabs";
        QTest::newRow("pill menu close, running") << "pill menu" << true << "Cancel" << "active commands running";
        QTest::newRow("clean slate") << "clean slate" << false << "Cancel" << "delete all isolated histories";
        QTest::newRow("clean slate, running") << "clean slate" << true << "Cancel" << "ended by this:\n\u2022 sleep";
        QTest::newRow("quit") << "quit" << false << "" << "";
        QTest::newRow("quit, running") << "quit" << true << "Cancel" << "sleep";
    }

    void returnAnswersEachAlert()
    {
        QFETCH(QString, alert);
        QFETCH(bool, running);
        QFETCH(QString, returnAnswers);
        QFETCH(QString, named);
        // The active second tab is marked running with 'sleep' as its foreground program, which
        // the alerts then name.
        if (running) {
            const QUuid tab = first().tabs[1].id;
            manager().setRunningTabIds({tab});
            manager().setForegroundProcessNames({{tab, "sleep"}});
        }
        QMessageBox* shown = openAlert(alert, running);
        // Only the quit row without running programs leaves returnAnswers empty.
        if (returnAnswers.isEmpty()) {
            QVERIFY(!shown);
            return;
        }
        QVERIFY(shown);
        QVERIFY(shown->defaultButton());
        QCOMPARE(shown->defaultButton()->text(), returnAnswers);
        // In every row Escape answers Cancel, whatever Return answers.
        QCOMPARE(shown->escapeButton()->text(), QString("Cancel"));
        // On failure the message is printed, to show what was named instead.
        QVERIFY2(shown->informativeText().contains(named), qPrintable(shown->informativeText()));
    }

    // The tab alert follows its tab's program while it is open: a command that starts makes
    // Return answer Cancel; Return then leaves the tab and its program alone.
    void tabAlertFollowsItsProgram()
    {
        const QUuid tab = first().tabs[1].id;
        manager().requestRemoveTab(first().id, tab);
        QMessageBox* alert = presenter().tabAlert();
        QCOMPARE(alert->defaultButton()->text(), QString("Close Tab (Keep in Ctrl+Shift+Z Undo)"));
        // The names are set before the tab is marked running; the open alert picks up both without
        // a new request.
        manager().setForegroundProcessNames({{tab, "sleep"}});
        manager().setRunningTabIds({tab});
        QCOMPARE(alert->defaultButton()->text(), QString("Cancel"));
        QVERIFY(alert->informativeText().contains("'sleep' is still running"));
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_VERIFY(!presenter().tabAlert());
        // Both tabs remain, because Return answered Cancel.
        QCOMPARE(first().tabs.size(), 2);
    }

    void namesAreShownAsTyped()
    {
        manager().renameTab(first().id, first().tabs[1].id, "<b>A&B</b>");
        manager().requestRemoveTab(first().id, first().tabs[1].id);
        QMessageBox* alert = presenter().tabAlert();
        // Plain text format keeps the tags and the ampersand from being read as markup.
        QCOMPARE(alert->textFormat(), Qt::PlainText);
        QCOMPARE(alert->text(), QString("Close Tab '<b>A&B</b>'?"));
    }
};

QTEST_MAIN(CloseConfirmationTest)
#include "CloseConfirmationTest.moc"
