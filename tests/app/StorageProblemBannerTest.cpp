/*
 * Tests the canvas banner that reports failures of the application's own files: a save that fails,
 * a state file that cannot be read at launch, and a backup that cannot be written. Each test gets
 * a fresh TestHome from init, and cleanup drops it. makeCanvas then builds a visible CanvasView on
 * that home's storage folder, sharing one fake terminal side and one set of menu commands. The
 * tests trigger saves through WorkspaceManager calls, then check the banner's visibility, text and
 * geometry and how far the window layer is pushed down.
 */
#include "BottomDockView.h"
#include "CanvasView.h"
#include "FakeTerminalSide.h"
#include "MenuCommands.h"
#include "StorageProblemBanner.h"
#include "TestHome.h"
#include "WindowFrameView.h"
#include "WindowHeaderBar.h"

#include <QPushButton>
#include <QtTest>

// Failures of the application's own files, shown on the canvas: a folder put where state.json
// belongs makes every save fail, and a backup is asked for in a folder that does not exist.
class StorageProblemBannerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    FakeTerminalSide m_terminals;
    MenuCommands m_menu;

    // The fixed 1000x700 size gives the geometry checks known numbers, such as the banner's top at
    // 10 and its bottom above half the height (350).
    std::unique_ptr<CanvasView> makeCanvas()
    {
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        auto canvas = std::make_unique<CanvasView>(m_terminals, m_menu, options);
        canvas->resize(1000, 700);
        canvas->show();
        return canvas;
    }
    QString statePath() const { return m_home->storage() + "/state.json"; }
    // The file is removed first because QDir::mkdir cannot create a folder where a file already
    // sits.
    void breakStateFile() const
    {
        QFile::remove(statePath());
        QDir().mkdir(statePath());
    }

private slots:
    // A new home per test keeps one test's broken state.json and banner state out of the next
    // test.
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    void failedSaveShowsOnceUntilDismissedOrRecovered()
    {
        const auto canvas = makeCanvas();
        StorageProblemBanner& banner = canvas->storageBanner();
        WorkspaceManager& manager = canvas->manager();
        QVERIFY(banner.isHidden());

        breakStateFile();
        // The warning is printed during the save inside createWorkspace, so it must be declared as
        // expected before that call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not save"));
        manager.createWorkspace("Second");
        QVERIFY(banner.isVisible());
        QVERIFY(banner.text().contains(statePath()));
        QVERIFY(banner.text().contains("kept in memory"));
        // A single problem fills exactly one line; the launch test later expects one newline once
        // there are two problems.
        QCOMPARE(banner.text().count('\n'), 0);
        QCOMPARE(banner.geometry().top(), 10);
        QVERIFY(banner.geometry().bottom() < canvas->height() / 2);
        QCOMPARE(banner.focusPolicy(), Qt::NoFocus);

        // The same failure again is no new message; dismissing hides it.
        manager.createWorkspace("Third");
        // The same failure repeated adds no second warning sign, so the count stays at one.
        QCOMPARE(banner.text().count(u'\u26A0'), 1);
        banner.findChild<QPushButton*>()->click();
        QVERIFY(banner.isHidden());
        manager.createWorkspace("Fourth");
        QVERIFY(banner.isHidden());

        // Recovered, then failing again: shown again.
        QVERIFY(QDir().rmdir(statePath()));
        manager.createWorkspace("Fifth");
        QVERIFY(banner.isHidden());
        breakStateFile();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not save"));
        manager.createWorkspace("Sixth");
        QVERIFY(banner.isVisible());
    }

    // The strip moves the windows down instead of covering their headers, and gives the room
    // back when it goes; the dock stays at the bottom of the canvas. A window whose header sat
    // at the bottom of the area is pulled up so the smaller area still shows its header.
    void stripPushesTheWindowsDown()
    {
        const auto canvas = makeCanvas();
        StorageProblemBanner& banner = canvas->storageBanner();
        WorkspaceManager& manager = canvas->manager();
        manager.createWorkspace("First");
        const QRect dockBefore = canvas->dock().geometry();
        const QSizeF areaBefore = canvas->canvasAreaSize();
        QCOMPARE(canvas->windowLayer()->y(), 0);
        QList<Workspace> windows = manager.workspaces();
        // The window's header sits 40 px above the bottom of the old area, so shrinking the area
        // forces the window to be pulled up.
        windows[0].y = areaBefore.height() - 40;
        manager.setWorkspaces(windows);

        breakStateFile();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not save"));
        manager.createWorkspace("Second");
        QVERIFY(banner.isVisible());
        QVERIFY(canvas->windowLayer()->y() > banner.geometry().bottom());
        for (const Workspace& workspace : manager.workspaces()) {
            const WindowFrameView* frame = canvas->frameFor(workspace.id);
            QVERIFY(frame);
            QVERIFY(frame->mapTo(canvas.get(), QPoint(0, 0)).y() > banner.geometry().bottom());
        }
        QCOMPARE(canvas->dock().geometry(), dockBefore);
        // The area loses exactly the layer's offset: an area 600 high with the layer at y 40
        // leaves 560.
        QCOMPARE(canvas->canvasAreaSize().height(), areaBefore.height() - canvas->windowLayer()->y());
        const WindowFrameView* lowest = canvas->frameFor(manager.workspaces()[0].id);
        // Frame position plus the header's offset inside the frame gives the header's rectangle in
        // window-layer coordinates.
        const QRect header(lowest->geometry().topLeft() + lowest->header()->geometry().topLeft(),
                           lowest->header()->size());
        QVERIFY(canvas->windowLayer()->rect().contains(header));

        banner.dismiss();
        QCOMPARE(canvas->windowLayer()->y(), 0);
        QCOMPARE(canvas->canvasAreaSize(), areaBefore);
        QCOMPARE(canvas->dock().geometry(), dockBefore);
    }

    void problemsOfTheLaunchAndOfABackupAreShown()
    {
        // The truncated JSON is set aside while the canvas is being built, so the expected warning
        // must be declared before makeCanvas.
        m_home->write(statePath(), "[{\"broken\"");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: state.json is not a valid list of windows \\(.*\\): "
                                                              "it was set aside as .*state.json.unreadable-"));
        const auto canvas = makeCanvas();
        StorageProblemBanner& banner = canvas->storageBanner();
        QVERIFY(banner.isVisible());
        QVERIFY(banner.text().contains("set aside"));

        const QString backup = m_home->home() + "/missing/backup.json";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarnwick: Could not write the backup"));
        // The parent folder of the backup does not exist, so the write fails and adds a second
        // problem on its own line.
        QVERIFY(!canvas->manager().completePriorSessionBackup(backup));
        QCOMPARE(banner.text().count('\n'), 1);
        QVERIFY(banner.text().contains(backup));
        QVERIFY(banner.text().contains("nothing was reset"));
    }
};

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(StorageProblemBannerTest)
#include "StorageProblemBannerTest.moc"
