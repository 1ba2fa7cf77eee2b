/*
 * Settles which type an object is scripted as, by the caller's options or by asking the catalog,
 * and hands back attribute lines and the not-found error beside the script.
 */
#include "dialects/xrObjectDDL.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

void TDDLObject::Attribute(const QString& Name, const QString& Value) const
{
    if (Request.Attributes)
        Request.Attributes->Add(Name + u'=' + Value);
}

QString DDLObjectType(const TObjectDDLRequest& Request, TObjectTypeCase Case)
{
    const QString type = Case == TObjectTypeCase::Upper ? Request.ObjectType.toUpper() : Request.ObjectType;
    // The comparison minds letter case: read as given, "view" does not match and stays "view",
    // while in upper case it becomes VIEW and can turn into TABLE.
    if (type == u"VIEW" && DDLOptionOn(Request.Options, &TDDLOptions::ViewAsTable))
        return QStringLiteral("TABLE");
    return type;
}

void RaiseObjectNotFound(const QString& ObjectType, const QString& Name)
{
    // One arg call fills both places, so a name that itself holds %1 is not filled in again.
    throw rtl::Exception(QStringLiteral("%1 %2 not found").arg(ObjectType, Name));
}

QString TableOrView(rtl::TDataSet& Dataset, const QString& ObjectType, const TViewProbe& Probe,
                    rtl::TStringList* Attributes)
{
    if (ObjectType != u"TABLE")
        return ObjectType;
    try {
        // A row from TableSQL ends the check, and the view query is not sent.
        const bool view = (Probe.TableSQL.isEmpty() || !QueryReturnsRow(Dataset, Probe.TableSQL, Probe.Params)) &&
                          QueryReturnsRow(Dataset, Probe.ViewSQL, Probe.Params);
        if (!view)
            return ObjectType;
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // Without the answer the object is scripted as the type asked for.
        ClearPendingQuery(Dataset);
        return ObjectType;
    }
    if (Attributes)
        Attributes->SetValues(QStringLiteral("TYPE"), QStringLiteral("VIEW"));
    return QStringLiteral("VIEW");
}
