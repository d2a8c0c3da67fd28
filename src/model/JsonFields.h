#pragma once

#include "JsonShape.h"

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
    // A name as it is shown: cut to ReadLimits::maximumNameLength with the mark "…" when longer,
    // and then `cut`, when given, is set. Only the part that is kept is decoded.
    static QString requireName(const Json& object, std::string_view key, bool* cut = nullptr);

    static std::optional<bool> optionalBool(const Json& object, std::string_view key);
    static std::optional<QUuid> optionalUuid(const Json& object, std::string_view key);
    static std::optional<QString> optionalString(const Json& object, std::string_view key);

    static Json string(const QString& text);
    static Json uuid(const QUuid& id);

    // Deeper than this, a document is none of ours: the stored records nest five levels at most.
    static constexpr int maximumNesting = 32;

    // Parses bytes as JSON of the given shape while it reads them; throws JsonFormatError on any
    // syntax error, number overflow included, on nesting deeper than maximumNesting and on a list
    // or map longer than its shape allows (or more than ReadLimits::maximumElements of them in
    // all), each as soon as it is met, so a refused file never costs more than what came before.
    // Keys the shape does not read are skipped unbuilt.
    static Json parse(const QByteArray& bytes, const JsonShape& shape);
    // The parser's own words without its internal tag: "[json.exception.parse_error.101] parse
    // error at line 1, column 9: ..." becomes "parse error at line 1, column 9: ...". Its excerpt
    // of the text read last is bounded, so a huge bad token cannot make a huge message.
    static std::string readerReason(const std::string& what);
    // Compact UTF-8 text; invalid text is replaced rather than refused so a save never fails on it.
    static QByteArray dump(const Json& value, int indent = -1);

private:
    static const Json* find(const Json& object, std::string_view key);
    static const Json& require(const Json& object, std::string_view key);
};
