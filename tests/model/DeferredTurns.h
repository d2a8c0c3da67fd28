#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

// Deferred work (QTimer::singleShot(0), queued calls) runs in the order it was queued, so a call
// queued now runs after everything deferred before it: a condition to wait for instead of a time.
namespace DeferredTurns {

// True once every call deferred before this one has run.
inline bool passOne(int timeoutMs = 1000)
{
    bool reached = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&reached] { reached = true; });
    return QTest::qWaitFor([&reached] { return reached; }, timeoutMs);
}

// Deferred work that defers more work again (a closing sheet hands focus back on a later turn,
// which asks the terminal to take it on the turn after) is followed for `turns` turns.
inline bool pass(int turns, int timeoutMs = 1000)
{
    for (int turn = 0; turn < turns; ++turn) {
        if (!passOne(timeoutMs))
            return false;
    }
    return true;
}

} // namespace DeferredTurns
