#pragma once

#include <QObject>
#include <QString>

#include <chrono>

#include <sys/types.h>

class QLocalServer;

// Keeps Tarnwick to one running copy per storage folder. The first copy holds a lock on a file
// in the user's runtime folder (named after the storage folder, so a read-only or unreachable
// storage folder is guarded all the same) and listens on a private local socket beside it; a
// second launch with the same folder asks it to raise its window and then exits.
//
// The lock is a kernel lock on an open file: it ends with the process that holds it, so nothing
// a crash or a power cut leaves behind (an empty file, junk, the pid of a dead process) can keep
// a later copy out. An entry of the wrong kind where the lock file belongs is moved aside.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        // This process is the one copy (or no lock could be made anywhere and it runs unguarded).
        Claimed,
        // Another copy runs and was asked to come to the front.
        RaisedRunningCopy,
        // Another copy holds the lock but did not answer in time: stopped, hung or busy.
        RunningCopyNotAnswering,
    };

    explicit SingleInstance(const QString& storageDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    // How long a running copy has to answer a raise request.
    void setAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }
    static constexpr std::chrono::milliseconds defaultAnswerTimeout {2000};

    // The process id the running copy wrote into the lock, when claim() found one (0 if unknown).
    pid_t runningCopyPid() const { return m_runningCopyPid; }
    // Where the lock was taken or found; empty when no place for it could be made.
    QString lockPath() const { return m_lockPath; }
    // Why a copy was refused, or why this copy runs without a lock: one line for standard error.
    QString problem() const { return m_problem; }

    // The local socket of the copy that uses this storage folder (a path in the runtime folder,
    // else a name in Qt's default folder).
    static QString socketNameFor(const QString& storageDirectory);
    // The lock file of the copy that uses this storage folder, in the runtime folder; empty when
    // there is no runtime folder this user alone can write to.
    static QString lockPathFor(const QString& storageDirectory);

signals:
    void raiseRequested();

private:
    bool takeLockAt(const QString& path);
    int openLockFile(const QString& path);
    bool askRunningCopyToRaise() const;
    void readRunningCopyPid();
    void recordOwnPid();
    void listen();

    QString m_storageDirectory;
    QString m_lockPath;
    QString m_problem;
    int m_lockFd = -1;
    pid_t m_runningCopyPid = 0;
    std::chrono::milliseconds m_answerTimeout = defaultAnswerTimeout;
    QLocalServer* m_server = nullptr;
};
