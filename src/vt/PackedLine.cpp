#include "PackedLine.h"

#include "Row.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::vt {

namespace {

constexpr int RunWords = 3;
constexpr int CellWords = 3;
static_assert(sizeof(Cell) == CellWords * 4);

// The character and flags of a cell, as one word (the bulk text path writes cells the same way).
std::uint32_t firstWord(const Cell& cell)
{
    std::uint32_t word;
    std::memcpy(&word, static_cast<const void*>(&cell), 4);
    return word;
}
bool sameColours(const Cell& a, const Cell& b) { return a.fg == b.fg && a.bg == b.bg; }

// Extras header: column in the low 16 bits, mark count, underline style.
std::uint32_t extrasHeader(const CellExtras& extras)
{
    return std::uint32_t(extras.column) | (std::uint32_t(extras.markCount) << 16) |
           (std::uint32_t(extras.underline.style) << 24);
}

} // namespace

PackedLine::Size PackedLine::measure(const Row& row, int length)
{
    int runs = 0;
    for (int x = 0; x < length; ++x)
        if (x == 0 || !sameColours(row[x], row[x - 1])) ++runs;
    if (length + RunWords * runs >= CellWords * length) runs = 0; // whole cells are no larger
    int extrasWords = 0;
    for (int i = 0; i < row.extrasCount(); ++i) {
        const CellExtras& extras = row.extras()[i];
        if (extras.column < length) extrasWords += 2 + extras.markCount;
    }
    const int cellWords = runs > 0 ? length + RunWords * runs : CellWords * length;
    return Size{runs, extrasWords, cellWords + extrasWords};
}

void PackedLine::write(const Row& row, int length, const Size& size, Word* out)
{
    const Cell* cells = row.data();
    if (size.runCount == 0) {
        std::memcpy(out, cells, std::size_t(length) * sizeof(Cell));
        out += CellWords * length;
    } else {
        for (int x = 0; x < length; ++x) out[x] = firstWord(cells[x]);
        out += length;
        for (int x = 0; x < length; ++x) {
            if (x > 0 && sameColours(cells[x], cells[x - 1])) continue;
            out[0] = std::uint32_t(x);
            std::memcpy(out + 1, &cells[x].fg, 4);
            std::memcpy(out + 2, &cells[x].bg, 4);
            out += RunWords;
        }
    }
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
    if (line.runCount == 0) {
        std::memcpy(static_cast<void*>(&cell), line.words + CellWords * x, sizeof(Cell));
        return cell;
    }
    std::memcpy(static_cast<void*>(&cell), line.words + x, 4);
    // The last run that starts at or before x: runs are in column order.
    const Word* runs = line.words + line.cellCount;
    int low = 0;
    int high = line.runCount - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (runs[RunWords * middle] <= std::uint32_t(x)) low = middle;
        else high = middle - 1;
    }
    std::memcpy(static_cast<void*>(&cell.fg), runs + RunWords * low + 1, 4);
    std::memcpy(static_cast<void*>(&cell.bg), runs + RunWords * low + 2, 4);
    return cell;
}

const PackedLine::Word* PackedLine::extrasOf(const Shape& line, int x)
{
    const int cellWords = line.runCount > 0 ? line.cellCount + RunWords * line.runCount : CellWords * line.cellCount;
    const Word* entry = line.words + cellWords;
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
