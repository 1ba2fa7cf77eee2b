// Probes of the cell positions. Items are given and printed as
// "Left,Top,ZOrder,Width,Height,ObjectType,PageNum,BandIndex,StreamPos", several
// separated by "|".

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrReportCellPositions.h"

namespace {

void addItems(TxrReportCellPositions& Positions, const QString& Text)
{
    for (const QString& item : Text.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u',');
        bool ok = f.size() == 9;
        qint64 v[9] = {};
        for (int i = 0; ok && i < 9; ++i)
            v[i] = f[i].trimmed().toLongLong(&ok);
        if (!ok)
            throw rtl::EConvertError(QStringLiteral("'%1' is not a cell position").arg(item));
        Positions.Add(qint32(v[0]), qint32(v[1]), qint32(v[2]), qint32(v[3]), qint32(v[4]), quint16(v[5]),
                      qint32(v[6]), qint32(v[7]), v[8]);
    }
}

QString itemText(const TxrReportCellPosition& p)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
        .arg(p.Left()).arg(p.Top()).arg(p.ZOrder()).arg(p.Width()).arg(p.Height())
        .arg(p.ObjectType()).arg(p.PageNum()).arg(p.BandIndex()).arg(p.StreamPos());
}

QString joined(const TIntArray& values)
{
    QStringList out;
    for (qint32 v : values)
        out << QString::number(v);
    return out.join(u',');
}

} // namespace

// Version, items; the stored table.
XRPROBE(CellPositionsToBytes)
{
    TxrReportCellPositions positions;
    positions.ReportEngineVersion = args.textOr(0, QString());
    addItems(positions, args.textOr(1, QString()));
    rtl::TMemoryStream stream;
    positions.SaveToStream(stream);
    return stream.Data();
}

// Version, the stored table (read from its end); the items.
XRPROBE(CellPositionsFromBytes)
{
    TxrReportCellPositions positions;
    positions.ReportEngineVersion = args.textOr(0, QString());
    rtl::TMemoryStream stream(args.bytes(1));
    stream.Seek(0, rtl::soEnd);
    positions.LoadFromStream(stream);
    QStringList items;
    for (int i = 0; i < positions.Count(); ++i)
        items << itemText(*positions.GetItem(i));
    return items;
}

// Items, SeparatePages, SuppressBlankRows, SuppressBlankCols, CollapseBlankCols,
// CollapseBlankRows, AdjustCellBounds (0/1), HorzCellDiff, VertCellDiff. Prints the
// column, row and blank-row positions, then per item its column, row, spans and the
// geometry the grid left ("Left,Top,Width,Height").
XRPROBE(CalculateColumnAndRowPositions)
{
    TxrReportCellPositions positions;
    addItems(positions, args.text(0));
    positions.HorzCellDiff = qint32(args.integer(7));
    positions.VertCellDiff = qint32(args.integer(8));
    TIntArray cols, rows, blankRows;
    positions.CalculateColumnAndRowPositions(args.boolean(1), args.boolean(2), args.boolean(3), args.boolean(4),
                                             args.boolean(5), args.boolean(6), cols, rows, blankRows);
    probe::Lines lines;
    lines.add(QStringList{joined(cols), joined(rows), joined(blankRows)});
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition* p = positions.GetItem(i);
        lines.add(QStringList{QString::number(p->Col()), QString::number(p->Row()), QString::number(p->ColSpan()),
                              QString::number(p->RowSpan()),
                              QStringLiteral("%1,%2,%3,%4").arg(p->Left()).arg(p->Top()).arg(p->Width()).arg(p->Height())});
    }
    return lines;
}
