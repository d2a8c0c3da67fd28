/*
 * Converts the preferences record to and from settings.json through JsonFields, which parses
 * against a shape that caps the object at ReadLimits::maximumSettingsKeys keys. decode reads the
 * current form field by field and turns any JsonFormatError into an empty result. decodeOlderForm
 * parses with the same shape but keeps only Boolean values, and hands them back by key for the
 * caller to map.
 */
#include "AppSettings.h"

#include "JsonFields.h"
#include "JsonFormatError.h"
#include "ReadLimits.h"

namespace {

// Both forms are one flat object; every key is read, since the older form's are all flags.
const JsonShape& settingsShape()
{
    // A function-local static, so the shape is built once, on first use, and shared by both
    // decoders.
    static const JsonShape settings =
        JsonShape::map("preferences", ReadLimits::maximumSettingsKeys, JsonShape::value());
    return settings;
}

} // namespace

QByteArray AppSettings::encode() const
{
    Json object;
    object["confirmCloseTab"] = confirmCloseTab;
    object["enableSyntaxHighlighting"] = enableSyntaxHighlighting;
    object["enableAutosuggestions"] = enableAutosuggestions;
    // An absent inheritTabHistory or theme is left out of the JSON entirely, not written as null.
    if (inheritTabHistory)
        object["inheritTabHistory"] = *inheritTabHistory;
    object["terminalFontSize"] = terminalFontSize;
    if (theme)
        object["theme"] = JsonFields::string(theme->rawValue());
    return JsonFields::dump(object);
}

std::optional<AppSettings> AppSettings::decode(const QByteArray& bytes)
{
    try {
        const Json object = JsonFields::parse(bytes, settingsShape());
        JsonFields::requireObject(object, "settings");
        AppSettings settings;
        settings.confirmCloseTab = JsonFields::requireBool(object, "confirmCloseTab");
        settings.enableSyntaxHighlighting = JsonFields::requireBool(object, "enableSyntaxHighlighting");
        settings.enableAutosuggestions = JsonFields::requireBool(object, "enableAutosuggestions");
        settings.inheritTabHistory = JsonFields::optionalBool(object, "inheritTabHistory");
        settings.terminalFontSize = JsonFields::requireNumber(object, "terminalFontSize");
        if (const auto themeName = JsonFields::optionalString(object, "theme")) {
            settings.theme = WorkspaceTheme::fromRawValue(*themeName);
            // fromRawValue gives none for a name it does not know. The whole record is then
            // refused rather than read with no theme.
            if (!settings.theme)
                return std::nullopt;
        }
        return settings;
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

std::optional<QHash<QString, bool>> AppSettings::decodeOlderForm(const QByteArray& bytes)
{
    try {
        const Json object = JsonFields::parse(bytes, settingsShape());
        // This path walks items() directly, so a top-level array or scalar must be refused before
        // the loop.
        if (!object.is_object())
            return std::nullopt;
        QHash<QString, bool> values;
        for (const auto& [key, value] : object.items()) {
            // One value that is not a Boolean refuses the whole record, so a partly converted map
            // never reaches the caller.
            if (!value.is_boolean())
                return std::nullopt;
            values.insert(QString::fromStdString(key), value.get<bool>());
        }
        return values;
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}
