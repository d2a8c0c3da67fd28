#pragma once

#include "CellExtras.h"
#include "Row.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tarnwick::vt {

// Read-only view of one line of the screen or the scrollback, `columns` cells wide. Cells past
// what the line stores read as default blanks. Valid until the next feed() or resize().
class LineView {
public:
    // The stored parts of a line: its cells, the extras of some of them, its wrap flag.
    struct Parts {
        const Cell* cells = nullptr;
        int cellCount = 0;
        const CellExtras* extras = nullptr;
        int extrasCount = 0;
        bool wrapped = false;
    };

    LineView(const Row& row, int columns)
        : parts_{row.data(), row.size(), row.extras(), row.extrasCount(), row.wrapped()}
        , columns_(columns)
        , damageFrom_(row.damageFrom())
        , damageTo_(row.damageTo())
    {
    }
    // A line without damage (scrollback).
    LineView(const Parts& parts, int columns) : parts_(parts), columns_(columns) {}

    int columns() const { return columns_; }
    Cell cell(int x) const { return x >= 0 && x < parts_.cellCount ? parts_.cells[x] : Cell{}; }
    // Cells up to the last one that is not a default blank, as the line stores them.
    int storedLength() const { return parts_.cellCount; }
    // Combining marks drawn over the cell's character (empty for most cells).
    std::u32string_view combining(int x) const
    {
        const CellExtras* entry = extrasOf(x);
        return entry ? entry->combining() : std::u32string_view();
    }
    // How the cell is underlined: style None when it is not; a default colour means the text's
    // own (foreground) colour. Double, curly, dotted and dashed come from SGR 21 and 4:2..4:5,
    // the colour from SGR 58 (reset by 59).
    Underline underline(int x) const { return CellExtras::underlineOf(cell(x), extrasOf(x)); }
    // True when the line continues on the next one (auto-wrap), for selection and copy.
    bool wrapped() const { return parts_.wrapped; }
    // Damaged columns [from, to) since the last Terminal::clearDamage() (screen lines only).
    bool isDamaged() const { return damageFrom_ < damageTo_; }
    int damageFrom() const { return damageFrom_; }
    int damageTo() const { return std::min(damageTo_, columns_); }

    // The characters of columns [from, to) as UTF-8, unwritten cells as spaces, trailing
    // blanks removed unless `keepTrailingBlanks` (a soft-wrapped line continues after them).
    std::string text(int from = 0, int to = -1, bool keepTrailingBlanks = false) const;

private:
    const CellExtras* extrasOf(int x) const
    {
        if (!cell(x).has(CellFlag::Extras)) return nullptr;
        return CellExtras::find(parts_.extras, parts_.extrasCount, x);
    }

    Parts parts_;
    int columns_;
    int damageFrom_ = 0xffff;
    int damageTo_ = 0;
};

} // namespace tarnwick::vt
