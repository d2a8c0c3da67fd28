#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// Keeps Tarnwick to one running copy per storage folder: the first copy holds a lock file in its
// storage folder and listens on a private local socket named after that folder; a second launch
// with the same folder asks it to raise its window and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& storageDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one copy. Otherwise it has asked the running copy to come
    // to the front.
    bool claim();

    // The local socket of the copy that uses this storage folder (a path in $XDG_RUNTIME_DIR,
    // else a name in Qt's default folder).
    static QString socketNameFor(const QString& storageDirectory);

signals:
    void raiseRequested();

private:
    QString socketName() const;
    bool askRunningCopyToRaise() const;
    void listen();

    QString m_storageDirectory;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
