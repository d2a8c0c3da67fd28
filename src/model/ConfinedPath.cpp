/*
 * Walks a confined path one folder at a time with descriptor-relative calls, so only the root is
 * reached by name and every name below it is opened with O_NOFOLLOW. When creating, missing
 * folders are made 0700, and anything in their way is renamed aside with a line on standard error.
 * Without creating, the walk fails with errno set, which whyFolderUnusable turns into words.
 */
#include "ConfinedPath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With O_NOFOLLOW a link fails with ELOOP, and with O_DIRECTORY a non-folder fails with ENOTDIR;
// these are the two cases openChildFolder moves aside.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool exists(int folder, const QByteArray& name)
{
    struct stat info {};
    // A dangling link counts as taken too, so moveAside never reuses an existing name.
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

FileDescriptor openChildFolder(int parent, const QString& name, const QString& parentPath, bool create)
{
    const QByteArray encoded = QFile::encodeName(name);
    FileDescriptor folder(::openat(parent, encoded.constData(), folderFlags));
    if (folder.isOpen() || !create)
        return folder;
    if (errno == ELOOP || errno == ENOTDIR) {
        if (ConfinedPath::moveObstacleAside(parent, name, parentPath).isEmpty())
            return {};
    } else if (errno != ENOENT) {
        return {};
    }
    // EEXIST is accepted for a folder that appeared meanwhile; the reopen uses the same flags, so
    // whatever sits there must still be a real folder.
    if (::mkdirat(parent, encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return FileDescriptor(::openat(parent, encoded.constData(), folderFlags));
}

} // namespace

ConfinedPath::ConfinedPath(const QString& root, const QString& path, bool createsRoot)
    : m_createsRoot(createsRoot)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    // The root "/" is refused, and the appended '/' stops a sibling like <root>2 from passing as
    // inside the root.
    if (!QDir::isAbsolutePath(cleanRoot) || cleanRoot == QLatin1String("/")
        || !(cleanPath == cleanRoot || cleanPath.startsWith(cleanRoot + QLatin1Char('/'))))
        return;
    // cleanPath has resolved every "." and "..", so no name below can climb out of the root.
    m_root = cleanRoot;
    // A path equal to the root keeps m_root but no names: it is invalid, yet openRoot still works.
    // Example: root /r and path /r/a/../b give names [b].
    if (cleanPath != cleanRoot)
        m_names = cleanPath.mid(cleanRoot.size() + 1).split(QLatin1Char('/'));
}

QString ConfinedPath::path() const
{
    return isValid() ? m_root + QLatin1Char('/') + m_names.join(QLatin1Char('/')) : QString();
}

ConfinedPath ConfinedPath::child(const QString& name) const
{
    // The joined path goes back through the constructor, so a name holding "/" or ".." is cleaned
    // and checked again.
    return ConfinedPath(m_root, path() + QLatin1Char('/') + name, m_createsRoot);
}

FileDescriptor ConfinedPath::openRoot(bool create) const
{
    if (m_root.isEmpty()) {
        errno = EINVAL;
        return {};
    }
    const QByteArray encoded = QFile::encodeName(m_root);
    if (create && m_createsRoot) {
        // These results are not checked; the open below reports any failure.
        QDir().mkpath(QFileInfo(m_root).path());
        ::mkdir(encoded.constData(), 0700);
    }
    FileDescriptor root(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    struct stat link {};
    struct stat target {};
    // A root that is a link is followed by open, but its target must belong to the effective user,
    // else EPERM.
    if (root.isOpen() && ::lstat(encoded.constData(), &link) == 0 && S_ISLNK(link.st_mode)
        && (::fstat(root.get(), &target) != 0 || target.st_uid != ::geteuid())) {
        errno = EPERM;
        return {};
    }
    return root;
}

FileDescriptor ConfinedPath::openFolders(qsizetype count, bool create) const
{
    if (!isValid()) {
        errno = EINVAL;
        return {};
    }
    FileDescriptor folder = openRoot(create);
    QString folderPath = m_root;
    for (qsizetype i = 0; i < count && folder.isOpen(); ++i) {
        // Each assignment closes the parent descriptor. The loop stops at the first failure, with
        // the result closed and errno left by that step.
        folder = openChildFolder(folder.get(), m_names[i], folderPath, create);
        folderPath += QLatin1Char('/') + m_names[i];
    }
    return folder;
}

FileDescriptor ConfinedPath::openParentFolder(bool create) const
{
    // For a single name this is the root itself.
    return openFolders(m_names.size() - 1, create);
}

FileDescriptor ConfinedPath::openAsFolder(bool create) const
{
    return openFolders(m_names.size(), create);
}

QString ConfinedPath::moveAside(int folder, const QString& name, const QString& reason)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info {};
    if (::fstatat(folder, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const QString why = !reason.isEmpty() ? reason
                        : S_ISLNK(info.st_mode) ? QStringLiteral("link")
                                                : QStringLiteral("unreadable");
    const QString stem = name + QLatin1Char('.') + why + QLatin1Char('-')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // When the stem is taken, -2, -3 and so on are appended until a free name is found.
    for (int n = 2; exists(folder, QFile::encodeName(aside)); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    // renameat never follows a link: the link itself moves, its target is untouched.
    if (::renameat(folder, encoded.constData(), folder, QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

QString ConfinedPath::moveObstacleAside(int folder, const QString& name, const QString& folderPath)
{
    struct stat info {};
    if (::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const QString aside = moveAside(folder, name);
    // The kind comes from the entry as found before the move.
    const char* kind = S_ISLNK(info.st_mode)   ? "a symbolic link"
                       : S_ISDIR(info.st_mode) ? "a folder"
                       : S_ISREG(info.st_mode) ? "a file"
                                               : "a special file";
    const QString path = folderPath + QLatin1Char('/') + name;
    if (aside.isEmpty())
        std::fprintf(stderr, "tarnwick: %s is %s in the way of Tarnwick's own files and could not be moved aside\n",
                     qPrintable(path), kind);
    else
        std::fprintf(stderr, "tarnwick: %s was %s in the way of Tarnwick's own files; moved aside as %s\n",
                     qPrintable(path), kind, qPrintable(aside));
    return aside;
}

QString ConfinedPath::whyFolderUnusable(const QString& folder, int error)
{
    // The nearest existing part of the path is where the trouble lies when the folder is missing.
    QString path = QDir::cleanPath(folder);
    struct stat entry {};
    // lstat reports a link as itself. The walk ends at a path that is its own parent, where only
    // the system's reason is left.
    while (::lstat(QFile::encodeName(path).constData(), &entry) != 0) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QString::fromLocal8Bit(std::strerror(error));
        path = parent;
    }
    if (S_ISLNK(entry.st_mode)) {
        struct stat target {};
        if (::stat(QFile::encodeName(path).constData(), &target) != 0)
            return QStringLiteral("%1 is a symbolic link that leads nowhere").arg(path);
        if (!S_ISDIR(target.st_mode))
            return QStringLiteral("%1 is a symbolic link to something that is not a folder").arg(path);
        if (target.st_uid != ::geteuid())
            return QStringLiteral("%1 is a symbolic link to a folder owned by another user").arg(path);
    } else if (S_ISREG(entry.st_mode)) {
        return QStringLiteral("%1 is a file, not a folder").arg(path);
    } else if (!S_ISDIR(entry.st_mode)) {
        return QStringLiteral("%1 is a special file, not a folder").arg(path);
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    // Example: for /a/b/c where only /a/b exists, ENOENT gives the system's text followed by "(in
    // /a/b)".
    return path == QDir::cleanPath(folder) ? reason : QStringLiteral("%1 (in %2)").arg(reason, path);
}
