#pragma once

#include "ConfinedPath.h"

#include <QString>
#include <QUuid>

// Where Tarnwick keeps its files on Linux. The home folder comes from $HOME, so tests can point
// everything at a temporary folder.
class AppPaths
{
public:
    static QString homeDirectory();
    // $XDG_DATA_HOME/Tarnwick, or ~/.local/share/Tarnwick when the variable is unset or relative.
    static QString defaultStorageDirectory();
    static QString tarnwickDirectory();   // ~/.tarnwick
    static QString historyDirectory();    // ~/.tarnwick/history
    static QString startupDirectory();    // ~/.tarnwick/zdot
    static QString defaultHistoryPath(const QUuid& tabId);
    // True for a path naming a file directly inside ~/.tarnwick/history, judged on the text alone
    // (after removing "." and ".." parts), so a path read from a file cannot point elsewhere.
    static bool isInsideHistoryDirectory(const QString& path);
    // True for a path inside ~/.tarnwick, judged on the text alone.
    static bool isInsideTarnwickDirectory(const QString& path);
    // The path as one of ~/.tarnwick's own files: a link at ~/.tarnwick itself is followed (to a
    // folder the user owns), no link below it; ~/.tarnwick is made (0700) when a file in it is.
    // Invalid for a path outside ~/.tarnwick.
    static ConfinedPath tarnwickFile(const QString& path);
};
