#pragma once

#include "AppExportData.h"
#include "AppIdentity.h"
#include "AppSettings.h"
#include "ArrangementPlanner.h"
#include "BackupService.h"
#include "ClosedItemHistory.h"
#include "ClosedItemRecord.h"
#include "FileOutcome.h"
#include "FileStore.h"
#include "OperationChanges.h"
#include "Preferences.h"
#include "PriorSessionCheck.h"
#include "ProcessPollPublisher.h"
#include "RecordJson.h"
#include "SavedLayout.h"
#include "StorageProblemList.h"
#include "TerminalSessionInterface.h"
#include "Workspace.h"
#include "WorkspaceList.h"
#include "WorkspaceTheme.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class QSettings;

// The application's single state object: every workspace window and its tabs, focus, tiling and
// fitting state, saved layouts, the undo stack of closes, preferences, the flags that open sheets
// and the polled process status. Views read it and call its operations. Its work is done in rooms
// of its own: the files (FileStore), backups and starting over (BackupService), the process
// poll (ProcessPollPublisher), the planning of arrangements and saved layouts
// (ArrangementPlanner), the steps over the window list (WorkspaceList), the rules of the
// preferences (Preferences), the existing-session question (PriorSessionCheck) and the list of
// storage problems (StorageProblemList); it keeps the window and tab operations.
//
// A published field signals only when its value changes, and an operation signals each changed
// field once, at its end (OperationChanges): first changed() naming all of them, then each
// field's own signal.
class WorkspaceManager : public QObject
{
    Q_OBJECT

public:
    // The published fields, as named by changed().
    enum class Change : quint32 {
        workspaces = 1u << 0,
        focusedWorkspaceId = 1u << 1,
        isTiled = 1u << 2,
        isFitted = 1u << 3,
        showTileModal = 1u << 4,
        showSaveLayoutSheet = 1u << 5,
        savedLayouts = 1u << 6,
        confirmCloseTab = 1u << 7,
        pendingTabClose = 1u << 8,
        pendingWorkspaceClose = 1u << 9,
        enableSyntaxHighlighting = 1u << 10,
        enableAutosuggestions = 1u << 11,
        inheritTabHistory = 1u << 12,
        showSettingsSheet = 1u << 13,
        showHelpSheet = 1u << 14,
        runningTabIds = 1u << 15,
        foregroundProcessNames = 1u << 16,
        layoutToRename = 1u << 17,
        terminalFontSize = 1u << 18,
        activeTheme = 1u << 19,
        showPriorDataPrompt = 1u << 20,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Everything a window frame on the canvas shows: the windows, focus, running marks and names,
    // the shell options, and the modal flags that decide whether a terminal may hold the keyboard.
    static constexpr quint32 windowFrameChanges =
        quint32(Change::workspaces) | quint32(Change::focusedWorkspaceId) | quint32(Change::runningTabIds)
        | quint32(Change::foregroundProcessNames) | quint32(Change::enableSyntaxHighlighting)
        | quint32(Change::enableAutosuggestions) | quint32(Change::showSettingsSheet)
        | quint32(Change::showHelpSheet) | quint32(Change::showSaveLayoutSheet) | quint32(Change::layoutToRename)
        | quint32(Change::pendingTabClose) | quint32(Change::pendingWorkspaceClose);

    using AppSettings = ::AppSettings;
    using AppExportData = ::AppExportData;

    using ImportInspection = BackupService::ImportInspection;

    enum class PriorDataAction { resume, backupAndStartFresh, startFresh };

    struct PendingTabClose
    {
        QUuid workspaceId;
        QUuid tabId;
        QString title;
        bool operator==(const PendingTabClose&) const = default;
    };

    struct PendingWorkspaceClose
    {
        QUuid workspaceId;
        QString name;
        qint64 tabCount = 0;
        bool hasRunning = false;
        bool operator==(const PendingWorkspaceClose&) const = default;
    };

    // How often the running programs of the tabs are read, unless Options says otherwise.
    static constexpr int defaultPollIntervalMs = 800;

