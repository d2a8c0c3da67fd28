/*
 * Drives the settings sheet through SettingsSheetPresenter on a real WorkspaceManager that writes
 * settings.json into a per-test TestHome and sends terminal updates to FakeTerminalSessions, whose
 * calls list records them. Each test opens the sheet by raising the manager's flag, then uses its
 * toggles, its font and theme buttons and its export, import and wipe buttons. It checks the
 * manager state, the saved file, the recorded terminal calls and the sheet's status text. File
 * panels and message boxes are answered through the choose and press helpers, and closed sheets
 * are awaited through QPointer and QTRY checks because their deletion comes later.
 */
#include "../look/ContrastRatio.h"
#include "ApplicationLook.h"
#include "DeferredTurns.h"
#include "FakeTerminalSessions.h"
#include "HelpGuidePresenter.h"
#include "PreferenceToggle.h"
#include "SettingsSheetPresenter.h"
#include "SettingsSheetView.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

using Toggle = SettingsSheetView::Toggle;

class SettingsSheetViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Held by value and replaced with a fresh object in each init, so its calls list only holds
    // what the current test caused.
    FakeTerminalSessions m_terminals;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<WorkspaceManager> m_manager;
    // Built in init with the window as its second argument; the test never deletes it.
    SettingsSheetPresenter* m_presenter = nullptr;

    WorkspaceManager& manager() { return *m_manager; }
    QString settingsPath() const { return m_home->storage() + "/settings.json"; }

    SettingsSheetView* openSheet()
    {
        manager().setShowSettingsSheet(true);
        // Null when the presenter built no sheet; openSheet then returns null, as it also does
        // when DeferredTurns::passOne() returns false.
        SettingsSheetView* sheet = m_presenter->sheet();
        // Shown at once; what the showing deferred runs before the test goes on.
        return sheet && DeferredTurns::passOne() ? sheet : nullptr;
    }
    // True when the click rewrote settings.json: the file is removed first, so it must come back.
    bool rewritesSettings(const std::function<void()>& action)
    {
        // Only a save made before the action returns is seen; a save deferred past it reads as no
        // rewrite.
        QFile::remove(settingsPath());
        action();
        return QFile::exists(settingsPath());
    }
    QByteArray settingsText() const { return TestHome::read(settingsPath()); }

    // Puts the path into the panel and calls its accept slot through the meta-object; a failed
    // check returns from this helper only, and the calling test goes on.
    static void choose(QFileDialog* panel, const QString& path)
    {
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        panel->selectFile(path);
        QMetaObject::invokeMethod(panel, "accept");
    }
    static void press(QMessageBox* alert, const QString& label)
    {
        QVERIFY(alert);
        for (QAbstractButton* button : alert->buttons()) {
            // Button texts spell a literal ampersand as "&&", so "Replace && Import" is matched by
            // the label "Replace & Import".
            if (button->text().replace("&&", "&") == label) {
                button->click();
                return;
            }
        }
        // Reached only when no button's text matches, and the failure names the missing label.
        QFAIL(qPrintable("no button " + label));
    }
    // A backup of the current state, written where the import panel can pick it.
    QString writtenBackup(bool withHistories, const QString& name = "backup.json")
    {
        // Exports the current manager state, with command histories only when asked, into a file
        // directly under the home folder.
        const auto bytes = manager().exportConfiguration(withHistories);
        const QString path = m_home->home() + "/" + name;
        m_home->write(path, *bytes);
        return path;
    }

