#include "ElidedLabel.h"
#include "WindowHeaderBar.h"
#include "WindowHeaderLayout.h"
#include "WindowTabButton.h"
#include "WindowTabStrip.h"
#include "WindowTitleView.h"
#include "WorkspaceManagerFixture.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QtTest>

#include <cmath>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// True when `shown` is `whole`, or `whole` with the middle part `name` cut at its end with "…".
bool wholeOrElided(const QString& shown, const QString& whole, const QString& opening, const QString& name,
                   const QString& closing)
{
    if (shown == whole)
        return true;
    if (!shown.startsWith(opening) || !shown.endsWith(closing))
        return false;
    const QString middle = shown.mid(opening.size(), shown.size() - opening.size() - closing.size());
    return middle.endsWith(ellipsis) && name.startsWith(middle.chopped(1)) && middle.size() <= name.size();
}

QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

WindowHeaderLayout::TabRow evenTabs(int count, int natural, int minimum)
{
    WindowHeaderLayout::TabRow row;
    row.addButton = 37;
    for (int i = 0; i < count; ++i)
        row.tabs.append({natural, minimum});
    return row;
}

QList<int> shownTabs(const WindowHeaderLayout::TabPlacement& placement)
{
    QList<int> shown;
    for (const WindowHeaderLayout::TabSlot& slot : placement.tabs)
        shown.append(slot.elided ? -slot.index - 100 : slot.index);  // elided tabs as -100 - index
    return shown;
}

} // namespace

class WindowHeaderLayoutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> m_fixture;

