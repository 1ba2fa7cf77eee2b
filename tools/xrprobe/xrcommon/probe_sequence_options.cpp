// Sequence option texts and clauses, and column default literals.

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"
#include "xrcommon/xrTypes.h"

using probe::fieldTypeArg;
using probe::kindArg;

// Minimum, maximum, increment, start, restart, cache, order, cycle, separator, line breaks.
XRPROBE(SequenceOptionsToStr)
{
    const TSequenceOptions options{args.text(0), args.text(1), args.text(2), args.text(3),
                                   args.text(4), args.text(5), args.text(6), args.text(7)};
    return SequenceOptionsToStr(options, args.text(8), args.boolean(9));
}
// The eight options, TAB-separated.
XRPROBE(StrToSequenceOptions)
{
    const TSequenceOptions o = StrToSequenceOptions(args.text(0));
    return QStringList{o.MinValue, o.MaxValue, o.Increment, o.Start, o.Restart, o.Cache, o.Order, o.Cycle};
}
// Option text, kind.
XRPROBE(SequenceOptionsToDDL) { return SequenceOptionsToDDL(args.text(0), kindArg(args, 1)); }
// Default, field type (ordinal or identifier), SQL type, kind, and where the default
// comes from: OwnCatalog (when not given) or OtherDialect.
XRPROBE(QuoteDefaultValue)
{
    const QString origin = args.textOr(4, QStringLiteral("OwnCatalog"));
    if (origin != u"OwnCatalog" && origin != u"OtherDialect")
        throw rtl::EConvertError(QStringLiteral("'%1' is no default origin").arg(origin));
    return QuoteDefaultValue(args.text(0), fieldTypeArg(args, 1), args.text(2), kindArg(args, 3),
                             origin == u"OtherDialect" ? TDefaultOrigin::OtherDialect : TDefaultOrigin::OwnCatalog);
}
