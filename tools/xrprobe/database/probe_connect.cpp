// Opening connections and the metadata services' identifier rules. Database kinds
// and engines are given as their code texts ("FIREBIRD", "FireDAC") or ordinals.

#include "database/xrADOUtils.h"
#include "database/xrConnectDatabase.h"
#include "database/xrMetadata.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/database/DatabaseProbeArgs.h"
#include "xrcommon/xrIdentifierQuoting.h"

using probe::engineArg;
using probe::kindArg;

// Kind, Engine, Name[, ObjectKind]: the name as the kind's identifier rule quotes it.
XRPROBE(QuoteIdentifier)
{
    return QuoteIdentifier(args.text(2), QString(), QString(), kindArg(args, 0), engineArg(args, 1),
                           args.has(3) ? int(args.integer(3)) : 0);
}

// Kind, Name: a name as a catalog holds it, quoted by the kind's rule (quotes of its
// own doubled, never read as enclosing it).
XRPROBE(QuoteCatalogName) { return QuoteCatalogName(args.text(1), kindArg(args, 0)); }

// ObjectType, Name, Schema, Kind, Engine.
XRPROBE(GetDDLObjectName)
{
    return GetDDLObjectName(args.text(0), args.text(1), args.text(2), false, kindArg(args, 3), engineArg(args, 4));
}

XRPROBE(DriverIDToDBDrv) { return qint64(DriverIDToDBDrv(args.text(0))); }

// Parameters as "Key=Value" items separated by "|": prints True or False, the error
// text, and on success the server's version; for an ADO set also the recorded
// ConnectionString, DatabaseType and DatabaseKind.
XRPROBE(Connect)
{
    TConnectionAttrs attrs;
    for (const QString& item : args.text(0).split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QString key = eq < 0 ? item : item.left(eq);
        attrs.SetParamValue(StrToConnectionParameter(key.trimmed()), eq < 0 ? QString() : item.mid(eq + 1));
    }
    attrs.Modified = false;
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    TCustomConnection* connection = nullptr;
    TConnectDatabaseState state;
    const bool ok =
        ConnectDatabase({.Obj = &owner, .ConnectionOwner = &owner, .DBList = &list}, attrs, connection, state);
    QString version;
    if (ok && connection) {
        try {
            auto* ado = dynamic_cast<TADOConnection*>(connection);
            version = ado ? ado->Properties(QStringLiteral("DBMS Version")) : connection->ServerVersionText();
        } catch (const std::exception&) {
            // A server that does not tell its version prints an empty line for it.
        }
    }
    FreeDriverLink(nullptr);
    QStringList lines{ok ? QStringLiteral("True") : QStringLiteral("False"), state.ErrorMsg, version};
    if (attrs.DBInterface() == dbtADO)
        lines << attrs.GetParamValue(cprConnectionString) << attrs.GetParamValue(cprDbType)
              << attrs.GetParamValue(cprDbKind);
    return lines;
}

// String: the ODBC string the driver manager is given, or the error.
XRPROBE(TranslateADOConnectionString)
{
    try {
        return TranslateADOConnectionString(args.text(0));
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
}

// Text (a connection string or driver text): the kind's code text.
XRPROBE(GetADOConnectionDBDrv) { return DBDrvToStr(GetADOConnectionDBDrv(nullptr, args.text(0))); }

