#include "Parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tarnwick::vt {

namespace {
constexpr char32_t Replacement = 0xfffd;
constexpr unsigned char Esc = 0x1b;
constexpr unsigned char Bel = 0x07;
constexpr unsigned char Can = 0x18;
constexpr unsigned char Sub = 0x1a;
constexpr unsigned char Del = 0x7f;

bool isPrintableAscii(unsigned char b) { return b >= 0x20 && b < Del; }
bool isIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2f; }
bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7e; }
bool isParamByte(unsigned char b) { return (b >= '0' && b <= '9') || b == ';' || b == ':'; }
bool isLeader(unsigned char b) { return b >= 0x3c && b <= 0x3f; }

// End of the run of printable ASCII starting at p, eight bytes at a time where possible.
const unsigned char* scanPrintableAscii(const unsigned char* p, const unsigned char* end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t below = (word - ones * 0x20) & ~word & highs; // some byte < 0x20
        const std::uint64_t above = ((word + ones) | word) & highs;        // some byte >= 0x7f
        if ((below | above) != 0) break;
        p += 8;
    }
    while (p < end && isPrintableAscii(*p)) ++p;
    return p;
}
// The five bytes "38;5;" and "48;5;" as the low bytes of a little-endian word, and 0 where the
// machine is big-endian (the comparison then never matches and nothing changes).
constexpr std::uint64_t bytesAsWord(const char (&text)[6])
{
    if constexpr (std::endian::native != std::endian::little) return 0;
    std::uint64_t word = 0;
    for (int i = 4; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(text[i]);
    return word;
}
constexpr std::uint64_t IndexedForeground = bytesAsWord("38;5;");
constexpr std::uint64_t IndexedBackground = bytesAsWord("48;5;");

// The decimal number in [from, to), clamped to SequenceParams::MaxValue digit by digit.
std::uint32_t clampedNumber(const unsigned char* from, const unsigned char* to)
{
    std::uint32_t value = 0;
    for (; from != to; ++from)
        value = std::min<std::uint32_t>(value * 10 + unsigned(*from - '0'), SequenceParams::MaxValue);
    return value;
}
} // namespace

void Parser::reset()
{
    state_ = State::Ground;
    clearSequence();
    string_.clear();
    utf8Remaining_ = 0;
    textLength_ = 0;
}

void Parser::feed(const char* data, std::size_t length)
{
    auto p = reinterpret_cast<const unsigned char*>(data);
    const auto end = p + length;
    while (p < end) {
        if (state_ == State::Ground) {
            p = feedGround(p, end);
        } else if (state_ == State::CsiEntry || state_ == State::CsiParam) {
            p = feedCsiParams(p, end);
            if (p < end) byteInSequence(*p++);
        } else {
            byteInSequence(*p++);
        }
    }
}

// The hot loop: printable ASCII goes to the handler as whole runs, without copying.
const unsigned char* Parser::feedGround(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char b = *p;
        if (utf8Remaining_ == 0 && isPrintableAscii(b)) {
            // Colourful output prints one character before the next sequence: no run to scan.
            const unsigned char* q = p + 1 < end && p[1] == Esc ? p + 1 : scanPrintableAscii(p + 1, end);
            handler_.printAscii(reinterpret_cast<const char*>(p), std::size_t(q - p));
            p = q;
            continue;
        }
        if (b >= 0x80 || utf8Remaining_ != 0) {
            p = decodeUtf8Run(p, end);
            if (state_ != State::Ground) return p;
            continue;
        }
        if (b == Esc && end - p >= 2 && p[1] == '[') {
            // The common case, without passing through the escape state: a whole sequence in
            // the buffer is parsed at once; anything unusual goes through the state machine.
            if (const unsigned char* next = parseWholeCsi(p + 2, end)) {
                p = next;
                continue;
            }
            enterCsi();
            return p + 2;
        }
        ++p;
        control(b);
        if (state_ != State::Ground) return p;
    }
    return p;
}

