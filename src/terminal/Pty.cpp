#include "Pty.h"

#include "PtyChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One pass over the master reads at most this much before the event loop gets a turn, so a
// flood of output cannot starve input and painting.
constexpr qsizetype readChunkBytes = 64 * 1024;
constexpr qsizetype readBudgetBytes = 1024 * 1024;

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

struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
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
    return QByteArray("Process launch failed: ") + std::strerror(error) + "\r\n";
}

bool Pty::start(const PtyLaunch &launch)
{
    if (m_started)
        return false;
    m_started = true;

    QByteArray slavePath;
    int error = 0;
    if (!openMaster(launch.rows, launch.columns, &slavePath, &error)) {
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

    m_readNotifier = new QSocketNotifier(m_masterFd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &Pty::readAvailable);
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
    const QByteArray executable = QFile::encodeName(launch.executable);
    if (executable.isEmpty())
        return ENOENT;
    CStringList argv;
    argv.append(launch.argumentZero.isEmpty() ? executable : launch.argumentZero.toUtf8());
    for (const QString &argument : launch.arguments)
        argv.append(argument.toUtf8());
    CStringList envp;
    for (const QString &entry : launch.environment)
        envp.append(entry.toUtf8());
    const QByteArray directory = QFile::encodeName(effectiveWorkingDirectory(launch.workingDirectory));

    SpawnSetup setup;
    // A new session whose controlling terminal is the slave: opening it as session leader
    // without O_NOCTTY makes it so. Every signal back to its default action and none blocked,
    // whatever this program ignores or blocks.
    sigset_t allSignals;
    sigset_t noSignals;
    sigfillset(&allSignals);
    sigemptyset(&noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    posix_spawn_file_actions_addchdir_np(&setup.actions, directory.constData());
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, slavePath.constData(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, STDIN_FILENO, STDERR_FILENO);
    // Nothing else of ours reaches the child, close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    const auto spawn = executable.contains('/') ? ::posix_spawn : ::posix_spawnp;
    return spawn(pid, executable.constData(), &setup.actions, &setup.attributes, argv.pointers(), envp.pointers());
}

void Pty::reportLaunchFailure(int error)
{
    // Queued, so that a receiver connected right after start() still shows it.
    const QByteArray text = launchFailureText(error);
    QMetaObject::invokeMethod(this, [this, text] { emit outputReceived(text); }, Qt::QueuedConnection);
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

void Pty::readAvailable()
{
    if (m_masterFd < 0)
        return;
    QByteArray received;
    bool hungUp = false;
    while (received.size() < readBudgetBytes) {
        const qsizetype offset = received.size();
        received.resize(offset + readChunkBytes);
        const ssize_t n = ::read(m_masterFd, received.data() + offset, size_t(readChunkBytes));
        if (n > 0) {
            received.resize(offset + n);
            continue;
        }
        received.resize(offset);
        if (n < 0 && errno == EINTR)
            continue;
        // EIO (or end of file): every slave descriptor is closed; nothing more will come.
        hungUp = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (hungUp && m_readNotifier)
        m_readNotifier->setEnabled(false);
    if (!received.isEmpty())
        emit outputReceived(received);
}

void Pty::write(QByteArrayView bytes)
{
    if (m_masterFd < 0 || bytes.isEmpty())
        return;
    m_pendingWrite.append(bytes);
    if (!m_writeNotifier->isEnabled())
        flushPendingWrite();
}

void Pty::flushPendingWrite()
{
    while (m_masterFd >= 0 && m_pendingOffset < m_pendingWrite.size()) {
        const ssize_t n = ::write(m_masterFd, m_pendingWrite.constData() + m_pendingOffset,
                                  size_t(m_pendingWrite.size() - m_pendingOffset));
        if (n > 0) {
            m_pendingOffset += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true); // the rest goes when the terminal has room
            return;
        }
        break; // the terminal is gone: the input has nowhere to go
    }
    m_pendingWrite.clear();
    m_pendingOffset = 0;
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void Pty::onChildReaped(int waitStatus)
{
    // Output the child wrote just before it ended is still in the terminal; take it first.
    readAvailable();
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
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    if (m_masterFd >= 0) {
        ::close(m_masterFd);
        m_masterFd = -1;
    }
    m_pendingWrite.clear();
    m_pendingOffset = 0;
}

void Pty::runWhenReaped(std::function<void()> action)
{
    if (m_child && !m_child->isReaped()) {
        m_child->runWhenReaped(std::move(action));
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}
