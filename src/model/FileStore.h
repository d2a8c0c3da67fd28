#pragma once

#include "AppSettings.h"
#include "ConfinedPath.h"
#include "RecordJson.h"
#include "SavedLayout.h"
#include "Workspace.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

// The application's own files in the storage folder: state.json, layouts.json and settings.json.
// It reads them (setting aside a file that cannot be read, so no save overwrites it), mends what
// reading found repeated, saves them atomically and removes what crashed saves left behind.
// A save whose bytes equal what the file already holds writes nothing. What went wrong is told
// to the owner through the two reporting functions.
class FileStore
{
public:
    struct Reporting
    {
        // A problem with a file; clearsWhenSaved marks one that a later good save ends.
        std::function<void(const QString& file, const QString& message, bool clearsWhenSaved)> report;
        // A good save of the file: the problems it ends are gone.
        std::function<void(const QString& file)> clear;
    };

    // How much a save waits for the disk. Every save is atomic (a complete temporary file renamed
    // over the old one), so a crash of the program leaves the old or the new file. A durable save
    // also flushes both to the disk first, so a power cut does the same; a light one skips the
    // flush for changes that cost nothing if lost (which tab was selected), so they never stall
    // the caller on a slow disk. The next durable save, or flushLightSaves(), makes it durable.
    enum class Flush { durable, light };

    template <typename T>
    struct Loaded
    {
        // None when the file is missing or could not be read (it was then set aside).
        std::optional<T> value;
        // What reading had to mend; the caller saves the mended file once (saveRepairs).
        RecordJson::Repairs repairs;
    };

    struct LoadedSettings
    {
        std::optional<AppSettings> settings;
        // The older flat form of the file, when that is what it holds.
        std::optional<QHash<QString, bool>> olderForm;
    };

    // syncToDisk false turns every flush off: for tests of logic, which do not test durability
    // and would otherwise spend most of their time waiting for the disk.
    FileStore(const QString& storageDirectory, bool syncToDisk, Reporting reporting);

    QString storageDirectory() const { return m_storageDirectory; }
    QString statePath() const { return m_storageDirectory + QStringLiteral("/state.json"); }
    QString layoutsPath() const { return m_storageDirectory + QStringLiteral("/layouts.json"); }
    QString settingsPath() const { return m_storageDirectory + QStringLiteral("/settings.json"); }

    // Checks once that the storage folder can be used. When it cannot, the one reason is
    // reported, nothing is read, and every later save fails with that reason.
    bool openFolder();
    // Removes the temporary files of saves cut short by a crash.
    void removeLeftoverTemporaries() const;

    Loaded<QList<Workspace>> loadWorkspaces();
    Loaded<QList<SavedLayout>> loadLayouts();
    LoadedSettings loadSettings();

    bool saveWorkspaces(const QList<Workspace>& workspaces, QString* error = nullptr, Flush flush = Flush::durable);
    bool saveLayouts(const QList<SavedLayout>& layouts, QString* error = nullptr);
    bool saveSettings(const AppSettings& settings, QString* error = nullptr);
    // Saves a file mended on reading once, with save, and reports what was mended.
    void saveRepairs(const QString& path, const RecordJson::Repairs& repairs, const std::function<bool()>& save);
    // Writes again, durably, every file whose last save was light. Called when the owner ends.
    void flushLightSaves();

    // How many times a file was actually written (saves of unchanged bytes do not count).
    int writeCount() const { return m_writeCount; }

private:
    // What the last good save left in a file, to tell whether the file still holds it.
    struct WrittenFile
    {
        QByteArray bytes;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 modifiedNs = 0;
        bool durable = true;
    };

    bool write(const QString& path, const QByteArray& bytes, QString* error, Flush flush);
    bool stillHolds(const QString& path, const WrittenFile& written) const;
    std::optional<WrittenFile> identityOf(const QString& path) const;
    ConfinedPath storageFile(const QString& path) const;
    QString folderProblem() const;
    void reportFolderProblem(const QString& reason);
    void setAsideUnreadable(const QString& path, const QString& reason);
    // The bytes of a file of the folder; nothing when it is missing, or unreadable and set aside.
    std::optional<QByteArray> readOrSetAside(const QString& path);

    QString m_storageDirectory;
    bool m_syncToDisk = true;
    Reporting m_reporting;
    bool m_folderUnusable = false;
    // Files that could not be read and could not be set aside: never overwritten.
    QSet<QString> m_untouchablePaths;
    QHash<QString, WrittenFile> m_written;
    int m_writeCount = 0;
};
