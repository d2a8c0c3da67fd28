#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <pthread.h>

// Reads a pseudo-terminal's master on a thread of its own, so the kernel's copy of a flood of
// output (a few kilobytes per read) runs beside the parsing and painting instead of before them.
// What it reads waits in one buffer until the owner takes it, a slice at a time; when that buffer
// holds `queueLimit` bytes the thread stops reading, the kernel's buffers fill and the writing
// program blocks, as it would with a terminal that reads on the GUI thread. It never parses and
// never writes.
class PtyReader {
public:
    // Makes the reader's descriptors; start() then starts the thread.
    explicit PtyReader(int masterFd);
    // Stops and joins the thread. The descriptor stays open: it belongs to the owner.
    ~PtyReader();
    PtyReader(const PtyReader &) = delete;
    PtyReader &operator=(const PtyReader &) = delete;

    // False when the reader's own descriptors could not be made (descriptorError() tells why):
    // it would never hand anything over.
    bool hasDescriptors() const { return m_wakeFd >= 0 && m_readyFd >= 0; }
    int descriptorError() const { return m_descriptorError; }
    // Starts reading; false when no thread could be started.
    bool start();

    // Readable when output arrived into an empty buffer or the terminal hung up: the owner
    // watches it (a socket notifier) and then calls takeOutput(). Waking the owner this way
    // allocates nothing, however often output comes.
    int readyDescriptor() const { return m_readyFd; }
    // Hands over what was read so far, at most `sliceLimit` bytes (into `into`, which is cleared
    // first); true when more is left, and the ready descriptor then stays readable. When all of
    // it fits, the buffers swap places, so neither side allocates while output streams.
    bool takeOutput(QByteArray &into);
    // Waits (at most `timeout`) until the thread has read everything the terminal holds now, or
    // until the buffer is full; true when it caught up. Used when the child has ended, so its
    // last output is shown before its exit.
    bool waitUntilCaughtUp(std::chrono::milliseconds timeout);

    // At most this much is handed over at once: twenty terminals streaming at once still leave
    // the GUI thread time for frames between their slices.
    static constexpr qsizetype sliceLimit = 64 * 1024;
    // Enough for the thread to read on while a frame is painted and a few slices are parsed (the
    // kernel refills only a few kilobytes per read, so a reader that stops waits long for the
    // next), small enough that what was read before a Ctrl+C is shown within a moment.
    static constexpr qsizetype queueLimit = 4 * sliceLimit;

private:
    void run();
    static void *threadMain(void *reader);
    // Reads until the terminal is empty, the buffer is full or it hangs up; false when it hung up.
    // Output that keeps coming is gathered for a moment before it is handed over; the first after
    // a quiet moment is handed over at once.
    bool readPass();
    bool moreArrivesShortly() const;
    void wake();
    void signalReady();

    const int m_masterFd;
    // Wakes the thread (stop, catch-up requests, room in the buffer) out of its poll.
    const int m_wakeFd;
    const int m_readyFd;
    const int m_descriptorError;
    // A plain thread: it needs no event loop, and a QThread would bring a dispatcher and a
    // descriptor of its own into every tab.
    pthread_t m_thread{};
    bool m_threadStarted = false;

    // One pass's reads land here. On the heap rather than the thread's stack, whose large frames
    // are touched page by page on entry; here only what output fills is ever resident.
    const std::unique_ptr<char[]> m_passBuffer;
    // When the thread last read output; only the thread touches it.
    std::chrono::steady_clock::time_point m_lastOutput;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_queued;
    // waitUntilCaughtUp() counts its requests; a pass that began after request N and found the
    // terminal empty (or hung up) serves it.
    quint64 m_catchUpRequests = 0;
    quint64 m_catchUpServed = 0;
    bool m_stopping = false;
    // Every slave descriptor is closed and the last output was read.
    bool m_hungUp = false;
};
