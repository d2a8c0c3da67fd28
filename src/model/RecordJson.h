#pragma once

#include "JsonFields.h"
#include "SavedLayout.h"
#include "TabItem.h"
#include "WindowLayoutSnapshot.h"
#include "Workspace.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The JSON form of the stored records: keys in field order, ids in upper case, absent optionals
// left out. Reading is strict: a record with a missing, null or mistyped required key throws
// JsonFormatError, and with it the list and the file that hold it; unknown keys are ignored.
class RecordJson
{
public:
    static Json toJson(const TabItem& tab);
    static Json toJson(const Workspace& workspace);
    static Json toJson(const WindowLayoutSnapshot& snapshot);
    static Json toJson(const SavedLayout& layout);

    // A history path that is not a file of ~/.tarnwick/history is replaced by the tab's default
    // path: stored files are not trusted to name the file a shell writes or a close deletes.
    static TabItem tabFromJson(const Json& object);
    static Workspace workspaceFromJson(const Json& object);
    static WindowLayoutSnapshot snapshotFromJson(const Json& object);
    static SavedLayout layoutFromJson(const Json& object);

    static Json workspacesToJson(const QList<Workspace>& workspaces);
    static Json layoutsToJson(const QList<SavedLayout>& layouts);
    static QList<Workspace> workspacesFromJson(const Json& array);
    static QList<SavedLayout> layoutsFromJson(const Json& array);

    // Whole files: compact UTF-8 text of one array; decoding gives none for anything unreadable.
    static QByteArray encodeWorkspaces(const QList<Workspace>& workspaces);
    static QByteArray encodeLayouts(const QList<SavedLayout>& layouts);
    static std::optional<QList<Workspace>> decodeWorkspaces(const QByteArray& bytes);
    static std::optional<QList<SavedLayout>> decodeLayouts(const QByteArray& bytes);
};
