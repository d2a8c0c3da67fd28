#include "BottomDockView.h"
#include "CanvasView.h"
#include "CornerResizeGrip.h"
#include "DockWorkspacePillView.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "PresetIconButton.h"
#include "SavedLayoutRowButton.h"
#include "SettingsSheetView.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"
#include "TilePresetPad.h"
#include "WindowFrameView.h"
#include "WindowHeaderBar.h"
#include "WindowTabButton.h"
#include "WindowTabStrip.h"
#include "WindowTitleView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <random>
#include <vector>

// A seeded random user: clicks, double clicks, drags, hovers and keys, sent through the platform
// windows, on the real main window with its real model and real shells. It adds, closes,
// minimizes, fills, moves and resizes windows; adds, closes, switches and renames tabs; opens the
// preferences, the guide, the file panels and their questions, the alerts and the menus, and
// answers each of them every way; undoes, tiles, fits, and saves and applies layouts.
//
// The gestures run from a timer, so a gesture that ends up in a dialog's blocking exec() does not
// stop the run: the next gestures happen inside that dialog's event loop, as a user's would.
//
// TARNWICK_GESTURE_SEED and TARNWICK_GESTURE_STEPS choose the run (the defaults are printed, so
// a failing run can be replayed); TARNWICK_GESTURE_LOG=1 prints every gesture (pass -maxwarnings 0
// for a long run, or QtTest stops printing after 2000 lines).

namespace {

QtMessageHandler testLogger = nullptr;

// The offscreen platform says for every dialog that it cannot raise it or grab the keyboard; that
// is no news and would crowd the gestures out of the log.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testLogger(type, context, message);
}

} // namespace

class RandomGestureTest : public QObject
{
    Q_OBJECT

    static constexpr int maximumWindows = 7;
    static constexpr int maximumTabs = 4;

    std::unique_ptr<TestHome> m_home;
    MenuCommands m_menu;
    TerminalSessionManager m_terminals;
    std::unique_ptr<MainWindow> m_window;
    std::mt19937 m_random;
    QTimer m_driver;
    QEventLoop* m_run = nullptr;
    int m_step = 0;
    int m_steps = 0;
    bool m_log = false;
    // The event-loop level each gesture on the stack started at: a gesture may only start while
    // the one below it waits in a dialog's own event loop, never from a plain wait inside it.
    std::vector<int> m_gestureLevels;
    QStringList m_recent;

    CanvasView& canvas() { return m_window->canvas(); }
    WorkspaceManager& manager() { return canvas().manager(); }

    // ---- Randomness

