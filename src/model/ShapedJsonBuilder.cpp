/*
 * Handles parser events as a SAX handler. Each value asks nextShape for the shape it must have and
 * is put by place into the container on top of m_open. While m_skipped is above zero, every event
 * is only counted and nothing is built. Nesting depth, each container's count and the overall
 * count are checked as events arrive, and any excess throws JsonFormatError.
 */
#include "ShapedJsonBuilder.h"

#include "JsonFormatError.h"
#include "ReadLimits.h"

namespace {

[[noreturn]] void refuse(const std::string& reason)
{
    throw JsonFormatError(reason);
}

} // namespace

bool ShapedJsonBuilder::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
{
    // Throwing rather than returning false carries the parser's reason out to the caller.
    throw JsonFormatError(JsonFields::readerReason(error.what()));
}

void ShapedJsonBuilder::countElement(const JsonShape& container)
{
    OpenContainer& top = m_open.back();
    // With a maximum of 3, the fourth element makes the count 4, and the message reads "more than
    // 3 <what>".
    if (++top.count > container.maximum())
        refuse("more than " + std::to_string(container.maximum()) + " " + container.what());
    countInAll();
}

// Values passed over count too: nothing is built for them, but the parser still reads them.
void ShapedJsonBuilder::countInAll()
{
    if (++m_elements > ReadLimits::maximumElements)
        refuse("more than " + std::to_string(ReadLimits::maximumElements) + " elements in all");
}

const JsonShape* ShapedJsonBuilder::nextShape()
{
    // The root gets the root shape. Inside an object, the value takes the shape key() chose, which
    // is none for an unknown field. Inside an array, each element is counted and takes the element
    // shape.
    if (m_open.empty())
        return &m_rootShape;
    OpenContainer& top = m_open.back();
    if (top.value->is_object())
        return top.valueShape;
    countElement(*top.shape);
    return &top.shape->element();
}

bool ShapedJsonBuilder::key(string_t& key)
{
    if (m_skipped > 0)
        return true;
    OpenContainer& top = m_open.back();
    // In a map every key is an entry, so it is counted and its value takes the element shape. In a
    // record, field gives none for an unknown key, so that value is passed over.
    if (top.shape->kind() == JsonShape::Kind::Map) {
        countElement(*top.shape);
        top.valueShape = &top.shape->element();
    } else {
        top.valueShape = top.shape->field(key);
    }
    top.key = std::move(key);
    return true;
}

Json* ShapedJsonBuilder::place(Json value)
{
    // The returned pointer stays valid while its container is on m_open, because the parent gets
    // no new member until that container closes.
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

bool ShapedJsonBuilder::addValue(Json value)
{
    // A value passed over is still counted in the overall total.
    if (m_skipped == 0 && nextShape())
        place(std::move(value));
    else
        countInAll();
    return true;
}

bool ShapedJsonBuilder::open(Json::value_t type)
{
    // Depth is checked for every container, including those passed over.
    if (++m_depth > JsonFields::maximumNesting)
        refuse("arrays and objects nested more than " + std::to_string(JsonFields::maximumNesting) + " levels deep");
    const JsonShape* shape = m_skipped == 0 ? nextShape() : nullptr;
    if (!shape) {
        countInAll();
        ++m_skipped;
        return true;
    }
    // The value is placed even when its kind does not fit, so its reader still sees a value of the
    // wrong type.
    Json* value = place(Json(type));
    const bool fits = type == Json::value_t::array ? shape->kind() == JsonShape::Kind::List
                                                   : shape->kind() == JsonShape::Kind::Map
                                                         || shape->kind() == JsonShape::Kind::Record;
    // A list or object where none belongs stays empty: its reader refuses it for its type.
    if (fits)
        m_open.push_back(OpenContainer{value, shape, 0, {}, nullptr, {}});
    else
        m_skipped = 1;
    return true;
}

bool ShapedJsonBuilder::close()
{
    // Each close matches one open. While skipping, it lowers m_skipped, and when that reaches zero
    // the next events go to the top of m_open again.
    --m_depth;
    if (m_skipped > 0)
        --m_skipped;
    else
        m_open.pop_back();
    return true;
}

