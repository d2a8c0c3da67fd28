/*
 * Drives WindowFrameView through a live CanvasView. Each test gets a fresh TestHome storage
 * directory and a 1200x742 canvas that is shown on screen over FakeTerminalSide. init builds these
 * and cleanup destroys them. Tests change the WorkspaceManager model, or click and drag the
 * frames' headers, grips and tab strips, and then check the frames the canvas builds, their
 * terminal hosts and the bytes written to state.json. drag and release send mouse events that
 * carry screen positions, so a frame moving under the pointer still gets its release where the
 * pointer is. openOnRealShells rebuilds the canvas over TerminalSessionManager for the tests that
 * need real shell processes.
 */
#include "../look/ContrastRatio.h"
#include "CanvasView.h"
#include "CornerResizeGrip.h"
#include "ElidedLabel.h"
#include "FakeTerminalSide.h"
#include "MenuCommands.h"
#include "MotionTimings.h"
#include "RecordJson.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"
#include "WindowFrameView.h"
#include "WindowShadow.h"
#include "WindowHeaderBar.h"
#include "WindowReach.h"
#include "WindowTabButton.h"
#include "WindowTabStrip.h"
#include "WindowTitleView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVariantAnimation>
#include <QtTest>

#include <algorithm>

// Counts the resize events a widget receives.
class ResizeCounter : public QObject
{
public:
    // Incremented once per QEvent::Resize seen, including resizes the watched widget receives
    // before it is shown.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        // Returning false lets the event continue to the widget, so counting changes nothing about
        // the resize.
        return false;
    }
};

class WindowFrameViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Assigned a fresh FakeTerminalSide in init, so state left by one test does not carry into the
    // next.
    FakeTerminalSide m_terminals;
    std::unique_ptr<TerminalSessionManager> m_shells;  // real shells, for the tests of shells
    MenuCommands m_menu;
    std::unique_ptr<CanvasView> m_canvas;

    WorkspaceManager& manager() { return m_canvas->manager(); }
    QString statePath() const { return m_home->storage() + "/state.json"; }
    // Assumes at least one window; the fresh canvas opens with one, named "Workspace 1" in the
    // rename tests.
    QUuid firstId() { return manager().workspaces().first().id; }
    // Returns null for a window that has no frame, as after minimize or removal, which several
    // tests check with QVERIFY(!frame(id)).
    WindowFrameView* frame(const QUuid& id) { return m_canvas->frameFor(id); }

    // Two windows side by side, the second focused.
    void twoWindows()
    {
        // The created window comes second and ends up focused, as the tests that call this rely
        // on.
        manager().createWorkspace("Second");
        QList<Workspace> windows = manager().workspaces();
        windows[0].x = 20;
        windows[0].y = 20;
        windows[1].x = 500;
        windows[1].y = 300;
        manager().setWorkspaces(windows);
        // Saving here gives the tests that snapshot state.json a baseline already on disk, so a
        // later unchanged read means nothing more was written.
        manager().saveState();
    }

    // Presses at `from` and moves the pointer by `by`; returns where the pointer is, on screen.
    static QPointF drag(QWidget* widget, QPoint from, QPoint by)
    {
        // The screen position is taken before the press, because the widget may move once the move
        // is handled.
        const QPointF pressed = widget->mapToGlobal(QPointF(from));
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        // Qt::NoButton as the event's button and Qt::LeftButton in the held buttons, as for a real
        // move with the button down.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), pressed + QPointF(by), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
        return pressed + QPointF(by);
    }
    // Releases at a point on screen; the widget may have moved under the pointer meanwhile.
    static void release(QWidget* widget, QPointF onScreen)
    {
        // The local position is worked out from the screen point at release time, so if the frame
        // moved during the drag the release lands at its new local coordinates.
        QMouseEvent up(QEvent::MouseButtonRelease, widget->mapFromGlobal(onScreen), onScreen, Qt::LeftButton,
                       Qt::NoButton, {});
        QApplication::sendEvent(widget, &up);
    }

    // The canvas again, on the real terminal side: every tab runs a shell.
    void openOnRealShells()
    {
        // The old canvas is destroyed before the terminal side it was built on is replaced.
        m_canvas.reset();
        m_shells = std::make_unique<TerminalSessionManager>();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_canvas = std::make_unique<CanvasView>(*m_shells, m_menu, options);
        m_canvas->resize(1200, 742);
        m_canvas->show();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_terminals = FakeTerminalSide();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        m_canvas->resize(1200, 742);
        m_canvas->show();
    }
    void cleanup()
    {
        // The canvas goes first because it was built over m_terminals or m_shells, m_menu and the
        // storage directory; the shells and the directory are released after it.
        m_canvas.reset();
        m_shells.reset();
        m_home.reset();
    }

    void contentHostsTheActiveTabsTerminalAndGetsItBack()
    {
        const QUuid id = firstId();
        // The host sits in the frame's content area and carries the active tab's terminal view as
        // its child.
        TerminalContainerView* host = frame(id)->terminalHost();
        QVERIFY(host);
        const QUuid firstTab = manager().workspaces()[0].tabs[0].id;
        QCOMPARE(host->tabId(), firstTab);
        QCOMPARE(host->parentWidget(), frame(id)->contentArea());
        ClickableTerminalView* firstView = host->terminalView();
        QCOMPARE(firstView->parentWidget(), host);

        manager().addTab(id);
        const QUuid secondTab = manager().workspaces()[0].tabs[1].id;
        QCOMPARE(frame(id)->terminalHost()->tabId(), secondTab);
        // The deactivated view is unparented and hidden, not destroyed: reactivating the tab at
        // 313 puts the very same pointer back.
        QCOMPARE(firstView->parentWidget(), nullptr);
        QVERIFY(!firstView->isVisible());

        manager().setActiveTab(id, firstTab);
        QCOMPARE(frame(id)->terminalHost()->terminalView(), firstView);
        QVERIFY(firstView->isVisible());
    }

    void terminalAndShellSurviveRedrawsMinimizeAndRestore()
    {
        // Real shells are needed so a process id can show that the shell itself survives.
        openOnRealShells();
        const QUuid id = firstId();
        const QUuid tab = manager().workspaces()[0].tabs[0].id;
        WindowFrameView* frameBefore = frame(id);
        ClickableTerminalView* view = frame(id)->terminalHost()->terminalView();
        // The shell starts asynchronously, so the test waits until its pid is known.
        QTRY_VERIFY(m_shells->getShellPid(tab).has_value());
        const std::optional<pid_t> shell = m_shells->getShellPid(tab);
        // A hundred rounds of running-state, process-name, full-list and focus updates; the
        // odd/even and modulo-3 patterns make each update actually change something most rounds.
        for (int i = 0; i < 100; ++i) {
            manager().setRunningTabIds(i % 2 ? QSet<QUuid>{tab} : QSet<QUuid>{});
            manager().setForegroundProcessNames({{tab, QString("job%1").arg(i)}});
            manager().setWorkspaces(manager().workspaces());
            manager().setFocusedWorkspaceId(i % 3 ? std::optional(id) : std::nullopt);
        }
        // The frame and view pointers are unchanged, so these updates redraw the existing widgets
        // instead of rebuilding them.
        QCOMPARE(frame(id), frameBefore);
        QCOMPARE(frame(id)->terminalHost()->terminalView(), view);

        // Minimizing removes the frame but keeps the view, hidden and parentless; after restoring
        // it, the same pid shows the shell was not restarted.
        manager().toggleMinimize(id);
        QVERIFY(!frame(id));
        QVERIFY(!view->isVisible());
        QCOMPARE(view->parentWidget(), nullptr);
        manager().toggleMinimize(id);
        QCOMPARE(frame(id)->terminalHost()->terminalView(), view);
        QCOMPARE(m_shells->getShellPid(tab), shell);
    }

    void shadowReachesPastEveryEdge()
    {
        twoWindows();  // the first unfocused, the second focused
        for (const WorkspaceTheme theme : WorkspaceTheme::allCases()) {
            manager().setTheme(theme);
            for (const Workspace& workspace : manager().workspaces()) {
                WindowFrameView* window = frame(workspace.id);
                WindowShadow* shadow = window->shadow();
                // The shadow is rendered on its own into a transparent image of its size, so any
                // alpha outside the window comes from the shadow alone.
                QImage image(shadow->size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                shadow->render(&image, {}, {}, QWidget::RenderFlags());
                // Moves the window's geometry into the shadow image's coordinates by subtracting
                // the shadow's position; this assumes both share a parent.
                const QRect drawn = window->geometry().translated(-shadow->pos());
                const QPoint middle = drawn.center();
                // One pixel just outside the middle of each of the four edges must have some
                // alpha, for every theme and for both the focused and the unfocused window.
                const QList<QPoint> outside = {{middle.x(), drawn.top() - 1}, {middle.x(), drawn.bottom() + 1},
                                               {drawn.left() - 1, middle.y()}, {drawn.right() + 1, middle.y()}};
                for (const QPoint& point : outside)
                    QVERIFY2(qAlpha(image.pixel(point)) > 0,
                             qPrintable(QString("%1 at %2,%3").arg(workspace.name).arg(point.x()).arg(point.y())));
            }
        }
    }

    // The stored frame is 200x100 at x -30, but it is drawn at x 0 and 260x160. Clamping to the
    // canvas and to the minimum size only affects drawing: the stored width stays 200.
    void frameFollowsStoredFrameWithinItsRules()
    {
        QList<Workspace> windows = manager().workspaces();
        windows[0].x = -30;
        windows[0].width = 200;
        windows[0].height = 100;
        manager().setWorkspaces(windows);
        const QRect drawn = frame(firstId())->geometry();
        QCOMPARE(drawn.x(), 0);
        QCOMPARE(drawn.size(), QSize(260, 160));
        QCOMPARE(manager().workspaces()[0].width, 200.0);
    }

    void maximizedWindowIsDrawnOverTheCanvasAndReturns()
    {
        manager().toggleMaximize(firstId());
        // Maximized, the frame fills the window area with a 4 inset on every side: 1192 = 1200 -
        // 8, and 692 implies an area 700 high inside the 742-high canvas.
        QCOMPARE(frame(firstId())->geometry(), QRect(4, 4, 1192, 692));
        // The resize grip is hidden while the window is maximized; toggling again puts the frame
        // back at its stored rectangle.
        QVERIFY(frame(firstId())->grip()->isHidden());
        manager().toggleMaximize(firstId());
        QCOMPARE(frame(firstId())->geometry(), QRect(20, 20, 700, 460));
    }

    void focusedWindowIsOnTopWithDot()
    {
        twoWindows();
        const QUuid first = firstId();
        const QUuid second = manager().workspaces()[1].id;
        // Stacking is read from the order of the window layer's children, where a later child is
        // drawn over an earlier one.
        const QList<QObject*> order = m_canvas->windowLayer()->children();
        QVERIFY(order.indexOf(frame(second)) > order.indexOf(frame(first)));
        QVERIFY(frame(second)->header()->titleView()->showsDot());
        QVERIFY(!frame(first)->header()->titleView()->showsDot());
        manager().focusWorkspace(first);
        const QList<QObject*> after = m_canvas->windowLayer()->children();
        QVERIFY(after.indexOf(frame(first)) > after.indexOf(frame(second)));
    }

    // Each of these clicks makes the state object redraw, move or remove the very frame whose
    // member named the window; the operation must still act on that window to its end.
    void clicksThatRedrawOrRemoveTheirOwnFrame_data()
    {
        QTest::addColumn<QString>("click");
        QTest::newRow("terminal of the unfocused window") << "terminal";
        QTest::newRow("[ - ] of the focused window") << "minimize";
        QTest::newRow("[ x ] of the focused window, no confirmation") << "close";
    }

    void clicksThatRedrawOrRemoveTheirOwnFrame()
    {
        QFETCH(QString, click);
        twoWindows();
        // Turns off the confirmation so that [ x ] removes the window at once, without a dialog.
        manager().setConfirmCloseTab(false);
        const QUuid first = firstId();
        const QUuid second = manager().workspaces()[1].id;
        if (click == "terminal") {
            // A click in the unfocused window's terminal focuses that window, and both frames
            // stay.
            QTest::mouseClick(frame(first)->terminalHost()->terminalView(), Qt::LeftButton, {}, QPoint(40, 40));
            QCOMPARE(manager().focusedWorkspaceId(), std::optional(first));
            QVERIFY(frame(first) && frame(second));
        } else if (click == "minimize") {
            QTest::mouseClick(frame(second)->header()->minimizeButton(), Qt::LeftButton);
            // Only the clicked window is minimized, and focus passes to the remaining window.
            QVERIFY(manager().workspaces()[1].isMinimized);
            QVERIFY(!manager().workspaces()[0].isMinimized);
            QVERIFY(!frame(second));
            QCOMPARE(manager().focusedWorkspaceId(), std::optional(first));
        } else {
            QTest::mouseClick(frame(second)->header()->closeButton(), Qt::LeftButton);
            QCOMPARE(manager().workspaces().size(), 1);
            QCOMPARE(manager().workspaces()[0].id, first);
            QVERIFY(!frame(second));
            QCOMPARE(manager().focusedWorkspaceId(), std::optional(first));
            // The closed window is pushed onto the closed stack, which now holds one entry.
            QCOMPARE(manager().closedStack().size(), 1);
        }
    }

    void titleAndTabLabels()
    {
        const QUuid id = firstId();
        manager().renameWorkspace(id, "Build");
        // The added tab becomes the active one, so tabs[1] ("build") is the active tab when it is
        // marked running.
        manager().addTab(id, QString("build"), std::nullopt);
        const Workspace window = manager().workspaces().first();
        manager().setRunningTabIds({window.tabs[1].id});
        WindowHeaderBar* header = frame(id)->header();
        // The title and the running tab's label carry a star. The active tab's label is in
        // brackets and an inactive one is padded with spaces: " Tab 1 " now, and " build* " after
        // switching.
        QCOMPARE(header->titleView()->text(), QString("[ Build* ]"));
        const QList<WindowTabButton*> tabs = header->tabStrip()->tabButtons();
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs[0]->labelText(), QString(" Tab 1 "));
        QCOMPARE(tabs[1]->labelText(), QString("[build*]"));
        QVERIFY(tabs[0]->hasCloseControl() && tabs[1]->hasCloseControl());

        manager().setActiveTab(id, window.tabs[0].id);
        QCOMPARE(header->tabStrip()->tabButtons()[1]->labelText(), QString(" build* "));
    }

    void glideEndsOnTheStoredFramesAndResizesEachTerminalOnce()
    {
        // Only the window glide is given a duration, 150 ms, so no other animation interferes with
        // the geometry checks.
        MotionTimings timings = MotionTimings::none();
        timings.windowGlideMs = 150;
        m_canvas->setMotionTimings(timings);
        twoWindows();
        const QSizeF area = m_canvas->canvasAreaSize();
        QList<WindowFrameView*> frames;
        std::vector<std::unique_ptr<ResizeCounter>> resizes;
        QList<QRect> before;
        for (const Workspace& workspace : manager().workspaces()) {
            frames.append(frame(workspace.id));
            resizes.push_back(std::make_unique<ResizeCounter>());
            // The counters watch the terminal views, which must be resized once per glide and not
            // at every animation step.
            frames.last()->terminalHost()->terminalView()->installEventFilter(resizes.back().get());
            before.append(frames.last()->geometry());
        }
        const auto glidingEnded = [&] {
            return std::none_of(frames.begin(), frames.end(), [](WindowFrameView* f) { return f->isGliding(); });
        };
        const auto drawnAsStored = [&] {
            for (int i = 0; i < frames.size(); ++i) {
                const Workspace& stored = manager().workspaces()[i];
                QCOMPARE(frames[i]->geometry(), QRectF(stored.x, stored.y, stored.width, stored.height).toRect());
            }
        };

        // The model changes inside the lambda; the frames then animate from their old rectangles
        // toward the new stored ones.
        m_canvas->glide([&] { manager().applyDynamicVerticalColumns(area); });
        // The model has changed at once; the drawing starts where the windows were.
        for (int i = 0; i < frames.size(); ++i) {
            QVERIFY(frames[i]->isGliding());
            QCOMPARE(frames[i]->geometry(), before[i]);
        }
        QTRY_VERIFY(glidingEnded());
        drawnAsStored();
        for (const auto& counter : resizes)
            QCOMPARE(counter->count, 1);

        // A glide started during another one starts from where the windows are drawn. A
        // window is not laid out at its target (and back) before the first step either, as it
        // would be if the ends of a finished glide's animation were taken up as steps.
        const QRect tiled = frames[0]->geometry();
        std::vector<std::unique_ptr<ResizeCounter>> frameResizes;
        for (WindowFrameView* f : frames) {
            // These counters watch the frames themselves, to catch any synchronous resize when the
            // second glide starts.
            frameResizes.push_back(std::make_unique<ResizeCounter>());
            f->installEventFilter(frameResizes.back().get());
        }
        m_canvas->glide([&] { manager().undoTile(); });
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frameResizes[i]->count, 0);
            // Removed right after the check so that later animation steps are not counted.
            frames[i]->removeEventFilter(frameResizes[i].get());
        }
        // Halfway through, set on the animation rather than waited for.
        const QList<QVariantAnimation*> animations = frames[0]->findChildren<QVariantAnimation*>();
        // Finds the frame's running glide among its QVariantAnimation children; the assertion
        // fails if none is running.
        const auto glide = std::find_if(animations.begin(), animations.end(), [](QVariantAnimation* animation) {
            return animation->state() == QAbstractAnimation::Running;
        });
        QVERIFY(glide != animations.end());
        (*glide)->setCurrentTime((*glide)->duration() / 2);
        const QRect halfway = frames[0]->geometry();
        // Jumping to half the duration gives a geometry that is neither the tiled start nor the
        // target, so the third glide's starting point can be told apart.
        QVERIFY(halfway != tiled);
        m_canvas->glide([&] { manager().applyDynamicHorizontalRows(area); });
        // Starting a glide mid-glide leaves the frame exactly where it is drawn, with no jump.
        QCOMPARE(frames[0]->geometry(), halfway);
        QTRY_VERIFY(glidingEnded());
        drawnAsStored();
    }

    // A press on a tab's label that travels the drag distance moves the window and is no click;
    // a shorter one is the tab's click, and a double click still opens the rename.
    void pressOnATabLabel_data()
    {
        QTest::addColumn<int>("travel");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("moves");
        QTest::newRow("drag") << QApplication::startDragDistance() + 30 << false << true;
        // Travel equal to the drag distance counts as a drag, and one pixel less is a click, so
        // the threshold is inclusive.
        QTest::newRow("just the drag distance") << QApplication::startDragDistance() << false << true;
        QTest::newRow("a jittery click") << QApplication::startDragDistance() - 1 << false << false;
        QTest::newRow("double click") << 0 << true << false;
    }

    void pressOnATabLabel()
    {
        QFETCH(int, travel);
        QFETCH(bool, doubleClick);
        QFETCH(bool, moves);
        twoWindows();
        const QUuid id = firstId();
        // The added "logs" tab becomes the active one, so the first tab's button is inactive
        // before the press.
        manager().addTab(id, QString("logs"), std::nullopt);
        const Workspace before = manager().workspaces().first();
        // Focusing the second window leaves the first unfocused, so the test can see that both a
        // drag and a click focus it.
        manager().focusWorkspace(manager().workspaces()[1].id);
        WindowTabButton* firstTab = frame(id)->header()->tabStrip()->tabButtons().first();
        QWidget* label = firstTab->label();
        const QPoint centre = label->rect().center();
        if (doubleClick) {
            QTest::mouseClick(label, Qt::LeftButton, {}, centre);  // the first click of the two
            QTest::mouseDClick(label, Qt::LeftButton, {}, centre);
        } else {
            const QPointF pointer = drag(label, centre, QPoint(travel, 0));
            // While the button is still held, the frame has already moved if the press became a
            // drag, and stays put if it did not.
            QCOMPARE(frame(id)->geometry().x() != int(before.x), moves);
            release(label, pointer);
        }
        const Workspace after = manager().workspaces().first();
        QCOMPARE(after.x != before.x, moves);
        // A drag focuses the window on release; the click makes the tab active and focuses too.
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(id));
        // Only the click path activates the first tab; after a drag, "logs" stays active.
        QCOMPARE(after.activeTabId == std::optional(before.tabs.first().id), !moves);
        // The rename editor opens for the double click only; plain clicks and drags leave
        // editingTabId empty.
        QCOMPARE(frame(id)->header()->tabStrip()->editingTabId().has_value(), doubleClick);
    }

    // Scrolled away from the active tab, the strip brings a tab added with "[ + ]" into view.
    void addedTabComesIntoView()
    {
        const QUuid id = firstId();
        QList<Workspace> windows = manager().workspaces();
        // A 420-wide window cannot show all six tabs, so the strip has to scroll and shows its
        // earlier and later marks.
        windows[0].width = 420;
        manager().setWorkspaces(windows);
        WindowTabStrip* strip = frame(id)->header()->tabStrip();
        for (int i = 0; i < 5; ++i)
            strip->addButton()->click();
        QVERIFY(strip->tabButtons().last()->isVisible());
        QVERIFY(strip->earlierMark()->isVisible());
        QVERIFY(!strip->laterMark()->isVisible());

        QWheelEvent wheel(QPointF(5, 5), strip->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // Six wheel notches of 120 scroll the strip back to its start, hiding the last tab and
        // showing the later mark.
        for (int i = 0; i < 6; ++i)
            QApplication::sendEvent(strip, &wheel);
        QVERIFY(strip->tabButtons().first()->isVisible());
        QVERIFY(!strip->tabButtons().last()->isVisible());
        QVERIFY(strip->laterMark()->isVisible());
        manager().setForegroundProcessNames({});  // a poll redraws the window and keeps the scroll
        QVERIFY(strip->tabButtons().first()->isVisible());

        strip->addButton()->click();
        QVERIFY(strip->tabButtons().last()->isVisible());
        // The seventh tab is titled by count and shown in brackets as the active tab, scrolled
        // into view despite the earlier scroll.
        QCOMPARE(strip->tabButtons().last()->labelText(), QString("[Tab 7]"));
    }

    void headerControlsStandOutInBothThemes()
    {
        twoWindows();  // the first unfocused, the second focused
        // addTab replaces the list, so walk a copy of it.
        const QList<Workspace> windows = manager().workspaces();
        for (const Workspace& workspace : windows)
            manager().addTab(workspace.id, QString("logs"), std::nullopt);
        for (const WorkspaceTheme theme : WorkspaceTheme::allCases()) {
            manager().setTheme(theme);
            for (const Workspace& workspace : manager().workspaces()) {
                WindowHeaderBar* header = frame(workspace.id)->header();
                const QImage image = header->grab().toImage();
                // The header background is sampled at the middle of row 1, above the controls.
                const QColor background = image.pixelColor(header->width() / 2, 1);
                // The first tab is inactive because the "logs" tab added above became active.
                WindowTabButton* inactiveTab = header->tabStrip()->tabButtons().first();
                const QList<QWidget*> controls = {header->minimizeButton(), header->maximizeButton(),
                                                  header->closeButton(), header->tabStrip()->addButton(),
                                                  inactiveTab->label(), inactiveTab->closeControl()};
                for (QWidget* control : controls) {
                    const QRect area(control->mapTo(header, QPoint(0, 0)), control->size());
                    // Each control needs a contrast ratio of at least 3 against that background,
                    // in every theme and in both the focused and the unfocused window.
                    QVERIFY2(ContrastRatio::strongest(image, area, background) >= 3,
                             qPrintable(QString("%1 in %2").arg(control->metaObject()->className(), workspace.name)));
                }
            }
        }
    }

    void addButtonTitlesByCountAndFocuses()
    {
        twoWindows();
        const QUuid id = firstId();
        frame(id)->header()->tabStrip()->addButton()->click();
        // The new tab's title comes from the tab count, "Tab 2" for the second tab; the click also
        // focuses the unfocused first window.
        QCOMPARE(manager().workspaces().first().tabs.last().title, QString("Tab 2"));
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(id));
        QVERIFY(frame(id)->header()->tabStrip()->tabButtons().first()->hasCloseControl());
    }

    void titleRenameCommit_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("stored");
        // A draft made only of blanks, including tab and no-break space, keeps the old name; any
        // other draft is stored without trimming.
        QTest::newRow("blank keeps the name") << "   " << "Workspace 1";
        QTest::newRow("tab and no-break space are blanks") << "\t\u00A0" << "Workspace 1";
        QTest::newRow("blanks around are kept") << "  Logs  " << "  Logs  ";
    }

    void titleRenameCommit()
    {
        QFETCH(QString, draft);
        QFETCH(QString, stored);
        WindowHeaderBar* header = frame(firstId())->header();
        emit header->titleView()->doubleClicked();
        QVERIFY(header->isRenaming());
        // While the title field is open, the terminal may not take keyboard focus.
        QVERIFY(!frame(firstId())->terminalMayTakeFocus());
        const QByteArray before = TestHome::read(statePath());
        header->titleField()->setText(draft);
        QTest::keyClick(header->titleField(), Qt::Key_Return);
        QVERIFY(!header->isRenaming());
        QCOMPARE(manager().workspaces().first().name, stored);
        // state.json changes exactly when the stored name changes, so a blank draft writes
        // nothing.
        QCOMPARE(TestHome::read(statePath()) == before, stored == "Workspace 1");
    }

    void leavingTheRenameFieldCommitsIt()
    {
        // Focus changes need an active window, so the test waits for the canvas to become active
        // before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(m_canvas.get()));
        WindowHeaderBar* header = frame(firstId())->header();
        emit header->titleView()->doubleClicked();
        QVERIFY(header->titleField()->hasFocus());
        header->titleField()->setText("Logs");
        // Moving focus away from the field commits the draft and gives the terminal back its right
        // to focus.
        m_canvas->setFocus();
        QVERIFY(!header->isRenaming());
        QCOMPARE(manager().workspaces().first().name, QString("Logs"));
        QVERIFY(frame(firstId())->terminalMayTakeFocus());
    }

    void renameOfAClosedWindowWritesNothing()
    {
        twoWindows();
        const QUuid id = firstId();
        WindowHeaderBar* header = frame(id)->header();
        emit header->titleView()->doubleClicked();
        header->titleField()->setText("Gone");
        // The frame goes away with its window; the open field is dropped with it.
        manager().setConfirmCloseTab(false);
        // The window is removed while its title field still holds "Gone"; nothing containing that
        // text may reach state.json.
        manager().requestRemoveWorkspace(id);
        QVERIFY(!frame(id));
        QVERIFY(!TestHome::read(statePath()).contains("Gone"));
    }

    void headerDragPreviewsThenSnapsAndFocusesOnRelease()
    {
        twoWindows();
        const QUuid first = firstId();
        WindowFrameView* view = frame(first);
        const QByteArray before = TestHome::read(statePath());
        // The header is dragged by (-80, 30) from the window at (20, 20), so x would be -60 and is
        // drawn clamped to 0, while y is 50.
        const QPointF pointer = drag(view, QPoint(200, 10), QPoint(-80, 30));
        QCOMPARE(view->geometry().topLeft(), QPoint(0, 50));
        // During the drag only the preview moves: nothing is saved and focus has not changed yet.
        QCOMPARE(TestHome::read(statePath()), before);
        QVERIFY(manager().focusedWorkspaceId() != first);
        release(view, pointer);
        QCOMPARE(manager().focusedWorkspaceId(), std::optional(first));
        const Workspace moved = manager().workspaces().first();
        // After release the stored x may be snapped, but it is never left of 0; y 50 is both
        // stored and saved.
        QVERIFY(moved.x >= 0);
        QCOMPARE(moved.y, 50.0);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(statePath()))->first().y, 50.0);
    }

    void maximizedWindowCannotBeDragged()
    {
        const QUuid id = firstId();
        manager().toggleMaximize(id);
        const Workspace before = manager().workspaces().first();
        WindowFrameView* view = frame(id);
        // Dragging the header of a maximized window changes neither the stored window nor the
        // drawn frame.
        release(view, drag(view, QPoint(300, 10), QPoint(100, 100)));
        QCOMPARE(manager().workspaces().first(), before);
        QCOMPARE(view->geometry(), QRect(4, 4, 1192, 692));
    }

    void gripResizeStopsAtMinimumAndKeepsFocus()
    {
        twoWindows();
        const QUuid first = firstId();
        CornerResizeGrip* grip = frame(first)->grip();
        const std::optional<QUuid> focused = manager().focusedWorkspaceId();
        // Dragging the grip up and left by 500 stops at the 260x160 minimum.
        const QPointF pointer = drag(grip, QPoint(5, 5), QPoint(-500, -500));
        QCOMPARE(frame(first)->geometry().size(), QSize(260, 160));
        release(grip, pointer);
        const Workspace resized = manager().workspaces().first();
        QCOMPARE(QSizeF(resized.width, resized.height), QSizeF(260, 160));
        // Resizing does not move focus, which stays on the second window, and the minimum width is
        // what gets saved.
        QCOMPARE(manager().focusedWorkspaceId(), focused);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(statePath()))->first().width, 260.0);
    }

    // The frame's header must lie entirely above WindowReach::grabHeight.
    void headerFitsTheStripKeptOnTheCanvas()
    {
        // Windows are kept on the canvas by a strip of this height: the whole header must fit.
        QVERIFY(frame(firstId())->header()->geometry().bottom() < WindowReach::grabHeight);
    }

    void modalKeepsTerminalsFromTheKeyboard()
    {
        QVERIFY(frame(firstId())->terminalMayTakeFocus());
        // While the settings sheet is shown, the terminals may not take keyboard focus.
        manager().setShowSettingsSheet(true);
        QVERIFY(!frame(firstId())->terminalMayTakeFocus());
    }

    void processLabelAndTooltipShowPlainText()
    {
        const QUuid tab = manager().workspaces().first().tabs.first().id;
        manager().setForegroundProcessNames({{tab, "<b>vim</b>"}});
        ElidedLabel* label = frame(firstId())->header()->processLabel();
        // The label shows the process name literally, and the tooltip escapes the markup so it is
        // not rendered as rich text.
        QCOMPARE(label->text(), QString("<b>vim</b>"));
        QVERIFY(label->toolTip().contains("&lt;b&gt;vim"));
    }

    // A file may leave out the active tab or name a tab that is not there: the window then shows
    // its first tab, and the header speaks of that tab too.
    void headerFollowsTheShownTabWhateverTheStoredId_data()
    {
        QTest::addColumn<bool>("storedIdNamesNoTab");
        QTest::newRow("no active tab id") << false;
        QTest::newRow("an id of no tab") << true;
    }
    void headerFollowsTheShownTabWhateverTheStoredId()
    {
        QFETCH(bool, storedIdNamesNoTab);
        const QUuid id = firstId();
        manager().addTab(id, QString("second"), std::nullopt);
        QList<Workspace> windows = manager().workspaces();
        // Either no stored active tab, or a fresh UUID that matches none of the window's tabs.
        windows[0].activeTabId = storedIdNamesNoTab ? std::optional(QUuid::createUuid()) : std::nullopt;
        manager().setWorkspaces(windows);
        const QUuid firstTab = windows[0].tabs[0].id;
        manager().setRunningTabIds({firstTab});
        manager().setForegroundProcessNames({{firstTab, "sleep"}, {windows[0].tabs[1].id, "zsh"}});

        WindowHeaderBar* header = frame(id)->header();
        QCOMPARE(frame(id)->terminalHost()->tabId(), firstTab);
        QCOMPARE(header->processLabel()->text(), QString("sleep"));
        // The first tab is shown and treated as active, bracketed and starred as running, and the
        // process label reports its "sleep", not the second tab's "zsh".
        QCOMPARE(header->tabStrip()->tabButtons()[0]->labelText(), QString("[Tab 1*]"));
        QCOMPARE(header->tabStrip()->tabButtons()[1]->labelText(), QString(" second "));
    }

    void refitsOnlyWhenFittedAndResized()
    {
        QList<Workspace> windows = manager().workspaces();
        windows[0].width = 1150;
        windows[0].height = 650;
        manager().setWorkspaces(windows);
        const Workspace before = manager().workspaces().first();
        // The canvas shrinks below the window's width, yet the unfitted window stays exactly as
        // stored.
        m_canvas->resize(1100, 700);
        QCOMPARE(manager().workspaces().first(), before);
        manager().fitToCanvas(m_canvas->canvasAreaSize());
        QVERIFY(manager().isFitted());
        const Workspace fitted = manager().workspaces().first();
        // Once fitted, a canvas resize refits the window, and the new frame is saved to
        // state.json.
        m_canvas->resize(960, 640);
        QVERIFY(manager().workspaces().first() != fitted);
        QCOMPARE(RecordJson::decodeWorkspaces(TestHome::read(statePath()))->first(), manager().workspaces().first());
    }
};

QTEST_MAIN(WindowFrameViewTest)
#include "WindowFrameViewTest.moc"
