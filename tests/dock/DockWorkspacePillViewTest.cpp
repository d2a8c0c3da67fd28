/*
 * Tests the dock's per-window pill against a WorkspaceManagerFixture that init rebuilds for each
 * test with three windows, Alpha, a minimized Beta and Gamma, and cleanup drops. pillFor builds
 * and shows a pill as the dock would. Each test then sends it synthetic clicks, keys, enter,
 * context-menu or drag events and checks the manager's workspaces, the fixture's recorded terminal
 * calls or the written state file. The static helpers formattedTitle, lookFor and trimmedName are
 * also checked directly against data rows.
 */
#include "DockWorkspacePillView.h"
#include "NamedColors.h"
#include "TestHome.h"
#include "WorkspaceManagerFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

// Declared as metatypes so QTest::addColumn and QFETCH can carry State and Look values between the
// data and test functions.
Q_DECLARE_METATYPE(DockWorkspacePillView::State)
Q_DECLARE_METATYPE(DockWorkspacePillView::Look)

class DockWorkspacePillViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> m_fixture;
    // The windows as init registered them; tests take ids from here because ids are made afresh
    // for each test.
    QList<Workspace> m_windows;

    WorkspaceManager& manager() { return *m_fixture->manager; }
    // Looks the window up by index on every call, so a check made after an action sees the
    // manager's current state.
    const Workspace& current(qsizetype index) { return manager().workspaces().at(index); }

    // A pill for window `index`, as the dock would build it, shown in a window of its own.
    std::unique_ptr<DockWorkspacePillView> pillFor(qsizetype index)
    {
        auto pill = std::make_unique<DockWorkspacePillView>(manager());
        const Workspace& workspace = current(index);
        // The focused flag is true only when the manager's focused id is this window and the
        // window is not minimized.
        pill->setWorkspace(workspace, manager().focusedWorkspaceId() == workspace.id && !workspace.isMinimized);
        // Sized to its own hint so rect().center() lands on the pill's content, which the click,
        // double-click and drop helpers all aim at.
        pill->resize(pill->sizeHint());
        pill->show();
        return pill;
    }

    // Plain text dragged onto the pill and dropped; returns whether the drop was accepted.
    static bool drop(DockWorkspacePillView& pill, const QString& text)
    {
        QMimeData mime;
        mime.setText(text);
        const QPoint centre = pill.rect().center();
        QDragEnterEvent enter(centre, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pill, &enter);
        // If the enter event left the pill untargeted, no drop is sent and the helper reports a
        // refusal, as a real drag rejected on entry would end.
        if (!pill.isTargeted())
            return false;
        // The drop lands at the same centre as the enter event, with the same mime data and
        // action.
        QDropEvent dropped(QPointF(centre), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pill, &dropped);
        return dropped.isAccepted();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WorkspaceManagerFixture>();
        // The third argument marks Beta minimized at (40, 40, 300x200); the order Alpha, Beta,
        // Gamma is the baseline the reorder checks compare against.
        m_windows = m_fixture->useWindows({WorkspaceManagerFixture::window("Alpha"),
                                           WorkspaceManagerFixture::window("Beta", QRectF(40, 40, 300, 200), true),
                                           WorkspaceManagerFixture::window("Gamma")});
    }
    void cleanup() { m_fixture.reset(); }

    // Title rule in the rows: the name inside "[ " and " ]", then " (n)" only when there is more
    // than one tab, then "*" when a tab runs; two running tabs give "[ Workspace 1 (2)* ]".
    void titleCarriesTabCountAndRunningMark_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("title");
        QTest::newRow("one tab") << 1 << false << "[ Workspace 1 ]";
        QTest::newRow("three tabs") << 3 << false << "[ Workspace 1 (3) ]";
        QTest::newRow("two tabs running") << 2 << true << "[ Workspace 1 (2)* ]";
        QTest::newRow("one tab running") << 1 << true << "[ Workspace 1* ]";
    }
    void titleCarriesTabCountAndRunningMark()
    {
        QFETCH(int, tabs);
        QFETCH(bool, running);
        QFETCH(QString, title);
        QCOMPARE(DockWorkspacePillView::formattedTitle("Workspace 1", tabs, running), title);

        // The same through a live pill: the running mark comes from the polled tab ids.
        Workspace window = WorkspaceManagerFixture::window("Workspace 1", QRectF(0, 0, 300, 200), false, tabs);
        // Replaces init's three windows with this single one, so pill 0 is the window under test.
        m_fixture->useWindows({window});
        // Marking only the last tab as running is enough for the running mark to appear.
        if (running)
            manager().setRunningTabIds({window.tabs.last().id});
        QCOMPARE(pillFor(0)->title(), title);
    }

    // Rows are ordered by precedence: drop target over focus, focus over minimized, minimized over
    // hover, hover over plain; each State row also sets a lower flag to show the higher one wins.
    void lookFollowsTheFirstMatchingState_data()
    {
        const ThemePalette palette = WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette();
        // Keeps the theme colour's RGB and multiplies its alpha by opacity; accentCyan at 0.32 is
        // the same cyan at 0.32 of its alpha.
        const auto color = [](const ThemeColor& c, double opacity = 1) {
            return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha * opacity));
        };
        using namespace NamedColors;
        using Look = DockWorkspacePillView::Look;
        using State = DockWorkspacePillView::State;
        QTest::addColumn<State>("state");
        QTest::addColumn<Look>("look");
        QTest::newRow("drop target wins over focus")
            << State{true, true, false, false}
            << Look{color(palette.accentCyan, 0.32), color(palette.accentCyan), 1.5, color(green)};
        QTest::newRow("focused")
            << State{false, true, false, true}
            << Look{color(palette.dockFocusedPillBg), color(palette.dockFocusedPillBorder), 1.5, color(green)};
        QTest::newRow("minimized, even while hovered")
            << State{false, false, true, true} << Look{color(yellow, 0.08), color(yellow, 0.3), 1, color(yellow, 0.85)};
        QTest::newRow("hovered")
            << State{false, false, false, true} << Look{color(white, 0.1), color(white, 0.25), 1, color(white, 0.85)};
        QTest::newRow("plain")
            << State{false, false, false, false}
            << Look{color(palette.dockInactivePillBg), color(white, 0.1), 1, color(white, 0.85)};
    }
    void lookFollowsTheFirstMatchingState()
    {
        QFETCH(DockWorkspacePillView::State, state);
        QFETCH(DockWorkspacePillView::Look, look);
        const ThemePalette palette = WorkspaceTheme(WorkspaceTheme::cyberCanvas).palette();
        QCOMPARE(DockWorkspacePillView::lookFor(state, palette), look);
    }

    // Only leading and trailing whitespace goes; inner runs stay, an empty or all-blank entry
    // keeps the old name "Alpha", and markup is saved as literal text.
    void renameCommitsTheTrimmedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("spaces around") << "  build  " << "build";
        QTest::newRow("tabs around") << "\tbuild\t" << "build";
        QTest::newRow("inner spaces kept") << " my  box " << "my  box";
        QTest::newRow("only blanks keep the name") << "   \t " << "Alpha";
        QTest::newRow("empty keeps the name") << "" << "Alpha";
        QTest::newRow("same name") << "Alpha" << "Alpha";
        QTest::newRow("markup stays text") << "<b>x</b> & y" << "<b>x</b> & y";
    }
    void renameCommitsTheTrimmedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        const auto pill = pillFor(0);
        // A double-click at the centre opens the name field, filled with the current name.
        QTest::mouseDClick(pill.get(), Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(pill->isEditingName());
        QCOMPARE(pill->nameField()->text(), QString("Alpha"));
        pill->nameField()->setText(typed);
        QTest::keyClick(pill->nameField(), Qt::Key_Return);
        QVERIFY(!pill->isEditingName());
        QCOMPARE(current(0).name, saved);
        // A committed name reaches the state file.
        if (saved != "Alpha")
            QVERIFY(TestHome::read(m_fixture->statePath()).contains(saved.toUtf8()));
    }

    void doubleClickAsksForTheTerminalNoMoreThanAClick()
    {
        // A terminal focus request after the field opened would take the keyboard from it.
        const auto pill = pillFor(0);
        m_fixture->terminals.calls.clear();
        QTest::mouseClick(pill.get(), Qt::LeftButton, {}, pill->rect().center());
        const QStringList afterClick = m_fixture->terminals.calls;
        QVERIFY(!afterClick.isEmpty());
        // Focus moves to Gamma first, so the next click on Alpha is again a real focus change like
        // the baseline click; the double-click after it must then add no terminal calls of its
        // own.
        manager().focusWorkspace(m_windows[2].id);
        m_fixture->terminals.calls.clear();
        QTest::mouseClick(pill.get(), Qt::LeftButton, {}, pill->rect().center());
        QTest::mouseDClick(pill.get(), Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(pill->isEditingName());
        QCOMPARE(m_fixture->terminals.calls, afterClick);
    }

    void trimmingKeepsLineBreaks()
    {
        QCOMPARE(DockWorkspacePillView::trimmedName(" \nname\u00A0"), QString("\nname"));
    }

    void renameFieldGrowsWithThePill()
    {
        auto pill = pillFor(0);
        // Opens the field directly, without the double-click gesture.
        pill->startRename();
        const int shortWidth = pill->nameField()->width();
        pill->nameField()->setText("A much longer workspace name");
        // After longer text and a resize to the new hint, the field must have widened and still
        // lie inside the pill.
        pill->resize(pill->sizeHint());
        QVERIFY(pill->nameField()->width() > shortWidth);
        QVERIFY(pill->rect().contains(pill->nameField()->geometry()));
    }

    void nameWithALineBreakKeepsTheClosingBracket()
    {
        // A name with a newline must still yield a one-line title that ends with " ]", a width
        // hint covering the title's advance, and the same height as a plain pill's.
        manager().renameWorkspace(current(0).id, "two\nlines");
        auto pill = pillFor(0);
        QVERIFY(!pill->title().contains(u'\n'));
        QVERIFY(pill->title().endsWith(" ]"));
        const int titleWidth = QFontMetrics(pill->font()).horizontalAdvance(pill->title());
        QVERIFY(pill->sizeHint().width() >= titleWidth);
        QCOMPARE(pill->sizeHint().height(), pillFor(1)->sizeHint().height());
    }

    void hoverLookEndsWhenTheContextMenuClosesElsewhere()
    {
        auto pill = pillFor(0);
        // The real cursor is put on the pill first so the synthetic enter event matches where the
        // pointer actually is.
        QCursor::setPos(pill->mapToGlobal(QPoint(5, 5)));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), pill->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(pill.get(), &enter);
        QVERIFY(pill->isHovered());
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), pill->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pill.get(), &request);
        // The menu is found as a child of the pill, so the pill must parent the context menu to
        // itself.
        QMenu* menu = pill->findChild<QMenu*>();
        QVERIFY(menu);
        // The pointer leaves while the menu is still up, so the pill never receives a leave of its
        // own; hover must still clear once the menu hides, and QTRY_VERIFY waits for it.
        QCursor::setPos(pill->mapToGlobal(QPoint(-50, -50)));
        menu->hide();
        QTRY_VERIFY(!pill->isHovered());
    }

    void escapeKeepsTheOldNameAndTheNextRenameStartsFromIt()
    {
        const auto pill = pillFor(0);
        pill->startRename();
        pill->nameField()->setText("Draft");
        // Escape closes the field without saving, and the next rename starts from the stored name
        // rather than the discarded draft.
        QTest::keyClick(pill->nameField(), Qt::Key_Escape);
        QVERIFY(!pill->isEditingName());
        QCOMPARE(current(0).name, QString("Alpha"));
        pill->startRename();
        QCOMPARE(pill->nameField()->text(), QString("Alpha"));
    }

    void renameOfARemovedWindowWritesNothing()
    {
        const auto pill = pillFor(0);
        pill->startRename();
        pill->nameField()->setText("Ghost");
        manager().executeRemoveWorkspace(m_windows[0].id, false);
        // The file is read after the removal, so the comparison isolates whatever the commit
        // itself would write.
        const QByteArray before = TestHome::read(m_fixture->statePath());
        pill->commitRename();
        QVERIFY(!pill->isEditingName());
        QCOMPARE(TestHome::read(m_fixture->statePath()), before);
        QVERIFY(!m_fixture->names().contains("Ghost"));
    }

    void clickFocusesAndShowsAMinimizedWindow()
    {
        const auto pill = pillFor(1);
        QVERIFY(current(1).isMinimized);
        QTest::mouseClick(pill.get(), Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(!current(1).isMinimized);
        QCOMPARE(manager().focusedWorkspaceId(), m_windows[1].id);
    }

    // A click beside the open field is a gesture like any other: the name is committed first,
    // then the click focuses the pill's window.
    void clickWhileRenamingCommitsThenFocuses()
    {
        const auto pill = pillFor(0);
        pill->startRename();
        pill->nameField()->setText("Clicked");
        // The click lands near the pill's top-right corner rather than at the centre.
        QTest::mouseClick(pill.get(), Qt::LeftButton, {}, QPoint(pill->width() - 3, 3));
        QVERIFY(!pill->isEditingName());
        QCOMPARE(current(0).name, QString("Clicked"));
        QCOMPARE(manager().focusedWorkspaceId(), m_windows[0].id);
    }

    // An empty text row means Gamma's id in upper case without braces; it is accepted and Gamma
    // moves in front of Alpha. The pill's own id is accepted but changes nothing, and the braced
    // form is refused.
    void dropReordersByWorkspaceId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("another pill") << QString() << true << QStringList{"Gamma", "Alpha", "Beta"};
        QTest::newRow("itself") << "self" << true << QStringList{"Alpha", "Beta", "Gamma"};
        QTest::newRow("not an id") << "hello world" << false << QStringList{"Alpha", "Beta", "Gamma"};
        QTest::newRow("id in braces") << "braces" << false << QStringList{"Alpha", "Beta", "Gamma"};
    }
    void dropReordersByWorkspaceId()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QStringList, order);
        // Ids are made per test, so the rows name them and the test fills them in.
        if (text.isEmpty())
            text = m_windows[2].id.toString(QUuid::WithoutBraces).toUpper();
        else if (text == "self")
            text = m_windows[0].id.toString(QUuid::WithoutBraces);
        else if (text == "braces")
            text = m_windows[2].id.toString();
        const auto pill = pillFor(0);
        QCOMPARE(drop(*pill, text), accepted);
        // Whether the drop was taken or refused, the targeted look must be cleared afterwards.
        QVERIFY(!pill->isTargeted());
        QCOMPARE(m_fixture->names(), order);
    }

    void dragWithoutTextIsRefused()
    {
        const auto pill = pillFor(0);
        QMimeData mime;
        // Mime data holding only a URL carries no text, so the pill must refuse both the enter
        // event and a drop forced after it.
        mime.setUrls({QUrl("file:///tmp")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pill.get(), &enter);
        QVERIFY(!pill->isTargeted());
        QDropEvent dropped(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pill.get(), &dropped);
        QVERIFY(!dropped.isAccepted());
        QCOMPARE(m_fixture->names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    }

    void contextMenuActions()
    {
        // With close confirmation on, Close Workspace only records a pending close, which is why
        // three workspaces remain at the end.
        manager().setConfirmCloseTab(true);
        const auto pill = pillFor(1);
        // The test owns the returned menu through unique_ptr; Beta is minimized, so the menu
        // offers Unminimize.
        std::unique_ptr<QMenu> menu(pill->createContextMenu(nullptr));
        QStringList texts;
        QHash<QString, QAction*> actions;
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QString("-") : action->text());
            // Actions are keyed by their text; separators share an empty key, which the lookups
            // below never use.
            actions.insert(action->text(), action);
        }
        QCOMPARE(texts, (QStringList{"Rename Workspace", "-", "Unminimize", "Add Tab", "-", "Close Workspace"}));

        actions["Unminimize"]->trigger();
        QVERIFY(!current(1).isMinimized);
        QCOMPARE(manager().focusedWorkspaceId(), m_windows[1].id);

        actions["Add Tab"]->trigger();
        QCOMPARE(current(1).tabs.size(), 2);
        // The new tab is named from the new count, so Beta's second tab is "Tab 2".
        QCOMPARE(current(1).tabs.last().title, QString("Tab 2"));

        actions["Rename Workspace"]->trigger();
        QVERIFY(pill->isEditingName());
        QCOMPARE(pill->nameField()->text(), QString("Beta"));
        pill->cancelRename();

        actions["Close Workspace"]->trigger();
        QVERIFY(manager().pendingWorkspaceClose().has_value());
        QCOMPARE(manager().pendingWorkspaceClose()->workspaceId, m_windows[1].id);
        QCOMPARE(manager().workspaces().size(), 3);
    }
};

QTEST_MAIN(DockWorkspacePillViewTest)
#include "DockWorkspacePillViewTest.moc"
