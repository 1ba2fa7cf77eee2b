#pragma once
// Delimited text: the labels and check boxes of the exported pages, one line per
// visual row, cells separated by one separator text. Values are written as they
// stand, neither quoted nor escaped. The text is in the system code page unless the
// export names a Unicode encoding, which then keeps every character.

#include "export/xrReportExportBase.h"

class TxrReportExportTxt : public TxrReportExport {
public:
    explicit TxrReportExportTxt(const TxrPreparedPages& Pages);

    QString TextSeparator = QStringLiteral("\t");

protected:
    void BeginExport() override;
    void EndExport() override;
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override;
    TStringArray GetAllowedClasses() override;

private:
    // The page of the object written last; 0 before the first.
    qint32 FPrevPageNum = 0;
};

// The text of a label or check box cell: a check box gives its state as TrueText or
// FalseText, a label its recorded text, anything else nothing.
QString ExportCellValue(TXRPrintable& Obj, const QString& TrueText, const QString& FalseText);
