// Fuzz target for the painter: text of any script, emoji sequences, piles of marks, astral and
// unassigned characters and broken UTF-8 go through the emulator core and are painted by the real
// painter with the machine's fonts into an offscreen image, at several sizes and faces, scrolled,
// selected and under the cursor. A crash, a hang or a sanitizer report is a finding.
//
// The first byte chooses how the rest is read: as raw bytes for the terminal, or as tokens that
// each make a piece of adversarial text (a character from anywhere in Unicode, a script's letters,
// a run of marks, an emoji sequence part, a change of face, a cursor move, a broken byte, a
// resize), so the fuzzer reaches every script block without having to find valid UTF-8 itself.
#include "Terminal.h"
#include "TerminalColors.h"
#include "TerminalFont.h"
#include "TerminalPainter.h"
#include "Utf8Encoding.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace tarnwick::vt;

namespace {

using tarnwick::vt::testing::appendUtf8;

// Starts of script blocks whose letters combine, reorder or join, where shaping does the most.
constexpr std::array<char32_t, 40> scriptStarts = {
    0x0590, 0x0600, 0x0700, 0x0780, 0x07c0, 0x0900, 0x0980, 0x0a00, 0x0a80, 0x0b00, 0x0b80, 0x0c00, 0x0c80, 0x0d00,
    0x0d80, 0x0e00, 0x0e80, 0x0f00, 0x1000, 0x1100, 0x1780, 0x1800, 0x1900, 0x1a00, 0x1b00, 0x1c00, 0x2d30, 0x3040,
    0x3130, 0x4e00, 0xa800, 0xa980, 0xaa00, 0xac00, 0xd7b0, 0x11000, 0x11100, 0x16800, 0x1e900, 0x20000};

// Characters that attach to what comes before: marks of many scripts, joiners, selectors, tags.
constexpr std::array<char32_t, 24> attaching = {
    0x0301, 0x0308, 0x0323, 0x0345, 0x05b0, 0x064b, 0x093f, 0x094d, 0x09cd, 0x0bcd, 0x0e31, 0x0f71,
    0x17d2, 0x1ab0, 0x20d7, 0x200c, 0x200d, 0xfe0e, 0xfe0f, 0x1f3fb, 0xe0067, 0xe007f, 0xe0100, 0x3099};

// Pieces of emoji sequences.
constexpr std::array<char32_t, 14> emoji = {0x1f468, 0x1f469, 0x1f467, 0x1f9d1, 0x1f4bb, 0x1f3f3, 0x1f308,
                                            0x1f3f4, 0x2764, 0x1f525, 0x1f1e9, 0x1f1ea, 0x1f1fa, 0x26a7};

constexpr std::array<const char*, 10> sequences = {"\x1b[1m", "\x1b[3m",  "\x1b[1;3m", "\x1b[0m", "\x1b[7m",
                                                   "\x1b[4:3m", "\x1b[9m", "\x1b[8m",   "\x1b[?5h", "\x1b[?5l"};

struct Session
{
    std::unique_ptr<Terminal> terminal;
    std::string pending;

