#include "export/xrReportExportTxt.h"

#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrReportCellPositions.h"

QString ExportCellValue(TXRPrintable& Obj, const QString& TrueText, const QString& FalseText)
{
    if (auto* box = dynamic_cast<TXRCheckbox*>(&Obj))
        return box->GetChecked() ? TrueText : FalseText;
    if (auto* label = dynamic_cast<TXRLabel*>(&Obj))
        return label->Text();
    return {};
}

TxrReportExportTxt::TxrReportExportTxt(const TxrPreparedPages& Pages) : TxrReportExport(Pages) {}

TStringArray TxrReportExportTxt::GetAllowedClasses()
{
    return {QStringLiteral("TxrLabel"), QStringLiteral("TxrCheckbox")};
}

void TxrReportExportTxt::BeginExport()
{
    TxrReportExport::BeginExport();
    // No encoding named is the system code page; a Unicode one gets its byte-order
    // mark, so that readers know it.
    SetEncodingFromName();
    WriteBOM();
}

void TxrReportExportTxt::EndExport()
{
    TxrReportExport::EndExport();
    WriteString(*FStream, LineSeparator);
}

void TxrReportExportTxt::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                     const TxrReportCellPosition& Position)
{
    if (IsReportObject)
        return;
    const QString value = ExportCellValue(Obj, QStringLiteral("T"), QStringLiteral("F"));
    // The first line of the file starts with its first value, without separators for
    // the columns left of it; every later line has them.
    const bool nothingWritten = FCurRow == -1 && FCurCol == -1;
    QString piece;
    if ((FPrevPageNum > 0 && Position.PageNum() != FPrevPageNum) || StartsNewRow(ObjRect)) {
        piece = LineSeparator;
        FCurCol = 0;
        ++FCurRow;
    }
    for (; FCurCol < Position.Col(); ++FCurCol)
        if (!nothingWritten)
            piece += TextSeparator;
    piece += value;
    WriteString(*FStream, piece);
    FPrevPageNum = Position.PageNum();
}
