#include "RepaintPacing.h"

#include <algorithm>

qint64 RepaintPacing::delayMs(const Moment& moment)
{
    qint64 delay = 0;
    if (moment.synchronizedOutput)
        delay = synchronizedCapMs - moment.sinceFirstUnpaintedMs;
    // Output that keeps coming waits for the next frame; after a pause of at least a frame there
    // is nothing to merge with, and the repaint goes at once.
    if (moment.sinceLastRepaintMs) {
        const qint64 interval = std::clamp(3 * moment.lastPaintCostMs, frameMs, slowestFrameMs);
        delay = std::max(delay, interval - *moment.sinceLastRepaintMs);
    }
    return std::max<qint64>(delay, 0);
}
