#pragma once

#include "ShellStartupFile.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>

// Makes a tab's own files before its shell starts, and looks after the ones that could not be
// made, so such a tab still runs the user's start-up files and keeps its commands:
// - a start-up folder that cannot be written is replaced by a private temporary one;
// - a history file that cannot be made leaves the shell keeping its commands in memory, and is
//   tried again every few seconds (and whenever another tab starts) until it exists; the
//   shell then takes it over (see ShellStartupFile).
// Each problem is reported once, by the folder it concerns, and reported gone once it is.
class TabFileRecovery : public QObject
{
    Q_OBJECT

public:
    // key: the folder a problem concerns; message: what happened, or empty once it is solved.
    using Report = std::function<void(const QString& key, const QString& message)>;

    struct Prepared
    {
        // Empty only when no start-up folder at all could be written.
        QString startupFolder;
        // Empty while the history file does not exist yet.
        QString historyPath;
    };

    explicit TabFileRecovery(QObject* parent = nullptr);
    ~TabFileRecovery() override;

    void setReport(Report report) { m_report = std::move(report); }
    void setRetryInterval(int milliseconds) { m_retry.setInterval(milliseconds); }
    static constexpr int defaultRetryIntervalMs = 5000;

    // `options` describes the start-up files; their history fields are filled in here.
    Prepared prepare(const QUuid& tabId, const QString& historyPath, ShellStartupFile::Options options);
    // The tab is gone: its temporary start-up folder goes, and its history is no longer waited for.
    void forget(const QUuid& tabId);
    // Tries every missing history file once more.
    void retryHistories();
    bool isWaitingForHistory(const QUuid& tabId) const { return m_pendingHistories.contains(tabId); }

private:
    QString prepareStartupFolder(const QUuid& tabId, const ShellStartupFile::Options& options);
    void report(const QString& key, const QString& message);

    Report m_report;
    QTimer m_retry;
    QHash<QUuid, QString> m_pendingHistories;
    QHash<QUuid, QString> m_temporaryStartupFolders;
};
