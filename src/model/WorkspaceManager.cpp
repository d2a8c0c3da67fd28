/*
 * Carries out every operation of the state object and publishes its results. The constructor wires
 * the process poll, the file store and the terminal side's problem reports into the storage
 * problem list. It then loads the files or, failing that, sends the default theme to the
 * terminals, checks for a prior session, and makes sure one window exists. Each operation holds a
 * ChangeBatch while it builds a changed copy of the window list (through WorkspaceList,
 * ClosedItemHistory or ArrangementPlanner) and publishes it with setWorkspaces. It then saves and
 * hands the keyboard back through focusActiveTerminal, which releases the batched signals first.
 * When the outermost batch ends, emitChanges sends changed() and then each field's own signal,
 * once each.
 */
#include "WorkspaceManager.h"

#include "AppPaths.h"
#include "HistoryFiles.h"
#include "NameLength.h"
#include "ReadLimits.h"

#include <QDir>
#include <QPointer>

#include <cmath>
#include <utility>

namespace {

// The folder every file of the state object lives in: the default folder when no storage directory
// is given, else the given one with redundant separators, "." and ".." folded away
// (QDir::cleanPath), so "/tmp/data/" becomes "/tmp/data".
QString storageFolderFor(const WorkspaceManager::Options& options)
{
    return options.storageDirectory.isEmpty() ? AppPaths::defaultStorageDirectory()
                                              : QDir::cleanPath(options.storageDirectory);
}

} // namespace

// Members are built in declaration order, not in the order written here; m_storageProblems exists
// before m_files captures it. The poll's lambda reads m_workspaces at each poll, so it always sees
// the list as it is then, not as it was at construction.
WorkspaceManager::WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                                   QObject* parent)
    : QObject(parent), m_terminals(terminals),
      m_poll(new ProcessPollPublisher(terminals, options.pollIntervalMs,
                                      [this] { return WorkspaceList::tabIds(m_workspaces); }, this)),
      m_files(storageFolderFor(options), options.syncToDisk,
              {[this](const QString& file, const QString& message, bool clearsWhenSaved) {
                   // clearsWhenSaved marks a problem that the next successful save of that file
                   // removes; the second callback is how the file store clears a file's problems.
                   m_storageProblems.report(file, message, clearsWhenSaved);
               },
               [this](const QString& file) { m_storageProblems.clear(file); }}),
      m_priorSession(options.userDefaults, options.storageDirectory.isEmpty())
{
    // The result is not checked here; openFolder below decides whether anything is loaded.
    QDir().mkpath(m_files.storageDirectory());
    connectPoll();
    // Re-emitted as this object's own signals, so views listen to the state object alone.
    connect(&m_storageProblems, &StorageProblemList::reported, this, &WorkspaceManager::storageProblem);
    connect(&m_storageProblems, &StorageProblemList::problemsChanged, this, &WorkspaceManager::storageProblemsChanged);
    // A shell that could not start, or a tab whose files could not be made: the user is told
    // with the rest. The terminal side may outlive this object.
    m_terminals.setProblemReporter([problems = QPointer<StorageProblemList>(&m_storageProblems)](
                                       const TerminalSessionInterface::Problem& problem) {
        // The QPointer turns null once m_storageProblems is destroyed with this object, so a
        // problem reported later by the terminal side is dropped instead of reaching freed memory.
        if (problems)
            problems->take(problem);
    });

    // loadFiles also loads the settings, which send the theme to the terminals; without an open
    // folder the defaults held in m_preferences are sent instead.
    if (m_files.openFolder())
        loadFiles();
    else
        m_terminals.updateTheme(activeTheme());
    // Runs after loading, so the windows and layouts just read count as something to resume.
    checkForPriorSession();

    // With nothing loaded (a first start, an unopened folder or a state file without a value) one
    // window is made; createWorkspace also saves it, so the file exists afterwards.
    if (m_workspaces.isEmpty())
        createWorkspace(QStringLiteral("Workspace 1"));
    // Off by default in Options, so a test drives polls itself through pollRunningProcesses().
    if (options.startPolling)
        startProcessPolling();
}

