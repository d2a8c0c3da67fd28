#pragma once

#include <string>

namespace tarnwick::vt {

class Terminal;

// A cell position for selection: `line` as in Terminal::line() (negative in the scrollback).
struct SelectionPoint {
    int line = 0;
    int column = 0;
    friend bool operator==(const SelectionPoint&, const SelectionPoint&) = default;
    friend auto operator<=>(const SelectionPoint&, const SelectionPoint&) = default;
};

enum class SelectionMode { Character, Word, Line };

// Selected cells from `start` to `end`, both included, in reading order.
struct SelectionRange {
    SelectionPoint start;
    SelectionPoint end;
    bool contains(SelectionPoint point) const { return start <= point && point <= end; }
};

// Selection over grid and scrollback as pure functions, so the view only maps mouse positions
// to cells: a drag from anchor to extent selects characters, a double click words, a triple
// click whole lines (soft-wrapped rows count as one line).
class Selection {
public:
    static SelectionRange range(const Terminal& terminal, SelectionPoint anchor, SelectionPoint extent,
                                SelectionMode mode);
    // The selected text as UTF-8: trailing blanks of each line dropped, lines joined with '\n'
    // except where a line was soft-wrapped.
    static std::string text(const Terminal& terminal, const SelectionRange& range);
    // True when a cell of the range on screen was written, or its text moved to another row, since
    // the terminal's last clearDamage(): the selection no longer shows what the user selected and
    // goes, as in xterm. Lines that went into scrollback are the caller's to follow
    // (Terminal::linesScrolledOff()); lines dropped from the scrollback's top are its to check.
    static bool isOverwritten(const Terminal& terminal, const SelectionRange& range);
};

} // namespace tarnwick::vt
