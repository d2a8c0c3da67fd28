/*
 * Converts a range of a row's cells to UTF-8 with utf8proc, putting each base character before its
 * combining marks.
 */
#include "LineView.h"

#include <utf8proc.h>

namespace tarnwick::vt {

namespace {
void appendUtf8(std::string& out, char32_t c)
{
    utf8proc_uint8_t buffer[4];
    const auto length = utf8proc_encode_char(utf8proc_int32_t(c), buffer);
    out.append(reinterpret_cast<const char*>(buffer), std::size_t(length));
}
} // namespace

std::string LineView::text(int from, int to, bool keepTrailingBlanks) const
{
    // A negative or too large end means the end of the row.
    if (to < 0 || to > columns_) to = columns_;
    std::string out;
    for (int x = std::max(from, 0); x < to; ++x) {
        const Cell c = cell(x);
        if (c.has(CellFlag::WideSpacer)) continue;
        // Empty cells (codepoint 0) become spaces, which the trim below strips from the end unless
        // keepTrailingBlanks is set.
        if (c.codepoint == 0) {
            out.push_back(' ');
            continue;
        }
        appendUtf8(out, c.codepoint);
        for (char32_t mark : combining(x)) appendUtf8(out, mark);
    }
    if (keepTrailingBlanks) return out;
    std::size_t end = out.size();
    while (end > 0 && out[end - 1] == ' ') --end;
    out.resize(end);
    return out;
}

} // namespace tarnwick::vt