void WorkspaceManager::loadFiles()
{
    // One batch for the whole load: loaded windows, focus, layouts and preferences signal once
    // together.
    const ChangeBatch batch(m_changes);
    // Done before any file is read.
    m_files.removeLeftoverTemporaries();
    FileStore::Loaded<QList<Workspace>> workspaces = m_files.loadWorkspaces();
    // Without a value the window list stays empty and the constructor then creates "Workspace 1".
    if (workspaces.value) {
        setWorkspaces(*workspaces.value);
        // The window drawn on top, the last shown one, has the focus.
        setFocusedWorkspaceId(WorkspaceList::lastShownId(m_workspaces));
    }
    FileStore::Loaded<QList<SavedLayout>> layouts = m_files.loadLayouts();
    if (layouts.value)
        setSavedLayouts(*layouts.value);
    // Settings come after the windows, so preferences and the theme are set by the time the
    // repairs are saved.
    loadSettings();
    // Mended on reading, so saved at once: the next start reads them as they are now.
    m_files.saveRepairs(m_files.statePath(), workspaces.repairs, [this] { return saveState(); });
    // The save callbacks write the current in-memory lists, which already hold the mended values
    // published above.
    m_files.saveRepairs(m_files.layoutsPath(), layouts.repairs, [this] { return saveLayouts(); });
}

WorkspaceManager::~WorkspaceManager()
{
    // Cleared first, so the terminal side keeps no callback into an object being destroyed.
    m_terminals.setProblemReporter({});
    // Saves asked for with Flush::light (such as a tab switch) are forced to disk before the
    // object goes.
    m_files.flushLightSaves();
}

// ---- Published fields -----------------------------------------------------------------------

void WorkspaceManager::emitChanges(Changes changes)
{
    using Signal = void (WorkspaceManager::*)();
    // Maps each Change bit to the signal of its field. The table covers all 21 Change values in
    // enum order, so field signals fire in declaration order. The signals are called through
    // pointers to members.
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
        // Only bits set in this batch fire; a field set back to its old value never announced, so
        // it never appears here.
        if (changes.testFlag(change))
            emit(this->*signal)();
    }
}

bool WorkspaceManager::hasActiveModal() const
{
    // Used by focusActiveTerminal: while any of these is up, no terminal takes the keyboard.
    return m_showPriorDataPrompt || m_showSettingsSheet || m_showHelpSheet || m_showSaveLayoutSheet
           || m_layoutToRename.has_value() || m_pendingTabClose.has_value()
           || m_pendingWorkspaceClose.has_value();
}

// ---- Preferences ----------------------------------------------------------------------------

void WorkspaceManager::increaseFontSize()
{
    // Steps from the current size; setFontSize then checks it, publishes it, tells the terminals
    // and saves, so the three font actions share one path.
    setFontSize(Preferences::largerFontSize(terminalFontSize()));
}

void WorkspaceManager::decreaseFontSize()
{
    setFontSize(Preferences::smallerFontSize(terminalFontSize()));
}

void WorkspaceManager::resetFontSize()
{
    // Goes through setFontSize too, so the terminals and settings.json follow a reset as they
    // follow a step.
    setFontSize(Preferences::defaultFontSize);
}

void WorkspaceManager::setFontSize(double size)
{
    // NaN or an infinite size returns here with nothing published, sent or saved.
    const ChangeBatch batch(m_changes);
    // No bounds by design, but a size that is not a number would make settings.json unreadable.
    if (!std::isfinite(size))
        return;
    setTerminalFontSize(size);
    m_terminals.updateFontSize(size);
    // Saved after the setter wrote into m_preferences, so settings.json gets the new size.
    saveSettings();
}

void WorkspaceManager::setTheme(WorkspaceTheme theme)
{
    // Same order as setFontSize: publish, tell the terminals, then save the preferences with the
    // new theme.
    const ChangeBatch batch(m_changes);
    setActiveTheme(theme);
    m_terminals.updateTheme(theme);
    saveSettings();
}

bool WorkspaceManager::saveSettings(QString* error)
{
    // Serialises the whole m_preferences; the file store fills error when the write fails.
    return m_files.saveSettings(m_preferences.toSettings(), error);
}

