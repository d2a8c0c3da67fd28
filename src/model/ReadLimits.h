#pragma once

#include <QtGlobal>

#include <cstddef>

// How much a stored file may hold. Every limit lies far beyond what anyone makes by hand, and
// low enough that reading a file costs no more than a small multiple of its size: JSON of a few
// bytes per element ("[],") would otherwise become tens of bytes per element in memory. A file
// beyond a count limit is refused whole (and so set aside, never overwritten), not cut: what it
// holds stays there for the user, and nothing is lost by a save of the part that was read.
class ReadLimits
{
public:
    // state.json, layouts.json, settings.json and backups are refused unread beyond this. The
    // files of a large session weigh kilobytes; a backup's command histories are the only big part.
    static constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;

    // Each window runs at least one shell and needs room on the canvas: a few dozen is a crowded
    // screen, a thousand is no working session.
    static constexpr std::size_t maximumWindows = 1000;
    // Beyond a few dozen tabs the tab strip shows no more than slivers.
    static constexpr std::size_t maximumTabsPerWindow = 500;
    // Layouts are saved one by one under names the user types.
    static constexpr std::size_t maximumLayouts = 1000;
    // A layout holds one frame for each window there was when it was saved.
    static constexpr std::size_t maximumSnapshotsPerLayout = maximumWindows;
    // A backup holds at most one command history per tab; the tabs of all its windows together
    // fall under maximumElements.
    static constexpr std::size_t maximumHistoryEntries = 100'000;
    // settings.json holds six preferences; the older form a few flags.
    static constexpr std::size_t maximumSettingsKeys = 1000;
    // Windows, tabs, layouts, snapshots and histories together in one file, and the values of
    // keys no reader uses: the single limits multiply to far more than any real session, and this
    // keeps the worst file's cost to tens of MB and a fraction of a second.
    static constexpr std::size_t maximumElements = 100'000;

    // Names of windows, tabs and layouts are cut to this many characters, the last one being
    // the mark "…": a longer name fits no header, pill or menu, and every view measures the whole
    // text on each paint.
    static constexpr qsizetype maximumNameLength = 256;
};
