#include "Pty.h"

#include "DescriptorLimit.h"
#include "PtyChild.h"
#include "PtyReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long an ended child's last output may take to reach the reader before the exit is reported.
constexpr std::chrono::milliseconds lastOutputWait{100};

// NUL-terminated copies kept alive for the argv/envp pointer arrays.
class CStringList {
public:
    void append(QByteArray s) { m_storage.push_back(std::move(s)); }
    char *const *pointers()
    {
        m_pointers.clear();
        for (QByteArray &s : m_storage)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
};

} // namespace

Pty::Pty(QObject *parent)
    : QObject(parent)
{
}

Pty::~Pty()
{
    close();
    if (m_child)
        m_child->release();
}

pid_t Pty::pid() const
{
    return m_child ? m_child->pid() : 0;
}

int Pty::exitStatus() const
{
    return m_child ? m_child->waitStatus() : 0;
}

QString Pty::effectiveWorkingDirectory(const QString &requested)
{
    const auto usable = [](const QString &path) {
        return !path.isEmpty() && QFileInfo(path).isDir()
            && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
    };
    if (usable(requested))
        return requested;
    const QString home = qEnvironmentVariable("HOME");
    return usable(home) ? home : QStringLiteral("/");
}

QByteArray Pty::launchFailureText(int error)
{
    QByteArray text = QByteArray("Process launch failed: ") + std::strerror(error) + "\r\n";
    if (error == EMFILE || error == ENFILE)
        text += "Close some tabs, then open a new one.\r\n";
    return text;
}

bool Pty::start(const PtyLaunch &launch)
{
    if (m_started)
        return false;
    m_started = true;

    // Past the limit on open descriptors a terminal fails here, with its reason, before anything
    // else of the program runs short of them.
    if (!DescriptorLimit::roomForTerminal()) {
        reportLaunchFailure(EMFILE);
        return false;
    }
    QByteArray slavePath;
    int error = 0;
    if (!openMaster(launch.rows, launch.columns, &slavePath, &error)) {
        reportLaunchFailure(error);
        return false;
    }
    // Output is read on a thread of its own and handed over here, at most PtyReader::sliceLimit
    // bytes per turn of the event loop, so a flood cannot starve input and painting. Its
    // descriptors are made before the child, so a failure leaves no child behind.
    m_reader = std::make_unique<PtyReader>(m_masterFd);
    if (!m_reader->hasDescriptors()) {
        error = m_reader->descriptorError();
        closeMaster();
        reportLaunchFailure(error);
        return false;
    }
    pid_t childPid = 0;
    error = spawnChild(launch, slavePath, &childPid);
    if (error != 0) {
        closeMaster();
        reportLaunchFailure(error);
        return false;
    }
    m_child = new PtyChild(childPid, this);
    connect(m_child, &PtyChild::reaped, this, &Pty::onChildReaped);
    if (!m_reader->start()) {
        close(); // hangs up and ends the child that nothing would ever be read from
        reportLaunchFailure(EAGAIN);
        return false;
    }
    m_outputNotifier = new QSocketNotifier(m_reader->readyDescriptor(), QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &Pty::takeOutput);
    m_writeNotifier = new QSocketNotifier(m_masterFd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &Pty::flushPendingWrite);
    return true;
}

bool Pty::openMaster(int rows, int columns, QByteArray *slavePath, int *error)
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        *error = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_masterFd = fd;
    *slavePath = name;

    // The line discipline's settings and size are set here, before the child can read them.
    termios settings {};
    if (::tcgetattr(fd, &settings) == 0) {
        settings.c_iflag |= IUTF8; // erase whole UTF-8 characters in line editing
        ::tcsetattr(fd, TCSANOW, &settings);
    }
    resize(rows, columns);
    return true;
}

