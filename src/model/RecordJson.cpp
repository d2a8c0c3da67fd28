/*
 * Converts windows, tabs and saved layouts between their records and JSON, and decodes whole files
 * into lists of them. Decoding parses the bytes against a shape with count limits, then reads each
 * record, clamping frames, cutting long names and replacing history paths outside their directory,
 * and notes each such change as a repair. A format error anywhere is thrown, gains the position of
 * each enclosing element on the way out, and decodeFile turns it into an error string with no
 * result. Encoding writes the same keys the readers take, with frames clamped again.
 */
#include "RecordJson.h"

#include "AppPaths.h"
#include "FrameLimits.h"
#include "JsonFormatError.h"
#include "ReadLimits.h"

namespace {

void requireArray(const Json& value, std::string_view what)
{
    if (!value.is_array())
        throw JsonFormatError("expected an array for " + std::string(what) + ", found " + value.type_name());
}

// Each element is read in turn; an error names the element's place ("tab 2: ...") so the
// reason for refusing a file points at the record that caused it.
template <typename Record, typename Read>
QList<Record> listFromJson(const Json& array, std::string_view what, std::string_view element, Read read)
{
    requireArray(array, what);
    QList<Record> records;
    // The count is known in advance, so the list is sized once.
    records.reserve(qsizetype(array.size()));
    std::size_t position = 0;
    for (const Json& item : array) {
        ++position;
        try {
            records.append(read(item));
        } catch (const JsonFormatError& error) {
            // Prefixes nest as the error unwinds: a bad field in the second tab of the third
            // window reads "window 3: tab 2: ...".
            throw JsonFormatError(std::string(element) + " " + std::to_string(position) + ": " + error.what());
        }
    }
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
auto decodeFile(const QByteArray& bytes, const JsonShape& shape, QString* error, Decode decode)
    -> std::optional<decltype(decode(Json()))>
{
    try {
        // The parse and the record readers may both throw JsonFormatError; either way the result
        // is empty and the message goes to error.
        return decode(JsonFields::parse(bytes, shape));
    } catch (const JsonFormatError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
}

// Where a window's default tab comes from: the same window id always gives the same tab id.
const QUuid defaultTabNamespace(QStringLiteral("6f1c2b0e-5a8d-4c3e-9b7a-2d4e8f0a1c3b"));

// A frame is stored as four numbers in every record that has one; kept within FrameLimits both ways.
void writeFrame(Json& object, double x, double y, double width, double height)
{
    // Clamped on writing too, so a record holding an out-of-range frame is not written as it
    // stands.
    object["x"] = FrameLimits::coordinate(x);
    object["y"] = FrameLimits::coordinate(y);
    object["width"] = FrameLimits::extent(width);
    object["height"] = FrameLimits::extent(height);
}

// True when a value had to be brought within FrameLimits.
template <typename Record>
bool readFrame(const Json& object, Record& record)
{
    const double x = JsonFields::requireNumber(object, "x");
    const double y = JsonFields::requireNumber(object, "y");
    const double width = JsonFields::requireNumber(object, "width");
    const double height = JsonFields::requireNumber(object, "height");
    record.x = FrameLimits::coordinate(x);
    record.y = FrameLimits::coordinate(y);
    record.width = FrameLimits::extent(width);
    record.height = FrameLimits::extent(height);
    // Compares the clamped values with those read: if FrameLimits::extent changes a width, this is
    // true and the caller notes a repair.
    return record.x != x || record.y != y || record.width != width || record.height != height;
}

void note(RecordJson::Repairs* repairs, const QString& text)
{
    if (repairs)
        repairs->append(text);
}

QString readName(const Json& object, std::string_view key, RecordJson::Repairs* repairs, const QString& what)
{
    bool cut = false;
    // requireName sets cut when it shortened the name; the note then quotes the shortened name.
    const QString name = JsonFields::requireName(object, key, &cut);
    if (cut)
        note(repairs, QStringLiteral("%1 \"%2\" was longer than %3 characters and was cut")
                          .arg(what, name, QString::number(ReadLimits::maximumNameLength)));
    return name;
}

// The keys given as plain values are appended after the nested entries passed in more.
JsonShape recordOfValues(std::initializer_list<const char*> keys, std::vector<std::pair<std::string, JsonShape>> more = {})
{
    for (const char* key : keys)
        more.emplace_back(key, JsonShape::value());
    return JsonShape::record(std::move(more));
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
    // The active tab is written only when there is one, matching the optional read.
    if (workspace.activeTabId)
        object["activeTabId"] = JsonFields::uuid(*workspace.activeTabId);
    return object;
}

Json RecordJson::toJson(const WindowLayoutSnapshot& snapshot)
{
    Json object;
    object["id"] = JsonFields::uuid(snapshot.id);
    writeFrame(object, snapshot.x, snapshot.y, snapshot.width, snapshot.height);
    // Likewise, a snapshot's minimized state is written only when set.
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

TabItem RecordJson::tabFromJson(const Json& object, Repairs* repairs)
{
    JsonFields::requireObject(object, "tab");
    TabItem tab;
    tab.id = JsonFields::requireUuid(object, "id");
    tab.title = readName(object, "title", repairs, QStringLiteral("the title of tab"));
    tab.workingDirectory = JsonFields::requireString(object, "workingDirectory");
    const QString historyPath = JsonFields::requireString(object, "customHistoryPath");
    // Start from the tab's own default history path and keep the stored one only when it lies
    // inside the history directory; otherwise a repair is noted.
    tab.customHistoryPath = AppPaths::defaultHistoryPath(tab.id);
    if (AppPaths::isInsideHistoryDirectory(historyPath))
        tab.customHistoryPath = historyPath;
    else
        note(repairs, QStringLiteral("tab \"%1\" named a history file outside %2 (%3) and now uses its own")
                          .arg(tab.title, AppPaths::historyDirectory(), historyPath));
    return tab;
}

Workspace RecordJson::workspaceFromJson(const Json& object, Repairs* repairs)
{
    JsonFields::requireObject(object, "workspace");
    Workspace workspace;
    workspace.id = JsonFields::requireUuid(object, "id");
    workspace.name = readName(object, "name", repairs, QStringLiteral("the name of window"));
    // Built after readName, so the label quotes the name as cut.
    const QString label = QStringLiteral("window \"%1\": ").arg(workspace.name);
    if (readFrame(object, workspace))
        note(repairs, label + QStringLiteral("its frame lay out of range and was brought within it"));
    workspace.isMinimized = JsonFields::requireBool(object, "isMinimized");
    workspace.isMaximized = JsonFields::requireBool(object, "isMaximized");
    // Tab repairs are gathered separately so that each one can carry this window's label in front.
    Repairs tabRepairs;
    workspace.tabs = listFromJson<TabItem>(JsonFields::requireArray(object, "tabs"), "tabs", "tab",
                                           [&](const Json& tab) { return tabFromJson(tab, &tabRepairs); });
    for (const QString& repair : std::as_const(tabRepairs))
        note(repairs, label + repair);
    workspace.activeTabId = JsonFields::optionalUuid(object, "activeTabId");
    if (workspace.tabs.isEmpty()) {
        // A window without a tab would show a header with no shell: it gets the record's default,
        // one "Tab 1" in the home folder, which is also the active tab unless the file names one.
        const QUuid tabId = QUuid::createUuidV5(defaultTabNamespace, workspace.id.toRfc4122());
        workspace.tabs = {TabItem(tabId, QStringLiteral("Tab 1"), AppPaths::homeDirectory())};
        if (!workspace.activeTabId)
            workspace.activeTabId = tabId;
        note(repairs, label + QStringLiteral("it had no tabs and got \"Tab 1\""));
    }
    return workspace;
}

WindowLayoutSnapshot RecordJson::snapshotFromJson(const Json& object, Repairs* repairs)
{
    JsonFields::requireObject(object, "snapshot");
    WindowLayoutSnapshot snapshot;
    snapshot.id = JsonFields::requireUuid(object, "id");
    if (readFrame(object, snapshot))
        note(repairs, QStringLiteral("a frame lay out of range and was brought within it"));
    snapshot.isMinimized = JsonFields::optionalBool(object, "isMinimized");
    return snapshot;
}

SavedLayout RecordJson::layoutFromJson(const Json& object, Repairs* repairs)
{
    JsonFields::requireObject(object, "layout");
    SavedLayout layout;
    layout.id = JsonFields::requireUuid(object, "id");
    layout.name = readName(object, "name", repairs, QStringLiteral("the name of layout"));
    Repairs snapshotRepairs;
    layout.snapshots = listFromJson<WindowLayoutSnapshot>(
        JsonFields::requireArray(object, "snapshots"), "snapshots", "snapshot",
        [&](const Json& snapshot) { return snapshotFromJson(snapshot, &snapshotRepairs); });
    // Every out-of-range snapshot gives the same text, so duplicates collapse to one note per
    // layout.
    snapshotRepairs.removeDuplicates();
    for (const QString& repair : std::as_const(snapshotRepairs))
        note(repairs, QStringLiteral("layout \"%1\": ").arg(layout.name) + repair);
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

QList<Workspace> RecordJson::workspacesFromJson(const Json& array, Repairs* repairs)
{
    return listFromJson<Workspace>(array, "the list of windows", "window",
                                   [&](const Json& workspace) { return workspaceFromJson(workspace, repairs); });
}

QList<SavedLayout> RecordJson::layoutsFromJson(const Json& array, Repairs* repairs)
{
    return listFromJson<SavedLayout>(array, "the list of layouts", "layout",
                                     [&](const Json& layout) { return layoutFromJson(layout, repairs); });
}

const JsonShape& RecordJson::workspacesShape()
{
    // Built once, on the first call; the window record nests the tab shape under "tabs", limited
    // to maximumTabsPerWindow.
    static const JsonShape tab = recordOfValues({"id", "title", "workingDirectory", "customHistoryPath"});
    static const JsonShape windows = JsonShape::list(
        "windows", ReadLimits::maximumWindows,
        recordOfValues({"id", "name", "x", "y", "width", "height", "isMinimized", "isMaximized", "activeTabId"},
                       {{"tabs", JsonShape::list("tabs in one window", ReadLimits::maximumTabsPerWindow, tab)}}));
    return windows;
}

const JsonShape& RecordJson::layoutsShape()
{
    static const JsonShape snapshot = recordOfValues({"id", "x", "y", "width", "height", "isMinimized"});
    // The snapshot list is limited to maximumSnapshotsPerLayout, which equals the window limit.
    static const JsonShape layouts = JsonShape::list(
        "layouts", ReadLimits::maximumLayouts,
        recordOfValues({"id", "name"}, {{"snapshots", JsonShape::list("snapshots in one layout",
                                                                      ReadLimits::maximumSnapshotsPerLayout, snapshot)}}));
    return layouts;
}

QByteArray RecordJson::encodeWorkspaces(const QList<Workspace>& workspaces)
{
    return JsonFields::dump(workspacesToJson(workspaces));
}

QByteArray RecordJson::encodeLayouts(const QList<SavedLayout>& layouts)
{
    return JsonFields::dump(layoutsToJson(layouts));
}

std::optional<QList<Workspace>> RecordJson::decodeWorkspaces(const QByteArray& bytes, QString* error,
                                                             Repairs* repairs)
{
    Repairs found;
    // Repairs go to a local list first and reach the caller only when the whole file decoded, so a
    // refused file adds no notes.
    auto workspaces = decodeFile(bytes, workspacesShape(), error, [&](const Json& array) { return workspacesFromJson(array, &found); });
    if (workspaces && repairs)
        *repairs += found;
    return workspaces;
}

std::optional<QList<SavedLayout>> RecordJson::decodeLayouts(const QByteArray& bytes, QString* error,
                                                            Repairs* repairs)
{
    Repairs found;
    auto layouts = decodeFile(bytes, layoutsShape(), error, [&](const Json& array) { return layoutsFromJson(array, &found); });
    if (layouts && repairs)
        *repairs += found;
    return layouts;
}
