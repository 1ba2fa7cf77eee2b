// The viewer's shared services that need no window: the translator, driver tags and
// the date routines of the query parameter dialog.

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QTranslator>

// (catalogue path or empty, id, default): the text as the viewer would show it.
XRPROBE(TranslateText)
{
    const QString catalogue = args.text(0);
    std::unique_ptr<QTranslator> module;
    if (!catalogue.isEmpty()) {
        module = ReadLanguageModule(catalogue);
        if (!module)
            throw rtl::Exception(QStringLiteral("Unable to load the file:\r\n") + catalogue);
    }
    SetLanguageModule(std::move(module));
    const QString text = TranslateText(int(args.integer(1)), args.text(2));
    SetLanguageModule(nullptr);
    return text;
}
XRPROBE(StripDriverTags) { return StripDriverTags(args.text(0)); }
XRPROBE(DaysInMonthOf) { return qint64(DaysInMonthOf(int(args.integer(0)), int(args.integer(1)))); }
// (kind, today's serial): the boundary date's serial.
XRPROBE(GetMonthBoundaryDate) { return double(GetMonthBoundaryDate(int(args.integer(0)), args.number(1))); }
