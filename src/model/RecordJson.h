#pragma once

#include "JsonFields.h"
#include "SavedLayout.h"
#include "TabItem.h"
#include "WindowLayoutSnapshot.h"
#include "Workspace.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The JSON form of the stored records: keys in field order, ids in upper case, absent optionals
// left out. Reading is strict: a record with a missing, null or mistyped required key throws
// JsonFormatError, and with it the list and the file that hold it; unknown keys are ignored.
// Reading also mends what it can use after a change (a frame out of range, a window without
// tabs, a history path outside the history folder, a name too long to show); each mend is described in `repairs`, when
// given, so the caller can save the mended records and tell the user once.
class RecordJson
{
public:
    using Repairs = QStringList;

    static Json toJson(const TabItem& tab);
    static Json toJson(const Workspace& workspace);
    static Json toJson(const WindowLayoutSnapshot& snapshot);
    static Json toJson(const SavedLayout& layout);

    // A history path that is not a file of ~/.tarnwick/history is replaced by the tab's default
    // path: stored files are not trusted to name the file a shell writes or a close deletes.
    static TabItem tabFromJson(const Json& object, Repairs* repairs = nullptr);
    // A window without tabs gets one "Tab 1" in the home folder, whose id follows from the
    // window's, so a window read again before its repair was saved gets the same tab back.
    static Workspace workspaceFromJson(const Json& object, Repairs* repairs = nullptr);
    static WindowLayoutSnapshot snapshotFromJson(const Json& object, Repairs* repairs = nullptr);
    static SavedLayout layoutFromJson(const Json& object, Repairs* repairs = nullptr);

    static Json workspacesToJson(const QList<Workspace>& workspaces);
    static Json layoutsToJson(const QList<SavedLayout>& layouts);
    // A bad element is named in the error by its place: "window 2: tab 1: "id": not a UUID".
    static QList<Workspace> workspacesFromJson(const Json& array, Repairs* repairs = nullptr);
    static QList<SavedLayout> layoutsFromJson(const Json& array, Repairs* repairs = nullptr);
    // What the readers above use of a list of windows or layouts, with the limits of ReadLimits.
    static const JsonShape& workspacesShape();
    static const JsonShape& layoutsShape();

    // Whole files: compact UTF-8 text of one array; decoding gives none for anything unreadable,
    // and `error`, when given, says why in the reader's own words (line and column for JSON).
    static QByteArray encodeWorkspaces(const QList<Workspace>& workspaces);
    static QByteArray encodeLayouts(const QList<SavedLayout>& layouts);
    static std::optional<QList<Workspace>> decodeWorkspaces(const QByteArray& bytes, QString* error = nullptr,
                                                            Repairs* repairs = nullptr);
    static std::optional<QList<SavedLayout>> decodeLayouts(const QByteArray& bytes, QString* error = nullptr,
                                                           Repairs* repairs = nullptr);
};
