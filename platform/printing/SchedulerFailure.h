#pragma once
// Why a print scheduler gave a run nothing it could use: the kind of failure and its
// values, which the program words in its interface language. The reason's own text is
// libcups's or the system's, as they give it.

#include "platform/rtl/rtlExceptions.h"

#include <QString>

namespace rtl {

// How long a scheduler may stay silent in one wait before it is given up.
inline constexpr int SchedulerAnswerSeconds = 5;
// How long after a signal the cancel of a job made for a document not taken may wait
// for its answer: as long as any wait on the scheduler goes on after a signal.
inline constexpr int SchedulerSignalSeconds = 1;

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
        // It has queues, and no default one is set (neither LPDEST, PRINTER, an
        // lpoptions file nor the scheduler names one).
        sfNoDefault,
        // The default named first (DefaultNamedBy) is no queue it has.
        sfDefaultMissing,
    };
    // What became of the job made for a document the scheduler did not take, where
    // cancelling it did not end it.
    enum TJobEnd {
        // No job is concerned: none was made, or it was cancelled.
        jeNone,
        // The cancel went unanswered, or the scheduler would not cancel the job and
        // lists it neither completed, cancelled nor aborted: it is left at the scheduler.
        jeLeft,
        // The scheduler would not cancel it after a signal, when nothing more is asked
        // of it: it may have printed the job.
        jeNotCancelled,
        // The scheduler would not cancel it, and lists it cancelled, or aborted.
        jeCancelled,
        jeAborted,
    };
    TKind Kind = sfNone;
    // "host:port", or the socket's path.
    QString Scheduler;
    // How long it stayed silent (sfSilent).
    int Seconds = 0;
    // Empty where none is known that is true.
    QString Reason;
    // The default queue that is missing (sfDefaultMissing), and what names it: "LPDEST",
    // "PRINTER" or an lpoptions file's path.
    QString DefaultQueue;
    QString DefaultNamedBy;
    // The job made for a document the scheduler did not take, which cancelling did not
    // end: its number, queue and end. 0 where no job is concerned.
    int Job = 0;
    QString JobQueue;
    TJobEnd JobEnd = jeNone;

    bool Failed() const { return Kind != sfNone; }
    // The scheduler gave no answer to go by (it has none of the queues' kinds).
    bool Unanswered() const
    {
        return Kind == sfUnreachable || Kind == sfSilent || Kind == sfNoAnswer || Kind == sfRefused;
    }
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
