#pragma once

#include <string>
#include <string_view>

namespace tarnwick::vt {

// An operating system command the emulator acts on, parsed from the OSC payload ("Ps;Pt").
// Titles are cleaned (controls dropped, bad UTF-8 replaced, length capped) so the owner can show
// them as they are. Everything else (clipboard writes, hyperlinks, colour changes) is Ignored: no
// program may write the user's clipboard. Colour queries are answered apart (ColorQuery.h).
struct OscCommand {
    enum class Kind { Ignored, Title, IconName, TitleAndIconName, WorkingDirectory };

    static constexpr std::size_t MaxTitleBytes = 1024;

    Kind kind = Kind::Ignored;
    std::string text; // the title, or the decoded directory path
    std::string host; // OSC 7 only

    static OscCommand parse(std::string_view payload);
};

} // namespace tarnwick::vt
