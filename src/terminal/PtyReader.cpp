#include "PtyReader.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The kernel hands over a few kilobytes per read; this much is gathered before the lock is taken.
constexpr std::size_t passBytes = 32 * 1024;
// The thread only polls and copies.
constexpr std::size_t threadStackBytes = 128 * 1024;
constexpr qsizetype initialBufferBytes = 4096;
// Far below a frame: output that keeps coming is shown no later for it.
constexpr int refillWaitMs = 1;
constexpr std::chrono::milliseconds batchWait{4};
using Clock = std::chrono::steady_clock;
// Output after a quiet moment this long (typed echo, a prompt) is handed over as soon as the
// terminal holds no more; only output that keeps coming is gathered.
constexpr std::chrono::milliseconds quietGap{16};

} // namespace

PtyReader::PtyReader(int masterFd)
    : m_masterFd(masterFd)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_readyFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_descriptorError(m_wakeFd < 0 || m_readyFd < 0 ? errno : 0)
    , m_passBuffer(std::make_unique_for_overwrite<char[]>(passBytes))
{
    // Room for a prompt's worth of output, given here: a quiet terminal's reader then never
    // allocates, and so never costs an allocator arena of its own.
    m_queued.reserve(initialBufferBytes);
}

bool PtyReader::start()
{
    if (m_threadStarted || !hasDescriptors())
        return m_threadStarted;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, threadStackBytes);
    m_threadStarted = pthread_create(&m_thread, &attributes, &PtyReader::threadMain, this) == 0;
    pthread_attr_destroy(&attributes);
    if (m_threadStarted)
        pthread_setname_np(m_thread, "pty reader");
    return m_threadStarted;
}

PtyReader::~PtyReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    wake();
    if (m_threadStarted)
        pthread_join(m_thread, nullptr);
    for (const int fd : {m_wakeFd, m_readyFd}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool PtyReader::takeOutput(QByteArray &into)
{
    std::uint64_t pending = 0;
    if (m_readyFd >= 0)
        [[maybe_unused]] const ssize_t got = ::read(m_readyFd, &pending, sizeof pending);
    into.resize(0); // keeps the capacity for the next swap
    if (into.capacity() < initialBufferBytes)
        into.reserve(initialBufferBytes);
    bool wasFull = false;
    bool moreLeft = false;
    {
        std::lock_guard lock(m_mutex);
        wasFull = m_queued.size() >= queueLimit;
        if (m_queued.size() <= sliceLimit) {
            std::swap(into, m_queued);
            // A quiet hand-over after a flood gives back what the flood made the buffer grow to.
            if (into.size() < initialBufferBytes && into.capacity() > sliceLimit)
                into.squeeze();
        } else {
            into.append(m_queued.constData(), sliceLimit);
            m_queued.remove(0, sliceLimit);
            moreLeft = true;
        }
    }
    if (wasFull)
        m_changed.notify_all();
    if (moreLeft)
        signalReady(); // the rest on the next turn of the owner's event loop
    return moreLeft;
}

bool PtyReader::waitUntilCaughtUp(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (m_hungUp || !m_threadStarted)
        return true; // nothing more will be read
    const quint64 request = ++m_catchUpRequests;
    lock.unlock();
    wake();
    lock.lock();
    const auto caughtUp = [&] { return m_catchUpServed >= request || m_hungUp; };
    m_changed.wait_for(lock, timeout, [&] { return caughtUp() || m_stopping || m_queued.size() >= queueLimit; });
    return caughtUp();
}

namespace {

void signalEvent(int eventFd)
{
    const std::uint64_t one = 1;
    if (eventFd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(eventFd, &one, sizeof one);
}

} // namespace

void PtyReader::wake()
{
    signalEvent(m_wakeFd);
}

void PtyReader::signalReady()
{
    signalEvent(m_readyFd);
}

void *PtyReader::threadMain(void *reader)
{
    static_cast<PtyReader *>(reader)->run();
    return nullptr;
}

void PtyReader::run()
{
    pollfd watched[2] = {{m_masterFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || m_queued.size() < queueLimit; });
            if (m_stopping)
                return;
        }
        if (!readPass())
            return;
        while (::poll(watched, m_wakeFd >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
        }
        if (m_wakeFd >= 0 && (watched[1].revents & POLLIN)) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
    }
}

bool PtyReader::moreArrivesShortly() const
{
    pollfd watched{m_masterFd, POLLIN, 0};
    return ::poll(&watched, 1, refillWaitMs) > 0 && (watched.revents & POLLIN);
}

bool PtyReader::readPass()
{
    quint64 serving = 0;
    {
        std::lock_guard lock(m_mutex);
        serving = m_catchUpRequests; // every read below starts after these requests
    }
    char *const buffer = m_passBuffer.get();
    bool gather = Clock::now() - m_lastOutput < quietGap;
    for (;;) {
        std::size_t got = 0;
        // Output that trickles in is still handed over within a few milliseconds.
        const Clock::time_point batchEnd = Clock::now() + batchWait;
        bool empty = false;
        bool hungUp = false;
        while (got < passBytes) {
            // Reads follow each other without a pause, even when each brings a few bytes: pausing
            // 30-150 us between short reads saved reads, but the program writing a flood of short
            // lines then woke the kernel's tty flush worker about twice as often and took a third
            // longer.
            const ssize_t n = ::read(m_masterFd, buffer + got, passBytes - got);
            if (n > 0) {
                got += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // In a flood the kernel refills a few kilobytes at a time; waiting a moment for the
            // next refill hands over fewer, larger slices, which costs the GUI thread far less.
            if (n < 0 && errno == EAGAIN && gather && got > 0 && Clock::now() < batchEnd && moreArrivesShortly())
                continue;
            // EIO (or end of file): every slave descriptor is closed and nothing more will come.
            empty = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            hungUp = !empty;
            break;
        }
        if (got > 0)
            m_lastOutput = Clock::now();
        gather = true;
        bool arrivedInEmpty = false;
        bool full = false;
        {
            std::lock_guard lock(m_mutex);
            arrivedInEmpty = got > 0 && m_queued.isEmpty();
            m_queued.append(buffer, qsizetype(got));
            full = m_queued.size() >= queueLimit;
            if (empty || hungUp)
                m_catchUpServed = serving;
            if (hungUp)
                m_hungUp = true;
        }
        if (empty || hungUp || full)
            m_changed.notify_all();
        if (arrivedInEmpty || hungUp)
            signalReady();
        if (hungUp)
            return false;
        if (empty || full)
            return true;
    }
}