    int below(int count) { return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_random); }
    template <typename T> T pick(const QList<T>& items) { return items.at(below(int(items.size()))); }
    QPoint somewhereIn(const QWidget* widget)
    {
        const QRect area = widget->rect().adjusted(1, 1, -1, -1);
        if (area.width() <= 0 || area.height() <= 0)
            return widget->rect().center();
        return {area.left() + below(area.width()), area.top() + below(area.height())};
    }

    // ---- Sending input as the window system does

    static bool isUsable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }
    static QWindow* windowOf(QWidget* widget)
    {
        QWidget* top = widget->window();
        return top->windowHandle();
    }
    static QPoint inWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }
    QWindow* keyTarget()
    {
        if (QWindow* focused = QGuiApplication::focusWindow())
            return focused;
        return m_window->windowHandle();
    }
    void note(const QString& gesture)
    {
        const QString line = QStringLiteral("step %1 (depth %2): %3").arg(m_step).arg(m_gestureLevels.size()).arg(gesture);
        if (m_log)
            qInfo().noquote() << line;
        m_recent.append(line);
        if (m_recent.size() > 40)
            m_recent.removeFirst();
    }
    void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(windowOf(widget), button, {}, inWindow(widget, at));
    }
    void doubleClick(QWidget* widget, QPoint at)
    {
        const QPoint point = inWindow(widget, at);
        QWindow* window = windowOf(widget);
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
        if (!window->isVisible())
            return;
        QTest::mouseDClick(window, Qt::LeftButton, {}, point);
    }
    void drag(QWidget* widget, QPoint from, QPoint by)
    {
        QWindow* window = windowOf(widget);
        const QPoint start = inWindow(widget, from);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        const int moves = 1 + below(4);
        for (int i = 1; i <= moves && window->isVisible(); ++i)
            QTest::mouseMove(window, start + by * i / moves);
        if (window->isVisible())
            QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
    }
    QPoint randomOffset(int reach) { return {below(2 * reach + 1) - reach, below(2 * reach + 1) - reach}; }

    // ---- The gestures

    void applicationKey()
    {
        struct Key
        {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        static const QList<Key> keys = {
            {"preferences key", Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier},
            {"preferences key as <", Qt::Key_Less, Qt::ControlModifier | Qt::ShiftModifier},
            {"guide key", Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier},
            {"undo close key", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
            {"quit key", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier},
            {"font larger key", Qt::Key_Equal, Qt::ControlModifier},
            {"font smaller key", Qt::Key_Minus, Qt::ControlModifier},
            {"font reset key", Qt::Key_0, Qt::ControlModifier},
        };
        const Key& chosen = pick(keys);
        if (chosen.key == Qt::Key_Z && manager().workspaces().size() >= maximumWindows)
            return;
        note(chosen.name);
        key(chosen.key, chosen.modifiers);
    }

    void plainKey()
    {
        static const QList<std::pair<const char*, Qt::Key>> keys = {
            {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
            {"Space", Qt::Key_Space},   {"Down", Qt::Key_Down},     {"Backspace", Qt::Key_Backspace},
        };
        const auto& [name, chosen] = pick(keys);
        note(QStringLiteral("key %1").arg(name));
        key(chosen);
    }

    void typeText()
    {
        static const QStringList texts = {"ls", "pwd", "echo hi", "Logs", "a", "   ", "build & test", "x-y"};
        const QString text = pick(texts);
        note(QStringLiteral("type \"%1\"").arg(text));
        for (const QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
    }

    // Any visible, enabled button of a window: a sheet's toggles and buttons, an alert's answers.
    void clickAButtonOf(QWidget* window)
    {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (isUsable(button) && button->window() == window)
                buttons.append(button);
        }
        if (buttons.isEmpty())
            return;
        QAbstractButton* button = pick(buttons);
        note(QStringLiteral("click %1 \"%2\" in %3")
                 .arg(QString::fromLatin1(button->metaObject()->className()), button->text(),
                      QString::fromLatin1(window->metaObject()->className())));
        click(button, button->rect().center());
    }

    // The file panel: a name typed and Return, so each answer of the panel comes up: a new file,
    // an existing backup (replace?), one that is no backup, one that does not exist.
    void answerFilePanel(QFileDialog* panel)
    {
        auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!isUsable(nameField))
            return;
        static const QStringList names = {"backup.json", "junk.json", "missing.json", "fresh.json", "folder", ""};
        const QString name = pick(names);
        note(QStringLiteral("file panel: \"%1\" and Return").arg(name));
        nameField->setFocus();
        nameField->clear();
        type(name);
        key(Qt::Key_Return);
    }

    void dialogGesture(QWidget* dialog)
    {
        auto* panel = qobject_cast<QFileDialog*>(dialog);
        auto* sheetLineEdit = dialog->findChild<QLineEdit*>();
        switch (below(10)) {
        case 0:
        case 1:
            applicationKey();
            return;
        case 2:
        case 3:
            plainKey();
            return;
        case 4:
            if (panel)
                answerFilePanel(panel);
            else if (isUsable(sheetLineEdit))
                typeText();
            return;
        case 5:
            // The window behind is blocked: a click there changes nothing.
            mainWindowGesture();
            return;
        default:
            if (panel && chance(0.5)) {
                answerFilePanel(panel);
                return;
            }
            if (auto* sheet = qobject_cast<SettingsSheetView*>(dialog); sheet && chance(0.4)) {
                // The backup buttons lead to the file panels and the questions.
                QPushButton* button = pick(QList<QPushButton*>{sheet->exportButton(), sheet->exportButton(),
                                                               sheet->importButton(), sheet->importButton(),
                                                               sheet->wipeButton()});
                note(QStringLiteral("preferences: %1").arg(button->text()));
                click(button, button->rect().center());
                return;
            }
            clickAButtonOf(dialog);
            return;
        }
    }

    void popupGesture(QWidget* popup)
    {
        auto* menu = qobject_cast<QMenu*>(popup);
        QList<QAction*> actions;
        if (menu) {
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator() && action->isEnabled())
                    actions.append(action);
            }
        }
        if (actions.isEmpty() || chance(0.2)) {
            note(QStringLiteral("Escape on a popup"));
            key(Qt::Key_Escape);
            return;
        }
        QAction* action = pick(actions);
        // About is a window of its own; it is opened and closed elsewhere, not by the hundred.
        note(QStringLiteral("menu item \"%1\"").arg(action->text()));
        click(menu, menu->actionGeometry(action).center());
    }

    void menuBarGesture()
    {
        QList<QAction*> menus = m_window->menuBar()->actions();
        QAction* menu = pick(menus);
        note(QStringLiteral("menu bar \"%1\"").arg(menu->text()));
        click(m_window->menuBar(), m_window->menuBar()->actionGeometry(menu).center());
    }

    QList<WindowFrameView*> frames()
    {
        QList<WindowFrameView*> shown;
        for (const Workspace& workspace : manager().workspaces()) {
            WindowFrameView* frame = canvas().frameFor(workspace.id);
            if (isUsable(frame))
                shown.append(frame);
        }
        return shown;
    }

    void windowGesture(WindowFrameView* frame)
    {
        WindowHeaderBar* header = frame->header();
        WindowTabStrip* strip = header->tabStrip();
        const QString name = frame->workspace().name;
        switch (below(14)) {
        case 0:
            note(QStringLiteral("close window \"%1\"").arg(name));
            click(header->closeButton(), header->closeButton()->rect().center());
            return;
        case 1:
            note(QStringLiteral("minimize \"%1\"").arg(name));
            click(header->minimizeButton(), header->minimizeButton()->rect().center());
            return;
        case 2:
            note(QStringLiteral("fill \"%1\"").arg(name));
            click(header->maximizeButton(), header->maximizeButton()->rect().center());
            return;
        case 3: {
            note(QStringLiteral("drag header of \"%1\"").arg(name));
            QPushButton* add = strip->addButton();
            drag(header, add->mapTo(header, QPoint(add->width() + 6, add->height() / 2)), randomOffset(400));
            return;
        }
        case 4:
            if (!isUsable(frame->grip()))
                return;
            note(QStringLiteral("resize \"%1\" by its grip").arg(name));
            drag(frame->grip(), frame->grip()->rect().center(), randomOffset(300));
            return;
        case 5:
            if (frame->workspace().tabs.size() >= maximumTabs)
                return;
            note(QStringLiteral("add tab to \"%1\"").arg(name));
            click(strip->addButton(), strip->addButton()->rect().center());
            return;
        case 6:
        case 7: {
            const QList<WindowTabButton*> tabs = strip->tabButtons();
            if (tabs.isEmpty())
                return;
            WindowTabButton* tab = pick(tabs);
            if (isUsable(tab->closeControl()) && chance(0.4)) {
                note(QStringLiteral("close a tab of \"%1\"").arg(name));
                click(tab->closeControl(), tab->closeControl()->rect().center());
            } else if (isUsable(tab->label()) && chance(0.5)) {
                note(QStringLiteral("rename a tab of \"%1\"").arg(name));
                doubleClick(tab->label(), tab->label()->rect().center());
            } else if (isUsable(tab->label())) {
                note(QStringLiteral("switch to a tab of \"%1\"").arg(name));
                click(tab->label(), tab->label()->rect().center());
            }
            return;
        }
        case 8:
            if (!isUsable(header->titleView()))
                return;
            note(QStringLiteral("rename window \"%1\"").arg(name));
            doubleClick(header->titleView(), header->titleView()->rect().center());
            return;
        case 9:
        case 10: {
            QWidget* content = frame->contentArea();
            note(QStringLiteral("click in the terminal of \"%1\"").arg(name));
            click(content, somewhereIn(content));
            return;
        }
        case 11:
            note(QStringLiteral("click on the header of \"%1\"").arg(name));
            click(header, somewhereIn(header));
            return;
        case 12:
            note(QStringLiteral("right click in \"%1\"").arg(name));
            click(frame, somewhereIn(frame), Qt::RightButton);
            return;
        default:
            // A shell that ends on Ctrl+D ends its tab.
            if (chance(0.15)) {
                note(QStringLiteral("Ctrl+D to the focused terminal"));
                key(Qt::Key_D, Qt::ControlModifier);
            } else {
                typeText();
                key(Qt::Key_Return);
            }
            return;
        }
    }

    void dockGesture()
    {
        BottomDockView& dock = canvas().dock();
        switch (below(9)) {
        case 0:
            if (manager().workspaces().size() >= maximumWindows)
                return;
            note(QStringLiteral("dock: new window"));
            click(dock.newWorkspaceButton(), dock.newWorkspaceButton()->rect().center());
            return;
        case 1:
            note(QStringLiteral("dock: fit"));
            if (isUsable(dock.fitButton()))
                click(dock.fitButton(), dock.fitButton()->rect().center());
            return;
        case 2:
            note(QStringLiteral("dock: preferences"));
            click(dock.preferencesButton(), dock.preferencesButton()->rect().center());
            return;
        case 3:
            note(QStringLiteral("dock: tile button"));
            if (chance(0.5))
                click(dock.tileButton(), dock.tileButton()->rect().center());
            else
                QTest::mouseMove(windowOf(dock.tileButton()), inWindow(dock.tileButton(), dock.tileButton()->rect().center()));
            return;
        case 4:
        case 5:
            padGesture();
            return;
        default: {
            const QList<DockWorkspacePillView*> pills = dock.pills();
            if (pills.isEmpty())
                return;
            DockWorkspacePillView* pill = pick(pills);
            const QString name = pill->workspace().name;
            if (chance(0.5)) {
                note(QStringLiteral("dock: click pill \"%1\"").arg(name));
                click(pill, pill->rect().center());
            } else if (chance(0.5)) {
                note(QStringLiteral("dock: rename pill \"%1\"").arg(name));
                doubleClick(pill, pill->rect().center());
            } else {
                note(QStringLiteral("dock: menu of pill \"%1\"").arg(name));
                click(pill, pill->rect().center(), Qt::RightButton);
            }
            return;
        }
        }
    }

    void padGesture()
    {
        BottomDockView& dock = canvas().dock();
        QWidget* tile = dock.tileButton();
        QTest::mouseMove(windowOf(tile), inWindow(tile, tile->rect().center()));
        TilePresetPad* pad = dock.pad();
        if (!isUsable(pad))
            return;
        QList<QWidget*> targets = {pad->gridButton(), pad->rowsButton(), pad->columnsButton(), pad->saveButton()};
        for (SavedLayoutRowButton* row : pad->layoutRows())
            targets << row << row->renameButton() << row->deleteButton();
        targets.removeIf([](QWidget* widget) { return !isUsable(widget); });
        if (targets.isEmpty())
            return;
        QWidget* target = pick(targets);
        note(QStringLiteral("pad: %1").arg(QString::fromLatin1(target->metaObject()->className())));
        // The pointer goes there over the pad, as a hand does, then clicks.
        QTest::mouseMove(windowOf(target), inWindow(target, target->rect().center()));
        if (auto* row = qobject_cast<SavedLayoutRowButton*>(target))
            click(row, row->nameArea().center());
        else
            click(target, target->rect().center());
    }

    void mainWindowGesture()
    {
        const QList<WindowFrameView*> shown = frames();
        const int roll = below(20);
        if (roll < 9 && !shown.isEmpty()) {
            windowGesture(pick(shown));
        } else if (roll < 13) {
            dockGesture();
        } else if (roll < 15) {
            menuBarGesture();
        } else if (roll < 18) {
            applicationKey();
        } else if (roll < 19) {
            plainKey();
        } else {
            note(QStringLiteral("click on the empty canvas"));
            click(canvas().windowLayer(), somewhereIn(canvas().windowLayer()));
        }
    }

    void gesture()
    {
        if (!m_window->isVisible()) {
            // Quit was confirmed: the application would end here; the run goes on with the window.
            note(QStringLiteral("show the main window again"));
            m_window->show();
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget())
            popupGesture(popup);
        else if (QWidget* modal = QApplication::activeModalWidget())
            dialogGesture(modal);
        else if (QDialog* sheet = openSheet(); sheet && below(2) == 0)
            dialogGesture(sheet);
        else
            mainWindowGesture();
    }

    // The preferences or the guide, when one is open over the main window.
    QDialog* openSheet() const
    {
        for (QDialog* dialog : m_window->findChildren<QDialog*>()) {
            // A sheet sits on the window's own widgets; dialogs opened over it sit on the sheet.
            if (dialog->isVisible() && !qobject_cast<QDialog*>(dialog->parentWidget()))
                return dialog;
        }
        return nullptr;
    }

    void rejectOpenSheet() const
    {
        if (QDialog* sheet = openSheet())
            sheet->reject();
    }

    // Closes whatever is open, innermost first, until the run's own loop is reached.
    bool windDown()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return false;
        }
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
            return false;
        }
        // The preferences and the guide leave the menu bar live, so they are not modal.
        if (QDialog* sheet = openSheet()) {
            sheet->reject();
            return false;
        }
        return m_gestureLevels.empty();
    }

    void step()
    {
        const int level = QThread::currentThread()->loopLevel();
        m_driver.start();
        if (!m_gestureLevels.empty() && level <= m_gestureLevels.back())
            return;
        if (m_step >= m_steps) {
            if (windDown())
                m_run->quit();
            return;
        }
        ++m_step;
        if (m_step % 500 == 0)
            qInfo("random gestures: step %d of %d", m_step, m_steps);
        m_gestureLevels.push_back(level);
        gesture();
        // A pause of random length, not a wait for anything: the next gesture lands at any stage
        // of the deferred work (focus hand-backs, closings, glides), as a user's next move would.
        QTest::qWait(below(3) * 5);
        m_gestureLevels.pop_back();
    }

    static qint64 numberFromEnvironment(const char* name, qint64 fallback)
    {
        bool ok = false;
        const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
        return ok ? value : fallback;
    }

    void prepareFiles()
    {
        QDir().mkpath(m_home->home() + "/folder");
        m_home->write(m_home->home() + "/junk.json", "not a backup\n");
        QList<Workspace> windows = manager().workspaces();
        const auto backup = manager().exportConfiguration(true);
        QVERIFY(backup);
        m_home->write(m_home->home() + "/backup.json", *backup);
    }

    // Where what the user sees disagrees with the state object; empty when it agrees.
    QString viewsDisagreeingWithTheModel()
    {
        const QList<Workspace> windows = manager().workspaces();
        if (canvas().dock().pills().size() != windows.size())
            return QStringLiteral("%1 pills for %2 windows").arg(canvas().dock().pills().size()).arg(windows.size());
        for (const Workspace& workspace : windows) {
            if (!canvas().dock().pillFor(workspace.id))
                return "no pill for " + workspace.name;
            WindowFrameView* frame = canvas().frameFor(workspace.id);
            const bool shown = frame && frame->isVisible();
            if (shown == workspace.isMinimized)
                return (shown ? "minimized but shown: " : "not shown: ") + workspace.name;
        }
        return manager().hasActiveModal() ? QStringLiteral("the state object holds a modal") : QString();
    }

