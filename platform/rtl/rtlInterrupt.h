#pragma once
// Stopping a run on SIGTERM, SIGINT and SIGHUP: the handlers only note which signal
// came; the run looks at the note where a person's cancel is looked at (each record
// formatted, each page exported, before an output replaces its target) and ends
// through its own clean-up, so that no page file, temporary folder or unfinished
// output is left behind. A second signal ends the process at once, as the signal's
// default does: the program may be held where it looks at no note (a library's wait
// the system restarts after the handler), and whoever sent the first one must still be
// able to end it.

#include "platform/rtl/rtlExceptions.h"

#include <QString>

namespace rtl {

// Raised where a run notices the signal; an EAbort, so it is no failure to report.
RTL_DECLARE_EXCEPTION(EInterrupted, EAbort)

// Installs the handlers for SIGTERM, SIGINT and SIGHUP, except for a signal the
// process was started with ignored (nohup, a background job), and ignores SIGXFSZ
// so that a write beyond the file size limit fails with an error the run reports
// instead of ending the process where it stands. No signal has come yet for the
// handlers installed: the next one is a first one.
void InstallInterruptHandlers();
// A descriptor that turns readable once a signal is noted, for a program that waits
// in an event loop between its runs (the window) and so looks at no note until
// something wakes it; -1 before InstallInterruptHandlers, or when it could not be made.
int InterruptDescriptor();
// The signal that asked the run to stop (the first one), 0 while none came.
int InterruptSignal();
inline bool InterruptRequested()
{
    return InterruptSignal() != 0;
}
// The note as the int a library polls to cancel a wait of its own (libcups's connect):
// not zero once a signal asked the run to stop. Only the handlers and ResetInterrupt
// write it.
int* InterruptCancelFlag();
// Forgets a noted signal (the descriptor turns quiet again), for a process that
// starts another run. The process was asked to end all the same: a signal after
// this still ends it at once.
void ResetInterrupt();
// "Interrupted by signal TERM" (INT, HUP; another signal by its number).
QString InterruptMessage(int Signal);
// EInterrupted with InterruptMessage when a signal came, outside a TInterruptChecksHeld.
void CheckInterrupted();
// What a wait on a descriptor waits for.
enum class TReadiness { Readable, Writable, ReadableOrWritable };
// Waits until Descriptor is ready as asked (readable: it has bytes, or the last writer
// left; writable: it takes bytes), or until a signal asks the run to stop: false then.
// For a wait the system would restart after the handler (the open or read of a pipe
// nobody writes yet, a server's answer), which no signal ends. Milliseconds, when not
// negative, bounds the wait: true once they passed too, the caller looking at its clock;
// and so for a descriptor that is none (negative), whose call then says what failed.
bool WaitReady(int Descriptor, TReadiness Readiness = TReadiness::Readable, int Milliseconds = -1);

// Within its scope CheckInterrupted raises nothing, though the signal stays noted: for a
// write that is part of ending as the signal asks (the settings a program keeps), which
// the signal must not turn into a failure.
class TInterruptChecksHeld {
public:
    TInterruptChecksHeld();
    ~TInterruptChecksHeld();
    TInterruptChecksHeld(const TInterruptChecksHeld&) = delete;
    TInterruptChecksHeld& operator=(const TInterruptChecksHeld&) = delete;
};

} // namespace rtl
