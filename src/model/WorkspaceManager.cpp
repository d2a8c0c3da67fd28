#include "WorkspaceManager.h"

#include "AppPaths.h"
#include "FrameLimits.h"
#include "HistoryFiles.h"
#include "NameLength.h"
#include "ReadLimits.h"
#include "RecordJson.h"
#include "WindowReach.h"
#include "WindowSnapping.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <cmath>

class WorkspaceManager::ChangeBatch
{
public:
    explicit ChangeBatch(WorkspaceManager& manager) : m_manager(manager) { ++m_manager.m_batchDepth; }
    ~ChangeBatch()
    {
        if (--m_manager.m_batchDepth == 0)
            m_manager.emitChanges();
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    WorkspaceManager& m_manager;
};

namespace {

QString storageFolderFor(const WorkspaceManager::Options& options)
{
    return options.storageDirectory.isEmpty() ? AppPaths::defaultStorageDirectory()
                                              : QDir::cleanPath(options.storageDirectory);
}

} // namespace

WorkspaceManager::WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                                   QObject* parent)
    : QObject(parent), m_terminals(terminals),
      m_poll(new ProcessPollPublisher(terminals, options.pollIntervalMs, [this] { return tabIdsInOrder(); }, this)),
      m_files(storageFolderFor(options), options.syncToDisk,
              {[this](const QString& file, const QString& message, bool clearsWhenSaved) {
                   reportStorageProblem(file, message, clearsWhenSaved);
               },
               [this](const QString& file) { clearStorageProblem(file); }})
{
    const bool defaultStorage = options.storageDirectory.isEmpty();
    m_userDefaults = options.userDefaults;
    m_usesDefaultStorage = defaultStorage;
    QDir().mkpath(m_files.storageDirectory());
    connectPoll();
    // A shell that could not start, or a tab whose files could not be made (that tab still runs):
    // the user is told here, with the rest; a tab-file problem goes once it is solved. The
    // terminal side may outlive this object.
    m_terminals.setProblemReporter([self = QPointer<WorkspaceManager>(this)](const TerminalSessionInterface::Problem& problem) {
        if (!self)
            return;
        if (problem.message.isEmpty())
            self->clearStorageProblem(problem.subject);
        else
            self->reportStorageProblem(problem.subject, problem.message,
                                       problem.kind == TerminalSessionInterface::Problem::Kind::TabFiles);
    });

    if (m_files.openFolder())
        loadFiles();
    else
        m_terminals.updateTheme(m_activeTheme);

    if (options.userDefaults) {
        checkForPriorSession(*options.userDefaults);
    } else if (defaultStorage) {
        QSettings userDefaults(AppIdentity::organizationName(), AppIdentity::applicationName());
        checkForPriorSession(userDefaults);
    }

    if (m_workspaces.isEmpty())
        createWorkspace(QStringLiteral("Workspace 1"));
    if (options.startPolling)
        startProcessPolling();
}

void WorkspaceManager::loadFiles()
{
    const ChangeBatch batch(*this);
    m_files.removeLeftoverTemporaries();
    FileStore::Loaded<QList<Workspace>> workspaces = m_files.loadWorkspaces();
    if (workspaces.value) {
        setWorkspaces(*workspaces.value);
        // The window drawn on top, the last shown one, has the focus.
        setFocusedWorkspaceId(lastShownWorkspaceId());
    }
    FileStore::Loaded<QList<SavedLayout>> layouts = m_files.loadLayouts();
    if (layouts.value)
        setSavedLayouts(*layouts.value);
    loadSettings();
    // Mended on reading, so saved at once: the next start reads them as they are now.
    m_files.saveRepairs(m_files.statePath(), workspaces.repairs, [this] { return saveState(); });
    m_files.saveRepairs(m_files.layoutsPath(), layouts.repairs, [this] { return saveLayouts(); });
}

WorkspaceManager::~WorkspaceManager()
{
    m_terminals.setProblemReporter({});
    m_files.flushLightSaves();
}

// ---- Published fields -----------------------------------------------------------------------

void WorkspaceManager::announce(Change change)
{
    m_pendingChanges |= change;
    if (m_batchDepth == 0)
        emitChanges();
}