private slots:
    void initTestCase()
    {
        // The run goes on after a confirmed quit; nothing may end the application's loops.
        qApp->setQuitOnLastWindowClosed(false);
        testLogger = qInstallMessageHandler(dropPlatformNoise);
    }

    void randomGestures()
    {
        const auto seed = quint32(numberFromEnvironment("TARNWICK_GESTURE_SEED", QDateTime::currentMSecsSinceEpoch() % 1000000));
        m_steps = int(numberFromEnvironment("TARNWICK_GESTURE_STEPS", 500));
        m_log = qEnvironmentVariableIntValue("TARNWICK_GESTURE_LOG") != 0;
        qInfo("random gestures: TARNWICK_GESTURE_SEED=%u TARNWICK_GESTURE_STEPS=%d", seed, m_steps);
        m_random.seed(seed);

        m_home = std::make_unique<TestHome>();
        QDir().mkpath(m_home->home());
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        auto* canvasView = new CanvasView(m_terminals, m_menu, options);
        // A command always runs, so the quit key asks first.
        m_window = std::make_unique<MainWindow>(canvasView, m_menu, [] { return QStringList{"vim"}; });
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        prepareFiles();

        QEventLoop run;
        m_run = &run;
        m_driver.setSingleShot(true);
        m_driver.setInterval(0);
        connect(&m_driver, &QTimer::timeout, this, &RandomGestureTest::step);
        m_driver.start();
        run.exec();
        m_driver.stop();
        m_run = nullptr;

        const auto failed = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                qInfo().noquote() << "the last gestures:\n" + m_recent.join('\n');
        });
        // What the last gestures left to do runs to its end: a confirmed quit may close the
        // window, shown again here; the preferences or the guide they asked for open a moment
        // later and are not modal: closed as a user would, once they show. Then what the user
        // sees agrees with the state object.
        const auto settled = [&] {
            if (!m_window->isVisible())
                m_window->show();
            rejectOpenSheet();
            if (QApplication::activeModalWidget())
                return QStringLiteral("a modal dialog is open");
            if (manager().showSettingsSheet() || manager().showHelpSheet())
                return QStringLiteral("a sheet is open");
            return viewsDisagreeingWithTheModel();
        };
        QTRY_COMPARE(settled(), QString());
        m_window.reset();
        m_home.reset();
    }
};

QTEST_MAIN(RandomGestureTest)
#include "RandomGestureTest.moc"
