/*
 * Reads and writes whole files through descriptors, resolving names against an opened parent
 * folder. A read looks at the entry without following links, refuses anything but a regular file,
 * opens it without blocking or following, then checks the type again and reads under a size cap. A
 * write creates a new temporary file beside the target, sets its mode, writes, syncs, closes and
 * renames it over the target, then syncs the folder. A failure at any step before the rename
 * deletes the temporary file and leaves the target as it was.
 */
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NONBLOCK keeps a FIFO from waiting for a writer on open. O_NOCTTY keeps a terminal device from
// becoming the controlling terminal. O_CLOEXEC keeps child processes from inheriting the
// descriptor.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
const QLatin1String temporaryMarker(".tmp-");

// Reads errno, so it must run straight after the call that failed, before anything else can change
// it.
QString systemError(const char* step)
{
    return QString("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

SafeFile::ReadResult unreadable(const QString& reason)
{
    return {SafeFile::ReadStatus::Unreadable, {}, reason};
}

// ENOENT gives the default result, which is Missing rather than Unreadable. ELOOP is how
// O_NOFOLLOW and AT_SYMLINK_NOFOLLOW report a link.
SafeFile::ReadResult openFailure()
{
    if (errno == ENOENT)
        return {};
    if (errno == ELOOP)
        return unreadable(QStringLiteral("it is a symbolic link"));
    return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
}

QString typeProblem(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder");
    return QStringLiteral("it is not a regular file");
}

// Reads at most maximumSize bytes from the open descriptor; one byte more means too large. The
// size fstat reports is only a first refusal: a file may grow, or lie, while it is read.
SafeFile::ReadResult readOpenFile(const FileDescriptor& file, qint64 maximumSize)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return unreadable(typeProblem(info));
    // A cap that is a whole number of megabytes reads as MB, for example 8388608 as "8 MB"; any
    // other cap, such as 1000, is given in bytes.
    const QString tooLarge = maximumSize % (1024 * 1024) == 0
                                 ? QStringLiteral("it is larger than %1 MB, the most Tarnwick reads from one file")
                                       .arg(maximumSize / (1024 * 1024))
                                 : QStringLiteral("it is larger than %1 bytes, the most Tarnwick reads from this file")
                                       .arg(maximumSize);
    if (info.st_size > maximumSize)
        return unreadable(tooLarge);
    QByteArray bytes;
    // The extra byte leaves room for the one byte beyond the cap that shows the file is too large.
    bytes.reserve(qsizetype(std::min<qint64>(info.st_size, maximumSize) + 1));
    char chunk[65536];
    for (;;) {
        // Never asks for more than maximumSize + 1 bytes in all. With a cap of 100 and 100 bytes
        // already read, it asks for 1, and if that byte arrives the file is refused.
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), maximumSize + 1 - bytes.size());
        const ssize_t got = ::read(file.get(), chunk, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        // A read of zero bytes is the end of the file.
        if (got == 0)
            break;
        bytes.append(chunk, got);
        if (bytes.size() > maximumSize)
            return unreadable(tooLarge);
    }
    return {SafeFile::ReadStatus::Read, bytes, {}};
}

// write may store fewer bytes than asked, so it loops until all are written, retrying after a
// signal. On false, errno still holds the cause.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Builds "." + name + ".tmp-" followed by six characters taken from the 62 letters and digits. The
// sizeof - 1 leaves out the terminating NUL. The result matches isTemporaryName.
QByteArray temporaryName(const QString& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, 'X');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return QFile::encodeName(QLatin1Char('.') + name + temporaryMarker) + suffix;
}

// O_EXCL and O_NOFOLLOW: the temporary file is always new, never something planted there.
FileDescriptor createTemporary(int folder, const QString& name, QByteArray& temporary)
{
    // Only a name that already exists leads to a new try. Any other error returns the closed
    // descriptor with errno set for the caller's message.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(name);
        FileDescriptor fd(::openat(folder, temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.isOpen() || errno != EEXIST)
            return fd;
    }
    return {};
}

// The temporary file lives in the target's folder so the rename stays on one file system.
bool writeThroughTemporary(int folder, const QString& name, const QByteArray& bytes, int permissions,
                           QString& error, bool durable = true)
{
    QByteArray temporary;
    FileDescriptor fd = createTemporary(folder, name, temporary);
    if (!fd.isOpen()) {
        error = systemError("create");
        return false;
    }
    // Steps run in order and stop at the first failure. The data is synced before the rename, so
    // the target never names unflushed content. fchmod sets the exact mode, whatever the umask did
    // to 0600 at creation.
    const char* failedStep = nullptr;
    if (::fchmod(fd.get(), mode_t(permissions)) != 0)
        failedStep = "chmod";
    else if (!writeAll(fd.get(), bytes))
        failedStep = "write";
    else if (durable && ::fsync(fd.get()) != 0)
        failedStep = "sync";
    if (failedStep)
        error = systemError(failedStep);
    // Close runs even after a failed step, so the descriptor is released. A close error is
    // reported only when nothing failed before it.
    if (!fd.close() && !failedStep)
        error = systemError(failedStep = "close");
    if (!failedStep
        && ::renameat(folder, temporary.constData(), folder, QFile::encodeName(name).constData()) != 0)
        error = systemError(failedStep = "rename");
    if (failedStep) {
        ::unlinkat(folder, temporary.constData(), 0);
        return false;
    }
    // Makes the rename itself durable; a failure here does not undo the write.
    if (durable)
        ::fsync(folder);
    return true;
}

