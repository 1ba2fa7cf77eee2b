#pragma once
// How a signal reaches a run that waits inside a database client library. The handlers
// only note the signal (rtlInterrupt.h), and a call that blocks inside a client library
// looks at no note: the system restarts its wait after the handler. A watch marks such
// a call; one thread of the process waits for the note, and for each call watched when
// it comes runs what ends that call from outside, as its client allows: it tells the
// server to cancel the statement, so that no session waits on for a client that is gone,
// and shuts the connection's sockets down (ClientSockets.h), so that the call returns
// whatever the server does. What the drivers say through Qt about calls so ended is not
// written while the signal is noted: the run says the signal alone.

#include <functional>

namespace rtl {

// The longest a request to cancel is waited for: one made to a server that stopped
// answering would hold the run, which ends at its signal whether the server took the
// request or not.
inline constexpr int CancelRequestSeconds = 5;

// Makes Request (a client's request to cancel, which opens a connection of its own) on
// a thread of its own and waits for it at most CancelRequestSeconds; one that takes
// longer is left to itself, and ends with the process.
void SendCancelRequest(std::function<void()> Request);

class TInterruptWatch {
public:
    // Ending runs once, on the watching thread, when a signal is noted while the watch
    // lives. A signal noted before is the caller's to look at (CheckInterrupted) once
    // the watch is made. Nothing watches where no handler notes signals.
    explicit TInterruptWatch(std::function<void()> Ending);
    // Stops watching; waits for Ending where it runs, so that what it ends is still
    // there while it does.
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

private:
    friend class TInterruptWatcher;
    std::function<void()> ending_;
    bool watched_ = false;
};

} // namespace rtl
