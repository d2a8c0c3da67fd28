#pragma once

#include "AppExportData.h"
#include "FileOutcome.h"
#include "SafeFile.h"
#include "Workspace.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class StorageProblemList;
class TerminalSessionInterface;
class WorkspaceManager;

// Backups and starting over, for the state object that owns it: the backup document of the whole
// configuration (with the command histories when asked), importing one, the clean slate, and the
// backup-then-start-fresh answer to the existing-session prompt. It also reads and writes the
// backup files the user chose, so views only ask and show.
class BackupService
{
public:
    // What a candidate backup holds, asked before any question is put to the user.
    struct ImportInspection
    {
        bool hasHistories = false;
        bool isValid = false;
        bool operator==(const ImportInspection&) const = default;
    };

    // What goes wrong on the way is listed with the state object's storage problems.
    BackupService(WorkspaceManager& state, TerminalSessionInterface& terminals);

    // See the state object's operations of the same names.
    std::optional<QByteArray> exportConfiguration(bool includeHistories, QStringList* historiesLeftOut) const;
    static ImportInspection inspectImportData(const QByteArray& data);
    bool importConfiguration(const QByteArray& data, bool restoreHistories, FileOutcome* outcome);
    bool resetToCleanSlate(FileOutcome* outcome);
    // Writes a full backup to the chosen file and, only when it was written, starts fresh,
    // deleting only the histories the backup holds.
    bool backUpAndStartFresh(const QString& path, QString* errorMessage);

    static QString priorSessionBackupFileName(const QDate& date);
    // The number of history files in the history folder; 0 when it cannot be listed.
    static int historyFileCount();

    // A backup file the user chose: written atomically and private to the user (it may hold
    // command histories). False, with the reason, when it could not be written.
    static bool writeBackupFile(const QString& path, const QByteArray& bytes, QString* errorMessage);
    // Reads a chosen file: only a regular file, never more than a backup can hold, so a FIFO or
    // a link to a device is refused at once. The bytes, or none with the reason in errorMessage.
    static std::optional<QByteArray> readBackupFile(const QString& path, QString* errorMessage);

private:
    struct HistoryCollection
    {
        QMap<QString, QString> texts;   // by upper-case tab id
        QStringList leftOutTabs;        // "window / tab" of histories that could not be carried
        QSet<QString> carriedPaths;     // history files the texts hold in full, or that hold nothing
    };
    HistoryCollection collectHistories() const;
    std::optional<QByteArray> encodeBackup(const QMap<QString, QString>* histories) const;
    QList<Workspace> rebuildImportedWorkspaces(const AppExportData& data, bool restoreHistories, FileOutcome& outcome);
    bool startOver(const std::optional<QSet<QString>>& deletableHistories, FileOutcome& outcome);
    // Saves one file for an operation that reports what it did: a failure is added to outcome.
    void saveFor(FileOutcome& outcome, bool (WorkspaceManager::*save)(QString*), const QString& path);

    WorkspaceManager& m_state;
    TerminalSessionInterface& m_terminals;
    StorageProblemList& m_problems;
};
