/*
 * Words a failure as one English sentence that starts with the scheduler's quoted name and, for
 * kinds that carry one, ends with the reason; sfNone gives an empty string.
 */
#include "platform/printing/SchedulerFailure.h"

namespace rtl {

QString TSchedulerFailure::Message() const
{
    const QString named = QStringLiteral("The print scheduler \"") + Scheduler + QStringLiteral("\" ");
    switch (Kind) {
    case sfUnreachable:
        // Without a reason the colon is dropped too, so the sentence still ends properly.
        return named + (Reason.isEmpty() ? QStringLiteral("cannot be reached.")
                                         : QStringLiteral("cannot be reached: ") + Reason + u'.');
    case sfSilent:
        return named + QStringLiteral("did not answer in %1 seconds.").arg(SchedulerAnswerSeconds);
    case sfNoAnswer:
        return named + QStringLiteral("did not answer: ") + Reason + u'.';
    case sfRefused:
        return named + QStringLiteral("refused the request: ") + Reason + u'.';
    case sfNoQueue:
        return named + QStringLiteral("has no print queue.");
    case sfNone:
        break;
    }
    return {};
}

} // namespace rtl
