#pragma once

#include "ConfinedPath.h"
#include "ReadLimits.h"

#include <QByteArray>
#include <QString>

// Whole-file reads and crash-safe writes. Only regular files are ever read, opened without
// blocking (a FIFO or device is refused, never waited on), and never more than the size cap is
// read from the open file, whatever size it claimed before. The application's own files are
// named by a ConfinedPath, so no link below their folder is followed; files the user chose
// (backups) by a plain path.
class SafeFile
{
public:
    enum class ReadStatus { Missing, Read, Unreadable };
    struct ReadResult
    {
        ReadStatus status = ReadStatus::Missing;
        QByteArray bytes;
        // Why an unreadable file was refused, for messages.
        QString error;
    };

    // Files larger than this are not ours: refused as unreadable rather than loaded into memory.
    static constexpr qint64 maximumFileSize = ReadLimits::maximumFileSize;

    static ReadResult read(const ConfinedPath& file, qint64 maximumSize = maximumFileSize);
    static ReadResult read(const QString& path, qint64 maximumSize = maximumFileSize);

    // Writes a temporary file next to the target, flushes it to disk and renames it over the
    // target, so a crash leaves either the old or the new content. On failure the old file is
    // untouched and errorMessage (if given) says why. The confined form first creates missing
    // folders below the root (0700), moving aside anything in their way; a link at the target
    // itself is replaced, never written through. A file that is written again before every use
    // may skip the flushes (durable false): a crash then costs nothing that is not rewritten.
    static bool writeAtomically(const ConfinedPath& file, const QByteArray& bytes, int permissions = 0644,
                                QString* errorMessage = nullptr, bool durable = true);
    static bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions = 0644,
                                QString* errorMessage = nullptr);

    // Renames a file that could not be read to "<name>.unreadable-<yyyyMMdd-HHmmss>" (a link to
    // "<name>.link-..."), so the next save cannot overwrite it. Returns the new path, or an empty
    // string when nothing was moved.
    static QString setAside(const ConfinedPath& file);

    // Makes sure a regular file is at the path: creates it empty with the given permissions when
    // missing, after moving aside anything else found there (a link, a FIFO, a folder). An
    // existing regular file keeps its content. False when no regular file could be made.
    static bool prepareRegularFile(const ConfinedPath& file, int permissions, QString* errorMessage = nullptr);

    // Deletes the file when it is a regular file; a missing file counts as deleted. Anything
    // else (a link, a folder) stays and the answer is false, with the reason.
    static bool removeRegularFile(const ConfinedPath& file, QString* errorMessage = nullptr);

    // True for the names of the temporary files writeAtomically makes: ".<name>.tmp-XXXXXX".
    static bool isTemporaryName(const QString& name);
};
