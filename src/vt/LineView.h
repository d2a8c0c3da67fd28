#pragma once

#include "Row.h"

#include <string>
#include <string_view>

namespace tarnwick::vt {

// Read-only view of one line of the screen or the scrollback, `columns` cells wide. Cells past
// what the line stores read as default blanks. Valid until the next feed() or resize().
class LineView {
public:
    LineView(const Row& row, int columns) : row_(&row), columns_(columns) {}

    int columns() const { return columns_; }
    Cell cell(int x) const { return row_->cellAt(x); }
    // Combining marks drawn over the cell's character (empty for most cells).
    std::u32string_view combining(int x) const { return row_->combining(x); }
    // How the cell is underlined: style None when it is not; a default colour means the text's
    // own (foreground) colour. Double, curly, dotted and dashed come from SGR 21 and 4:2..4:5,
    // the colour from SGR 58 (reset by 59).
    Underline underline(int x) const { return row_->underline(x); }
    // True when the line continues on the next one (auto-wrap), for selection and copy.
    bool wrapped() const { return row_->wrapped(); }
    // Damaged columns [from, to) since the last Terminal::clearDamage() (screen lines only).
    bool isDamaged() const { return row_->isDamaged(); }
    int damageFrom() const { return row_->damageFrom(); }
    int damageTo() const { return std::min(row_->damageTo(), columns_); }

    // The characters of columns [from, to) as UTF-8, unwritten cells as spaces, trailing
    // blanks removed unless `keepTrailingBlanks` (a soft-wrapped line continues after them).
    std::string text(int from = 0, int to = -1, bool keepTrailingBlanks = false) const;

private:
    const Row* row_;
    int columns_;
};

} // namespace tarnwick::vt
