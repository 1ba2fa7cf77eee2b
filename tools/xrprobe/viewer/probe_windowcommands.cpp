// The main window's commands' rules that need no window: the refresh interval, the
// recent reports and export files, the export options' OK checks and the designer's
// location.

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/WindowCommands.h"

// (text, decimal separator): the seconds, or "98" (the invalid parameter's message).
XRPROBE(ParseRefreshInterval)
{
    const QString Separator = args.text(1);
    if (Separator.size() != 1)
        throw rtl::EConvertError(QStringLiteral("'%1' is no decimal separator").arg(Separator));
    const int Seconds = ParseRefreshInterval(args.text(0), Separator[0]);
    return Seconds > 0 ? QString::number(Seconds) : QStringLiteral("98");
}

// (path, path, ..., file): the recent reports after the file was opened, top first.
XRPROBE(UpdateRecentReports)
{
    QStringList Paths = args.all();
    if (Paths.isEmpty())
        throw rtl::EConvertError(QStringLiteral("no file opened"));
    const QString FileName = Paths.takeLast();
    return UpdateRecentReports(Paths, FileName);
}

// (INI path): the recent export files, "kind;file", in order.
XRPROBE(LoadRecentExportFiles)
{
    QStringList Items;
    for (const TRegistryExportFile& File : LoadRecentExportFiles(args.text(0)))
        Items << ExportKindToName(File.ExportType) + QLatin1Char(';') + File.FileName;
    return Items;
}

// (kind, all|current|range, from, to, page count, current page, password, confirmation
// [, password protection, True by default]): the message id and the field to focus,
// or "range" with the first and last page stored.
XRPROBE(CheckExportOptions)
{
    TExportOptionsEntry Entry;
    Entry.Kind = ExportKindFromName(args.text(0));
    const QString Choice = args.text(1).toLower();
    if (Choice == QLatin1String("all"))
        Entry.Pages = TExportPageChoice::All;
    else if (Choice == QLatin1String("current"))
        Entry.Pages = TExportPageChoice::Current;
    else if (Choice == QLatin1String("range"))
        Entry.Pages = TExportPageChoice::Range;
    else
        throw rtl::EConvertError(QStringLiteral("'%1' is no page choice (all, current, range)").arg(args.text(1)));
    Entry.From = args.textOr(2, QString());
    Entry.To = args.textOr(3, QString());
    Entry.PageCount = int(args.integer(4));
    Entry.CurrentPage = int(args.integer(5));
    Entry.Password = args.textOr(6, QString());
    Entry.Confirmation = args.textOr(7, QString());
    Entry.PasswordProtection = args.has(8) ? args.boolean(8) : true;
    const TExportOptionsCheck Check = CheckExportOptions(Entry);
    if (!Check.Passed())
        return QStringList{QString::number(Check.MessageId), Check.Focus};
    return QStringList{QStringLiteral("range"), QString::number(Check.PageStart), QString::number(Check.PageEnd)};
}

// (user INI, system INI): the designer's program, or empty.
XRPROBE(DesignerLocation) { return DesignerLocation(args.textOr(0, QString()), args.textOr(1, QString())); }
