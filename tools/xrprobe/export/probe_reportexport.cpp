// The export dispatcher: the kinds' names, extensions and picture formats, a document
// export of a static report file and its pages as one picture. The exports print the
// progress events as "done/count" items.

#include "export/xrReportExport.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "tools/xrprobe/Probe.h"
#include "xrreport/engine/XRReport.h"

#include <memory>

namespace {

const char* const kindNames[] = {"retNone", "retSrq", "retPdf", "retXlsx", "retHtml", "retXls",
                                 "RetText", "retBmp", "retPng", "retJpeg", "retGif", "retEmf"};

TxrReportExportType kindOf(const probe::Args& args, int i)
{
    const qint64 n = args.integer(i);
    if (n < 0 || n >= qint64(std::size(kindNames)))
        throw rtl::ERangeError(QStringLiteral("%1 is no export kind").arg(n));
    return TxrReportExportType(n);
}

// A static report opened from its file, its pages read from the same file.
struct OpenedReport {
    TXRReport report;
    std::unique_ptr<rtl::TFileStream> file;

    explicit OpenedReport(const QString& path)
    {
        report.HeaderFromFile(path);
        file = std::make_unique<rtl::TFileStream>(path, rtl::TFileMode::fmOpenRead);
        report.SetStream(file.get());
    }
    ~OpenedReport() { report.SetStream(nullptr); }
};

// "Name=Value" items separated by "|", under the export options' names.
TxrReportExportOptions optionsOf(const QString& text)
{
    TxrReportExportOptions o;
    for (const QString& item : text.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            throw rtl::EConvertError(QStringLiteral("'%1' is no Name=Value item").arg(item));
        const QString name = item.left(eq);
        const QString value = item.mid(eq + 1);
        auto integer = [&] {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok)
                throw rtl::EConvertError(QStringLiteral("'%1' is not an integer").arg(value));
            return n;
        };
        if (name == QLatin1String("SeparatePages"))
            o.SeparatePages = value == QLatin1String("True") || value == QLatin1String("1");
        else if (name == QLatin1String("HorzCellDiff"))
            o.HorzCellDiff = integer();
        else if (name == QLatin1String("VertCellDiff"))
            o.VertCellDiff = integer();
        else if (name == QLatin1String("DocTitle"))
            o.DocTitle = value;
        else if (name == QLatin1String("Author"))
            o.Author = value;
        else if (name == QLatin1String("TextSeparator"))
            o.TextSeparator = value.isEmpty() ? QLatin1Char('\t') : value.at(0);
        else if (name == QLatin1String("LineSeparator"))
            o.LineSeparator = value;
        else if (name == QLatin1String("Encoding"))
            o.Encoding = value;
        else if (name == QLatin1String("TargetImageType"))
            o.TargetImageType = value;
        else if (name == QLatin1String("Layout"))
            o.Layout = value;
        else
            throw rtl::EConvertError(QStringLiteral("'%1' is no export option").arg(name));
    }
    return o;
}

TReportExportAfterWritePageEvent progressInto(QStringList& items)
{
    return [&items](rtl::TPersistent*, qint32 done, qint32 count) {
        items << QStringLiteral("%1/%2").arg(done).arg(count);
    };
}

} // namespace

// Name; the kind's ordinal and its value name.
XRPROBE(ExportKindFromName)
{
    const TxrReportExportType kind = ExportKindFromName(args.textOr(0, QString()));
    return QStringList{QString::number(int(kind)), QString::fromLatin1(kindNames[kind])};
}

// Ordinal; the extension with its dot.
XRPROBE(ExportKindToExt)
{
    return ExportKindToExt(kindOf(args, 0), true);
}

XRPROBE(ExportKindToName)
{
    return ExportKindToName(kindOf(args, 0));
}

XRPROBE(ExportKindToPictureFormat)
{
    return qint64(ExportKindToPictureFormat(kindOf(args, 0)));
}

// Name: the code page a text export named so writes in, empty when none answers.
XRPROBE(ExportCodePageNamed)
{
    return ExportCodePageNamed(args.textOr(0, QString()));
}

// Report path (.srq), output path, kind name, page start, page end, options: the
// progress and the warnings.
XRPROBE(ExportReportToFile)
{
    OpenedReport opened(args.text(0));
    TxrReportExportOptions options = optionsOf(args.textOr(5, QString()));
    options.PageStart = qint32(args.integer(3));
    options.PageEnd = qint32(args.integer(4));
    QStringList progress;
    options.OnAfterWritePage = progressInto(progress);
    options.OnWarning = [&progress](const QString& message) { progress << message; };
    ExportReportToFile(opened.report, args.text(1), ExportKindFromName(args.text(2)), options);
    return progress;
}

// Report path (.srq), output path, kind name, separator lines, grey, page start, page end.
XRPROBE(ExportPagesToPicture)
{
    OpenedReport opened(args.text(0));
    QStringList progress;
    ExportPagesToPicture(opened.report, args.text(1), ExportKindFromName(args.text(2)), args.boolean(3),
                         args.boolean(4), qint32(args.integer(5)), qint32(args.integer(6)), progressInto(progress));
    return progress;
}