private slots:
    // Applied once before any test, so the contrast test grabs the sheet drawn in the
    // application's look.
    void initTestCase() { ApplicationLook::apply(*qApp); }
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // Creates the home folder that the file panels browse and the backups are written into.
        QDir().mkpath(m_home->home());
        m_terminals = FakeTerminalSessions();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        // Settings go to the test home's storage folder, the one settingsPath points into.
        m_manager = std::make_unique<WorkspaceManager>(m_terminals, options);
        m_presenter = new SettingsSheetPresenter(*m_manager, m_window.get());
    }
    void cleanup()
    {
        // The window goes first with the sheet and other children on it, then the manager, then
        // the home folder they wrote into.
        m_window.reset();
        m_manager.reset();
        m_home.reset();
    }

    void sheetFollowsTheFlag()
    {
        QVERIFY(!m_presenter->sheet());
        SettingsSheetView* sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::NonModal);  // the menu bar stays live; the canvas refuses input
        QCOMPARE(sheet->width(), SettingsSheetView::sheetWidth);
        QVERIFY(manager().hasActiveModal());
        // Setting the flag again does not stack a second sheet.
        manager().setShowSettingsSheet(true);
        QCOMPARE(m_presenter->sheet(), sheet);
        QPointer<SettingsSheetView> watched(sheet);
        // Lowering the flag clears the presenter's pointer at once while the sheet object is
        // deleted later, so the QPointer is polled with QTRY_VERIFY.
        manager().setShowSettingsSheet(false);
        QVERIFY(!m_presenter->sheet());
        QTRY_VERIFY(!watched);
    }

    void everyRoadOutClearsTheFlag_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("close button") << "close";
        QTest::newRow("escape") << "escape";
        QTest::newRow("done") << "done";
        QTest::newRow("return") << "return";
        QTest::newRow("return on a checkbox") << "return on checkbox";
    }
    void everyRoadOutClearsTheFlag()
    {
        QFETCH(QString, road);
        QPointer<SettingsSheetView> sheet = openSheet();
        // Return on a focused checkbox must close the sheet without flipping that checkbox, so the
        // setting is compared with its value from before.
        const bool confirmBefore = manager().confirmCloseTab();
        if (road == "close")
            sheet->closeButton()->click();
        else if (road == "done")
            sheet->doneButton()->click();
        else if (road == "escape")
            QTest::keyClick(sheet, Qt::Key_Escape);
        else if (road == "return")
            QTest::keyClick(sheet, Qt::Key_Return);
        else {
            QCheckBox* box = sheet->toggle(Toggle::confirmClose)->checkBox();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        }
        QVERIFY(!manager().showSettingsSheet());
        QVERIFY(!manager().hasActiveModal());
        QCOMPARE(manager().confirmCloseTab(), confirmBefore);
        QTRY_VERIFY(!sheet);
    }

    void togglesWriteAndSaveAtOnce_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("key");
        QTest::newRow("syntax highlighting") << int(Toggle::syntaxHighlighting) << "enableSyntaxHighlighting";
        QTest::newRow("autosuggestions") << int(Toggle::autosuggestions) << "enableAutosuggestions";
        QTest::newRow("confirm close") << int(Toggle::confirmClose) << "confirmCloseTab";
        QTest::newRow("inherit history") << int(Toggle::inheritHistory) << "inheritTabHistory";
    }
    // Each toggle starts checked; one click must update the manager and rewrite settings.json with
    // the key false, and a second click must restore true, all without closing the sheet.
    void togglesWriteAndSaveAtOnce()
    {
        QFETCH(int, which);
        QFETCH(QString, key);
        SettingsSheetView* sheet = openSheet();
        QCheckBox* box = sheet->toggle(Toggle(which))->checkBox();
        QVERIFY(box->isChecked());
        QVERIFY(rewritesSettings([box] { box->click(); }));
        QVERIFY(settingsText().contains(QString("\"%1\":false").arg(key).toUtf8()));
        // Reads the manager's value for the toggle under test; the switch covers all four Toggle
        // values, so the final return is not reached for these rows.
        const auto value = [&] {
            switch (Toggle(which)) {
            case Toggle::syntaxHighlighting: return manager().enableSyntaxHighlighting();
            case Toggle::autosuggestions: return manager().enableAutosuggestions();
            case Toggle::confirmClose: return manager().confirmCloseTab();
            case Toggle::inheritHistory: return manager().inheritTabHistory();
            }
            return true;
        };
        QCOMPARE(value(), false);
        box->click();
        QCOMPARE(value(), true);
        QVERIFY(settingsText().contains(QString("\"%1\":true").arg(key).toUtf8()));
        // The sheet stays open: nothing to confirm.
        QVERIFY(manager().showSettingsSheet());
    }

    void fontButtonsStepWithinBounds_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("text");
        // Sizes stay between 8 and 32: plus at 32 and minus at 8 leave the size as it is, yet the
        // click still saves and still sends one updateFontSize call.
        QTest::newRow("plus at the top") << 32.0 << "plus" << 32.0 << "32pt";
        QTest::newRow("minus at the bottom") << 8.0 << "minus" << 8.0 << "8pt";
        // A step adds a whole point to a fractional size, 12.5 becoming 13.5, while the button
        // shows only the whole part, "13pt".
        QTest::newRow("fraction dropped") << 12.5 << "plus" << 13.5 << "13pt";
        QTest::newRow("minus") << 12.0 << "minus" << 11.0 << "11pt";
        // The size button resets to 12, also when the size is 12 already.
        QTest::newRow("size resets") << 20.0 << "size" << 12.0 << "12pt";
        QTest::newRow("size at default") << 12.0 << "size" << 12.0 << "12pt";
    }
    void fontButtonsStepWithinBounds()
    {
        QFETCH(double, start);
        QFETCH(QString, button);
        QFETCH(double, expected);
        QFETCH(QString, text);
        manager().setFontSize(start);
        SettingsSheetView* sheet = openSheet();
        QPushButton* pressed = button == "plus" ? sheet->fontPlusButton()
                               : button == "minus" ? sheet->fontMinusButton()
                                                   : sheet->fontSizeButton();
        // Calls made before the click, by setFontSize or by opening the sheet, are dropped so only
        // the click's calls are compared.
        m_terminals.calls.clear();
        QVERIFY(rewritesSettings([pressed] { pressed->click(); }));
        QCOMPARE(manager().terminalFontSize(), expected);
        QCOMPARE(sheet->fontSizeButton()->text(), text);
        // expected is formatted with QString::arg, so 32.0 gives "updateFontSize 32" and 13.5
        // gives "updateFontSize 13.5".
        QCOMPARE(m_terminals.calls, QStringList{QString("updateFontSize %1").arg(expected)});
    }

    void themeButtonsSetTheThemeEvenWhenActive()
    {
        SettingsSheetView* sheet = openSheet();
        QPushButton* cyber = sheet->themeButton(WorkspaceTheme::cyberCanvas);
        QPushButton* classic = sheet->themeButton(WorkspaceTheme::classicMatrix);
        QCOMPARE(cyber->text(), QString("Cyber Canvas"));
        QCOMPARE(classic->text(), QString("Classic"));
        // The chosen theme's button carries a true "selected" property, and the subtitle shows
        // that theme's description.
        QVERIFY(cyber->property("selected").toBool());
        QCOMPARE(sheet->themeSubtitle()->text(), WorkspaceTheme(WorkspaceTheme::cyberCanvas).description());

        m_terminals.calls.clear();
        QVERIFY(rewritesSettings([classic] { classic->click(); }));
        QCOMPARE(manager().activeTheme(), WorkspaceTheme(WorkspaceTheme::classicMatrix));
        QVERIFY(classic->property("selected").toBool());
        QVERIFY(!cyber->property("selected").toBool());
        QCOMPARE(sheet->themeSubtitle()->text(), WorkspaceTheme(WorkspaceTheme::classicMatrix).description());
        QVERIFY(settingsText().contains("\"theme\":\"classicMatrix\""));

        // The active one again recolours and saves all the same.
        QVERIFY(rewritesSettings([classic] { classic->click(); }));
        // Both clicks on classic, the second while it was already active, sent their own
        // updateTheme call.
        QCOMPARE(m_terminals.calls, (QStringList{"updateTheme classicMatrix", "updateTheme classicMatrix"}));
    }

    // Every wrapped text keeps the height its lines need, and the sheet the height of its content,
    // whichever theme's description the theme row shows; the sheet keeps one height throughout,
    // though the descriptions wrap to different numbers of lines.
    void heightFitsTheContentAfterAThemeSwitch()
    {
        SettingsSheetView* sheet = openSheet();
        const int opened = sheet->height();
        for (const WorkspaceTheme theme : {WorkspaceTheme::classicMatrix, WorkspaceTheme::cyberCanvas,
                                           WorkspaceTheme::classicMatrix}) {
            sheet->themeButton(theme)->click();
            // The sheet resizes in later events, so its height is polled until it equals the
            // layout's total height at the sheet width.
            QTRY_COMPARE(sheet->height(), sheet->layout()->totalHeightForWidth(SettingsSheetView::sheetWidth));
            QCOMPARE(sheet->height(), opened);
            for (QLabel* label : sheet->findChildren<QLabel*>()) {
                if (label->isVisible() && label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            }
        }
        // Back on the theme it opened with, the sheet has the height it opened with.
        sheet->themeButton(WorkspaceTheme::cyberCanvas)->click();
        QTRY_COMPARE(sheet->height(), opened);
    }

    // For each of two toggles, the box is unchecked, the whole sheet is grabbed as an image and
    // the indicator's rectangle is located through the style.
    void uncheckedBoxesStandOutFromTheSheet()
    {
        SettingsSheetView* sheet = openSheet();
        for (const Toggle which : {Toggle::syntaxHighlighting, Toggle::inheritHistory}) {
            QCheckBox* box = sheet->toggle(which)->checkBox();
            box->setChecked(false);
            const QImage image = sheet->grab().toImage();
            QStyleOptionButton option;
            option.initFrom(box);
            // The style gives the indicator rectangle in the box's coordinates; mapTo moves its
            // corner into the sheet image.
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QRect onSheet(box->mapTo(sheet, indicator.topLeft()), indicator.size());
            // The background is sampled three pixels left of the indicator's top-left corner, on
            // the sheet beside the box.
            const QColor background = image.pixelColor(onSheet.topLeft() - QPoint(3, 0));
            // Somewhere inside the indicator, the contrast with that background must reach 3:1.
            QVERIFY(ContrastRatio::strongest(image, onSheet, background) >= 3);
        }
    }

    void controlsFollowChangesMadeElsewhere()
    {
        SettingsSheetView* sheet = openSheet();
        // One step up from the default size of 12 shows "13pt".
        manager().increaseFontSize();
        QCOMPARE(sheet->fontSizeButton()->text(), QString("13pt"));
        manager().setConfirmCloseTab(false);
        QVERIFY(!sheet->toggle(Toggle::confirmClose)->isChecked());
        manager().setEnableAutosuggestions(false);
        QVERIFY(!sheet->toggle(Toggle::autosuggestions)->isChecked());
        manager().setTheme(WorkspaceTheme::classicMatrix);
        QVERIFY(sheet->themeButton(WorkspaceTheme::classicMatrix)->property("selected").toBool());
        // Showing a change is not a click: nothing was written back beyond the one save above.
        QVERIFY(!manager().confirmCloseTab());
    }

    void textsNameTheLinuxKeys()
    {
        SettingsSheetView* sheet = openSheet();
        const QString texts = sheet->fontMinusButton()->toolTip() + sheet->fontPlusButton()->toolTip()
                              + sheet->fontSizeButton()->toolTip()
                              + sheet->toggle(Toggle::confirmClose)->subtitleLabel()->text();
        // None of these texts may contain U+2318, and they must name the Ctrl keys instead.
        QVERIFY(!texts.contains(QChar(0x2318)));
        QVERIFY(texts.contains("Ctrl+-"));
        QVERIFY(texts.contains("Ctrl+0"));
        QVERIFY(texts.contains("Ctrl+Shift+Z"));
    }

    void exportProposesANameAndReportsTheChosenOne_data()
    {
        QTest::addColumn<bool>("withHistories");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("status");
        QTest::newRow("clean") << false << "Tarnwick_Config.json" << "Tarnwick_Config.json"
                               << "✓ Configuration exported to Tarnwick_Config.json (clean histories)";
        QTest::newRow("with histories") << true << "Tarnwick_FullBackup.json" << "Tarnwick_FullBackup.json"
                                        << "✓ Configuration exported to Tarnwick_FullBackup.json (with command histories)";
        QTest::newRow("renamed in the panel") << false << "Tarnwick_Config.json" << "mine.json"
                                              << "✓ Configuration exported to mine.json (clean histories)";
    }
    void exportProposesANameAndReportsTheChosenOne()
    {
        QFETCH(bool, withHistories);
        QFETCH(QString, proposed);
        QFETCH(QString, chosen);
        QFETCH(QString, status);
        SettingsSheetView* sheet = openSheet();
        // The histories toggle decides both the proposed file name and the wording of the export's
        // status.
        sheet->includeHistoriesToggle()->checkBox()->setChecked(withHistories);
        sheet->exportButton()->click();
        QFileDialog* panel = sheet->filePanel();
        QVERIFY(panel);
        // A save panel that adds .json when the chosen name has no suffix, modal to its window
        // only.
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(panel->defaultSuffix(), QString("json"));
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        // The panel opens with the proposed name already selected.
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(), proposed);
        const QString path = m_home->home() + "/" + chosen;
        choose(panel, path);
        QCOMPARE(sheet->statusMessage(), status);
        QVERIFY(sheet->statusLabel()->isVisible());
        // The exported file carries only the owner and user read and write bits, so no group or
        // other permissions.
        QCOMPARE(QFile(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // The exported bytes pass the manager's own import check.
        QCOMPARE(manager().inspectImportData(TestHome::read(path)).isValid, true);
        QVERIFY(manager().showSettingsSheet());
    }

    void cancelledPanelsChangeNothing()
    {
        SettingsSheetView* sheet = openSheet();
        sheet->exportButton()->click();
        // reject() cancels each panel in turn.
        sheet->filePanel()->reject();
        sheet->importButton()->click();
        sheet->filePanel()->reject();
        QVERIFY(sheet->statusMessage().isEmpty());
        QVERIFY(!sheet->statusLabel()->isVisible());
        // Neither panel wrote a file directly into the home folder.
        QVERIFY(QDir(m_home->home()).entryList(QDir::Files).isEmpty());
    }

    void invalidFilesAreRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Neither a non-JSON text nor JSON without savedLayouts counts as a configuration.
        QTest::newRow("text renamed to json") << QByteArray("just some notes\n");
        QTest::newRow("no savedLayouts") << QByteArray(R"({"appVersion":"1.0.0","confirmCloseTab":true,)"
                                                       R"("enableSyntaxHighlighting":true,"enableAutosuggestions":true})");
    }
    // A bad file is refused with the error status before any replace question or pending import
    // exists, and the workspaces stay as they were.
    void invalidFilesAreRefusedBeforeAnyQuestion()
    {
        QFETCH(QByteArray, content);
        const QString path = m_home->home() + "/bad.json";
        m_home->write(path, content);
        const auto before = manager().workspaces();
        SettingsSheetView* sheet = openSheet();
        sheet->importButton()->click();
        choose(sheet->filePanel(), path);
        QCOMPARE(sheet->statusMessage(), QString("Error: Invalid Tarnwick configuration file."));
        QVERIFY(!sheet->replaceConfirmAlert());
        QVERIFY(!sheet->pendingImportData());
        QCOMPARE(manager().workspaces(), before);
    }

    void importAsksWhatItMust_data()
    {
        QTest::addColumn<bool>("windowsOpen");
        QTest::addColumn<bool>("histories");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("status");
        // answers lists the buttons pressed in order, and an empty status means the import was
        // cancelled; with no windows open the replace question is skipped, and without histories
        // in the backup the history question is skipped as well.
        QTest::newRow("no window, no histories: at once") << false << false << QStringList{}
                                                           << "✓ Restored 2 window(s) and layout(s) with clean shell sessions.";
        QTest::newRow("no window, histories restored") << false << true << QStringList{"Restore With Histories"}
                                                        << "✓ Restored 2 window(s) and layout(s) with shell command histories.";
        QTest::newRow("replace without histories") << true << false << QStringList{"Replace & Import"}
                                                   << "✓ Restored 2 window(s) and layout(s).";
        QTest::newRow("replace, then clean") << true << true
                                             << QStringList{"Replace & Import", "Restore Clean (Omit Histories)"}
                                             << "✓ Restored 2 window(s) and layout(s) with clean shell sessions.";
        QTest::newRow("replace cancelled") << true << true << QStringList{"Cancel"} << "";
        QTest::newRow("histories cancelled") << true << true << QStringList{"Replace & Import", "Cancel"} << "";
    }
    void importAsksWhatItMust()
    {
        QFETCH(bool, windowsOpen);
        QFETCH(bool, histories);
        QFETCH(QStringList, answers);
        QFETCH(QString, status);
        // A second workspace makes the backup hold two, which every successful status reports.
        manager().createWorkspace("Second");
        const QList<Workspace> exported = manager().workspaces();
        // The first tab's history file gets "make\n" so that a restore with histories can be told
        // from a clean one.
        m_home->write(exported[0].tabs[0].customHistoryPath, "make\n");
        const QString path = writtenBackup(histories);
        if (!windowsOpen)
            manager().setWorkspaces({});
        const auto before = manager().workspaces();

        SettingsSheetView* sheet = openSheet();
        sheet->importButton()->click();
        choose(sheet->filePanel(), path);
        for (const QString& answer : answers) {
            QMessageBox* alert = nullptr;
            // Polls until either alert appears; the assignment inside keeps whichever one was
            // found.
            QTRY_VERIFY((alert = sheet->replaceConfirmAlert() ? sheet->replaceConfirmAlert() : sheet->importHistoryAlert()));
            if (alert == sheet->replaceConfirmAlert()) {
                // The replace question names how many workspaces would close and defaults to
                // Cancel, so Return leaves everything as it is.
                QVERIFY(alert->informativeText().contains(QString("close your %1 active").arg(before.size())));
                QCOMPARE(alert->defaultButton()->text(), QString("Cancel"));
            }
            const QPointer<QMessageBox> answered(alert);
            press(alert, answer);
            // Waits until the answered alert is deleted or no longer held by the sheet, so the
            // next answer goes to the next alert.
            QTRY_VERIFY(!answered || (sheet->replaceConfirmAlert() != answered && sheet->importHistoryAlert() != answered));
        }
        QVERIFY(!sheet->replaceConfirmAlert() && !sheet->importHistoryAlert());
        QCOMPARE(sheet->statusMessage(), status);
        // No import data stays pending, whether the import ran or was cancelled.
        QVERIFY(!sheet->pendingImportData());
        if (status.isEmpty()) {
            QCOMPARE(manager().workspaces(), before);
            return;
        }
        QCOMPARE(manager().workspaces().size(), 2);
        // Restored workspaces get new ids rather than those of the exported ones.
        QVERIFY(manager().workspaces()[0].id != exported[0].id);
        const QString restored = TestHome::read(manager().workspaces()[0].tabs[0].customHistoryPath);
        // Only a status ending "with shell command histories." brings back "make\n"; with any
        // other status the history file must read back empty.
        QCOMPARE(restored, status.contains("histories.") ? QString("make\n") : QString());
    }

    // Sets up two workspaces, a saved layout and a changed preference, then cancels one wipe and
    // confirms another.
    void wipeAsksThenResetsAndKeepsTheSheet()
    {
        manager().createWorkspace("Second");
        manager().saveCurrentLayout("Desk");
        manager().setConfirmCloseTab(false);
        SettingsSheetView* sheet = openSheet();
        QVERIFY(sheet->wipeButton()->toolTip().contains("brand-new install state"));
        QVERIFY(sheet->exportButton()->toolTip().isEmpty());
        sheet->wipeButton()->click();
        // Return does not wipe: the default answer is the harmless one.
        QCOMPARE(sheet->cleanSlateAlert()->defaultButton()->text(), QString("Cancel"));
        press(sheet->cleanSlateAlert(), "Cancel");
        QCOMPARE(manager().workspaces().size(), 2);
        sheet->wipeButton()->click();
        press(sheet->cleanSlateAlert(), "Reset to Clean Slate");
        QCOMPARE(manager().workspaces().size(), 1);
        QCOMPARE(manager().workspaces()[0].name, QString("Workspace 1"));
        QVERIFY(manager().savedLayouts().isEmpty());
        // The confirm-close preference is still false after the reset, so the wipe leaves it as it
        // was.
        QVERIFY(!manager().confirmCloseTab());
        QCOMPARE(sheet->statusMessage(),
                 QString("✓ Clean slate restored. All windows, histories, and presets reset."));
        // The sheet stays open to show the result.
        QVERIFY(manager().showSettingsSheet());
    }

    // The file panel asks its own questions ("replace?", "not found") in a blocking exec(). The
    // sheet closed or switched from inside that question (the preferences and guide keys work in
    // every window) closes the question, then the panel, then itself, and frees nothing twice.
    void sheetClosedUnderAFilePanelQuestion_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("road");
        QTest::newRow("replace question, sheet closed") << "export" << "close";
        QTest::newRow("replace question, guide opened") << "export" << "guide";
        QTest::newRow("not-found question, sheet closed") << "import" << "close";
        QTest::newRow("not-found question, guide opened") << "import" << "guide";
    }
    void sheetClosedUnderAFilePanelQuestion()
    {
        QFETCH(QString, panel);
        QFETCH(QString, road);
        // A guide presenter on the same window, so opening the guide from inside the question can
        // be checked.
        auto* guides = new HelpGuidePresenter(manager(), m_window.get());
        const QString existing = m_home->home() + "/existing.json";
        // An existing file makes the export panel ask whether to replace it, while the import
        // below picks a missing file, which makes the panel say it is not found.
        m_home->write(existing, "kept");
        QPointer<SettingsSheetView> sheet = openSheet();
        (panel == "export" ? sheet->exportButton() : sheet->importButton())->click();
        QPointer<QFileDialog> filePanel = sheet->filePanel();
        QVERIFY(filePanel);
        filePanel->selectFile(panel == "export" ? existing : m_home->home() + "/missing.json");

        bool askedByThePanel = false;
        // Runs from inside the question's nested event loop: it records whether the active modal
        // widget is a message box parented to the file panel, then opens the guide on that road
        // and lowers the settings flag.
        QTimer::singleShot(0, this, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            askedByThePanel = question && question->parent() == filePanel;
            if (road == "guide")
                manager().setShowHelpSheet(true);
            manager().setShowSettingsSheet(false);
        });
        // Returns once the question's exec() has returned.
        QMetaObject::invokeMethod(filePanel, "accept");
        QVERIFY(askedByThePanel);
        QTRY_VERIFY(!sheet);
        QVERIFY(!filePanel);
        QVERIFY(!manager().showSettingsSheet());
        // The existing file was not replaced by the export.
        QCOMPARE(TestHome::read(existing), QByteArray("kept"));
        QCOMPARE(manager().showHelpSheet(), road == "guide");
        // On the guide road the guide is open and its flag still up, while the settings sheet is
        // gone.
        QCOMPARE(bool(guides->guide()), road == "guide");
    }

    // A status message and a checked histories toggle from one presentation must not carry over
    // into the next.
    void eachPresentationStartsClean()
    {
        SettingsSheetView* sheet = openSheet();
        sheet->includeHistoriesToggle()->checkBox()->setChecked(true);
        sheet->exportButton()->click();
        choose(sheet->filePanel(), m_home->home() + "/one.json");
        QVERIFY(!sheet->statusMessage().isEmpty());
        const QPointer<SettingsSheetView> closed(sheet);
        sheet->doneButton()->click();
        QTRY_VERIFY(!closed);
        sheet = openSheet();
        QVERIFY(sheet->statusMessage().isEmpty());
        QVERIFY(!sheet->statusLabel()->isVisible());
        QVERIFY(!sheet->includeHistoriesToggle()->isChecked());
    }
};

QTEST_MAIN(SettingsSheetViewTest)
#include "SettingsSheetViewTest.moc"
