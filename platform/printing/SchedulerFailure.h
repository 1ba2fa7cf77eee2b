#pragma once
// Why a print scheduler gave a run nothing it could use, as a reason a caller words:
// the program in its interface language, a tool or a test in English (Message). The
// reason's own text is libcups's or the system's, as they give it.

#include "platform/rtl/rtlExceptions.h"

#include <QString>

namespace rtl {

// How long a scheduler may stay silent in one wait before it is given up.
inline constexpr int SchedulerAnswerSeconds = 5;

struct TSchedulerFailure {
    enum TKind {
        sfNone,
        // No connection could be made (nothing listens, the name is unknown).
        sfUnreachable,
        // It took the connection and stayed silent for SchedulerAnswerSeconds.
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
    // Empty where none is known that is true.
    QString Reason;

    bool Failed() const { return Kind != sfNone; }
    // The scheduler gave no answer to go by: anything but none and "no queue".
    bool Unanswered() const { return Kind != sfNone && Kind != sfNoQueue; }
    // The English sentence.
    QString Message() const;
};

// A request the scheduler did not carry out for a reason of its own (it cannot be
// reached, fell silent, broke off or refused): the failure, its English sentence as
// the message.
class ESchedulerUnavailable : public Exception {
public:
    explicit ESchedulerUnavailable(const TSchedulerFailure& Failure) : Exception(Failure.Message()), failure_(Failure) {}
    QString ClassName() const override { return QStringLiteral("ESchedulerUnavailable"); }
    const TSchedulerFailure& Failure() const { return failure_; }

private:
    TSchedulerFailure failure_;
};

} // namespace rtl