// Decodes text up to the next C0 control. Malformed input becomes U+FFFD, one per bad sequence.
// Decoded U+0080..U+009F are dropped, as xterm drops them in UTF-8 mode: only the single bytes
// 0x80..0x9f would be C1 controls, and in UTF-8 those are malformed. Filters that strip ESC but
// pass valid UTF-8 rely on this.
const unsigned char* Parser::decodeUtf8Run(const unsigned char* p, const unsigned char* end)
{
    auto push = [this](char32_t c) {
        text_[textLength_++] = c;
        if (textLength_ == TextBufferSize) flushText();
    };
    while (p < end) {
        if (utf8Remaining_ == 0) {
            p = decodeWholeCharacters(p, end);
            if (textLength_ == TextBufferSize) flushText();
            if (p == end) break;
        }
        const unsigned char b = *p;
        if (utf8Remaining_ != 0) {
            if ((b & 0xc0) != 0x80) {
                utf8Remaining_ = 0;
                push(Replacement);
                continue; // the byte starts something new
            }
            ++p;
            utf8Codepoint_ = (utf8Codepoint_ << 6) | (b & 0x3f);
            if (--utf8Remaining_ != 0) continue;
            const char32_t c = utf8Codepoint_;
            if (c < utf8Min_ || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
                push(Replacement);
            } else if (c >= 0xa0) {
                push(c);
            }
            continue;
        }
        if (b < 0x20 || b == Del) break;
        ++p;
        if (b < 0x80) {
            push(b);
        } else if (b >= 0xc2 && b <= 0xdf) {
            utf8Codepoint_ = b & 0x1f;
            utf8Remaining_ = 1;
            utf8Min_ = 0x80;
        } else if (b >= 0xe0 && b <= 0xef) {
            utf8Codepoint_ = b & 0x0f;
            utf8Remaining_ = 2;
            utf8Min_ = 0x800;
        } else if (b >= 0xf0 && b <= 0xf4) {
            utf8Codepoint_ = b & 0x07;
            utf8Remaining_ = 3;
            utf8Min_ = 0x10000;
        } else {
            push(Replacement);
        }
    }
    flushText();
    return p;
}

namespace {

constexpr std::uint64_t Highs = 0x8080808080808080ull;

// One bit per byte of `word` (bit i for byte i): the byte's high bit.
std::uint64_t highBitsOf(std::uint64_t word)
{
    return ((word & Highs) >> 7) * 0x0102040810204080ull >> 56;
}

// Bytes read as one little-endian word, whatever the machine's order.
std::uint64_t load64(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// What a character must look like, by the top five bits of its lead byte (which tell its encoded
// length): its continuation bytes are 10xxxxxx; its value lies in [min, min + range], neither
// overlong, nor a control, DEL or a C1 code point (U+0080..U+009F, which the general loop drops),
// nor past U+10FFFF. A lead byte that starts no character has a pattern nothing matches.
struct LeadPattern {
    std::uint32_t continuationMask; // over the four bytes from the lead byte, lead byte lowest
    std::uint32_t continuationBits;
    std::uint32_t payloadMask;      // the value's bits
    std::uint32_t min;
    std::uint32_t range;
    std::uint8_t shift;             // drops the bytes after the character
    std::uint8_t length;            // 0 when the byte starts no character
};
constexpr LeadPattern patternFor(int length)
{
    switch (length) {
    case 1: return {0, 0, 0x7f, 0x20, 0x7e - 0x20, 24, 1};
    case 2: return {0xc000, 0x8000, 0x7ff, 0xa0, 0x7ff - 0xa0, 16, 2};
    case 3: return {0xc0c000, 0x808000, 0xffff, 0x800, 0xffff - 0x800, 8, 3};
    case 4: return {0xc0c0c000, 0x80808000, 0x1fffff, 0x10000, 0x10ffff - 0x10000, 0, 4};
    default: return {0, 1, 0, 0, 0, 24, 0};
    }
}
constexpr std::array<LeadPattern, 32> LeadPatterns = [] {
    std::array<LeadPattern, 32> patterns{};
    for (int top = 0; top < 32; ++top)
        patterns[std::size_t(top)] = patternFor(top < 16 ? 1 : top < 24 ? 0 : top < 28 ? 2 : top < 30 ? 3 : top < 31 ? 4 : 0);
    return patterns;
}();

// Decodes the character at `q` (four bytes readable) without a branch: its value in `c`, its
// length as the return value, or 0 when it is not a whole, valid, printable character.
[[gnu::always_inline]] inline int decodeOne(const unsigned char* q, char32_t& c)
{
    const std::uint32_t lowFirst = std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) |
                                   (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[3]) << 24);
    const LeadPattern& e = LeadPatterns[q[0] >> 3];
    // Lead byte highest, trailing bytes dropped, then the six low bits of each byte side by side
    // (the lead byte's marker bits go with the payload mask; an ASCII byte keeps its seventh bit
    // through the 0x7f, which a valid continuation byte has clear).
    const std::uint32_t v = __builtin_bswap32(lowFirst) >> e.shift;
    const std::uint32_t value =
        ((v & 0x7f) | ((v >> 2) & 0xfc0) | ((v >> 4) & 0x3f000) | ((v >> 6) & 0x1c0000)) & e.payloadMask;
    const bool valid = ((lowFirst & e.continuationMask) == e.continuationBits) & (value - e.min <= e.range) &
                       (value - 0xd800 >= 0x800);
    c = value;
    return valid ? e.length : 0;
}

} // namespace

