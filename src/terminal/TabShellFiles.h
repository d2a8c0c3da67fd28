#pragma once

#include <QString>
#include <QUuid>

// The files a tab's shell uses beside its terminal: the history file (created empty when missing,
// in private folders) and the start-up folder ~/.tarnwick/zdot/<TAB-UUID>/ with its .zshrc.
// Deletions touch only regular files inside ~/.tarnwick and never go through a symbolic link.
class TabShellFiles
{
public:
    static QString startupFolder(const QUuid& tabId);

    // Creates the history file's folders (0700) and the file itself (0600) when missing; an
    // existing file keeps its content. Failures are ignored: the shell starts all the same.
    static void prepareHistoryFile(const QString& historyPath);
    // Creates the start-up folder (0700) and writes .zshrc into it atomically. Returns the folder.
    static QString writeStartupFile(const QUuid& tabId, const QByteArray& text);

    // Deletes the tab's .zshrc and its start-up folder.
    static void removeStartupFolder(const QUuid& tabId);
    // Deletes the file when it is a regular file inside ~/.tarnwick reached without any link.
    static bool removeHistoryFile(const QString& historyPath);

    // True when the path lies inside ~/.tarnwick and neither it nor any folder between it and
    // ~/.tarnwick (included) is a symbolic link.
    static bool isLinkFreePathInsideTarnwick(const QString& path);

private:
    static void createPrivateFolders(const QString& folder);
    static bool removeRegularFile(const QString& path);
};
