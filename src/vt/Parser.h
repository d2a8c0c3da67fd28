#pragma once

#include "ParserHandler.h"

#include <cstddef>
#include <string>

namespace tarnwick::vt {

// Splits a VT/xterm byte stream into printable text runs, controls and sequences (ESC, CSI, OSC,
// DCS; SOS, PM and APC are skipped). A state machine after the DEC VT500 parser diagram, with
// UTF-8 decoded in the ground state. Chunk boundaries may fall anywhere, even inside a UTF-8
// character. Strings are bounded: OSC and DCS payloads longer than MaxStringLength are dropped.
class Parser {
public:
    static constexpr std::size_t MaxStringLength = 4096;

    explicit Parser(ParserHandler& handler) : handler_(handler) {}

    void feed(const char* data, std::size_t length);
    void reset();

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,
        EscapeIntermediate,
        CsiEntry,
        CsiParam,
        CsiIntermediate,
        CsiIgnore,
        OscString,
        DcsEntry,
        DcsParam,
        DcsIntermediate,
        DcsPassthrough,
        DcsIgnore,
        IgnoredString, // SOS, PM, APC
    };

    const unsigned char* feedGround(const unsigned char* p, const unsigned char* end);
    const unsigned char* parseWholeCsi(const unsigned char* p, const unsigned char* end);
    const unsigned char* feedCsiParams(const unsigned char* p, const unsigned char* end);
    const unsigned char* decodeUtf8Run(const unsigned char* p, const unsigned char* end);
    const unsigned char* decodeWholeCharacters(const unsigned char* p, const unsigned char* end);
    const unsigned char* decodeWindows(const unsigned char* p, const unsigned char* end, char32_t*& out);
    void flushText();
    void byteInSequence(unsigned char byte);
    void control(char32_t c);
    void enterEscape();
    void enterCsi();
    void enterDcs();
    void enterString(State state);
    void clearSequence();
    void collectParam(unsigned char byte);
    void collectIntermediate(unsigned char byte);
    void stringByte(unsigned char byte);
    void stringEscape(unsigned char byte);
    void finishString(bool endedByBel);

    ParserHandler& handler_;
    State state_ = State::Ground;
    Sequence sequence_;
    bool paramStarted_ = false;
    bool tooManyIntermediates_ = false;
    bool stringEscPending_ = false; // ESC seen inside a string: '\' ends it
    bool stringOverflow_ = false;
    std::string string_;

    // UTF-8 decoder state, kept across chunks.
    char32_t utf8Codepoint_ = 0;
    int utf8Remaining_ = 0;
    char32_t utf8Min_ = 0;

    static constexpr std::size_t TextBufferSize = 512;
    char32_t text_[TextBufferSize];
    std::size_t textLength_ = 0;
};

} // namespace tarnwick::vt
