#pragma once

#include <QString>

// Empties one of Tarnwick's own folders under ~/.tarnwick for a clean slate. It deletes only
// regular files and the folders they leave empty, never follows a symbolic link (a link, and
// anything else that is not a regular file, stays where it is), and refuses any folder that is
// not inside ~/.tarnwick or is reached through a link.
class PrivateFolderWipe
{
public:
    // Returns true when the folder is gone afterwards (also when it never existed).
    static bool removeFolder(const QString& folder);

private:
    static bool isRealDirectory(const QString& path);
    static void removeContents(const QString& folder);
};