// The common case of decodeUtf8Run: whole, valid characters lying in the buffer. Stops before a
// control, DEL, a C1 code point, a character cut off by the buffer's end or anything malformed
// (the general loop handles those), or when the text buffer is full.
const unsigned char* Parser::decodeWholeCharacters(const unsigned char* p, const unsigned char* end)
{
    char32_t* out = text_ + textLength_;
    p = decodeWindows(p, end, out);
    char32_t* const outEnd = text_ + TextBufferSize;
    // Four bytes left at least, so no character here is cut off; the last few go the general way.
    while (end - p >= 4 && out < outEnd) {
        char32_t c;
        const int length = decodeOne(p, c);
        if (length == 0) break;
        *out++ = c;
        p += length;
    }
    textLength_ = std::size_t(out - text_);
    return p;
}

// Text in windows of 64 bytes: where characters start (every byte that is not 10xxxxxx) is found
// for the whole window at once, and the characters are then decoded one per start. A
// character's position so comes from a bit mask, not from the length of the one before it, so
// decoding the next need not wait for the last; and nothing branches on a character's length,
// which in mixed text is as good as random. A control, DEL or anything malformed fails
// decodeOne and ends the road there; so does a byte that no character before it covers.
const unsigned char* Parser::decodeWindows(const unsigned char* p, const unsigned char* end, char32_t*& outRef)
{
    constexpr int Window = 64;
    char32_t* out = outRef; // in a register: the stores below could alias the reference
    char32_t* const outLast = text_ + TextBufferSize - Window; // room for a whole window
    // Characters that start in the window may end up to three bytes past it.
    while (end - p >= Window + 3 && out <= outLast) {
        std::uint64_t continuations = 0;
        for (int i = 0; i < Window / 8; ++i) {
            const std::uint64_t word = load64(p + 8 * i);
            continuations |= highBitsOf(word & ~(word << 1)) << (8 * i); // 10xxxxxx
        }
        std::uint64_t starts = ~continuations;
        int expected = 0; // where the next character must start
        while (starts != 0) {
            const int at = std::countr_zero(starts);
            starts &= starts - 1;
            char32_t c;
            const int length = decodeOne(p + at, c);
            if (at != expected || length == 0) {
                outRef = out;
                return p + expected;
            }
            *out++ = c;
            expected = at + length;
        }
        if (expected == 0) break; // nothing but continuation bytes
        p += expected;
    }
    outRef = out;
    return p;
}

void Parser::flushText()
{
    if (textLength_ == 0) return;
    handler_.printCodepoints(text_, textLength_);
    textLength_ = 0;
}

void Parser::control(char32_t c)
{
    switch (c) {
    case Esc: enterEscape(); return;
    case Can:
    case Sub: state_ = State::Ground; return;
    case Del: return;
    default: handler_.executeControl(c); return;
    }
}

void Parser::clearSequence()
{
    // Parameter values need no clearing: each is set when its parameter starts.
    sequence_.params.count = 0;
    sequence_.params.subMask = 0;
    sequence_.leader = 0;
    sequence_.intermediateCount = 0;
    sequence_.final = 0;
    paramStarted_ = false;
    tooManyIntermediates_ = false;
}

// The common body of a CSI sequence, digits and separators, without a call per byte.
const unsigned char* Parser::feedCsiParams(const unsigned char* p, const unsigned char* end)
{
    SequenceParams& params = sequence_.params;
    while (p < end) {
        const unsigned char b = *p;
        if (b >= '0' && b <= '9') {
            if (!paramStarted_) {
                paramStarted_ = true;
                params.count = 1;
                params.values[0] = -1;
            }
            if (params.count <= SequenceParams::MaxParams) {
                std::int32_t& value = params.values[std::size_t(params.count - 1)];
                value = (value < 0 ? 0 : value) * 10 + (b - '0');
                if (value > SequenceParams::MaxValue) value = SequenceParams::MaxValue;
            }
        } else if (b == ';' || b == ':') {
            collectParam(b);
        } else {
            return p;
        }
        state_ = State::CsiParam;
        ++p;
    }
    return p;
}

