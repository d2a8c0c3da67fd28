#include "FakeTerminalSessions.h"
#include "PreferenceToggle.h"
#include "SettingsSheetPresenter.h"
#include "SettingsSheetView.h"
#include "TestHome.h"
#include "WorkspaceManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Toggle = SettingsSheetView::Toggle;

class SettingsSheetViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSessions m_terminals;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<WorkspaceManager> m_manager;
    SettingsSheetPresenter* m_presenter = nullptr;

    WorkspaceManager& manager() { return *m_manager; }
    QString settingsPath() const { return m_home->storage() + "/settings.json"; }

    SettingsSheetView* openSheet()
    {
        manager().setShowSettingsSheet(true);
        SettingsSheetView* sheet = m_presenter->sheet();
        if (sheet)
            QTest::qWait(0);
        return sheet;
    }
    // True when the click rewrote settings.json: the file is removed first, so it must come back.
    bool rewritesSettings(const std::function<void()>& action)
    {
        QFile::remove(settingsPath());
        action();
        return QFile::exists(settingsPath());
    }
    QByteArray settingsText() const { return TestHome::read(settingsPath()); }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_terminals = FakeTerminalSessions();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_manager = std::make_unique<WorkspaceManager>(m_terminals, options);
        m_presenter = new SettingsSheetPresenter(*m_manager, m_window.get());
    }
    void cleanup()
    {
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
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->width(), SettingsSheetView::sheetWidth);
        QVERIFY(manager().hasActiveModal());
        // Setting the flag again does not stack a second sheet.
        manager().setShowSettingsSheet(true);
        QCOMPARE(m_presenter->sheet(), sheet);
        QPointer<SettingsSheetView> watched(sheet);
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
    void togglesWriteAndSaveAtOnce()
    {
        QFETCH(int, which);
        QFETCH(QString, key);
        SettingsSheetView* sheet = openSheet();
        QCheckBox* box = sheet->toggle(Toggle(which))->checkBox();
        QVERIFY(box->isChecked());
        QVERIFY(rewritesSettings([box] { box->click(); }));
        QVERIFY(settingsText().contains(QString("\"%1\":false").arg(key).toUtf8()));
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
        QTest::newRow("plus at the top") << 32.0 << "plus" << 32.0 << "32pt";
        QTest::newRow("minus at the bottom") << 8.0 << "minus" << 8.0 << "8pt";
        QTest::newRow("fraction dropped") << 12.5 << "plus" << 13.5 << "13pt";
        QTest::newRow("minus") << 12.0 << "minus" << 11.0 << "11pt";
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
        m_terminals.calls.clear();
        QVERIFY(rewritesSettings([pressed] { pressed->click(); }));
        QCOMPARE(manager().terminalFontSize(), expected);
        QCOMPARE(sheet->fontSizeButton()->text(), text);
        QCOMPARE(m_terminals.calls, QStringList{QString("updateFontSize %1").arg(expected)});
    }

    void themeButtonsSetTheThemeEvenWhenActive()
    {
        SettingsSheetView* sheet = openSheet();
        QPushButton* cyber = sheet->themeButton(WorkspaceTheme::cyberCanvas);
        QPushButton* classic = sheet->themeButton(WorkspaceTheme::classicMatrix);
        QCOMPARE(cyber->text(), QString("Cyber Canvas"));
        QCOMPARE(classic->text(), QString("Classic"));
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
        QCOMPARE(m_terminals.calls, (QStringList{"updateTheme classicMatrix", "updateTheme classicMatrix"}));
    }

    void controlsFollowChangesMadeElsewhere()
    {
        SettingsSheetView* sheet = openSheet();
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
        QVERIFY(!texts.contains(QChar(0x2318)));
        QVERIFY(texts.contains("Ctrl+-"));
        QVERIFY(texts.contains("Ctrl+0"));
        QVERIFY(texts.contains("Ctrl+Shift+Z"));
    }
};

QTEST_MAIN(SettingsSheetViewTest)
#include "SettingsSheetViewTest.moc"
