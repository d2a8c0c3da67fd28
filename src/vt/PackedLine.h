#pragma once

#include "Cell.h"
#include "CellExtras.h"

#include <cstdint>
#include <string_view>

namespace tarnwick::vt {

class Row;

// A scrolled-off line packed into 32-bit words, as the scrollback stores it. Most lines have a
// few colour runs, not a colour per cell: their cells keep only the first word (character and
// flags) and the colours go in runs. A line with so many runs that this would not be smaller keeps
// whole cells. The extras of its cells follow, each a header word (column, mark count, underline
// style), the underline colour and the marks. Layout (n cells, r runs):
//   r > 0:  n cell words, then r runs of three words (first column, fg, bg)
//   r == 0: n whole cells (three words each)
//   then the extras.
class PackedLine {
public:
    // The unit of storage. char32_t rather than uint32_t so that the marks can be handed out as a
    // u32string_view of the words themselves; everything else is copied in and out by memcpy.
    using Word = char32_t;

    // Where a packed line lies and what it holds.
    struct Shape {
        const Word* words = nullptr;
        int cellCount = 0;
        int runCount = 0;
        int extrasWords = 0;
    };

    // Words needed for the first `length` cells of `row`, their run count (0: whole cells) and the
    // words of their extras.
    struct Size {
        int runCount;
        int extrasWords;
        int words;
    };
    static Size measure(const Row& row, int length);
    // Writes them into `out` (size.words words).
    static void write(const Row& row, int length, const Size& size, Word* out);

    static Cell cell(const Shape& line, int x);
    // The marks and the underline of the cell in column x (that has CellFlag::Extras).
    static std::u32string_view combining(const Shape& line, int x);
    static Underline underline(const Shape& line, int x);

private:
    static const Word* extrasOf(const Shape& line, int x);
};

} // namespace tarnwick::vt