// The terminal side learns the size and theme of the current form before any terminal exists;
// the older form holds only flags.
void WorkspaceManager::loadSettings()
{
    // Three cases. A current-form file sets every preference and sends the font size and theme. An
    // older form only sets flags, and its early return skips the theme update. No file keeps the
    // defaults and sends only the theme.
    const FileStore::LoadedSettings loaded = m_files.loadSettings();
    if (loaded.settings) {
        setPreferences(Preferences::fromSettings(*loaded.settings));
        m_terminals.setCurrentFontSize(terminalFontSize());
    } else if (loaded.olderForm) {
        setPreferences(m_preferences.withOlderForm(*loaded.olderForm));
        return;
    }
    m_terminals.updateTheme(activeTheme());
}

void WorkspaceManager::setPreferences(const Preferences& preferences)
{
    // Every field goes through its own setter, so only values that differ announce a change; the
    // terminals are told by the caller, not here.
    setConfirmCloseTab(preferences.confirmCloseTab);
    setEnableSyntaxHighlighting(preferences.enableSyntaxHighlighting);
    setEnableAutosuggestions(preferences.enableAutosuggestions);
    setInheritTabHistory(preferences.inheritTabHistory);
    setTerminalFontSize(preferences.terminalFontSize);
    setActiveTheme(preferences.theme);
}

// ---- Lookups and shared steps ---------------------------------------------------------------

void WorkspaceManager::clearArrangementFlags()
{
    // Called after manual changes (a new window, minimize, move, resize, closing a window) so the
    // planner no longer sees the arrangement as tiled or fitted.
    setIsTiled(false);
    setIsFitted(false);
}

// ---- Windows and tabs -----------------------------------------------------------------------

void WorkspaceManager::createWorkspace(QString name)
{
    const ChangeBatch batch(m_changes);
    // Never more than the next start would read back.
    if (std::size_t(m_workspaces.size()) >= ReadLimits::maximumWindows)
        return;
    setWorkspaces(WorkspaceList::withNewWindow(m_workspaces, name));
    // withNewWindow appends, so the last window is always the new one.
    setFocusedWorkspaceId(m_workspaces.last().id);
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::focusWorkspace(QUuid id)
{
    const ChangeBatch batch(m_changes);
    // Taken before the setter, which would otherwise make the ids equal.
    const bool focusMoves = m_focusedWorkspaceId != id;
    setFocusedWorkspaceId(id);
    const qsizetype index = indexOfWorkspace(id);
    // A minimized window found by id is shown again; an unknown id only moves the focus.
    const bool shownAgain = index >= 0 && m_workspaces[index].isMinimized;
    if (index >= 0)
        m_arrangement.rememberAsShown(id);
    if (shownAgain) {
        QList<Workspace> workspaces = m_workspaces;
        workspaces[index].isMinimized = false;
        setWorkspaces(workspaces);
    }
    focusActiveTerminal();
    // Refocusing the already focused, shown window changes nothing on disk, so nothing is saved.
    if (focusMoves || shownAgain)
        saveState();
}

void WorkspaceManager::toggleMinimize(QUuid id)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    QList<Workspace> workspaces = m_workspaces;
    workspaces[index].isMinimized = !workspaces[index].isMinimized;
    const bool minimized = workspaces[index].isMinimized;
    setWorkspaces(workspaces);
    // Showing a window focuses it. Minimizing the focused window moves focus to the last shown
    // one, or to none when all are minimized. Minimizing another window leaves the focus where it
    // is.
    if (!minimized)
        setFocusedWorkspaceId(id);
    else if (m_focusedWorkspaceId == id)
        setFocusedWorkspaceId(WorkspaceList::lastShownId(m_workspaces));
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::toggleMaximize(QUuid id)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    // The stored frame stays: the canvas draws a maximized window over itself and the window
    // returns to its frame when the flag is cleared.
    QList<Workspace> workspaces = m_workspaces;
    // Unlike minimize, the tiled and fitted flags are left as they are.
    workspaces[index].isMaximized = !workspaces[index].isMaximized;
    setWorkspaces(workspaces);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::addTab(QUuid workspaceId, const std::optional<QString>& title,
                              const std::optional<QString>& customHistoryPath)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(workspaceId);
    if (index < 0)
        return;
    // At maximumTabsPerWindow tabs the call does nothing.
    if (std::size_t(m_workspaces[index].tabs.size()) >= ReadLimits::maximumTabsPerWindow)
        return;
    // Read from the list before it changes, so "active" is the tab that was active before the new
    // one.
    const std::optional<TabItem> active = m_workspaces[index].activeTab();
    const QUuid tabId = QUuid::createUuid();
    // A default history path is derived from the new tab's own id, so each new tab gets a file of
    // its own.
    const QString historyPath = customHistoryPath.value_or(AppPaths::defaultHistoryPath(tabId));
    // Asked of the terminal side now, not taken from the last poll, so a recent `cd` is included;
    // none when the window has no tab.
    const std::optional<QString> activeTabDirectory = active ? m_terminals.workingDirectory(active->id) : std::nullopt;
    // The history is copied before the new list is published.
    if (inheritTabHistory() && active)
        HistoryFiles::copyHistory(active->customHistoryPath, historyPath);
    setWorkspaces(WorkspaceList::withNewTab(m_workspaces, index, {tabId, title, historyPath, activeTabDirectory}));
    setFocusedWorkspaceId(workspaceId);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::setActiveTab(QUuid workspaceId, QUuid tabId)
{
    const ChangeBatch batch(m_changes);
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
    const ChangeBatch batch(m_changes);
    // Dropping a window onto itself changes nothing.
    if (fromId == toId)
        return;
    const qsizetype from = indexOfWorkspace(fromId);
    const qsizetype to = indexOfWorkspace(toId);
    if (from < 0 || to < 0)
        return;
    // Moving to the target's index lands before the target when moving up the list and after it
    // when moving down, which is what a drop onto a dock pill means.
    QList<Workspace> workspaces = m_workspaces;
    // QList::move puts the element at index to. With [A,B,C,D], dragging A onto C gives [B,C,A,D],
    // and dragging D onto B gives [A,D,B,C].
    workspaces.move(from, to);
    setWorkspaces(workspaces);
    saveState();
}

void WorkspaceManager::renameWorkspace(QUuid id, QString name)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    QList<Workspace> workspaces = m_workspaces;
    // Cut to the longest name kept; an empty name is stored as is.
    workspaces[index].name = NameLength::cut(name);
    setWorkspaces(workspaces);
    saveState();
}

