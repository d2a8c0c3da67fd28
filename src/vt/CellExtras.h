#pragma once

#include "Cell.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarnwick::vt {

// The rare data of one cell, kept beside its line rather than in the cell: the combining marks
// drawn over its character and an underline other than the plain one. A cell that has an entry
// carries CellFlag::Extras. Fixed size and trivially copyable, so lines copy their entries in
// bulk, with no allocation per cell.
struct CellExtras {
    // Upper bound on marks per cell so a stream of combining characters cannot grow memory.
    static constexpr std::size_t MaxMarks = 8;

    std::uint16_t column = 0;
    std::uint8_t markCount = 0;
    // Style None: the cell's underline, if any, is the plain one.
    Underline underline{};
    std::array<char32_t, MaxMarks> marks{};

    std::u32string_view combining() const { return {marks.data(), markCount}; }
    // Marks past MaxMarks are dropped.
    void addMark(char32_t mark)
    {
        if (markCount < MaxMarks) marks[markCount++] = mark;
    }

    // The entry of `column` among `count` entries, or nullptr. From the back: text is written
    // left to right, so the cell just written is usually the last entry.
    static const CellExtras* find(const CellExtras* entries, int count, int column)
    {
        for (int i = count - 1; i >= 0; --i)
            if (entries[i].column == column) return entries + i;
        return nullptr;
    }

    // How `cell` is underlined given its entry (nullptr when it has none).
    static Underline underlineOf(const Cell& cell, const CellExtras* entry)
    {
        if (!cell.has(Attr::Underline)) return {};
        if (entry && entry->underline.style != UnderlineStyle::None) return entry->underline;
        return Underline{UnderlineStyle::Single, Color{}};
    }
};

} // namespace tarnwick::vt
