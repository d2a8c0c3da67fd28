/*
 * Drives the whole main window over real terminal sessions and checks, after each gesture, which
 * terminal view gets a typed key. An application-wide event filter records every key press that
 * reaches a terminal view as its tab id. Each test then types 'k' and compares that record with
 * the window the canvas draws focused. Three table-driven tests share the helpers: gestures after
 * the two-window scene of buildWindows, launches from an earlier session, an import or a clean
 * slate, and rename fields interrupted by another gesture. All input goes through the platform
 * window, and each step is followed by settle because focus moves are deferred by turns of the
 * event loop.
 */
#include "BottomDockView.h"
#include "CanvasView.h"
#include "ClickableLabel.h"
#include "ClickableTerminalView.h"
#include "CloseConfirmationPresenter.h"
#include "DeferredTurns.h"
#include "DockWorkspacePillView.h"
#include "FakeTerminalSessions.h"
#include "InlineRenameField.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "TerminalContainerView.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"
#include "WindowFrameView.h"
#include "WindowHeaderBar.h"
#include "WindowTabButton.h"
#include "WindowTabStrip.h"
#include "WindowTitleView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// Where typed keys land after each gesture: exactly in the terminal of the window drawn focused,
// or in no terminal at all while a text field or a sheet holds the keyboard. Keys and clicks go
// through the platform window, as the window system delivers them; the terminals are real.
class KeyboardFocusTest : public QObject
{
    Q_OBJECT

    enum class Keys { reachFocusedTerminal, reachNoTerminal };
    // One row of the gesture table: its name becomes the data tag, run is called on the test
    // object after buildWindows, and keys says whether the key then lands in the focused window's
    // terminal or in none.
    struct Gesture
    {
        const char* name;
        void (KeyboardFocusTest::*run)();
        Keys keys;
    };
    // A function-local static table, built once and indexed by row number from the data function.
    static const QList<Gesture>& gestures();

    std::unique_ptr<TestHome> m_home;
    MenuCommands m_menu;
    // Real sessions, so the terminal views are those the canvas shows; cleanup removes every
    // terminal still held.
    TerminalSessionManager m_terminals;
    // Owned here; resetting it ends a session, which framesLoadedOffTheCanvasComeBack uses to
    // reopen over the saved state.
    std::unique_ptr<MainWindow> m_window;
    // Tabs whose terminal received a key press, in order.
    QList<QUuid> m_terminalKeys;

    CanvasView& canvas() { return m_window->canvas(); }
    WorkspaceManager& manager() { return canvas().manager(); }
    QWindow* platformWindow() { return m_window->windowHandle(); }
    // Windows are addressed by their position in the manager's list, the first being 0.
    const Workspace& window(int index) { return manager().workspaces().at(index); }
    // May be null, which checkKeysReachTheWindowDrawnFocused allows for.
    WindowFrameView* frame(int index) { return canvas().frameFor(window(index).id); }
    DockWorkspacePillView* pill(int index) { return canvas().dock().pills().at(index); }

    // Lets deferred focus requests, menu and sheet closings run to their end: each defers its
    // next step by a turn, and none takes more than a few.
    static void settle() { QVERIFY(DeferredTurns::pass(5)); }

    // Maps a point of a child widget into main window coordinates, the space the platform window's
    // mouse events use.
    QPoint inWindow(QWidget* widget, QPoint at) { return widget->mapTo(m_window.get(), at); }
    QPoint centreInWindow(QWidget* widget) { return inWindow(widget, widget->rect().center()); }

