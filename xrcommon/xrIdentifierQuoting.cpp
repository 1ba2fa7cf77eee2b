/*
 * Decides whether a database identifier has to be quoted and writes it in the quotes of its
 * database kind. QuoteIdentifier picks the quote style, tests whether the name is already quoted,
 * asks bareNameNeedsQuotes if not, and may put a prefix before the result. QuoteCatalogName uses
 * the same test but takes quotes in the name as plain characters, and EncloseIdentifier skips the
 * test. The functions keep no state.
 */
#include "xrcommon/xrIdentifierQuoting.h"

#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

namespace {

// ddACCESS is not in this set, so its quote style comes from GetIdentifierQuoteStyle whatever the
// engine.
bool isDesktopFileKind(TDBDrv drv)
{
    switch (drv) {
    case ddDBASE: case ddPDOX: case ddTXT: case ddExcelXlsx: case ddExcel: case ddDBASESimple:
    case ddFoxPro:
        return true;
    default:
        return false;
    }
}

TQuoteStyle quoteStyleFor(TDBDrv drv, TDbEngine engine, int objectKind)
{
    if (isDesktopFileKind(drv) && engine != dbtUnknown)
        return engine == dbtADO ? qsBrackets : qsDoubleQuotes;
    return GetIdentifierQuoteStyle(drv, objectKind);
}

bool isInterBaseKind(TDBDrv drv)
{
    return drv == ddIB || drv == ddFB;
}

// Only ASCII letters, digits and "_" pass, so "$", a blank or "Ä" gives true; an empty text gives
// false.
bool hasCharOutsideNameSet(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'))
            return true;
    }
    return false;
}

// Encloses the name in the style's quotes, doubling every closing quote inside it, so
// that the server reads back exactly the name: a"b becomes "a""b", a]b becomes [a]]b].
QString encloseIdentifier(const QString& name, TQuoteStyle style)
{
    QChar open, close;
    switch (style) {
    case qsDoubleQuotes: open = close = u'"'; break;
    case qsSingleQuotes: open = close = u'\''; break;
    case qsBackQuotes: open = close = u'`'; break;
    case qsBrackets: open = u'['; close = u']'; break;
    // A style without quotes of its own leaves the name unchanged.
    default: return name;
    }
    // Only the closing character is doubled: with brackets, a[b becomes [a[b].
    return open + QString(name).replace(close, QString(2, close)) + close;
}

// Whether a name that stands in no quotes of the kind's style needs them.
bool bareNameNeedsQuotes(const QString& name, TDBDrv drv, TReservedWordTest isReservedWord)
{
    // This family has its own rule, which allows "$" and demands upper case, so the tests below
    // must not be applied to it.
    if (isInterBaseKind(drv))
        return !IsInterBaseRegularName(name, drv, isReservedWord);
    // With 1 a name must be all upper case to stand bare, with 0 all lower case; any other value
    // drops the case test. "Customers" needs quotes under both.
    const int identifierCase = GetIdentifierCase(drv);
    return (isReservedWord && isReservedWord(name, drv)) ||
           (drv == ddACCESS && rtl::LowerCase(name) == u"currency") || IsNumeric(name, true) ||
           (identifierCase == 1 && name != rtl::AnsiUpperCase(name)) ||
           (identifierCase == 0 && name != rtl::AnsiLowerCase(name)) || hasCharOutsideNameSet(name);
}

} // namespace

bool IsInterBaseRegularName(const QString& Name, TDBDrv Drv, TReservedWordTest IsReservedWord)
{
    // The empty test has to come first, because Name[0] may not be read in an empty string.
    if (Name.isEmpty() || Name[0] < u'A' || Name[0] > u'Z')
        return false;
    for (QChar c : Name) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'))
            return false;
    }
    return !(IsReservedWord && IsReservedWord(Name, Drv));
}

QString QuoteIdentifier(const QString& Name, const QString& Prefix, const QString& Extension,
                        TDBDrv Drv, TDbEngine Engine, int ObjectKind, TReservedWordTest IsReservedWord)
{
    const TQuoteStyle style = quoteStyleFor(Drv, Engine, ObjectKind);
    const bool quoted = IsQuotedByStyle(Name, style);
    bool needs = false;
    if (!quoted) {
        needs = bareNameNeedsQuotes(Name, Drv, IsReservedWord);
    } else {
        const QStringView inner = QStringView(Name).mid(1, std::max<qsizetype>(Name.size() - 2, 0));
        // The name has its quotes already, so the answer here adds none; it only decides whether
        // the prefix step below is reached.
        needs = (Engine == dbtBDE && (Drv == ddBdeStd || Drv == ddDBASE || Drv == ddPDOX || Drv == ddSQL)) ||
                hasCharOutsideNameSet(inner);
    }
    if (!needs)
        return Name;
    QString result = quoted ? Name : encloseIdentifier(Name, style);
    // Reached only by names that are quoted by now, so a plain name never gets a prefix. For
    // ddDBASE with dbtBDE, prefix p and extension .dbf, the name my table becomes p."my table". A
    // result that already contains the prefix text is left alone.
    if (!Prefix.isEmpty() && !result.contains(Prefix) && Engine != dbtADO) {
        const QString ext = rtl::LowerCase(Extension);
        const bool bdeTable = (Drv == ddBdeStd || Drv == ddSQL) && (ext == u".db" || ext == u".dbf");
        const bool desktopTable = (Drv == ddDBASE || Drv == ddPDOX) && !Extension.isEmpty();
        if (bdeTable || desktopTable)
            result = Prefix + u'.' + result;
    }
    return result;
}

QString QuoteCatalogName(const QString& Name, TDBDrv Drv)
{
    // A quote character fails the character test of either rule, so a name that holds one is
    // always enclosed and its closing quotes are doubled.
    return bareNameNeedsQuotes(Name, Drv, &IsSQLReservedWord) ? EncloseIdentifier(Name, Drv) : Name;
}

QString EncloseIdentifier(const QString& Name, TDBDrv Drv)
{
    return encloseIdentifier(Name, GetIdentifierQuoteStyle(Drv, 0));
}