    struct Options
    {
        // Empty: the default data folder, and the existing-session check runs.
        QString storageDirectory;
        bool startPolling = false;
        // Where the answered version of the existing-session question is kept. When given, the
        // check runs against it even with a storage folder given (tests); when not, the check
        // uses the real user settings and runs only for the default storage folder.
        QSettings* userDefaults = nullptr;
        int pollIntervalMs = defaultPollIntervalMs;
        // False turns off the flushes to disk of every save: for tests of logic only.
        bool syncToDisk = true;
    };

    static inline const QString currentAppVersion = AppIdentity::version();
    static inline const QString lastPromptedVersionKey = PriorSessionCheck::answeredVersionKey();
    static constexpr double defaultTerminalFontSize = Preferences::defaultFontSize;
    static constexpr double minimumTerminalFontSize = Preferences::minimumFontSize;
    static constexpr double maximumTerminalFontSize = Preferences::maximumFontSize;
    static constexpr double largestLoadedFontSize = Preferences::largestLoadedFontSize;

    WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                     QObject* parent = nullptr);
    ~WorkspaceManager() override;

    // Published fields, in declaration order.
    const QList<Workspace>& workspaces() const { return m_workspaces; }
    void setWorkspaces(const QList<Workspace>& workspaces) { publish(m_workspaces, workspaces, Change::workspaces); }
    std::optional<QUuid> focusedWorkspaceId() const { return m_focusedWorkspaceId; }
    void setFocusedWorkspaceId(const std::optional<QUuid>& id) { publish(m_focusedWorkspaceId, id, Change::focusedWorkspaceId); }
    bool isTiled() const { return m_isTiled; }
    void setIsTiled(bool value) { publish(m_isTiled, value, Change::isTiled); }
    bool isFitted() const { return m_isFitted; }
    void setIsFitted(bool value) { publish(m_isFitted, value, Change::isFitted); }
    bool showTileModal() const { return m_showTileModal; }
    void setShowTileModal(bool value) { publish(m_showTileModal, value, Change::showTileModal); }
    bool showSaveLayoutSheet() const { return m_showSaveLayoutSheet; }
    void setShowSaveLayoutSheet(bool value) { publish(m_showSaveLayoutSheet, value, Change::showSaveLayoutSheet); }
    const QList<SavedLayout>& savedLayouts() const { return m_arrangement.savedLayouts(); }
    void setSavedLayouts(const QList<SavedLayout>& layouts)
    {
        if (m_arrangement.setSavedLayouts(layouts))
            announce(Change::savedLayouts);
    }
    // The undo stack of closes, last closed at the end; in memory only and not published.
    QList<ClosedItemRecord>& closedStack() { return m_closed.records(); }
    const QList<ClosedItemRecord>& closedStack() const { return m_closed.records(); }
    bool confirmCloseTab() const { return m_preferences.confirmCloseTab; }
    void setConfirmCloseTab(bool value) { publish(m_preferences.confirmCloseTab, value, Change::confirmCloseTab); }
    const std::optional<PendingTabClose>& pendingTabClose() const { return m_pendingTabClose; }
    void setPendingTabClose(const std::optional<PendingTabClose>& value)
    {
        publish(m_pendingTabClose, value, Change::pendingTabClose);
    }
    const std::optional<PendingWorkspaceClose>& pendingWorkspaceClose() const { return m_pendingWorkspaceClose; }
    void setPendingWorkspaceClose(const std::optional<PendingWorkspaceClose>& value)
    {
        publish(m_pendingWorkspaceClose, value, Change::pendingWorkspaceClose);
    }
    bool enableSyntaxHighlighting() const { return m_preferences.enableSyntaxHighlighting; }
    void setEnableSyntaxHighlighting(bool value)
    {
        publish(m_preferences.enableSyntaxHighlighting, value, Change::enableSyntaxHighlighting);
    }
    bool enableAutosuggestions() const { return m_preferences.enableAutosuggestions; }
    void setEnableAutosuggestions(bool value)
    {
        publish(m_preferences.enableAutosuggestions, value, Change::enableAutosuggestions);
    }
    bool inheritTabHistory() const { return m_preferences.inheritTabHistory; }
    void setInheritTabHistory(bool value) { publish(m_preferences.inheritTabHistory, value, Change::inheritTabHistory); }
    bool showSettingsSheet() const { return m_showSettingsSheet; }
    void setShowSettingsSheet(bool value) { publish(m_showSettingsSheet, value, Change::showSettingsSheet); }
    bool showHelpSheet() const { return m_showHelpSheet; }
    void setShowHelpSheet(bool value) { publish(m_showHelpSheet, value, Change::showHelpSheet); }
    // True while a prompt, sheet or close confirmation is up; the tile pad does not count.
    bool hasActiveModal() const;
    const QSet<QUuid>& runningTabIds() const { return m_poll->runningTabIds(); }
    void setRunningTabIds(const QSet<QUuid>& ids) { m_poll->setRunningTabIds(ids); }
    const QHash<QUuid, QString>& foregroundProcessNames() const { return m_poll->foregroundProcessNames(); }
    void setForegroundProcessNames(const QHash<QUuid, QString>& names) { m_poll->setForegroundProcessNames(names); }
    const std::optional<SavedLayout>& layoutToRename() const { return m_layoutToRename; }
    void setLayoutToRename(const std::optional<SavedLayout>& layout) { publish(m_layoutToRename, layout, Change::layoutToRename); }
    double terminalFontSize() const { return m_preferences.terminalFontSize; }
    void setTerminalFontSize(double size) { publish(m_preferences.terminalFontSize, size, Change::terminalFontSize); }
    WorkspaceTheme activeTheme() const { return m_preferences.theme; }
    void setActiveTheme(WorkspaceTheme theme) { publish(m_preferences.theme, theme, Change::activeTheme); }
    bool showPriorDataPrompt() const { return m_showPriorDataPrompt; }
    void setShowPriorDataPrompt(bool value) { publish(m_showPriorDataPrompt, value, Change::showPriorDataPrompt); }

