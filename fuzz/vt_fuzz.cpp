// Fuzz target for the emulator core: arbitrary bytes with arbitrary resizes in between, then the
// read interface, selection and input encoders on whatever state results. A crash, a hang, a
// sanitizer report or an invariant failure (abort) is a finding.
#include "InputEncoding.h"
#include "KeyEncoder.h"
#include "MouseEncoder.h"
#include "Selection.h"
#include "Terminal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tarnwick::vt;

namespace {

// 0xff never occurs in UTF-8, so it can mark a resize: 0xff, columns byte, rows byte.
constexpr std::uint8_t ResizeMarker = 0xff;

void checkInvariants(const Terminal& terminal)
{
    const Cursor& cursor = terminal.cursor();
    if (cursor.x < 0 || cursor.x >= terminal.columns() || cursor.y < 0 || cursor.y >= terminal.rows()) std::abort();
    if (terminal.scrollbackLines() > 200) std::abort();
}

void readEverything(const Terminal& terminal)
{
    std::size_t sink = 0;
    for (int y = -terminal.scrollbackLines(); y < terminal.rows(); ++y) {
        const LineView line = terminal.line(y);
        for (int x = 0; x < line.columns(); ++x) sink += line.cell(x).codepoint + line.combining(x).size();
    }
    const SelectionRange range = Selection::range(terminal, {-terminal.scrollbackLines(), 0},
                                                  {terminal.rows() - 1, terminal.columns() - 1}, SelectionMode::Word);
    sink += Selection::text(terminal, range).size();
    const Modes& modes = terminal.modes();
    sink += KeyEncoder::encodeKey(Key::Up, Modifier::Ctrl, modes).size();
    sink += MouseEncoder::encode(MouseEvent{MouseAction::Press, MouseButton::Left, 300, 300, 0}, modes).size();
    sink += encodePaste("a\n\x1b[201~", modes).size();
    if (sink == 1) std::abort(); // keeps the reads from being optimised away
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Terminal terminal(80, 24, nullptr, 200);
    std::size_t i = 0;
    while (i < size) {
        if (data[i] == ResizeMarker && i + 2 < size) {
            terminal.resize(1 + data[i + 1] % 250, 1 + data[i + 2] % 100);
            checkInvariants(terminal);
            i += 3;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size && data[end] != ResizeMarker) ++end;
        terminal.feed(std::string_view(reinterpret_cast<const char*>(data + i), end - i));
        checkInvariants(terminal);
        i = end;
    }
    readEverything(terminal);
    terminal.clearDamage();
    return 0;
}
