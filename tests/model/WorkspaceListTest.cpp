/*
 * Builds Workspace lists from small helpers and checks the pure WorkspaceList steps. Each step
 * takes a list and returns a new one, or an optional that is empty when nothing changes. The tests
 * compare the result against the input window by window. A fresh TestHome is made before each test
 * function and dropped after it, so $HOME names a temporary folder; new windows and tabs are
 * expected to start in that folder.
 */
#include "AppPaths.h"
#include "NameLength.h"
#include "TestHome.h"
#include "WorkspaceList.h"

#include <QtTest>

#include <limits>

// The steps over the window list on their own: where the focus goes, where new windows and tabs
// start, a snapped move and a resize, windows brought back within reach (and which were moved),
// and the merge of polled directories.
class WorkspaceListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;

    // Every window and tab gets a new random id. Each tab's working directory is "/tmp/" plus its
    // title, so tabs can be told apart by directory.
    static Workspace window(const QString& name, bool minimized = false, const QRectF& frame = QRectF(0, 0, 300, 200),
                            const QStringList& tabTitles = {"Tab 1"})
    {
        QList<TabItem> tabs;
        for (const QString& title : tabTitles)
            tabs.append(TabItem(QUuid::createUuid(), title, "/tmp/" + title));
        return Workspace(QUuid::createUuid(), name, frame.x(), frame.y(), frame.width(), frame.height(), minimized,
                         false, tabs);
    }
    // "AB-c": windows A and B shown, c minimized.
    static QList<Workspace> windows(const QString& shape)
    {
        // Each letter becomes one window named with the upper-case letter, minimized when the
        // letter is lower case. An empty shape gives an empty list.
        QList<Workspace> result;
        for (const QChar letter : shape)
            result.append(window(letter.toUpper(), letter.isLower()));
        return result;
    }
    static QString nameOf(const QList<Workspace>& list, const std::optional<QUuid>& id)
    {
        // No id, or an id of no window, gives an empty name, so an expected "" means no window was
        // chosen.
        const qsizetype index = id ? WorkspaceList::indexOf(list, *id) : -1;
        return index < 0 ? QString() : list[index].name;
    }

