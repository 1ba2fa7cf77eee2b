#pragma once
// Page-stream records written by hand for the record tests, and a report that reads
// them as an older engine recorded them.

#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <initializer_list>

inline QByteArray le32(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (qint32 v : values) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

// A page-stream string: its count of UTF-16 code units, then the units.
inline QByteArray stringField(const QString& text)
{
    QByteArray out = le32({qint32(text.size())});
    for (const QChar c : text) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        out.append(b, 2);
    }
    return out;
}

inline QByteArray byteField(bool value)
{
    return QByteArray(1, value ? '\1' : '\0');
}

// The probes take and give records as upper-case hexadecimal digits.
inline QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A label's record after its frame record, in the fields' order of the writer.
struct LabelRecordFields {
    QString text{};
    qint32 fontSize = 10;
    qint32 fontStyle = 0;
    qint32 charset = 1;
    QString fontName{};
    qint32 angle = 0;
    qint32 indent = 0;
    qint32 align = 0;
    qint32 vertAlign = 0;
    bool wordWrap = false;
    qint32 color = 0;  // 0x00BBGGRR
};

inline QByteArray labelRecord(const LabelRecordFields& f)
{
    QByteArray out = stringField(f.text);
    if (f.text.isEmpty())
        return out;
    out += le32({f.fontSize, f.fontStyle, f.charset}) + stringField(f.fontName);
    return out + le32({f.angle, f.indent, f.align, f.vertAlign}) + byteField(f.wordWrap) + le32({f.color});
}

// A shape's record: its rectangle, pen, brush and shape, the link, then the colours.
struct ShapeRecordFields {
    qint32 left = 0, right = 0, top = 0, bottom = 0;
    qint32 penStyle = 0, penWidth = 1, penMode = 0, brushStyle = 0, shape = 0, linkType = 0;
    QString link{};
    qint32 background = 0xFFFFFF, line = 0;
};

inline QByteArray shapeRecord(const ShapeRecordFields& f)
{
    return le32({f.left, f.right, f.top, f.bottom, f.penStyle, f.penWidth, f.penMode, f.brushStyle, f.shape,
                 f.linkType}) +
           stringField(f.link) + le32({f.background, f.line});
}

// A check box's record: transparent, checked, the background colour.
struct CheckboxRecordFields {
    bool transparent = false;
    bool checked = false;
    qint32 color = 0xFFFFFF;
};

inline QByteArray checkboxRecord(const CheckboxRecordFields& f)
{
    return byteField(f.transparent) + byteField(f.checked) + le32({f.color});
}

// A picture's record without a bitmap: its four switches and a picture count of 0.
struct ImageRecordFields {
    bool transparent = false, center = false, stretch = false, autoSize = false;
};

inline QByteArray imageRecord(const ImageRecordFields& f)
{
    return byteField(f.transparent) + byteField(f.center) + byteField(f.stretch) + byteField(f.autoSize) + le32({0});
}

// A report whose records are read as recorded by an engine of the given major
// version at the given pixels per inch.
inline void makeStatic(TCalcReport& report, int major, int perInch = 96)
{
    report.MakeStatic(QStringLiteral("%1.5.0.0").arg(major));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
    report.PageOptions()->FLoadedScreenPixelsPerInchX = perInch;
    report.PageOptions()->FLoadedScreenPixelsPerInchY = perInch;
}

// The report's page stream holds exactly these bytes, read from the start.
inline void replaceStream(TCalcReport& report, const QByteArray& bytes)
{
    report.PageStream.Clear();
    report.PageStream.WriteBytes(bytes);
    report.PageStream.SetPosition(0);
}
