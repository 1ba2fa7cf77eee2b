#pragma once
// A minimal spreadsheet in BIFF records (what spreadsheet programs open as an XLS
// file): a worksheet's beginning-of-file record, its code page, one record per cell
// and the end-of-file record. Labels and check boxes become cells; a label whose text
// is a number in the user's format settings becomes a number cell. Texts are in the
// Windows code page of the locale's language (rtl::WindowsCodePage), which the
// code-page record names, so a character outside it becomes "?".

#include "export/xrReportExportBase.h"

#include <QByteArray>

// The sheet limits of the format: rows and columns beyond them are refused.
inline constexpr qint32 XlsMaxRows = 65536;
inline constexpr qint32 XlsMaxCols = 256;
// A text cell's bytes: the record size field counts 8 more.
inline constexpr qint32 XlsMaxLabelBytes = 65527;
inline const QString XlsTooManyRowsMessage =
    QStringLiteral("The report has more rows than the XLS format holds (65536). Export it as XLSX.");
inline const QString XlsTooManyColsMessage =
    QStringLiteral("The report has more columns than the XLS format holds (256). Export it as XLSX.");

// The records, each a 16-bit type, a 16-bit data size and the data, little endian.
QByteArray XlsBofRecord();
QByteArray XlsCodePageRecord(quint16 CodePage);
QByteArray XlsBlankRecord(qint32 Row, qint32 Col);
QByteArray XlsNumberRecord(qint32 Row, qint32 Col, double Value);
// Bytes beyond XlsMaxLabelBytes are cut off.
QByteArray XlsLabelRecord(qint32 Row, qint32 Col, const QByteArray& Text);
QByteArray XlsEofRecord();
// The number of a code page name such as "windows-1252"; 1252 for one without a number.
quint16 XlsCodePageNumber(const QString& CodePageName);

class TxrReportExportXls : public TxrReportExport {
public:
    explicit TxrReportExportXls(const TxrPreparedPages& Pages);

protected:
    void BeginExport() override;
    void EndExport() override;
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override;
    TStringArray GetAllowedClasses() override;

private:
    void writeRecord(const QByteArray& Record);
    // Raises the format's limit before a cell beyond it is written.
    void checkCell(qint32 Row, qint32 Col) const;
    void writeBlank();
    void writeCell(TXRPrintable& Obj);
};