void WorkspaceManager::renameTab(QUuid workspaceId, QUuid tabId, QString title)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(workspaceId);
    // The tab is looked up only in a window that exists, so a missing window never indexes the
    // list.
    const qsizetype tab = index < 0 ? -1 : WorkspaceList::indexOfTab(m_workspaces[index], tabId);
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
    m_changes.handOverNow();
    // With no focused window, or while a modal is up, the keyboard stays where it is.
    if (hasActiveModal() || !m_focusedWorkspaceId)
        return;
    const qsizetype index = indexOfWorkspace(*m_focusedWorkspaceId);
    if (index < 0 || m_workspaces[index].isMinimized)
        return;
    const std::optional<TabItem> tab = m_workspaces[index].activeTab();
    // A window without tabs passes none to the terminal side.
    m_terminals.focusTerminal(tab ? std::optional<QUuid>(tab->id) : std::nullopt);
}

// ---- Closing and undo -----------------------------------------------------------------------

void WorkspaceManager::requestRemoveTab(QUuid workspaceId, QUuid tabId)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(workspaceId);
    const qsizetype tab = index < 0 ? -1 : WorkspaceList::indexOfTab(m_workspaces[index], tabId);
    if (tab < 0)
        return;
    // With confirmation off, the tab closes at once and keeps its history file (deleteHistory
    // false).
    if (confirmCloseTab())
        setPendingTabClose(PendingTabClose{workspaceId, tabId, m_workspaces[index].tabs[tab].title});
    else
        executeRemoveTab(workspaceId, tabId, false);
}

void WorkspaceManager::requestRemoveWorkspace(QUuid id)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    const Workspace& window = m_workspaces[index];
    // Read before anything changes, for the confirmation text; window is not used after this.
    const bool hasRunning = isWorkspaceRunning(window);
    if (confirmCloseTab())
        setPendingWorkspaceClose(PendingWorkspaceClose{id, window.name, window.tabs.size(), hasRunning});
    else
        executeRemoveWorkspace(id, false);
}

void WorkspaceManager::removeWorkspace(QUuid id)
{
    // Goes through the same confirmation as a request.
    requestRemoveWorkspace(id);
}