void WorkspaceManager::emitChanges()
{
    // Taken first: a listener may start another operation, which signals its own changes.
    const Changes changes = std::exchange(m_pendingChanges, Changes());
    if (!changes)
        return;
    using Signal = void (WorkspaceManager::*)();
    static constexpr std::pair<Change, Signal> fieldSignals[] = {
        {Change::workspaces, &WorkspaceManager::workspacesChanged},
        {Change::focusedWorkspaceId, &WorkspaceManager::focusedWorkspaceIdChanged},
        {Change::isTiled, &WorkspaceManager::isTiledChanged},
        {Change::isFitted, &WorkspaceManager::isFittedChanged},
        {Change::showTileModal, &WorkspaceManager::showTileModalChanged},
        {Change::showSaveLayoutSheet, &WorkspaceManager::showSaveLayoutSheetChanged},
        {Change::savedLayouts, &WorkspaceManager::savedLayoutsChanged},
        {Change::confirmCloseTab, &WorkspaceManager::confirmCloseTabChanged},
        {Change::pendingTabClose, &WorkspaceManager::pendingTabCloseChanged},
        {Change::pendingWorkspaceClose, &WorkspaceManager::pendingWorkspaceCloseChanged},
        {Change::enableSyntaxHighlighting, &WorkspaceManager::enableSyntaxHighlightingChanged},
        {Change::enableAutosuggestions, &WorkspaceManager::enableAutosuggestionsChanged},
        {Change::inheritTabHistory, &WorkspaceManager::inheritTabHistoryChanged},
        {Change::showSettingsSheet, &WorkspaceManager::showSettingsSheetChanged},
        {Change::showHelpSheet, &WorkspaceManager::showHelpSheetChanged},
        {Change::runningTabIds, &WorkspaceManager::runningTabIdsChanged},
        {Change::foregroundProcessNames, &WorkspaceManager::foregroundProcessNamesChanged},
        {Change::layoutToRename, &WorkspaceManager::layoutToRenameChanged},
        {Change::terminalFontSize, &WorkspaceManager::terminalFontSizeChanged},
        {Change::activeTheme, &WorkspaceManager::activeThemeChanged},
        {Change::showPriorDataPrompt, &WorkspaceManager::showPriorDataPromptChanged},
    };
    // The whole change first, so views that show several fields are in step before the
    // listeners of single fields act on them (a closed alert hands the keyboard back).
    emit changed(changes);
    for (const auto& [change, signal] : fieldSignals) {
        if (changes.testFlag(change))
            emit(this->*signal)();
    }
}

bool WorkspaceManager::hasActiveModal() const
{
    return m_showPriorDataPrompt || m_showSettingsSheet || m_showHelpSheet || m_showSaveLayoutSheet
           || m_layoutToRename.has_value() || m_pendingTabClose.has_value()
           || m_pendingWorkspaceClose.has_value();
}

// ---- Existing-session check -----------------------------------------------------------------

void WorkspaceManager::checkForPriorSession(QSettings& userDefaults)
{
    const bool nothingToResume = m_workspaces.isEmpty() && savedLayouts().isEmpty();
    const QVariant answered = userDefaults.value(lastPromptedVersionKey);
    const bool answeredThisVersion = answered.isValid() && answered.toString() == currentAppVersion;
    if ((nothingToResume && BackupService::historyFileCount() == 0) || answeredThisVersion) {
        userDefaults.setValue(lastPromptedVersionKey, currentAppVersion);
        userDefaults.sync();
        return;
    }
    setShowPriorDataPrompt(true);
}

// ---- Preferences ----------------------------------------------------------------------------

void WorkspaceManager::increaseFontSize()
{
    setFontSize(std::min(m_terminalFontSize + 1, maximumTerminalFontSize));
}

void WorkspaceManager::decreaseFontSize()
{
    setFontSize(std::max(m_terminalFontSize - 1, minimumTerminalFontSize));
}

void WorkspaceManager::resetFontSize()
{
    setFontSize(defaultTerminalFontSize);
}

void WorkspaceManager::setFontSize(double size)
{
    const ChangeBatch batch(*this);
    // No bounds by design, but a size that is not a number would make settings.json unreadable.
    if (!std::isfinite(size))
        return;
    setTerminalFontSize(size);
    m_terminals.updateFontSize(size);
    saveSettings();
}

void WorkspaceManager::setTheme(WorkspaceTheme theme)
{
    const ChangeBatch batch(*this);
    setActiveTheme(theme);
    m_terminals.updateTheme(theme);
    saveSettings();
}

