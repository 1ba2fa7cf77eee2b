/*
 * Runs catalog queries on a dataset lent by the caller and turns their fields and errors into
 * plain values. Each query function creates a TCloseOnExit before it opens the query, so the
 * dataset is closed after a result, an early return or an exception alike. The row callbacks
 * therefore have to copy what they need while they run. The error helpers classify an exception by
 * its type and code, which lets callers choose between a fallback and giving up.
 */
#include "dialects/xrDialectQuery.h"

#include "database/xrFDUtils.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/rtlExceptions.h"

#include <limits>

TCloseOnExit::~TCloseOnExit()
{
    // Destructors are noexcept by default, so an exception leaving this one would terminate the
    // program, even while a failed query's own error is on its way to the caller.
    try {
        dataset_.Close();
    } catch (...) {
        // Closing a buffered dataset only drops its rows; nothing is left to report.
    }
}

void OpenCatalogQuery(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params)
{
    SetQuerySQLText(SQL, Dataset);
    for (const TBoundParam& param : Params)
        SetQueryParamValue(Dataset, param.Name, param.Value, param.DataType);
    Dataset.Open();
}

QString QueryFirstValue(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params, TTrim Trim)
{
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, SQL, Params);
    Dataset.First();
    // No row, no column and a null value all give an empty string. A caller that must tell a
    // missing row from an empty value needs QueryReturnsRow or WithFirstRow.
    if (Dataset.Eof() || Dataset.FieldCount() == 0 || Dataset.Fields(0)->IsNull())
        return {};
    const QString text = Dataset.Fields(0)->AsString();
    if (Trim == TTrim::Both)
        return text.trimmed();
    if (Trim == TTrim::None)
        return text;
    // The remaining mode cuts trailing blanks only, so "  a  " becomes "  a" and leading
    // indentation survives.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

bool QueryReturnsRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params)
{
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, SQL, Params);
    return !Dataset.IsEmpty();
}

void ForEachRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                const std::function<void(const rtl::TDataSet&)>& Row)
{
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, SQL, Params);
    // Row must not open another query on this dataset, since the loop still steps through it. Work
    // that needs one is collected here and done after the return.
    for (Dataset.First(); !Dataset.Eof(); Dataset.Next())
        Row(Dataset);
}

bool WithFirstRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                  const std::function<void(const rtl::TDataSet&)>& Row)
{
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, SQL, Params);
    Dataset.First();
    if (Dataset.Eof())
        return false;
    Row(Dataset);
    return true;
}

namespace {

// A field's text. A catalog's text kept as a blob (Firebird's sources of defaults,
// checks, views, procedures and triggers) comes as bytes, which the platform hands over
// one byte a character: the connections read catalogs in UTF-8.
QString fieldString(const rtl::TField* field)
{
    if (field->IsNull())
        return {};
    // Read through AsString, a letter of two UTF-8 bytes such as "é" would come out as two
    // characters.
    if (rtl::StorageOf(field->DataType()) == rtl::TValueStorage::Bytes)
        return QString::fromUtf8(field->AsBytes());
    return field->AsString();
}

} // namespace

QString FieldText(const rtl::TDataSet& Dataset, int Index)
{
    return fieldString(Dataset.Fields(Index)).trimmed();
}

QString FieldText(const rtl::TDataSet& Dataset, const QString& Name)
{
    return fieldString(Dataset.FieldByName(Name)).trimmed();
}

QString FieldRawText(const rtl::TDataSet& Dataset, int Index)
{
    return fieldString(Dataset.Fields(Index));
}

QString FieldRawText(const rtl::TDataSet& Dataset, const QString& Name)
{
    return fieldString(Dataset.FieldByName(Name));
}

bool IsYesText(const QString& Text)
{
    // The match is on the whole word: "T" and " 1 " count as yes, but "yes" does not. A null field
    // arrives as empty text and so reads as false.
    const QString text = Text.trimmed().toLower();
    return text == u"t" || text == u"true" || text == u"1" || text == u"y";
}

bool FieldFlag(const rtl::TDataSet& Dataset, const QString& Name)
{
    return IsYesText(FieldText(Dataset, Name));
}

bool IsConnectionFailure(const std::exception& Error)
{
    // The cast gives null for an exception of another type, so errors that are not database errors
    // never count as a connection failure.
    const auto* error = dynamic_cast<const rtl::EDatabaseError*>(&Error);
    return error && error->Failure() == rtl::TDatabaseFailure::Connection;
}

bool ReachesCaller(const std::exception& Error)
{
    return IsConnectionFailure(Error) || dynamic_cast<const EDamagedCatalogText*>(&Error);
}

QString DatabaseErrorCode(const std::exception& Error)
{
    const auto* error = dynamic_cast<const rtl::EDatabaseError*>(&Error);
    return error ? error->Code() : QString();
}

bool IsDatabaseErrorNumber(const std::exception& Error, int Number)
{
    const QString code = DatabaseErrorCode(Error);
    // Empty codes are ruled out first because LeadingInteger reads them as 0, which would match a
    // Number of 0.
    return !code.isEmpty() && LeadingInteger(code) == Number;
}

// Text without digits after the optional blanks and sign gives 0, and whatever follows the digits
// is ignored: " -942x" gives -942.
int LeadingInteger(const QString& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && Text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+'))
        negative = Text[i++] == u'-';
    qint64 value = 0;
    for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i) {
        const qint64 next = value * 10 + (Text[i].unicode() - u'0');
        // Reading stops before the digit that would pass the int range, so 2147483648 gives
        // 214748364, not the maximum. As value never exceeds that range, the multiplication cannot
        // overflow qint64.
        if (next > std::numeric_limits<int>::max())
            break;
        value = next;
    }
    return static_cast<int>(negative ? -value : value);
}
