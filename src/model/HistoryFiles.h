#pragma once

#include <QString>

// The file steps the model itself takes on per-tab history files: giving a new tab a copy of
// another tab's history. It deletes only regular files inside ~/.tarnwick/history and never
// through a symbolic link; folders it creates are private (0700), copies are 0600.
class HistoryFiles
{
public:
    // Copies the history at source to destination. Nothing happens when source is not an
    // existing file, or when both paths name the same file (replacing it would delete it).
    // A regular file already at destination is replaced when it lies inside the history folder;
    // anything else there is left alone and nothing is copied. Each step ignores its own
    // failure: a history is a convenience, never a reason to refuse a tab.
    static void copyHistory(const QString& source, const QString& destination);

    // True when both paths name one file: equal paths, or one file reached through a link.
    static bool isSameFile(const QString& first, const QString& second);

private:
    static void createPrivateDirectories(const QString& path);
    [[nodiscard]] static bool removeReplaceableFile(const QString& path);
};