    // Key presses go where the platform sends them: the window that is active now.
    QWindow* keyTarget()
    {
        QWindow* focused = QGuiApplication::focusWindow();
        // A popup menu or an alert is its own window while open; with none, keys go to the main
        // window.
        return focused ? focused : platformWindow();
    }
    void type(const QString& text)
    {
        // Each character is sent as one key click through its Latin-1 char code.
        for (const QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
        settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
        settle();
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Clicks go to the main platform window at a window position, so the window system's hit
        // testing picks the widget, not the test.
        QTest::mouseClick(platformWindow(), button, {}, at);
        settle();
    }
    // Two clicks with a turn of the event loop between them, as a person's hand makes them.
    void doubleClick(QPoint at)
    {
        // QTest moves its clock on after each click so separate clicks never pair up; taking one
        // interval back makes the second press count as a double click.
        click(at);
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;  // the second press is close
        click(at);
    }

    ClickableLabel* tabLabel(int windowIndex, int tabIndex)
    {
        // The tab's title label inside its tab button, where the double click of a tab rename
        // lands.
        return frame(windowIndex)->header()->tabStrip()->tabButtons().at(tabIndex)->findChild<ClickableLabel*>();
    }
    // An empty spot of the header, just after the tab strip's "[ + ]".
    QPoint headerGrabPoint(int windowIndex)
    {
        QPushButton* add = frame(windowIndex)->header()->tabStrip()->addButton();
        // 12 pixels right of the add button, at its mid height.
        return inWindow(add, QPoint(add->width() + 12, add->height() / 2));
    }
    // The window is drawn with a strip of its header, 48 wide and as high as the header, on the
    // canvas: the user can grab it again.
    bool headerCanBeGrabbed(const QUuid& id)
    {
        WindowFrameView* drawn = canvas().frameFor(id);
        if (!drawn || !drawn->isVisible())
            return false;
        // The frame's geometry is in canvas coordinates and the header's is in the frame's, so
        // their top-left corners add up to the header's rectangle on the canvas.
        const QRect header(drawn->geometry().topLeft() + drawn->header()->geometry().topLeft(),
                           drawn->header()->size());
        const QRect onCanvas = header.intersected(QRect(QPoint(), canvas().canvasAreaSize().toSize()));
        // For example, a frame at x 1250 on a canvas area 1280 wide shows 30 pixels of header and
        // fails; a header cut off at the bottom also fails, as the full height is required.
        return onCanvas.width() >= 48 && onCanvas.height() == header.height();
    }
    QUuid tabOf(const QWidget* view) const
    {
        // A linear search; it returns an empty id when the view belongs to no tab.
        for (const QUuid& tab : m_terminals.tabIds()) {
            if (m_terminals.terminalView(tab) == view)
                return tab;
        }
        return {};
    }

    void openMainWindow(QSettings* userDefaults = nullptr)
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        // Null except for the launch rows that go through the prior-data prompt.
        options.userDefaults = userDefaults;
        auto* canvasView = new CanvasView(m_terminals, m_menu, options);
        // No running programs are reported, so closing would ask nothing.
        m_window = std::make_unique<MainWindow>(canvasView, m_menu, [] { return QStringList(); });
        m_window->resize(1280, 800);
        m_window->show();
        // Keys and clicks need the main window active before the first gesture.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        settle();
    }

    // Two windows side by side, the second one focused; the first has three tabs.
    void buildWindows()
    {
        openMainWindow();
        // Tab closes go through the confirmation alert, which the alert gestures then answer.
        manager().setConfirmCloseTab(true);
        const QUuid first = window(0).id;
        // The first window ends with tabs 'ZZ', 'YY' and an untitled third; the second window,
        // 'Second', has one tab.
        manager().renameTab(first, window(0).tabs[0].id, "ZZ");
        manager().addTab(first, QStringLiteral("YY"));
        manager().addTab(first);
        manager().createWorkspace("Second");
        QList<Workspace> windows = manager().workspaces();
        windows[0].x = 20;
        windows[0].y = 20;
        windows[1].x = 640;
        windows[1].y = 200;
        // Both positions are set in one setWorkspaces call on a copy of the list.
        manager().setWorkspaces(windows);
        manager().focusWorkspace(windows[1].id);
        settle();
    }


    // ---- Launch: the window list as a new session builds it

    enum class Launch { plain, afterPrompt, afterImport, afterCleanSlate };

    // Windows of an earlier session or a backup, side by side, the listed ones minimized.
    static void arrangeWindows(WorkspaceManager& manager, int count, const QList<int>& minimized)
    {
        // Adds windows until the count is reached, keeping the ones already there.
        while (manager.workspaces().size() < count)
            manager.createWorkspace(QStringLiteral("Window %1").arg(manager.workspaces().size() + 1));
        QList<Workspace> windows = manager.workspaces();
        for (int i = 0; i < windows.size(); ++i) {
            // Window i goes to (20 + 280 i, 20 + 30 i) at 520 by 360, so the third window, i = 2,
            // sits at (580, 80).
            windows[i].x = 20 + 280 * i;
            windows[i].y = 20 + 30 * i;
            windows[i].width = 520;
            windows[i].height = 360;
            windows[i].isMinimized = minimized.contains(i);
        }
        manager.setWorkspaces(windows);
        // Saved at once, so the file holds this arrangement for the next manager to load.
        manager.saveState();
    }
    void writeEarlierSession(int count, const QList<int>& minimized)
    {
        // A manager of its own over the same storage, with fake terminals so no shell runs; it
        // goes out of scope before the main window opens and reads its saved file.
        FakeTerminalSessions terminals;
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        WorkspaceManager earlier(terminals, options);
        arrangeWindows(earlier, count, minimized);
    }
    QByteArray backupOf(int count, const QList<int>& minimized)
    {
        FakeTerminalSessions terminals;
        WorkspaceManager::Options options;
        // Another directory, so building the backup leaves the main storage untouched.
        options.storageDirectory = m_home->home() + "/elsewhere";
        QDir().mkpath(options.storageDirectory);
        WorkspaceManager other(terminals, options);
        arrangeWindows(other, count, minimized);
        // The exported bytes of that manager's windows, or empty if the export fails.
        return other.exportConfiguration(false).value_or(QByteArray());
    }
    // Runs a change of the whole window list from the preferences, then closes them as the user
    // does, with Escape.
    void fromThePreferences(const std::function<void()>& change)
    {
        manager().setShowSettingsSheet(true);
        settle();
        change();
        settle();
        press(Qt::Key_Escape);
        QVERIFY(!manager().showSettingsSheet());
    }

