#include "platform/rtl/rtlInterrupt.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <type_traits>
#include <unistd.h>

namespace rtl {

namespace {

// Process-wide as signals are. Written by the handler only; a sig_atomic_t is what a
// handler may store to. Noted is the signal the run looks at; asked, that one came
// since the handlers were installed, whatever the run made of it.
volatile std::sig_atomic_t noted = 0;
volatile std::sig_atomic_t asked = 0;

// The pipe the handler writes a byte into when it notes a signal. Made before the
// handlers are installed and never closed: a handler may run at any moment.
int wakeRead = -1;
int wakeWrite = -1;

// The TInterruptChecksHeld scopes open.
std::atomic<int> checksHeld = 0;

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void noteSignal(int signal)
{
    if (asked != 0) {
        // The signal is held while its handler runs: with its default action back, it
        // ends the process as soon as the handler returns.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(signal, &standard, nullptr);
        ::raise(signal);
        return;
    }
    asked = signal;
    noted = signal;
    if (wakeWrite >= 0) {
        // write is safe in a handler; the errno of the code it interrupted stays.
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
        errno = saved;
    }
}

void makeWakePipe()
{
    if (wakeRead >= 0)
        return;
    // Non-blocking: the handler never waits on a full pipe, and draining it stops at
    // its end.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
}

void handle(int signal)
{
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the run stops at its next look at the note, not
    // in the middle of a read that would report a failure of its own.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void InstallInterruptHandlers()
{
    makeWakePipe();
    asked = 0;
    for (const int signal : Handled)
        handle(signal);
    std::signal(SIGXFSZ, SIG_IGN);
}

int InterruptDescriptor()
{
    return wakeRead;
}

int InterruptSignal()
{
    return noted;
}

int* InterruptCancelFlag()
{
    static_assert(std::is_same_v<std::sig_atomic_t, int>, "the note is read as an int");
    return const_cast<int*>(&noted);
}

void ResetInterrupt()
{
    noted = 0;
    if (wakeRead < 0)
        return;
    char bytes[16];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

QString InterruptMessage(int Signal)
{
    QString name;
    switch (Signal) {
    case SIGTERM: name = QStringLiteral("TERM"); break;
    case SIGINT: name = QStringLiteral("INT"); break;
    case SIGHUP: name = QStringLiteral("HUP"); break;
    default: name = QString::number(Signal); break;
    }
    return QStringLiteral("Interrupted by signal ") + name;
}

void CheckInterrupted()
{
    if (const int signal = InterruptSignal(); signal != 0 && checksHeld == 0)
        throw EInterrupted(InterruptMessage(signal));
}

bool WaitReady(int Descriptor, TReadiness Readiness, int Milliseconds)
{
    // The wake pipe turns readable with the note, so a signal that comes just before
    // the poll ends it as well.
    const short events = Readiness == TReadiness::Readable   ? POLLIN
                         : Readiness == TReadiness::Writable ? POLLOUT
                                                             : POLLIN | POLLOUT;
    pollfd watched[] = {{Descriptor, events, 0}, {wakeRead, POLLIN, 0}};
    const nfds_t count = wakeRead >= 0 ? 2 : 1;
    while (!InterruptRequested()) {
        if (Descriptor < 0)
            return true;
        const int ready = ::poll(watched, count, Milliseconds);
        // A failed poll: the read that follows says what failed.
        if (ready < 0 && errno != EINTR)
            return true;
        if ((ready > 0 && watched[0].revents != 0) || (ready == 0 && Milliseconds >= 0))
            return !InterruptRequested();
    }
    return false;
}

TInterruptChecksHeld::TInterruptChecksHeld()
{
    ++checksHeld;
}

TInterruptChecksHeld::~TInterruptChecksHeld()
{
    --checksHeld;
}

} // namespace rtl
