#pragma once
// One connection to a print scheduler, closed when it goes. Names of queues, papers
// and sources reach the scheduler only through libcups's calls and option arrays,
// never through a command line. Every wait on the scheduler is bounded: a scheduler
// that accepts and then stays silent (a hung one, or one behind a firewall that drops
// its answers) is given up after a few seconds, and a signal that asks the run to stop
// ends the wait at once. So every request goes over this connection, whose waits look
// for both: libcups's calls that open connections of their own are not used (cupsGetPPD3
// opens one to the queue's host and waits on it as long as it likes; cupsCreateJob and
// cupsGetNamedDest, where the queue's attributes do not come, look for the queue among
// every destination on connections of libcups's own, after a signal too, and go on).

#include "platform/printing/SchedulerFailure.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cups/cups.h>

namespace rtl {

class TCupsConnection {
public:
    // How long the scheduler may stay silent in one wait before it is given up.
    static constexpr int AnswerSeconds = SchedulerAnswerSeconds;

    // Whether a signal ends the connection's waits: it does for every request of a run;
    // it does not for the clean-up after a request that failed (cancelling the job it
    // made), which is made after a signal too: its waits end at their bound, and
    // SchedulerSignalSeconds after a signal.
    enum class TOnSignal { EndWait, WaitOn };

    // Server is "host:port", "host" or a socket path; empty means the client's own
    // choice (CUPS_SERVER or its configuration). Connected() tells whether it worked.
    explicit TCupsConnection(const QString& Server, TOnSignal OnSignal = TOnSignal::EndWait);
    ~TCupsConnection();
    TCupsConnection(const TCupsConnection&) = delete;
    TCupsConnection& operator=(const TCupsConnection&) = delete;

    bool Connected() const { return http_ != nullptr; }
    http_t* Http() const { return http_; }
    // The scheduler as it was reached: "host:port", or the socket's path.
    const QString& Name() const { return name_; }
    // A wait was given up: the scheduler stayed silent for AnswerSeconds, or a signal
    // came; nothing more is waited for on this connection then.
    bool Silent() const { return ended_ == TWaitEnd::Silent; }
    bool Interrupted() const { return ended_ == TWaitEnd::Interrupted; }
    // Asks the scheduler one question that it answers at once (its default queue):
    // true when an answer of a scheduler came, whatever it says. False when it cannot
    // be reached, stays silent, breaks off, answers as no scheduler does, or a signal
    // comes. Calls of libcups that make several requests go on to the next after one
    // fails, and would wait on a silent scheduler again: they are made only once it
    // answered this.
    bool Answers();
    // The scheduler's own default queue as Answers() heard it; empty where it has none.
    const QString& DefaultQueue() const { return defaultQueue_; }
    // GETs a file the scheduler serves (a queue's PPD) into Body, which may hold at
    // most MaxBytes: the HTTP status, HTTP_STATUS_ERROR when no answer came (Failure
    // says why) or the file is larger. After any answer but the file the connection is
    // made anew for the next request (see connect).
    http_status_t Get(const QString& Resource, QByteArray& Body, qint64 MaxBytes);
    // Sends Request (which it frees) to the resource as cupsDoRequest does, credentials
    // included, and waits for the answer within the bound: the response, a refusal in an
    // IPP status included, for the caller to free; null where none came (Failure says
    // why, or a signal ended the wait). libcups first gives the scheduler a second to
    // ask for the request's data, looking at no signal meanwhile; after a signal the
    // request goes without that second, so that its answer is waited for within
    // SchedulerSignalSeconds of the signal.
    ipp_t* Do(ipp_t* Request, const char* Resource);
    // Why the last request got no answer it could use: the scheduler cannot be reached,
    // fell silent, broke off or answered with an HTTP error; none (sfNone) when it
    // answered, its own refusal in an answer (an IPP status) being an answer.
    TSchedulerFailure Failure() const;

private:
    enum class TWaitEnd { None, Silent, Interrupted };
    // Connects within the bound, cancelled by a signal (where one ends the waits). The
    // connection is made here anew where the scheduler refused a request or ended the
    // connection: libcups would reconnect at the next request itself, for 30 seconds and
    // deaf to a signal.
    void connect();
    // libcups asks this each time a wait has gone on for a look's time: 1 waits on.
    static int keepWaiting(http_t* Http, void* Connection);
    // Waits until the scheduler has something to read, falls silent or a signal comes:
    // false for the last two.
    bool waitForAnswer();
    // Posts Request (which stays the caller's) without "Expect: 100-continue", for which
    // libcups's own sending waits a second before anything looks for a signal, and
    // waits for its answer: the response, null where none came.
    ipp_t* post(ipp_t* Request, const char* Resource);
    // A connection that waits on after a signal has had one.
    bool signalled() const { return onSignal_ == TOnSignal::WaitOn && signalSince_ >= 0; }

    http_t* http_ = nullptr;
    QString host_;
    int port_ = 0;
    TOnSignal onSignal_;
    QString name_;
    // Why no connection was made, where libcups knows it (the resolver's reason).
    QString unreachable_;
    // What came back to Answers() instead of an answer; none while it answered.
    TSchedulerFailure noAnswer_;
    QString defaultQueue_;
    TWaitEnd ended_ = TWaitEnd::None;
    QElapsedTimer clock_;
    qint64 lastLook_ = -1;
    qint64 silentSince_ = 0;
    // When a connection that waits on after a signal first saw it; -1 before.
    qint64 signalSince_ = -1;
};

// A queue as requests name it: a printer under /printers/, a class under /classes/,
// where a scheduler's rules for classes apply to its jobs.
struct TQueueName {
    QByteArray Name;
    bool Class = false;
    // "/printers/NAME" or "/classes/NAME".
    QByteArray Resource() const;
};

// A request about that queue as libcups's own calls make one: the queue's URI at the
// scheduler and the user who asks. The caller adds the rest and sends it (Do).
ipp_t* NewQueueRequest(ipp_op_t Operation, const TQueueName& Queue);

} // namespace rtl