    void flush()
    {
        terminal->feed(pending);
        pending.clear();
    }
};

void feedToken(Session& session, const std::uint8_t* token)
{
    std::string& out = session.pending;
    const unsigned a = token[1];
    const unsigned b = token[2];
    const unsigned c = token[3];
    switch (token[0] % 10) {
    case 0: // anything: every plane, unassigned and private characters, surrogates
        appendUtf8(out, char32_t(((a << 16) | (b << 8) | c) % 0x110000));
        break;
    case 1: // a letter of a complex script, possibly with its marks
        appendUtf8(out, scriptStarts[a % scriptStarts.size()] + (b % 0x80));
        for (unsigned i = 0; i < c % 4; ++i) appendUtf8(out, attaching[(b + i) % attaching.size()]);
        break;
    case 2: // a pile of marks, past what one cell keeps
        for (unsigned i = 0; i < a % 24; ++i) appendUtf8(out, attaching[(b + i * c) % attaching.size()]);
        break;
    case 3: // an emoji, a flag letter or a skin tone, joined or not
        appendUtf8(out, emoji[a % emoji.size()]);
        if (b & 1) appendUtf8(out, 0xfe0f);
        if (b & 2) appendUtf8(out, 0x200d);
        if (b & 4) appendUtf8(out, 0x1f3fb + c % 5);
        break;
    case 4: // a change of face or colour
        out += sequences[a % sequences.size()];
        break;
    case 5: // a cursor move: new line, back, absolute
        if (a % 3 == 0) out += "\r\n";
        else if (a % 3 == 1) out += '\b';
        else out += "\x1b[" + std::to_string(b % 12) + ';' + std::to_string(c % 50) + 'H';
        break;
    case 6: // broken UTF-8: a stray byte
        out += char(a | 0x80);
        break;
    case 7: // a resize of the grid
        session.flush();
        session.terminal->resize(1 + int(a % 60), 1 + int(b % 10));
        break;
    case 8: // a run of a character from the basic plane
        for (unsigned i = 0; i < 1 + c % 6; ++i) appendUtf8(out, char32_t((a << 8) | b));
        break;
    default: // insert or delete characters around wide ones
        out += a & 1 ? "\x1b[" + std::to_string(b % 4) + '@' : "\x1b[" + std::to_string(b % 4) + 'P';
        break;
    }
}

void paintAll(const Terminal& terminal, TerminalFont& font, TerminalPainter& painter, unsigned variant)
{
    QImage image(terminal.columns() * font.cellWidth(), terminal.rows() * font.cellHeight(), QImage::Format_RGB32);
    QPainter p(&image);
    TerminalPaintState state;
    painter.paint(p, terminal, image.rect(), state);
    // Scrolled back, with a selection, focused (a block cursor draws its cell again), then only a
    // strip that cuts rows in half.
    state.scrollOffset = std::min(terminal.scrollbackLines(), int(variant % 5));
    state.selection = SelectionRange{{-state.scrollOffset, 0}, {terminal.rows() - 1, terminal.columns() - 1}};
    state.focused = true;
    painter.paint(p, terminal, image.rect(), state);
    painter.paint(p, terminal, QRect(3, font.cellHeight() / 2, image.width() / 2, font.cellHeight()), state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!QCoreApplication::instance()) {
        // Made once and kept for the process (the corpus replay test brings its own).
        static int argc = 1;
        static char name[] = "paint_fuzz";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        Q_UNUSED(application);
    }
    if (size < 2) return 0;

    const bool tokens = data[0] & 1;
    const unsigned variant = data[1];
    data += 2;
    size -= 2;

    TerminalFont font;
    // The system's monospaced font, or a proportional one, whose glyphs rarely fit their cells.
    if (variant & 0x80) font.setFamily(QStringLiteral("DejaVu Sans"));
    // A few sizes, from a size too small for most glyphs to a large one: Qt keeps the fonts it
    // loads per size, so a handful keeps each input fast enough to fuzz.
    constexpr std::array<int, 4> sizes = {5, 11, 16, 27};
    font.setPixelSize(sizes[variant % sizes.size()]);
    TerminalColors colors;
    TerminalPainter painter(font, colors);

    Session session{std::make_unique<Terminal>(30, 6, nullptr, 20), {}};
    if (tokens) {
        for (std::size_t i = 0; i + 4 <= size; i += 4) feedToken(session, data + i);
    } else {
        session.pending.assign(reinterpret_cast<const char*>(data), size);
    }
    session.flush();
    paintAll(*session.terminal, font, painter, variant);
    // Another size: every cache starts over and fallback fonts are found again.
    font.setPixelSize(sizes[(variant >> 2) % sizes.size()]);
    paintAll(*session.terminal, font, painter, variant >> 3);
    return 0;
}
