#pragma once

#include "SafeFile.h"

#include <QByteArray>
#include <QString>

// The file steps the model itself takes on per-tab history files: reading one for a backup,
// writing a restored one, giving a new tab a copy of another tab's history. Inside ~/.tarnwick
// no link is followed and only regular files are read or replaced; folders it creates are
// private (0700), files 0600.
class HistoryFiles
{
public:
    // Copies the history at source to destination. Nothing happens when source is not a regular
    // file, or when both paths name the same file. A regular file already at destination is
    // replaced when it lies inside the history folder; anything else there is left alone and
    // nothing is copied. Each step ignores its own failure: a history is a convenience, never a
    // reason to refuse a tab.
    static void copyHistory(const QString& source, const QString& destination);

    // The bytes of a history file. Inside ~/.tarnwick no link is followed; a path elsewhere (one
    // the program chose itself) is read as the user named it. Only a regular file is read.
    static SafeFile::ReadResult read(const QString& path);
    // Writes a restored history inside ~/.tarnwick (0600), creating its folders; false with the
    // reason for a path outside ~/.tarnwick or a failed write.
    static bool write(const QString& path, const QByteArray& bytes, QString* errorMessage = nullptr);

    // True when both paths name one file: equal paths, or one file reached through a link.
    static bool isSameFile(const QString& first, const QString& second);

private:
    static bool isReplaceable(const QString& path);
};