// True when the terminal is gone and, when asked, its history file too; a history that could not
// be deleted is reported, never passed over as deleted.
bool WorkspaceManager::removeTabTerminal(const TabItem& tab, bool deleteHistory)
{
    // The path to delete comes from the closed tab's record; the error message names it, or is
    // empty when there is none.
    const std::optional<QString> historyPath = ClosedItemHistory::historyPathForRemoval(tab);
    const QString error = m_terminals.removeTerminal(tab.id, deleteHistory, historyPath);
    if (error.isEmpty())
        return true;
    m_storageProblems.report(historyPath.value_or(QString()), QStringLiteral("Could not delete the history %1 (%2).")
                                                                  .arg(historyPath.value_or(QString()), error));
    return false;
}

void WorkspaceManager::executeRemoveTab(QUuid workspaceId, QUuid tabId, bool deleteHistory)
{
    const ChangeBatch batch(m_changes);
    const std::optional<ClosedItemHistory::Closed> closed = m_closed.closeTab(m_workspaces, workspaceId, tabId);
    if (!closed)
        return;
    // The terminal goes before the list without the tab is published. A failure is already
    // reported, so its result is not checked.
    removeTabTerminal(closed->closedTabs.first(), deleteHistory);
    setWorkspaces(closed->workspaces);
    // Closing a window's last tab can remove the window; focus moves only when it named that
    // window.
    if (closed->windowGone && m_focusedWorkspaceId == workspaceId)
        setFocusedWorkspaceId(WorkspaceList::lastShownId(m_workspaces));
    // Also clears a confirmation when the close was called directly; the arrangement flags stay,
    // unlike a window close.
    setPendingTabClose(std::nullopt);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::executeRemoveWorkspace(QUuid id, bool deleteHistory)
{
    const ChangeBatch batch(m_changes);
    const std::optional<ClosedItemHistory::Closed> closed = m_closed.closeWorkspace(m_workspaces, id);
    if (!closed)
        return;
    for (const TabItem& tab : closed->closedTabs)
        removeTabTerminal(tab, deleteHistory);
    setWorkspaces(closed->workspaces);
    if (m_focusedWorkspaceId == id)
        setFocusedWorkspaceId(WorkspaceList::lastShownId(m_workspaces));
    setPendingWorkspaceClose(std::nullopt);
    clearArrangementFlags();
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::undoLastClose()
{
    const ChangeBatch batch(m_changes);
    const std::optional<ClosedItemHistory::Restored> restored = m_closed.undoLastClose(m_workspaces);
    if (!restored)
        return;
    setWorkspaces(restored->workspaces);
    // Nested batch: the outermost one here releases the signals. focusWorkspace saves only when
    // focus moves or a window is shown again, so saveState below makes sure the restored list is
    // written.
    focusWorkspace(restored->workspaceId);
    saveState();
}

// ---- Moving and resizing --------------------------------------------------------------------

void WorkspaceManager::updateWorkspacePositionWithSnapping(QUuid id, const QPointF& rawPosition,
                                                           const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    // The list is published without saving: the caller saves at the end of the gesture.
    setWorkspaces(WorkspaceList::withSnappedMove(m_workspaces, index, rawPosition, canvasSize));
    clearArrangementFlags();
}

void WorkspaceManager::updateWorkspaceSize(QUuid id, const QSizeF& size)
{
    const ChangeBatch batch(m_changes);
    const qsizetype index = indexOfWorkspace(id);
    if (index < 0)
        return;
    // withSize keeps the size at or above the smallest frame; no save here.
    setWorkspaces(WorkspaceList::withSize(m_workspaces, index, size));
    clearArrangementFlags();
}

bool WorkspaceManager::bringIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    const std::optional<WorkspaceList::Reached> reached = WorkspaceList::broughtIntoReach(m_workspaces, ids, canvasSize);
    // None means no frame moved and nothing is published.
    if (reached)
        setWorkspaces(reached->workspaces);
    return reached.has_value();
}

void WorkspaceManager::bringAppearedWindowsIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    const std::optional<WorkspaceList::Reached> reached = WorkspaceList::broughtIntoReach(m_workspaces, ids, canvasSize);
    if (!reached)
        return;
    setWorkspaces(reached->workspaces);
    saveState();
    // Reported under the state file's path, listing the moved windows' quoted names joined by ",
    // ".
    m_storageProblems.report(m_files.statePath(), QStringLiteral("Moved onto the canvas, as they lay beyond its edges: %1.")
                                                  .arg(reached->movedNames.join(QStringLiteral(", "))));
}

