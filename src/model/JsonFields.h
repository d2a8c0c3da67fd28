#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>

using Json = nlohmann::ordered_json;

// Strict access to the keys of a stored JSON object: every value's JSON type is checked, a
// required key that is missing or null throws JsonFormatError, an optional key that is missing or
// null reads as absent.
class JsonFields
{
public:
    static void requireObject(const Json& value, std::string_view what);
    static const Json& requireArray(const Json& object, std::string_view key);
    static QString requireString(const Json& object, std::string_view key);
    static bool requireBool(const Json& object, std::string_view key);
    static double requireNumber(const Json& object, std::string_view key);
    static QUuid requireUuid(const Json& object, std::string_view key);

    static std::optional<bool> optionalBool(const Json& object, std::string_view key);
    static std::optional<QUuid> optionalUuid(const Json& object, std::string_view key);
    static std::optional<QString> optionalString(const Json& object, std::string_view key);

    static Json string(const QString& text);
    static Json uuid(const QUuid& id);

    // Deeper than this, a document is none of ours: the stored records nest five levels at most.
    static constexpr int maximumNesting = 32;

    // Parses bytes as JSON; throws JsonFormatError on any syntax error, number overflow included,
    // and on nesting deeper than maximumNesting, which is refused before anything is built.
    static Json parse(const QByteArray& bytes);
    // True when arrays and objects nest no deeper than maximumNesting. One pass over the bytes,
    // no memory: brackets inside strings do not count.
    static bool nestingWithinLimit(const QByteArray& bytes);
    // Compact UTF-8 text; invalid text is replaced rather than refused so a save never fails on it.
    static QByteArray dump(const Json& value, int indent = -1);

private:
    static const Json* find(const Json& object, std::string_view key);
    static const Json& require(const Json& object, std::string_view key);
};
