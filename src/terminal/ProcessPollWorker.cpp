#include "ProcessPollWorker.h"

#include <QCoreApplication>

ProcessPollWorker::ProcessPollWorker(ProcessInspector inspector, QObject* parent)
    : QObject(parent), m_inspector(std::move(inspector))
{
    m_thread.setObjectName(QStringLiteral("process poll"));
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ProcessPollWorker::stop);
}

ProcessPollWorker::~ProcessPollWorker()
{
    // Until the thread has ended, this object is whole, so the reading may still post to it;
    // whatever it posted is dropped with the object.
    stop();
    delete m_threadSide;
}

void ProcessPollWorker::stop()
{
    m_stopped = true;
    m_thread.quit();
    m_thread.wait();
}

void ProcessPollWorker::inspect(QList<TabProcessQuery> tabs, std::function<void(TabProcessState)> done)
{
    if (m_stopped)
        return;
    // The thread starts with the first reading: most objects of this kind never poll.
    if (!m_threadSide) {
        m_threadSide = new QObject();
        m_threadSide->moveToThread(&m_thread);
        m_thread.start(QThread::LowPriority);
    }
    QMetaObject::invokeMethod(
        m_threadSide,
        [this, tabs = std::move(tabs), done = std::move(done)]() mutable {
            // Only this thread uses the inspector, one reading after the other.
            TabProcessState state = m_inspector.inspectSnapshot(tabs);
            QMetaObject::invokeMethod(
                this, [state = std::move(state), done = std::move(done)] { done(state); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