private slots:
    // QtTest runs init and cleanup around every test function, so each test gets its own home, and
    // reset() restores the environment.
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    void focusGoesToAShownWindow_data()
    {
        QTest::addColumn<QString>("shape");     // upper case shown, lower case minimized
        QTest::addColumn<QString>("focused");   // empty: no focus, "?": an id of no window
        QTest::addColumn<QString>("lastShown");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("afterArrangement");
        // Read across, the rows expect the focus to stay when it is on a shown window and
        // otherwise to go to the first shown window. For "aBCd" focused on D, that is B. When no
        // window is shown, there is no focus.
        QTest::newRow("all shown, focus stays") << "ABC" << "B" << "C" << "A" << "B";
        QTest::newRow("ends minimized") << "aBCd" << "D" << "C" << "B" << "B";
        QTest::newRow("focus on a minimized window") << "AbC" << "B" << "C" << "A" << "A";
        QTest::newRow("no focus") << "AB" << "" << "B" << "A" << "A";
        QTest::newRow("focus names no window") << "aB" << "?" << "B" << "B" << "B";
        QTest::newRow("all minimized") << "ab" << "A" << "" << "" << "";
        QTest::newRow("no windows") << "" << "" << "" << "" << "";
    }

    void focusGoesToAShownWindow()
    {
        QFETCH(QString, shape);
        QFETCH(QString, focused);
        QFETCH(QString, lastShown);
        QFETCH(QString, firstShown);
        QFETCH(QString, afterArrangement);
        const QList<Workspace> list = windows(shape);
        std::optional<QUuid> focus;
        // "?" yields an id that matches no window. An empty focused name matches no window either,
        // so focus stays empty.
        if (focused == "?")
            focus = QUuid::createUuid();
        for (const Workspace& workspace : list) {
            if (workspace.name == focused)
                focus = workspace.id;
        }
        QCOMPARE(nameOf(list, WorkspaceList::lastShownId(list)), lastShown);
        QCOMPARE(nameOf(list, WorkspaceList::firstShownId(list)), firstShown);
        QCOMPARE(nameOf(list, WorkspaceList::focusAfterArrangement(list, focus)), afterArrangement);
    }

    void newWindowsCascadeAndStartOverAfterSix()
    {
        QList<Workspace> list;
        // Each call returns the list with one more window. Origins step by 30 from (20, 20), and
        // the seventh window starts over at (20, 20).
        for (int i = 0; i < 7; ++i)
            list = WorkspaceList::withNewWindow(list, QString("W%1").arg(i));
        QList<QPointF> origins;
        for (const Workspace& workspace : list)
            origins.append(workspace.frame().topLeft());
        QCOMPARE(origins, (QList<QPointF>{{20, 20}, {50, 50}, {80, 80}, {110, 110}, {140, 140}, {170, 170}, {20, 20}}));
        const Workspace& last = list.last();
        QCOMPARE(last.frame().size(), QSizeF(WorkspaceList::newWindowWidth, WorkspaceList::newWindowHeight));
        QCOMPARE(last.tabs.size(), 1);
        QCOMPARE(last.tabs.first().title, QString("Tab 1"));
        QCOMPARE(last.tabs.first().workingDirectory, m_home->home());
        QCOMPARE(last.activeTabId, std::optional(last.tabs.first().id));
        // A 500-character name is stored as NameLength::cut gives it.
        QCOMPARE(WorkspaceList::withNewWindow({}, QString(500, 'x')).first().name, NameLength::cut(QString(500, 'x')));
    }

    void aNewTabStartsWhereTheActiveTabIs_data()
    {
        QTest::addColumn<bool>("withTabs");
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("activeKeeps");
        // The shell's current directory wins when known. An unknown or empty one falls back to the
        // active tab's stored directory (/tmp/Two). With no tabs, the new tab starts at home and
        // is titled "Tab 1".
        QTest::newRow("the shell's current directory") << true << std::optional<QString>("/srv") << "/srv" << "/srv";
        QTest::newRow("current unknown: the stored one") << true << std::optional<QString>() << "/tmp/Two"
                                                         << "/tmp/Two";
        QTest::newRow("current empty: the stored one") << true << std::optional<QString>("") << "/tmp/Two"
                                                       << "/tmp/Two";
        QTest::newRow("no tab at all: home") << false << std::optional<QString>("/srv") << "" << "";
    }

    void aNewTabStartsWhereTheActiveTabIs()
    {
        QFETCH(bool, withTabs);
        QFETCH(std::optional<QString>, current);
        QFETCH(QString, directory);
        QFETCH(QString, activeKeeps);
        Workspace target = window("A", false, QRectF(0, 0, 300, 200), {"One", "Two"});
        // The second tab is made active, so the fallback is /tmp/Two rather than /tmp/One.
        target.activeTabId = target.tabs[1].id;
        if (!withTabs) {
            target.tabs.clear();
            target.activeTabId.reset();
        }
        const QList<Workspace> list{window("Other"), target};
        const QUuid id = QUuid::createUuid();

        // The braces carry the new tab's id, no title, the history path, and the current directory
        // reading.
        const QList<Workspace> after = WorkspaceList::withNewTab(list, 1, {id, std::nullopt, "/h/new", current});
        // Only the target window at index 1 may change.
        QCOMPARE(after.first(), list.first());
        const Workspace& grown = after[1];
        const TabItem& added = grown.tabs.last();
        QCOMPARE(added.id, id);
        // The title counts the existing tabs plus one: two tabs give "Tab 3".
        QCOMPARE(added.title, QString("Tab %1").arg(withTabs ? 3 : 1));
        QCOMPARE(added.workingDirectory, withTabs ? directory : m_home->home());
        QCOMPARE(added.customHistoryPath, QString("/h/new"));
        QCOMPARE(grown.activeTabId, std::optional(id));
        if (withTabs) {
            // activeKeeps shows that a known current directory is also written into the previously
            // active tab ("/srv"). Otherwise that tab keeps "/tmp/Two".
            QCOMPARE(grown.tabs[1].workingDirectory, activeKeeps);
            QCOMPARE(grown.tabs[0], target.tabs[0]);
        }
    }

    void aNewTabTakesTheGivenTitleCut()
    {
        const QList<Workspace> list{window("A")};
        // 500 copies of é: a given title is cut the same way as a window name. An empty given
        // title stays empty rather than becoming "Tab N".
        const QString title(500, QChar(0x00e9));
        const QList<Workspace> after =
            WorkspaceList::withNewTab(list, 0, {QUuid::createUuid(), title, "/h/new", std::nullopt});
        QCOMPARE(after[0].tabs.last().title, NameLength::cut(title));
        QCOMPARE(WorkspaceList::withNewTab(list, 0, {QUuid::createUuid(), QString(""), "/h", {}})[0].tabs.last().title,
                 QString(""));
    }

    void aMoveSnapsToShownWindowsOnly()
    {
        // B's right edge is at 400: a drop 2 points off the gap beside it snaps there. The
        // minimized C would pull it on to its own edge at 418 if it counted.
        const QList<Workspace> list{window("A", false, QRectF(500, 300, 200, 100)),
                                    window("B", false, QRectF(100, 100, 300, 200)),
                                    window("C", true, QRectF(100, 600, 310, 200))};
        const QSizeF canvas(2000, 1000);
        // A is dropped at x 410, 2 away from B's edge plus gap (408), and lands there. Its y of
        // 250 is unchanged.
        const QList<Workspace> moved = WorkspaceList::withSnappedMove(list, 0, QPointF(410, 250), canvas);
        QCOMPARE(moved[0].frame(), QRectF(400 + 8, 250, 200, 100));
        QCOMPARE(moved[1], list[1]);
        QCOMPARE(moved[2], list[2]);
        // At (700, 600) no edge is within reach, so the drop is kept as given.
        const QList<Workspace> free = WorkspaceList::withSnappedMove(list, 0, QPointF(700, 600), canvas);
        QCOMPARE(free[0].frame(), QRectF(700, 600, 200, 100));
    }

    void aResizeHoldsTheSmallestFrame_data()
    {
        const double notANumber = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("expected");
        // Each side is held on its own: below the minimum or NaN gives the minimum, and 1e12 is
        // held at 32,768. The origin stays at (40, 50).
        QTest::newRow("larger") << QSizeF(900, 600) << QSizeF(900, 600);
        QTest::newRow("too small") << QSizeF(10, 10) << QSizeF(Workspace::minimumWidth, Workspace::minimumHeight);
        QTest::newRow("not a number") << QSizeF(notANumber, 500) << QSizeF(Workspace::minimumWidth, 500);
        QTest::newRow("runaway") << QSizeF(1e12, 300) << QSizeF(32'768, 300);
    }

    void aResizeHoldsTheSmallestFrame()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, expected);
        const QList<Workspace> list{window("A", false, QRectF(40, 50, 300, 200))};
        const Workspace resized = WorkspaceList::withSize(list, 0, size).first();
        QCOMPARE(resized.frame(), QRectF(QPointF(40, 50), expected));
    }

    void windowsOutOfReachAreBroughtBackAndNamed()
    {
        const QSizeF canvas(1280, 739);
        QList<Workspace> list{window("Near", false, QRectF(100, 100, 700, 460)),
                              window("Far", false, QRectF(3000, 2000, 700, 460)),
                              window("Low", true, QRectF(50, 900, 700, 460)),
                              window("Unnamed far", false, QRectF(5000, 50, 700, 460))};
        // The ids name Low, an unknown window, Near and Far. "Unnamed far" is not named, so it
        // stays out of reach. The unknown id is passed over.
        const QList<QUuid> ids{list[2].id, QUuid::createUuid(), list[0].id, list[1].id};

        const auto reached = WorkspaceList::broughtIntoReach(list, ids, canvas);
        QVERIFY(reached);
        // Far is clamped to (1280 - 52, 739 - 40) = (1228, 699). Low is minimized, yet it is still
        // moved up to y 699.
        QCOMPARE(reached->workspaces[1].frame(), QRectF(1228, 699, 700, 460));
        QCOMPARE(reached->workspaces[2].frame(), QRectF(50, 699, 700, 460));
        QCOMPARE(reached->workspaces[0], list[0]);
        QCOMPARE(reached->workspaces[3], list[3]);
        // Moved names come in list order, not in the order of the ids, each wrapped in double
        // quotes.
        QCOMPARE(reached->movedNames, (QStringList{"\"Far\"", "\"Low\""}));

        // Running the step again on its own result, or with only unknown ids, returns an empty
        // optional, meaning nothing moved.
        QVERIFY(!WorkspaceList::broughtIntoReach(reached->workspaces, ids, canvas));
        QVERIFY(!WorkspaceList::broughtIntoReach(list, {QUuid::createUuid()}, canvas));
    }

    void polledDirectoriesAreMerged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("polled");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a new directory") << "/tmp" << "/srv" << true;
        QTest::newRow("the same") << "/tmp" << "/tmp" << false;
        // An empty reading keeps the stored directory, and nothing changes.
        QTest::newRow("an empty reading keeps the stored one") << "/tmp" << "" << false;
        // "é" precomposed and as e with a combining accent, both ways round.
        QTest::newRow("decomposed reading") << QString::fromUtf8("/home/caf\u00e9")
                                            << QString::fromUtf8("/home/cafe\u0301") << false;
        QTest::newRow("precomposed reading") << QString::fromUtf8("/home/cafe\u0301")
                                             << QString::fromUtf8("/home/caf\u00e9") << false;
    }

    void polledDirectoriesAreMerged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, polled);
        QFETCH(bool, changes);
        QList<Workspace> list{window("A", false, QRectF(0, 0, 300, 200), {"One", "Two"}), window("B", true)};
        list[0].tabs[1].workingDirectory = stored;
        // The second entry matches no tab and must not alter the list.
        const QHash<QUuid, QString> reading{{list[0].tabs[1].id, polled}, {QUuid::createUuid(), "/gone"}};

        const auto merged = WorkspaceList::withWorkingDirectories(list, reading);
        // An empty optional means no tab's directory changed. The precomposed and decomposed
        // spellings of é count as the same directory.
        QCOMPARE(merged.has_value(), changes);
        if (changes) {
            QList<Workspace> expected = list;
            expected[0].tabs[1].workingDirectory = polled;
            // The result is the whole list with only that one tab's directory replaced.
            QCOMPARE(*merged, expected);
        }
    }

    void tabsAndWindowsAreFoundByIdInOrder()
    {
        const QList<Workspace> list{window("A", false, QRectF(0, 0, 300, 200), {"One", "Two"}), window("B", true)};
        const QList<QUuid> tabIds{list[0].tabs[0].id, list[0].tabs[1].id, list[1].tabs[0].id};
        // Tab ids are collected window by window, each in tab order, including tabs of minimized
        // windows.
        QCOMPARE(WorkspaceList::tabIds(list), tabIds);
        QCOMPARE(WorkspaceList::indexOf(list, list[1].id), 1);
        QCOMPARE(WorkspaceList::indexOf(list, QUuid::createUuid()), -1);
        QCOMPARE(WorkspaceList::indexOfTab(list[0], list[0].tabs[1].id), 1);
        // indexOfTab searches only the given window, so B's tab is not found in A.
        QCOMPARE(WorkspaceList::indexOfTab(list[0], list[1].tabs[0].id), -1);
    }
};

QTEST_GUILESS_MAIN(WorkspaceListTest)
#include "WorkspaceListTest.moc"