int Pty::spawnChild(const PtyLaunch &launch, const QByteArray &slavePath, pid_t *pid)
{
    // Everything the child needs is prepared here: between fork and exec only async-signal-safe
    // calls are allowed.
    const QString resolved = launch.executable.contains(QLatin1Char('/'))
        ? launch.executable
        : QStandardPaths::findExecutable(launch.executable);
    if (resolved.isEmpty())
        return ENOENT;
    const QByteArray executable = QFile::encodeName(resolved);
    CStringList argv;
    argv.append(launch.argumentZero.isEmpty() ? QFile::encodeName(launch.executable) : launch.argumentZero.toUtf8());
    for (const QString &argument : launch.arguments)
        argv.append(argument.toUtf8());
    CStringList envp;
    for (const QString &entry : launch.environment)
        envp.append(entry.toUtf8());
    const QByteArray directory = QFile::encodeName(effectiveWorkingDirectory(launch.workingDirectory));
    char *const *argvPointers = argv.pointers();
    char *const *envpPointers = envp.pointers();

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;
    // Signals stay blocked across fork until the child has reset their handlers: a handler of
    // this program (e.g. an orderly-quit self-pipe) must never run inside the child.
    sigset_t allSignals;
    sigset_t previousMask;
    sigfillset(&allSignals);
    ::pthread_sigmask(SIG_SETMASK, &allSignals, &previousMask);
    const pid_t child = ::fork();
    const int forkError = errno;
    if (child != 0)
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (child < 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return forkError;
    }
    if (child == 0)
        execInChild(executable.constData(), argvPointers, envpPointers, directory.constData(),
                    slavePath.constData(), errorPipe[1]);

    ::close(errorPipe[1]);
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(errorPipe[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (n == ssize_t(sizeof childError)) {
        // The child exits at once after reporting; reap it here so it never lingers.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return childError;
    }
    *pid = child;
    return 0;
}

void Pty::closeDescriptorsExcept(int keptFd)
{
    const unsigned first = STDERR_FILENO + 1;
    const unsigned kept = unsigned(keptFd);
    bool closed = true;
    if (kept > first)
        closed = ::close_range(first, kept - 1, 0) == 0;
    closed = closed && ::close_range(kept + 1, ~0U, 0) == 0;
    if (closed)
        return;
    // Kernels before 5.9 have no close_range: close one by one up to the descriptor limit.
    rlimit limit {};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? limit.rlim_cur
        : 65536;
    for (rlim_t fd = first; fd < last; ++fd) {
        if (fd != kept)
            ::close(int(fd));
    }
}

void Pty::execInChild(const char *executable, char *const *argv, char *const *envp, const char *directory,
                      const char *slavePath, int errorFd)
{
    const auto fail = [errorFd](int error) {
        while (::write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    };
    // A new session whose controlling terminal is the slave: a session leader without a
    // terminal acquires the first one it opens without O_NOCTTY.
    if (::setsid() < 0)
        fail(errno);
    const int slave = ::open(slavePath, O_RDWR);
    if (slave < 0)
        fail(errno);
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
        if (::dup2(slave, target) < 0)
            fail(errno);
    }
    // Nothing else of ours reaches the child, close-on-exec or not; the error pipe closes at exec.
    closeDescriptorsExcept(errorFd);
    DescriptorLimit::restoreOriginalInChild();
    if (::chdir(directory) != 0)
        fail(errno);
    // Exec resets caught signals; ignored ones and the mask would be inherited, so every
    // signal goes back to its default action and none stays blocked.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaultAction, nullptr);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    ::execve(executable, argv, envp);
    fail(errno);
    ::_exit(127);
}

void Pty::reportLaunchFailure(int error)
{
    // Queued, so that a receiver connected right after start() still shows it.
    const QByteArray text = launchFailureText(error);
    QMetaObject::invokeMethod(this, [this, text, error] {
        emit outputReceived(text);
        emit launchFailed(error);
    }, Qt::QueuedConnection);
}

void Pty::resize(int rows, int columns)
{
    if (m_masterFd < 0 || rows <= 0 || columns <= 0)
        return;
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(m_masterFd, TIOCSWINSZ, &size);
}

bool Pty::takeOutput()
{
    if (!m_reader)
        return false;
    // When the slice is all there is, the reader's buffer and this one swap places. A receiver
    // that keeps the bytes shares them, and the reader's next append then gets its own copy.
    const bool moreLeft = m_reader->takeOutput(m_readBuffer);
    // Shared while the receivers run, so a hand-over nested inside one of them leaves it alone.
    const QByteArray bytes = m_readBuffer;
    if (!bytes.isEmpty())
        emit outputReceived(bytes);
    return moreLeft;
}

void Pty::write(QByteArrayView bytes)
{
    if (m_masterFd < 0 || bytes.isEmpty())
        return;
    m_pendingInput.append(bytes);
    startFlush();
}

void Pty::writeReply(QByteArrayView bytes)
{
    if (m_masterFd < 0 || bytes.isEmpty() || m_pendingReplyBytes + bytes.size() > replyQueueLimit)
        return;
    m_pendingReplies.emplace_back(bytes.toByteArray());
    m_pendingReplyBytes += bytes.size();
    startFlush();
}

void Pty::startFlush()
{
    // While the write notifier is on, the terminal is full and the notifier flushes next.
    if (m_writeNotifier && !m_writeNotifier->isEnabled())
        flushPendingWrite();
}

Pty::WriteResult Pty::writeOut(const QByteArray &bytes, qsizetype *offset)
{
    while (*offset < bytes.size()) {
        const ssize_t n = ::write(m_masterFd, bytes.constData() + *offset, size_t(bytes.size() - *offset));
        if (n > 0) {
            *offset += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return WriteResult::Full;
        return WriteResult::Gone;
    }
    return WriteResult::Done;
}

Pty::WriteResult Pty::writeFirstReply()
{
    const qsizetype before = m_replyOffset;
    const WriteResult result = writeOut(m_pendingReplies.front(), &m_replyOffset);
    m_pendingReplyBytes -= m_replyOffset - before;
    if (result == WriteResult::Done) {
        m_pendingReplies.pop_front();
        m_replyOffset = 0;
    }
    return result;
}

void Pty::flushPendingWrite()
{
    if (m_masterFd < 0 || !m_writeNotifier)
        return;
    // An answer already begun is finished first: input written into its middle would garble both.
    WriteResult result = m_replyOffset > 0 ? writeFirstReply() : WriteResult::Done;
    if (result == WriteResult::Done)
        result = writeOut(m_pendingInput, &m_pendingInputOffset);
    if (result == WriteResult::Done) {
        m_pendingInput.clear();
        m_pendingInputOffset = 0;
    }
    while (result == WriteResult::Done && !m_pendingReplies.empty())
        result = writeFirstReply();
    if (result == WriteResult::Gone)
        dropPendingWrites(); // the terminal is gone: nothing queued has anywhere to go
    // The rest goes when the terminal has room.
    m_writeNotifier->setEnabled(result == WriteResult::Full);
}

void Pty::dropPendingWrites()
{
    m_pendingInput.clear();
    m_pendingInputOffset = 0;
    m_pendingReplies.clear();
    m_replyOffset = 0;
    m_pendingReplyBytes = 0;
}

void Pty::onChildReaped(int waitStatus)
{
    // Output the child wrote just before it ended may still be in the terminal or the reader's
    // full buffer; take it first, as long as it keeps coming within the wait.
    const auto deadline = std::chrono::steady_clock::now() + lastOutputWait;
    while (m_reader) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const bool caughtUp = m_reader->waitUntilCaughtUp(std::max(left, std::chrono::milliseconds(0)));
        while (takeOutput()) {
        }
        if (caughtUp || left.count() <= 0)
            break;
    }
    emit childExited(waitStatus);
}

void Pty::close()
{
    closeMaster();
    if (m_child)
        m_child->terminate();
}

void Pty::closeMaster()
{
    // deleteLater: this may run inside one of their own activated() signals.
    for (QSocketNotifier *notifier : {m_outputNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_outputNotifier = nullptr;
    m_writeNotifier = nullptr;
    // The reader stops before the descriptor it polls is closed (and perhaps reused).
    m_reader.reset();
    if (m_masterFd >= 0) {
        ::close(m_masterFd);
        m_masterFd = -1;
    }
    dropPendingWrites();
}

void Pty::runWhenReaped(std::function<void()> action)
{
    if (m_child && !m_child->isReaped()) {
        m_child->runWhenReaped(std::move(action));
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}