// ---- Tiling and fitting ---------------------------------------------------------------------

void WorkspaceManager::snapshotCustomLayout()
{
    // Remembers the free arrangement for restoreCustomLayout to bring back later.
    m_arrangement.rememberFreeArrangement(m_workspaces);
}

void WorkspaceManager::restoreCustomLayout()
{
    const ChangeBatch batch(m_changes);
    const std::optional<QList<Workspace>> restored = m_arrangement.restoredFreeArrangement(m_workspaces);
    // None when nothing was remembered.
    if (!restored)
        return;
    setWorkspaces(*restored);
    // Restored minimized states can hide the focused window, so focus is mended. The flags are not
    // changed here and nothing is saved.
    setFocusedWorkspaceId(WorkspaceList::focusAfterArrangement(m_workspaces, m_focusedWorkspaceId));
}

bool WorkspaceManager::takeArrangementStep(const std::optional<ArrangementPlanner::Step>& step)
{
    if (!step)
        return false;
    setWorkspaces(step->windows);
    // Focus is mended only when the step set minimized states; a step that only moves frames keeps
    // it.
    if (step->minimizedStatesSet)
        setFocusedWorkspaceId(WorkspaceList::focusAfterArrangement(m_workspaces, m_focusedWorkspaceId));
    setIsTiled(step->flags.tiled);
    setIsFitted(step->flags.fitted);
    saveState();
    return true;
}

void WorkspaceManager::applyPreset(ArrangementPlanner::Preset preset, const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    // None from the planner makes the whole call do nothing.
    takeArrangementStep(m_arrangement.tile(preset, m_workspaces, arrangementFlags(), canvasSize));
}

void WorkspaceManager::applyDynamicGrid(const QSizeF& canvasSize)
{
    // Each dynamic layout is one preset through the same path.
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
    const ChangeBatch batch(m_changes);
    // The keyboard is handed back only when the undo changed something.
    if (takeArrangementStep(m_arrangement.undoTile(m_workspaces, arrangementFlags())) && m_focusedWorkspaceId)
        focusActiveTerminal();
}

void WorkspaceManager::fitToCanvas(const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    // The planner sees the current flags, so one call turns fitting on and the next turns it off.
    takeArrangementStep(m_arrangement.toggleFit(m_workspaces, arrangementFlags(), canvasSize));
}

void WorkspaceManager::reapplyFit(const QSizeF& canvasSize)
{
    const ChangeBatch batch(m_changes);
    // Runs only as the planner decides from the flags passed in; none does nothing.
    takeArrangementStep(m_arrangement.refit(m_workspaces, arrangementFlags(), canvasSize));
}

// ---- Saved layouts --------------------------------------------------------------------------

void WorkspaceManager::takeLayoutEdit(ArrangementPlanner::LayoutEdit edit)
{
    // A refused edit saves nothing. A changed one announces the layouts and saves. Any other
    // outcome saves without a signal.
    if (edit == ArrangementPlanner::LayoutEdit::refused)
        return;
    if (edit == ArrangementPlanner::LayoutEdit::changed)
        announce(Change::savedLayouts);
    saveLayouts();
}

void WorkspaceManager::saveCurrentLayout(QString name)
{
    const ChangeBatch batch(m_changes);
    takeLayoutEdit(m_arrangement.saveLayout(name, m_workspaces));
}

void WorkspaceManager::renameSavedLayout(QUuid id, QString newName)
{
    const ChangeBatch batch(m_changes);
    takeLayoutEdit(m_arrangement.renameLayout(id, newName));
}

void WorkspaceManager::removeSavedLayout(QUuid id)
{
    const ChangeBatch batch(m_changes);
    takeLayoutEdit(m_arrangement.removeLayout(id));
}

void WorkspaceManager::applySavedLayout(SavedLayout layout)
{
    const ChangeBatch batch(m_changes);
    takeArrangementStep(m_arrangement.applyLayout(layout, m_workspaces, arrangementFlags()));
    focusActiveTerminal();
}

