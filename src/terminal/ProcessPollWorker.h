#pragma once

#include "ProcessInspector.h"
#include "TabProcessQuery.h"
#include "TabProcessState.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <functional>

// Reads the process table on a thread of its own, so that the GUI thread never waits for /proc:
// the caller hands over what it knows of each tab (shell, foreground group) and gets the result
// back on its own thread. Readings run one after the other, in the order asked for.
class ProcessPollWorker : public QObject
{
    Q_OBJECT

public:
    explicit ProcessPollWorker(ProcessInspector inspector, QObject* parent = nullptr);
    // Waits for a reading under way; results not yet delivered are dropped.
    ~ProcessPollWorker() override;

    // Starts a reading; `done` runs later on this object's thread, unless this object is gone or
    // the application has begun to quit by then. The queries' foreground groups must be filled
    // in: descriptors are never touched here, since the caller may close them meanwhile.
    void inspect(QList<TabProcessQuery> tabs, std::function<void(TabProcessState)> done);

private:
    // Ends the thread for good. Run when the application begins to quit: a result posted
    // back while the application object goes would reach a torn-down event loop.
    void stop();

    ProcessInspector m_inspector; // used on m_thread only, once constructed
    QThread m_thread;
    QObject* m_threadSide = nullptr; // lives on m_thread while it runs
    bool m_stopped = false;
};
