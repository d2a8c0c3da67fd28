#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <utility>

// The files a tab's shell uses beside its terminal: the history file (created empty when missing,
// in private folders) and the start-up folder ~/.tarnwick/zdot/<TAB-UUID>/ with its start-up
// files. Inside ~/.tarnwick nothing is created, written or deleted through a symbolic link: a
// link (or anything but a regular file) found where one of these files or folders belongs is
// moved aside before the shell starts, and deletions touch only regular files.
class TabShellFiles
{
public:
    static QString startupFolder(const QUuid& tabId);

    // Makes sure a regular history file the shell can append to is at the path: creates its
    // folders (0700) and the file itself (0600) when missing; an existing file keeps its content.
    // False when none could be made, with the reason in errorMessage: the shell must then not be
    // given the path.
    static bool prepareHistoryFile(const QString& historyPath, QString* errorMessage = nullptr);
    // Creates the start-up folder (0700) and writes each named file into it atomically. Returns
    // the folder, or an empty string (with the reason) when the folder or a file could not be made.
    static QString writeStartupFiles(const QUuid& tabId, const QList<std::pair<QString, QByteArray>>& files,
                                     QString* errorMessage = nullptr);
    // The same files in a new private folder of the system's temporary folder, for a tab whose
    // own start-up folder cannot be made. Empty, with the reason, when that fails too.
    static QString writeTemporaryStartupFiles(const QList<std::pair<QString, QByteArray>>& files,
                                              QString* errorMessage = nullptr);
    static void removeTemporaryStartupFolder(const QString& folder);
    // True for a folder writeTemporaryStartupFiles makes.
    static bool isTemporaryStartupFolder(const QString& folder);

    // Deletes the tab's start-up folder with its files.
    static void removeStartupFolder(const QUuid& tabId);
    // Deletes the file when it is a regular file inside ~/.tarnwick reached without any link
    // below ~/.tarnwick; a missing file counts as deleted. Otherwise false, with the reason.
    static bool removeHistoryFile(const QString& historyPath, QString* errorMessage = nullptr);
};
