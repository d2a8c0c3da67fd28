/*
 * Gives typed access to stored JSON, and parses and dumps it. Each require call goes through find
 * and require, which treat a null value like a missing key. It then checks the JSON type and
 * throws JsonFormatError naming the key through fail. The optional calls return nullopt for an
 * absent or null key and otherwise apply the same strict check. parse feeds the SAX reader into
 * ShapedJsonBuilder and rewraps the library's own exception, so callers catch one error type.
 */
#include "JsonFields.h"

#include "JsonFormatError.h"
#include "NameLength.h"
#include "ShapedJsonBuilder.h"
#include "UuidText.h"

#include <cmath>
#include <string>

namespace {

// The message is the quoted key, then the problem, for example "name": expected a string.
[[noreturn]] void fail(std::string_view key, std::string_view problem)
{
    throw JsonFormatError("\"" + std::string(key) + "\": " + std::string(problem));
}

} // namespace

void JsonFields::requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        fail(what, "expected an object");
}

const Json* JsonFields::find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    // Null counts as missing, so a stored null never reaches a type check.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& JsonFields::require(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value)
        fail(key, "missing");
    return *value;
}

const Json& JsonFields::requireArray(const Json& object, std::string_view key)
{
    const Json& value = require(object, key);
    if (!value.is_array())
        fail(key, "expected an array");
    return value;
}

QString JsonFields::requireString(const Json& object, std::string_view key)
{
    const Json& value = require(object, key);
    if (!value.is_string())
        fail(key, "expected a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool JsonFields::requireBool(const Json& object, std::string_view key)
{
    const Json& value = require(object, key);
    if (!value.is_boolean())
        fail(key, "expected true or false");
    return value.get<bool>();
}

double JsonFields::requireNumber(const Json& object, std::string_view key)
{
    const Json& value = require(object, key);
    if (!value.is_number())
        fail(key, "expected a number");
    // The parser refuses overflow, but a Json built in memory can still hold NaN or infinity, so
    // the result is tested as well.
    const double number = value.get<double>();
    if (!std::isfinite(number))
        fail(key, "expected a finite number");
    return number;
}

QUuid JsonFields::requireUuid(const Json& object, std::string_view key)
{
    const Json& value = require(object, key);
    if (!value.is_string())
        fail(key, "expected a UUID string");
    const auto id = UuidText::parse(value.get_ref<const std::string&>());
    if (!id)
        fail(key, "not a UUID");
    return *id;
}

QString JsonFields::requireName(const Json& object, std::string_view key, bool* cut)
{
    const Json& value = require(object, key);
    if (!value.is_string())
        fail(key, "expected a string");
    const std::string& text = value.get_ref<const std::string&>();
    const QString name = NameLength::cutUtf8(text);
    // cut is set only when the kept text ends in the mark and differs from the stored bytes. A
    // stored name that already ended in the mark and fit comes back equal, so it is not reported
    // as cut.
    if (cut)
        *cut = name.endsWith(NameLength::mark) && name.toUtf8() != QByteArray(text.data(), qsizetype(text.size()));
    return name;
}

std::optional<bool> JsonFields::optionalBool(const Json& object, std::string_view key)
{
    // find is asked first, so a missing or null key gives nullopt. A present key of the wrong type
    // still throws, through the require call; the two optionals below work the same way.
    if (!find(object, key))
        return std::nullopt;
    return requireBool(object, key);
}

std::optional<QUuid> JsonFields::optionalUuid(const Json& object, std::string_view key)
{
    if (!find(object, key))
        return std::nullopt;
    return requireUuid(object, key);
}

std::optional<QString> JsonFields::optionalString(const Json& object, std::string_view key)
{
    if (!find(object, key))
        return std::nullopt;
    return requireString(object, key);
}

Json JsonFields::string(const QString& text)
{
    return text.toStdString();
}

Json JsonFields::uuid(const QUuid& id)
{
    return UuidText::canonicalUtf8(id);
}

std::string JsonFields::readerReason(const std::string& what)
{
    std::string reason = what;
    // rfind at position 0 is a prefix test: only a message that starts with the library's tag
    // loses it, up to and including "] ".
    if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = reason.find("] ");
        if (end != std::string::npos)
            reason.erase(0, end + 2);
    }
    // A longer reason keeps its first 240 characters plus "...", so the result never exceeds 243.
    constexpr std::size_t longest = 240;
    if (reason.size() > longest)
        reason = reason.substr(0, longest) + "...";
    return reason;
}

Json JsonFields::parse(const QByteArray& bytes, const JsonShape& shape)
{
    Json root;
    ShapedJsonBuilder builder(shape, root);
    try {
        // The builder fills root while the text is read. An exception from the builder that is not
        // a Json::exception passes through unchanged.
        Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder);
    } catch (const Json::exception& error) {
        throw JsonFormatError(readerReason(error.what()));
    }
    return root;
}

QByteArray JsonFields::dump(const Json& value, int indent)
{
    // ensure_ascii false keeps non-ASCII text as UTF-8, and replace turns invalid UTF-8 into
    // U+FFFD instead of throwing. The default indent of -1 gives compact text.
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
