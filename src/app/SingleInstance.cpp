#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray raiseMessage = "raise\n";
const QByteArray raisedAnswer = "raised\n";
// Every copy walks the same names in the same order, so copies still meet at one lock when an
// entry of the wrong kind can neither be used nor moved aside.
constexpr int lockNameCount = 3;
constexpr unsigned long reconnectPauseMs = 50;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder of this user that no one else can write to.
bool isPrivateFolder(const QString& path, bool followLink)
{
    struct stat info {};
    const QByteArray name = encoded(path);
    const int result = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's runtime folder, or a private folder of ours in the temporary folder when there is
// none; empty when neither can be had (the temporary name taken by someone else, say).
QString privateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, true))
        return QDir::cleanPath(runtime);
    const QString fallback = QDir::tempPath() + QStringLiteral("/tarnwick-%1").arg(::geteuid());
    ::mkdir(encoded(fallback).constData(), 0700);
    return isPrivateFolder(fallback, false) ? fallback : QString();
}

// Named after the storage folder: a copy started with another folder neither reaches nor blocks
// this one.
QString nameFor(const QString& storageDirectory, const char* suffix)
{
    const QByteArray folder = encoded(QDir(storageDirectory).absolutePath());
    const QString folderKey = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    return QStringLiteral("tarnwick-%1-%2.%3").arg(::geteuid()).arg(folderKey, QLatin1String(suffix));
}

// A regular file of this user, opened for reading and writing, never through a link and never
// blocking on a FIFO; -1 for anything else.
int openRegularFile(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        return fd;
    ::close(fd);
    return -1;
}

// Renames whatever sits where the lock belongs, so nothing of it is lost; true when the name is
// free now.
bool moveAside(const QString& path)
{
    const QString aside = path + QStringLiteral(".aside-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (::rename(encoded(path).constData(), encoded(aside).constData()) == 0) {
        qWarning().noquote() << "tarnwick:" << path << "was not a usable lock file; it was moved aside as" << aside;
        return true;
    }
    return errno == ENOENT;
}

// An open-file-description lock: it conflicts with every other open of the file, also within
// one process, is never inherited by an exec'd child (the descriptor is close-on-exec) and ends
// when the descriptor is closed or the process ends, however it ends.
bool lockWholeFile(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool isAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace

SingleInstance::SingleInstance(const QString& storageDirectory, QObject* parent)
    : QObject(parent),
      m_storageDirectory(storageDirectory)
{
}

SingleInstance::~SingleInstance()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::socketNameFor(const QString& storageDirectory)
{
    // Without a private folder Qt's default folder is used, and the socket itself is made
    // accessible to this user only.
    const QString folder = privateRuntimeFolder();
    const QString name = nameFor(storageDirectory, "socket");
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString SingleInstance::lockPathFor(const QString& storageDirectory)
{
    const QString folder = privateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + nameFor(storageDirectory, "lock");
}

SingleInstance::Claim SingleInstance::claim()
{
    // The runtime folder can be written whatever state the storage folder is in; the storage
    // folder is the next best place only when there is no runtime folder.
    QStringList places;
    if (const QString runtimeLock = lockPathFor(m_storageDirectory); !runtimeLock.isEmpty())
        places << runtimeLock;
    places << QDir(m_storageDirectory).absolutePath() + QStringLiteral("/tarnwick.lock");

    for (const QString& place : std::as_const(places)) {
        if (place == places.last())
            QDir().mkpath(m_storageDirectory);
        const int fd = openLockFile(place);
        if (fd < 0)
            continue;
        if (lockWholeFile(fd)) {
            m_lockFd = fd;
            recordOwnPid();
            listen();
            return Claim::Claimed;
        }
        if (errno != EAGAIN && errno != EACCES) {
            ::close(fd); // a file system without locks
            continue;
        }
        m_lockFd = fd;
        readRunningCopyPid();
        if (askRunningCopyToRaise()) {
            ::close(std::exchange(m_lockFd, -1));
            return Claim::RaisedRunningCopy;
        }
        // The copy may have ended while it was asked.
        if (lockWholeFile(fd)) {
            m_runningCopyPid = 0;
            recordOwnPid();
            listen();
            return Claim::Claimed;
        }
        ::close(std::exchange(m_lockFd, -1));
        const QString process = m_runningCopyPid > 0 ? QStringLiteral(" (process %1)").arg(m_runningCopyPid) : QString();
        m_problem = QStringLiteral("Another copy of Tarnwick%1 uses the storage folder %2 and did not answer "
                                   "within %3 seconds: it may be stopped or busy. Wait for it or end it, then "
                                   "start Tarnwick again.")
                        .arg(process, QDir::toNativeSeparators(m_storageDirectory))
                        .arg(double(m_answerTimeout.count()) / 1000.0);
        return Claim::RunningCopyNotAnswering;
    }

    // Nowhere to keep a lock: a copy that answers still gets the request; otherwise run rather
    // than refuse to start.
    if (askRunningCopyToRaise())
        return Claim::RaisedRunningCopy;
    m_lockPath.clear();
    m_problem = QStringLiteral("Could not make the lock that keeps Tarnwick to one copy (%1); this copy runs "
                               "without it.")
                    .arg(places.join(QStringLiteral(", ")));
    listen();
    return Claim::Claimed;
}

int SingleInstance::openLockFile(const QString& path)
{
    for (int index = 0; index < lockNameCount; ++index) {
        const QString candidate = index == 0 ? path : path + QLatin1Char('.') + QString::number(index);
        // Once more after a move aside: another copy may have put a lock file there meanwhile.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int fd = openRegularFile(candidate);
            if (fd >= 0) {
                m_lockPath = candidate;
                return fd;
            }
            if (!moveAside(candidate))
                break;
        }
    }
    return -1;
}

void SingleInstance::recordOwnPid()
{
    // For people and for a later copy's message only: the lock itself is the kernel's, so what
    // the file holds after a crash or a power cut never matters.
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(m_lockFd, 0) == 0)
        [[maybe_unused]] const ssize_t written = ::pwrite(m_lockFd, pid.constData(), size_t(pid.size()), 0);
}

void SingleInstance::readRunningCopyPid()
{
    char text[32] = {};
    const ssize_t n = ::pread(m_lockFd, text, sizeof text - 1, 0);
    bool ok = false;
    const pid_t pid = n > 0 ? QByteArray(text, n).trimmed().toInt(&ok) : 0;
    m_runningCopyPid = ok && isAlive(pid) ? pid : 0;
}

bool SingleInstance::askRunningCopyToRaise() const
{
    const QDeadlineTimer deadline(m_answerTimeout);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketNameFor(m_storageDirectory));
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(raiseMessage);
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.canReadLine() && socket.readLine() == raisedAnswer;
        }
        // The copy that holds the lock listens right after taking it: it may not be there yet.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<unsigned long>(reconnectPauseMs, deadline.remainingTime()));
    }
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketNameFor(m_storageDirectory);
    // Only the copy that holds the lock gets here, so a socket left there is a dead copy's.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qWarning().noquote() << "tarnwick: a later launch cannot reach this copy:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->canReadLine()) {
                    if (client->bytesAvailable() > raiseMessage.size())
                        client->abort(); // not one of ours
                    return;
                }
                if (client->readLine() == raiseMessage) {
                    client->write(raisedAnswer);
                    emit raiseRequested();
                }
                client->disconnectFromServer();
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}
