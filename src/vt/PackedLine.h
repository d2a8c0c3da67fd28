#pragma once

#include "Cell.h"
#include "CellExtras.h"

#include <cstdint>
#include <string_view>

namespace tarnwick::vt {

class Row;

// A scrolled-off line packed into 32-bit words, as the scrollback stores it: its cells (three words
// each, copied in bulk, which lines by the million per second need; or, for a long line whose
// cells have no colour of their own, as most text has none, only the first word of each:
// character and flags), then the extras of its cells, each a header word (column, mark count,
// underline style), the underline colour and the marks, so a cell with one mark costs three
// words rather than a whole entry.
class PackedLine {
public:
    // The unit of storage. char32_t rather than uint32_t so that the marks can be handed out as a
    // u32string_view of the words themselves; everything else is copied in and out by memcpy.
    using Word = char32_t;

    // Where a packed line lies and what it holds.
    struct Shape {
        const Word* words = nullptr;
        int cellCount = 0;
        int extrasWords = 0;
        bool defaultColors = false; // one word per cell: every colour is the default
    };

    // Words needed for the first `length` cells of `row` and for their extras, and the form.
    struct Size {
        int extrasWords;
        int words;
        bool defaultColors;
    };
    static Size measure(const Row& row, int length);
    // Writes them into `out`, `size` (measure's answer) words.
    static void write(const Row& row, int length, Size size, Word* out);

    static Cell cell(const Shape& line, int x);
    // The marks and the underline of the cell in column x (that has CellFlag::Extras).
    static std::u32string_view combining(const Shape& line, int x);
    static Underline underline(const Shape& line, int x);

private:
    // Words of a whole cell.
    static constexpr int CellWords = int(sizeof(Cell) / sizeof(Word));
    static_assert(sizeof(Cell) == CellWords * sizeof(Word));

    static const Word* extrasOf(const Shape& line, int x);
    static int cellWords(const Shape& line) { return line.defaultColors ? 1 : CellWords; }
};

} // namespace tarnwick::vt
