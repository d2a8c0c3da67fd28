#include "FileStore.h"

#include "AppPaths.h"
#include "LeftoverTemporaries.h"
#include "RepeatedIds.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

FileStore::FileStore(const QString& storageDirectory, bool syncToDisk, Reporting reporting)
    : m_storageDirectory(storageDirectory), m_syncToDisk(syncToDisk), m_reporting(std::move(reporting))
{
}

bool FileStore::openFolder()
{
    const QString problem = folderProblem();
    if (problem.isEmpty())
        return true;
    // Nothing in it can be read or set aside; one message says why instead of one per file.
    m_folderUnusable = true;
    reportFolderProblem(problem);
    return false;
}

QString FileStore::folderProblem() const
{
    const FileDescriptor folder = ConfinedPath(m_storageDirectory, m_storageDirectory).openRoot(false);
    return folder.isOpen() ? QString() : ConfinedPath::whyFolderUnusable(m_storageDirectory, errno);
}

void FileStore::reportFolderProblem(const QString& reason)
{
    m_reporting.report(m_storageDirectory,
                       QStringLiteral("The storage folder %1 cannot be used (%2): windows, layouts and preferences "
                                      "are not read from it, and changes are kept in memory only, not saved.")
                           .arg(m_storageDirectory, reason),
                       false);
}

// Saves cut short by a crash leave their temporary files behind. The storage folder is this
// copy's alone (the single-instance lock); ~/.tarnwick may be shared with a copy using another
// storage folder, so a temporary file there must be a minute old before it counts as left over.
void FileStore::removeLeftoverTemporaries() const
{
    LeftoverTemporaries::removeIn(ConfinedPath(m_storageDirectory, m_storageDirectory).openRoot(false).get(), 0, 0);
    const QString tarnwick = AppPaths::tarnwickDirectory();
    LeftoverTemporaries::removeIn(ConfinedPath(tarnwick, tarnwick).openRoot(false).get(), 2, 60);
}

ConfinedPath FileStore::storageFile(const QString& path) const
{
    return ConfinedPath(m_storageDirectory, path);
}

// ---- Reading --------------------------------------------------------------------------------

std::optional<QByteArray> FileStore::readOrSetAside(const QString& path)
{
    const SafeFile::ReadResult file = SafeFile::read(storageFile(path));
    if (file.status == SafeFile::ReadStatus::Missing)
        return std::nullopt;
    if (file.status == SafeFile::ReadStatus::Unreadable) {
        setAsideUnreadable(path, QStringLiteral("could not be read (%1)").arg(file.error));
        return std::nullopt;
    }
    return file.bytes;
}

FileStore::Loaded<QList<Workspace>> FileStore::loadWorkspaces()
{
    const QString path = statePath();
    const std::optional<QByteArray> bytes = readOrSetAside(path);
    if (!bytes)
        return {};
    QString error;
    Loaded<QList<Workspace>> loaded;
    auto workspaces = RecordJson::decodeWorkspaces(*bytes, &error, &loaded.repairs);
    if (!workspaces) {
        setAsideUnreadable(path, QStringLiteral("is not a valid list of windows (%1)").arg(error));
        return {};
    }
    // Tabs of older versions were titled after the shell; they get their position instead.
    for (Workspace& workspace : *workspaces) {
        for (qsizetype i = 0; i < workspace.tabs.size(); ++i) {
            if (workspace.tabs[i].title.toLower() == QLatin1String("zsh"))
                workspace.tabs[i].title = QStringLiteral("Tab %1").arg(i + 1);
        }
    }
    RepeatedIds::giveFreshOnes(*workspaces, loaded.repairs);
    loaded.value = std::move(*workspaces);
    return loaded;
}

FileStore::Loaded<QList<SavedLayout>> FileStore::loadLayouts()
{
    const QString path = layoutsPath();
    const std::optional<QByteArray> bytes = readOrSetAside(path);
    if (!bytes)
        return {};
    QString error;
    Loaded<QList<SavedLayout>> loaded;
    const auto layouts = RecordJson::decodeLayouts(*bytes, &error, &loaded.repairs);
    if (!layouts) {
        setAsideUnreadable(path, QStringLiteral("is not a valid list of layouts (%1)").arg(error));
        return {};
    }
    loaded.value = RepeatedIds::withUniqueLayoutIds(*layouts, loaded.repairs);
    return loaded;
}

FileStore::LoadedSettings FileStore::loadSettings()
{
    const QString path = settingsPath();
    const std::optional<QByteArray> bytes = readOrSetAside(path);
    if (!bytes)
        return {};
    if (auto settings = AppSettings::decode(*bytes))
        return {std::move(settings), std::nullopt};
    if (auto olderForm = AppSettings::decodeOlderForm(*bytes))
        return {std::nullopt, std::move(olderForm)};
    setAsideUnreadable(path, QStringLiteral("is not a valid settings file"));
    return {};
}

