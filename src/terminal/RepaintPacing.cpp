#include "RepaintPacing.h"

#include <algorithm>

qint64 RepaintPacing::delayMs(const Moment& moment)
{
    const qint64 cap = moment.synchronizedOutput ? synchronizedCapMs : frameMs;
    const qint64 waited = moment.sinceFirstUnpaintedMs;
    qint64 delay = 0;
    if (waited < cap)
        delay = moment.synchronizedOutput ? cap - waited : std::min(mergeMs, cap - waited);
    if (moment.sinceLastRepaintMs) {
        const qint64 interval = std::clamp(3 * moment.lastPaintCostMs, frameMs, slowestFrameMs);
        delay = std::max(delay, interval - *moment.sinceLastRepaintMs);
    }
    return std::max<qint64>(delay, 0);
}
