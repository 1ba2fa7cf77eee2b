// The data-access layer: SQL date and time literals, the SQLite file test, and a
// query on any engine printed as field names and types, then each row's texts.

#include "database/xrFDUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/SQLConnectionFactory.h"
#include "tools/xrprobe/Probe.h"

// Kind code text, serial (day number), field type ordinal.
XRPROBE(DateTimeToSQLLiteral)
{
    return DateTimeToSQLLiteral(static_cast<TFieldType>(args.integer(2)), args.number(1), StrToDBDrv(args.text(0)));
}

XRPROBE(IsSQLiteDatabaseFile) { return IsSQLiteDatabaseFile(args.text(0)); }

// Engine ("FD", "IB", "ADO"), driver (see CreateSQLConnection), database, SQL. Prints
// one line of "name:type" cells, then one line per row of AsString cells (NULL as
// "<null>"), the cells separated by TAB.
XRPROBE(Query)
{
    auto connection = rtl::CreateSQLConnection(args.text(1), args.text(2));
    rtl::TDataSet data;
    const QString engine = args.text(0).toUpper();
    data.SetEngine(engine == u"ADO" ? rtl::TDataSetEngineTag::ADO
                                    : (engine == u"IB" ? rtl::TDataSetEngineTag::IBX : rtl::TDataSetEngineTag::FireDAC));
    data.SetConnection(connection.get());
    data.SetSQL(args.text(3));
    data.Open();
    probe::Lines out;
    QStringList header;
    for (int i = 0; i < data.FieldCount(); ++i)
        header << data.Fields(i)->FieldName() + u':' + FieldTypeToStr(data.Fields(i)->DataType());
    out.add(header);
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList row;
        for (int i = 0; i < data.FieldCount(); ++i)
            row << (data.Fields(i)->IsNull() ? QStringLiteral("<null>") : data.Fields(i)->AsString());
        out.add(row);
    }
    return out;
}