bool WorkspaceManager::saveSettings(QString* error)
{
    AppSettings settings;
    settings.confirmCloseTab = m_confirmCloseTab;
    settings.enableSyntaxHighlighting = m_enableSyntaxHighlighting;
    settings.enableAutosuggestions = m_enableAutosuggestions;
    settings.inheritTabHistory = m_inheritTabHistory;
    settings.terminalFontSize = m_terminalFontSize;
    settings.theme = m_activeTheme;
    return m_files.saveSettings(settings, error);
}

void WorkspaceManager::loadSettings()
{
    const FileStore::LoadedSettings loaded = m_files.loadSettings();
    if (loaded.settings) {
        applySettings(*loaded.settings);
        return;
    }
    if (loaded.olderForm)
        applyOlderSettings(*loaded.olderForm);
    else
        m_terminals.updateTheme(m_activeTheme);
}

void WorkspaceManager::applySettings(const AppSettings& settings)
{
    setConfirmCloseTab(settings.confirmCloseTab);
    setEnableSyntaxHighlighting(settings.enableSyntaxHighlighting);
    setEnableAutosuggestions(settings.enableAutosuggestions);
    setInheritTabHistory(settings.inheritTabHistory.value_or(true));
    const double size = settings.terminalFontSize;
    setTerminalFontSize(size >= minimumTerminalFontSize ? std::min(size, largestLoadedFontSize)
                                                        : defaultTerminalFontSize);
    setActiveTheme(settings.theme.value_or(WorkspaceTheme::cyberCanvas));
    m_terminals.setCurrentFontSize(m_terminalFontSize);
    m_terminals.updateTheme(m_activeTheme);
}

void WorkspaceManager::applyOlderSettings(const QHash<QString, bool>& values)
{
    const auto apply = [&](const QString& key, void (WorkspaceManager::*setter)(bool)) {
        if (values.contains(key))
            (this->*setter)(values.value(key));
    };
    apply(QStringLiteral("confirmCloseTab"), &WorkspaceManager::setConfirmCloseTab);
    apply(QStringLiteral("enableSyntaxHighlighting"), &WorkspaceManager::setEnableSyntaxHighlighting);
    apply(QStringLiteral("enableAutosuggestions"), &WorkspaceManager::setEnableAutosuggestions);
    apply(QStringLiteral("inheritTabHistory"), &WorkspaceManager::setInheritTabHistory);
}

// ---- Lookups and shared steps ---------------------------------------------------------------

qsizetype WorkspaceManager::indexOfWorkspace(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_workspaces.size(); ++i) {
        if (m_workspaces[i].id == id)
            return i;
    }
    return -1;
}

qsizetype WorkspaceManager::indexOfTab(const Workspace& workspace, const QUuid& tabId)
{
    for (qsizetype i = 0; i < workspace.tabs.size(); ++i) {
        if (workspace.tabs[i].id == tabId)
            return i;
    }
    return -1;
}

// Closing and minimizing hand the focus to the window drawn on top, the last shown one.
std::optional<QUuid> WorkspaceManager::lastShownWorkspaceId() const
{
    for (auto it = m_workspaces.crbegin(); it != m_workspaces.crend(); ++it) {
        if (!it->isMinimized)
            return it->id;
    }
    return std::nullopt;
}

std::optional<QUuid> WorkspaceManager::firstShownWorkspaceId() const
{
    for (const Workspace& workspace : m_workspaces) {
        if (!workspace.isMinimized)
            return workspace.id;
    }
    return std::nullopt;
}

// After a whole arrangement changed, the focus moves only when it names no shown window; it then
// goes to the first shown window in list order.
void WorkspaceManager::repairFocusToFirstShownWindow()
{
    const qsizetype focused = m_focusedWorkspaceId ? indexOfWorkspace(*m_focusedWorkspaceId) : -1;
    if (focused < 0 || m_workspaces[focused].isMinimized)
        setFocusedWorkspaceId(firstShownWorkspaceId());
}

void WorkspaceManager::clearArrangementFlags()
{
    setIsTiled(false);
    setIsFitted(false);
}

// ---- Windows and tabs -----------------------------------------------------------------------

