#include "PtyChild.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Direct system calls: Debian 12's glibc declares the wrappers without C linkage for C++.
int openPidFd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

int sendSignalThroughPidFd(int pidFd, int signal)
{
    return int(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
}

} // namespace

PtyChild::PtyChild(pid_t pid, QObject *parent)
    : QObject(parent)
    , m_pid(pid)
{
    // The child is not reaped before this point, so the pidfd names the right process; a pidfd
    // is close-on-exec from birth.
    m_pidFd = openPidFd(pid);
    if (m_pidFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &PtyChild::checkExit);
    } else {
        // Kernels before 5.3: poll for the exit instead.
        m_exitPollTimer.setInterval(50);
        connect(&m_exitPollTimer, &QTimer::timeout, this, &PtyChild::checkExit);
        m_exitPollTimer.start();
    }
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(killDelayMs);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { signalChild(SIGKILL); });
}

PtyChild::~PtyChild()
{
    if (m_pidFd >= 0)
        ::close(m_pidFd);
}

void PtyChild::terminate()
{
    checkExit();
    if (m_reaped || m_terminating)
        return;
    m_terminating = true;
    signalChild(SIGTERM);
    m_killTimer.start();
}

void PtyChild::runWhenReaped(std::function<void()> action)
{
    if (m_reaped)
        action();
    else
        m_reapedActions.push_back(std::move(action));
}

void PtyChild::release()
{
    // From here on the application object keeps the watch, so none is left without an owner: one
    // whose child is still running when the program ends goes with the application, and the
    // child, already hung up and asked to end, is reaped by the system.
    setParent(QCoreApplication::instance());
    if (m_reaped) {
        deleteLater();
        return;
    }
    disconnect(this, &PtyChild::reaped, nullptr, nullptr);
    connect(this, &PtyChild::reaped, this, &QObject::deleteLater);
    terminate();
}

void PtyChild::checkExit()
{
    if (m_reaped)
        return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == m_pid)
        finishReaping(status);
    else if (result < 0 && errno == ECHILD)
        finishReaping(0); // reaped behind our back (SIGCHLD set to SIG_IGN): it is gone all the same
}

void PtyChild::signalChild(int signal)
{
    if (m_reaped)
        return;
    if (m_pidFd >= 0)
        sendSignalThroughPidFd(m_pidFd, signal);
    else
        ::kill(m_pid, signal); // not yet reaped by us, so the pid is still ours
}

void PtyChild::finishReaping(int waitStatus)
{
    m_reaped = true;
    m_waitStatus = waitStatus;
    m_killTimer.stop();
    m_exitPollTimer.stop();
    if (m_exitNotifier) {
        m_exitNotifier->setEnabled(false);
        m_exitNotifier->deleteLater(); // we may be inside its activated() signal
        m_exitNotifier = nullptr;
    }
    if (m_pidFd >= 0) {
        ::close(m_pidFd);
        m_pidFd = -1;
    }
    // Taken out first: a receiver of reaped() may delete this object.
    auto actions = std::move(m_reapedActions);
    m_reapedActions.clear();
    emit reaped(waitStatus);
    for (auto &action : actions)
        action();
}
