/*
 * Keeps each tab's terminal view under its tab id as a guarded pointer, creating the view and
 * starting its shell on the first request and tearing both down on removal or when this object is
 * destroyed. Creating a view prepares the tab's history and start-up files through m_tabFiles,
 * then defers the shell start until the view is placed, and shell launch failures go to the
 * problem reporter. Font size and theme are stored and pushed to every live view, so views made
 * later start with the same values. Process questions become TabProcessQuery records, one per tab
 * with its shell pid and pty master descriptor, that the inspector answers either on this thread
 * or through the poll worker.
 */
#include "TerminalSessionManager.h"

#include "ClickableTerminalView.h"
#include "ShellLaunch.h"
#include "ShellStartupFile.h"
#include "TabShellFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <cstring>

TerminalSessionManager::TerminalSessionManager()
{
    // Storage problems from the tab files arrive with the folder they concern and are passed on as
    // TabFiles problems.
    m_tabFiles.setReport([this](const QString& folder, const QString& message) {
        // The reporter is checked at each report, so problems raised before one is set are
        // dropped.
        if (m_problemReporter)
            m_problemReporter({Problem::Kind::TabFiles, folder, message});
    });
}

TerminalSessionManager::~TerminalSessionManager()
{
    // A QPointer reads as null for a view already destroyed elsewhere, and deleting null does
    // nothing, so each view is deleted at most once here.
    for (const QPointer<ClickableTerminalView>& view : std::as_const(m_terminalViews))
        delete view.data();
}

QString TerminalSessionManager::shellExecutable()
{
    const QString shell = ProcessInspector::userShellPath();
    const QFileInfo info(shell);
    // An empty or unset path fails isFile, so it falls back too.
    return info.isFile() && info.isExecutable() ? shell : QStringLiteral("/bin/zsh");
}

ClickableTerminalView* TerminalSessionManager::terminalView(const QUuid& tabId) const
{
    // A missing tab and a tab whose view was destroyed both give a default (null) QPointer, so
    // both return null.
    return m_terminalViews.value(tabId).data();
}

QList<QUuid> TerminalSessionManager::tabIds() const
{
    QList<QUuid> ids;
    for (auto it = m_terminalViews.cbegin(); it != m_terminalViews.cend(); ++it) {
        // Entries whose view was destroyed stay in the map until removeTerminal; only live views
        // are listed.
        if (it.value())
            ids.append(it.key());
    }
    return ids;
}

ClickableTerminalView* TerminalSessionManager::getTerminalView(const QUuid& tabId, const QString& workingDirectory,
                                                               const QString& historyPath,
                                                               bool enableSyntaxHighlighting,
                                                               bool enableAutosuggestions,
                                                               std::function<void()> onFocus)
{
    ClickableTerminalView* view = terminalView(tabId);
    // A view destroyed elsewhere leaves a null entry, so a fresh view and shell replace it under
    // the same id.
    if (!view) {
        view = createTerminalView(tabId, workingDirectory, historyPath, enableSyntaxHighlighting,
                                  enableAutosuggestions);
        m_terminalViews.insert(tabId, view);
    }
    // The click action is replaced on every call, even for a cached view whose other arguments are
    // ignored.
    view->setOnUserClick(std::move(onFocus));
    return view;
}