void WorkspaceManager::createWorkspace(QString name)
{
    const ChangeBatch batch(*this);
    // Never more than the next start would read back.
    if (std::size_t(m_workspaces.size()) >= ReadLimits::maximumWindows)
        return;
    // New windows cascade down and to the right and start over after six.
    const double offset = 20 + 30 * double(m_workspaces.size() % 6);
    const TabItem tab(QUuid::createUuid(), QStringLiteral("Tab 1"), AppPaths::homeDirectory());
    QList<Workspace> workspaces = m_workspaces;
    workspaces.append(Workspace(QUuid::createUuid(), NameLength::cut(name), offset, offset, newWorkspaceWidth,
                                newWorkspaceHeight, false, false, {tab}, tab.id));
    setWorkspaces(workspaces);
    setFocusedWorkspaceId(workspaces.last().id);
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::focusWorkspace(QUuid id)
{
    const ChangeBatch batch(*this);
    bool changed = false;
    if (m_focusedWorkspaceId != id) {
        setFocusedWorkspaceId(id);
        changed = true;
    }
    const qsizetype index = indexOfWorkspace(id);
    if (index >= 0)
        m_arrangement.rememberAsShown(id);
    if (index >= 0 && m_workspaces[index].isMinimized) {
        QList<Workspace> workspaces = m_workspaces;
        workspaces[index].isMinimized = false;
        setWorkspaces(workspaces);
        focusActiveTerminal();
        saveState();
        return;
    }
    focusActiveTerminal();
    if (changed)
        saveState();
}

void WorkspaceManager::toggleMinimize(QUuid id)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].isMinimized = !workspaces[index].isMinimized;
    const bool minimized = workspaces[index].isMinimized;
    setWorkspaces(workspaces);
    if (!minimized)
        setFocusedWorkspaceId(id);
    else if (m_focusedWorkspaceId == id)
        setFocusedWorkspaceId(lastShownWorkspaceId());
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::toggleMaximize(QUuid id)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    // The stored frame stays: the canvas draws a maximized window over itself and the window
    // returns to its frame when the flag is cleared.
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].isMaximized = !workspaces[index].isMaximized;
    setWorkspaces(workspaces);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::addTab(QUuid workspaceId, const std::optional<QString>& title,
                              const std::optional<QString>& customHistoryPath)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(workspaceId);
    if (index < 0)
        return;
    if (std::size_t(m_workspaces[index].tabs.size()) >= ReadLimits::maximumTabsPerWindow)
        return;
    QList<Workspace> workspaces = m_workspaces;
    Workspace& window = workspaces[index];
    const QUuid tabId = QUuid::createUuid();
    const QString tabTitle = NameLength::cut(title.value_or(QStringLiteral("Tab %1").arg(window.tabs.size() + 1)));

    const std::optional<TabItem> active = window.activeTab();
    QString directory = AppPaths::homeDirectory();
    if (active) {
        directory = active->workingDirectory;
        const std::optional<QString> current = m_terminals.workingDirectory(active->id);
        if (current && !current->isEmpty()) {
            directory = *current;
            window.tabs[indexOfTab(window, active->id)].workingDirectory = *current;
        }
    }
    const QString historyPath = customHistoryPath.value_or(AppPaths::defaultHistoryPath(tabId));
    if (m_inheritTabHistory && active)
        HistoryFiles::copyHistory(active->customHistoryPath, historyPath);

    window.tabs.append(TabItem(tabId, tabTitle, directory, historyPath));
    window.activeTabId = tabId;
    setWorkspaces(workspaces);
    setFocusedWorkspaceId(workspaceId);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::setActiveTab(QUuid workspaceId, QUuid tabId)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(workspaceId);
    if (index < 0)
        return;
    // The tab id is not checked: one that names no tab leaves the first tab active.
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].activeTabId = tabId;
    setWorkspaces(workspaces);
    setFocusedWorkspaceId(workspaceId);
    // Only the selection changed: not worth stalling the click on the disk (FileStore::Flush).
    m_files.saveWorkspaces(m_workspaces, nullptr, FileStore::Flush::light);
    focusActiveTerminal();
}