// Fast path for a CSI sequence lying whole in [p, end), p just after "ESC [": an optional leader,
// digits and separators, then a final byte. The parameters stay in registers until they end
// (the byte pointer may alias the parser's members, so the general loop reloads them per byte).
// Returns the position after the final byte, or nullptr without side effects on the handler
// when the sequence is cut off by the buffer's end or holds anything else (intermediates,
// controls, a late leader): the state machine then parses it from the start.
const unsigned char* Parser::parseWholeCsi(const unsigned char* p, const unsigned char* end)
{
    char leader = 0;
    if (p < end && isLeader(*p)) leader = char(*p++);
    // Values go straight into the sequence (an int store cannot change the bytes being read, so
    // the loop stays tight); count and mask are committed only for a complete sequence.
    std::int32_t* const values = sequence_.params.values.data();
    std::uint32_t subMask = 0;
    int count = 0;
    bool overflow = false; // more than MaxParams: the rest is dropped
    if (p == end) return nullptr;
    const bool started = isParamByte(*p);
    while (started) {
        if (end - p >= 8 && count + 2 < SequenceParams::MaxParams) {
            // "38;5;" and "48;5;" (a 256-colour foreground or background follows) open nearly
            // every sequence of colourful output: read as a unit, they cost one comparison.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t prefix = word & 0xffffffffffull;
            if (prefix == IndexedForeground || prefix == IndexedBackground) {
                values[count] = prefix == IndexedForeground ? 38 : 48;
                values[count + 1] = 5;
                count += 2;
                p += 5;
            }
        }
        // One parameter: its digits (none means empty), then a separator or the end.
        const unsigned char* digits = p;
        std::uint32_t value = 0;
        for (unsigned digit; p != end && (digit = unsigned(*p) - '0') <= 9; ++p) value = value * 10 + digit;
        if (p == end) return nullptr;
        // Nine digits fit in 32 bits; longer numbers (leading zeros too) are read again, clamped
        // as they go. Clamping once here keeps the common loop short.
        if (p - digits > 9) value = clampedNumber(digits, p);
        else if (value > SequenceParams::MaxValue) value = SequenceParams::MaxValue;
        if (!overflow) values[count++] = p == digits ? -1 : std::int32_t(value);
        const unsigned char separator = *p;
        if (separator != ';' && separator != ':') break;
        ++p;
        if (count == SequenceParams::MaxParams) overflow = true;
        if (separator == ':' && !overflow) subMask |= 1u << count;
    }
    if (p == end || !isFinal(*p)) return nullptr;
    SequenceParams& params = sequence_.params;
    params.count = count;
    params.subMask = subMask;
    if (*p == 'm' && leader == 0) {
        handler_.selectGraphicRendition(params);
        return p + 1;
    }
    sequence_.leader = leader;
    sequence_.intermediateCount = 0;
    sequence_.final = char(*p);
    handler_.csiDispatch(sequence_);
    return p + 1;
}

void Parser::enterEscape()
{
    clearSequence();
    state_ = State::Escape;
}

void Parser::enterCsi()
{
    clearSequence();
    state_ = State::CsiEntry;
}

void Parser::enterDcs()
{
    clearSequence();
    state_ = State::DcsEntry;
}

void Parser::enterString(State state)
{
    string_.clear();
    stringOverflow_ = false;
    stringEscPending_ = false;
    state_ = state;
}

void Parser::collectParam(unsigned char byte)
{
    SequenceParams& params = sequence_.params;
    if (!paramStarted_) {
        paramStarted_ = true;
        params.count = 1;
        params.values[0] = -1;
    }
    if (byte == ';' || byte == ':') {
        if (params.count == SequenceParams::MaxParams) {
            params.count = SequenceParams::MaxParams + 1; // marks overflow: later digits dropped
            return;
        }
        if (params.count > SequenceParams::MaxParams) return;
        params.values[std::size_t(params.count)] = -1;
        if (byte == ':') params.subMask |= 1u << params.count;
        ++params.count;
        return;
    }
    if (params.count > SequenceParams::MaxParams) return;
    std::int32_t& value = params.values[std::size_t(params.count - 1)];
    value = (value < 0 ? 0 : value) * 10 + (byte - '0');
    if (value > SequenceParams::MaxValue) value = SequenceParams::MaxValue;
}

void Parser::collectIntermediate(unsigned char byte)
{
    if (sequence_.intermediateCount == int(sequence_.intermediates.size())) {
        tooManyIntermediates_ = true;
        return;
    }
    sequence_.intermediates[std::size_t(sequence_.intermediateCount++)] = char(byte);
}

