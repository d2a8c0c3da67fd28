/*
 * Moves the whole session into and out of a backup document, and wipes it for a fresh start. It
 * works on WorkspaceManager's state and storage-problem list, and ends shells through the terminal
 * interface. Export copies every window with its tabs pointed at their default history paths, and
 * can add each tab's history text keyed by tab id. Import decodes the whole document and builds
 * windows with new ids before any current shell is ended; it then applies layouts and preferences,
 * saves each file and collects failures in a FileOutcome. backUpAndStartFresh chains
 * collectHistories, the backup write and startOver, so only histories the backup carried are
 * deleted.
 */
#include "BackupService.h"

#include "AppPaths.h"
#include "FrameLimits.h"
#include "HistoryFiles.h"
#include "Preferences.h"
#include "PrivateFolderWipe.h"
#include "RepeatedIds.h"
#include "StorageProblemList.h"
#include "UuidText.h"
#include "WorkspaceManager.h"
#include "ZshHistoryCodec.h"

#include <QDir>
#include <QFileInfo>

BackupService::BackupService(WorkspaceManager& state, TerminalSessionInterface& terminals)
    : m_state(state), m_terminals(terminals), m_problems(state.m_storageProblems)
{
}

namespace {

QString tabLabel(const Workspace& workspace, const TabItem& tab)
{
    // Labels a tab in messages, for example "Workspace 1 / build".
    return workspace.name + QStringLiteral(" / ") + tab.title;
}

} // namespace

BackupService::HistoryCollection BackupService::collectHistories() const
{
    HistoryCollection collection;
    for (const Workspace& workspace : m_state.workspaces()) {
        for (const TabItem& tab : workspace.tabs) {
            const SafeFile::ReadResult file = HistoryFiles::read(tab.customHistoryPath);
            // A missing or empty file holds nothing a backup could lose.
            if (file.status == SafeFile::ReadStatus::Missing
                || (file.status == SafeFile::ReadStatus::Read && file.bytes.isEmpty())) {
                // Such paths still count as carried, so a fresh start may delete them.
                collection.carriedPaths.insert(tab.customHistoryPath);
                continue;
            }
            // An unreadable file and text ZshHistoryCodec cannot decode both leave the tab out.
            // Its path is then not carried, so a fresh start keeps the file.
            const auto text = file.status == SafeFile::ReadStatus::Read ? ZshHistoryCodec::decode(file.bytes)
                                                                         : std::nullopt;
            if (!text) {
                collection.leftOutTabs.append(tabLabel(workspace, tab));
                continue;
            }
            // Keyed by the tab's canonical id; import looks entries up by the id of the tab in the
            // document.
            collection.texts.insert(UuidText::canonical(tab.id), *text);
            collection.carriedPaths.insert(tab.customHistoryPath);
        }
    }
    return collection;
}

std::optional<QByteArray> BackupService::exportConfiguration(bool includeHistories,
                                                                QStringList* historiesLeftOut) const
{
    if (!includeHistories)
        return encodeBackup(nullptr);
    const HistoryCollection histories = collectHistories();
    if (historiesLeftOut)
        *historiesLeftOut = histories.leftOutTabs;
    return encodeBackup(&histories.texts);
}