void WorkspaceManager::reorderWorkspace(QUuid fromId, QUuid toId)
{
    const ChangeBatch batch(*this);
    if (fromId == toId)
        return;
    const qsizetype from = indexOfWorkspace(fromId);
    const qsizetype to = indexOfWorkspace(toId);
    if (from < 0 || to < 0)
        return;
    // Moving to the target's index lands before the target when moving up the list and after it
    // when moving down, which is what a drop onto a dock pill means.
    QList<Workspace> workspaces = m_workspaces;
    workspaces.move(from, to);
    setWorkspaces(workspaces);
    saveState();
}

void WorkspaceManager::renameWorkspace(QUuid id, QString name)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].name = NameLength::cut(name);
    setWorkspaces(workspaces);
    saveState();
}

void WorkspaceManager::renameTab(QUuid workspaceId, QUuid tabId, QString title)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(workspaceId);
    const qsizetype tab = index < 0 ? -1 : indexOfTab(m_workspaces[index], tabId);
    if (tab < 0)
        return;
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].tabs[tab].title = NameLength::cut(title);
    setWorkspaces(workspaces);
    saveState();
}

void WorkspaceManager::focusActiveTerminal()
{
    // The views show the operation's changes first: a new tab's terminal exists only once its
    // window was drawn with it, and only then can it take the keyboard.
    if (m_batchDepth > 0)
        emitChanges();
    if (hasActiveModal() || !m_focusedWorkspaceId)
        return;
    const qsizetype index = indexOfWorkspace(*m_focusedWorkspaceId);
    if (index < 0 || m_workspaces[index].isMinimized)
        return;
    const std::optional<TabItem> tab = m_workspaces[index].activeTab();
    m_terminals.focusTerminal(tab ? std::optional<QUuid>(tab->id) : std::nullopt);
}

// ---- Closing and undo -----------------------------------------------------------------------

void WorkspaceManager::requestRemoveTab(QUuid workspaceId, QUuid tabId)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(workspaceId);
    const qsizetype tab = index < 0 ? -1 : indexOfTab(m_workspaces[index], tabId);
    if (tab < 0)
        return;
    if (m_confirmCloseTab)
        setPendingTabClose(PendingTabClose{workspaceId, tabId, m_workspaces[index].tabs[tab].title});
    else
        executeRemoveTab(workspaceId, tabId, false);
}

void WorkspaceManager::requestRemoveWorkspace(QUuid id)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    const Workspace& window = m_workspaces[index];
    const bool hasRunning = isWorkspaceRunning(window);
    if (m_confirmCloseTab)
        setPendingWorkspaceClose(PendingWorkspaceClose{id, window.name, window.tabs.size(), hasRunning});
    else
        executeRemoveWorkspace(id, false);
}

void WorkspaceManager::removeWorkspace(QUuid id)
{
    requestRemoveWorkspace(id);
}

// True when the terminal is gone and, when asked, its history file too; a history that could not
// be deleted is reported, never passed over as deleted.
bool WorkspaceManager::removeTabTerminal(const TabItem& tab, bool deleteHistory)
{
    const std::optional<QString> historyPath = ClosedItemHistory::historyPathForRemoval(tab);
    const QString error = m_terminals.removeTerminal(tab.id, deleteHistory, historyPath);
    if (error.isEmpty())
        return true;
    reportStorageProblem(historyPath.value_or(QString()),
                         QStringLiteral("Could not delete the history %1 (%2).").arg(historyPath.value_or(QString()), error));
    return false;
}

