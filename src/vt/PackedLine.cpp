#include "PackedLine.h"

#include "Row.h"

#include <cstring>

namespace tarnwick::vt {

namespace {

constexpr int CellWords = 3;
static_assert(sizeof(Cell) == CellWords * 4);

// Extras header: column in the low 16 bits, mark count, underline style.
std::uint32_t extrasHeader(const CellExtras& extras)
{
    return std::uint32_t(extras.column) | (std::uint32_t(extras.markCount) << 16) |
           (std::uint32_t(extras.underline.style) << 24);
}

} // namespace

PackedLine::Size PackedLine::measure(const Row& row, int length)
{
    int extrasWords = 0;
    for (int i = 0; i < row.extrasCount(); ++i) {
        const CellExtras& extras = row.extras()[i];
        if (extras.column < length) extrasWords += 2 + extras.markCount;
    }
    return Size{extrasWords, CellWords * length + extrasWords};
}

void PackedLine::write(const Row& row, int length, Word* out)
{
    std::memcpy(out, row.data(), std::size_t(length) * sizeof(Cell));
    out += CellWords * length;
    for (int i = 0; i < row.extrasCount(); ++i) {
        const CellExtras& extras = row.extras()[i];
        if (extras.column >= length) continue;
        out[0] = extrasHeader(extras);
        std::memcpy(out + 1, &extras.underline.color, 4);
        std::memcpy(out + 2, extras.marks.data(), extras.markCount * sizeof(char32_t));
        out += 2 + extras.markCount;
    }
}

Cell PackedLine::cell(const Shape& line, int x)
{
    if (x < 0 || x >= line.cellCount) return Cell{};
    Cell cell;
    std::memcpy(static_cast<void*>(&cell), line.words + CellWords * x, sizeof(Cell));
    return cell;
}

const PackedLine::Word* PackedLine::extrasOf(const Shape& line, int x)
{
    const Word* entry = line.words + CellWords * line.cellCount;
    const Word* const end = entry + line.extrasWords;
    while (entry < end) {
        if (int(entry[0] & 0xffff) == x) return entry;
        entry += 2 + ((entry[0] >> 16) & 0xff);
    }
    return nullptr;
}

std::u32string_view PackedLine::combining(const Shape& line, int x)
{
    const Word* entry = extrasOf(line, x);
    if (!entry) return {};
    return std::u32string_view(entry + 2, (entry[0] >> 16) & 0xff);
}

Underline PackedLine::underline(const Shape& line, int x)
{
    const Cell c = cell(line, x);
    if (!c.has(Attr::Underline)) return {};
    const Word* entry = c.has(CellFlag::Extras) ? extrasOf(line, x) : nullptr;
    const auto style = entry ? UnderlineStyle(entry[0] >> 24) : UnderlineStyle::None;
    if (style == UnderlineStyle::None) return Underline{UnderlineStyle::Single, Color{}};
    Underline underline{style, Color{}};
    std::memcpy(static_cast<void*>(&underline.color), entry + 1, 4);
    return underline;
}

} // namespace tarnwick::vt
