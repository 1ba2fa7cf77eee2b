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

// Arguments 1 to 6 of the grid probes, in the order of the options' fields.
TCellGridOptions gridOptions(const probe::Args& args)
{
    return {args.boolean(1), args.boolean(2), args.boolean(3), args.boolean(4), args.boolean(5), args.boolean(6)};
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
    positions.CalculateColumnAndRowPositions(gridOptions(args), cols, rows, blankRows);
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

// The arguments of CalculateColumnAndRowPositions, the grid computed one page at a
// time as the grid exporters compute it (each page's items in the order given, pages
// ascending). Prints what CalculateColumnAndRowPositions prints.
XRPROBE(CellGridByPages)
{
    TxrReportCellPositions positions;
    addItems(positions, args.text(0));
    std::vector<TCellItem> items;
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition* p = positions.GetItem(i);
        TCellItem item;
        item.StreamPos = p->StreamPos();
        item.ZOrder = p->ZOrder();
        item.PageNum = p->PageNum();
        item.ObjectType = p->ObjectType();
        item.BandIndex = qint8(p->BandIndex());
        item.Left = p->Left();
        item.Top = p->Top();
        item.Width = p->Width();
        item.Height = p->Height();
        items.push_back(item);
    }
    TIntArray cols, rows, blankRows;
    TCellGridBuilder builder(qint32(args.integer(7)), qint32(args.integer(8)), gridOptions(args), blankRows);
    std::vector<TCellItem> page;
    for (std::size_t first = 0; first < items.size();) {
        std::size_t last = first;
        while (last < items.size() && items[last].PageNum == items[first].PageNum)
            ++last;
        page.assign(items.begin() + std::ptrdiff_t(first), items.begin() + std::ptrdiff_t(last));
        builder.AddPage(page);
        std::copy(page.begin(), page.end(), items.begin() + std::ptrdiff_t(first));
        first = last;
    }
    TCellGrid grid;
    builder.Finish(cols, rows, grid);
    probe::Lines lines;
    lines.add(QStringList{joined(cols), joined(rows), joined(blankRows)});
    TxrReportCellPositions holder;
    TxrReportCellPosition& p = *holder.Add();
    for (const TCellItem& item : items) {
        grid.GetPosition(item, p);
        lines.add(QStringList{QString::number(p.Col()), QString::number(p.Row()), QString::number(p.ColSpan()),
                              QString::number(p.RowSpan()),
                              QStringLiteral("%1,%2,%3,%4").arg(p.Left()).arg(p.Top()).arg(p.Width()).arg(p.Height())});
    }
    return lines;
}