void WorkspaceManager::executeRemoveTab(QUuid workspaceId, QUuid tabId, bool deleteHistory)
{
    const ChangeBatch batch(*this);
    const std::optional<ClosedItemHistory::Closed> closed = m_closed.closeTab(m_workspaces, workspaceId, tabId);
    if (!closed)
        return;
    removeTabTerminal(closed->closedTabs.first(), deleteHistory);
    setWorkspaces(closed->workspaces);
    if (closed->windowGone && m_focusedWorkspaceId == workspaceId)
        setFocusedWorkspaceId(lastShownWorkspaceId());
    setPendingTabClose(std::nullopt);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::executeRemoveWorkspace(QUuid id, bool deleteHistory)
{
    const ChangeBatch batch(*this);
    const std::optional<ClosedItemHistory::Closed> closed = m_closed.closeWorkspace(m_workspaces, id);
    if (!closed)
        return;
    for (const TabItem& tab : closed->closedTabs)
        removeTabTerminal(tab, deleteHistory);
    setWorkspaces(closed->workspaces);
    if (m_focusedWorkspaceId == id)
        setFocusedWorkspaceId(lastShownWorkspaceId());
    setPendingWorkspaceClose(std::nullopt);
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::undoLastClose()
{
    const ChangeBatch batch(*this);
    const std::optional<ClosedItemHistory::Restored> restored = m_closed.undoLastClose(m_workspaces);
    if (!restored)
        return;
    setWorkspaces(restored->workspaces);
    focusWorkspace(restored->workspaceId);
    saveState();
}

// ---- Moving and resizing --------------------------------------------------------------------

void WorkspaceManager::updateWorkspacePositionWithSnapping(QUuid id, const QPointF& rawPosition,
                                                           const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    QList<QRectF> others;
    for (qsizetype i = 0; i < m_workspaces.size(); ++i) {
        const Workspace& other = m_workspaces[i];
        if (i != index && !other.isMinimized)
            others.append(QRectF(other.x, other.y, other.width, other.height));
    }
    QList<Workspace> workspaces = m_workspaces;
    Workspace& window = workspaces[index];
    const QPointF origin = WindowSnapping::snappedOrigin(rawPosition, QSizeF(window.width, window.height),
                                                         canvasSize, others);
    window.setFrame(QRectF(origin, QSizeF(window.width, window.height)));
    setWorkspaces(workspaces);
    clearArrangementFlags();
}

void WorkspaceManager::updateWorkspaceSize(QUuid id, const QSizeF& size)
{
    const ChangeBatch batch(*this);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    // FrameLimits turns NaN into 0, so a size that is not a number ends at the minimum.
    const QSizeF limited = FrameLimits::size(size);
    QList<Workspace> workspaces = m_workspaces;
    Workspace& window = workspaces[index];
    window.width = std::max(limited.width(), Workspace::minimumWidth);
    window.height = std::max(limited.height(), Workspace::minimumHeight);
    setWorkspaces(workspaces);
    clearArrangementFlags();
}

bool WorkspaceManager::bringIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    QList<Workspace> workspaces = m_workspaces;
    bool moved = false;
    for (const QUuid& id : ids) {
        const qsizetype index = indexOfWorkspace(id);
        if (index < 0)
            continue;
        Workspace& window = workspaces[index];
        const QRectF frame(window.x, window.y, window.width, window.height);
        if (WindowReach::isReachable(frame, canvasSize))
            continue;
        window.setFrame(QRectF(WindowReach::reachableOrigin(frame, canvasSize), frame.size()));
        moved = true;
    }
    if (moved)
        setWorkspaces(workspaces);
    return moved;
}

void WorkspaceManager::bringAppearedWindowsIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    const QList<Workspace> before = m_workspaces;
    if (!bringIntoReach(ids, canvasSize))
        return;
    QStringList moved;
    for (qsizetype i = 0; i < before.size() && i < m_workspaces.size(); ++i) {
        if (before[i].x != m_workspaces[i].x || before[i].y != m_workspaces[i].y)
            moved << QStringLiteral("\"%1\"").arg(m_workspaces[i].name);
    }
    saveState();
    reportStorageProblem(m_files.statePath(), QStringLiteral("Moved onto the canvas, as they lay beyond its edges: %1.")
                                             .arg(moved.join(QStringLiteral(", "))));
}

// ---- Tiling and fitting ---------------------------------------------------------------------

void WorkspaceManager::snapshotCustomLayout()
{
    m_arrangement.rememberFreeArrangement(m_workspaces);
}

void WorkspaceManager::restoreCustomLayout()
{
    const ChangeBatch batch(*this);
    const std::optional<QList<Workspace>> restored = m_arrangement.restoredFreeArrangement(m_workspaces);
    if (!restored)
        return;
    setWorkspaces(*restored);
    repairFocusToFirstShownWindow();
}

bool WorkspaceManager::takeArrangementStep(const std::optional<ArrangementPlanner::Step>& step)
{
    if (!step)
        return false;
    setWorkspaces(step->windows);
    if (step->minimizedStatesSet)
        repairFocusToFirstShownWindow();
    setIsTiled(step->flags.tiled);
    setIsFitted(step->flags.fitted);
    saveState();
    return true;
}

void WorkspaceManager::applyPreset(ArrangementPlanner::Preset preset, const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    takeArrangementStep(m_arrangement.tile(preset, m_workspaces, arrangementFlags(), canvasSize));
}

