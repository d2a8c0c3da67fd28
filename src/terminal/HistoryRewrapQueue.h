#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace tarnwick::vt {
class Terminal;
}

// After a width change a terminal rewraps only its screen and the lines near it; the rest of its
// history waits (see vt::Scrollback). This queue rewraps that rest between frames, a few
// milliseconds per turn of the event loop for all terminals together, so that resizing twenty
// terminals with full histories at once never blocks the canvas.
class HistoryRewrapQueue : public QObject
{
public:
    static HistoryRewrapQueue& shared();

    // `terminal` belongs to `owner` and is forgotten when the owner goes.
    void add(QObject* owner, tarnwick::vt::Terminal* terminal);

private:
    HistoryRewrapQueue();
    void runSlice();

    struct Waiting {
        QPointer<QObject> owner;
        tarnwick::vt::Terminal* terminal;
    };
    std::deque<Waiting> m_waiting;
    QTimer m_timer;
};
