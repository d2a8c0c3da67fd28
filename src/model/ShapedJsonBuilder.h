#pragma once

#include "JsonFields.h"
#include "JsonShape.h"

#include <string>
#include <unordered_map>
#include <vector>

// Builds a document event by event as the parser reads it, and only what its shape reads: keys
// a record does not know and the contents of lists or objects where none belongs are passed over
// unbuilt, and a list or map is refused at the first element beyond its limit, as is a document
// with more than ReadLimits::maximumElements elements and passed-over values in all. Memory is
// that of the parts kept, and a refusal comes before the rest is read.
class ShapedJsonBuilder : public nlohmann::json_sax<Json>
{
public:
    ShapedJsonBuilder(const JsonShape& shape, Json& root) : m_rootShape(shape), m_root(root) {}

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

    // Throws JsonFormatError with the parser's reason.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override;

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