    // ---- Rename: an open field, then a click or key elsewhere

    enum class Field { title, tab, pill };
    // One row of the rename table: run follows a field left open with typed text, and focusedAfter
    // indexes the window that must be drawn focused, e.g. 2 for the window the dock's [ + ] adds.
    struct RenameGesture
    {
        const char* name;
        void (KeyboardFocusTest::*run)();
        int focusedAfter;  // the window drawn focused afterwards
    };
    static const QList<RenameGesture>& renameGestures();

    void openRenameField(Field field)
    {
        switch (field) {
        case Field::title:
            doubleClick(centreInWindow(frame(1)->header()->titleView()));
            break;
        case Field::tab:
            doubleClick(centreInWindow(tabLabel(1, 0)));
            break;
        case Field::pill:
            doubleClick(centreInWindow(pill(1)));
            break;
        }
        // The field holds the keyboard at once; a failure here returns only from this helper, so
        // the caller checks currentTestFailed.
        QVERIFY(qobject_cast<InlineRenameField*>(QApplication::focusWidget()));
    }
    QString renamed(Field field)
    {
        // Title and pill both rename the second window, while a tab field renames its first tab.
        return field == Field::tab ? window(1).tabs[0].title : window(1).name;
    }
    bool anyRenameFieldOpen()
    {
        // Searches every rename field under the main window, not only those of the second window.
        const QList<InlineRenameField*> fields = m_window->findChildren<InlineRenameField*>();
        return std::any_of(fields.cbegin(), fields.cend(), [](InlineRenameField* f) { return f->isOpen(); });
    }

    void canvasClicked() { click(inWindow(canvas().windowLayer(), QPoint(100, 600))); }
    void otherWindowsHeaderClicked() { click(headerGrabPoint(0)); }
    void otherWindowsTabClicked()
    {
        click(centreInWindow(tabLabel(0, 1)));
        // Checks that the click still did its own work, selecting the tab, besides committing the
        // field.
        QCOMPARE(window(0).activeTabId, std::optional(window(0).tabs[1].id));
    }
    void otherPillClicked() { click(centreInWindow(pill(0))); }
    void sameWindowsOtherTabClicked()
    {
        click(centreInWindow(tabLabel(1, 1)));
        QCOMPARE(window(1).activeTabId, std::optional(window(1).tabs[1].id));
    }
    void sameWindowsAddClicked()
    {
        click(centreInWindow(frame(1)->header()->tabStrip()->addButton()));
        // The second window had two tabs after the rename setup, and the click adds a third.
        QCOMPARE(window(1).tabs.size(), 3);
    }
    void docksAddClicked()
    {
        click(centreInWindow(canvas().dock().newWorkspaceButton()));
        // A third window appears, and it is the one focused afterwards.
        QCOMPARE(manager().workspaces().size(), 3);
    }
    void undoKeyPressed()
    {
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // Brings back the tab the setup closed in the first window, which then holds focus.
        QCOMPARE(window(0).tabs.size(), 3);
    }
    void menuClickedThenEscape()
    {
        QMenuBar* bar = m_window->menuBar();
        click(inWindow(bar, bar->actionGeometry(bar->actions().first()).center()));
        // The popup is open and the field already committed before Escape closes the menu.
        QVERIFY(QApplication::activePopupWidget());
        QVERIFY(!anyRenameFieldOpen());
        press(Qt::Key_Escape);
    }

    // The keys typed now reach exactly the terminal of the window drawn focused, or none.
    void checkKeysReachTheWindowDrawnFocused(std::optional<int> drawnFocused)
    {
        settle();
        m_terminalKeys.clear();
        type("k");
        for (int i = 0; i < manager().workspaces().size(); ++i) {
            WindowFrameView* drawn = frame(i);
            // Exactly the expected frame is drawn focused, or none when none is expected; a
            // missing frame counts as not focused.
            QCOMPARE(drawn && drawn->isFocused(), drawnFocused == i);
        }
        if (!drawnFocused) {
            QCOMPARE(m_terminalKeys, QList<QUuid>());
            return;
        }
        // One key press arrived, in the terminal shown by that frame, and that terminal belongs to
        // the window's active tab.
        QCOMPARE(m_terminalKeys, QList{frame(*drawnFocused)->terminalHost()->tabId()});
        QCOMPARE(frame(*drawnFocused)->terminalHost()->tabId(), window(*drawnFocused).activeTab()->id);
    }

