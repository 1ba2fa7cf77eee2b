// Probes of the data options and the sources they build.
//
// UpdateParams: database kind code, SQL; prints name and type name of each parameter.
// GetTagContent: text, tag name.
// FileFolderList: folder, description, sort order, filter (expressions read the row
// with field('Name') and number('Name')); prints one line per row, cells TAB-separated.

#include "tools/xrprobe/Probe.h"

#include "tools/xrprobe/xrreport/DataReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFileFolderList.h"
#include "xrreport/model/xrParams.h"

XRPROBE(UpdateParams)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.SetParamValue(cprDbType, args.text(0));
    options->SetConnectionAttrs(attrs);
    options->SetDatasetText(args.text(1));
    QStringList items;
    for (int i = 0; i < options->ParamList()->Count(); ++i)
        items << options->ParamList()->GetParam(i)->Name()
              << FieldTypeToStr(options->ParamList()->GetParam(i)->DataType());
    return items;
}

XRPROBE(GetTagContent)
{
    return GetTagContent(args.text(0), args.text(1));
}

XRPROBE(FileFolderList)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFileSystem, ddUnknown, dntFolder);
    attrs.SetParamValue(cprDatabase, args.text(0));
    options->SetConnectionAttrs(attrs);
    options->SetDatasetText(args.text(1));
    options->SetSortOrder(args.textOr(2, QString()));
    options->SetFilter(args.textOr(3, QString()));
    options->ActivateDataset();
    probe::Lines lines;
    for (const TStringArray& row : options->FileFolderList())
        lines.add(row);
    return lines;
}