void WorkspaceManager::applyDynamicGrid(const QSizeF& canvasSize)
{
    applyPreset(ArrangementPlanner::Preset::grid, canvasSize);
}

void WorkspaceManager::applyDynamicHorizontalRows(const QSizeF& canvasSize)
{
    applyPreset(ArrangementPlanner::Preset::rows, canvasSize);
}

void WorkspaceManager::applyDynamicVerticalColumns(const QSizeF& canvasSize)
{
    applyPreset(ArrangementPlanner::Preset::columns, canvasSize);
}

void WorkspaceManager::undoTile()
{
    const ChangeBatch batch(*this);
    if (takeArrangementStep(m_arrangement.undoTile(m_workspaces, arrangementFlags())) && m_focusedWorkspaceId)
        focusActiveTerminal();
}

void WorkspaceManager::fitToCanvas(const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    takeArrangementStep(m_arrangement.toggleFit(m_workspaces, arrangementFlags(), canvasSize));
}

void WorkspaceManager::reapplyFit(const QSizeF& canvasSize)
{
    const ChangeBatch batch(*this);
    takeArrangementStep(m_arrangement.refit(m_workspaces, arrangementFlags(), canvasSize));
}

// ---- Saved layouts --------------------------------------------------------------------------

void WorkspaceManager::takeLayoutEdit(ArrangementPlanner::LayoutEdit edit)
{
    if (edit == ArrangementPlanner::LayoutEdit::refused)
        return;
    if (edit == ArrangementPlanner::LayoutEdit::changed)
        announce(Change::savedLayouts);
    saveLayouts();
}

void WorkspaceManager::saveCurrentLayout(QString name)
{
    const ChangeBatch batch(*this);
    takeLayoutEdit(m_arrangement.saveLayout(name, m_workspaces));
}

void WorkspaceManager::renameSavedLayout(QUuid id, QString newName)
{
    const ChangeBatch batch(*this);
    takeLayoutEdit(m_arrangement.renameLayout(id, newName));
}

void WorkspaceManager::removeSavedLayout(QUuid id)
{
    const ChangeBatch batch(*this);
    takeLayoutEdit(m_arrangement.removeLayout(id));
}

void WorkspaceManager::applySavedLayout(SavedLayout layout)
{
    const ChangeBatch batch(*this);
    takeArrangementStep(m_arrangement.applyLayout(layout, m_workspaces, arrangementFlags()));
    focusActiveTerminal();
}

// ---- Process polling ------------------------------------------------------------------------

namespace {

// Paths from the process table and from files may use different Unicode normalisation forms of
// the same name; those count as the same directory.
bool sameDirectory(const QString& first, const QString& second)
{
    return first == second
           || first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}

} // namespace

void WorkspaceManager::connectPoll()
{
    connect(m_poll, &ProcessPollPublisher::runningTabIdsChanged, this, [this] { announce(Change::runningTabIds); });
    connect(m_poll, &ProcessPollPublisher::foregroundProcessNamesChanged, this,
            [this] { announce(Change::foregroundProcessNames); });
    connect(m_poll, &ProcessPollPublisher::readingArrived, this, &WorkspaceManager::takeReading);
}

void WorkspaceManager::takeReading(const TabProcessState& reading)
{
    const ChangeBatch batch(*this);
    m_poll->takeMarks(reading);
    storeWorkingDirectories(reading.workingDirectories);
}

// Every tab of every window, windows in list order and each window's tabs in order.
QList<QUuid> WorkspaceManager::tabIdsInOrder() const
{
    QList<QUuid> ids;
    for (const Workspace& workspace : m_workspaces) {
        for (const TabItem& tab : workspace.tabs)
            ids.append(tab.id);
    }
    return ids;
}

void WorkspaceManager::readDirectoriesBeforeQuit()
{
    const ChangeBatch batch(*this);
    storeWorkingDirectories(m_terminals.workingDirectories(tabIdsInOrder()));
}

