/*
 * Keeps one resize callback per owner in a queue and drains it from a single-shot, zero-interval
 * timer. Each turn runs requests in the order asked until budgetMs is spent, then restarts the
 * timer if any are left.
 */
#include "TerminalResizePacer.h"

#include <QElapsedTimer>

#include <algorithm>

TerminalResizePacer::TerminalResizePacer(QObject* parent) : QObject(parent)
{
    // A zero-interval single-shot timer fires on the next pass of the event loop, once the events
    // already queued are handled.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &TerminalResizePacer::runSome);
}

void TerminalResizePacer::request(QObject* owner, std::function<void()> resize)
{
    const auto same = std::find_if(m_requests.begin(), m_requests.end(),
                                   [owner](const Request& request) { return request.owner == owner; });
    // The replaced callback keeps the old entry's position, so asking again never moves an owner
    // later in the queue.
    if (same != m_requests.end())
        same->resize = std::move(resize);
    else
        m_requests.append({owner, std::move(resize)});
    if (!m_turn.isActive())
        m_turn.start();
}

bool TerminalResizePacer::isPending(const QObject* owner) const
{
    return std::any_of(m_requests.cbegin(), m_requests.cend(),
                       [owner](const Request& request) { return request.owner == owner; });
}

void TerminalResizePacer::runSome()
{
    QElapsedTimer spent;
    spent.start();
    // The budget is checked before each take, so even a single request that overruns budgetMs is
    // still run.
    while (!m_requests.isEmpty() && (spent.elapsed() < budgetMs)) {
        const Request request = m_requests.takeFirst();
        // A QPointer reads null once its object is destroyed, so that request is dropped without
        // being called.
        if (request.owner)
            request.resize();
    }
    if (!m_requests.isEmpty())
        m_turn.start();
}
