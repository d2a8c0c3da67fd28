#pragma once

#include "TabProcessState.h"
#include "TerminalSessionInterface.h"
#include "Workspace.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The process poll: asks the terminal side, on a timer, for a reading of every tab's processes,
// and publishes what it found: which tabs run a command and each tab's foreground process name.
// A reading arrives as one signal, so the owner takes it in as one operation: the marks
// (takeMarks) and the tabs' directories, which the owner keeps with the windows and saves.
// Only marks that differ from the last ones are signalled.
class ProcessPollPublisher : public QObject
{
    Q_OBJECT

public:
    // tabIds gives every current tab, windows in list order and each window's tabs in order.
    ProcessPollPublisher(TerminalSessionInterface& terminals, int intervalMs,
                         std::function<QList<QUuid>()> tabIds, QObject* parent = nullptr);

    // Starts (or restarts) the repeating poll.
    void start();
    bool isStarted() const { return m_timer != nullptr; }
    // Asks for a reading and publishes it when it arrives. A poll while a reading is still under
    // way does nothing, so slow readings never pile up; a reading that was dropped, or is overdue
    // by several periods, no longer counts as under way, so the poll never stops for good.
    void poll();

    const QSet<QUuid>& runningTabIds() const { return m_runningTabIds; }
    const QHash<QUuid, QString>& foregroundProcessNames() const { return m_foregroundProcessNames; }
    // Both set as given; a change signal only when the value differs.
    void setRunningTabIds(const QSet<QUuid>& ids);
    void setForegroundProcessNames(const QHash<QUuid, QString>& names);
    // Publishes the running marks and process names of a reading.
    void takeMarks(const TabProcessState& reading);

    // The name to show for a tab: its polled foreground process, else the shell's name.
    QString foregroundProcessName(const std::optional<QUuid>& tabId) const;
    bool isWorkspaceRunning(const Workspace& workspace) const;

    // Periods after which a reading that has not come back is given up.
    static constexpr int overdueReadingPeriods = 5;

signals:
    void runningTabIdsChanged();
    void foregroundProcessNamesChanged();
    // A reading came back, cut to the tabs that still exist.
    void readingArrived(const TabProcessState& reading);

private:
    bool readingUnderWay() const;
    void arrive(TabProcessState state);

    TerminalSessionInterface& m_terminals;
    int m_intervalMs;
    std::function<QList<QUuid>()> m_tabIds;
    QTimer* m_timer = nullptr;
    // The reading under way: the callback handed to the terminal side holds the other reference,
    // so a reading the terminal side dropped leaves this one alone.
    std::shared_ptr<const int> m_readingUnderWay;
    QElapsedTimer m_readingAge;
    QSet<QUuid> m_runningTabIds;
    QHash<QUuid, QString> m_foregroundProcessNames;
};
