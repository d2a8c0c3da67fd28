#pragma once

#include <QString>

// Empties one of Tarnwick's own folders under ~/.tarnwick for a clean slate. It deletes only
// regular files and the folders they leave empty, and never follows a symbolic link: a link,
// and anything else that is not a regular file or folder, stays where it is. A link at
// ~/.tarnwick itself is the user's own and is followed to a folder the user owns; a folder
// below it that is a link is refused.
class PrivateFolderWipe
{
public:
    // Returns true when the folder is gone afterwards (also when it never existed); otherwise
    // errorMessage (if given) says what stayed.
    static bool removeFolder(const QString& folder, QString* errorMessage = nullptr);

private:
    // Deletes what it may inside the open folder; returns how many entries stayed.
    static int removeContents(int folder);
};
