/*
 * Prepares a tab's history file and start-up folder before its shell starts, and keeps two tables
 * of what went wrong. Tabs whose history file is still missing are retried by a timer and at every
 * prepare(). Tabs given a temporary start-up folder keep it until forget() or destruction removes
 * it. Each problem, and its end, goes out through report(), keyed by the folder it concerns.
 */
#include "TabFileRecovery.h"

#include "AppPaths.h"
#include "TabShellFiles.h"

TabFileRecovery::TabFileRecovery(QObject* parent) : QObject(parent)
{
    m_retry.setInterval(defaultRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &TabFileRecovery::retryHistories);
}

TabFileRecovery::~TabFileRecovery()
{
    for (const QString& folder : std::as_const(m_temporaryStartupFolders))
        TabShellFiles::removeTemporaryStartupFolder(folder);
}

TabFileRecovery::Prepared TabFileRecovery::prepare(const QUuid& tabId, const QString& historyPath,
                                                   ShellStartupFile::Options options)
{
    // Each new tab first retries the pending histories, so a folder that has become writable is
    // noticed without waiting for the timer.
    retryHistories();
    Prepared prepared;
    QString error;
    options.historyPath = historyPath;
    // This flag goes into the generated .zshrc, which either exports HISTFILE or looks for the
    // file at each prompt.
    options.historyFileReady = TabShellFiles::prepareHistoryFile(historyPath, &error);
    if (options.historyFileReady) {
        prepared.historyPath = historyPath;
    } else if (!historyPath.isEmpty()) {
        m_pendingHistories.insert(tabId, historyPath);
        m_retry.start();
        report(AppPaths::historyDirectory(),
               QStringLiteral("Could not create the history file %1 (%2): the tab keeps its commands in memory and "
                              "writes them to that file as soon as it can be made.")
                   .arg(historyPath, error));
    }
    prepared.startupFolder = prepareStartupFolder(tabId, options);
    return prepared;
}

QString TabFileRecovery::prepareStartupFolder(const QUuid& tabId, const ShellStartupFile::Options& options)
{
    const auto files = ShellStartupFile::files(options);
    QString error;
    const QString folder = TabShellFiles::writeStartupFiles(tabId, files, &error);
    const QString key = AppPaths::startupDirectory();
    if (!folder.isEmpty()) {
        // An empty message clears any earlier start-up folder problem under the same key.
        report(key, QString());
        return folder;
    }
    QString temporaryError;
    const QString temporary = TabShellFiles::writeTemporaryStartupFiles(files, &temporaryError);
    const QString wanted = TabShellFiles::startupFolder(tabId);
    if (temporary.isEmpty()) {
        // Without ZDOTDIR zsh reads the user's own files from the home folder as usual.
        report(key, QStringLiteral("Could not write the tab's start-up files to %1 (%2) nor to a temporary folder (%3): "
                                   "the tab runs only your own start-up files, without the plugins.")
                        .arg(wanted, error, temporaryError));
        // An empty folder is what build() takes as leaving ZDOTDIR unchanged.
        return {};
    }
    // Recorded so that forget() or the destructor removes the folder later.
    m_temporaryStartupFolders.insert(tabId, temporary);
    report(key, QStringLiteral("Could not write the tab's start-up files to %1 (%2): the tab uses a temporary copy in "
                               "%3 and runs your own start-up files as usual.")
                    .arg(wanted, error, temporary));
    return temporary;
}

void TabFileRecovery::forget(const QUuid& tabId)
{
    TabShellFiles::removeTemporaryStartupFolder(m_temporaryStartupFolders.take(tabId));
    // The all-clear goes out only when this tab was the last one waiting; forgetting a tab that
    // never waited changes nothing.
    if (m_pendingHistories.remove(tabId) > 0 && m_pendingHistories.isEmpty()) {
        m_retry.stop();
        report(AppPaths::historyDirectory(), QString());
    }
}

void TabFileRecovery::retryHistories()
{
    if (m_pendingHistories.isEmpty())
        return;
    // erase() returns the next entry, so the iterator advances by hand only when the file is still
    // missing.
    for (auto it = m_pendingHistories.begin(); it != m_pendingHistories.end();) {
        if (TabShellFiles::prepareHistoryFile(it.value()))
            it = m_pendingHistories.erase(it);
        else
            ++it;
    }
    if (!m_pendingHistories.isEmpty())
        return;
    // Reached only once every pending file exists; an empty table at entry returned earlier, so
    // the all-clear is not repeated.
    m_retry.stop();
    report(AppPaths::historyDirectory(), QString());
}

void TabFileRecovery::report(const QString& key, const QString& message)
{
    if (m_report)
        m_report(key, message);
}
