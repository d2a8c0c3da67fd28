#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick::vt {

// Parameters of a control sequence: numbers separated by ';', sub-parameters by ':'.
// Bounded: extra parameters are dropped and values are clamped, so no input grows memory.
struct SequenceParams {
    static constexpr int MaxParams = 32;
    static constexpr int MaxValue = 65535;

    std::array<std::int32_t, MaxParams> values{}; // -1 where a parameter was left empty
    std::uint32_t subMask = 0; // bit i: parameter i was introduced by ':' (sub-parameter)
    int count = 0;

    // Parameter i, or `fallback` when it is missing or empty.
    int get(int i, int fallback) const { return i < count && values[std::size_t(i)] >= 0 ? values[std::size_t(i)] : fallback; }
    // Like get, but 0 also means the fallback (as cursor movement counts do).
    int count1(int i) const { int v = get(i, 1); return v == 0 ? 1 : v; }
    bool isSub(int i) const { return i < count && (subMask >> i) & 1u; }
};

// A control sequence: ESC, CSI or DCS with its private leader ('?', '>', '<', '='),
// intermediates (up to two) and final byte.
struct Sequence {
    SequenceParams params;
    char leader = 0;
    std::array<char, 2> intermediates{};
    int intermediateCount = 0;
    char final = 0;

    char intermediate() const { return intermediateCount == 1 ? intermediates[0] : 0; }
};

// What the parser hands to the screen. The parser only splits the byte stream; every meaning is
// the handler's.
class ParserHandler {
public:
    virtual ~ParserHandler() = default;
    // A run of printable ASCII (0x20..0x7e).
    virtual void printAscii(const char* text, std::size_t length) = 0;
    // A run of decoded printable characters (may include ASCII).
    virtual void printCodepoints(const char32_t* text, std::size_t length) = 0;
    // A C0 control (0x00..0x1f) other than ESC, CAN and SUB. C1 controls are never acted on:
    // decoded U+0080..U+009F are dropped, as xterm drops them in UTF-8 mode.
    virtual void executeControl(char32_t control) = 0;
    virtual void escDispatch(const Sequence& sequence) = 0;
    virtual void csiDispatch(const Sequence& sequence) = 0;
    // CSI ... m without leader or intermediates (SGR) lying whole in one chunk: the commonest
    // sequence of colourful output, handed over apart so it reaches the pen without the general
    // dispatch. Means exactly what csiDispatch would make of it.
    virtual void selectGraphicRendition(const SequenceParams& params) = 0;
    // `endedByBel`: the string ended with BEL rather than ST; answers end the same way.
    virtual void oscDispatch(std::string_view payload, bool endedByBel) = 0;
    virtual void dcsDispatch(const Sequence& sequence, std::string_view payload) = 0;
};

} // namespace tarnwick::vt
