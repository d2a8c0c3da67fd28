#include "PackedLine.h"

#include "Row.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick::vt {

namespace {

// Lines of at least this many cells are stored as one word per cell when they have no colours.
constexpr int CompactFrom = 64;

// Extras header: column in the low 16 bits, mark count, underline style.
std::uint32_t extrasHeader(const CellExtras& extras)
{
    return std::uint32_t(extras.column) | (std::uint32_t(extras.markCount) << 16) |
           (std::uint32_t(extras.underline.style) << 24);
}

// True when none of the first `length` of the row's `size` cells has a colour of its own: their
// second and third words (foreground, background) are all zero. Four cells at a time, the last
// four reaching past `length` where the row has them: cells past a line's content are default
// blanks, all zero.
bool allDefaultColors(const Cell* cells, int length, int size)
{
    int x = 0;
#if defined(__SSE2__)
    // Four cells are three 16-byte blocks; each block's colour words picked by a mask.
    const __m128i colorsOfFirst = _mm_set_epi32(0, -1, -1, 0);
    const __m128i colorsOfSecond = _mm_set_epi32(-1, 0, -1, -1);
    const __m128i colorsOfThird = _mm_set_epi32(-1, -1, 0, -1);
    __m128i colors = _mm_setzero_si128();
    for (; x < length && x + 4 <= size; x += 4) {
        const auto* blocks = reinterpret_cast<const __m128i*>(cells + x);
        colors = _mm_or_si128(colors, _mm_and_si128(_mm_loadu_si128(blocks), colorsOfFirst));
        colors = _mm_or_si128(colors, _mm_and_si128(_mm_loadu_si128(blocks + 1), colorsOfSecond));
        colors = _mm_or_si128(colors, _mm_and_si128(_mm_loadu_si128(blocks + 2), colorsOfThird));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(colors, _mm_setzero_si128())) != 0xffff) return false;
#else
    (void)size;
#endif
    std::uint32_t rest = 0;
    for (; x < length; ++x) rest |= cells[x].fg.packed() | cells[x].bg.packed();
    return rest == 0;
}

// The first word of each of the first `length` of the row's `size` cells (character and flags)
// into `out`, which has room for `room` words: four at a time, the last four reaching past
// `length` where both sides have room (the words past it are the extras' to write over).
void copyFirstWords(const Cell* cells, int length, int size, PackedLine::Word* out, int room)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x < length && x + 4 <= size && x + 4 <= room; x += 4) {
        // Blocks a, b, c hold words a0 a1 a2 a3 b0 ... c3; the cells start at a0, a3, b2 and c1.
        const auto* blocks = reinterpret_cast<const __m128i*>(cells + x);
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(blocks));
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(blocks + 1));
        const __m128 c = _mm_castsi128_ps(_mm_loadu_si128(blocks + 2));
        const __m128 b2c1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2));
        const __m128 firsts = _mm_shuffle_ps(a, b2c1, _MM_SHUFFLE(2, 0, 3, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_castps_si128(firsts));
    }
#else
    (void)size;
    (void)room;
#endif
    for (; x < length; ++x) std::memcpy(out + x, cells + x, 4);
}

} // namespace

PackedLine::Size PackedLine::measure(const Row& row, int length)
{
    int extrasWords = 0;
    for (int i = 0; i < row.extrasCount(); ++i) {
        const CellExtras& extras = row.extras()[i];
        if (extras.column < length) extrasWords += 2 + extras.markCount;
    }
    // A shorter line goes whole: its copy is a few vector moves, which the colour scan and the
    // gather would cost more than they save.
    const bool defaultColors = length >= CompactFrom && allDefaultColors(row.data(), length, row.size());
    return Size{extrasWords, (defaultColors ? 1 : CellWords) * length + extrasWords, defaultColors};
}

void PackedLine::write(const Row& row, int length, Size size, Word* out)
{
    Word* const end = out + size.words;
    if (size.defaultColors) {
        // The first word of each cell (character and flags): a third of the bytes to store.
        copyFirstWords(row.data(), length, row.size(), out, size.words);
        out += length;
    } else {
        std::memcpy(out, row.data(), std::size_t(length) * sizeof(Cell));
        out += CellWords * length;
    }
    // Read once: the words written could alias the row's members.
    const CellExtras* const entries = row.extras();
    const int count = row.extrasCount();
    for (int i = 0; i < count; ++i) {
        const CellExtras& extras = entries[i];
        if (extras.column >= length) continue;
        const int marks = extras.markCount;
        out[0] = extrasHeader(extras);
        std::memcpy(out + 1, &extras.underline.color, 4);
        // Most cells have a mark or two: where the line's words leave room, all the slots go as
        // one fixed block (the words past this entry's marks are written again by the next),
        // cheaper than a copy of a length known only now.
        if (end - out >= 2 + std::ptrdiff_t(CellExtras::MaxMarks))
            std::memcpy(out + 2, extras.marks.data(), sizeof(extras.marks));
        else
            std::memcpy(out + 2, extras.marks.data(), std::size_t(marks) * sizeof(char32_t));
        out += 2 + marks;
    }
}

Cell PackedLine::cell(const Shape& line, int x)
{
    if (x < 0 || x >= line.cellCount) return Cell{};
    Cell cell;
    if (line.defaultColors) {
        std::memcpy(static_cast<void*>(&cell), line.words + x, 4); // fg and bg stay the default
        return cell;
    }
    std::memcpy(static_cast<void*>(&cell), line.words + CellWords * x, sizeof(Cell));
    return cell;
}

const PackedLine::Word* PackedLine::extrasOf(const Shape& line, int x)
{
    const Word* entry = line.words + cellWords(line) * line.cellCount;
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