    // ---- Gestures of the table

    void pillRenameWhileAPollRedraws()
    {
        const QUuid second = window(1).id;
        doubleClick(centreInWindow(pill(1)));
        // The text is typed in two parts around the redraw; 'Rena' and 'med' joined show that the
        // field kept its text and focus through it.
        type("Rena");
        // A poll publishes the running mark: every window frame and pill is drawn again.
        manager().setRunningTabIds({window(1).tabs[0].id});
        manager().setForegroundProcessNames({{window(1).tabs[0].id, "sleep"}});
        settle();
        type("med");
        press(Qt::Key_Return);
        QCOMPARE(manager().workspaces()[1].name, QString("Renamed"));
        // Renaming its own pill leaves the second window focused.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(second));
    }
    void pillRenameOfAnotherWindowCancelled()
    {
        // The first window gets focus so that the pill belongs to another window.
        manager().focusWorkspace(window(0).id);
        settle();
        doubleClick(centreInWindow(pill(1)));
        type("Other");
        press(Qt::Key_Escape);
        QCOMPARE(window(1).name, QString("Second"));
        // Escape drops the text, but the double click on the pill has already focused its window.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(1).id));
    }
    void pillRenameToBlanks()
    {
        manager().focusWorkspace(window(0).id);
        settle();
        doubleClick(centreInWindow(pill(1)));
        type("   ");
        press(Qt::Key_Return);
        // A name made only of blanks is not applied.
        QCOMPARE(window(1).name, QString("Second"));
    }
    void pillRenameFromItsMenuCancelled()
    {
        std::unique_ptr<QMenu> menu(pill(1)->createContextMenu(m_window.get()));
        // The menu's first action opens the pill's rename field.
        menu->actions().first()->trigger();
        settle();
        QVERIFY(pill(1)->findChild<QLineEdit*>()->hasFocus());
        press(Qt::Key_Escape);
        QVERIFY(!pill(1)->isEditingName());
    }
    void pillRenameOpen()
    {
        doubleClick(centreInWindow(pill(1)));
        // Left open, the field takes the keys, so no terminal gets them.
        QVERIFY(pill(1)->findChild<QLineEdit*>()->hasFocus());
    }