void FileStore::setAsideUnreadable(const QString& path, const QString& reason)
{
    const QString asidePath = SafeFile::setAside(storageFile(path));
    const QString name = QFileInfo(path).fileName();
    if (asidePath.isEmpty()) {
        m_untouchablePaths.insert(path);
        m_reporting.report(path,
                           QStringLiteral("%1 %2 and could not be set aside: it is left untouched, and changes "
                                          "are kept in memory, not saved.")
                               .arg(path, reason),
                           false);
        return;
    }
    m_reporting.report(path, QStringLiteral("%1 %2: it was set aside as %3, and Tarnwick started without it.")
                                 .arg(name, reason, asidePath),
                       false);
}

void FileStore::saveRepairs(const QString& path, const RecordJson::Repairs& repairs, const std::function<bool()>& save)
{
    if (repairs.isEmpty())
        return;
    const bool saved = save();
    m_reporting.report(path,
                       QStringLiteral("%1 was repaired on reading and %2: %3.")
                           .arg(QFileInfo(path).fileName(),
                                saved ? QStringLiteral("saved so")
                                      : QStringLiteral("could not be saved so; the repairs hold for this session"),
                                repairs.join(QStringLiteral("; "))),
                       false);
}

// ---- Saving ---------------------------------------------------------------------------------

bool FileStore::saveWorkspaces(const QList<Workspace>& workspaces, QString* error, Flush flush)
{
    return write(statePath(), RecordJson::encodeWorkspaces(workspaces), error, flush);
}

bool FileStore::saveLayouts(const QList<SavedLayout>& layouts, QString* error)
{
    return write(layoutsPath(), RecordJson::encodeLayouts(layouts), error, Flush::durable);
}

bool FileStore::saveSettings(const AppSettings& settings, QString* error)
{
    return write(settingsPath(), settings.encode(), error, Flush::durable);
}

void FileStore::flushLightSaves()
{
    const QHash<QString, WrittenFile> written = m_written;
    for (auto file = written.cbegin(); file != written.cend(); ++file) {
        if (!file->durable && stillHolds(file.key(), *file)) {
            m_written.remove(file.key());
            write(file.key(), file->bytes, nullptr, Flush::durable);
        }
    }
}

std::optional<FileStore::WrittenFile> FileStore::identityOf(const QString& path) const
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    WrittenFile identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

// The file is still the one the last save renamed into place: nobody deleted or replaced it.
bool FileStore::stillHolds(const QString& path, const WrittenFile& written) const
{
    const std::optional<WrittenFile> now = identityOf(path);
    return now && now->device == written.device && now->inode == written.inode
           && now->modifiedNs == written.modifiedNs;
}

bool FileStore::write(const QString& path, const QByteArray& bytes, QString* errorMessage, Flush flush)
{
    QString error;
    const auto failed = [&] {
        if (errorMessage)
            *errorMessage = error;
        return false;
    };
    // A file that could not be read and could not be set aside is never overwritten.
    if (m_untouchablePaths.contains(path)) {
        error = QStringLiteral("it could not be read and is kept as it is");
        return failed();
    }
    const bool durable = flush == Flush::durable;
    // Most saves follow a change that leaves the file as it was (a window focused, a frame moved
    // back): writing, let alone flushing, the same bytes again would only wait for the disk.
    // A light save made earlier is still written again when this one must be durable.
    if (const auto last = m_written.constFind(path); last != m_written.cend() && last->bytes == bytes
                                                     && (last->durable || !durable) && stillHolds(path, *last)) {
        m_reporting.clear(path);
        return true;
    }
    if (SafeFile::writeAtomically(storageFile(path), bytes, 0644, &error, durable && m_syncToDisk)) {
        ++m_writeCount;
        std::optional<WrittenFile> written = identityOf(path);
        if (written) {
            written->bytes = bytes;
            written->durable = durable;
            m_written.insert(path, *written);
        } else {
            m_written.remove(path);
        }
        m_reporting.clear(path);
        return true;
    }
    m_written.remove(path);
    // A storage folder that could not be used from the start is one problem, not one more for
    // each of its files.
    if (const QString problem = m_folderUnusable ? folderProblem() : QString(); !problem.isEmpty()) {
        error = QStringLiteral("the storage folder cannot be used: %1").arg(problem);
        reportFolderProblem(problem);
        return failed();
    }
    m_reporting.report(path,
                       QStringLiteral("Could not save %1 (%2): the changes are kept in memory and saved again "
                                      "with the next change.")
                           .arg(path, error),
                       true);
    return failed();
}
