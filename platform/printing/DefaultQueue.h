#pragma once
// The default queue as lp chooses it before it asks the scheduler: the queue LPDEST
// names, else PRINTER (but "lp", the name of no queue in particular), else the Default
// line of the user's lpoptions file (~/.cups/lpoptions), else of the system's
// (lpoptions under CUPS_SERVERROOT, /etc/cups by default). Only where none names one
// is the scheduler's own default taken. Read here, not through libcups: its calls for
// the default look for queues on connections of their own, and the lpoptions copy of a
// queue that carries the user's options lacks the default's mark.

#include <QString>

namespace rtl {

struct TNamedDefault {
    // The queue named (an instance's "/NAME" taken off); empty where none is named.
    QString Queue;
    // What names it: "LPDEST", "PRINTER", or the lpoptions file's path.
    QString NamedBy;
};

TNamedDefault NamedDefaultQueue();

// The queue the first Default line of an lpoptions file names ("Default office" or
// "Default office/draft sides=one-sided"), as libcups reads the file: "#" begins a
// comment unless "\" comes before it, the keyword's case does not matter. Empty where
// the file cannot be read or names none.
QString LpoptionsDefault(const QString& Path);

} // namespace rtl
