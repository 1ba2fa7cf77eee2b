#pragma once
// One connection to a print scheduler, closed when it goes. Names of queues, papers
// and sources reach the scheduler only through libcups's calls and option arrays,
// never through a command line. Every wait on the scheduler is bounded: a scheduler
// that accepts and then stays silent (a hung one, or one behind a firewall that drops
// its answers) is given up after a few seconds, and a signal that asks the run to stop
// ends the wait at once.

#include <QElapsedTimer>
#include <QString>
#include <cups/cups.h>

namespace rtl {

class TCupsConnection {
public:
    // How long the scheduler may stay silent in one wait before it is given up.
    static constexpr int AnswerSeconds = 5;

    // Server is "host:port", "host" or a socket path; empty means the client's own
    // choice (CUPS_SERVER or its configuration). Connected() tells whether it worked.
    explicit TCupsConnection(const QString& Server);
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
    // false when it cannot be reached, stays silent or a signal comes. Calls of libcups
    // that make several requests go on to the next after one fails, and would wait on a
    // silent scheduler again: they are made only once it answered this.
    bool Answers();
    // Why the scheduler gave no answer, as a sentence: it cannot be reached, or it did
    // not answer in time; empty while it answers.
    QString Failure() const;

private:
    enum class TWaitEnd { None, Silent, Interrupted };
    // libcups asks this each time a wait has gone on for a look's time: 1 waits on.
    static int keepWaiting(http_t* Http, void* Connection);

    http_t* http_ = nullptr;
    QString name_;
    TWaitEnd ended_ = TWaitEnd::None;
    QElapsedTimer clock_;
    qint64 lastLook_ = -1;
    qint64 silentSince_ = 0;
};

} // namespace rtl
