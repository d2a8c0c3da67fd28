/*
 * Writes and reads the backup JSON. encode sets each key in turn and leaves out any optional field
 * that is unset. decode parses against backupShape, requires every mandatory key with its type,
 * and reads each optional key only when it is present and not null. Any JsonFormatError raised
 * while decoding becomes nullopt, so a caller gets either a whole document or nothing at all.
 */
#include "AppExportData.h"

#include "JsonFields.h"
#include "JsonFormatError.h"
#include "ReadLimits.h"
#include "RecordJson.h"

#include <cmath>

QByteArray AppExportData::encode() const
{
    Json object;
    object["appVersion"] = JsonFields::string(appVersion);
    // An unset workspaces field leaves the key out rather than writing null. decode treats a
    // missing key and a null one the same way.
    if (workspaces)
        object["workspaces"] = RecordJson::workspacesToJson(*workspaces);
    object["savedLayouts"] = RecordJson::layoutsToJson(savedLayouts);
    object["confirmCloseTab"] = confirmCloseTab;
    object["enableSyntaxHighlighting"] = enableSyntaxHighlighting;
    object["enableAutosuggestions"] = enableAutosuggestions;
    if (inheritTabHistory)
        object["inheritTabHistory"] = *inheritTabHistory;
    if (terminalFontSize)
        object["terminalFontSize"] = *terminalFontSize;
    // Histories are written as one JSON object whose keys are the tab ids and whose values are the
    // history text.
    if (tabHistories) {
        Json histories = Json::object();
        for (auto it = tabHistories->cbegin(); it != tabHistories->cend(); ++it)
            histories[it.key().toStdString()] = JsonFields::string(it.value());
        object["tabHistories"] = std::move(histories);
    }
    return JsonFields::dump(object, 2);
}

namespace {

QMap<QString, QString> historiesFromJson(const Json& value)
{
    if (!value.is_object())
        throw JsonFormatError("tabHistories: expected an object");
    QMap<QString, QString> histories;
    // A single non-text entry refuses the whole backup, not just that tab's history.
    for (const auto& [key, text] : value.items()) {
        if (!text.is_string())
            throw JsonFormatError("tabHistories: expected text for every tab");
        histories.insert(QString::fromStdString(key), QString::fromStdString(text.get<std::string>()));
    }
    return histories;
}

// The keys a backup is read by; anything else in it is passed over unbuilt.
const JsonShape& backupShape()
{
    // Built once on first use. The histories map is given ReadLimits::maximumHistoryEntries as its
    // limit and takes any value per key; historiesFromJson then checks that each value is text.
    static const JsonShape backup = JsonShape::record({
        {"appVersion", JsonShape::value()},
        {"workspaces", RecordJson::workspacesShape()},
        {"savedLayouts", RecordJson::layoutsShape()},
        {"confirmCloseTab", JsonShape::value()},
        {"enableSyntaxHighlighting", JsonShape::value()},
        {"enableAutosuggestions", JsonShape::value()},
        {"inheritTabHistory", JsonShape::value()},
        {"terminalFontSize", JsonShape::value()},
        {"tabHistories", JsonShape::map("command histories", ReadLimits::maximumHistoryEntries, JsonShape::value())},
    });
    return backup;
}

} // namespace

std::optional<AppExportData> AppExportData::decode(const QByteArray& bytes)
{
    try {
        const Json object = JsonFields::parse(bytes, backupShape());
        JsonFields::requireObject(object, "backup");
        AppExportData data;
        data.appVersion = JsonFields::requireString(object, "appVersion");
        // A null workspaces value leaves the field unset, just as a missing key does, which
        // matches what encode writes.
        if (object.contains("workspaces") && !object["workspaces"].is_null())
            data.workspaces = RecordJson::workspacesFromJson(JsonFields::requireArray(object, "workspaces"));
        data.savedLayouts = RecordJson::layoutsFromJson(JsonFields::requireArray(object, "savedLayouts"));
        data.confirmCloseTab = JsonFields::requireBool(object, "confirmCloseTab");
        data.enableSyntaxHighlighting = JsonFields::requireBool(object, "enableSyntaxHighlighting");
        data.enableAutosuggestions = JsonFields::requireBool(object, "enableAutosuggestions");
        data.inheritTabHistory = JsonFields::optionalBool(object, "inheritTabHistory");
        if (object.contains("terminalFontSize") && !object["terminalFontSize"].is_null())
            data.terminalFontSize = JsonFields::requireNumber(object, "terminalFontSize");
        if (object.contains("tabHistories") && !object["tabHistories"].is_null())
            data.tabHistories = historiesFromJson(object["tabHistories"]);
        return data;
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}
