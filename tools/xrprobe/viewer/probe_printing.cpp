// The window's print commands and help without the window: the print dialog's checks,
// the warnings of a printer change, what a help topic opens, and the date of the help
// information file.

#include "tools/xrprobe/Probe.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/PrintCommands.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

TPrintRange rangeOfText(const QString& Text)
{
    if (Text == u"all")
        return TPrintRange::All;
    if (Text == u"current")
        return TPrintRange::CurrentPage;
    if (Text == u"pages")
        return TPrintRange::Pages;
    throw rtl::EArgumentException(QStringLiteral("range choice is all, current or pages: ") + Text);
}

QString fieldName(TPrintField Field)
{
    switch (Field) {
    case TPrintField::FirstPage:
        return QStringLiteral("from");
    case TPrintField::LastPage:
        return QStringLiteral("to");
    case TPrintField::Copies:
        return QStringLiteral("copies");
    default:
        return QStringLiteral("none");
    }
}

TDuplexMode duplexOfText(const QString& Text)
{
    static const QStringList Names = {QStringLiteral("dpmNone"), QStringLiteral("dpmSimplex"),
                                      QStringLiteral("dpmHorz"), QStringLiteral("dpmVert")};
    const int Index = int(Names.indexOf(Text));
    return Index >= 0 ? TDuplexMode(Index) : IntToDuplexMode(Text.toInt());
}

} // namespace

// (range choice: all, current or pages; first page; last page; copies; page count):
// the message id and the field the focus goes to, or the pages ("first-last", or
// "current") and the copies.
XRPROBE(CheckPrintDialog)
{
    const TPrintDialogCheck Check =
        CheckPrintDialog(rangeOfText(args.text(0)), args.text(1), args.text(2), args.text(3), int(args.integer(4)));
    if (Check.MessageId != 0)
        return QStringList{QString::number(Check.MessageId), fieldName(Check.Focus)};
    const QString Pages = Check.CurrentPage ? QStringLiteral("current")
                                            : QStringLiteral("%1-%2").arg(Check.First).arg(Check.Last);
    return QStringList{Pages, QString::number(Check.Copies)};
}

// (topic, online True/False, language number, help file): the address online, else the
// help file, the topic and its anchor.
XRPROBE(HelpRequest)
{
    const THelpRequest Request = HelpRequest(args.text(0), args.boolean(1), int(args.integer(2)), args.text(3));
    if (!Request.Url.isEmpty())
        return Request.Url;
    return QStringList{Request.HelpFile, Request.Topic, Request.Anchor};
}

// (text of the help information file): its date as yyyy-mm-dd, or "unchanged".
XRPROBE(ParseHelpInfo)
{
    const std::optional<rtl::TDateTime> Date = ParseHelpInfo(args.text(0));
    return Date ? rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), *Date) : QStringLiteral("unchanged");
}

// (queue of the scheduler CUPS_SERVER names, paper size name, paper source name, duplex
// mode as dpmNone..dpmVert or its number): the warning lines of the printer-change prompt.
XRPROBE(PrinterChangeWarnings)
{
    rtl::TScopedPrinter Scope;
    const int Index = int(Scope.Printer().Printers().indexOf(args.text(0)));
    if (Index < 0)
        throw rtl::Exception(QStringLiteral("Printer %1 not found.").arg(args.text(0)));
    Scope.Printer().SetPrinterIndex(Index);
    return PrinterChangeWarnings(args.text(1), args.text(2), duplexOfText(args.text(3)));
}
