#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and crash-safe writes of the application's own files.
class SafeFile
{
public:
    enum class ReadStatus { Missing, Read, Unreadable };
    struct ReadResult
    {
        ReadStatus status = ReadStatus::Missing;
        QByteArray bytes;
    };

    // Files larger than this are not ours: refused as unreadable rather than loaded into memory.
    static constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;

    static ReadResult read(const QString& path, qint64 maximumSize = maximumFileSize);

    // Writes a temporary file next to the target, flushes it to disk and renames it over the
    // target, so a crash leaves either the old or the new content. On failure the old file is
    // untouched and errorMessage (if given) says why.
    static bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions = 0644,
                                QString* errorMessage = nullptr);

    // Renames a file that could not be read to "<name>.unreadable-<yyyyMMdd-HHmmss>" so the next
    // save cannot overwrite it. Returns the new path, or an empty string when nothing was moved.
    static QString setAside(const QString& path);
};