void Parser::byteInSequence(unsigned char b)
{
    if (b == Can || b == Sub) {
        state_ = State::Ground;
        return;
    }
    switch (state_) {
    case State::OscString:
    case State::DcsPassthrough:
    case State::DcsIgnore:
    case State::IgnoredString: stringByte(b); return;
    default: break;
    }
    if (b == Esc) {
        enterEscape();
        return;
    }
    if (b < 0x20) {
        handler_.executeControl(b); // C0 controls act even in the middle of a sequence
        return;
    }
    if (b >= Del) return; // DEL and stray non-ASCII bytes inside a sequence are ignored

    switch (state_) {
    case State::Escape:
        if (isIntermediate(b)) {
            collectIntermediate(b);
            state_ = State::EscapeIntermediate;
        } else if (b == '[') {
            enterCsi();
        } else if (b == ']') {
            enterString(State::OscString);
        } else if (b == 'P') {
            enterDcs();
        } else if (b == 'X' || b == '^' || b == '_') {
            enterString(State::IgnoredString);
        } else {
            sequence_.final = char(b);
            state_ = State::Ground;
            handler_.escDispatch(sequence_);
        }
        return;
    case State::EscapeIntermediate:
        if (isIntermediate(b)) {
            collectIntermediate(b);
        } else {
            sequence_.final = char(b);
            state_ = State::Ground;
            if (!tooManyIntermediates_) handler_.escDispatch(sequence_);
        }
        return;
    case State::CsiEntry:
    case State::DcsEntry:
        if (isLeader(b)) {
            sequence_.leader = char(b);
            state_ = state_ == State::CsiEntry ? State::CsiParam : State::DcsParam;
            return;
        }
        [[fallthrough]];
    case State::CsiParam:
    case State::DcsParam: {
        const bool dcs = state_ == State::DcsEntry || state_ == State::DcsParam;
        if (isParamByte(b)) {
            collectParam(b);
            state_ = dcs ? State::DcsParam : State::CsiParam;
        } else if (isLeader(b)) {
            state_ = dcs ? State::DcsIgnore : State::CsiIgnore;
        } else if (isIntermediate(b)) {
            collectIntermediate(b);
            state_ = dcs ? State::DcsIntermediate : State::CsiIntermediate;
        } else if (dcs) {
            sequence_.final = char(b);
            enterString(State::DcsPassthrough);
        } else {
            sequence_.final = char(b);
            state_ = State::Ground;
            if (sequence_.params.count > SequenceParams::MaxParams)
                sequence_.params.count = SequenceParams::MaxParams;
            handler_.csiDispatch(sequence_);
        }
        return;
    }
    case State::CsiIntermediate:
    case State::DcsIntermediate: {
        const bool dcs = state_ == State::DcsIntermediate;
        if (isIntermediate(b)) {
            collectIntermediate(b);
        } else if (!isFinal(b)) {
            state_ = dcs ? State::DcsIgnore : State::CsiIgnore;
        } else if (dcs) {
            sequence_.final = char(b);
            enterString(tooManyIntermediates_ ? State::DcsIgnore : State::DcsPassthrough);
        } else {
            sequence_.final = char(b);
            state_ = State::Ground;
            if (sequence_.params.count > SequenceParams::MaxParams)
                sequence_.params.count = SequenceParams::MaxParams;
            if (!tooManyIntermediates_) handler_.csiDispatch(sequence_);
        }
        return;
    }
    case State::CsiIgnore:
        if (isFinal(b)) state_ = State::Ground;
        return;
    default: return;
    }
}

void Parser::stringByte(unsigned char b)
{
    if (stringEscPending_) {
        stringEscape(b);
        return;
    }
    if (b == Esc) {
        stringEscPending_ = true;
        return;
    }
    if (b == Bel && state_ != State::DcsPassthrough && state_ != State::DcsIgnore) {
        finishString(true);
        return;
    }
    if (state_ != State::OscString && state_ != State::DcsPassthrough) return;
    if (b < 0x20 && state_ == State::OscString) return;
    if (string_.size() >= MaxStringLength) {
        stringOverflow_ = true;
        return;
    }
    string_.push_back(char(b));
}

void Parser::stringEscape(unsigned char b)
{
    stringEscPending_ = false;
    if (b == '\\') {
        finishString(false);
        return;
    }
    // Any other escape ends the string unfinished and starts a new sequence.
    string_.clear();
    enterEscape();
    byteInSequence(b);
}

void Parser::finishString(bool endedByBel)
{
    const State finished = state_;
    state_ = State::Ground;
    if (stringOverflow_) {
        string_.clear();
        return;
    }
    if (finished == State::OscString)
        handler_.oscDispatch(string_, endedByBel);
    else if (finished == State::DcsPassthrough)
        handler_.dcsDispatch(sequence_, string_);
    string_.clear();
}

} // namespace tarnwick::vt
