#include "CanvasView.h"
#include "ClickableTerminalView.h"
#include "DescriptorLimit.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "RecordJson.h"
#include "StorageProblemBanner.h"
#include "Terminal.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"

#include <QtTest>

#include <sys/resource.h>

namespace {

QString screenText(const TerminalView* view)
{
    const tarnwick::vt::Terminal& terminal = view->terminal();
    QString text;
    for (int y = 0; y < terminal.rows(); ++y) {
        // A soft-wrapped line goes on in the next row.
        const tarnwick::vt::LineView line = terminal.line(y);
        text += QString::fromStdString(line.text(0, -1, line.wrapped()));
        if (!line.wrapped())
            text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

// A stored state that lists more windows than the descriptor limit allows shells for: the
// application starts, every window is there, the tabs that got no terminal say so, and the
// application goes on working (polling, saving). Its own executable: the lowered hard limit
// cannot be raised again.
class DescriptorShortageTest : public QObject
{
    Q_OBJECT

    static constexpr int windowCount = 100;
    static constexpr rlim_t tightLimit = 256;

private slots:
    void hundredWindowsUnderATightLimitStartAndKeepRunning()
    {
        TestHome home;
        QList<Workspace> stored;
        for (int i = 0; i < windowCount; ++i) {
            const TabItem tab(QUuid::createUuid(), QStringLiteral("Tab 1"), home.home());
            stored.append(Workspace(QUuid::createUuid(), QStringLiteral("Window %1").arg(i + 1), 20 + i % 10 * 20,
                                    20 + i / 10 * 20, 400, 260, false, false, {tab}));
        }
        home.write(home.storage() + "/state.json", RecordJson::encodeWorkspaces(stored));

        const rlimit tight {tightLimit, tightLimit};
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        DescriptorLimit::raiseToHardLimit(); // as at start; the hard limit leaves no room

        MenuCommands menu;
        WorkspaceManager::Options options;
        options.storageDirectory = home.storage();
        options.startPolling = true;
        options.pollIntervalMs = 50;
        TerminalSessionManager sessions;
        auto* canvas = new CanvasView(sessions, menu, options);
        MainWindow window(canvas, menu, [&sessions] { return sessions.activeRunningProcessesSummary(); });
        window.resize(1280, 800);
        window.show();
        WorkspaceManager& manager = canvas->manager();
        QCOMPARE(manager.workspaces().size(), windowCount);

        // Every tab gets a view; each one either runs its shell or says why it does not.
        const auto settled = [&](const Workspace& workspace) {
            const ClickableTerminalView* view = sessions.terminalView(workspace.tabs.first().id);
            return view && (view->processId() > 0 || screenText(view).contains(QStringLiteral("Process launch failed")));
        };
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(manager.workspaces().cbegin(), manager.workspaces().cend(), settled), 60000);
        int running = 0;
        for (const Workspace& workspace : manager.workspaces()) {
            const ClickableTerminalView* view = sessions.terminalView(workspace.tabs.first().id);
            if (view->processId() > 0) {
                ++running;
                continue;
            }
            const QString text = screenText(view);
            QVERIFY2(text.contains(QStringLiteral("Process launch failed: Too many open files")), qPrintable(text));
        }
        QVERIFY2(running > 10 && running < windowCount, qPrintable(QString::number(running)));
        const auto bannerTells = [&] {
            const QString banner = canvas->storageBanner().text();
            return banner.contains(QStringLiteral("could not start their shell")) && banner.contains(QStringLiteral("Too many open files"));
        };
        QTRY_VERIFY2(bannerTells(), qPrintable(canvas->storageBanner().text()));
        // What the terminals left over is there for files, dialogs and threads.
        QVERIFY2(DescriptorLimit::available() >= DescriptorLimit::reserve / 2, qPrintable(QString::number(DescriptorLimit::available())));

        // Still at work: the poll reads the tabs, and a change is saved.
        QTRY_VERIFY(!manager.foregroundProcessNames().isEmpty());
        manager.createWorkspace(QStringLiteral("After the shortage"));
        const std::optional<QList<Workspace>> saved = RecordJson::decodeWorkspaces(TestHome::read(manager.stateFileURL()));
        QVERIFY(saved && saved->size() == windowCount + 1);

        for (const Workspace& workspace : manager.workspaces())
            sessions.removeTerminal(workspace.tabs.first().id, false, std::nullopt);
    }
};

QTEST_MAIN(DescriptorShortageTest)
#include "DescriptorShortageTest.moc"