private slots:
    void init() { m_fixture = std::make_unique<WorkspaceManagerFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // A real header at every width a window can have, with few and many tabs and short and long
    // names: the items give way in their order and every label is whole or cut with "…".
    void headerGivesWayInOrder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tabCount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("process");
        const QStringList titles = {"Logs", "Release candidate builds for the web"};
        const QStringList processes = {"zsh", "htop", "a-long-running-build-tool"};
        for (int width : {260, 300, 360, 420, 500, 600, 700, 900})
            for (int tabs : {1, 2, 3, 5, 8})
                for (const QString& title : titles)
                    for (const QString& process : processes)
                        QTest::addRow("%d px, %d tabs, %s, %s", width, tabs, qPrintable(title.left(12)),
                                      qPrintable(process.left(8)))
                            << width << tabs << title << process;
    }

    void headerGivesWayInOrder()
    {
        QFETCH(int, width);
        QFETCH(int, tabCount);
        QFETCH(QString, title);
        QFETCH(QString, process);
        Workspace window = WorkspaceManagerFixture::window(title, QRectF(10, 10, width, 300), false, tabCount);
        window.tabs.last().title = "release-notes";  // the active tab, as after "[ + ]" and a rename
        window.activeTabId = window.tabs.last().id;
        m_fixture->useWindows({window});
        m_fixture->manager->setForegroundProcessNames({{window.tabs.last().id, process}});
        m_fixture->manager->setRunningTabIds({window.tabs.first().id});

        WindowHeaderBar header(*m_fixture->manager);
        header.setWorkspace(m_fixture->manager->workspaces().first(), true);
        header.resize(width - 4, header.sizeHint().height());  // the frame insets its header by 2
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));

        WindowTitleView* titleView = header.titleView();
        WindowTabStrip* strip = header.tabStrip();
        ElidedLabel* label = header.processLabel();
        QPushButton* minimize = header.minimizeButton();

        // The window buttons keep their size at the right end; nothing overlaps, nothing is cut off.
        QCOMPARE(header.closeButton()->geometry().right(), header.width() - 8 - 1);
        for (QPushButton* button : {minimize, header.maximizeButton(), header.closeButton()})
            QCOMPARE(button->size(), button->sizeHint());
        QVERIFY(titleView->geometry().left() >= 8);
        QVERIFY(titleView->geometry().right() < strip->geometry().left());
        const int groupLeft = label->isHidden() ? minimize->geometry().left() : label->geometry().left();
        QVERIFY(strip->geometry().right() + WindowHeaderLayout::flexibleMinimum < groupLeft);
        if (!label->isHidden())
            QVERIFY(label->geometry().right() < minimize->geometry().left());

        // The order of giving way: the strip down to its minimum, then the title, then the strip
        // down to "[ + ]", and last the process label.
        const int titleWidth = titleView->width(), stripWidth = strip->width();
        const int stripMinimum = strip->minimumSizeHint().width();
        if (titleWidth < titleView->sizeHint().width())
            QVERIFY(stripWidth <= stripMinimum);
        if (stripWidth < stripMinimum)
            QCOMPARE(titleWidth, titleView->minimumSizeHint().width());
        if (!label->isHidden() && label->width() < label->sizeHint().width()) {
            QCOMPARE(titleWidth, titleView->minimumSizeHint().width());
            QCOMPARE(stripWidth, strip->addButton()->width());
        }
        // Hidden, the label leaves its room to the strip, which still has less than its minimum.
        if (label->isHidden()) {
            QCOMPARE(titleWidth, titleView->minimumSizeHint().width());
            QVERIFY(stripWidth < stripMinimum);
        }
        // The process label is only as wide as its name, and never over 120 points with its padding.
        QVERIFY(label->sizeHint().width() <= 123);
        const int nameWidth = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(process)));
        QCOMPARE(label->sizeHint().width(), std::min(nameWidth, 120) + label->contentsMargins().right());
        if (!label->isHidden() && label->width() == label->sizeHint().width() && nameWidth <= 120)
            QCOMPARE(label->shownText(), process);

        // Every label shown is whole or elided, and fits where it is drawn.
        QVERIFY(wholeOrElided(titleView->shownText(), titleView->text(), "[ ", title, "* ]"));  // a tab runs
        QVERIFY(titleView->fontMetrics().horizontalAdvance(titleView->shownText()) <= titleView->width());
        if (!label->isHidden()) {
            QVERIFY(label->shownText() == process || label->shownText().endsWith(ellipsis));
            QVERIFY(label->shownText().size() > 1);
        }
        const QRect addRect = rectIn(strip->addButton(), strip);
        QVERIFY(strip->addButton()->isVisible());
        QVERIFY(addRect.right() < strip->width());
        const QList<WindowTabButton*> tabs = strip->tabButtons();
        const QList<TabItem> items = m_fixture->manager->workspaces().first().tabs;
        int hidden = 0;
        for (int i = 0; i < tabs.size(); ++i) {
            WindowTabButton* tab = tabs[i];
            if (tab->isHidden()) {
                ++hidden;
                continue;
            }
            const bool active = i == tabs.size() - 1;
            const bool running = i == 0;
            const QString opening = active ? "[" : " ";
            const QString closing = QString(running ? "*" : "") + (active ? "]" : " ");
            QVERIFY2(wholeOrElided(tab->shownLabelText(), tab->labelText(), opening, items[i].title, closing),
                     qPrintable(tab->shownLabelText()));
            QVERIFY(tab->label()->fontMetrics().horizontalAdvance(tab->shownLabelText()) <= tab->label()->width());
            const QRect tabRect = rectIn(tab, strip);
            QVERIFY(tabRect.left() >= 0 && tabRect.right() < addRect.left());
        }
        // Tabs out of view are told of by a mark at the cut edge, wherever there is room for one;
        // the active tab is in view wherever its shortest label fits between two marks.
        const bool marked = strip->earlierMark()->isVisible() || strip->laterMark()->isVisible();
        const int markRoom = strip->addButton()->width() + WindowHeaderLayout::addButtonGap
                             + WindowHeaderLayout::scrollMarkWidth;
        QCOMPARE(marked, hidden > 0 && stripWidth >= markRoom);
        for (QWidget* mark : {strip->earlierMark(), strip->laterMark()})
            if (mark->isVisible())
                QVERIFY(rectIn(mark, strip).right() < addRect.left());
        const int tabArea = addRect.left() - WindowHeaderLayout::addButtonGap;
        if (tabArea >= tabs.last()->minimumSizeHint().width() + 2 * WindowHeaderLayout::scrollMarkWidth)
            QVERIFY(tabs.last()->isVisible());
        // With room for everything, everything shows whole.
        if (stripWidth > strip->sizeHint().width()) {
            QCOMPARE(hidden, 0);
            QCOMPARE(titleView->shownText(), titleView->text());
        }
    }

    // Which tabs the strip shows as it scrolls: the kept tab comes into view with as little
    // scrolling as will do; a scroll position the user chose stays, without empty room at the end.
    void stripScrollsByWholeTabs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("later");
        // Eight tabs of 60 (36 when elided), "[ + ]" 37 wide: 41 of every width go to "[ + ]".
        QTest::newRow("all fit") << 41 + 8 * 64 << 7 << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << false << false;
        QTest::newRow("start") << 41 + 200 << 0 << 0 << QList<int>{0, 1, 2} << false << true;
        QTest::newRow("last kept, as after [ + ]") << 41 + 200 << 7 << 0 << QList<int>{5, 6, 7} << true << false;
        QTest::newRow("kept before the first") << 41 + 200 << 2 << 5 << QList<int>{2, 3, -104} << true << true;
        QTest::newRow("scrolled by the user") << 41 + 200 << -1 << 3 << QList<int>{3, 4, -105} << true << true;
        QTest::newRow("scrolled past the end") << 41 + 200 << -1 << 7 << QList<int>{5, 6, 7} << true << false;
        QTest::newRow("minimum, kept elided") << 41 + 54 << 4 << 0 << QList<int>{-104} << true << true;
        QTest::newRow("below the kept tab's minimum") << 41 + 30 << 4 << 0 << QList<int>{} << false << true;
        QTest::newRow("[ + ] alone") << 37 << 4 << 0 << QList<int>{} << false << false;
    }

    void stripScrollsByWholeTabs()
    {
        QFETCH(int, width);
        QFETCH(int, keep);
        QFETCH(int, first);
        QFETCH(QList<int>, shown);
        QFETCH(bool, earlier);
        QFETCH(bool, later);
        WindowHeaderLayout::TabRow row = evenTabs(8, 60, 36);
        row.keep = keep;
        row.first = first;
        const WindowHeaderLayout::TabPlacement placement = WindowHeaderLayout::arrangeTabs(width, row);
        QCOMPARE(shownTabs(placement), shown);
        QCOMPARE(placement.earlier, earlier);
        QCOMPARE(placement.later, later);
        // Nothing runs into "[ + ]" or the marks, and "[ + ]" ends within the strip.
        const int markEnd = placement.earlier ? WindowHeaderLayout::scrollMarkWidth : 0;
        const int area = placement.later ? placement.laterX : placement.addX - WindowHeaderLayout::addButtonGap;
        for (const WindowHeaderLayout::TabSlot& slot : placement.tabs) {
            QVERIFY(slot.x >= markEnd);
            QVERIFY(slot.x + slot.width <= area);
            QVERIFY(slot.width >= 36);
        }
        QVERIFY(placement.addX + row.addButton <= std::max(width, row.addButton));
    }

    void stripMinimumKeepsAddAndAMark()
    {
        WindowHeaderLayout::TabRow row = evenTabs(5, 120, 50);
        row.keep = 2;
        const int minimum = WindowHeaderLayout::tabStripMinimum(row);
        QCOMPARE(minimum, 37 + WindowHeaderLayout::addButtonGap + WindowHeaderLayout::scrollMarkWidth);
        const WindowHeaderLayout::TabPlacement placement = WindowHeaderLayout::arrangeTabs(minimum, row);
        QVERIFY(placement.tabs.isEmpty());
        QVERIFY(placement.later && !placement.earlier);
        QCOMPARE(placement.addX, WindowHeaderLayout::scrollMarkWidth + WindowHeaderLayout::addButtonGap);
        // A short single tab needs no more than itself and "[ + ]".
        const WindowHeaderLayout::TabRow single = evenTabs(1, 5, 5);
        QCOMPARE(WindowHeaderLayout::tabStripMinimum(single), WindowHeaderLayout::tabStripNatural(single));
    }
};

QTEST_MAIN(WindowHeaderLayoutTest)
#include "WindowHeaderLayoutTest.moc"
