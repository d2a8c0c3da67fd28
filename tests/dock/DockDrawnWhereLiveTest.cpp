#include "BottomDockView.h"
#include "CanvasView.h"
#include "DockWorkspacePillView.h"
#include "FakeTerminalSide.h"
#include "MenuCommands.h"
#include "MotionTimings.h"
#include "PresetIconButton.h"
#include "SavedLayoutRowButton.h"
#include "TestHome.h"
#include "TilePresetPad.h"

#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(WorkspaceTheme)

// The dock and its open tile pad as the screen shows them: each control must be drawn exactly
// where it takes the pointer. Drawn rectangles are read back from the window's pixels (what
// changes when the control lights up under the pointer, or when it is taken away), and clicks
// go through the window like a user's, to whatever lies under the drawn centre. The suite runs
// once at scale 1 and once at scale 2, on a screen that holds the whole window.
class DockDrawnWhereLiveTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;
    std::unique_ptr<CanvasView> m_canvas;

    static constexpr int searchReach = 40;

    WorkspaceManager& manager() { return m_canvas->manager(); }
    BottomDockView& dock() { return m_canvas->dock(); }
    TilePresetPad& pad() { return *dock().pad(); }
    QWindow* window() { return m_canvas->windowHandle(); }

    QRect placeOf(const QWidget* widget) { return QRect(widget->mapTo(m_canvas.get(), QPoint(0, 0)), widget->size()); }

    // What the window shows, in device pixels.
    QImage shown()
    {
        QCoreApplication::processEvents();
        m_canvas->repaint();
        const QImage screen = m_canvas->screen()->grabWindow(0).toImage();
        const qreal ratio = m_canvas->devicePixelRatioF();
        const QRect place(m_canvas->geometry().topLeft() * ratio, m_canvas->size() * ratio);
        return screen.copy(place).convertToFormat(QImage::Format_RGB32);
    }

    // The smallest rectangle, in the window's points, holding every pixel that differs near the
    // given place (far enough around it to catch a control drawn off its place; the terminals
    // elsewhere may blink meanwhile).
    QRectF changedArea(const QImage& before, const QImage& after, const QRect& near)
    {
        const qreal ratio = m_canvas->devicePixelRatioF();
        const QRect searched = QRect(near.topLeft() * ratio, near.size() * ratio)
                                   .adjusted(-searchReach * ratio, -searchReach * ratio, searchReach * ratio, searchReach * ratio)
                                   .intersected(before.rect());
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = searched.top(); y <= searched.bottom(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
            for (int x = searched.left(); x <= searched.right(); ++x) {
                const int difference = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                                 std::abs(qBlue(a[x]) - qBlue(b[x]))});
                if (difference < 12)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0)
            return {};
        return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio, (bottom - top + 1) / ratio);
    }

    static bool sameRect(const QRectF& drawn, const QRect& live)
    {
        // A point of antialiasing either way.
        constexpr double slack = 1.01;
        return std::abs(drawn.left() - live.left()) <= slack && std::abs(drawn.top() - live.top()) <= slack
               && std::abs(drawn.right() - (live.left() + live.width())) <= slack
               && std::abs(drawn.bottom() - (live.top() + live.height())) <= slack;
    }

    void pointAt(const QPoint& at)
    {
        QTest::mouseMove(window(), at);
        QCoreApplication::processEvents();
    }
    void pointAt(const QWidget* widget) { pointAt(placeOf(widget).center()); }

    // Opens the pad as a user does: over the tile button, then up onto the pad's own margin.
    void openPad()
    {
        pointAt(QPoint(5, 5));
        pointAt(dock().tileButton());
        QVERIFY(manager().showTileModal());
        pointAt(padMargin());
        QVERIFY(dock().isHoveringTilePad());
    }
    QPoint padMargin() { return placeOf(&pad()).topLeft() + QPoint(pad().width() / 2, 2); }

    // The rectangle that lights up when the pointer moves from `from` onto the widget.
    QRectF litArea(const QPoint& from, QWidget* widget)
    {
        pointAt(from);
        const QImage before = shown();
        pointAt(widget);
        return changedArea(before, shown(), placeOf(widget));
    }

    QWidget* controlNamed(const QString& name)
    {
        SavedLayoutRowButton* row = pad().layoutRows().value(1);
        if (name == "grid")
            return pad().gridButton();
        if (name == "rows")
            return pad().rowsButton();
        if (name == "columns")
            return pad().columnsButton();
        if (name == "save")
            return pad().saveButton();
        if (name == "layout")
            return row;
        if (name == "rename")
            return row->renameButton();
        return row->deleteButton();
    }

    QList<QRectF> frames()
    {
        QList<QRectF> frames;
        for (const Workspace& workspace : manager().workspaces())
            frames << QRectF(workspace.x, workspace.y, workspace.width, workspace.height);
        return frames;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        m_canvas->setMotionTimings(MotionTimings::none());
        m_canvas->resize(1000, 700);
        m_canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
        // The pad stays open while the pointer visits the bar.
        dock().closeTimer().setInterval(3600 * 1000);
        manager().createWorkspace("Two");
        manager().createWorkspace("Three");
        manager().saveCurrentLayout("Start");
        manager().saveCurrentLayout("Saved");
        // Windows moved away from the saved layout, so applying it shows.
        QList<Workspace> moved = manager().workspaces();
        for (Workspace& workspace : moved)
            workspace.x += 40;
        manager().setWorkspaces(moved);
    }
    void cleanup()
    {
        m_canvas.reset();
        m_home.reset();
    }

    void padControlsAreDrawnWhereTheyTakeClicks_data()
    {
        QTest::addColumn<WorkspaceTheme>("theme");
        QTest::addColumn<QString>("control");
        for (const WorkspaceTheme theme : WorkspaceTheme::allCases()) {
            for (const char* control : {"grid", "rows", "columns", "save", "layout", "rename", "delete"})
                QTest::addRow("%s %s", qPrintable(theme.description().left(12)), control) << theme << QString(control);
        }
    }
    void padControlsAreDrawnWhereTheyTakeClicks()
    {
        QFETCH(WorkspaceTheme, theme);
        QFETCH(QString, control);
        manager().setTheme(theme);
        openPad();
        if (QTest::currentTestFailed())
            return;
        // The row's small buttons show while the pointer is over the row; they light up from there.
        QPoint from = padMargin();
        if (control == "rename" || control == "delete") {
            SavedLayoutRowButton* row = pad().layoutRows().value(1);
            from = placeOf(row).topLeft() + QPoint(8, row->height() / 2);
            pointAt(from);
            QVERIFY(row->isHovered());
        }
        QWidget* target = controlNamed(control);
        const QRectF drawn = litArea(from, target);
        QVERIFY2(sameRect(drawn, placeOf(target)), qPrintable(QStringLiteral("drawn at (%1, %2 %3x%4), takes clicks at (%5, %6 %7x%8)")
                                                                   .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                                                   .arg(placeOf(target).x()).arg(placeOf(target).y())
                                                                   .arg(placeOf(target).width()).arg(placeOf(target).height())));

        // A click at the drawn centre runs that control and no other.
        const QList<QRectF> before = frames();
        const QUuid savedId = manager().savedLayouts().at(1).id;
        QTest::mouseClick(window(), Qt::LeftButton, {}, drawn.center().toPoint());
        const QList<QRectF> after = frames();
        if (control == "grid") {
            // Three windows: two above, one below.
            QVERIFY(manager().isTiled());
            QCOMPARE(after[0].x(), after[2].x());
            QVERIFY(after[0].y() < after[2].y());
        } else if (control == "rows") {
            QVERIFY(manager().isTiled());
            QVERIFY(after[0].x() == after[1].x() && after[1].x() == after[2].x());
        } else if (control == "columns") {
            QVERIFY(manager().isTiled());
            QVERIFY(after[0].y() == after[1].y() && after[1].y() == after[2].y());
            QVERIFY(after[0].x() < after[1].x() && after[1].x() < after[2].x());
        } else if (control == "save") {
            QVERIFY(manager().showSaveLayoutSheet());
            QCOMPARE(after, before);
        } else if (control == "layout") {
            QCOMPARE(after[0].x(), before[0].x() - 40);
            QVERIFY(!manager().layoutToRename());
        } else if (control == "rename") {
            QVERIFY(manager().layoutToRename());
            QCOMPARE(manager().layoutToRename()->id, savedId);
            QCOMPARE(manager().savedLayouts().size(), 2);
        } else if (control == "delete") {
            QCOMPARE(manager().savedLayouts().size(), 1);
            QVERIFY(manager().savedLayouts().first().id != savedId);
            QVERIFY(!manager().layoutToRename());
            QCOMPARE(after, before);
        }
        const bool closes = control != "rename" && control != "delete";
        QCOMPARE(manager().showTileModal(), !closes);
    }

    void padSitsAboveTheTileButton_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::newRow("tile") << false;
        QTest::newRow("undo") << true;
    }
    void padSitsAboveTheTileButton()
    {
        QFETCH(bool, tiled);
        if (tiled)
            manager().applyDynamicGrid(dock().canvasSize());
        openPad();
        const QImage open = shown();
        manager().setShowTileModal(false);
        const QRectF drawn = changedArea(shown(), open, placeOf(&pad()));
        const QRect button = placeOf(dock().tileButton());
        // The pad and its shadow: the pad's own edges stand 8 points above the button, centred.
        const QRect padPlace = placeOf(&pad());
        QCOMPARE(padPlace.width(), tiled ? 140 : 88);
        QCOMPARE(padPlace.top() + padPlace.height() + BottomDockView::hoverBridgeHeight, button.top());
        QCOMPARE(padPlace.center().x(), button.center().x());
        // Nothing the pad draws reaches the button.
        QVERIFY2(drawn.bottom() <= button.top() + 0.01, qPrintable(QString::number(drawn.bottom())));
        QVERIFY(drawn.adjusted(-1, -1, 1, 1).contains(QRectF(padPlace)));
    }

    void dockControlsAreDrawnWhereTheyTakeClicks_data()
    {
        QTest::addColumn<WorkspaceTheme>("theme");
        for (const WorkspaceTheme theme : WorkspaceTheme::allCases())
            QTest::addRow("%s", qPrintable(theme.description().left(12))) << theme;
    }
    void dockControlsAreDrawnWhereTheyTakeClicks()
    {
        QFETCH(WorkspaceTheme, theme);
        manager().setTheme(theme);
        openPad();
        for (QPushButton* button : {dock().tileButton(), dock().fitButton(), dock().newWorkspaceButton(),
                                    dock().preferencesButton()}) {
            QSizePolicy keepPlace = button->sizePolicy();
            keepPlace.setRetainSizeWhenHidden(true);
            button->setSizePolicy(keepPlace);
            const QImage with = shown();
            button->hide();
            const QRectF drawn = changedArea(with, shown(), placeOf(button));
            button->show();
            QVERIFY2(sameRect(drawn, placeOf(button)), qPrintable(QStringLiteral("%1 drawn (%2, %3 %4x%5)").arg(button->text()).arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
            QCOMPARE(m_canvas->childAt(drawn.center().toPoint()), button);
        }
        // A pill lights up under the pointer over exactly its own rectangle.
        DockWorkspacePillView* pill = dock().pills().first();
        QVERIFY(!pill->isFocused());
        pointAt(padMargin());
        const QImage before = shown();
        // The pill asks where the pointer is, so the pointer as a whole moves.
        QCursor::setPos(m_canvas->mapToGlobal(placeOf(pill).center()));
        pointAt(pill);
        QVERIFY(pill->isHovered());
        const QRectF drawn = changedArea(before, shown(), placeOf(pill));
        QVERIFY(sameRect(drawn, placeOf(pill)));
    }
};

QTEST_MAIN(DockDrawnWhereLiveTest)
#include "DockDrawnWhereLiveTest.moc"
