#pragma once

#include "CellExtras.h"
#include "PackedLine.h"
#include "Row.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tarnwick::vt {

// Read-only view of one line of the screen or the scrollback, `columns` cells wide. Cells past
// what the line stores read as default blanks. Valid until the next feed() or resize().
class LineView {
public:
    LineView(const Row& row, int columns)
        : cells_(row.data())
        , cellCount_(row.size())
        , extras_(row.extras())
        , extrasCount_(row.extrasCount())
        , wrapped_(row.wrapped())
        , columns_(columns)
        , damageFrom_(row.damageFrom())
        , damageTo_(row.damageTo())
    {
    }
    // A line of the scrollback (never damaged).
    LineView(const PackedLine::Shape& line, bool wrapped, int columns)
        : cellCount_(line.cellCount), packed_(line), isPacked_(true), wrapped_(wrapped), columns_(columns)
    {
    }

    int columns() const { return columns_; }
    Cell cell(int x) const
    {
        if (isPacked_) return PackedLine::cell(packed_, x);
        return x >= 0 && x < cellCount_ ? cells_[x] : Cell{};
    }
    // Cells up to the last one that is not a default blank, as the line stores them (screen
    // rows store every column).
    int storedLength() const { return cellCount_; }
    // Combining marks drawn over the cell's character (empty for most cells).
    std::u32string_view combining(int x) const
    {
        if (!cell(x).has(CellFlag::Extras)) return {};
        if (isPacked_) return PackedLine::combining(packed_, x);
        const CellExtras* entry = CellExtras::find(extras_, extrasCount_, x);
        return entry ? entry->combining() : std::u32string_view();
    }
    // How the cell is underlined: style None when it is not; a default colour means the text's
    // own (foreground) colour. Double, curly, dotted and dashed come from SGR 21 and 4:2..4:5,
    // the colour from SGR 58 (reset by 59).
    Underline underline(int x) const
    {
        if (isPacked_) return PackedLine::underline(packed_, x);
        const Cell c = cell(x);
        return CellExtras::underlineOf(c, c.has(CellFlag::Extras) ? CellExtras::find(extras_, extrasCount_, x) : nullptr);
    }
    // True when the line continues on the next one (auto-wrap), for selection and copy.
    bool wrapped() const { return wrapped_; }
    // Damaged columns [from, to) since the last Terminal::clearDamage() (screen lines only).
    bool isDamaged() const { return damageFrom_ < damageTo_; }
    int damageFrom() const { return damageFrom_; }
    int damageTo() const { return std::min(damageTo_, columns_); }

    // The characters of columns [from, to) as UTF-8, unwritten cells as spaces, trailing
    // blanks removed unless `keepTrailingBlanks` (a soft-wrapped line continues after them).
    std::string text(int from = 0, int to = -1, bool keepTrailingBlanks = false) const;

private:
    // A screen row: its cells and extras entries.
    const Cell* cells_ = nullptr;
    int cellCount_ = 0;
    const CellExtras* extras_ = nullptr;
    int extrasCount_ = 0;
    // Or a scrollback line.
    PackedLine::Shape packed_;
    bool isPacked_ = false;
    bool wrapped_ = false;
    int columns_;
    int damageFrom_ = 0xffff;
    int damageTo_ = 0;
};

} // namespace tarnwick::vt
