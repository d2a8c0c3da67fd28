/*
 * Acts as the parser's handler, so bytes given to feed come back through these overrides and are
 * passed on to the Screen. Every dispatch except OSC and DCS first ends the screen's text run.
 * Answers to queries gather in replies_ and reach the listener once, after the whole feed.
 */
#include "Terminal.h"

#include "CsiDispatch.h"
#include "DcsDispatch.h"
#include "EscDispatch.h"
#include "ColorQuery.h"
#include "OscCommand.h"
#include "Sgr.h"

namespace tarnwick::vt {

Terminal::Terminal(int columns, int rows, TerminalListener* listener, std::size_t scrollbackLimit)
    : screen_(clampColumns(columns), clampRows(rows), scrollbackLimit), parser_(*this), listener_(listener)
{
}

void Terminal::feed(std::string_view bytes)
{
    parser_.feed(bytes.data(), bytes.size());
    // A single feed produces at most one reply call, holding all its answers.
    flushReplies();
}

void Terminal::resize(int columns, int rows)
{
    screen_.resize(clampColumns(columns), clampRows(rows));
}

LineView Terminal::line(int y) const
{
    if (y < 0) {
        const int history = scrollbackLines();
        // Lines older than the history clamp to the oldest: with 100 saved lines, y = -150 reads
        // index 0.
        const int index = history + y < 0 ? 0 : history + y;
        return screen_.scrollback().line(std::size_t(index), columns());
    }
    // Rows below the screen clamp to the last row.
    return LineView(screen_.grid().row(y < rows() ? y : rows() - 1), columns());
}

void Terminal::printAscii(const char* text, std::size_t length)
{
    screen_.printAscii(text, length);
}

void Terminal::printCodepoints(const char32_t* text, std::size_t length)
{
    screen_.printCodepoints(text, length);
}

void Terminal::executeControl(char32_t control)
{
    screen_.endTextRun();
    switch (control) {
    case 0x07:
        if (listener_) listener_->bell();
        break;
    case 0x08: screen_.backspace(); break;
    case 0x09: screen_.tabForward(1); break;
    case 0x0a:
    case 0x0b:
    // LF, VT and FF all act as a line feed.
    case 0x0c: screen_.lineFeed(); break;
    case 0x0d: screen_.carriageReturn(); break;
    // SO and SI select character sets 1 and 0.
    case 0x0e: screen_.invokeCharset(1); break;
    case 0x0f: screen_.invokeCharset(0); break;
    default: break;
    }
}

void Terminal::escDispatch(const Sequence& sequence)
{
    screen_.endTextRun();
    dispatchEsc(screen_, sequence);
}

void Terminal::csiDispatch(const Sequence& sequence)
{
    screen_.endTextRun();
    dispatchCsi(screen_, sequence, replies_);
}

void Terminal::selectGraphicRendition(const SequenceParams& params)
{
    screen_.endTextRun();
    applySgr(screen_.pen(), params);
}

void Terminal::oscDispatch(std::string_view payload, bool endedByBel)
{
    // With no listener the whole OSC is ignored, colour queries included, so no reply is produced.
    if (!listener_) return;
    // The answer ends with the same terminator as the query, BEL or ST.
    replies_ += answerColorQuery(payload, palette_, endedByBel ? "\x07" : "\x1b\\");
    const OscCommand command = OscCommand::parse(payload);
    switch (command.kind) {
    case OscCommand::Kind::Ignored: break;
    case OscCommand::Kind::TitleAndIconName:
        listener_->titleChanged(command.text);
        listener_->iconNameChanged(command.text);
        break;
    case OscCommand::Kind::Title: listener_->titleChanged(command.text); break;
    case OscCommand::Kind::IconName: listener_->iconNameChanged(command.text); break;
    case OscCommand::Kind::WorkingDirectory: listener_->workingDirectoryChanged(command.host, command.text); break;
    }
}

void Terminal::dcsDispatch(const Sequence& sequence, std::string_view payload)
{
    dispatchDcs(screen_, sequence, payload, replies_);
}

void Terminal::flushReplies()
{
    if (replies_.empty()) return;
    // Replies are cleared even when there is no listener to take them.
    if (listener_) listener_->reply(replies_);
    replies_.clear();
}

} // namespace tarnwick::vt