    QString storageDirectory() const { return m_files.storageDirectory(); }
    QString stateFileURL() const { return m_files.statePath(); }
    QString layoutsFileURL() const { return m_files.layoutsPath(); }
    QString settingsFileURL() const { return m_files.settingsPath(); }
    // The storage folder's files; the state object is their only writer.
    const FileStore& files() const { return m_files; }
    // A problem with the application's own files (StorageProblemList).
    using StorageProblem = StorageProblemList::Problem;
    // Current problems, oldest first, at most one failed save per file; each new one is also
    // announced through storageProblem() and written as one line on standard error.
    const QList<StorageProblem>& storageProblems() const { return m_storageProblems.problems(); }
    // Their messages alone, in the same order.
    QStringList storageProblemMessages() const { return m_storageProblems.messages(); }

    // Preferences.
    void increaseFontSize();
    void decreaseFontSize();
    void resetFontSize();
    void setFontSize(double size);
    void setTheme(WorkspaceTheme theme);
    bool saveSettings(QString* error = nullptr);

    // Windows and tabs. An id that names no window (or no tab) makes an operation do nothing.
    // Operations take ids and names by value: a caller often passes a member of a view or record
    // that the change signals of the operation destroy while it still runs.
    static constexpr double newWorkspaceWidth = WorkspaceList::newWindowWidth;
    static constexpr double newWorkspaceHeight = WorkspaceList::newWindowHeight;
    void createWorkspace(QString name);
    // Focuses the window and shows it if it was minimized. The id becomes the focused one even
    // when it names no window.
    void focusWorkspace(QUuid id);
    void toggleMinimize(QUuid id);
    void toggleMaximize(QUuid id);
    // Without a title the tab is called "Tab <count + 1>"; without a path it gets its own history
    // file. It starts in the active tab's current directory, with a copy of its history when
    // history inheritance is on.
    void addTab(QUuid workspaceId, const std::optional<QString>& title = std::nullopt,
                const std::optional<QString>& customHistoryPath = std::nullopt);
    void setActiveTab(QUuid workspaceId, QUuid tabId);
    // Moves the dragged window to the list position of the target window.
    void reorderWorkspace(QUuid fromId, QUuid toId);
    // Renames from the window header, the tab strip and the dock: stored as given, then saved.
    void renameWorkspace(QUuid id, QString name);
    void renameTab(QUuid workspaceId, QUuid tabId, QString title);
    void focusActiveTerminal();

