#include "platform/rtl/rtlInterrupt.h"

#include <csignal>

namespace rtl {

namespace {

// Process-wide as signals are. Written by the handler only; a sig_atomic_t is what a
// handler may store to.
volatile std::sig_atomic_t noted = 0;

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void noteSignal(int signal)
{
    if (noted == 0)
        noted = signal;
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
    for (const int signal : Handled)
        handle(signal);
    std::signal(SIGXFSZ, SIG_IGN);
}

void UninstallInterruptHandlers()
{
    for (const int signal : Handled) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == noteSignal)
            std::signal(signal, SIG_DFL);
    }
    if (const int signal = noted) {
        noted = 0;
        ::raise(signal);
    }
}

int InterruptSignal()
{
    return noted;
}

void ResetInterrupt()
{
    noted = 0;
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
    if (const int signal = InterruptSignal())
        throw EInterrupted(InterruptMessage(signal));
}

} // namespace rtl
