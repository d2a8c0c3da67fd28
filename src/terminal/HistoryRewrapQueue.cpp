#include "HistoryRewrapQueue.h"

#include "Terminal.h"

#include <algorithm>

namespace {
// Per turn: well inside a frame, so that a glide or a drag keeps its pace while histories catch up.
constexpr qint64 sliceNanoseconds = 3'000'000;
// History lines rewrapped between two looks at the clock.
constexpr int linesPerStep = 100;
} // namespace

HistoryRewrapQueue& HistoryRewrapQueue::shared()
{
    static HistoryRewrapQueue queue;
    return queue;
}

HistoryRewrapQueue::HistoryRewrapQueue()
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { runSlice(); });
}

void HistoryRewrapQueue::add(QObject* owner, tarnwick::vt::Terminal* terminal)
{
    if (terminal->pendingHistoryLines() == 0)
        return;
    const bool known = std::any_of(m_waiting.begin(), m_waiting.end(),
                                   [terminal](const Waiting& waiting) { return waiting.terminal == terminal; });
    if (!known)
        m_waiting.push_back({owner, terminal});
    m_timer.start();
}

void HistoryRewrapQueue::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_waiting.empty() && clock.nsecsElapsed() < sliceNanoseconds) {
        const Waiting& next = m_waiting.front();
        if (!next.owner || next.terminal->pendingHistoryLines() == 0) {
            m_waiting.pop_front();
            continue;
        }
        next.terminal->settleHistory(next.terminal->scrollbackLines() + linesPerStep);
    }
    if (m_waiting.empty())
        m_timer.stop();
}
