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

    // Makes sure a regular history file is at the path: creates its folders (0700) and the file
    // itself (0600) when missing; an existing file keeps its content. False when none could be
    // made: the shell must then not be given the path.
    static bool prepareHistoryFile(const QString& historyPath);
    // Creates the start-up folder (0700) and writes each named file into it atomically. Returns
    // the folder, or an empty string when it could not be made.
    static QString writeStartupFiles(const QUuid& tabId, const QList<std::pair<QString, QByteArray>>& files);

    // Deletes the tab's start-up folder with its files.
    static void removeStartupFolder(const QUuid& tabId);
    // Deletes the file when it is a regular file inside ~/.tarnwick reached without any link
    // below ~/.tarnwick; a missing file counts as deleted. Otherwise false, with the reason.
    static bool removeHistoryFile(const QString& historyPath, QString* errorMessage = nullptr);
};
