#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What reading a stored document needs to know before it builds it: where lists and objects
// belong, how many elements each list or map may hold, and which keys of a record are read.
// Everything else is left unbuilt, so a file costs memory only for what its reader can use.
class JsonShape
{
public:
    enum class Kind { Value, List, Map, Record };

    // One string, number, true, false or null. A list or object found here is kept empty: its
    // reader refuses it for its type, as it always did, but nothing inside it is built.
    static JsonShape value();
    // An array of at most `maximum` elements of one shape; `what` names them in messages
    // ("tabs in one window").
    static JsonShape list(std::string what, std::size_t maximum, JsonShape element);
    // An object whose keys are all read, with at most `maximum` members of one shape.
    static JsonShape map(std::string what, std::size_t maximum, JsonShape element);
    // An object with known keys; any other key is skipped unbuilt, since its reader ignores it.
    static JsonShape record(std::vector<std::pair<std::string, JsonShape>> fields);

    Kind kind() const { return m_kind; }
    const std::string& what() const { return m_what; }
    std::size_t maximum() const { return m_maximum; }
    // The shape of a list's or map's elements.
    const JsonShape& element() const { return *m_element; }
    // The shape of a record's key, or null for a key that is not read.
    const JsonShape* field(std::string_view key) const;

private:
    Kind m_kind = Kind::Value;
    std::string m_what;
    std::size_t m_maximum = 0;
    std::shared_ptr<const JsonShape> m_element;
    std::vector<std::pair<std::string, JsonShape>> m_fields;
};
