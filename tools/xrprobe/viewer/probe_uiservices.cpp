// The viewer's shared services that need no window: the translator, driver tags and
// the date routines of the query parameter dialog.

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

// (catalogue path or empty, id, default): the text as the viewer would show it.
XRPROBE(TranslateText)
{
    const QString catalogue = args.text(0);
    std::unique_ptr<TLanguageCatalogue> module;
    if (!catalogue.isEmpty()) {
        QString reason;
        module = ReadLanguageModule(catalogue, reason);
        if (!module)
            throw rtl::Exception(QStringLiteral("Unable to load the file:\r\n") + catalogue + QStringLiteral("\r\n") +
                                 reason);
    }
    SetLanguageModule(std::move(module));
    const QString text = TranslateText(int(args.integer(1)), args.text(2));
    SetLanguageModule(nullptr);
    return text;
}
// (catalogue bytes as hex digits): the number of messages, or the reason it is refused.
XRPROBE(ReadLanguageCatalogue)
{
    QString reason;
    const std::unique_ptr<TLanguageCatalogue> catalogue = TLanguageCatalogue::Read(args.bytes(0), reason);
    if (!catalogue)
        throw rtl::Exception(reason);
    return qint64(catalogue->Count());
}
// (text): Qt's hash of a message's source text.
XRPROBE(LanguageCatalogueHash) { return qint64(TLanguageCatalogue::Hash(args.text(0).toUtf8())); }
XRPROBE(StripDriverTags) { return StripDriverTags(args.text(0)); }
XRPROBE(DaysInMonthOf) { return qint64(DaysInMonthOf(int(args.integer(0)), int(args.integer(1)))); }
// (kind, today's serial): the boundary date's serial.
XRPROBE(GetMonthBoundaryDate) { return double(GetMonthBoundaryDate(int(args.integer(0)), args.number(1))); }
