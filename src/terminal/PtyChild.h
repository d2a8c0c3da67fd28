#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;

// Watches one child process of a Pty until it is reaped, and ends it on request: SIGTERM, then
// SIGKILL after a grace period. Signals go through a pidfd, so a pid that was reaped (and maybe
// reused by another process) is never signalled. Reaping is waitpid(WNOHANG) on this one pid
// when the pidfd turns readable, so the event loop never blocks and other children of the
// program are left to their owners. A released watch outlives its Pty until the child is gone,
// kept by the application object.
class PtyChild : public QObject {
    Q_OBJECT
public:
    static constexpr int killDelayMs = 500;

    explicit PtyChild(pid_t pid, QObject *parent = nullptr);
    ~PtyChild() override;

    pid_t pid() const { return m_reaped ? 0 : m_pid; }
    bool isReaped() const { return m_reaped; }
    int waitStatus() const { return m_waitStatus; }

    // SIGTERM now, SIGKILL after killDelayMs unless the child is reaped before; idempotent.
    void terminate();
    // Runs the action once the child has been reaped (at once when it already has been).
    void runWhenReaped(std::function<void()> action);
    // The owner lets go: the child is ended and this object deletes itself once it is reaped (or
    // goes with the application object, whichever comes first).
    void release();

signals:
    void reaped(int waitStatus);

private:
    void checkExit();
    void signalChild(int signal);
    void finishReaping(int waitStatus);

    pid_t m_pid;
    int m_pidFd = -1;
    bool m_reaped = false;
    bool m_terminating = false;
    int m_waitStatus = 0;
    QSocketNotifier *m_exitNotifier = nullptr;
    QTimer m_exitPollTimer; // used only when the kernel offers no pidfd
    QTimer m_killTimer;
    std::vector<std::function<void()>> m_reapedActions;
};
