#include "ProcessPollPublisher.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

ProcessPollPublisher::ProcessPollPublisher(TerminalSessionInterface& terminals, int intervalMs,
                                           std::function<QList<QUuid>()> tabIds, QObject* parent)
    : QObject(parent), m_terminals(terminals), m_intervalMs(intervalMs), m_tabIds(std::move(tabIds))
{
}

void ProcessPollPublisher::start()
{
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_intervalMs);
    // Each fire only queues the poll, so a poll never runs inside the timer's own callback.
    connect(m_timer, &QTimer::timeout, this, [this] { QTimer::singleShot(0, this, &ProcessPollPublisher::poll); });
    m_timer->start();
}

bool ProcessPollPublisher::readingUnderWay() const
{
    if (!m_readingUnderWay)
        return false;
    // Only this object still holds the reading: the terminal side dropped its callback, and no
    // answer can come any more.
    if (m_readingUnderWay.use_count() == 1)
        return false;
    // A reading stuck on the terminal side (a process whose /proc entries block) is given up;
    // should it come back after all, it is no longer the one awaited and is dropped.
    return m_readingAge.elapsed() < qint64(overdueReadingPeriods) * m_intervalMs;
}

void ProcessPollPublisher::poll()
{
    if (readingUnderWay())
        return;
    auto reading = std::make_shared<const int>(0);
    m_readingUnderWay = reading;
    m_readingAge.start();
    QPointer<ProcessPollPublisher> self(this);
    m_terminals.requestTabStates(m_tabIds(), [self, reading](TabProcessState state) {
        if (self && self->m_readingUnderWay == reading)
            self->arrive(std::move(state));
    });
}

void ProcessPollPublisher::arrive(TabProcessState state)
{
    m_readingUnderWay.reset();
    // Tabs closed while the reading ran are no longer anyone's business.
    const QList<QUuid> tabIds = m_tabIds();
    const QSet<QUuid> current(tabIds.cbegin(), tabIds.cend());
    state.runningTabIds.intersect(current);
    state.foregroundProcessNames.removeIf(
        [&current](QHash<QUuid, QString>::iterator entry) { return !current.contains(entry.key()); });
    emit readingArrived(state);
}

void ProcessPollPublisher::takeMarks(const TabProcessState& reading)
{
    // Only what changed is signalled, so views are not redrawn every period for nothing.
    setRunningTabIds(reading.runningTabIds);
    setForegroundProcessNames(reading.foregroundProcessNames);
}

void ProcessPollPublisher::setRunningTabIds(const QSet<QUuid>& ids)
{
    if (ids == m_runningTabIds)
        return;
    m_runningTabIds = ids;
    emit runningTabIdsChanged();
}

void ProcessPollPublisher::setForegroundProcessNames(const QHash<QUuid, QString>& names)
{
    if (names == m_foregroundProcessNames)
        return;
    m_foregroundProcessNames = names;
    emit foregroundProcessNamesChanged();
}

QString ProcessPollPublisher::foregroundProcessName(const std::optional<QUuid>& tabId) const
{
    if (tabId) {
        const auto name = m_foregroundProcessNames.constFind(*tabId);
        if (name != m_foregroundProcessNames.cend())
            return *name;
    }
    return m_terminals.defaultShellName();
}

bool ProcessPollPublisher::isWorkspaceRunning(const Workspace& workspace) const
{
    return std::any_of(workspace.tabs.cbegin(), workspace.tabs.cend(),
                       [&](const TabItem& tab) { return m_runningTabIds.contains(tab.id); });
}