    // Closing and undo (what a close records and undo brings back: ClosedItemHistory). A request
    // records a pending confirmation when closes are confirmed and closes at once (keeping the
    // history) otherwise.
    void requestRemoveTab(QUuid workspaceId, QUuid tabId);
    void executeRemoveTab(QUuid workspaceId, QUuid tabId, bool deleteHistory);
    void requestRemoveWorkspace(QUuid id);
    void executeRemoveWorkspace(QUuid id, bool deleteHistory);
    void removeWorkspace(QUuid id);
    void undoLastClose();

    // Moving and resizing at the end of a gesture; the caller saves.
    void updateWorkspacePositionWithSnapping(QUuid id, const QPointF& rawPosition,
                                             const QSizeF& canvasSize);
    void updateWorkspaceSize(QUuid id, const QSizeF& size);
    // Moves each named window whose header could no longer be grabbed on a canvas of this size
    // just far enough back onto it (WindowReach); true when a frame moved. The caller saves.
    bool bringIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize);
    // The same for windows that appear on the canvas for the first time (read from a file,
    // imported): a window moved is saved at once and named once in the storage problems.
    void bringAppearedWindowsIntoReach(const QList<QUuid>& ids, const QSizeF& canvasSize);

    // Tiling and fitting of the visible windows; the size is the canvas area offered by the caller.
    void snapshotCustomLayout();
    void restoreCustomLayout();
    void applyDynamicGrid(const QSizeF& canvasSize);
    void applyDynamicHorizontalRows(const QSizeF& canvasSize);
    void applyDynamicVerticalColumns(const QSizeF& canvasSize);
    void undoTile();
    // Toggles fitting: on scales the current arrangement into the canvas, off restores it.
    void fitToCanvas(const QSizeF& canvasSize);
    // Refits from the remembered arrangement after the canvas changed size, while fitted.
    void reapplyFit(const QSizeF& canvasSize);

    // Saved layouts.
    void saveCurrentLayout(QString name);
    void renameSavedLayout(QUuid id, QString newName);
    void removeSavedLayout(QUuid id);
    void applySavedLayout(SavedLayout layout);

    // Process polling.
    void startProcessPolling() { m_poll->start(); }
    // Asks the terminal side for a reading of every tab's processes (ProcessPollPublisher::poll).
    void pollRunningProcesses() { m_poll->poll(); }
    // Reads every tab's directory at once and saves when one changed. Called before quitting:
    // the poll may not have seen the last `cd` yet.
    void readDirectoriesBeforeQuit();
    // The name to show for a tab: its polled foreground process, else the shell's name.
    QString foregroundProcessName(const std::optional<QUuid>& tabId) const { return m_poll->foregroundProcessName(tabId); }
    bool isWorkspaceRunning(const Workspace& workspace) const { return m_poll->isWorkspaceRunning(workspace); }

    // Backup and starting over.
    // The whole configuration as a pretty-printed backup document; with histories, the text of
    // every non-empty history file keyed by tab id. None only when encoding fails.
    // historiesLeftOut, when given, receives "window / tab" for every history that holds commands
    // but could not be carried (unreadable, or text in no known encoding); those are not in it.
    std::optional<QByteArray> exportConfiguration(bool includeHistories,
                                                  QStringList* historiesLeftOut = nullptr) const;
    ImportInspection inspectImportData(const QByteArray& data) const;
    // Replaces windows (when the document brings any), layouts and preferences; false, with
    // nothing changed, for anything that is not a backup document. Every restored history and
    // every file it saves is checked: outcome, when given, lists what could not be written.
    bool importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome = nullptr);
    // Ends every shell, deletes every history and start-up file and every saved layout, and
    // leaves one fresh "Workspace 1". Preferences, theme and the undo stack stay.
    // False when some history or start-up file could not be deleted or the fresh state could
    // not be saved (each is reported as a storage problem, and listed in outcome when given);
    // the windows and layouts are reset in memory all the same.
    bool resetToCleanSlate(FileOutcome* outcome = nullptr);
    // Resume and start fresh act at once; backing up asks the window for a file first
    // (priorSessionBackupRequested) and goes on in completePriorSessionBackup().
    void resolvePriorDataPrompt(PriorDataAction action);
    // Writes a full backup to the chosen file and, only when it was written, starts fresh.
    bool completePriorSessionBackup(const QString& path, QString* errorMessage = nullptr);
    static QString priorSessionBackupFileName(const QDate& date);

    // Files. False when the file could not be written; error, when given, says why.
    bool saveState(QString* error = nullptr);
    bool saveLayouts(QString* error = nullptr);

