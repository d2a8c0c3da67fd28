#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

#include <sys/types.h>

class PtyChild;
class PtyReader;
class QSocketNotifier;

// What to start on a pseudo-terminal.
struct PtyLaunch {
    QString executable;          // a path; a bare name is looked up in PATH
    QStringList arguments;       // after argument zero
    QString argumentZero;        // e.g. "-zsh" for a login shell; empty: the executable
    QStringList environment;     // the child's whole environment, KEY=VALUE each
    QString workingDirectory;    // a missing or unusable folder falls back to $HOME
    int rows = 24;
    int columns = 80;
};

// One program on a pseudo-terminal: starts it as a session leader with the terminal as its
// controlling tty, reads its output on a thread of its own (PtyReader), buffers input so that a slow
// reader never blocks the event loop, and ends it (hang-up, SIGTERM, SIGKILL) when closed or
// destroyed, reaping it without blocking and without leaving zombies or descriptors behind.
class Pty : public QObject {
    Q_OBJECT
public:
    explicit Pty(QObject *parent = nullptr);
    ~Pty() override;

    // Starts the child. On failure the reason arrives through outputReceived() as the line
    // "Process launch failed: <reason>", then through launchFailed(), and false is returned.
    // A Pty starts one child only, and none while descriptors are short (see DescriptorLimit).
    bool start(const PtyLaunch &launch);

    // The child's process id from start until it is reaped; 0 otherwise.
    pid_t pid() const;
    // The master descriptor while the terminal is open; -1 otherwise.
    int masterFd() const { return m_masterFd; }
    bool isRunning() const { return pid() > 0; }
    // The wait status once the child was reaped.
    int exitStatus() const;

    // Sets the terminal size; the kernel sends SIGWINCH to the foreground process group.
    void resize(int rows, int columns);
    // Queues input for the child (typed, pasted, mouse and focus reports); whatever the terminal
    // does not take now is sent later. Input always goes before queued replies.
    void write(QByteArrayView bytes);
    // Queues the emulator's answer to a query of the program. A program that floods the terminal
    // with queries and never reads its input would make the answers pile up without bound, so
    // an answer that would take the queued answers past replyQueueLimit is dropped whole.
    void writeReply(QByteArrayView bytes);
    qsizetype pendingWriteBytes() const { return pendingInputBytes() + m_pendingReplyBytes; }
    qsizetype pendingInputBytes() const { return m_pendingInput.size() - m_pendingInputOffset; }
    qsizetype pendingReplyBytes() const { return m_pendingReplyBytes; }

    // Small enough that a flood costs nothing, large enough for any burst of queries a real
    // program sends before it reads the answers.
    static constexpr qsizetype replyQueueLimit = 16 * 1024;

    // Ends the terminal: closes the master (the kernel hangs up the session), then SIGTERM, then
    // SIGKILL after half a second unless the child is gone by then. Idempotent.
    void close();
    // Runs the action once the child has been reaped, also when this Pty was destroyed before
    // that; when there is no child left, on the next turn of the event loop.
    void runWhenReaped(std::function<void()> action);

    // The folder the child starts in: the requested one when it is a searchable directory,
    // else $HOME, else "/".
    static QString effectiveWorkingDirectory(const QString &requested);
    static QByteArray launchFailureText(int error);

signals:
    void outputReceived(const QByteArray &bytes);
    void childExited(int waitStatus);
    // The child could not be started, for the reason given as an errno value (after its text
    // was output).
    void launchFailed(int error);

private:
    bool openMaster(int rows, int columns, QByteArray *slavePath, int *error);
    int spawnChild(const PtyLaunch &launch, const QByteArray &slavePath, pid_t *pid);
    [[noreturn]] static void execInChild(const char *executable, char *const *argv, char *const *envp,
                                         const char *directory, const char *slavePath, int errorFd);
    static void closeDescriptorsExcept(int keptFd);
    void reportLaunchFailure(int error);
    // Hands one slice of what the reader read to the receivers; true when more is waiting.
    bool takeOutput();
    void flushPendingWrite();
    void startFlush();
    enum class WriteResult { Done, Full, Gone };
    // Writes `bytes` from `*offset` on until all is written or the terminal takes no more.
    WriteResult writeOut(const QByteArray &bytes, qsizetype *offset);
    WriteResult writeFirstReply();
    void dropPendingWrites();
    void onChildReaped(int waitStatus);
    void closeMaster();

    int m_masterFd = -1;
    std::unique_ptr<PtyReader> m_reader;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_readBuffer;
    QByteArray m_pendingInput;
    qsizetype m_pendingInputOffset = 0;
    // Whole answers in order; the first may be partly written (m_replyOffset bytes of it).
    std::deque<QByteArray> m_pendingReplies;
    qsizetype m_replyOffset = 0;
    qsizetype m_pendingReplyBytes = 0;
    QPointer<PtyChild> m_child;
    bool m_started = false;
};
