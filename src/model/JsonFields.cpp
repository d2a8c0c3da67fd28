#include "JsonFields.h"

#include "JsonFormatError.h"
#include "NameLength.h"
#include "ReadLimits.h"
#include "UuidText.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

[[noreturn]] void fail(std::string_view key, std::string_view problem)
{
    throw JsonFormatError("\"" + std::string(key) + "\": " + std::string(problem));
}

// The parser's own words without its internal tag: "[json.exception.parse_error.101] parse error
// at line 1, column 9: ..." becomes "parse error at line 1, column 9: ...". Its excerpt of the
// text read last is bounded, so a huge bad token cannot make a huge message.
std::string readerReason(const std::string& what)
{
    std::string reason = what;
    if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = reason.find("] ");
        if (end != std::string::npos)
            reason.erase(0, end + 2);
    }
    constexpr std::size_t longest = 240;
    if (reason.size() > longest)
        reason = reason.substr(0, longest) + "...";
    return reason;
}


[[noreturn]] void refuse(std::string reason)
{
    throw JsonFormatError(reason);
}

// Builds a document event by event as the parser reads it, and only what its shape reads: keys
// a record does not know and the contents of lists or objects where none belongs are passed over
// unbuilt, and a list or map is refused at the first element beyond its limit, as is a document
// with more than ReadLimits::maximumElements elements and passed-over values in all. Memory is
// that of the parts kept, and a refusal comes before the rest is read.
class ShapedBuilder : public nlohmann::json_sax<Json>
{
public:
    ShapedBuilder(const JsonShape& shape, Json& root) : m_rootShape(shape), m_root(root) {}

    bool null() override { return addValue(Json(nullptr)); }
    bool boolean(bool value) override { return addValue(Json(value)); }
    bool number_integer(number_integer_t value) override { return addValue(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return addValue(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return addValue(Json(value)); }
    // The parser's buffer is taken, not copied: a long string is held once.
    bool string(string_t& value) override { return addValue(Json(std::move(value))); }
    bool binary(binary_t&) override { return addValue(Json()); }

    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override;

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        throw JsonFormatError(readerReason(error.what()));
    }

private:
    struct OpenContainer
    {
        Json* value = nullptr;
        const JsonShape* shape = nullptr;
        std::size_t count = 0;
        // Objects: the key just read and the shape of its value, none for a key passed over.
        std::string key;
        const JsonShape* valueShape = nullptr;
        // Maps: where each key is, so a repeated key replaces its value without a search.
        std::unordered_map<std::string, std::size_t> places;
    };

    // The shape the next value must have, or none when it is passed over.
    const JsonShape* nextShape();
    Json* place(Json value);
    bool addValue(Json value);
    bool open(Json::value_t type);
    bool close();
    void countElement(const JsonShape& container);
    void countInAll();

    const JsonShape& m_rootShape;
    Json& m_root;
    std::vector<OpenContainer> m_open;
    // Levels of lists and objects being passed over, and of all levels.
    int m_skipped = 0;
    int m_depth = 0;
    std::size_t m_elements = 0;
};

void ShapedBuilder::countElement(const JsonShape& container)
{
    OpenContainer& top = m_open.back();
    if (++top.count > container.maximum())
        refuse("more than " + std::to_string(container.maximum()) + " " + container.what());
    countInAll();
}

// Values passed over count too: nothing is built for them, but the parser still reads them.
void ShapedBuilder::countInAll()
{
    if (++m_elements > ReadLimits::maximumElements)
        refuse("more than " + std::to_string(ReadLimits::maximumElements) + " elements in all");
}

const JsonShape* ShapedBuilder::nextShape()
{
    if (m_open.empty())
        return &m_rootShape;
    OpenContainer& top = m_open.back();
    if (top.value->is_object())
        return top.valueShape;
    countElement(*top.shape);
    return &top.shape->element();
}

bool ShapedBuilder::key(string_t& key)
{
    if (m_skipped > 0)
        return true;
    OpenContainer& top = m_open.back();
    if (top.shape->kind() == JsonShape::Kind::Map) {
        countElement(*top.shape);
        top.valueShape = &top.shape->element();
    } else {
        top.valueShape = top.shape->field(key);
    }
    top.key = std::move(key);
    return true;
}

Json* ShapedBuilder::place(Json value)
{
    if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
    }
    OpenContainer& top = m_open.back();
    if (top.value->is_array()) {
        top.value->push_back(std::move(value));
        return &top.value->back();
    }
    auto& members = top.value->get_ref<Json::object_t&>();
    if (top.shape->kind() != JsonShape::Kind::Map)
        return &(members[top.key] = std::move(value));
    // Appended directly: the ordered map's own insertion searches every member first.
    const auto [where, isNew] = top.places.try_emplace(top.key, members.size());
    if (!isNew)
        return &((members.begin() + std::ptrdiff_t(where->second))->second = std::move(value));
    members.Container::emplace_back(top.key, std::move(value));
    return &members.Container::back().second;
}

bool ShapedBuilder::addValue(Json value)
{
    if (m_skipped == 0 && nextShape())
        place(std::move(value));
    else
        countInAll();
    return true;
}

bool ShapedBuilder::open(Json::value_t type)
{
    if (++m_depth > JsonFields::maximumNesting)
        refuse("arrays and objects nested more than " + std::to_string(JsonFields::maximumNesting) + " levels deep");
    const JsonShape* shape = m_skipped == 0 ? nextShape() : nullptr;
    if (!shape) {
        countInAll();
        ++m_skipped;
        return true;
    }
    Json* value = place(Json(type));
    const bool fits = type == Json::value_t::array ? shape->kind() == JsonShape::Kind::List
                                                   : shape->kind() == JsonShape::Kind::Map
                                                         || shape->kind() == JsonShape::Kind::Record;
    if (fits)
        m_open.push_back(OpenContainer{value, shape, 0, {}, nullptr, {}});
    else
        m_skipped = 1;
    return true;
}

bool ShapedBuilder::close()
{
    --m_depth;
    if (m_skipped > 0)
        --m_skipped;
    else
        m_open.pop_back();
    return true;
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
    if (cut)
        *cut = name.endsWith(NameLength::mark) && name.toUtf8() != QByteArray(text.data(), qsizetype(text.size()));
    return name;
}

std::optional<bool> JsonFields::optionalBool(const Json& object, std::string_view key)
{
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

Json JsonFields::parse(const QByteArray& bytes, const JsonShape& shape)
{
    Json root;
    ShapedBuilder builder(shape, root);
    try {
        Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder);
    } catch (const Json::exception& error) {
        throw JsonFormatError(readerReason(error.what()));
    }
    return root;
}

QByteArray JsonFields::dump(const Json& value, int indent)
{
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
