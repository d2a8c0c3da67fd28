#include "WorkspaceManager.h"

#include "AppPaths.h"
#include "CanvasFit.h"
#include "FrameLimits.h"
#include "HistoryFiles.h"
#include "LeftoverTemporaries.h"
#include "NameLength.h"
#include "PrivateFolderWipe.h"
#include "ReadLimits.h"
#include "RecordJson.h"
#include "SafeFile.h"
#include "TileLayouts.h"
#include "UuidText.h"
#include "WindowReach.h"
#include "WindowSnapping.h"
#include "ZshHistoryCodec.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

WorkspaceManager::WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                                   QObject* parent)
    : QObject(parent), m_terminals(terminals), m_pollIntervalMs(options.pollIntervalMs)
{
    const bool defaultStorage = options.storageDirectory.isEmpty();
    m_userDefaults = options.userDefaults;
    m_usesDefaultStorage = defaultStorage;
    m_storageDirectory = defaultStorage ? AppPaths::defaultStorageDirectory()
                                        : QDir::cleanPath(options.storageDirectory);
    QDir().mkpath(m_storageDirectory);
    // A shell that could not start, or a tab whose files could not be made (that tab still runs):
    // the user is told here, with the rest; a tab-file problem goes once it is solved.
    m_terminals.setProblemReporter([this](const TerminalSessionInterface::Problem& problem) {
        if (problem.message.isEmpty())
            clearStorageProblem(problem.subject);
        else
            reportStorageProblem(problem.subject, problem.message,
                                 problem.kind == TerminalSessionInterface::Problem::Kind::TabFiles);
    });
    m_stateFileURL = m_storageDirectory + "/state.json";
    m_layoutsFileURL = m_storageDirectory + "/layouts.json";
    m_settingsFileURL = m_storageDirectory + "/settings.json";

    if (const QString problem = storageFolderProblem(); !problem.isEmpty()) {
        // Nothing in it can be read or set aside; one message says why instead of one per file.
        m_storageFolderUnusable = true;
        reportStorageFolderProblem(problem);
        m_terminals.updateTheme(m_activeTheme);
    } else {
        removeLeftoverTemporaries();
        const RecordJson::Repairs stateRepairs = loadState();
        const RecordJson::Repairs layoutRepairs = loadLayouts();
        loadSettings();
        // Mended on reading, so saved at once: the next start reads them as they are now.
        saveRepairs(m_stateFileURL, stateRepairs, &WorkspaceManager::saveState);
        saveRepairs(m_layoutsFileURL, layoutRepairs, &WorkspaceManager::saveLayouts);
    }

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

WorkspaceManager::~WorkspaceManager()
{
    m_terminals.setProblemReporter({});
}

// ---- Published fields -----------------------------------------------------------------------

template <typename T, typename Signal>
void WorkspaceManager::publish(T& field, const T& value, Signal changed)
{
    field = value;
    emit(this->*changed)();
}

void WorkspaceManager::setWorkspaces(const QList<Workspace>& workspaces)
{
    publish(m_workspaces, workspaces, &WorkspaceManager::workspacesChanged);
}

void WorkspaceManager::setFocusedWorkspaceId(const std::optional<QUuid>& id)
{
    publish(m_focusedWorkspaceId, id, &WorkspaceManager::focusedWorkspaceIdChanged);
}

void WorkspaceManager::setIsTiled(bool value)
{
    publish(m_isTiled, value, &WorkspaceManager::isTiledChanged);
}

void WorkspaceManager::setIsFitted(bool value)
{
    publish(m_isFitted, value, &WorkspaceManager::isFittedChanged);
}

void WorkspaceManager::setShowTileModal(bool value)
{
    publish(m_showTileModal, value, &WorkspaceManager::showTileModalChanged);
}

void WorkspaceManager::setShowSaveLayoutSheet(bool value)
{
    publish(m_showSaveLayoutSheet, value, &WorkspaceManager::showSaveLayoutSheetChanged);
}

void WorkspaceManager::setSavedLayouts(const QList<SavedLayout>& layouts)
{
    publish(m_savedLayouts, layouts, &WorkspaceManager::savedLayoutsChanged);
}

void WorkspaceManager::setConfirmCloseTab(bool value)
{
    publish(m_confirmCloseTab, value, &WorkspaceManager::confirmCloseTabChanged);
}

void WorkspaceManager::setPendingTabClose(const std::optional<PendingTabClose>& value)
{
    publish(m_pendingTabClose, value, &WorkspaceManager::pendingTabCloseChanged);
}

void WorkspaceManager::setPendingWorkspaceClose(const std::optional<PendingWorkspaceClose>& value)
{
    publish(m_pendingWorkspaceClose, value, &WorkspaceManager::pendingWorkspaceCloseChanged);
}

void WorkspaceManager::setEnableSyntaxHighlighting(bool value)
{
    publish(m_enableSyntaxHighlighting, value, &WorkspaceManager::enableSyntaxHighlightingChanged);
}

void WorkspaceManager::setEnableAutosuggestions(bool value)
{
    publish(m_enableAutosuggestions, value, &WorkspaceManager::enableAutosuggestionsChanged);
}

void WorkspaceManager::setInheritTabHistory(bool value)
{
    publish(m_inheritTabHistory, value, &WorkspaceManager::inheritTabHistoryChanged);
}

void WorkspaceManager::setShowSettingsSheet(bool value)
{
    publish(m_showSettingsSheet, value, &WorkspaceManager::showSettingsSheetChanged);
}

void WorkspaceManager::setShowHelpSheet(bool value)
{
    publish(m_showHelpSheet, value, &WorkspaceManager::showHelpSheetChanged);
}

bool WorkspaceManager::hasActiveModal() const
{
    return m_showPriorDataPrompt || m_showSettingsSheet || m_showHelpSheet || m_showSaveLayoutSheet
           || m_layoutToRename.has_value() || m_pendingTabClose.has_value()
           || m_pendingWorkspaceClose.has_value();
}

void WorkspaceManager::setRunningTabIds(const QSet<QUuid>& ids)
{
    publish(m_runningTabIds, ids, &WorkspaceManager::runningTabIdsChanged);
}

void WorkspaceManager::setForegroundProcessNames(const QHash<QUuid, QString>& names)
{
    publish(m_foregroundProcessNames, names, &WorkspaceManager::foregroundProcessNamesChanged);
}

void WorkspaceManager::setLayoutToRename(const std::optional<SavedLayout>& layout)
{
    publish(m_layoutToRename, layout, &WorkspaceManager::layoutToRenameChanged);
}

void WorkspaceManager::setTerminalFontSize(double size)
{
    publish(m_terminalFontSize, size, &WorkspaceManager::terminalFontSizeChanged);
}

void WorkspaceManager::setActiveTheme(WorkspaceTheme theme)
{
    publish(m_activeTheme, theme, &WorkspaceManager::activeThemeChanged);
}

void WorkspaceManager::setShowPriorDataPrompt(bool value)
{
    publish(m_showPriorDataPrompt, value, &WorkspaceManager::showPriorDataPromptChanged);
}

// ---- Existing-session check -----------------------------------------------------------------

void WorkspaceManager::checkForPriorSession(QSettings& userDefaults)
{
    const bool nothingToResume = m_workspaces.isEmpty() && m_savedLayouts.isEmpty();
    const QVariant answered = userDefaults.value(lastPromptedVersionKey);
    const bool answeredThisVersion = answered.isValid() && answered.toString() == currentAppVersion;
    if ((nothingToResume && historyFileCount() == 0) || answeredThisVersion) {
        userDefaults.setValue(lastPromptedVersionKey, currentAppVersion);
        userDefaults.sync();
        return;
    }
    setShowPriorDataPrompt(true);
}

int WorkspaceManager::historyFileCount()
{
    const QDir historyDirectory(AppPaths::historyDirectory());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return int(historyDirectory.entryList({QStringLiteral("*.zsh_history")}, everything).size());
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
    // No bounds by design, but a size that is not a number would make settings.json unreadable.
    if (!std::isfinite(size))
        return;
    setTerminalFontSize(size);
    m_terminals.updateFontSize(size);
    saveSettings();
}

void WorkspaceManager::setTheme(WorkspaceTheme theme)
{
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
    return writeFile(m_settingsFileURL, settings.encode(), error);
}

void WorkspaceManager::loadSettings()
{
    const SafeFile::ReadResult file = SafeFile::read(storageFile(m_settingsFileURL));
    if (file.status != SafeFile::ReadStatus::Read) {
        if (file.status == SafeFile::ReadStatus::Unreadable)
            setAsideUnreadable(m_settingsFileURL, QStringLiteral("could not be read (%1)").arg(file.error));
        m_terminals.updateTheme(m_activeTheme);
        return;
    }
    if (const auto settings = AppSettings::decode(file.bytes)) {
        applySettings(*settings);
    } else if (const auto olderForm = AppSettings::decodeOlderForm(file.bytes)) {
        applyOlderSettings(*olderForm);
    } else {
        setAsideUnreadable(m_settingsFileURL, QStringLiteral("is not a valid settings file"));
    }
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

QList<qsizetype> WorkspaceManager::visibleWorkspaceIndexes() const
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < m_workspaces.size(); ++i) {
        if (!m_workspaces[i].isMinimized)
            indexes.append(i);
    }
    return indexes;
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

// A window the user brings back must stay on the canvas: if the remembered arrangement still
// holds it as minimized, a later undo of tiling or fitting would hide it in the dock again.
void WorkspaceManager::rememberAsShown(const QUuid& id)
{
    if (!m_previousCustomLayout)
        return;
    for (WindowLayoutSnapshot& snapshot : *m_previousCustomLayout) {
        if (snapshot.id == id && snapshot.isMinimized.value_or(false))
            snapshot.isMinimized = false;
    }
}

// Every frame the operations write passes here, so no NaN, infinity or runaway value reaches the
// model or a file.
void WorkspaceManager::setFrame(Workspace& workspace, const QRectF& frame)
{
    const QRectF limited = FrameLimits::frame(frame);
    workspace.x = limited.x();
    workspace.y = limited.y();
    workspace.width = limited.width();
    workspace.height = limited.height();
}

void WorkspaceManager::applyFrames(const QList<qsizetype>& indexes, const QList<QRectF>& frames)
{
    QList<Workspace> workspaces = m_workspaces;
    for (qsizetype k = 0; k < indexes.size() && k < frames.size(); ++k)
        setFrame(workspaces[indexes[k]], frames[k]);
    setWorkspaces(workspaces);
}

// ---- Windows and tabs -----------------------------------------------------------------------

void WorkspaceManager::createWorkspace(QString name)
{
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
    bool changed = false;
    if (m_focusedWorkspaceId != id) {
        setFocusedWorkspaceId(id);
        changed = true;
    }
    const qsizetype index = indexOfWorkspace(id);
    if (index >= 0)
        rememberAsShown(id);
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
    const qsizetype index = indexOfWorkspace(workspaceId);
    if (index < 0)
        return;
    // The tab id is not checked: one that names no tab leaves the first tab active.
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].activeTabId = tabId;
    setWorkspaces(workspaces);
    setFocusedWorkspaceId(workspaceId);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::reorderWorkspace(QUuid fromId, QUuid toId)
{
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

// The terminal side deletes the history when asked; it is handed only paths of the history
// folder, so a path that came from elsewhere can never be deleted by a close.
std::optional<QString> WorkspaceManager::historyPathForRemoval(const TabItem& tab)
{
    if (AppPaths::isInsideHistoryDirectory(tab.customHistoryPath))
        return tab.customHistoryPath;
    return std::nullopt;
}

// True when the terminal is gone and, when asked, its history file too; a history that could not
// be deleted is reported, never passed over as deleted.
bool WorkspaceManager::removeTabTerminal(const TabItem& tab, bool deleteHistory)
{
    const std::optional<QString> historyPath = historyPathForRemoval(tab);
    const QString error = m_terminals.removeTerminal(tab.id, deleteHistory, historyPath);
    if (error.isEmpty())
        return true;
    reportStorageProblem(historyPath.value_or(QString()),
                         QStringLiteral("Could not delete the history %1 (%2).").arg(historyPath.value_or(QString()), error));
    return false;
}

void WorkspaceManager::executeRemoveTab(QUuid workspaceId, QUuid tabId, bool deleteHistory)
{
    const qsizetype index = indexOfWorkspace(workspaceId);
    const qsizetype tabIndex = index < 0 ? -1 : indexOfTab(m_workspaces[index], tabId);
    if (tabIndex < 0)
        return;
    const TabItem tab = m_workspaces[index].tabs[tabIndex];
    m_closedStack.append(ClosedTabRecord{workspaceId, tab, tabIndex});
    removeTabTerminal(tab, deleteHistory);

    QList<Workspace> workspaces = m_workspaces;
    Workspace& window = workspaces[index];
    window.tabs.removeAt(tabIndex);
    // The rightmost tab takes over, not the closed tab's neighbour.
    if (!window.tabs.isEmpty() && window.activeTabId == tabId)
        window.activeTabId = window.tabs.last().id;
    const bool windowGone = window.tabs.isEmpty();
    if (windowGone)
        workspaces.removeAt(index);
    setWorkspaces(workspaces);
    if (windowGone && m_focusedWorkspaceId == workspaceId)
        setFocusedWorkspaceId(lastShownWorkspaceId());
    setPendingTabClose(std::nullopt);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::executeRemoveWorkspace(QUuid id, bool deleteHistory)
{
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    const Workspace window = m_workspaces[index];
    m_closedStack.append(ClosedWorkspaceRecord{window});
    for (const TabItem& tab : window.tabs)
        removeTabTerminal(tab, deleteHistory);

    QList<Workspace> workspaces = m_workspaces;
    workspaces.removeIf([&](const Workspace& w) { return w.id == id; });
    setWorkspaces(workspaces);
    if (m_focusedWorkspaceId == id)
        setFocusedWorkspaceId(lastShownWorkspaceId());
    setPendingWorkspaceClose(std::nullopt);
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::undoLastClose()
{
    if (m_closedStack.isEmpty())
        return;
    const ClosedItemRecord record = m_closedStack.takeLast();
    if (const auto* tab = std::get_if<ClosedTabRecord>(&record))
        restoreClosedTab(*tab);
    else
        restoreClosedWorkspace(std::get<ClosedWorkspaceRecord>(record));
    saveState();
}

void WorkspaceManager::restoreClosedTab(const ClosedTabRecord& record)
{
    QSet<QUuid> takenTabIds = allTabIds();
    const TabItem tab = withFreshIdIfTaken(record.tab, takenTabIds);
    QList<Workspace> workspaces = m_workspaces;
    const qsizetype index = indexOfWorkspace(record.workspaceId);
    if (index >= 0) {
        Workspace& window = workspaces[index];
        window.tabs.insert(std::clamp<qint64>(record.index, 0, window.tabs.size()), tab);
        window.activeTabId = tab.id;
    } else {
        // Only the tab was recorded, so its window comes back under its id with a fixed frame.
        workspaces.append(Workspace(record.workspaceId, QStringLiteral("Restored"), restoredWorkspaceX,
                                    restoredWorkspaceY, restoredWorkspaceWidth, restoredWorkspaceHeight,
                                    false, false, {tab}, tab.id));
    }
    setWorkspaces(workspaces);
    focusWorkspace(record.workspaceId);
}

void WorkspaceManager::restoreClosedWorkspace(const ClosedWorkspaceRecord& record)
{
    Workspace window = record.workspace;
    // An import or a reset may have brought the ids back meanwhile; two windows or tabs with one
    // id would share a terminal, a history file and every lookup, so the restored ones yield.
    if (indexOfWorkspace(window.id) >= 0)
        window.id = QUuid::createUuid();
    QSet<QUuid> takenTabIds = allTabIds();
    for (TabItem& tab : window.tabs) {
        const QUuid oldId = tab.id;
        tab = withFreshIdIfTaken(tab, takenTabIds);
        if (tab.id != oldId && window.activeTabId == oldId)
            window.activeTabId = tab.id;
    }
    QList<Workspace> workspaces = m_workspaces;
    workspaces.append(window);
    setWorkspaces(workspaces);
    focusWorkspace(window.id);
}

QSet<QUuid> WorkspaceManager::allTabIds() const
{
    QSet<QUuid> ids;
    for (const Workspace& workspace : m_workspaces) {
        for (const TabItem& tab : workspace.tabs)
            ids.insert(tab.id);
    }
    return ids;
}

// A tab whose id is in use gets a new id and, with it, its own history file, which starts as a
// copy of the history it had.
TabItem WorkspaceManager::withFreshIdIfTaken(const TabItem& tab, QSet<QUuid>& takenTabIds)
{
    TabItem result = tab;
    if (takenTabIds.contains(tab.id)) {
        result.id = QUuid::createUuid();
        result.customHistoryPath = AppPaths::defaultHistoryPath(result.id);
        HistoryFiles::copyHistory(tab.customHistoryPath, result.customHistoryPath);
    }
    takenTabIds.insert(result.id);
    return result;
}

namespace {

// The id given to a repeated one: made from the old id and the record's place in the file, so a
// file read again before its repair was saved gives the same ids and history files, never one
// more of each at every start.
QUuid repairedId(const QUuid& old, const QString& place, const QSet<QUuid>& taken)
{
    QUuid id = QUuid::createUuidV5(old, place.toUtf8());
    for (int n = 2; taken.contains(id); ++n)
        id = QUuid::createUuidV5(old, (place + QLatin1Char('#') + QString::number(n)).toUtf8());
    return id;
}

} // namespace

// Two windows with one id, or one tab id in two places, would share a frame or a shell and its
// history: every repeat after the first gets a new id (a tab with its own copy of the history,
// made only when that file is not there yet, so what was typed in it is never overwritten).
void WorkspaceManager::giveRepeatedIdsFreshOnes(QList<Workspace>& workspaces, RecordJson::Repairs& repairs)
{
    QSet<QUuid> windowIds;
    QSet<QUuid> tabIds;
    for (const Workspace& workspace : std::as_const(workspaces)) {
        for (const TabItem& tab : workspace.tabs)
            tabIds.insert(tab.id);
    }
    QSet<QUuid> seenTabIds;
    for (qsizetype w = 0; w < workspaces.size(); ++w) {
        Workspace& workspace = workspaces[w];
        const QString place = QStringLiteral("window %1").arg(w + 1);
        if (windowIds.contains(workspace.id)) {
            workspace.id = repairedId(workspace.id, place, windowIds);
            repairs << QStringLiteral("window \"%1\" shared its id with another window and got a new one").arg(workspace.name);
        }
        windowIds.insert(workspace.id);
        bool activeKept = false;
        std::optional<QUuid> activeRenewed;
        for (qsizetype t = 0; t < workspace.tabs.size(); ++t) {
            TabItem& tab = workspace.tabs[t];
            if (!seenTabIds.contains(tab.id)) {
                seenTabIds.insert(tab.id);
                activeKept = activeKept || workspace.activeTabId == tab.id;
                continue;
            }
            const TabItem old = tab;
            tab.id = repairedId(old.id, place + QStringLiteral(" tab %1").arg(t + 1), tabIds);
            tab.customHistoryPath = AppPaths::defaultHistoryPath(tab.id);
            tabIds.insert(tab.id);
            seenTabIds.insert(tab.id);
            if (HistoryFiles::read(tab.customHistoryPath).status == SafeFile::ReadStatus::Missing)
                HistoryFiles::copyHistory(old.customHistoryPath, tab.customHistoryPath);
            repairs << QStringLiteral("window \"%1\": tab \"%2\" shared its id with another tab and got a new one, "
                                      "with its own copy of the history")
                           .arg(workspace.name, tab.title);
            if (workspace.activeTabId == old.id && !activeRenewed)
                activeRenewed = tab.id;
        }
        if (!activeKept && activeRenewed)
            workspace.activeTabId = activeRenewed;
    }
}

QList<SavedLayout> WorkspaceManager::withUniqueLayoutIds(QList<SavedLayout> layouts, RecordJson::Repairs& repairs)
{
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        SavedLayout& layout = layouts[i];
        if (ids.contains(layout.id)) {
            layout.id = repairedId(layout.id, QStringLiteral("layout %1").arg(i + 1), ids);
            repairs << QStringLiteral("layout \"%1\" shared its id with another layout and got a new one").arg(layout.name);
        }
        ids.insert(layout.id);
    }
    return layouts;
}

// ---- Moving and resizing --------------------------------------------------------------------

void WorkspaceManager::updateWorkspacePositionWithSnapping(QUuid id, const QPointF& rawPosition,
                                                           const QSizeF& canvasSize)
{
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
    setFrame(window, QRectF(origin, QSizeF(window.width, window.height)));
    setWorkspaces(workspaces);
    clearArrangementFlags();
}

void WorkspaceManager::updateWorkspaceSize(QUuid id, const QSizeF& size)
{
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
        setFrame(window, QRectF(WindowReach::reachableOrigin(frame, canvasSize), frame.size()));
        moved = true;
    }
    if (moved)
        setWorkspaces(workspaces);
    return moved;
}

void WorkspaceManager::bringAppearedWindowsIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize)
{
    const QList<Workspace> before = m_workspaces;
    if (!bringIntoReach(ids, canvasSize))
        return;
    QStringList moved;
    for (qsizetype i = 0; i < before.size() && i < m_workspaces.size(); ++i) {
        if (before[i].x != m_workspaces[i].x || before[i].y != m_workspaces[i].y)
            moved << QStringLiteral("\"%1\"").arg(m_workspaces[i].name);
    }
    saveState();
    reportStorageProblem(m_stateFileURL, QStringLiteral("Moved onto the canvas, as they lay beyond its edges: %1.")
                                             .arg(moved.join(QStringLiteral(", "))));
}

// ---- Tiling and fitting ---------------------------------------------------------------------

void WorkspaceManager::snapshotCustomLayout()
{
    QList<WindowLayoutSnapshot> snapshots;
    snapshots.reserve(m_workspaces.size());
    for (const Workspace& workspace : m_workspaces) {
        snapshots.append({workspace.id, workspace.x, workspace.y, workspace.width, workspace.height,
                          workspace.isMinimized});
    }
    m_previousCustomLayout = snapshots;
}

void WorkspaceManager::restoreCustomLayout()
{
    if (!m_previousCustomLayout)
        return;
    QList<Workspace> workspaces = m_workspaces;
    for (const WindowLayoutSnapshot& snapshot : std::as_const(*m_previousCustomLayout)) {
        const qsizetype index = indexOfWorkspace(snapshot.id);
        if (index < 0)
            continue;
        Workspace& window = workspaces[index];
        setFrame(window, QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        if (snapshot.isMinimized)
            window.isMinimized = *snapshot.isMinimized;
    }
    setWorkspaces(workspaces);
    repairFocusToFirstShownWindow();
}

void WorkspaceManager::applyPreset(QList<QRectF> (*frames)(qsizetype, const QSizeF&),
                                   const QSizeF& canvasSize)
{
    const QList<qsizetype> visible = visibleWorkspaceIndexes();
    if (visible.isEmpty())
        return;
    // Going from one preset or from fitting to another preset keeps the arrangement remembered
    // first, so undo always returns to the free layout.
    if (!m_isTiled && !m_isFitted)
        snapshotCustomLayout();
    applyFrames(visible, frames(visible.size(), canvasSize));
    setIsTiled(true);
    setIsFitted(false);
    saveState();
}

void WorkspaceManager::applyDynamicGrid(const QSizeF& canvasSize)
{
    applyPreset(&TileLayouts::balancedGrid, canvasSize);
}

void WorkspaceManager::applyDynamicHorizontalRows(const QSizeF& canvasSize)
{
    applyPreset(&TileLayouts::rows, canvasSize);
}

void WorkspaceManager::applyDynamicVerticalColumns(const QSizeF& canvasSize)
{
    applyPreset(&TileLayouts::columns, canvasSize);
}

void WorkspaceManager::undoTile()
{
    if (!m_isTiled)
        return;
    restoreCustomLayout();
    setIsTiled(false);
    saveState();
    if (m_focusedWorkspaceId)
        focusActiveTerminal();
}

void WorkspaceManager::fitToCanvas(const QSizeF& canvasSize)
{
    if (m_isFitted) {
        restoreCustomLayout();
        setIsFitted(false);
        saveState();
        return;
    }
    if (visibleWorkspaceIndexes().isEmpty())
        return;
    // Always remembered anew: fitting a tiled arrangement makes the tiles what fit-off returns to.
    snapshotCustomLayout();
    fitWorkspaces(m_previousCustomLayout, canvasSize);
    setIsFitted(true);
    setIsTiled(false);
    saveState();
}

void WorkspaceManager::reapplyFit(const QSizeF& canvasSize)
{
    if (!m_isFitted)
        return;
    fitWorkspaces(m_previousCustomLayout, canvasSize);
    saveState();
}

// Fits from the remembered frames, not the current ones, so repeated canvas resizes do not pile
// up rounding and clamping.
void WorkspaceManager::fitWorkspaces(const std::optional<QList<WindowLayoutSnapshot>>& from,
                                     const QSizeF& canvasSize)
{
    const QList<qsizetype> visible = visibleWorkspaceIndexes();
    if (visible.isEmpty())
        return;
    QHash<QUuid, QRectF> remembered;
    if (from) {
        for (const WindowLayoutSnapshot& snapshot : *from) {
            if (!remembered.contains(snapshot.id))
                remembered.insert(snapshot.id, QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        }
    }
    QList<QRectF> sources;
    sources.reserve(visible.size());
    for (qsizetype index : visible) {
        const Workspace& window = m_workspaces[index];
        sources.append(remembered.value(window.id, QRectF(window.x, window.y, window.width, window.height)));
    }
    applyFrames(visible, CanvasFit::fit(sources, canvasSize));
}

// ---- Saved layouts --------------------------------------------------------------------------

void WorkspaceManager::saveCurrentLayout(QString name)
{
    if (std::size_t(m_savedLayouts.size()) >= ReadLimits::maximumLayouts)
        return;
    SavedLayout layout{QUuid::createUuid(), NameLength::cut(name), {}};
    for (const Workspace& workspace : m_workspaces) {
        layout.snapshots.append({workspace.id, workspace.x, workspace.y, workspace.width,
                                 workspace.height, workspace.isMinimized});
    }
    QList<SavedLayout> layouts = m_savedLayouts;
    layouts.append(layout);
    setSavedLayouts(layouts);
    saveLayouts();
}

void WorkspaceManager::renameSavedLayout(QUuid id, QString newName)
{
    QList<SavedLayout> layouts = m_savedLayouts;
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const SavedLayout& l) { return l.id == id; });
    if (layout == layouts.end())
        return;
    layout->name = NameLength::cut(newName);
    setSavedLayouts(layouts);
    saveLayouts();
}

void WorkspaceManager::removeSavedLayout(QUuid id)
{
    QList<SavedLayout> layouts = m_savedLayouts;
    layouts.removeIf([&](const SavedLayout& l) { return l.id == id; });
    setSavedLayouts(layouts);
    saveLayouts();
}

void WorkspaceManager::applySavedLayout(SavedLayout layout)
{
    if (!m_isTiled && !m_isFitted)
        snapshotCustomLayout();
    // Windows closed since the layout was saved are skipped; windows opened since stay put.
    QList<Workspace> workspaces = m_workspaces;
    for (const WindowLayoutSnapshot& snapshot : layout.snapshots) {
        const qsizetype index = indexOfWorkspace(snapshot.id);
        if (index < 0)
            continue;
        Workspace& window = workspaces[index];
        setFrame(window, QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        window.isMinimized = snapshot.isMinimized.value_or(false);
    }
    setWorkspaces(workspaces);
    repairFocusToFirstShownWindow();
    setIsTiled(true);
    setIsFitted(false);
    saveState();
    focusActiveTerminal();
}

// ---- Process polling ------------------------------------------------------------------------

void WorkspaceManager::startProcessPolling()
{
    delete m_processPollTimer;
    m_processPollTimer = new QTimer(this);
    m_processPollTimer->setInterval(m_pollIntervalMs);
    // Each fire only queues the poll, so a poll never runs inside the timer's own callback.
    connect(m_processPollTimer, &QTimer::timeout, this, [this] {
        QTimer::singleShot(0, this, &WorkspaceManager::pollRunningProcesses);
    });
    m_processPollTimer->start();
}

namespace {

// Paths from the process table and from files may use different Unicode normalisation forms of
// the same name; those count as the same directory.
bool sameDirectory(const QString& first, const QString& second)
{
    return first == second
           || first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}

// Every tab of every window, windows in list order and each window's tabs in order.
QList<QUuid> tabIdsInOrder(const QList<Workspace>& workspaces)
{
    QList<QUuid> ids;
    for (const Workspace& workspace : workspaces) {
        for (const TabItem& tab : workspace.tabs)
            ids.append(tab.id);
    }
    return ids;
}

} // namespace

bool WorkspaceManager::readingUnderWay() const
{
    if (!m_readingUnderWay)
        return false;
    // Only this object still holds the reading: the terminal side dropped its callback, and no
    // answer can come any more.
    if (m_readingUnderWay.use_count() == 1)
        return false;
    // A reading stuck on the terminal side (a process whose /proc entries block) is given up;
    // should it come back after all, it is no longer the one awaited and is dropped.
    return m_readingAge.elapsed() < qint64(OverdueReadingPeriods) * m_pollIntervalMs;
}

void WorkspaceManager::pollRunningProcesses()
{
    if (readingUnderWay())
        return;
    auto reading = std::make_shared<const int>(0);
    m_readingUnderWay = reading;
    m_readingAge.start();
    QPointer<WorkspaceManager> self(this);
    m_terminals.requestTabStates(tabIdsInOrder(m_workspaces), [self, reading](TabProcessState state) {
        if (self && self->m_readingUnderWay == reading)
            self->publishTabStates(std::move(state));
    });
}

void WorkspaceManager::publishTabStates(TabProcessState state)
{
    m_readingUnderWay.reset();
    // Tabs closed while the reading ran are no longer anyone's business.
    const QSet<QUuid> current = allTabIds();
    state.runningTabIds.intersect(current);
    state.foregroundProcessNames.removeIf(
        [&current](QHash<QUuid, QString>::iterator entry) { return !current.contains(entry.key()); });

    // Only what changed is published, so views are not redrawn every 0.8 seconds for nothing.
    if (state.runningTabIds != m_runningTabIds)
        setRunningTabIds(state.runningTabIds);
    if (state.foregroundProcessNames != m_foregroundProcessNames)
        setForegroundProcessNames(state.foregroundProcessNames);
    storeWorkingDirectories(state.workingDirectories);
}

void WorkspaceManager::readDirectoriesBeforeQuit()
{
    storeWorkingDirectories(m_terminals.workingDirectories(tabIdsInOrder(m_workspaces)));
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

QString WorkspaceManager::foregroundProcessName(const std::optional<QUuid>& tabId) const
{
    if (tabId) {
        const auto name = m_foregroundProcessNames.constFind(*tabId);
        if (name != m_foregroundProcessNames.cend())
            return *name;
    }
    return m_terminals.defaultShellName();
}

bool WorkspaceManager::isWorkspaceRunning(const Workspace& workspace) const
{
    return std::any_of(workspace.tabs.cbegin(), workspace.tabs.cend(),
                       [&](const TabItem& tab) { return m_runningTabIds.contains(tab.id); });
}

// ---- Backup and starting over ----------------------------------------------------------------

namespace {

QString tabLabel(const Workspace& workspace, const TabItem& tab)
{
    return workspace.name + QStringLiteral(" / ") + tab.title;
}

} // namespace

WorkspaceManager::HistoryCollection WorkspaceManager::collectHistories() const
{
    HistoryCollection collection;
    for (const Workspace& workspace : m_workspaces) {
        for (const TabItem& tab : workspace.tabs) {
            const SafeFile::ReadResult file = HistoryFiles::read(tab.customHistoryPath);
            // A missing or empty file holds nothing a backup could lose.
            if (file.status == SafeFile::ReadStatus::Missing
                || (file.status == SafeFile::ReadStatus::Read && file.bytes.isEmpty())) {
                collection.carriedPaths.insert(tab.customHistoryPath);
                continue;
            }
            const auto text = file.status == SafeFile::ReadStatus::Read ? ZshHistoryCodec::decode(file.bytes)
                                                                         : std::nullopt;
            if (!text) {
                collection.leftOutTabs.append(tabLabel(workspace, tab));
                continue;
            }
            collection.texts.insert(UuidText::canonical(tab.id), *text);
            collection.carriedPaths.insert(tab.customHistoryPath);
        }
    }
    return collection;
}

std::optional<QByteArray> WorkspaceManager::exportConfiguration(bool includeHistories,
                                                                QStringList* historiesLeftOut) const
{
    if (!includeHistories)
        return encodeBackup(nullptr);
    const HistoryCollection histories = collectHistories();
    if (historiesLeftOut)
        *historiesLeftOut = histories.leftOutTabs;
    return encodeBackup(&histories.texts);
}

std::optional<QByteArray> WorkspaceManager::encodeBackup(const QMap<QString, QString>* histories) const
{
    AppExportData data;
    data.appVersion = currentAppVersion;
    QList<Workspace> exported;
    for (const Workspace& workspace : m_workspaces) {
        QList<TabItem> tabs;
        for (const TabItem& tab : workspace.tabs)
            tabs.append(TabItem(tab.id, tab.title, tab.workingDirectory, AppPaths::defaultHistoryPath(tab.id)));
        // The constructor gives a window without tabs its default tab and an active tab id.
        Workspace copy(workspace.id, workspace.name, workspace.x, workspace.y, workspace.width, workspace.height,
                       workspace.isMinimized, workspace.isMaximized, tabs, workspace.activeTabId);
        if (!copy.activeTabId)
            copy.activeTabId = copy.tabs.first().id;
        exported.append(copy);
    }
    data.workspaces = exported;
    data.savedLayouts = m_savedLayouts;
    data.confirmCloseTab = m_confirmCloseTab;
    data.enableSyntaxHighlighting = m_enableSyntaxHighlighting;
    data.enableAutosuggestions = m_enableAutosuggestions;
    data.inheritTabHistory = m_inheritTabHistory;
    data.terminalFontSize = m_terminalFontSize;
    if (histories)
        data.tabHistories = *histories;
    try {
        return data.encode();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

WorkspaceManager::ImportInspection WorkspaceManager::inspectImportData(const QByteArray& data) const
{
    const auto document = AppExportData::decode(data);
    if (!document)
        return {};
    return {document->tabHistories && !document->tabHistories->isEmpty(), true};
}

QList<Workspace> WorkspaceManager::rebuildImportedWorkspaces(const AppExportData& data, bool restoreHistories,
                                                             FileOutcome& outcome)
{
    const bool writeHistories = restoreHistories && data.tabHistories && !data.tabHistories->isEmpty();
    int historiesToWrite = 0;
    QStringList unwritten;
    QList<Workspace> rebuilt;
    for (const Workspace& imported : *data.workspaces) {
        QList<TabItem> tabs;
        for (const TabItem& tab : imported.tabs) {
            const QUuid id = QUuid::createUuid();
            // The history path is built from the new id alone; the document names no file.
            const QString historyPath = AppPaths::defaultHistoryPath(id);
            tabs.append(TabItem(id, tab.title, tab.workingDirectory, historyPath));
            const QString key = UuidText::canonical(tab.id);
            if (!writeHistories || !data.tabHistories->contains(key))
                continue;
            ++historiesToWrite;
            QString error;
            // Written in zsh's own escaped form, so zsh reads back exactly the text of the backup.
            if (!HistoryFiles::write(historyPath, ZshHistoryCodec::encode(data.tabHistories->value(key)), &error))
                unwritten << QStringLiteral("%1 (%2)").arg(historyPath, error);
        }
        const QRectF frame = FrameLimits::frame(QRectF(imported.x, imported.y, imported.width, imported.height));
        Workspace workspace(QUuid::createUuid(), imported.name, frame.x(), frame.y(), frame.width(), frame.height(),
                            imported.isMinimized, imported.isMaximized, tabs);
        workspace.activeTabId = workspace.tabs.first().id;
        rebuilt.append(workspace);
    }
    if (!unwritten.isEmpty()) {
        const QString failure = QStringLiteral("%1 of %2 command histories could not be written: %3")
                                    .arg(unwritten.size()).arg(historiesToWrite)
                                    .arg(unwritten.join(QStringLiteral(", ")));
        outcome.fail(failure);
        reportStorageProblem(AppPaths::historyDirectory(),
                             QStringLiteral("The import restored the windows, but %1; those tabs start with no history.")
                                 .arg(failure));
    }
    return rebuilt;
}

void WorkspaceManager::saveFor(FileOutcome& outcome, bool (WorkspaceManager::*save)(QString*), const QString& path)
{
    QString error;
    if (!(this->*save)(&error))
        outcome.fail(QStringLiteral("%1 could not be saved (%2)").arg(QFileInfo(path).fileName(), error));
}

bool WorkspaceManager::importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome)
{
    const auto document = AppExportData::decode(data);
    if (!document)
        return false;
    FileOutcome steps;
    if (document->workspaces && !document->workspaces->isEmpty()) {
        // The whole document has been read and the new windows are built before any shell of
        // the current session is ended.
        const QList<Workspace> rebuilt = rebuildImportedWorkspaces(*document, restoreHistories, steps);
        for (const Workspace& workspace : m_workspaces) {
            for (const TabItem& tab : workspace.tabs)
                m_terminals.removeTerminal(tab.id, false, std::nullopt);
        }
        setWorkspaces(rebuilt);
        setFocusedWorkspaceId(rebuilt.first().id);
        saveFor(steps, &WorkspaceManager::saveState, m_stateFileURL);
    }
    RecordJson::Repairs layoutRepairs;
    setSavedLayouts(withUniqueLayoutIds(document->savedLayouts, layoutRepairs));
    if (!layoutRepairs.isEmpty())
        reportStorageProblem(m_layoutsFileURL, QStringLiteral("The backup used some ids twice: %1.")
                                                   .arg(layoutRepairs.join(QStringLiteral("; "))));
    setConfirmCloseTab(document->confirmCloseTab);
    setEnableSyntaxHighlighting(document->enableSyntaxHighlighting);
    setEnableAutosuggestions(document->enableAutosuggestions);
    setInheritTabHistory(document->inheritTabHistory.value_or(true));
    if (document->terminalFontSize && *document->terminalFontSize >= minimumTerminalFontSize) {
        // The same ceiling as a size read from settings.json.
        const double size = std::min(*document->terminalFontSize, largestLoadedFontSize);
        setTerminalFontSize(size);
        m_terminals.updateFontSize(size);
    }
    saveFor(steps, &WorkspaceManager::saveLayouts, m_layoutsFileURL);
    saveFor(steps, &WorkspaceManager::saveSettings, m_settingsFileURL);
    if (outcome)
        *outcome = steps;
    return true;
}

bool WorkspaceManager::resetToCleanSlate(FileOutcome* outcome)
{
    FileOutcome steps;
    const bool done = startOver(std::nullopt, steps);
    if (outcome)
        *outcome = steps;
    return done;
}

// Every history is deleted unless deletableHistories is given: then only the history files it
// names are, and everything else in the history folder stays where it is.
bool WorkspaceManager::startOver(const std::optional<QSet<QString>>& deletableHistories, FileOutcome& outcome)
{
    QStringList undeleted;
    for (const Workspace& workspace : m_workspaces) {
        for (const TabItem& tab : workspace.tabs) {
            const bool deleteHistory = !deletableHistories || deletableHistories->contains(tab.customHistoryPath);
            if (!removeTabTerminal(tab, deleteHistory))
                undeleted << tab.customHistoryPath;
        }
    }
    if (!undeleted.isEmpty())
        outcome.fail(QStringLiteral("the histories %1 could not be deleted").arg(undeleted.join(QStringLiteral(", "))));
    QStringList folders{AppPaths::startupDirectory()};
    if (!deletableHistories)
        folders.prepend(AppPaths::historyDirectory());
    for (const QString& folder : folders) {
        QString error;
        if (!PrivateFolderWipe::removeFolder(folder, &error)) {
            reportStorageProblem(folder, QStringLiteral("Could not delete %1 (%2).").arg(folder, error));
            outcome.fail(QStringLiteral("%1 could not be deleted (%2)").arg(folder, error));
        }
    }
    setWorkspaces({});
    createWorkspace(QStringLiteral("Workspace 1"));
    setSavedLayouts({});
    saveFor(outcome, &WorkspaceManager::saveLayouts, m_layoutsFileURL);
    setIsTiled(false);
    setIsFitted(false);
    saveFor(outcome, &WorkspaceManager::saveState, m_stateFileURL);
    return outcome.succeeded();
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
    const HistoryCollection histories = collectHistories();
    const auto bytes = encodeBackup(&histories.texts);
    QString error = QStringLiteral("the backup could not be encoded");
    // Without a backup on disk nothing is wiped: the prompt stays and can be answered again.
    if (!bytes || !SafeFile::writeAtomically(path, *bytes, 0600, &error)) {
        reportStorageProblem(path, QStringLiteral("Could not write the backup %1 (%2): nothing was reset, and the "
                                                  "previous session is kept.")
                                       .arg(path, error));
        if (errorMessage)
            *errorMessage = error;
        return false;
    }
    storeAnsweredVersion();
    // The fresh start deletes only what the backup holds: a history it could not carry, and
    // history files of tabs that no longer exist, stay in the history folder. Whatever it could
    // not delete or save is shown among the storage problems.
    FileOutcome fresh;
    startOver(histories.carriedPaths, fresh);
    const int kept = historyFileCount();
    if (kept > 0) {
        QString message = QStringLiteral("%1 history file(s) that the backup %2 does not hold were kept in %3")
                              .arg(kept).arg(QFileInfo(path).fileName(), AppPaths::historyDirectory());
        if (!histories.leftOutTabs.isEmpty())
            message += QStringLiteral(" (not readable as text: %1)").arg(histories.leftOutTabs.join(QStringLiteral(", ")));
        reportStorageProblem(AppPaths::historyDirectory(), message + QLatin1Char('.'));
    }
    setShowPriorDataPrompt(false);
    return true;
}

QString WorkspaceManager::priorSessionBackupFileName(const QDate& date)
{
    return QStringLiteral("Tarnwick_Backup_") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
}

// ---- Files ----------------------------------------------------------------------------------

bool WorkspaceManager::saveState(QString* error)
{
    return writeFile(m_stateFileURL, RecordJson::encodeWorkspaces(m_workspaces), error);
}

bool WorkspaceManager::saveLayouts(QString* error)
{
    return writeFile(m_layoutsFileURL, RecordJson::encodeLayouts(m_savedLayouts), error);
}

RecordJson::Repairs WorkspaceManager::loadState()
{
    const SafeFile::ReadResult file = SafeFile::read(storageFile(m_stateFileURL));
    if (file.status == SafeFile::ReadStatus::Missing)
        return {};
    if (file.status == SafeFile::ReadStatus::Unreadable) {
        setAsideUnreadable(m_stateFileURL, QStringLiteral("could not be read (%1)").arg(file.error));
        return {};
    }
    QString error;
    RecordJson::Repairs repairs;
    auto workspaces = RecordJson::decodeWorkspaces(file.bytes, &error, &repairs);
    if (!workspaces) {
        setAsideUnreadable(m_stateFileURL, QStringLiteral("is not a valid list of windows (%1)").arg(error));
        return {};
    }
    // Tabs of older versions were titled after the shell; they get their position instead.
    for (Workspace& workspace : *workspaces) {
        for (qsizetype i = 0; i < workspace.tabs.size(); ++i) {
            if (workspace.tabs[i].title.toLower() == QLatin1String("zsh"))
                workspace.tabs[i].title = QStringLiteral("Tab %1").arg(i + 1);
        }
    }
    giveRepeatedIdsFreshOnes(*workspaces, repairs);
    setWorkspaces(*workspaces);
    const auto lastShown = std::find_if(workspaces->crbegin(), workspaces->crend(),
                                        [](const Workspace& w) { return !w.isMinimized; });
    setFocusedWorkspaceId(lastShown == workspaces->crend() ? std::nullopt
                                                           : std::optional<QUuid>(lastShown->id));
    return repairs;
}

RecordJson::Repairs WorkspaceManager::loadLayouts()
{
    const SafeFile::ReadResult file = SafeFile::read(storageFile(m_layoutsFileURL));
    if (file.status == SafeFile::ReadStatus::Missing)
        return {};
    if (file.status == SafeFile::ReadStatus::Unreadable) {
        setAsideUnreadable(m_layoutsFileURL, QStringLiteral("could not be read (%1)").arg(file.error));
        return {};
    }
    QString error;
    RecordJson::Repairs repairs;
    const auto layouts = RecordJson::decodeLayouts(file.bytes, &error, &repairs);
    if (!layouts) {
        setAsideUnreadable(m_layoutsFileURL, QStringLiteral("is not a valid list of layouts (%1)").arg(error));
        return {};
    }
    setSavedLayouts(withUniqueLayoutIds(*layouts, repairs));
    return repairs;
}

void WorkspaceManager::saveRepairs(const QString& path, const RecordJson::Repairs& repairs,
                                   bool (WorkspaceManager::*save)(QString*))
{
    if (repairs.isEmpty())
        return;
    const bool saved = (this->*save)(nullptr);
    reportStorageProblem(path, QStringLiteral("%1 was repaired on reading and %2: %3.")
                                   .arg(QFileInfo(path).fileName(),
                                        saved ? QStringLiteral("saved so")
                                              : QStringLiteral("could not be saved so; the repairs hold for this session"),
                                        repairs.join(QStringLiteral("; "))));
}

QString WorkspaceManager::storageFolderProblem() const
{
    const FileDescriptor folder = ConfinedPath(m_storageDirectory, m_storageDirectory).openRoot(false);
    return folder.isOpen() ? QString() : ConfinedPath::whyFolderUnusable(m_storageDirectory, errno);
}

void WorkspaceManager::reportStorageFolderProblem(const QString& reason)
{
    reportStorageProblem(m_storageDirectory,
                         QStringLiteral("The storage folder %1 cannot be used (%2): windows, layouts and preferences "
                                        "are not read from it, and changes are kept in memory only, not saved.")
                             .arg(m_storageDirectory, reason));
}

bool WorkspaceManager::writeFile(const QString& path, const QByteArray& bytes, QString* errorMessage)
{
    QString error;
    const auto failed = [&] {
        if (errorMessage)
            *errorMessage = error;
        return false;
    };
    // A file that could not be read and could not be set aside is never overwritten.
    if (m_untouchablePaths.contains(path)) {
        error = QStringLiteral("it could not be read and is kept as it is");
        return failed();
    }
    if (SafeFile::writeAtomically(storageFile(path), bytes, 0644, &error)) {
        clearStorageProblem(path);
        return true;
    }
    // A storage folder that could not be used from the start is one problem, not one more for
    // each of its files.
    if (const QString folderProblem = m_storageFolderUnusable ? storageFolderProblem() : QString();
        !folderProblem.isEmpty()) {
        error = QStringLiteral("the storage folder cannot be used: %1").arg(folderProblem);
        reportStorageFolderProblem(folderProblem);
        return failed();
    }
    reportStorageProblem(path,
                         QStringLiteral("Could not save %1 (%2): the changes are kept in memory and saved again "
                                        "with the next change.")
                             .arg(path, error),
                         true);
    return failed();
}

// Saves cut short by a crash leave their temporary files behind. The storage folder is this
// copy's alone (the single-instance lock); ~/.tarnwick may be shared with a copy using another
// storage folder, so a temporary file there must be a minute old before it counts as left over.
void WorkspaceManager::removeLeftoverTemporaries() const
{
    LeftoverTemporaries::removeIn(ConfinedPath(m_storageDirectory, m_storageDirectory).openRoot(false).get(), 0, 0);
    const QString tarnwick = AppPaths::tarnwickDirectory();
    LeftoverTemporaries::removeIn(ConfinedPath(tarnwick, tarnwick).openRoot(false).get(), 2, 60);
}

ConfinedPath WorkspaceManager::storageFile(const QString& path) const
{
    return ConfinedPath(m_storageDirectory, path);
}

void WorkspaceManager::setAsideUnreadable(const QString& path, const QString& reason)
{
    const QString asidePath = SafeFile::setAside(storageFile(path));
    const QString name = QFileInfo(path).fileName();
    if (asidePath.isEmpty()) {
        m_untouchablePaths.insert(path);
        reportStorageProblem(path,
                             QStringLiteral("%1 %2 and could not be set aside: it is left untouched, and changes "
                                            "are kept in memory, not saved.")
                                 .arg(path, reason));
        return;
    }
    reportStorageProblem(path, QStringLiteral("%1 %2: it was set aside as %3, and Tarnwick started without it.")
                                   .arg(name, reason, asidePath));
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