signals:
    // Once per operation that changed something, naming every changed field, before their own
    // signals; a view that shows several fields re-syncs once from it.
    void changed(WorkspaceManager::Changes changes);
    void workspacesChanged();
    void focusedWorkspaceIdChanged();
    void isTiledChanged();
    void isFittedChanged();
    void showTileModalChanged();
    void showSaveLayoutSheetChanged();
    void savedLayoutsChanged();
    void confirmCloseTabChanged();
    void pendingTabCloseChanged();
    void pendingWorkspaceCloseChanged();
    void enableSyntaxHighlightingChanged();
    void enableAutosuggestionsChanged();
    void inheritTabHistoryChanged();
    void showSettingsSheetChanged();
    void showHelpSheetChanged();
    void runningTabIdsChanged();
    void foregroundProcessNamesChanged();
    void layoutToRenameChanged();
    void terminalFontSizeChanged();
    void activeThemeChanged();
    void showPriorDataPromptChanged();
    void storageProblem(const QString& message);
    void storageProblemsChanged();
    // The existing-session answer "back up and start fresh" needs a file chosen by the user.
    void priorSessionBackupRequested();

private:
    qsizetype indexOfWorkspace(const QUuid& id) const { return WorkspaceList::indexOf(m_workspaces, id); }
    void clearArrangementFlags();
    ArrangementPlanner::Flags arrangementFlags() const { return {m_isTiled, m_isFitted}; }
    // Applies a planned arrangement to the windows, with its flags and a mended focus, and saves
    // it; false when there was nothing to do.
    bool takeArrangementStep(const std::optional<ArrangementPlanner::Step>& step);
    void applyPreset(ArrangementPlanner::Preset preset, const QSizeF& canvasSize);
    void takeLayoutEdit(ArrangementPlanner::LayoutEdit edit);
    bool removeTabTerminal(const TabItem& tab, bool deleteHistory);
    void loadFiles();
    void loadSettings();
    void setPreferences(const Preferences& preferences);
    void checkForPriorSession();

    friend class BackupService;
    // Stores a published field and, when its value differs, announces the change.
    template <typename T>
    void publish(T& field, const T& value, Change change)
    {
        if (field == value)
            return;
        field = value;
        announce(change);
    }
    // Signals the change at once, or at the end of the operation under way.
    void announce(Change change) { m_changes.add(quint32(change)); }
    void emitChanges(Changes changes);
    // Held for the length of an operation: changes are signalled once, when the outermost ends.
    using ChangeBatch = OperationChanges::Scope;
    OperationChanges m_changes{[this](quint32 changes) { emitChanges(Changes::fromInt(changes)); }};
    void connectPoll();
    void takeReading(const TabProcessState& reading);
    // Stores the directories that changed and saves when one did.
    void storeWorkingDirectories(const QHash<QUuid, QString>& directories);

    TerminalSessionInterface& m_terminals;
    // Made before the rooms that report into it.
    StorageProblemList m_storageProblems;
    BackupService m_backups{*this, m_terminals};

    QList<Workspace> m_workspaces;
    std::optional<QUuid> m_focusedWorkspaceId;
    bool m_isTiled = false;
    bool m_isFitted = false;
    bool m_showTileModal = false;
    bool m_showSaveLayoutSheet = false;
    ClosedItemHistory m_closed;
    Preferences m_preferences;
    std::optional<PendingTabClose> m_pendingTabClose;
    std::optional<PendingWorkspaceClose> m_pendingWorkspaceClose;
    bool m_showSettingsSheet = false;
    bool m_showHelpSheet = false;
    ProcessPollPublisher* m_poll = nullptr;
    std::optional<SavedLayout> m_layoutToRename;
    bool m_showPriorDataPrompt = false;
    ArrangementPlanner m_arrangement;

    FileStore m_files;
    PriorSessionCheck m_priorSession;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WorkspaceManager::Changes)