QString folderOf(const ConfinedPath& file)
{
    return QFileInfo(file.path()).path();
}

} // namespace

SafeFile::ReadResult SafeFile::read(const ConfinedPath& file, qint64 maximumSize)
{
    // When the folder cannot be opened, openFailure turns a missing folder into a missing file.
    const FileDescriptor folder = file.openParentFolder(false);
    if (!folder.isOpen())
        return openFailure();
    const QByteArray name = QFile::encodeName(file.fileName());
    // Checked before opening so a device is never opened at all; the opened file is checked again.
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW reports a link as a link, so typeProblem refuses it.
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return openFailure();
    if (!S_ISREG(info.st_mode))
        return unreadable(typeProblem(info));
    // The entry may change between the check and the open. O_NOFOLLOW then fails on a link with
    // ELOOP, and O_NONBLOCK keeps a FIFO from blocking until readOpenFile's fstat refuses it.
    const FileDescriptor opened(::openat(folder.get(), name.constData(), readFlags | O_NOFOLLOW));
    if (!opened.isOpen())
        return openFailure();
    return readOpenFile(opened, maximumSize);
}

// stat and open follow links here, so a link to a regular file the user chose is read through.
SafeFile::ReadResult SafeFile::read(const QString& path, qint64 maximumSize)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0)
        return openFailure();
    if (!S_ISREG(info.st_mode))
        return unreadable(typeProblem(info));
    const FileDescriptor opened(::open(encoded.constData(), readFlags));
    if (!opened.isOpen())
        return openFailure();
    return readOpenFile(opened, maximumSize);
}

bool SafeFile::writeAtomically(const ConfinedPath& file, const QByteArray& bytes, int permissions,
                               QString* errorMessage, bool durable)
{
    QString error;
    const FileDescriptor folder = file.openParentFolder(true);
    // A parent folder that cannot be opened is reported as "open folder: <reason>".
    const bool written = folder.isOpen()
                             ? writeThroughTemporary(folder.get(), file.fileName(), bytes, permissions, error, durable)
                                         : (error = systemError("open folder"), false);
    if (!written && errorMessage)
        *errorMessage = error;
    return written;
}

bool SafeFile::writeAtomically(const QString& path, const QByteArray& bytes, int permissions,
                               QString* errorMessage)
{
    QString error;
    const QFileInfo target(path);
    // The target's parent folder is opened as it is and not created. When it cannot be opened, the
    // message begins with "create".
    const FileDescriptor folder(::open(QFile::encodeName(target.absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool written = folder.isOpen() ? writeThroughTemporary(folder.get(), target.fileName(), bytes, permissions, error)
                                         : (error = systemError("create"), false);
    if (!written && errorMessage)
        *errorMessage = error;
    return written;
}

QString SafeFile::setAside(const ConfinedPath& file)
{
    const FileDescriptor folder = file.openParentFolder(false);
    if (!folder.isOpen())
        return {};
    const QString aside = ConfinedPath::moveAside(folder.get(), file.fileName());
    // Gives the moved file's full path by joining its folder to the new name, or empty when the
    // folder could not be opened or nothing was moved.
    return aside.isEmpty() ? QString() : folderOf(file) + QLatin1Char('/') + aside;
}

bool SafeFile::prepareRegularFile(const ConfinedPath& file, int permissions, QString* errorMessage)
{
    const FileDescriptor folder = file.openParentFolder(true);
    if (!folder.isOpen()) {
        if (errorMessage)
            *errorMessage = systemError("open folder");
        return false;
    }
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat info {};
    // An existing regular file is accepted untouched. Whether the move aside succeeded is not
    // checked, because the exclusive create below decides.
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(info.st_mode))
            return true;
        ConfinedPath::moveObstacleAside(folder.get(), file.fileName(), folderOf(file));
    }
    // O_EXCL: whatever could not be moved aside, or appeared meanwhile, is left alone.
    FileDescriptor created(::openat(folder.get(), name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode_t(permissions)));
    // EEXIST followed by a regular file means one was created meanwhile, which counts as success.
    if (created.isOpen() || (errno == EEXIST && ::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                             && S_ISREG(info.st_mode)))
        return true;
    if (errorMessage)
        *errorMessage = systemError("create");
    return false;
}

bool SafeFile::removeRegularFile(const ConfinedPath& file, QString* errorMessage)
{
    const auto fail = [&](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    const FileDescriptor folder = file.openParentFolder(false);
    // A missing folder means a missing file, which counts as deleted. fail returns false, so the
    // expression gives false with the reason stored.
    if (!folder.isOpen())
        return errno == ENOENT || fail(openFailure().error);
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat info {};
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(typeProblem(info));
    // A file that vanished between the check and the unlink also counts as deleted.
    if (::unlinkat(folder.get(), name.constData(), 0) != 0 && errno != ENOENT)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool SafeFile::isTemporaryName(const QString& name)
{
    // Matches a dot, at least one character, ".tmp-" and exactly six letters or digits, for
    // example ".x.tmp-Ab12Cd".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}
