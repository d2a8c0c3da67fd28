#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const QByteArray raiseMessage = "raise\n";

} // namespace

SingleInstance::SingleInstance(const QString& storageDirectory, QObject* parent)
    : QObject(parent),
      m_storageDirectory(storageDirectory),
      m_lock(storageDirectory + "/tarnwick.lock")
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName() const
{
    return socketNameFor(m_storageDirectory);
}

QString SingleInstance::socketNameFor(const QString& storageDirectory)
{
    // One copy runs per storage folder, so the socket is named after the folder too: a copy
    // started with another folder must neither reach nor remove this one's socket. The runtime
    // folder is private to the user; without it Qt's default folder is used and the socket
    // itself is made accessible to this user only.
    const QByteArray folder = QFile::encodeName(QDir(storageDirectory).absolutePath());
    const QString folderKey = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString name = QStringLiteral("tarnwick-%1-%2.socket").arg(::getuid()).arg(folderKey);
    return QDir::isAbsolutePath(runtime) && QDir(runtime).exists() ? runtime + "/" + name : name;
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_storageDirectory);
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(100)) {
        listen();
        return true;
    }
    // A lock we cannot take and no copy answering means the folder is not writable: run anyway
    // rather than refuse to start.
    return !askRunningCopyToRaise() && m_lock.error() != QLockFile::LockFailedError;
}

bool SingleInstance::askRunningCopyToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(raiseMessage);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketName());
    if (!m_server->listen(socketName()))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().startsWith(raiseMessage.trimmed()))
                    emit raiseRequested();
                client->disconnectFromServer();
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}
