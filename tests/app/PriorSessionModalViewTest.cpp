/*
 * Checks the card that asks what to do with an earlier session's data when a canvas opens over
 * storage left with two windows. While it asks, only the card shows, centred and at its fixed
 * width, with the dock and window frames hidden. Escape does not answer it; Return resumes both
 * windows and records the current version in the user defaults; start fresh leaves one window; the
 * backup button opens a file panel whose cancel keeps the question and whose save writes the
 * backup and leaves one window.
 */
#include "BottomDockView.h"
#include "CanvasView.h"
#include "FakeTerminalSide.h"
#include "MenuCommands.h"
#include "PriorSessionModalView.h"
#include "TestHome.h"

#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class PriorSessionModalViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QSettings> m_defaults;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;
    std::unique_ptr<CanvasView> m_canvas;

    WorkspaceManager& manager() { return m_canvas->manager(); }
    PriorSessionModalView* card() { return m_canvas->findChild<PriorSessionModalView*>(); }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(m_home->home());
        // A new fake terminal side per test, so no terminal carries over between rows.
        m_terminals = FakeTerminalSide();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        {
            // An earlier session with two windows.
            WorkspaceManager earlier(m_terminals, options);
            // The manager's block ends before the canvas is made, so the two windows it stored are
            // what the canvas finds.
            earlier.createWorkspace("Second");
        }
        // The user defaults live in an INI file in the test home, where the card records the
        // version it asked about.
        m_defaults = std::make_unique<QSettings>(m_home->home() + "/defaults.ini", QSettings::IniFormat);
        options.userDefaults = m_defaults.get();
        m_canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        m_canvas->resize(1000, 700);
        m_canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
    }
    void cleanup()
    {
        m_canvas.reset();
        m_defaults.reset();
        m_home.reset();
    }

    void onlyTheCardShowsWhileAsking()
    {
        QVERIFY(manager().showPriorDataPrompt());
        QVERIFY(card() && card()->isVisible());
        QCOMPARE(card()->width(), PriorSessionModalView::cardWidth);
        QCOMPARE(card()->geometry().center().x(), m_canvas->rect().center().x());
        // Neither the dock nor any window frame may show behind the card.
        QVERIFY(!m_canvas->dock().isVisible());
        for (const Workspace& workspace : manager().workspaces())
            QVERIFY(!m_canvas->frameFor(workspace.id));
        QVERIFY(manager().hasActiveModal());
    }

    void keysAnswerOnlyWithResume()
    {
        QTest::keyClick(card(), Qt::Key_Escape);
        QVERIFY(manager().showPriorDataPrompt());
        QTest::keyClick(card(), Qt::Key_Return);
        QVERIFY(!manager().showPriorDataPrompt());
        QVERIFY(!card()->isVisible());
        QCOMPARE(manager().workspaces().size(), 2);
        QVERIFY(m_canvas->dock().isVisible());
        QVERIFY(m_canvas->frameFor(manager().workspaces()[0].id));
        // Resuming stores the current version under lastPromptedVersionKey.
        QCOMPARE(m_defaults->value(WorkspaceManager::lastPromptedVersionKey).toString(), WorkspaceManager::currentAppVersion);
    }

    void startFreshLeavesOneWindow()
    {
        card()->startFreshButton()->click();
        QVERIFY(!manager().showPriorDataPrompt());
        QCOMPARE(manager().workspaces().size(), 1);
    }

    void backupWaitsForAFile_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void backupWaitsForAFile()
    {
        QFETCH(bool, chosen);
        card()->backupButton()->click();
        QFileDialog* panel = card()->backupPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->windowTitle(), QString("Backup Previous Tarnwick Session"));
        // The panel proposes a file name built from today's date.
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(),
                 WorkspaceManager::priorSessionBackupFileName(QDate::currentDate()));
        const QString path = m_home->home() + "/backup.json";
        if (chosen) {
            panel->selectFile(path);
            QMetaObject::invokeMethod(panel, "accept");
        } else {
            panel->reject();
        }
        // A cancelled panel leaves the question open with both windows; a saved one answers it and
        // leaves one window.
        QCOMPARE(manager().showPriorDataPrompt(), !chosen);
        QCOMPARE(manager().workspaces().size(), chosen ? 1 : 2);
        QCOMPARE(QFile::exists(path), chosen);
        // A saved backup holds the tab histories; a cancel records no version in the defaults.
        if (chosen)
            QVERIFY(TestHome::read(path).contains("\"tabHistories\""));
        else
            QVERIFY(!m_defaults->contains(WorkspaceManager::lastPromptedVersionKey));
    }
};

QTEST_MAIN(PriorSessionModalViewTest)
#include "PriorSessionModalViewTest.moc"
