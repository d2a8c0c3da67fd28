/*
 * Builds JsonShape values: value is the default Value kind, list and map set a name, a limit and a
 * shared element shape, and record keeps ordered key shapes for field to search.
 */
#include "JsonShape.h"

JsonShape JsonShape::value()
{
    return {};
}

JsonShape JsonShape::list(std::string what, std::size_t maximum, JsonShape element)
{
    JsonShape shape;
    shape.m_kind = Kind::List;
    shape.m_what = std::move(what);
    shape.m_maximum = maximum;
    // Held through shared_ptr, so a copied shape shares its nested element shape.
    shape.m_element = std::make_shared<const JsonShape>(std::move(element));
    return shape;
}

JsonShape JsonShape::map(std::string what, std::size_t maximum, JsonShape element)
{
    JsonShape shape = list(std::move(what), maximum, std::move(element));
    shape.m_kind = Kind::Map;
    return shape;
}

JsonShape JsonShape::record(std::vector<std::pair<std::string, JsonShape>> fields)
{
    JsonShape shape;
    shape.m_kind = Kind::Record;
    shape.m_fields = std::move(fields);
    return shape;
}

const JsonShape* JsonShape::field(std::string_view key) const
{
    // A linear search; the first entry with the key wins.
    for (const auto& [name, shape] : m_fields) {
        if (name == key)
            return &shape;
    }
    return nullptr;
}
