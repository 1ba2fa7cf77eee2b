#include "export/xrReportExportXls.h"

#include "export/xrReportExportTxt.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrStrUtils.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrReportCellPositions.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cstring>

namespace {

void put16(QByteArray& bytes, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

QByteArray header(quint16 type, int size)
{
    QByteArray bytes;
    put16(bytes, type);
    put16(bytes, static_cast<quint16>(size));
    return bytes;
}

// Row and column are the low 16 bits of the counters; the limits are checked before.
QByteArray cellStart(quint16 type, int size, qint32 row, qint32 col, quint16 format)
{
    QByteArray bytes = header(type, size);
    put16(bytes, static_cast<quint16>(row));
    put16(bytes, static_cast<quint16>(col));
    put16(bytes, format);
    return bytes;
}

} // namespace

QByteArray XlsBofRecord()
{
    QByteArray bytes = header(0x0809, 8);
    put16(bytes, 0);       // version
    put16(bytes, 0x0010);  // worksheet
    put16(bytes, 0);
    put16(bytes, 0);
    return bytes;
}

QByteArray XlsCodePageRecord(quint16 CodePage)
{
    QByteArray bytes = header(0x0042, 2);
    put16(bytes, CodePage);
    return bytes;
}

QByteArray XlsBlankRecord(qint32 Row, qint32 Col)
{
    return cellStart(0x0201, 6, Row, Col, 23);
}

QByteArray XlsNumberRecord(qint32 Row, qint32 Col, double Value)
{
    QByteArray bytes = cellStart(0x0203, 14, Row, Col, 0);
    quint64 bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    bytes.append(b, 8);
    return bytes;
}

QByteArray XlsLabelRecord(qint32 Row, qint32 Col, const QByteArray& Text)
{
    const QByteArray text = Text.left(XlsMaxLabelBytes);
    QByteArray bytes = cellStart(0x0204, int(text.size()) + 8, Row, Col, 0);
    put16(bytes, static_cast<quint16>(text.size()));
    return bytes + text;
}

QByteArray XlsEofRecord()
{
    return header(0x000A, 0);
}

quint16 XlsCodePageNumber(const QString& CodePageName)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch m = digits.match(CodePageName);
    bool ok = false;
    const uint number = m.hasMatch() ? m.captured(1).toUInt(&ok) : 0;
    return ok && number > 0 && number <= 0xFFFF ? static_cast<quint16>(number) : 1252;
}

TxrReportExportXls::TxrReportExportXls(const TxrPreparedPages& Pages) : TxrReportExport(Pages) {}

TStringArray TxrReportExportXls::GetAllowedClasses()
{
    return {QStringLiteral("TxrLabel"), QStringLiteral("TxrCheckbox")};
}

void TxrReportExportXls::writeRecord(const QByteArray& Record)
{
    FStream->WriteBytes(Record);
}

void TxrReportExportXls::BeginExport()
{
    TxrReportExport::BeginExport();
    writeRecord(XlsBofRecord());
    // The cell records carry no code page of their own: without this record a reader
    // has to guess how the texts are encoded. A spreadsheet reads a Windows code page
    // here, whatever the system's is (UTF-8 under most locales).
    writeRecord(XlsCodePageRecord(XlsCodePageNumber(rtl::WindowsCodePage())));
}

void TxrReportExportXls::EndExport()
{
    TxrReportExport::EndExport();
    writeRecord(XlsEofRecord());
}

void TxrReportExportXls::checkCell(qint32 Row, qint32 Col) const
{
    // Beyond the limits the 16-bit fields would wrap and overwrite earlier cells.
    if (Row >= XlsMaxRows)
        throw rtl::Exception(XlsTooManyRowsMessage);
    if (Col >= XlsMaxCols)
        throw rtl::Exception(XlsTooManyColsMessage);
}

void TxrReportExportXls::writeBlank()
{
    checkCell(FCurRow, FCurCol);
    writeRecord(XlsBlankRecord(FCurRow, FCurCol));
}

void TxrReportExportXls::writeCell(TXRPrintable& Obj)
{
    checkCell(FCurRow, FCurCol);
    if (dynamic_cast<TXRCheckbox*>(&Obj)) {
        const QString value = ExportCellValue(Obj, QStringLiteral("TRUE"), QStringLiteral("FALSE"));
        writeRecord(XlsLabelRecord(FCurRow, FCurCol, value.toLatin1()));
        return;
    }
    const QString text = ExportCellValue(Obj, QString(), QString());
    double value = 0;
    // Report texts carry the user's decimal separator; a number in another form
    // (1.5 where the separator is a comma) stays a text.
    if (IsNumeric(text, true) && rtl::TryStrToFloat(text, value))
        writeRecord(XlsNumberRecord(FCurRow, FCurCol, value));
    else
        writeRecord(XlsLabelRecord(FCurRow, FCurCol, CodePageBytes(text, rtl::WindowsCodePage())));
}

void TxrReportExportXls::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                     const TxrReportCellPosition& Position)
{
    if (IsReportObject)
        return;
    const qint32 col = Position.Col();
    if (FCurRow == -1 || StartsNewRow(ObjRect)) {
        NewRow();
        for (; FCurCol < col; ++FCurCol)
            writeBlank();
    } else if (FCurCol < col) {
        // The first object of a page: the row BeginPage opened is still empty.
        if (FPreviousTop == -10000)
            writeBlank();
        ++FCurCol;
        for (; FCurCol < col; ++FCurCol)
            writeBlank();
    }
    writeCell(Obj);
}
