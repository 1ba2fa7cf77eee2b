#pragma once
// Why a print scheduler gave a run nothing it could use: the kind of failure and its
// values, which the program words in its interface language. The reason's own text is
// libcups's or the system's, as they give it.

#include "platform/rtl/rtlExceptions.h"

#include <QString>

namespace rtl {

// How long a scheduler may stay silent in one wait before it is given up.
inline constexpr int SchedulerAnswerSeconds = 5;

struct TSchedulerFailure {
    enum TKind {
        // No failure of the scheduler's (it answered, or a signal ended the wait).
        sfNone,
        // No connection could be made (nothing listens, the name is unknown).
        sfUnreachable,
        // It took the connection and stayed silent for Seconds.
        sfSilent,
        // The connection broke, or what came back was no answer of a scheduler.
        sfNoAnswer,
        // It answered with an HTTP error (a web server's, or a refusal).
        sfRefused,
        // It answered, and has no queue.
        sfNoQueue,
    };
    TKind Kind = sfNone;
    // "host:port", or the socket's path.
    QString Scheduler;
    // How long it stayed silent (sfSilent).
    int Seconds = 0;
    // Empty where none is known that is true.
    QString Reason;
    // The job made for a document the scheduler did not take, which cancelling did not
    // end either: its number and queue. 0 where no job was left behind.
    int JobLeft = 0;
    QString JobQueue;

    bool Failed() const { return Kind != sfNone; }
    // The scheduler gave no answer to go by: anything but none and "no queue".
    bool Unanswered() const { return Kind != sfNone && Kind != sfNoQueue; }
};

// A request the scheduler did not carry out for a reason of its own (it cannot be
// reached, fell silent, broke off or refused), or a job it was left with where a signal
// ended the run: the failure. Its message holds the values alone (the scheduler and the
// reason): the program words the failure.
class ESchedulerUnavailable : public Exception {
public:
    explicit ESchedulerUnavailable(const TSchedulerFailure& Failure)
        : Exception(Failure.Reason.isEmpty() ? Failure.Scheduler
                                             : Failure.Scheduler + QStringLiteral(": ") + Failure.Reason),
          failure_(Failure)
    {
    }
    QString ClassName() const override { return QStringLiteral("ESchedulerUnavailable"); }
    const TSchedulerFailure& Failure() const { return failure_; }

private:
    TSchedulerFailure failure_;
};

} // namespace rtl