    void tabRenameMovedToAnotherTab()
    {
        doubleClick(centreInWindow(tabLabel(0, 0)));
        type("draft");
        // The first click commits the open field and selects the tab; a double click on the tab,
        // now where the committed title left it, opens its own field.
        click(centreInWindow(tabLabel(0, 1)));
        QCOMPARE(window(0).activeTabId, std::optional(window(0).tabs[1].id));
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // a new gesture
        doubleClick(centreInWindow(tabLabel(0, 1)));
        WindowTabStrip* strip = frame(0)->header()->tabStrip();
        // Only the second tab's field is open and has focus; the first field has committed
        // 'draft'.
        QCOMPARE(strip->editingTabId(), std::optional(window(0).tabs[1].id));
        QVERIFY(strip->tabButtons().at(1)->findChild<QLineEdit*>()->hasFocus());
        QVERIFY(!strip->tabButtons().at(0)->isRenaming());
        QCOMPARE(window(0).tabs.size(), 3);
        QCOMPARE(window(0).tabs[0].title, QString("draft"));
    }
    void tabRenameMovedThenCancelled()
    {
        // Runs the moved gesture first, then cancels the second field, while the first title stays
        // committed.
        tabRenameMovedToAnotherTab();
        press(Qt::Key_Escape);
        QCOMPARE(window(0).tabs[0].title, QString("draft"));
        QCOMPARE(window(0).tabs[1].title, QString("YY"));
        QVERIFY(!frame(0)->header()->isRenaming());
    }
    void tabRenameCommitted()
    {
        // The third, untitled tab of the first window.
        doubleClick(centreInWindow(tabLabel(0, 2)));
        type("Logs");
        press(Qt::Key_Return);
        QCOMPARE(window(0).tabs[2].title, QString("Logs"));
    }
    void titleRenameCancelled()
    {
        doubleClick(centreInWindow(frame(1)->header()->titleView()));
        type("Gone");
        press(Qt::Key_Escape);
        QCOMPARE(window(1).name, QString("Second"));
    }
    void titleRenameCommitted()
    {
        doubleClick(centreInWindow(frame(1)->header()->titleView()));
        type("Logs");
        press(Qt::Key_Return);
        QCOMPARE(window(1).name, QString("Logs"));
    }
    void windowDroppedOffTheCanvas()
    {
        const QUuid first = window(0).id;
        const QPoint grab = headerGrabPoint(0);
        QTest::mousePress(platformWindow(), Qt::LeftButton, {}, grab);
        QTest::mouseMove(platformWindow(), grab + QPoint(200, 200));
        // The drop point lies outside the 1280 by 800 main window.
        QTest::mouseMove(platformWindow(), QPoint(1500, 1000));
        QTest::mouseRelease(platformWindow(), Qt::LeftButton, {}, QPoint(1500, 1000));
        settle();
        // After the release the frame is back far enough to grab, and its window keeps focus.
        QVERIFY(headerCanBeGrabbed(first));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(first));
    }
    void windowOffTheCanvasFocusedFromItsPill()
    {
        QList<Workspace> windows = manager().workspaces();
        // (1496, 884) lies beyond the 1280 by 800 main window, so the frame starts off the canvas.
        windows[0].x = 1496;
        windows[0].y = 884;
        manager().setWorkspaces(windows);
        click(centreInWindow(pill(0)));
        QVERIFY(headerCanBeGrabbed(window(0).id));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(0).id));
    }
    void clickIntoAnotherWindowsTerminal()
    {
        // Clicking into a terminal focuses its window.
        click(centreInWindow(frame(0)->terminalHost()));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(0).id));
    }
    void focusedWindowMinimized()
    {
        // Minimizing the focused second window hands focus to the first, the only other window.
        frame(1)->header()->minimizeButton()->click();
        settle();
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(0).id));
    }
    void tabClickedInAnotherWindow()
    {
        click(centreInWindow(tabLabel(0, 1)));
        QCOMPARE(window(0).activeTabId, std::optional(window(0).tabs[1].id));
    }

    // Ctrl+Shift+Comma opens the preferences sheet.
    void preferencesOpenedByTheirKey() { press(Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier); }
    void preferencesClosedByTheirKey()
    {
        preferencesOpenedByTheirKey();
        QVERIFY(manager().showSettingsSheet());
        // The same key closes the sheet again.
        press(Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!manager().showSettingsSheet());
    }
    void preferencesClosedWithEscape()
    {
        preferencesOpenedByTheirKey();
        press(Qt::Key_Escape);
        QVERIFY(!manager().showSettingsSheet());
    }
    void guideKeySwitchesFromPreferences()
    {
        preferencesOpenedByTheirKey();
        // The guide key replaces the open preferences with the guide rather than stacking them.
        press(Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!manager().showSettingsSheet());
        QVERIFY(manager().showHelpSheet());
    }
    void zoomKeyInsidePreferences()
    {
        preferencesOpenedByTheirKey();
        press(Qt::Key_Equal, Qt::ControlModifier);
        // Zoom works while the sheet holds the keyboard, and the keys still reach no terminal.
        QCOMPARE(manager().terminalFontSize(), 13.0);
    }
    void undoKeyInsidePreferences()
    {
        // Closes the third tab first so that undo has something to bring back.
        manager().executeRemoveTab(window(0).id, window(0).tabs[2].id, false);
        preferencesOpenedByTheirKey();
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window(0).tabs.size(), 3);
    }
    void saveLayoutSheetCancelled()
    {
        // The sheet holds the keyboard, so typed text goes to it and not to a terminal.
        manager().setShowSaveLayoutSheet(true);
        settle();
        type("Mine");
        press(Qt::Key_Escape);
        QVERIFY(!manager().showSaveLayoutSheet());
    }
    void tabCloseAlertCancelled()
    {
        // A close alert for the first tab; Escape answers Cancel and all three tabs stay.
        manager().requestRemoveTab(window(0).id, window(0).tabs[0].id);
        settle();
        press(Qt::Key_Escape);
        QCOMPARE(window(0).tabs.size(), 3);
    }
    void tabCloseAlertConfirmed()
    {
        // Focusing the first window before the request makes it the window whose terminal gets
        // keys after the alert.
        manager().focusWorkspace(window(0).id);
        manager().requestRemoveTab(window(0).id, window(0).tabs[0].id);
        settle();
        // Return confirms, since no program runs, and two tabs remain.
        press(Qt::Key_Return);
        QCOMPARE(window(0).tabs.size(), 2);
    }
    void runningWindowCloseAlertAnsweredWithReturn()
    {
        // A running program in the second window makes Return answer Cancel, so both windows
        // remain and the record is cleared.
        manager().setRunningTabIds({window(1).tabs[0].id});
        frame(1)->header()->closeButton()->click();
        settle();
        QVERIFY(canvas().closeConfirmations().workspaceAlert());
        press(Qt::Key_Return);
        QCOMPARE(manager().workspaces().size(), 2);
        QVERIFY(!manager().pendingWorkspaceClose());
    }
    void menuClickedUnderThePreferences()
    {
        preferencesOpenedByTheirKey();
        QMenuBar* bar = m_window->menuBar();
        click(inWindow(bar, bar->actionGeometry(bar->actions().first()).center()));
        QVERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        // Closing the menu leaves the sheet open.
        QVERIFY(manager().showSettingsSheet());
    }
    void guideChosenFromTheMenuUnderThePreferences()
    {
        preferencesOpenedByTheirKey();
        QMenuBar* bar = m_window->menuBar();
        // The first item of the last menu is the guide, chosen with a click on the popup's own
        // window.
        click(inWindow(bar, bar->actionGeometry(bar->actions().last()).center()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
        settle();
        QVERIFY(manager().showHelpSheet());
        QVERIFY(!manager().showSettingsSheet());
    }
    void canvasClickedUnderThePreferences()
    {
        preferencesOpenedByTheirKey();
        click(centreInWindow(frame(0)->terminalHost()));
        click(centreInWindow(pill(0)));
        // Clicks on a terminal and on a pill under the sheet change nothing: the second window
        // keeps focus and the sheet stays open.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(1).id));
        QVERIFY(manager().showSettingsSheet());
    }
    void menuOpenedWithTheMouseClosedWithEscape()
    {
        QMenuBar* bar = m_window->menuBar();
        click(inWindow(bar, bar->actionGeometry(bar->actions().first()).center()));
        QVERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_terminalKeys.clear();
        // Watches every object of the application, so key presses reaching any terminal view are
        // recorded by eventFilter.
        qApp->installEventFilter(this);
    }
    void cleanup()
    {
        qApp->removeEventFilter(this);
        m_window.reset();
        // Removes the real sessions' terminals after the window holding their views is gone.
        for (const QUuid& tab : m_terminals.tabIds())
            m_terminals.removeTerminal(tab, false, std::nullopt);
        m_home.reset();
    }

    void keysLandWhereTheWindowShowsThem_data()
    {
        QTest::addColumn<int>("row");
        // One data row per gesture, tagged by its name; the row number indexes the table.
        for (int row = 0; row < gestures().size(); ++row)
            QTest::newRow(gestures()[row].name) << row;
    }

    void keysLandWhereTheWindowShowsThem()
    {
        QFETCH(int, row);
        // Each row rebuilds the two-window scene before its gesture.
        const Gesture& gesture = gestures()[row];
        buildWindows();
        (this->*gesture.run)();
        // A failed check inside the gesture returns only from that member, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        settle();
        m_terminalKeys.clear();
        type("k");
        if (gesture.keys == Keys::reachNoTerminal) {
            QCOMPARE(m_terminalKeys, QList<QUuid>());
            return;
        }
        QVERIFY(manager().focusedWorkspaceId());
        const std::optional<QUuid> focused = manager().focusedWorkspaceId();
        WindowFrameView* drawn = canvas().frameFor(*focused);
        QVERIFY(drawn && drawn->isFocused());
        // The focused window must also be visible enough to grab, not just flagged as focused.
        QVERIFY(headerCanBeGrabbed(*focused));
        QCOMPARE(m_terminalKeys, QList{drawn->terminalHost()->tabId()});
    }

    void keysLandInTheWindowDrawnFocusedAtLaunch_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<QList<int>>("minimized");
        QTest::addColumn<int>("launchRow");
        QTest::addColumn<int>("drawnFocused");  // -1: none
        // Plain launches focus the last window that is not minimized, and none when all are. An
        // import focuses its first window, or none when that one is minimized, and a clean slate
        // focuses its one window.
        QTest::newRow("one window") << 1 << QList<int>() << int(Launch::plain) << 0;
        QTest::newRow("two windows") << 2 << QList<int>() << int(Launch::plain) << 1;
        QTest::newRow("three windows") << 3 << QList<int>() << int(Launch::plain) << 2;
        QTest::newRow("three, first minimized") << 3 << QList{0} << int(Launch::plain) << 2;
        QTest::newRow("three, last minimized") << 3 << QList{2} << int(Launch::plain) << 1;
        QTest::newRow("two, both minimized") << 2 << QList{0, 1} << int(Launch::plain) << -1;
        QTest::newRow("existing-session prompt, resume") << 3 << QList<int>() << int(Launch::afterPrompt) << 2;
        QTest::newRow("existing-session prompt, last minimized") << 3 << QList{2} << int(Launch::afterPrompt) << 1;
        QTest::newRow("import of three windows") << 3 << QList<int>() << int(Launch::afterImport) << 0;
        QTest::newRow("import, first minimized") << 3 << QList{0} << int(Launch::afterImport) << -1;
        QTest::newRow("import, last minimized") << 3 << QList{2} << int(Launch::afterImport) << 0;
        QTest::newRow("clean slate") << 3 << QList<int>() << int(Launch::afterCleanSlate) << 0;
    }

    void keysLandInTheWindowDrawnFocusedAtLaunch()
    {
        QFETCH(int, windows);
        QFETCH(QList<int>, minimized);
        QFETCH(int, launchRow);
        QFETCH(int, drawnFocused);
        const auto launch = Launch(launchRow);
        const bool imports = launch == Launch::afterImport;
        // An import row starts from two plain stored windows and brings in its own arrangement
        // from a backup.
        writeEarlierSession(imports ? 2 : windows, imports ? QList<int>() : minimized);
        QSettings defaults(m_home->home() + "/defaults.ini", QSettings::IniFormat);
        // User defaults are given only to the prompt rows, where the prior-data prompt must show.
        openMainWindow(launch == Launch::afterPrompt ? &defaults : nullptr);
        if (launch == Launch::afterPrompt) {
            QVERIFY(manager().showPriorDataPrompt());
            // Return resumes the earlier session.
            press(Qt::Key_Return);
            QVERIFY(!manager().showPriorDataPrompt());
        }
        if (imports) {
            const QByteArray backup = backupOf(windows, minimized);
            fromThePreferences([&] { QVERIFY(manager().importConfiguration(backup, false)); });
        }
        if (launch == Launch::afterCleanSlate)
            fromThePreferences([&] { manager().resetToCleanSlate(); });
        checkKeysReachTheWindowDrawnFocused(drawnFocused < 0 ? std::nullopt : std::optional(drawnFocused));
    }

    void renameFieldCommittedBeforeTheNextGesture_data()
    {
        QTest::addColumn<int>("fieldRow");
        QTest::addColumn<int>("gesture");
        const QList<std::pair<const char*, Field>> fields = {
            {"title", Field::title}, {"tab", Field::tab}, {"pill", Field::pill}};
        // Every field is crossed with every rename gesture, giving 3 x 9 = 27 rows with tags like
        // 'title, undo key'.
        for (const auto& [fieldName, field] : fields) {
            for (int row = 0; row < renameGestures().size(); ++row)
                QTest::addRow("%s, %s", fieldName, renameGestures()[row].name) << int(field) << row;
        }
    }

    void renameFieldCommittedBeforeTheNextGesture()
    {
        QFETCH(int, fieldRow);
        QFETCH(int, gesture);
        const auto field = Field(fieldRow);
        buildWindows();
        // The second window gets a second tab, its first tab active; the first window has a
        // closed tab to bring back.
        manager().addTab(window(1).id, QStringLiteral("Two"));
        manager().setActiveTab(window(1).id, window(1).tabs[0].id);
        manager().executeRemoveTab(window(0).id, window(0).tabs[2].id, false);
        // Focus goes back to the second window, where every field opens.
        manager().focusWorkspace(window(1).id);
        settle();
        openRenameField(field);
        if (QTest::currentTestFailed())
            return;
        // Left in the open field; each gesture must commit it.
        type("T2");
        const RenameGesture& row = renameGestures()[gesture];
        (this->*row.run)();
        if (QTest::currentTestFailed())
            return;
        // The text was applied, no field is left open, and the expected window is focused and gets
        // the keys.
        QCOMPARE(renamed(field), QString("T2"));
        QVERIFY(!anyRenameFieldOpen());
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(window(row.focusedAfter).id));
        checkKeysReachTheWindowDrawnFocused(row.focusedAfter);
    }

    void framesLoadedOffTheCanvasComeBack()
    {
        openMainWindow();
        manager().createWorkspace("Second");
        QList<Workspace> windows = manager().workspaces();
        // Stored far off the canvas, at (1496, 884) and at x 5000.
        windows[0].x = 1496;
        windows[0].y = 884;
        windows[1].x = 5000;
        manager().setWorkspaces(windows);
        manager().saveState();
        // Destroying the window ends the session; the next openMainWindow loads the saved state.
        m_window.reset();

        openMainWindow();
        // Each loaded frame must come back far enough onto the canvas to grab its header.
        for (const Workspace& loaded : manager().workspaces())
            QVERIFY(headerCanBeGrabbed(loaded.id));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses on terminal views count, each recorded as the tab of that view;
        // returning false lets the key go through.
        if (event->type() == QEvent::KeyPress) {
            if (auto* view = qobject_cast<ClickableTerminalView*>(watched))
                m_terminalKeys.append(tabOf(view));
        }
        return false;
    }
};

