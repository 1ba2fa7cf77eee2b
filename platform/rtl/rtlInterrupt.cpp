#include "platform/rtl/rtlInterrupt.h"

#include <csignal>

namespace rtl {

namespace {

// Written by the handler only; a sig_atomic_t is what a handler may store to.
volatile std::sig_atomic_t noted = 0;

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
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        handle(signal);
    std::signal(SIGXFSZ, SIG_IGN);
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