ClickableTerminalView* TerminalSessionManager::createTerminalView(const QUuid& tabId, const QString& workingDirectory,
                                                                  const QString& historyPath,
                                                                  bool enableSyntaxHighlighting,
                                                                  bool enableAutosuggestions)
{
    auto* view = new ClickableTerminalView();
    // New views take the stored font size and theme so they match the tabs already open.
    view->setFontPointSize(m_currentFontSize);
    view->setThemeColors(m_currentTheme.palette());

    // A history path where no regular file could be made is never handed to the shell; the tab
    // keeps its commands in memory until the file exists (TabFileRecovery).
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    ShellStartupFile::Options startup;
    startup.pluginRoot = ShellStartupFile::pluginRootBesideExecutable(QCoreApplication::applicationDirPath());
    startup.enableAutosuggestions = enableAutosuggestions;
    startup.enableSyntaxHighlighting = enableSyntaxHighlighting;
    startup.userStartupFolder = ShellLaunch::userStartupFolder(environment);
    // The returned paths are the ones actually used: the start-up folder and history path the
    // shell is launched with.
    const TabFileRecovery::Prepared files = m_tabFiles.prepare(tabId, historyPath, startup);

    // The terminal itself says why; the failure is reported beside the storage problems too, so
    // that a tab out of sight is not missed.
    if (Pty* pty = view->pty())
        connect(pty, &Pty::launchFailed, this, &TerminalSessionManager::reportLaunchFailure);
    // The shell starts only once the view is placed, with the folder, history and start-up paths
    // from the recovery step.
    view->startProcessWhenPlaced(
        ShellLaunch::build(shellExecutable(), workingDirectory, files.startupFolder, files.historyPath, environment));
    return view;
}

void TerminalSessionManager::reportLaunchFailure(int error)
{
    // Without a reporter the failure is only shown in the tab's own terminal.
    if (!m_problemReporter)
        return;
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    // One entry however many tabs fail for the same reason.
    const QString advice = error == EMFILE || error == ENFILE
        ? QStringLiteral(" Close some tabs, then open new ones.")
        : QString();
    m_problemReporter({Problem::Kind::ShellStart, QStringLiteral("shell"),
                       QStringLiteral("Tabs that could not start their shell say why in their terminal (%1).%2").arg(reason, advice)});
}

// Only stored, for views made later; unlike updateFontSize, views already open keep their size.
void TerminalSessionManager::setCurrentFontSize(double pointSize)
{
    m_currentFontSize = pointSize;
}

void TerminalSessionManager::updateFontSize(double pointSize)
{
    m_currentFontSize = pointSize;
    for (const QPointer<ClickableTerminalView>& view : std::as_const(m_terminalViews)) {
        if (view)
            view->setFontPointSize(pointSize);
    }
}

void TerminalSessionManager::updateTheme(WorkspaceTheme theme)
{
    m_currentTheme = theme;
    const ThemePalette palette = theme.palette();
    for (const QPointer<ClickableTerminalView>& view : std::as_const(m_terminalViews)) {
        if (view)
            view->setThemeColors(palette);
    }
}

QString TerminalSessionManager::removeTerminal(QUuid tabId, bool deleteHistory,
                                               const std::optional<QString>& historyPath)
{
    // take removes the entry at once, so the tab is no longer listed even while the view is still
    // being torn down.
    const QPointer<ClickableTerminalView> view = m_terminalViews.take(tabId);
    m_shellPids.remove(tabId);
    TabShellFiles::removeStartupFolder(tabId);
    m_tabFiles.forget(tabId);
    // Nothing is deleted unless the caller asks and a non-empty path is given.
    const bool deletesHistory = deleteHistory && historyPath && !historyPath->isEmpty();
    QString error;
    // Only this first removal fills in error; the retry after the shell is reaped reports nothing.
    if (deletesHistory)
        TabShellFiles::removeHistoryFile(*historyPath, &error);
    // A tab that never got a view, or whose view is gone, needs only the file clean-up above.
    if (!view)
        return error;
    if (Pty* pty = view->pty()) {
        // A shell writes its history as it exits, after the deletion above: delete it again
        // once the shell is gone for good.
        if (deletesHistory) {
            const QString path = *historyPath;
            pty->runWhenReaped([path] { TabShellFiles::removeHistoryFile(path); });
        }
        pty->close();
    }
    // Not passed on to the next widget in the chain as it goes: the state object asks for the
    // terminal that takes over.
    if (view->hasFocus())
        view->clearFocus();
    view->hide();
    // Detaching from the parent takes the view out of its window's layout now, before the deferred
    // deletion.
    view->setParent(nullptr);
    // deleteLater destroys the view from the event loop, so callers further up the stack that
    // still hold it are not left with a dangling pointer.
    view->deleteLater();
    return error;
}