const QList<KeyboardFocusTest::Gesture>& KeyboardFocusTest::gestures()
{
    using K = KeyboardFocusTest;
    // Rows keep this order in the data; each member pointer runs on the test object for its row.
    static const QList<Gesture> table = {
        {"pill rename while a poll redraws", &K::pillRenameWhileAPollRedraws, Keys::reachFocusedTerminal},
        {"pill rename of another window, Escape", &K::pillRenameOfAnotherWindowCancelled, Keys::reachFocusedTerminal},
        {"pill rename to blanks", &K::pillRenameToBlanks, Keys::reachFocusedTerminal},
        {"pill rename from its menu, Escape", &K::pillRenameFromItsMenuCancelled, Keys::reachFocusedTerminal},
        {"pill rename open", &K::pillRenameOpen, Keys::reachNoTerminal},
        {"tab rename moved to another tab", &K::tabRenameMovedToAnotherTab, Keys::reachNoTerminal},
        {"tab rename moved, then Escape", &K::tabRenameMovedThenCancelled, Keys::reachFocusedTerminal},
        {"tab rename, Return", &K::tabRenameCommitted, Keys::reachFocusedTerminal},
        {"title rename, Escape", &K::titleRenameCancelled, Keys::reachFocusedTerminal},
        {"title rename, Return", &K::titleRenameCommitted, Keys::reachFocusedTerminal},
        {"window dropped off the canvas", &K::windowDroppedOffTheCanvas, Keys::reachFocusedTerminal},
        {"window off the canvas, pill clicked", &K::windowOffTheCanvasFocusedFromItsPill, Keys::reachFocusedTerminal},
        {"click into another window's terminal", &K::clickIntoAnotherWindowsTerminal, Keys::reachFocusedTerminal},
        {"focused window minimized", &K::focusedWindowMinimized, Keys::reachFocusedTerminal},
        {"tab clicked in another window", &K::tabClickedInAnotherWindow, Keys::reachFocusedTerminal},
        {"preferences opened by their key", &K::preferencesOpenedByTheirKey, Keys::reachNoTerminal},
        {"preferences closed by their key", &K::preferencesClosedByTheirKey, Keys::reachFocusedTerminal},
        {"preferences closed with Escape", &K::preferencesClosedWithEscape, Keys::reachFocusedTerminal},
        {"guide key while preferences are open", &K::guideKeySwitchesFromPreferences, Keys::reachNoTerminal},
        {"zoom key inside preferences", &K::zoomKeyInsidePreferences, Keys::reachNoTerminal},
        {"undo key inside preferences", &K::undoKeyInsidePreferences, Keys::reachNoTerminal},
        {"save-layout sheet cancelled", &K::saveLayoutSheetCancelled, Keys::reachFocusedTerminal},
        {"tab close alert cancelled", &K::tabCloseAlertCancelled, Keys::reachFocusedTerminal},
        {"tab close alert confirmed", &K::tabCloseAlertConfirmed, Keys::reachFocusedTerminal},
        {"running window's close alert, Return", &K::runningWindowCloseAlertAnsweredWithReturn,
         Keys::reachFocusedTerminal},
        {"menu opened with the mouse, one Escape", &K::menuOpenedWithTheMouseClosedWithEscape,
         Keys::reachFocusedTerminal},
        {"menu clicked under the preferences, Escape", &K::menuClickedUnderThePreferences, Keys::reachNoTerminal},
        {"guide chosen from the menu under the preferences", &K::guideChosenFromTheMenuUnderThePreferences,
         Keys::reachNoTerminal},
        {"canvas clicked under the preferences", &K::canvasClickedUnderThePreferences, Keys::reachNoTerminal},
    };
    return table;
}

const QList<KeyboardFocusTest::RenameGesture>& KeyboardFocusTest::renameGestures()
{
    using K = KeyboardFocusTest;
    // focusedAfter is 1 where the second window keeps focus, 0 where the gesture moves focus to
    // the first, and 2 for the window the dock adds.
    static const QList<RenameGesture> table = {
        {"canvas clicked", &K::canvasClicked, 1},
        {"other window's header clicked", &K::otherWindowsHeaderClicked, 0},
        {"other window's tab clicked", &K::otherWindowsTabClicked, 0},
        {"other window's pill clicked", &K::otherPillClicked, 0},
        {"same window's other tab clicked", &K::sameWindowsOtherTabClicked, 1},
        {"same window's [ + ] clicked", &K::sameWindowsAddClicked, 1},
        {"dock's [ + ] clicked", &K::docksAddClicked, 2},
        {"undo key", &K::undoKeyPressed, 0},
        {"menu clicked, Escape", &K::menuClickedThenEscape, 1},
    };
    return table;
}

QTEST_MAIN(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"
