#include "RecordJson.h"

#include "AppPaths.h"
#include "FrameLimits.h"
#include "JsonFormatError.h"

namespace {

void requireArray(const Json& value, std::string_view what)
{
    if (!value.is_array())
        throw JsonFormatError(std::string(what) + ": expected an array");
}

template <typename Record, typename Read>
QList<Record> listFromJson(const Json& array, std::string_view what, Read read)
{
    requireArray(array, what);
    QList<Record> records;
    records.reserve(qsizetype(array.size()));
    for (const Json& element : array)
        records.append(read(element));
    return records;
}

template <typename Record>
Json listToJson(const QList<Record>& records)
{
    Json array = Json::array();
    for (const Record& record : records)
        array.push_back(RecordJson::toJson(record));
    return array;
}

template <typename Decode>
auto decodeFile(const QByteArray& bytes, Decode decode) -> std::optional<decltype(decode(Json()))>
{
    try {
        return decode(JsonFields::parse(bytes));
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

// A frame is stored as four numbers in every record that has one; kept within FrameLimits both ways.
void writeFrame(Json& object, double x, double y, double width, double height)
{
    object["x"] = FrameLimits::coordinate(x);
    object["y"] = FrameLimits::coordinate(y);
    object["width"] = FrameLimits::extent(width);
    object["height"] = FrameLimits::extent(height);
}

template <typename Record>
void readFrame(const Json& object, Record& record)
{
    record.x = FrameLimits::coordinate(JsonFields::requireNumber(object, "x"));
    record.y = FrameLimits::coordinate(JsonFields::requireNumber(object, "y"));
    record.width = FrameLimits::extent(JsonFields::requireNumber(object, "width"));
    record.height = FrameLimits::extent(JsonFields::requireNumber(object, "height"));
}

} // namespace

Json RecordJson::toJson(const TabItem& tab)
{
    Json object;
    object["id"] = JsonFields::uuid(tab.id);
    object["title"] = JsonFields::string(tab.title);
    object["workingDirectory"] = JsonFields::string(tab.workingDirectory);
    object["customHistoryPath"] = JsonFields::string(tab.customHistoryPath);
    return object;
}

Json RecordJson::toJson(const Workspace& workspace)
{
    Json object;
    object["id"] = JsonFields::uuid(workspace.id);
    object["name"] = JsonFields::string(workspace.name);
    writeFrame(object, workspace.x, workspace.y, workspace.width, workspace.height);
    object["isMinimized"] = workspace.isMinimized;
    object["isMaximized"] = workspace.isMaximized;
    object["tabs"] = listToJson(workspace.tabs);
    if (workspace.activeTabId)
        object["activeTabId"] = JsonFields::uuid(*workspace.activeTabId);
    return object;
}

Json RecordJson::toJson(const WindowLayoutSnapshot& snapshot)
{
    Json object;
    object["id"] = JsonFields::uuid(snapshot.id);
    writeFrame(object, snapshot.x, snapshot.y, snapshot.width, snapshot.height);
    if (snapshot.isMinimized)
        object["isMinimized"] = *snapshot.isMinimized;
    return object;
}

Json RecordJson::toJson(const SavedLayout& layout)
{
    Json object;
    object["id"] = JsonFields::uuid(layout.id);
    object["name"] = JsonFields::string(layout.name);
    object["snapshots"] = listToJson(layout.snapshots);
    return object;
}

TabItem RecordJson::tabFromJson(const Json& object)
{
    JsonFields::requireObject(object, "tab");
    TabItem tab;
    tab.id = JsonFields::requireUuid(object, "id");
    tab.title = JsonFields::requireString(object, "title");
    tab.workingDirectory = JsonFields::requireString(object, "workingDirectory");
    const QString historyPath = JsonFields::requireString(object, "customHistoryPath");
    tab.customHistoryPath = AppPaths::isInsideHistoryDirectory(historyPath)
                                ? historyPath
                                : AppPaths::defaultHistoryPath(tab.id);
    return tab;
}

Workspace RecordJson::workspaceFromJson(const Json& object)
{
    JsonFields::requireObject(object, "workspace");
    Workspace workspace;
    workspace.id = JsonFields::requireUuid(object, "id");
    workspace.name = JsonFields::requireString(object, "name");
    readFrame(object, workspace);
    workspace.isMinimized = JsonFields::requireBool(object, "isMinimized");
    workspace.isMaximized = JsonFields::requireBool(object, "isMaximized");
    workspace.tabs = listFromJson<TabItem>(JsonFields::requireArray(object, "tabs"), "tabs",
                                           &RecordJson::tabFromJson);
    workspace.activeTabId = JsonFields::optionalUuid(object, "activeTabId");
    if (workspace.tabs.isEmpty()) {
        // A window without a tab would show a header with no shell: an empty list reads as the
        // record's default, one "Tab 1" in the home folder, which is also the active tab unless
        // the file names one.
        workspace = Workspace(workspace.id, workspace.name, workspace.x, workspace.y, workspace.width,
                              workspace.height, workspace.isMinimized, workspace.isMaximized, {},
                              workspace.activeTabId);
    }
    return workspace;
}

WindowLayoutSnapshot RecordJson::snapshotFromJson(const Json& object)
{
    JsonFields::requireObject(object, "snapshot");
    WindowLayoutSnapshot snapshot;
    snapshot.id = JsonFields::requireUuid(object, "id");
    readFrame(object, snapshot);
    snapshot.isMinimized = JsonFields::optionalBool(object, "isMinimized");
    return snapshot;
}

SavedLayout RecordJson::layoutFromJson(const Json& object)
{
    JsonFields::requireObject(object, "layout");
    SavedLayout layout;
    layout.id = JsonFields::requireUuid(object, "id");
    layout.name = JsonFields::requireString(object, "name");
    layout.snapshots = listFromJson<WindowLayoutSnapshot>(
        JsonFields::requireArray(object, "snapshots"), "snapshots", &RecordJson::snapshotFromJson);
    return layout;
}

Json RecordJson::workspacesToJson(const QList<Workspace>& workspaces)
{
    return listToJson(workspaces);
}

Json RecordJson::layoutsToJson(const QList<SavedLayout>& layouts)
{
    return listToJson(layouts);
}

QList<Workspace> RecordJson::workspacesFromJson(const Json& array)
{
    return listFromJson<Workspace>(array, "workspaces", &RecordJson::workspaceFromJson);
}

QList<SavedLayout> RecordJson::layoutsFromJson(const Json& array)
{
    return listFromJson<SavedLayout>(array, "layouts", &RecordJson::layoutFromJson);
}

QByteArray RecordJson::encodeWorkspaces(const QList<Workspace>& workspaces)
{
    return JsonFields::dump(workspacesToJson(workspaces));
}

QByteArray RecordJson::encodeLayouts(const QList<SavedLayout>& layouts)
{
    return JsonFields::dump(layoutsToJson(layouts));
}

std::optional<QList<Workspace>> RecordJson::decodeWorkspaces(const QByteArray& bytes)
{
    return decodeFile(bytes, &RecordJson::workspacesFromJson);
}

std::optional<QList<SavedLayout>> RecordJson::decodeLayouts(const QByteArray& bytes)
{
    return decodeFile(bytes, &RecordJson::layoutsFromJson);
}