void TerminalSessionManager::focusTerminal(const std::optional<QUuid>& tabId)
{
    if (!tabId)
        return;
    ClickableTerminalView* view = terminalView(*tabId);
    if (!view)
        return;
    // The flag makes the view take focus when it is attached, if it is not in a window yet.
    view->setShouldFocusOnAttach(true);
    view->requestFocusIfNeeded();
}

std::optional<pid_t> TerminalSessionManager::getShellPid(const QUuid& tabId)
{
    if (!m_terminalViews.contains(tabId)) {
        // A tab with no view entry answers with its last stored pid; 0 stands for none.
        const pid_t stored = m_shellPids.value(tabId, 0);
        return stored > 0 ? std::optional<pid_t>(stored) : std::nullopt;
    }
    // The pty reports 0 once the shell was reaped, so a reused pid is never taken for it.
    const ClickableTerminalView* view = terminalView(tabId);
    const pid_t pid = view ? view->processId() : 0;
    // The stored pid is dropped together with the shell, so a later lookup cannot return it.
    if (pid <= 0) {
        m_shellPids.remove(tabId);
        return std::nullopt;
    }
    m_shellPids.insert(tabId, pid);
    return pid;
}

std::optional<int> TerminalSessionManager::getChildFd(const QUuid& tabId) const
{
    const ClickableTerminalView* view = terminalView(tabId);
    // No descriptor is given out for a tab without a running shell, even if the pty still holds
    // one open.
    if (!view || view->processId() <= 0)
        return std::nullopt;
    const int fd = view->ptyMasterFd();
    return fd >= 0 ? std::optional<int>(fd) : std::nullopt;
}

TabProcessQuery TerminalSessionManager::queryFor(const QUuid& tabId)
{
    TabProcessQuery query;
    query.tabId = tabId;
    // Missing values become 0 and -1 in the query, the forms the inspector receives.
    query.shellPid = getShellPid(tabId).value_or(0);
    query.masterFd = getChildFd(tabId).value_or(-1);
    return query;
}

QList<TabProcessQuery> TerminalSessionManager::queriesFor(const QList<QUuid>& tabIds)
{
    QList<TabProcessQuery> queries;
    queries.reserve(tabIds.size());
    for (const QUuid& tabId : tabIds)
        queries.append(queryFor(tabId));
    return queries;
}

std::optional<QString> TerminalSessionManager::workingDirectory(const QUuid& tabId)
{
    return m_inspector.workingDirectory(queryFor(tabId));
}

QHash<QUuid, QString> TerminalSessionManager::workingDirectories(const QList<QUuid>& tabIds)
{
    return m_inspector.workingDirectories(queriesFor(tabIds));
}

TabProcessState TerminalSessionManager::pollTabStates(const QList<QUuid>& tabIds)
{
    return m_inspector.pollTabStates(queriesFor(tabIds));
}

void TerminalSessionManager::requestTabStates(const QList<QUuid>& tabIds,
                                              std::function<void(TabProcessState)> done)
{
    QList<TabProcessQuery> queries = queriesFor(tabIds);
    // The descriptors stay here: a tab closed while the worker reads closes its descriptor, and
    // the number may be taken by another file at once.
    ProcessInspector::readForegroundGroups(queries);
    for (TabProcessQuery& query : queries)
        query.masterFd = -1;
    // The worker gets the queries by value with the callback; done receives the polled state.
    m_pollWorker.inspect(std::move(queries), std::move(done));
}

QStringList TerminalSessionManager::activeRunningProcessesSummary()
{
    // Polls every live tab synchronously on the calling thread.
    return ProcessInspector::runningProcessesSummary(pollTabStates(tabIds()));
}

QString TerminalSessionManager::defaultShellName() const
{
    return ProcessInspector::defaultShellName();
}
