#pragma once
// How a signal reaches a run that waits inside a database client library. The handlers
// only note the signal (rtlInterrupt.h), and a call that blocks inside a client library
// looks at no note: the system restarts its wait after the handler. A watch is a thread
// that waits for the note while its owner is inside such a call, and then ends the call
// from outside, as the client allows: it tells the server to cancel the statement, so
// that no session waits on for a client that is gone, and shuts the connection's
// sockets down (ClientSockets.h), so that the call returns whatever the server does.

#include <functional>
#include <thread>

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
    // lives. Nothing watches where no handler notes signals (InterruptDescriptor is none).
    explicit TInterruptWatch(std::function<void()> Ending);
    // Stops watching, and waits for Ending where it runs.
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

private:
    int stop_ = -1;  // an eventfd that tells the thread its owner's call returned
    std::thread thread_;
};

} // namespace rtl
