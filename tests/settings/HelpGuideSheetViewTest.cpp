/*
 * Drives the quick-start guide through HelpGuidePresenter, which shows a HelpGuideSheetView on the
 * test window while the manager's showHelpSheet flag is up. Each test gets a fresh fixture, window
 * and presenter in init. Raising the flag through the manager opens the guide, and every way of
 * closing it, as well as lowering the flag directly, must delete the guide, clear the flag and
 * release the manager's active modal. The static helpers privacyText, displayFolder, shortcutRows
 * and versionText are checked directly and also as label texts in the shown guide.
 */
#include "AppIdentity.h"
#include "HelpGuidePresenter.h"
#include "HelpGuideSheetView.h"
#include "WorkspaceManagerFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// The quick-start guide: its texts name the keys and folders of this system, and it stays in step
// with the state object's flag however it is closed.
class HelpGuideSheetViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkspaceManagerFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    // Recreated in each init with the window as its second argument; the test never deletes it
    // itself.
    HelpGuidePresenter* m_presenter = nullptr;

    WorkspaceManager& manager() { return *m_fixture->manager; }
    // Runs pending deleteLater deletions now, so a guide closed with deferred deletion is really
    // gone before the checks.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // findChildren searches all descendants, so this collects the text of every label in the
    // guide, however deeply nested.
    static QStringList labelTexts(QWidget* guide)
    {
        QStringList texts;
        for (QLabel* label : guide->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WorkspaceManagerFixture>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
        m_presenter = new HelpGuidePresenter(manager(), m_window.get());
    }
    void cleanup()
    {
        // The window goes first, taking the guide that is its child with it, before the manager
        // that holds the guide's flag is destroyed.
        m_window.reset();
        m_fixture.reset();
    }

    void guideOpensWithTheFlagAsASheet()
    {
        // No guide exists until the flag is raised.
        QVERIFY(!m_presenter->guide());
        manager().setShowHelpSheet(true);
        HelpGuideSheetView* guide = m_presenter->guide();
        QVERIFY(guide && guide->isVisible());
        QCOMPARE(guide->windowModality(), Qt::NonModal);  // the menu bar stays live; the canvas refuses input
        QCOMPARE(guide->parentWidget(), m_window.get());
        QCOMPARE(guide->width(), 520);
        QCOMPARE(guide->palette().color(QPalette::Window), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
        // Done is the default button; Return also closes the guide, as everyRoadOutLowersTheFlag
        // checks.
        QVERIFY(guide->doneButton()->isDefault());
        QCOMPARE(guide->closeButton()->text(), QString("[ \u00D7 ]"));
        // While shown, the guide counts as the manager's active modal.
        QVERIFY(manager().hasActiveModal());
        // The body scrolls past its limit while header and footer stay.
        QVERIFY(guide->body()->height() <= HelpGuideSheetView::bodyMaximumHeight);
        // The body's content is taller than the body itself, so its vertical scroll bar has a
        // range.
        QVERIFY(guide->body()->widget()->sizeHint().height() > guide->body()->height());
        QVERIFY(guide->body()->verticalScrollBar()->maximum() > 0);
    }

    void everyRoadOutLowersTheFlag_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("escape") << "escape";
        QTest::newRow("return") << "return";
        QTest::newRow("close button") << "close";
        QTest::newRow("done button") << "done";
        QTest::newRow("window closed") << "window";
    }

    // Each row closes the guide one way; afterwards the flag, the presenter's guide pointer and
    // the active modal must all be cleared.
    void everyRoadOutLowersTheFlag()
    {
        QFETCH(QString, road);
        manager().setShowHelpSheet(true);
        HelpGuideSheetView* guide = m_presenter->guide();
        QVERIFY(guide);
        if (road == "escape")
            QTest::keyClick(guide, Qt::Key_Escape);
        else if (road == "return")
            QTest::keyClick(guide, Qt::Key_Return);
        else if (road == "close")
            QTest::mouseClick(guide->closeButton(), Qt::LeftButton);
        else if (road == "done")
            QTest::mouseClick(guide->doneButton(), Qt::LeftButton);
        else
            guide->close();
        // Deletion may be deferred, so pending deletions run before the guide pointer is checked.
        settle();
        QVERIFY(!m_presenter->guide());
        QVERIFY(!manager().showHelpSheet());
        QVERIFY(!manager().hasActiveModal());
        // It opens again, fresh, the next time.
        manager().setShowHelpSheet(true);
        // After being cleared, the presenter shows a visible guide again when the flag is raised
        // once more.
        QVERIFY(m_presenter->guide() && m_presenter->guide()->isVisible());
    }

    void loweringTheFlagElsewhereClosesTheGuide()
    {
        manager().setShowHelpSheet(true);
        // A QPointer becomes null once the guide object is deleted, which the check after settle
        // relies on.
        QPointer<HelpGuideSheetView> guide = m_presenter->guide();
        manager().setShowHelpSheet(false);
        settle();
        QVERIFY(!guide);
        QVERIFY(!manager().showHelpSheet());
    }

    void shortcutRowsNameTheLinuxKeys()
    {
        QStringList keys;
        for (const HelpGuideSheetView::Row& row : HelpGuideSheetView::shortcutRows())
            keys << row.label;
        // Six shortcut rows in this order; the same six texts must appear as labels in the shown
        // guide, and no label may contain U+2318.
        QCOMPARE(keys, QStringList({"Ctrl+Shift+Z", "Ctrl++ / Ctrl+=", "Ctrl+-", "Ctrl+0", "Ctrl+Shift+,",
                                    "Ctrl+Shift+?"}));
        manager().setShowHelpSheet(true);
        const QStringList shown = labelTexts(m_presenter->guide());
        for (const QString& key : keys)
            QVERIFY2(shown.contains(key), qPrintable(key));
        for (const QString& text : shown)
            QVERIFY2(!text.contains(u'\u2318'), qPrintable(text));
    }

    void keyLabelsFitTheirColumn()
    {
        manager().setShowHelpSheet(true);
        const QList<QLabel*> keys = m_presenter->guide()->findChildren<QLabel*>("shortcutKeys");
        // Labels named "shortcutKeys", one per shortcut row; each one's preferred width must fit
        // its parent so that no key text is cut.
        QCOMPARE(keys.size(), 6);
        for (QLabel* key : keys)
            QVERIFY2(key->sizeHint().width() <= key->parentWidget()->width(), qPrintable(key->text()));
    }

    void privacyNoteNamesTheFoldersOfThisSystem()
    {
        const QString home = m_fixture->home.home();
        // The home prefix becomes "~" and a trailing slash is added, while the histories folder
        // text stays fixed.
        QCOMPARE(HelpGuideSheetView::privacyText(home + "/.local/share/Tarnwick"),
                 QString("100% offline. Isolated tab histories live in ~/.tarnwick/history/ and layouts in "
                         "~/.local/share/Tarnwick/."));
        // A storage folder outside home is named in full.
        QCOMPARE(HelpGuideSheetView::privacyText("/srv/data/Tarnwick"),
                 QString("100% offline. Isolated tab histories live in ~/.tarnwick/history/ and layouts in "
                         "/srv/data/Tarnwick/."));
        manager().setShowHelpSheet(true);
        // The shown guide names the manager's own storage folder.
        QVERIFY(labelTexts(m_presenter->guide()).contains(HelpGuideSheetView::privacyText(manager().storageDirectory())));
    }

    void displayFolder_data()
    {
        QTest::addColumn<QString>("relative");   // to home; "/abs" paths used as given
        QTest::addColumn<QString>("shown");
        QTest::newRow("inside home") << "~/.tarnwick" << "~/.tarnwick/";
        QTest::newRow("home itself") << "~" << "~/";
        QTest::newRow("elsewhere") << "/tmp/x" << "/tmp/x/";
        // A path that begins with home's text but extends its last folder name, like home /h/u
        // giving /h/usuffix/x, lies outside home and must be shown in full as /h/usuffix/x/, not
        // as ~suffix/x/.
        QTest::newRow("sibling with home as prefix") << "~suffix/x" << "";
    }

    void displayFolder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, shown);
        const QString home = m_fixture->home.home();
        // A leading "~" is replaced with the fixture home; an empty expected value means the full
        // path plus "/".
        const QString path = relative.startsWith('~') ? home + relative.mid(1) : relative;
        QCOMPARE(HelpGuideSheetView::displayFolder(path), shown.isEmpty() ? path + "/" : shown);
    }

    void guideTextsAreShownAsWritten()
    {
        manager().setShowHelpSheet(true);
        const QStringList shown = labelTexts(m_presenter->guide());
        QVERIFY(shown.contains("  Cubed"));
        QVERIFY(shown.contains("[ \u229E Tile ]"));
        QVERIFY(shown.contains(HelpGuideSheetView::versionText()));
        QVERIFY(HelpGuideSheetView::versionText().startsWith("Tarnwick v" + AppIdentity::version() + " \u2022 "));
        // Every label uses plain text format, so the texts appear as written and none is read as
        // markup.
        for (QLabel* label : m_presenter->guide()->findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(HelpGuideSheetViewTest)
#include "HelpGuideSheetViewTest.moc"
