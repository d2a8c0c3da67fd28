/*
 * Tests drive LayoutSheetPresenter only through WorkspaceManager state: setting
 * showSaveLayoutSheet or layoutToRename makes the presenter open a LayoutNameSheet over the
 * window, and confirming, cancelling or clearing that state closes it. init gives each test a
 * fresh fixture with two windows, a shown 900x600 parent and a presenter on it, and cleanup drops
 * the window before the fixture. Tests that check writing delete the layouts file after seeding,
 * so its reappearance shows whether the sheet wrote. The last test builds a whole CanvasView to
 * check that it carries both presenters and wires them to its own manager.
 */
#include "CanvasView.h"
#include "FakeTerminalSide.h"
#include "HelpGuidePresenter.h"
#include "HelpGuideSheetView.h"
#include "LayoutNameSheet.h"
#include "LayoutSheetPresenter.h"
#include "MenuCommands.h"
#include "WorkspaceManagerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The save-layout and rename-layout sheets against a real state object on a temporary folder.
class LayoutSheetPresenterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> m_fixture;
    // Parent for the sheets: the tests require each sheet's parentWidget to be exactly this
    // window.
    std::unique_ptr<QWidget> m_window;
    // Built anew in every init with the window and never deleted by the test itself.
    LayoutSheetPresenter* m_presenter = nullptr;

    // Valid only between init and cleanup, or until a test resets the fixture itself.
    WorkspaceManager& manager() { return *m_fixture->manager; }

    // Keeps savedLayouts order, so comparisons also check position, e.g. a rename must leave the
    // renamed layout in its slot.
    QStringList layoutNames()
    {
        QStringList names;
        for (const SavedLayout& layout : manager().savedLayouts())
            names << layout.name;
        return names;
    }
    // Saves layouts named "Setup 1" to "Setup n" straight through the manager; a count of zero
    // adds none.
    void addLayouts(int count)
    {
        for (int i = 1; i <= count; ++i)
            manager().saveCurrentLayout(QStringLiteral("Setup %1").arg(i));
    }
    // Waits until a closed sheet is gone, so a later check sees the final state.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Keys go to the name field, the widget holding focus while typing, so Return and Escape take
    // the same path as a user's keystroke.
    static void press(LayoutNameSheet* sheet, Qt::Key key) { QTest::keyClick(sheet->nameField(), key); }

    // The ways a sheet can be closed; data rows store them as int and the test casts back with
    // Road(road).
    enum class Road { ReturnKey, EscapeKey, CancelButton, ConfirmButton, WindowClose };
    static void closeBy(LayoutNameSheet* sheet, Road road)
    {
        switch (road) {
        case Road::ReturnKey:
            return press(sheet, Qt::Key_Return);
        case Road::EscapeKey:
            return press(sheet, Qt::Key_Escape);
        case Road::CancelButton:
            return QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        case Road::ConfirmButton:
            return QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        case Road::WindowClose:
            // Unlike the other roads this goes through no key or button, only the widget's close.
            sheet->close();
            return;
        }
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WorkspaceManagerFixture>();
        // Two windows, so each layout saved from this state is expected to hold two snapshots.
        m_fixture->useWindows({WorkspaceManagerFixture::window("A", QRectF(30, 30, 300, 200)),
                               WorkspaceManagerFixture::window("B", QRectF(60, 60, 300, 200), true)});
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        m_window->show();
        // Created after the window is shown, so sheets opened later attach to a visible parent.
        m_presenter = new LayoutSheetPresenter(manager(), m_window.get());
    }
    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    // Both sheets are raised at once here to check their shared look side by side; it also shows
    // that opening one does not block the other.
    void sheetsAreWindowModalOverTheCanvasWithTheirLook()
    {
        addLayouts(1);
        manager().setShowSaveLayoutSheet(true);
        // Handing the manager a layout to rename is what opens the rename sheet; there is no
        // separate show flag for it.
        manager().setLayoutToRename(manager().savedLayouts().first());
        LayoutNameSheet* save = m_presenter->saveSheet();
        LayoutNameSheet* rename = m_presenter->renameSheet();
        QVERIFY(save && save->isVisible() && rename && rename->isVisible());
        for (LayoutNameSheet* sheet : {save, rename}) {
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            QCOMPARE(sheet->parentWidget(), m_window.get());
            QCOMPARE(sheet->palette().color(QPalette::Window), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
            QCOMPARE(sheet->titleLabel()->font().pixelSize(), 13);
            QVERIFY(sheet->titleLabel()->font().bold());
            QCOMPARE(sheet->nameField()->placeholderText(), QString("Layout Name"));
            QVERIFY(sheet->confirmButton()->isDefault());
            QCOMPARE(sheet->cancelButton()->text(), QString("Cancel"));
        }
        // The two sheets differ only in width, title, prompt and confirm text; everything in the
        // loop above is common.
        QCOMPARE(save->width(), 300);
        QCOMPARE(rename->width(), 280);
        QCOMPARE(save->titleLabel()->text(), QString("SAVE CURRENT LAYOUT"));
        QCOMPARE(save->promptLabel()->text(), QString("Enter a name for your custom window layout:"));
        QCOMPARE(save->confirmButton()->text(), QString("Save Layout"));
        QCOMPARE(rename->titleLabel()->text(), QString("RENAME LAYOUT"));
        // The rename sheet is built without a prompt label at all, not with an empty one.
        QCOMPARE(rename->promptLabel(), nullptr);
        QCOMPARE(rename->confirmButton()->text(), QString("Save"));
        // Open sheets count as an active modal on the manager.
        QVERIFY(manager().hasActiveModal());
    }

    // A null typed value means the field is left untouched, while an empty string clears it. The
    // proposal is the existing count plus one: 2 existing gives "Setup 3".
    void saveSheetProposesACountAndSavesTheNameAsTyped_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("typed");     // null: the proposal is kept
        QTest::addColumn<QString>("saved");     // null: nothing is saved
        QTest::newRow("first proposal") << 0 << "Setup 1" << QString() << "Setup 1";
        QTest::newRow("count of two") << 2 << "Setup 3" << QString() << "Setup 3";
        // The name is stored untrimmed; leading and trailing spaces survive.
        QTest::newRow("spaces kept") << 1 << "Setup 2" << " My Grid " << " My Grid ";
        QTest::newRow("markup kept as text") << 0 << "Setup 1" << "<b>A & B</b>" << "<b>A & B</b>";
        QTest::newRow("only spaces") << 0 << "Setup 1" << "   " << QString();
        QTest::newRow("empty") << 1 << "Setup 2" << "" << QString();
        // Tab, no-break space, space and ideographic space all count as blank, so Return saves
        // nothing.
        QTest::newRow("tab and no-break space") << 0 << "Setup 1" << "\t\u00A0 \u3000" << QString();
    }

    void saveSheetProposesACountAndSavesTheNameAsTyped()
    {
        QFETCH(int, existing);
        QFETCH(QString, proposal);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        addLayouts(existing);
        const QStringList before = layoutNames();
        // Removed after seeding, so the file existing at the end can only come from this sheet's
        // save.
        QFile::remove(m_fixture->layoutsPath());

        manager().setShowSaveLayoutSheet(true);
        LayoutNameSheet* sheet = m_presenter->saveSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->nameField()->text(), proposal);
        if (!typed.isNull())
            sheet->nameField()->setText(typed);
        // Return confirms because the confirm button is the default one, as the look test checks.
        press(sheet, Qt::Key_Return);
        // Without settling, the closed sheet would still be pending deletion and saveSheet might
        // not yet read null.
        settle();

        QVERIFY(!m_presenter->saveSheet());
        QVERIFY(!manager().showSaveLayoutSheet());
        QVERIFY(!manager().hasActiveModal());
        // A blank name closes the sheet just as a valid one does, but leaves the list and the file
        // untouched.
        if (saved.isNull()) {
            QCOMPARE(layoutNames(), before);
            QVERIFY(!QFile::exists(m_fixture->layoutsPath()));
        } else {
            QCOMPARE(layoutNames(), before + QStringList{saved});
            // Checks the raw file bytes for the name in quotes, so the name was written to disk,
            // not just held in memory.
            QVERIFY(TestHome::read(m_fixture->layoutsPath()).contains(("\"" + saved + "\"").toUtf8()));
            // Two snapshots, one per window set up in init.
            QCOMPARE(manager().savedLayouts().last().snapshots.size(), 2);
        }
    }

    // Saving two then deleting the first leaves only "Setup 2"; the proposal is count plus one,
    // "Setup 2" again, so saving it creates a duplicate name.
    void proposalIsACountNotAFreeName()
    {
        addLayouts(2);
        manager().removeSavedLayout(manager().savedLayouts().first().id);
        manager().setShowSaveLayoutSheet(true);
        QCOMPARE(m_presenter->saveSheet()->nameField()->text(), QString("Setup 2"));
        press(m_presenter->saveSheet(), Qt::Key_Return);
        QCOMPARE(layoutNames(), QStringList({"Setup 2", "Setup 2"}));
    }

    // Text typed before Escape is discarded; the reopened sheet shows the proposal again.
    void eachOpeningProposesAgainWhateverWasTyped()
    {
        manager().setShowSaveLayoutSheet(true);
        m_presenter->saveSheet()->nameField()->setText("half typed");
        press(m_presenter->saveSheet(), Qt::Key_Escape);
        settle();
        manager().setShowSaveLayoutSheet(true);
        QCOMPARE(m_presenter->saveSheet()->nameField()->text(), QString("Setup 1"));
    }

    // Unlike saving, a rename writes even when the name is unchanged or matches another layout;
    // only a blank name leaves the layout and file as they were.
    void renameSheetStartsFromTheNameAndRenamesAsTyped_data()
    {
        QTest::addColumn<QString>("typed");   // null: the preset name is kept
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("written");
        QTest::newRow("same name still writes") << QString() << "Setup 2" << true;
        QTest::newRow("spaces kept") << "  Wide " << "  Wide " << true;
        QTest::newRow("duplicate accepted") << "Setup 1" << "Setup 1" << true;
        QTest::newRow("blank keeps the name") << " \t " << "Setup 2" << false;
    }

    void renameSheetStartsFromTheNameAndRenamesAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, written);
        addLayouts(3);
        // Copied by value before the rename, so its id can be compared afterwards; it is the
        // middle layout, "Setup 2".
        const SavedLayout target = manager().savedLayouts()[1];
        QFile::remove(m_fixture->layoutsPath());

        manager().setLayoutToRename(target);
        LayoutNameSheet* sheet = m_presenter->renameSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->nameField()->text(), QString("Setup 2"));
        if (!typed.isNull())
            sheet->nameField()->setText(typed);
        press(sheet, Qt::Key_Return);
        settle();

        QVERIFY(!m_presenter->renameSheet());
        QVERIFY(!manager().layoutToRename());
        QVERIFY(!manager().hasActiveModal());
        // The renamed layout keeps its position between "Setup 1" and "Setup 3".
        QCOMPARE(layoutNames(), QStringList({"Setup 1", after, "Setup 3"}));
        QCOMPARE(manager().savedLayouts()[1].id, target.id);
        QCOMPARE(QFile::exists(m_fixture->layoutsPath()), written);
    }

    // Switching the rename target while a sheet is up must apply the typed name to the new target,
    // not the one first opened.
    void renameAppliesToTheLayoutTheSheetOpenedWith()
    {
        addLayouts(2);
        const SavedLayout target = manager().savedLayouts().first();
        manager().setLayoutToRename(target);
        // Watched, not held: the replaced sheet deletes itself when it closes.
        const QPointer<LayoutNameSheet> first = m_presenter->renameSheet();
        // The pad asks for another row while the first sheet is still up: that one replaces it.
        manager().setLayoutToRename(manager().savedLayouts()[1]);
        // After settling the first sheet is either deleted, which nulls the QPointer, or at least
        // hidden.
        settle();
        QVERIFY(!first || !first->isVisible());
        LayoutNameSheet* second = m_presenter->renameSheet();
        // A new sheet object, preset with the second layout's name.
        QVERIFY(second && second != first);
        QCOMPARE(second->nameField()->text(), QString("Setup 2"));
        second->nameField()->setText("Second");
        press(second, Qt::Key_Return);
        QCOMPARE(layoutNames(), QStringList({"Setup 1", "Second"}));
        QVERIFY(!manager().layoutToRename());
    }

    // Only the confirm button changes names; with one layout, a rename leaves just "typed", while
    // a save appends it.
    void closingBySomeRoadLowersTheFlag_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<int>("road");
        QTest::addColumn<QStringList>("names");
        const QStringList unchanged{"Setup 1"};
        QTest::newRow("save: escape") << false << int(Road::EscapeKey) << unchanged;
        QTest::newRow("save: cancel") << false << int(Road::CancelButton) << unchanged;
        QTest::newRow("save: window closed") << false << int(Road::WindowClose) << unchanged;
        QTest::newRow("save: button") << false << int(Road::ConfirmButton) << QStringList{"Setup 1", "typed"};
        QTest::newRow("rename: escape") << true << int(Road::EscapeKey) << unchanged;
        QTest::newRow("rename: cancel") << true << int(Road::CancelButton) << unchanged;
        QTest::newRow("rename: window closed") << true << int(Road::WindowClose) << unchanged;
        QTest::newRow("rename: button") << true << int(Road::ConfirmButton) << QStringList{"typed"};
    }

    void closingBySomeRoadLowersTheFlag()
    {
        QFETCH(bool, renaming);
        QFETCH(int, road);
        QFETCH(QStringList, names);
        addLayouts(1);
        QFile::remove(m_fixture->layoutsPath());
        if (renaming)
            manager().setLayoutToRename(manager().savedLayouts().first());
        else
            manager().setShowSaveLayoutSheet(true);
        // The rename sheet is opened by setting the target; the save sheet by the flag.
        LayoutNameSheet* sheet = renaming ? m_presenter->renameSheet() : m_presenter->saveSheet();
        QVERIFY(sheet);
        sheet->nameField()->setText("typed");
        // Text is typed first so the cancel roads prove that typed text is dropped.
        closeBy(sheet, Road(road));
        settle();

        QVERIFY(!m_presenter->saveSheet() && !m_presenter->renameSheet());
        QVERIFY(!manager().showSaveLayoutSheet());
        QVERIFY(!manager().layoutToRename());
        QVERIFY(!manager().hasActiveModal());
        QCOMPARE(layoutNames(), names);
        // Cancelling writes nothing.
        QCOMPARE(QFile::exists(m_fixture->layoutsPath()), names != QStringList{"Setup 1"});
    }

    // Clearing the manager's state from outside must close both sheets without saving the typed
    // text.
    void loweringTheFlagElsewhereClosesTheSheet()
    {
        addLayouts(1);
        manager().setShowSaveLayoutSheet(true);
        manager().setLayoutToRename(manager().savedLayouts().first());
        QPointer<LayoutNameSheet> save = m_presenter->saveSheet();
        QPointer<LayoutNameSheet> rename = m_presenter->renameSheet();
        save->nameField()->setText("not saved");
        manager().setShowSaveLayoutSheet(false);
        manager().setLayoutToRename(std::nullopt);
        settle();
        // Both QPointers are null, so the sheets were deleted, not just hidden.
        QVERIFY(!save && !rename);
        QCOMPARE(layoutNames(), QStringList{"Setup 1"});
        // And the flags raised again open fresh sheets.
        manager().setShowSaveLayoutSheet(true);
        QVERIFY(m_presenter->saveSheet() && m_presenter->saveSheet()->isVisible());
    }

    // Only whitespace counts as blank; a line break is treated as text.
    void blankNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces and tabs") << " \t  " << true;
        // Em space, no-break space and narrow no-break space all count as blank.
        QTest::newRow("unicode spaces") << "\u2003\u00A0\u202F" << true;
        QTest::newRow("line break is text") << "\n" << false;
        QTest::newRow("padded word") << "  a  " << false;
    }

    void blankNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, blank);
        QCOMPARE(LayoutNameSheet::isBlankName(name), blank);
    }

    // The canvas hangs both presenters on itself: its flags open the sheets and the guide.
    void canvasPresentsTheSheetsFromItsFlags()
    {
        // Drops the shared fixture and window so only the canvas's own manager and presenters are
        // in play; cleanup then resets empty pointers.
        m_window.reset();
        m_fixture.reset();
        TestHome home;
        FakeTerminalSide terminals;
        MenuCommands menu;
        WorkspaceManager::Options options;
        // The canvas's manager stores into the temporary home, not the fixture's folder.
        options.storageDirectory = home.storage();
        auto canvas = std::make_unique<CanvasView>(terminals, menu, options);
        canvas->resize(1000, 700);
        canvas->show();
        // The presenters are found as children of the canvas, which confirms the canvas owns them.
        auto* layouts = canvas->findChild<LayoutSheetPresenter*>();
        auto* guide = canvas->findChild<HelpGuidePresenter*>();
        QVERIFY(layouts && guide);

        canvas->manager().setShowSaveLayoutSheet(true);
        QVERIFY(layouts->saveSheet() && layouts->saveSheet()->isVisible());
        QCOMPARE(layouts->saveSheet()->parentWidget(), canvas.get());
        press(layouts->saveSheet(), Qt::Key_Return);
        QCOMPARE(canvas->manager().savedLayouts().size(), 1);

        // The guide opens from the menu signal, not from a flag set by the test, and while open it
        // counts as an active modal.
        emit menu.openTarnwickHelp();
        QVERIFY(guide->guide() && guide->guide()->isVisible());
        QVERIFY(canvas->manager().hasActiveModal());
        // Escape on the guide clears showHelpSheet and with it the active modal.
        QTest::keyClick(guide->guide(), Qt::Key_Escape);
        QVERIFY(!canvas->manager().showHelpSheet());
        QVERIFY(!canvas->manager().hasActiveModal());

        // Destroys the canvas while the terminals, menu and home it was built from still exist.
        canvas.reset();
    }
};

// QTEST_MAIN supplies the application and main; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(LayoutSheetPresenterTest)
#include "LayoutSheetPresenterTest.moc"