void WorkspaceManager::storeWorkingDirectories(const QHash<QUuid, QString>& directories)
{
    QList<Workspace> workspaces = m_workspaces;
    bool changed = false;
    for (qsizetype w = 0; w < m_workspaces.size(); ++w) {
        const QList<TabItem>& tabs = m_workspaces[w].tabs;
        for (qsizetype t = 0; t < tabs.size(); ++t) {
            const auto directory = directories.constFind(tabs[t].id);
            if (directory == directories.cend() || directory->isEmpty()
                || sameDirectory(*directory, tabs[t].workingDirectory))
                continue;
            workspaces[w].tabs[t].workingDirectory = *directory;
            changed = true;
        }
    }
    if (!changed)
        return;
    setWorkspaces(workspaces);
    saveState();
}

// ---- Backup and starting over ----------------------------------------------------------------

std::optional<QByteArray> WorkspaceManager::exportConfiguration(bool includeHistories,
                                                                QStringList* historiesLeftOut) const
{
    return m_backups.exportConfiguration(includeHistories, historiesLeftOut);
}

WorkspaceManager::ImportInspection WorkspaceManager::inspectImportData(const QByteArray& data) const
{
    return BackupService::inspectImportData(data);
}

bool WorkspaceManager::importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome)
{
    const ChangeBatch batch(*this);
    return m_backups.importConfiguration(data, restoreHistories, outcome);
}

bool WorkspaceManager::resetToCleanSlate(FileOutcome* outcome)
{
    const ChangeBatch batch(*this);
    return m_backups.resetToCleanSlate(outcome);
}

void WorkspaceManager::storeAnsweredVersion()
{
    if (m_userDefaults) {
        m_userDefaults->setValue(lastPromptedVersionKey, currentAppVersion);
        m_userDefaults->sync();
    } else if (m_usesDefaultStorage) {
        QSettings userDefaults(AppIdentity::organizationName(), AppIdentity::applicationName());
        userDefaults.setValue(lastPromptedVersionKey, currentAppVersion);
        userDefaults.sync();
    }
}

void WorkspaceManager::answerPriorDataPrompt(bool startFresh)
{
    storeAnsweredVersion();
    if (startFresh)
        resetToCleanSlate();
    setShowPriorDataPrompt(false);
}

void WorkspaceManager::resolvePriorDataPrompt(PriorDataAction action)
{
    const ChangeBatch batch(*this);
    switch (action) {
    case PriorDataAction::resume:
        answerPriorDataPrompt(false);
        break;
    case PriorDataAction::startFresh:
        answerPriorDataPrompt(true);
        break;
    case PriorDataAction::backupAndStartFresh:
        emit priorSessionBackupRequested();
        break;
    }
}

bool WorkspaceManager::completePriorSessionBackup(const QString& path, QString* errorMessage)
{
    const ChangeBatch batch(*this);
    if (!m_backups.backUpAndStartFresh(path, errorMessage))
        return false;
    storeAnsweredVersion();
    setShowPriorDataPrompt(false);
    return true;
}

QString WorkspaceManager::priorSessionBackupFileName(const QDate& date)
{
    return BackupService::priorSessionBackupFileName(date);
}

// ---- Files ----------------------------------------------------------------------------------

bool WorkspaceManager::saveState(QString* error)
{
    return m_files.saveWorkspaces(m_workspaces, error);
}

bool WorkspaceManager::saveLayouts(QString* error)
{
    return m_files.saveLayouts(savedLayouts(), error);
}

void WorkspaceManager::reportStorageProblem(const QString& file, const QString& message, bool clearsWhenSaved)
{
    // One message per file until it recovers: a save that keeps failing does not repeat itself.
    const bool alreadyShown = std::any_of(m_storageProblems.cbegin(), m_storageProblems.cend(), [&](const StorageProblem& p) {
        return p.file == file && (p.message == message || (clearsWhenSaved && p.clearsWhenSaved));
    });
    if (alreadyShown)
        return;
    m_storageProblems.append(StorageProblem{++m_storageProblemSerial, file, message, clearsWhenSaved});
    qWarning().noquote() << "tarnwick:" << message;
    emit storageProblem(message);
    emit storageProblemsChanged();
}

QStringList WorkspaceManager::storageProblemMessages() const
{
    QStringList messages;
    for (const StorageProblem& problem : m_storageProblems)
        messages << problem.message;
    return messages;
}

void WorkspaceManager::clearStorageProblem(const QString& file)
{
    const qsizetype removed = m_storageProblems.removeIf(
        [&](const StorageProblem& p) { return p.file == file && p.clearsWhenSaved; });
    if (removed > 0)
        emit storageProblemsChanged();
}
