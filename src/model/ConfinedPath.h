#pragma once

#include "FileDescriptor.h"

#include <QString>
#include <QStringList>

// A path inside one of the application's own folders (~/.tarnwick, the storage folder), split
// into that folder, the root, and the names below it. The root is opened as the user named it:
// a link at the root itself (or above it) is the user's own choice and is followed, but only to
// a folder the user owns. Every name below the root is opened relative to its parent folder with
// O_NOFOLLOW, so no link inside is ever followed, whatever is renamed while the walk runs.
class ConfinedPath
{
public:
    ConfinedPath() = default;
    // Valid only when the cleaned path lies strictly inside the cleaned, absolute root; every
    // operation on an invalid path fails, except openRoot when the path is the root itself.
    // Creating folders makes the root itself too only when createsRoot is set: the storage
    // folder is made once at start, and a save after it vanished fails rather than rebuild it.
    ConfinedPath(const QString& root, const QString& path, bool createsRoot = false);

    bool isValid() const { return !m_names.isEmpty(); }
    QString root() const { return m_root; }
    QString path() const;
    QString fileName() const { return m_names.value(m_names.size() - 1); }
    ConfinedPath child(const QString& name) const;

    // The folder holding the last name, and the whole path as a folder. With create, missing
    // folders below the root are made 0700, and anything else found where a folder belongs
    // (a link, a file) is moved aside first. Without it, a link or file in the way fails with
    // ELOOP or ENOTDIR. On failure the descriptor is closed and errno says why.
    FileDescriptor openParentFolder(bool create) const;
    FileDescriptor openAsFolder(bool create) const;
    FileDescriptor openRoot(bool create) const;

    // Renames the entry `name` of the open folder to "<name>.<reason>-<yyyyMMdd-HHmmss>[-n]",
    // never following it. reason defaults to "link" for a symbolic link and "unreadable" for
    // anything else. Returns the new name, empty on failure.
    static QString moveAside(int folder, const QString& name, const QString& reason = QString());
    // moveAside for something found where one of the application's own files or folders belongs,
    // with one line on standard error saying what was moved where (or that it could not be).
    static QString moveObstacleAside(int folder, const QString& name, const QString& folderPath);

    // Why a folder of the application's own could not be opened or made, in words a user can act
    // on: the path (or the nearest part of it) that is in the way and what it is, else the
    // system's reason for `error` (an errno value).
    static QString whyFolderUnusable(const QString& folder, int error);

private:
    FileDescriptor openFolders(qsizetype count, bool create) const;

    QString m_root;
    QStringList m_names;
    bool m_createsRoot = false;
};