std::optional<QByteArray> BackupService::encodeBackup(const QMap<QString, QString>* histories) const
{
    AppExportData data;
    data.appVersion = WorkspaceManager::currentAppVersion;
    QList<Workspace> exported;
    for (const Workspace& workspace : m_state.workspaces()) {
        QList<TabItem> tabs;
        for (const TabItem& tab : workspace.tabs)
            tabs.append(TabItem(tab.id, tab.title, tab.workingDirectory, AppPaths::defaultHistoryPath(tab.id)));
        // The constructor gives a window without tabs its default tab and an active tab id.
        Workspace copy(workspace.id, workspace.name, workspace.x, workspace.y, workspace.width, workspace.height,
                       workspace.isMinimized, workspace.isMaximized, tabs, workspace.activeTabId);
        // An empty active tab id falls back to the first tab; first() relies on the constructor's
        // default tab.
        if (!copy.activeTabId)
            copy.activeTabId = copy.tabs.first().id;
        exported.append(copy);
    }
    data.workspaces = exported;
    data.savedLayouts = m_state.savedLayouts();
    data.confirmCloseTab = m_state.confirmCloseTab();
    data.enableSyntaxHighlighting = m_state.enableSyntaxHighlighting();
    data.enableAutosuggestions = m_state.enableAutosuggestions();
    data.inheritTabHistory = m_state.inheritTabHistory();
    data.terminalFontSize = m_state.terminalFontSize();
    if (histories)
        data.tabHistories = *histories;
    // An encoding failure arrives as a std::exception and becomes none instead of escaping to the
    // caller.
    try {
        return data.encode();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

BackupService::ImportInspection BackupService::inspectImportData(const QByteArray& data)
{
    const auto document = AppExportData::decode(data);
    if (!document)
        return {};
    // A decodable document is readable, and it offers histories only if its history map holds at
    // least one entry. An undecodable one gives the default inspection.
    return {document->tabHistories && !document->tabHistories->isEmpty(), true};
}

QList<Workspace> BackupService::rebuildImportedWorkspaces(const AppExportData& data, bool restoreHistories,
                                                             FileOutcome& outcome)
{
    // A missing or empty history map writes nothing, even when histories are asked for.
    const bool writeHistories = restoreHistories && data.tabHistories && !data.tabHistories->isEmpty();
    int historiesToWrite = 0;
    QStringList unwritten;
    QList<Workspace> rebuilt;
    for (const Workspace& imported : *data.workspaces) {
        QList<TabItem> tabs;
        for (const TabItem& tab : imported.tabs) {
            // Each imported tab gets a new id rather than reusing the one in the backup.
            const QUuid id = QUuid::createUuid();
            // The history path is built from the new id alone; the document names no file.
            const QString historyPath = AppPaths::defaultHistoryPath(id);
            tabs.append(TabItem(id, tab.title, tab.workingDirectory, historyPath));
            const QString key = UuidText::canonical(tab.id);
            // The lookup uses the tab's id in the document, which is the key export wrote.
            if (!writeHistories || !data.tabHistories->contains(key))
                continue;
            ++historiesToWrite;
            QString error;
            // Written in zsh's own escaped form, so zsh reads back exactly the text of the backup.
            if (!HistoryFiles::write(historyPath, ZshHistoryCodec::encode(data.tabHistories->value(key)), &error))
                unwritten << QStringLiteral("%1 (%2)").arg(historyPath, error);
        }
        // The saved frame is passed through FrameLimits before use, so an imported window keeps
        // within the bounds it applies.
        const QRectF frame = FrameLimits::frame(QRectF(imported.x, imported.y, imported.width, imported.height));
        Workspace workspace(QUuid::createUuid(), imported.name, frame.x(), frame.y(), frame.width(), frame.height(),
                            imported.isMinimized, imported.isMaximized, tabs);
        // Always the first tab: the backup's active tab id belongs to the old tabs, which no
        // longer exist.
        workspace.activeTabId = workspace.tabs.first().id;
        rebuilt.append(workspace);
    }
    if (!unwritten.isEmpty()) {
        // Example: if two of five histories fail, this reads "2 of 5 command histories could not
        // be written:" followed by the two paths and their errors.
        const QString failure = QStringLiteral("%1 of %2 command histories could not be written: %3")
                                    .arg(unwritten.size()).arg(historiesToWrite)
                                    .arg(unwritten.join(QStringLiteral(", ")));
        outcome.fail(failure);
        m_problems.report(AppPaths::historyDirectory(),
                          QStringLiteral("The import restored the windows, but %1; those tabs start with no history.")
                              .arg(failure));
    }
    return rebuilt;
}

void BackupService::saveFor(FileOutcome& outcome, bool (WorkspaceManager::*save)(QString*), const QString& path)
{
    QString error;
    // Calls the given save member on the manager. A failure names the file by the last part of the
    // path alone.
    if (!(m_state.*save)(&error))
        outcome.fail(QStringLiteral("%1 could not be saved (%2)").arg(QFileInfo(path).fileName(), error));
}

bool BackupService::importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome)
{
    const auto document = AppExportData::decode(data);
    if (!document)
        return false;
    FileOutcome steps;
    // A document with no windows leaves the current windows and their shells untouched; layouts
    // and preferences are still applied.
    if (document->workspaces && !document->workspaces->isEmpty()) {
        // The whole document has been read and the new windows are built before any shell of
        // the current session is ended.
        const QList<Workspace> rebuilt = rebuildImportedWorkspaces(*document, restoreHistories, steps);
        for (const Workspace& workspace : m_state.workspaces()) {
            for (const TabItem& tab : workspace.tabs)
                m_terminals.removeTerminal(tab.id, false, std::nullopt);
        }
        m_state.setWorkspaces(rebuilt);
        // rebuilt holds one window per imported window, so it is not empty here.
        m_state.setFocusedWorkspaceId(rebuilt.first().id);
        saveFor(steps, &WorkspaceManager::saveState, m_state.stateFileURL());
    }
    RecordJson::Repairs layoutRepairs;
    // Layout ids are made unique before the list is set, and the repairs are reported against the
    // layouts file.
    m_state.setSavedLayouts(RepeatedIds::withUniqueLayoutIds(document->savedLayouts, layoutRepairs));
    if (!layoutRepairs.isEmpty())
        m_problems.report(m_state.layoutsFileURL(), QStringLiteral("The backup used some ids twice: %1.")
                                                        .arg(layoutRepairs.join(QStringLiteral("; "))));
    m_state.setConfirmCloseTab(document->confirmCloseTab);
    m_state.setEnableSyntaxHighlighting(document->enableSyntaxHighlighting);
    m_state.setEnableAutosuggestions(document->enableAutosuggestions);
    // A backup without the flag turns inheriting on.
    m_state.setInheritTabHistory(document->inheritTabHistory.value_or(true));
    // The rule of a size read from settings.json, except that a size it may not have changes nothing.
    const std::optional<double> size =
        document->terminalFontSize ? Preferences::loadedFontSize(*document->terminalFontSize) : std::nullopt;
    // A size the loading rule rejects leaves both the stored size and the open terminals as they
    // were.
    if (size) {
        m_state.setTerminalFontSize(*size);
        m_terminals.updateFontSize(*size);
    }
    saveFor(steps, &WorkspaceManager::saveLayouts, m_state.layoutsFileURL());
    saveFor(steps, &WorkspaceManager::saveSettings, m_state.settingsFileURL());
    // The step outcome is handed back even when saves failed; the return value only says the
    // document was read.
    if (outcome)
        *outcome = steps;
    return true;
}

bool BackupService::resetToCleanSlate(FileOutcome* outcome)
{
    FileOutcome steps;
    // No set of paths means every history is deleted.
    const bool done = startOver(std::nullopt, steps);
    if (outcome)
        *outcome = steps;
    return done;
}

// Every history is deleted unless deletableHistories is given: then only the history files it
// names are, and everything else in the history folder stays where it is.
bool BackupService::startOver(const std::optional<QSet<QString>>& deletableHistories, FileOutcome& outcome)
{
    QStringList undeleted;
    for (const Workspace& workspace : m_state.workspaces()) {
        for (const TabItem& tab : workspace.tabs) {
            const bool deleteHistory = !deletableHistories || deletableHistories->contains(tab.customHistoryPath);
            // A false result from removeTabTerminal is taken as a history that could not be
            // deleted.
            if (!m_state.removeTabTerminal(tab, deleteHistory))
                undeleted << tab.customHistoryPath;
        }
    }
    if (!undeleted.isEmpty())
        outcome.fail(QStringLiteral("the histories %1 could not be deleted").arg(undeleted.join(QStringLiteral(", "))));
    QStringList folders{AppPaths::startupDirectory()};
    // The history folder is wiped whole only when every history may go. Otherwise only the named
    // files were deleted above, and the rest stay.
    if (!deletableHistories)
        folders.prepend(AppPaths::historyDirectory());
    for (const QString& folder : folders) {
        QString error;
        if (!PrivateFolderWipe::removeFolder(folder, &error)) {
            m_problems.report(folder, QStringLiteral("Could not delete %1 (%2).").arg(folder, error));
            outcome.fail(QStringLiteral("%1 could not be deleted (%2)").arg(folder, error));
        }
    }
    // Only after the shells above are ended are the windows cleared and a single new window
    // created.
    m_state.setWorkspaces({});
    m_state.createWorkspace(QStringLiteral("Workspace 1"));
    m_state.setSavedLayouts({});
    saveFor(outcome, &WorkspaceManager::saveLayouts, m_state.layoutsFileURL());
    // Both flags are cleared before saveState, so the saved state has them off.
    m_state.setIsTiled(false);
    m_state.setIsFitted(false);
    saveFor(outcome, &WorkspaceManager::saveState, m_state.stateFileURL());
    // True only if no step called fail; later steps still run after an earlier failure.
    return outcome.succeeded();
}

bool BackupService::backUpAndStartFresh(const QString& path, QString* errorMessage)
{
    const HistoryCollection histories = collectHistories();
    const auto bytes = encodeBackup(&histories.texts);
    // This message covers a failed encoding, where writeBackupFile is never called to set one.
    QString error = QStringLiteral("the backup could not be encoded");
    // Without a backup on disk nothing is wiped: the prompt stays and can be answered again.
    if (!bytes || !writeBackupFile(path, *bytes, &error)) {
        m_problems.report(path, QStringLiteral("Could not write the backup %1 (%2): nothing was reset, and the "
                                               "previous session is kept.")
                                    .arg(path, error));
        if (errorMessage)
            *errorMessage = error;
        return false;
    }
    // The fresh start deletes only what the backup holds: a history it could not carry, and
    // history files of tabs that no longer exist, stay in the history folder. Whatever it could
    // not delete or save is shown among the storage problems.
    FileOutcome fresh;
    // The result is not returned: once the backup is on disk, the call counts as done.
    startOver(histories.carriedPaths, fresh);
    // Counts what remains in the history folder afterwards, such as files of left-out tabs and of
    // tabs that no longer exist.
    const int kept = historyFileCount();
    if (kept > 0) {
        QString message = QStringLiteral("%1 history file(s) that the backup %2 does not hold were kept in %3")
                              .arg(kept).arg(QFileInfo(path).fileName(), AppPaths::historyDirectory());
        if (!histories.leftOutTabs.isEmpty())
            message += QStringLiteral(" (not readable as text: %1)").arg(histories.leftOutTabs.join(QStringLiteral(", ")));
        m_problems.report(AppPaths::historyDirectory(), message + QLatin1Char('.'));
    }
    return true;
}

QString BackupService::priorSessionBackupFileName(const QDate& date)
{
    // yyyy-MM-dd zero-pads the month and day, so backup names sort by date.
    return QStringLiteral("Tarnwick_Backup_") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
}

int BackupService::historyFileCount()
{
    const QDir historyDirectory(AppPaths::historyDirectory());
    // Hidden and system entries are included, so every entry whose name matches *.zsh_history is
    // counted, folders included.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return int(historyDirectory.entryList({QStringLiteral("*.zsh_history")}, everything).size());
}

bool BackupService::writeBackupFile(const QString& path, const QByteArray& bytes, QString* errorMessage)
{
    // Mode 0600 limits the backup, which may hold command histories, to its owner.
    return SafeFile::writeAtomically(path, bytes, 0600, errorMessage);
}

std::optional<QByteArray> BackupService::readBackupFile(const QString& path, QString* errorMessage)
{
    SafeFile::ReadResult file = SafeFile::read(path);
    if (file.status == SafeFile::ReadStatus::Read)
        return std::move(file.bytes);
    if (errorMessage)
        *errorMessage = file.status == SafeFile::ReadStatus::Missing ? QStringLiteral("it does not exist.")
                                                                     : file.error + QLatin1Char('.');
    return std::nullopt;
}