// ---- Process polling ------------------------------------------------------------------------

void WorkspaceManager::connectPoll()
{
    // The poll publisher holds the running ids and names; its changes become announcements, so
    // they join an operation under way or signal at once.
    connect(m_poll, &ProcessPollPublisher::runningTabIdsChanged, this, [this] { announce(Change::runningTabIds); });
    connect(m_poll, &ProcessPollPublisher::foregroundProcessNamesChanged, this,
            [this] { announce(Change::foregroundProcessNames); });
    connect(m_poll, &ProcessPollPublisher::readingArrived, this, &WorkspaceManager::takeReading);
}

void WorkspaceManager::takeReading(const TabProcessState& reading)
{
    const ChangeBatch batch(m_changes);
    // Marks and directories share one batch, so running marks and any window change signal
    // together.
    m_poll->takeMarks(reading);
    storeWorkingDirectories(reading.workingDirectories);
}

void WorkspaceManager::readDirectoriesBeforeQuit()
{
    const ChangeBatch batch(m_changes);
    // A synchronous read of every tab's directory from the terminal side, taking the same path as
    // a poll's reading.
    storeWorkingDirectories(m_terminals.workingDirectories(WorkspaceList::tabIds(m_workspaces)));
}

void WorkspaceManager::storeWorkingDirectories(const QHash<QUuid, QString>& directories)
{
    // None when no stored directory changed, so an unchanged poll neither publishes nor saves.
    const std::optional<QList<Workspace>> updated = WorkspaceList::withWorkingDirectories(m_workspaces, directories);
    if (!updated)
        return;
    setWorkspaces(*updated);
    saveState();
}

// ---- Backup, starting over and the existing-session question ----------------------------------

std::optional<QByteArray> WorkspaceManager::exportConfiguration(bool includeHistories,
                                                                QStringList* historiesLeftOut) const
{
    // Delegated to BackupService; historiesLeftOut is filled there.
    return m_backups.exportConfiguration(includeHistories, historiesLeftOut);
}

WorkspaceManager::ImportInspection WorkspaceManager::inspectImportData(const QByteArray& data) const
{
    return BackupService::inspectImportData(data);
}

bool WorkspaceManager::importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome)
{
    const ChangeBatch batch(m_changes);
    // The batch covers everything BackupService changes through this object, so an import signals
    // once.
    return m_backups.importConfiguration(data, restoreHistories, outcome);
}

bool WorkspaceManager::resetToCleanSlate(FileOutcome* outcome)
{
    const ChangeBatch batch(m_changes);
    return m_backups.resetToCleanSlate(outcome);
}

void WorkspaceManager::checkForPriorSession()
{
    // One history file alone is enough, even with no windows and no layouts.
    const bool somethingToResume =
        !m_workspaces.isEmpty() || !savedLayouts().isEmpty() || BackupService::historyFileCount() > 0;
    // PriorSessionCheck decides from the stored answered version whether to ask.
    if (m_priorSession.needsAnswer(somethingToResume))
        setShowPriorDataPrompt(true);
}

void WorkspaceManager::resolvePriorDataPrompt(PriorDataAction action)
{
    const ChangeBatch batch(m_changes);
    // The prompt stays up and no answer is stored until completePriorSessionBackup succeeds.
    if (action == PriorDataAction::backupAndStartFresh) {
        emit priorSessionBackupRequested();
        return;
    }
    m_priorSession.storeAnswer();
    if (action == PriorDataAction::startFresh)
        resetToCleanSlate();
    setShowPriorDataPrompt(false);
}

bool WorkspaceManager::completePriorSessionBackup(const QString& path, QString* errorMessage)
{
    const ChangeBatch batch(m_changes);
    // On failure the prompt stays up and no answer is stored, so the user can choose another file
    // or answer.
    if (!m_backups.backUpAndStartFresh(path, errorMessage))
        return false;
    m_priorSession.storeAnswer();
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
    // Saved with the file store's default flush; only setActiveTab asks for a light one.
    return m_files.saveWorkspaces(m_workspaces, error);
}

bool WorkspaceManager::saveLayouts(QString* error)
{
    // Writes the planner's current layouts, the same list savedLayouts() publishes.
    return m_files.saveLayouts(savedLayouts(), error);
}
