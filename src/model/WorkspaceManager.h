#pragma once

#include "AppExportData.h"
#include "AppIdentity.h"
#include "AppSettings.h"
#include "ClosedItemRecord.h"
#include "ConfinedPath.h"
#include "FileOutcome.h"
#include "RecordJson.h"
#include "SavedLayout.h"
#include "TerminalSessionInterface.h"
#include "WindowLayoutSnapshot.h"
#include "Workspace.h"
#include "WorkspaceTheme.h"

#include <QDate>
#include <QElapsedTimer>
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
class QTimer;

// The application's single state object: every workspace window and its tabs, focus, tiling and
// fitting state, saved layouts, the undo stack of closes, preferences, the flags that open sheets
// and the polled process status. Views read it and call its operations; every assignment of a
// published field emits that field's change signal, also when the value did not change.
class WorkspaceManager : public QObject
{
    Q_OBJECT

public:
    using AppSettings = ::AppSettings;
    using AppExportData = ::AppExportData;

    // What a candidate backup holds, asked before any question is put to the user.
    struct ImportInspection
    {
        bool hasHistories = false;
        bool isValid = false;
        bool operator==(const ImportInspection&) const = default;
    };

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
    };

    static inline const QString currentAppVersion = AppIdentity::version();
    static inline const QString lastPromptedVersionKey = QStringLiteral("Tarnwick_LastPromptedVersion");
    static constexpr double defaultTerminalFontSize = 12;
    static constexpr double minimumTerminalFontSize = 8;
    static constexpr double maximumTerminalFontSize = 32;
    // A size read from a file above this is clamped: no screen shows a larger terminal font.
    static constexpr double largestLoadedFontSize = 200;

    WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                     QObject* parent = nullptr);
    ~WorkspaceManager() override;

    // Published fields, in declaration order.
    const QList<Workspace>& workspaces() const { return m_workspaces; }
    void setWorkspaces(const QList<Workspace>& workspaces);
    std::optional<QUuid> focusedWorkspaceId() const { return m_focusedWorkspaceId; }
    void setFocusedWorkspaceId(const std::optional<QUuid>& id);
    bool isTiled() const { return m_isTiled; }
    void setIsTiled(bool value);
    bool isFitted() const { return m_isFitted; }
    void setIsFitted(bool value);
    bool showTileModal() const { return m_showTileModal; }
    void setShowTileModal(bool value);
    bool showSaveLayoutSheet() const { return m_showSaveLayoutSheet; }
    void setShowSaveLayoutSheet(bool value);
    const QList<SavedLayout>& savedLayouts() const { return m_savedLayouts; }
    void setSavedLayouts(const QList<SavedLayout>& layouts);
    // The undo stack of closes, last closed at the end; in memory only and not published.
    QList<ClosedItemRecord>& closedStack() { return m_closedStack; }
    const QList<ClosedItemRecord>& closedStack() const { return m_closedStack; }
    bool confirmCloseTab() const { return m_confirmCloseTab; }
    void setConfirmCloseTab(bool value);
    const std::optional<PendingTabClose>& pendingTabClose() const { return m_pendingTabClose; }
    void setPendingTabClose(const std::optional<PendingTabClose>& value);
    const std::optional<PendingWorkspaceClose>& pendingWorkspaceClose() const { return m_pendingWorkspaceClose; }
    void setPendingWorkspaceClose(const std::optional<PendingWorkspaceClose>& value);
    bool enableSyntaxHighlighting() const { return m_enableSyntaxHighlighting; }
    void setEnableSyntaxHighlighting(bool value);
    bool enableAutosuggestions() const { return m_enableAutosuggestions; }
    void setEnableAutosuggestions(bool value);
    bool inheritTabHistory() const { return m_inheritTabHistory; }
    void setInheritTabHistory(bool value);
    bool showSettingsSheet() const { return m_showSettingsSheet; }
    void setShowSettingsSheet(bool value);
    bool showHelpSheet() const { return m_showHelpSheet; }
    void setShowHelpSheet(bool value);
    // True while a prompt, sheet or close confirmation is up; the tile pad does not count.
    bool hasActiveModal() const;
    const QSet<QUuid>& runningTabIds() const { return m_runningTabIds; }
    void setRunningTabIds(const QSet<QUuid>& ids);
    const QHash<QUuid, QString>& foregroundProcessNames() const { return m_foregroundProcessNames; }
    void setForegroundProcessNames(const QHash<QUuid, QString>& names);
    const std::optional<SavedLayout>& layoutToRename() const { return m_layoutToRename; }
    void setLayoutToRename(const std::optional<SavedLayout>& layout);
    double terminalFontSize() const { return m_terminalFontSize; }
    void setTerminalFontSize(double size);
    WorkspaceTheme activeTheme() const { return m_activeTheme; }
    void setActiveTheme(WorkspaceTheme theme);
    bool showPriorDataPrompt() const { return m_showPriorDataPrompt; }
    void setShowPriorDataPrompt(bool value);

    QString storageDirectory() const { return m_storageDirectory; }
    QString stateFileURL() const { return m_stateFileURL; }
    QString layoutsFileURL() const { return m_layoutsFileURL; }
    QString settingsFileURL() const { return m_settingsFileURL; }
    // A problem with the application's own files: a failed save (it goes away once a save of
    // that file works again), or a note on what was done instead (a file set aside, ids renewed,
    // a backup not written). Serials grow with each new problem, so a view can tell new ones.
    struct StorageProblem
    {
        int serial = 0;
        QString file;
        QString message;
        bool clearsWhenSaved = false;
        bool operator==(const StorageProblem&) const = default;
    };
    // Current problems, oldest first, at most one failed save per file; each new one is also
    // announced through storageProblem() and written as one line on standard error.
    const QList<StorageProblem>& storageProblems() const { return m_storageProblems; }
    // Their messages alone, in the same order.
    QStringList storageProblemMessages() const;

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
    static constexpr double newWorkspaceWidth = 700;
    static constexpr double newWorkspaceHeight = 460;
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

    // Closing and undo. A request records a pending confirmation when closes are confirmed and
    // closes at once (keeping the history) otherwise.
    static constexpr double restoredWorkspaceX = 20;
    static constexpr double restoredWorkspaceY = 20;
    static constexpr double restoredWorkspaceWidth = 680;
    static constexpr double restoredWorkspaceHeight = 440;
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
    void startProcessPolling();
    // Asks the terminal side for a reading of every tab's processes and publishes it when it
    // arrives. A poll while a reading is still under way does nothing, so slow readings never
    // pile up; a reading that was dropped, or is overdue by several periods, no longer counts as
    // under way, so the poll never stops for good.
    void pollRunningProcesses();
    // Reads every tab's directory at once and saves when one changed. Called before quitting:
    // the poll may not have seen the last `cd` yet.
    void readDirectoriesBeforeQuit();
    // The name to show for a tab: its polled foreground process, else the shell's name.
    QString foregroundProcessName(const std::optional<QUuid>& tabId) const;
    bool isWorkspaceRunning(const Workspace& workspace) const;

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
    qsizetype indexOfWorkspace(const QUuid& id) const;
    static qsizetype indexOfTab(const Workspace& workspace, const QUuid& tabId);
    QList<qsizetype> visibleWorkspaceIndexes() const;
    std::optional<QUuid> lastShownWorkspaceId() const;
    std::optional<QUuid> firstShownWorkspaceId() const;
    void repairFocusToFirstShownWindow();
    void clearArrangementFlags();
    void rememberAsShown(const QUuid& id);
    static void setFrame(Workspace& workspace, const QRectF& frame);
    void applyFrames(const QList<qsizetype>& indexes, const QList<QRectF>& frames);
    void applyPreset(QList<QRectF> (*frames)(qsizetype, const QSizeF&), const QSizeF& canvasSize);
    void fitWorkspaces(const std::optional<QList<WindowLayoutSnapshot>>& from, const QSizeF& canvasSize);
    static std::optional<QString> historyPathForRemoval(const TabItem& tab);
    bool removeTabTerminal(const TabItem& tab, bool deleteHistory);
    void restoreClosedTab(const ClosedTabRecord& record);
    void restoreClosedWorkspace(const ClosedWorkspaceRecord& record);
    QSet<QUuid> allTabIds() const;
    static TabItem withFreshIdIfTaken(const TabItem& tab, QSet<QUuid>& takenTabIds);
    static void giveRepeatedIdsFreshOnes(QList<Workspace>& workspaces, RecordJson::Repairs& repairs);
    static QList<SavedLayout> withUniqueLayoutIds(QList<SavedLayout> layouts, RecordJson::Repairs& repairs);

    // Both return what reading had to mend; saveRepairs saves the mended file once and says so.
    RecordJson::Repairs loadState();
    RecordJson::Repairs loadLayouts();
    void saveRepairs(const QString& path, const RecordJson::Repairs& repairs, bool (WorkspaceManager::*save)(QString*));
    // Why the storage folder cannot be used, or an empty string when it can.
    QString storageFolderProblem() const;
    void reportStorageFolderProblem(const QString& reason);
    void loadSettings();
    void applySettings(const AppSettings& settings);
    void applyOlderSettings(const QHash<QString, bool>& values);
    void checkForPriorSession(QSettings& userDefaults);
    void storeAnsweredVersion();
    void answerPriorDataPrompt(bool startFresh);
    bool startOver(const std::optional<QSet<QString>>& deletableHistories, FileOutcome& outcome);
    // Saves one file for an operation that reports what it did: a failure is added to outcome.
    void saveFor(FileOutcome& outcome, bool (WorkspaceManager::*save)(QString*), const QString& path);
    struct HistoryCollection
    {
        QMap<QString, QString> texts;   // by upper-case tab id
        QStringList leftOutTabs;        // "window / tab" of histories that could not be carried
        QSet<QString> carriedPaths;     // history files the texts hold in full, or that hold nothing
    };
    HistoryCollection collectHistories() const;
    std::optional<QByteArray> encodeBackup(const QMap<QString, QString>* histories) const;
    QList<Workspace> rebuildImportedWorkspaces(const AppExportData& data, bool restoreHistories, FileOutcome& outcome);
    static int historyFileCount();
    bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // A file of the storage folder, reached without following any link inside the folder.
    ConfinedPath storageFile(const QString& path) const;
    void removeLeftoverTemporaries() const;
    void setAsideUnreadable(const QString& path, const QString& reason);
    void reportStorageProblem(const QString& file, const QString& message, bool clearsWhenSaved = false);
    void clearStorageProblem(const QString& file);

    template <typename T, typename Signal>
    void publish(T& field, const T& value, Signal changed);

    bool readingUnderWay() const;
    // Periods after which a reading that has not come back is given up.
    static constexpr int OverdueReadingPeriods = 5;
    void publishTabStates(TabProcessState state);
    // Stores the directories that changed and saves when one did.
    void storeWorkingDirectories(const QHash<QUuid, QString>& directories);

    TerminalSessionInterface& m_terminals;

    QList<Workspace> m_workspaces;
    std::optional<QUuid> m_focusedWorkspaceId;
    bool m_isTiled = false;
    bool m_isFitted = false;
    bool m_showTileModal = false;
    bool m_showSaveLayoutSheet = false;
    QList<SavedLayout> m_savedLayouts;
    QList<ClosedItemRecord> m_closedStack;
    bool m_confirmCloseTab = true;
    std::optional<PendingTabClose> m_pendingTabClose;
    std::optional<PendingWorkspaceClose> m_pendingWorkspaceClose;
    bool m_enableSyntaxHighlighting = true;
    bool m_enableAutosuggestions = true;
    bool m_inheritTabHistory = true;
    bool m_showSettingsSheet = false;
    bool m_showHelpSheet = false;
    QSet<QUuid> m_runningTabIds;
    QHash<QUuid, QString> m_foregroundProcessNames;
    QTimer* m_processPollTimer = nullptr;
    // The reading under way: the callback handed to the terminal side holds the other reference,
    // so a reading the terminal side dropped leaves this one alone.
    std::shared_ptr<const int> m_readingUnderWay;
    QElapsedTimer m_readingAge;
    std::optional<SavedLayout> m_layoutToRename;
    double m_terminalFontSize = defaultTerminalFontSize;
    WorkspaceTheme m_activeTheme = WorkspaceTheme::cyberCanvas;
    bool m_showPriorDataPrompt = false;
    std::optional<QList<WindowLayoutSnapshot>> m_previousCustomLayout;

    int m_pollIntervalMs = defaultPollIntervalMs;
    QString m_storageDirectory;
    QString m_stateFileURL;
    QString m_layoutsFileURL;
    QString m_settingsFileURL;
    QList<StorageProblem> m_storageProblems;
    int m_storageProblemSerial = 0;
    QSet<QString> m_untouchablePaths;
    QSettings* m_userDefaults = nullptr;
    bool m_usesDefaultStorage = false;
    bool m_storageFolderUnusable = false;
};
