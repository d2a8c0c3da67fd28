#pragma once

#include <QtGlobal>

#include <optional>

// When a terminal view repaints output. The first output after a quiet moment is painted at once,
// so typed echo shows as soon as it arrives. Output that keeps coming is merged: frames never come
// closer together than one frame, however the output trickles in, and while frames are costly (a
// screen of ideographs drawn for the first time) only as often as leaves the GUI thread twice as
// much time for reading, typing and other windows as for painting. A program inside a synchronized
// update is given longer to finish it.
class RepaintPacing
{
public:
    struct Moment
    {
        qint64 sinceFirstUnpaintedMs = 0;
        // Empty before the first repaint.
        std::optional<qint64> sinceLastRepaintMs;
        qint64 lastPaintCostMs = 0;
        bool synchronizedOutput = false;
    };

    // How long to wait before repainting; zero means now.
    static qint64 delayMs(const Moment& moment);

    static constexpr qint64 frameMs = 16;
    static constexpr qint64 synchronizedCapMs = 150;
    static constexpr qint64 slowestFrameMs = 50;
};
