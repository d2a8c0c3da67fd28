/*
 * Tests the tile preset pad on its own against a fixture with windows A, a minimized B and C, each
 * 300x200, at staggered places. The pad is built for a 1216x816 canvas, and the tile modal is
 * marked shown before every test. Clicks go to the preset buttons, the save button, the
 * saved-layout rows and their small buttons. The checks then read window frames, the manager's
 * tiled and modal flags, the saved layouts and the layouts file. Hover is faked with enter and
 * leave events sent straight to a widget.
 */
#include "PlainText.h"
#include "PresetIconButton.h"
#include "SavedLayoutRowButton.h"
#include "TilePresetPad.h"
#include "WorkspaceManagerFixture.h"

#include <QFrame>
#include <QPushButton>
#include <QtTest>

class TilePresetPadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> m_fixture;
    std::unique_ptr<TilePresetPad> m_pad;
    QList<Workspace> m_windows;

    WorkspaceManager& manager() { return *m_fixture->manager; }

    // Sends the events directly instead of moving the pointer, so only the widget's own enter and
    // leave handling runs.
    static void hover(QWidget* widget, bool entering)
    {
        if (entering) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }
    // Any negative x in the point means "click the centre".
    static void click(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WorkspaceManagerFixture>();
        m_windows = m_fixture->useWindows({WorkspaceManagerFixture::window("A", QRectF(30, 30, 300, 200)),
                                           WorkspaceManagerFixture::window("B", QRectF(60, 60, 300, 200), true),
                                           WorkspaceManagerFixture::window("C", QRectF(90, 90, 300, 200))});
        m_pad = std::make_unique<TilePresetPad>(manager());
        // The canvas size fixes the preset frames: with 8-point margins and gaps, two columns are
        // each (1216 - 24) / 2 = 596 wide and 816 - 16 = 800 tall.
        m_pad->setCanvasSize(QSizeF(1216, 816));
        m_pad->show();
        // Marked open so every test can check whether an action closes the pad.
        manager().setShowTileModal(true);
    }
    void cleanup()
    {
        m_pad.reset();
        m_fixture.reset();
    }

    void presetsArrangeTheShownWindowsInTheCanvasSize_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<QRectF>("second");
        // With two shown windows the grid equals two columns. Rows are 1200 wide and (816 - 24) /
        // 2 = 396 tall, the second starting at 8 + 396 + 8 = 412.
        QTest::newRow("grid") << 0 << QRectF(8, 8, 596, 800) << QRectF(612, 8, 596, 800);
        QTest::newRow("rows") << 1 << QRectF(8, 8, 1200, 396) << QRectF(8, 412, 1200, 396);
        QTest::newRow("columns") << 2 << QRectF(8, 8, 596, 800) << QRectF(612, 8, 596, 800);
    }
    void presetsArrangeTheShownWindowsInTheCanvasSize()
    {
        QFETCH(int, preset);
        QFETCH(QRectF, first);
        QFETCH(QRectF, second);
        PresetIconButton* buttons[] = {m_pad->gridButton(), m_pad->rowsButton(), m_pad->columnsButton()};
        click(buttons[preset]);
        QCOMPARE(m_fixture->frameOf(m_fixture->at(0)), first);
        QCOMPARE(m_fixture->frameOf(m_fixture->at(2)), second);
        // The minimized window keeps its frame.
        QCOMPARE(m_fixture->frameOf(m_fixture->at(1)), QRectF(60, 60, 300, 200));
        // Tiling arranges only A and C; B stays where it was because it is minimized.
        QVERIFY(manager().isTiled());
        QVERIFY(!manager().showTileModal());
    }

    void presetWithoutShownWindowsStillCloses()
    {
        // With only a minimized window, a preset tiles nothing, yet it must still close the pad.
        m_fixture->useWindows({WorkspaceManagerFixture::window("Only", QRectF(5, 5, 300, 200), true)});
        click(m_pad->gridButton());
        QVERIFY(!manager().isTiled());
        QVERIFY(!manager().showTileModal());
    }

    void saveButtonOpensTheSheetAndClosesThePad()
    {
        click(m_pad->saveButton());
        QVERIFY(!manager().showTileModal());
        QVERIFY(manager().showSaveLayoutSheet());
        // The button only opens the sheet; no layout is saved until the sheet is used.
        QVERIFY(manager().savedLayouts().isEmpty());
    }

    void tooltipsNameEachPreset()
    {
        QCOMPARE(m_pad->gridButton()->toolTip(),
                 PlainText::tooltip("Balanced Grid (Cube): Dynamic grid for all windows"));
        QCOMPARE(m_pad->rowsButton()->toolTip(),
                 PlainText::tooltip("Horizontal Rows (Hamburger): Stack windows top-to-bottom"));
        QCOMPARE(m_pad->columnsButton()->toolTip(), PlainText::tooltip("Vertical Columns: Side-by-side column slices"));
        QCOMPARE(m_pad->saveButton()->toolTip(), PlainText::tooltip("Save current custom layout (+)"));
    }

    void padWidthSetsThePresetButtons_data()
    {
        QTest::addColumn<int>("padWidth");
        QTest::addColumn<double>("buttonWidth");
        // The rows match (padWidth - 15) / 2 with a floor of 30: 88 gives 36.5, 140 gives 62.5,
        // and 60 gives 22.5, which is held at 30.
        QTest::newRow("tile button") << 88 << 36.5;
        QTest::newRow("undo button") << 140 << 62.5;
        QTest::newRow("narrow") << 60 << 30.0;
    }
    void padWidthSetsThePresetButtons()
    {
        QFETCH(int, padWidth);
        QFETCH(double, buttonWidth);
        QCOMPARE(TilePresetPad::presetButtonWidth(padWidth), buttonWidth);
        m_pad->setPadWidth(padWidth);
        // The two buttons' integer widths must add up to the ceiling of twice the fractional
        // width, 73 for 36.5.
        QCOMPARE(m_pad->gridButton()->width() + m_pad->rowsButton()->width(), qCeil(2 * buttonWidth));
        if (buttonWidth > 30)
            QCOMPARE(m_pad->width(), padWidth);
    }

    void rowsFollowTheSavedLayouts()
    {
        QVERIFY(m_pad->layoutRows().isEmpty());
        // The divider is hidden while no layout is saved, shown once one exists, and hidden again
        // after the last is removed.
        QVERIFY(m_pad->divider()->isHidden());
        manager().saveCurrentLayout("Setup 1");
        manager().saveCurrentLayout("Setup 2");
        QList<SavedLayoutRowButton*> rows = m_pad->layoutRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->savedLayout().name, QString("Setup 1"));
        QCOMPARE(rows[1]->savedLayout().name, QString("Setup 2"));
        QVERIFY(!m_pad->divider()->isHidden());
        // Updated in place: a rename keeps the row object.
        manager().renameSavedLayout(rows[1]->savedLayout().id, "Renamed");
        QCOMPARE(m_pad->layoutRows()[1], rows[1]);
        QCOMPARE(rows[1]->savedLayout().name, QString("Renamed"));
        QVERIFY(rows[0]->y() > m_pad->divider()->y());
        QVERIFY(rows[1]->y() > rows[0]->y());
        // Rows are 10 points narrower than the pad and stack below the divider in save order.
        QCOMPARE(rows[0]->width(), m_pad->width() - 10);
    }

    void rowAppliesItsLayoutAndClosesThePad()
    {
        manager().saveCurrentLayout("Start");
        QList<Workspace> moved = manager().workspaces();
        // A is moved from its saved x of 30, so applying the row visibly restores it.
        moved[0].x = 500;
        manager().setWorkspaces(moved);
        SavedLayoutRowButton* row = m_pad->layoutRows().first();
        // The click lands near the row's left edge, well inside the name and away from where the
        // small buttons appear.
        click(row, QPoint(8, row->height() / 2));
        QCOMPARE(m_fixture->at(0).x, 30.0);
        QVERIFY(m_fixture->at(1).isMinimized);
        QVERIFY(manager().isTiled());
        QVERIFY(!manager().showTileModal());
    }

    void renameAndDeleteShowOnlyWhileHovered()
    {
        manager().saveCurrentLayout("Keep");
        manager().saveCurrentLayout("Drop");
        SavedLayoutRowButton* row = m_pad->layoutRows()[1];
        // Both small buttons stay hidden until the row is hovered.
        QVERIFY(row->renameButton()->isHidden() && row->deleteButton()->isHidden());
        hover(row, true);
        QVERIFY(row->isHovered());
        QVERIFY(!row->renameButton()->isHidden() && !row->deleteButton()->isHidden());
        QCOMPARE(row->renameButton()->toolTip(), PlainText::tooltip("Rename layout"));
        QCOMPARE(row->deleteButton()->toolTip(), PlainText::tooltip("Delete layout"));
        // The name ends before the small buttons.
        QVERIFY(row->nameArea().right() < row->renameButton()->x());

        // Rename only sets layoutToRename; the pad stays open and nothing is tiled.
        click(row->renameButton());
        QCOMPARE(manager().layoutToRename()->name, QString("Drop"));
        QVERIFY(manager().showTileModal());
        QVERIFY(!manager().isTiled());

        // Delete removes "Drop" from the list, the layouts file and the rows, and the pad stays
        // open.
        click(row->deleteButton());
        QCOMPARE(manager().savedLayouts().size(), 1);
        QCOMPARE(manager().savedLayouts().first().name, QString("Keep"));
        QVERIFY(!TestHome::read(m_fixture->layoutsPath()).contains("Drop"));
        QCOMPARE(m_pad->layoutRows().size(), 1);
        QVERIFY(manager().showTileModal());

        // The row is left first, then the last layout is removed, which must hide the divider
        // again.
        hover(row, false);
        manager().removeSavedLayout(manager().savedLayouts().first().id);
        QVERIFY(m_pad->divider()->isHidden());
    }

    void longNameIsCutAndKeepsThePadWidth()
    {
        // An 80-character name with markup must be elided with U+2026 while the pad keeps its
        // 88-point width.
        manager().saveCurrentLayout(QString(80, u'x') + " & <b>");
        SavedLayoutRowButton* row = m_pad->layoutRows().first();
        QCOMPARE(m_pad->width(), 88);
        QVERIFY(row->shownName().endsWith(QChar(0x2026)));
        QVERIFY(row->shownName().size() < 80);
    }
};

QTEST_MAIN(TilePresetPadTest)
#include "TilePresetPadTest.moc"
