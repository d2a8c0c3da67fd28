#pragma once

#include "Cell.h"
#include "CellExtras.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::vt {

// One line of cells plus what is rare: the extras of some cells (combining marks, an underline
// style other than single, an underline colour), kept in a side list. Also keeps the
// soft-wrap flag (the line continues on the next row) and the damaged column range since the
// view last painted it. Rows on screen hold exactly `columns` cells; the rows reflow builds hold
// their text only, and scrollback keeps copies of their cells (see Scrollback).
class Row {
public:
    Row() = default;
    explicit Row(int columns) : cells_(std::size_t(columns)) {}
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;
    Row(const Row& other);
    Row& operator=(const Row& other);

    int size() const { return int(cells_.size()); }
    Cell* data() { return cells_.data(); }
    const Cell* data() const { return cells_.data(); }
    Cell& operator[](int x) { return cells_[std::size_t(x)]; }
    const Cell& operator[](int x) const { return cells_[std::size_t(x)]; }

    bool wrapped() const { return wrapped_; }
    void setWrapped(bool wrapped) { wrapped_ = wrapped; }

    // Fills [from, to) with `blank` and drops the marks there.
    void fill(int from, int to, const Cell& blank);
    // Whole row to `blank`, not wrapped, damaged.
    void reset(const Cell& blank);
    // Changes the width; new cells are `blank`; a wide character cut in half is cleared.
    void resize(int columns, const Cell& blank);
    // Number of cells up to the last one that is not a default blank.
    int contentLength() const;

    // Combining marks that follow the base character in column x (empty when none).
    std::u32string_view combining(int x) const;
    void appendCombining(int x, char32_t mark);
    // A new, empty extras entry for column x, which has none: its cell gets CellFlag::Extras.
    // Valid until the row's extras change again.
    CellExtras& addExtras(int x)
    {
        if (!marks_) makeExtras();
        cells_[std::size_t(x)].flags |= CellFlag::Extras;
        CellExtras& entry = marks_->emplace_back();
        entry.column = std::uint16_t(x);
        return entry;
    }
    // Drops every extra (marks and underline) of the cells in [from, to).
    void clearCombining(int from, int to);

    // How the cell in column x is underlined: None unless it has Attr::Underline; Single with the
    // text colour unless its extras say otherwise.
    Underline underline(int x) const;
    // Gives the cells in [from, to) that underline style and colour. Plain underlines (single, text
    // colour) are what the Attr bit alone means and keep no extras.
    void setUnderline(int from, int to, Underline underline);
    // Same, but first looks whether any cell in [from, to) has marks: the usual answer is no.
    void dropCombiningIn(int from, int to)
    {
        if (!hasCombining()) return;
        for (int x = from; x < to; ++x) {
            if (cells_[std::size_t(x)].has(CellFlag::Combining)) {
                clearCombining(from, to);
                return;
            }
        }
    }
    bool hasCombining() const { return marks_ && !marks_->empty(); }

    // Moves cells [from, to) by `delta` columns within the row (insert/delete characters).
    void shiftCells(int from, int to, int delta);

    // Records that [from, to) changed: for the view's repaint and for the written extent.
    // Whoever writes cells through data() or operator[] calls this.
    void damage(int from, int to)
    {
        if (from < dirtyFrom_) dirtyFrom_ = std::uint16_t(from);
        if (to > dirtyTo_) dirtyTo_ = std::uint16_t(to);
        if (to > extent_) extent_ = std::uint16_t(to);
    }
    // Repaint the whole row; the content is unchanged.
    void damageAll()
    {
        dirtyFrom_ = 0;
        dirtyTo_ = std::uint16_t(size());
    }
    bool isDamaged() const { return dirtyFrom_ < dirtyTo_; }
    int damageFrom() const { return dirtyFrom_; }
    int damageTo() const { return dirtyTo_; }
    void clearDamage() { dirtyFrom_ = 0xffff; dirtyTo_ = 0; }

    std::size_t memoryBytes() const;

    // The extras entries of the row's cells, in no particular order.
    const CellExtras* extras() const { return marks_ ? marks_->data() : nullptr; }
    int extrasCount() const { return marks_ ? int(marks_->size()) : 0; }

private:
    using Mark = CellExtras;
    void makeExtras();
    Mark* findMark(int x);
    const Mark* findMark(int x) const;

    std::vector<Cell> cells_;
    std::unique_ptr<std::vector<Mark>> marks_;
    std::uint16_t dirtyFrom_ = 0xffff;
    std::uint16_t dirtyTo_ = 0;
    // Cells at and past extent_ are default blanks: resets and trims skip them.
    std::uint16_t extent_ = 0;
    bool wrapped_ = false;
};

} // namespace tarnwick::vt
