/*
 * Describes where a report's records come from, and opens, walks, filters, sorts and closes that
 * source behind one set of calls. A source is a database dataset with its own cursor, a file
 * listing held as rows in FFileFolderList, or lines held in FDataList. Rows and lines share the
 * cursor recNo(), where the first record is number 1. For these, ActivateDataset fills the list,
 * filters it and then sorts it, after which the Dataset methods move the cursor and the
 * DatasetField methods read the current record. Failures while a source is built go through
 * raiseError, which drops rows and lines before it throws.
 */
#include "xrreport/model/xrDataOptions.h"

#include "database/xrFDUtils.h"
#include "database/xrMetadata.h"
#include "database/xrPrepareDataset.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrStrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrFileFolderList.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/model/xrTextDataList.h"

#include <QFileInfo>

const rtl::TClassInfo& TxrReportDataOptions::StaticClassInfo()
{
    // Built once, on the first call.
    static const rtl::TClassInfo info = [] {
        using T = TxrReportDataOptions;
        using rtl::TPropKind;
        // The creator lets an object be made from its class information alone; the constructor
        // then takes the owner as the report if it is one.
        rtl::TClassInfo i(QStringLiteral("TxrReportDataOptions"), &rtl::TComponent::StaticClassInfo(),
                          [](rtl::TComponent* owner) -> rtl::TPersistent* { return new T(owner); });
        // Binds the published names to getters and setters. The defaults rdstDB and rdstQuery are
        // the same values that SetToDefaults restores, and the two must stay equal.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("DataSourceType"), TPropKind::Enumeration, &T::DataSourceType,
                     &T::SetDataSourceType, rdstDB,
                     {QStringLiteral("rdstDB"), QStringLiteral("rdstFileSystem"), QStringLiteral("rdstTextFile"),
                      QStringLiteral("rdstList")})
            .Collection(QStringLiteral("ConnectionAttrs"), &T::ConnectionAttrs)
            .Collection(QStringLiteral("ParamList"), &T::ParamList)
            .Ordinal(QStringLiteral("DatasetType"), TPropKind::Enumeration, &T::DatasetType, &T::SetDatasetType,
                     rdstQuery,
                     {QStringLiteral("rdstQuery"), QStringLiteral("rdstTable"), QStringLiteral("rdstXmlDescription"),
                      QStringLiteral("rdstUnknown")})
            .String(QStringLiteral("DatasetText"), &T::DatasetText, &T::SetDatasetText)
            .String(QStringLiteral("SortOrder"), &T::SortOrder, &T::SetSortOrder)
            .String(QStringLiteral("Filter"), &T::Filter, &T::SetFilter)
            .String(QStringLiteral("StartCommand"), &T::StartCommand, &T::SetStartCommand)
            .String(QStringLiteral("FinalCommand"), &T::FinalCommand, &T::SetFinalCommand);
        return i;
    }();
    return info;
}

// The base class gets no owner, so whoever creates the options must delete them. FReport is null
// when AOwner is not a report; property changes are then assigned directly, and filtering rows or
// lines is refused.
TxrReportDataOptions::TxrReportDataOptions(rtl::TComponent* AOwner)
    : rtl::TComponent(nullptr), FReport(dynamic_cast<TXRCustomReport*>(AOwner)),
      FConnectionAttrs(std::make_unique<TConnectionAttrs>()),
      FQueryParamList(std::make_unique<TxrParamList>(FReport))
{
    SetName(QStringLiteral("DataOptions"));
    SetToDefaults();
}

// The dataset goes before the connection it reads through.
TxrReportDataOptions::~TxrReportDataOptions()
{
    FQueryParamList.reset();
    freeInternalDataset();
    disconnectDBObject();
    FConnectionAttrs.reset();
}

// Deletes the dataset only when FInternalDataset marks it as made by OpenDataset. Both fields are
// reset in either case, so a second call does nothing.
void TxrReportDataOptions::freeInternalDataset()
{
    if (FDataset && FInternalDataset) {
        FDataset->Close();
        delete FDataset;
    }
    FDataset = nullptr;
    FInternalDataset = false;
}

// Closes the connection only when FDestroyDBObj is set, as OpenDataset does before it connects.
// The object itself is not deleted here: OpenDataset names these options as the connection's
// owner.
void TxrReportDataOptions::disconnectDBObject()
{
    if (FDBObj && FDestroyDBObj && FDBObj->Connected())
        FDBObj->Close();
    FDBObj = nullptr;
}

// Writes the fields directly instead of through the setters, so that resetting them records no
// undo steps.
void TxrReportDataOptions::SetToDefaults()
{
    FConnectionAttrs->Clear();
    FQueryParamList->Clear();
    // An outside dataset is forgotten, never freed: the run pipeline owns it.
    if (FInternalDataset)
        freeInternalDataset();
    FDataset = nullptr;
    FInternalDataset = false;
    DBConnectionInfoList = nullptr;
    FDestroyDBObj = false;
    FDataList.reset();
    FFileFolderList.clear();
    FDatasetType = rdstQuery;
    FDataSourceType = rdstDB;
    FFilter.clear();
    FSortOrder.clear();
    FStartCommand.clear();
    FFinalCommand.clear();
}

// Copies the settings only. The dataset, the connection and any rows or lines already built stay
// with their own object, so the copy has to open its source itself.
void TxrReportDataOptions::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportDataOptions*>(Source);
    if (!source) {
        rtl::TComponent::Assign(Source);
        return;
    }
    // While the report is locked, property changes set off by the nested Assign calls are made
    // without undo steps.
    TReportUpdate lock(FReport);
    FDatasetType = source->FDatasetType;
    FDatasetText = source->FDatasetText;
    FDataSourceType = source->FDataSourceType;
    FFilter = source->FFilter;
    FSortOrder = source->FSortOrder;
    FQueryParamList->Assign(source->FQueryParamList.get());
    FConnectionAttrs->Assign(source->FConnectionAttrs.get());
    FStartCommand = source->FStartCommand;
    FFinalCommand = source->FFinalCommand;
}

void TxrReportDataOptions::SetDataSourceType(TxrReportDataSourceType Value)
{
    SetModelField(FReport, this, "DataSourceType", FDataSourceType, Value);
}

void TxrReportDataOptions::SetDatasetType(TxrDatasetType Value)
{
    SetModelField(FReport, this, "DatasetType", FDatasetType, Value);
}

// Shared by the text properties whose change needs no further work. Property is the published name
// that goes to the undo command.
void TxrReportDataOptions::setText(const char* Property, const QString& Value, QString& Field)
{
    SetModelField(FReport, this, Property, Field, Value);
}

void TxrReportDataOptions::SetDatasetText(const QString& Value)
{
    if (FDatasetText == Value)
        return;
    // The parameter list depends on the text, so both change inside one assignment and belong to
    // the same undo step.
    ChangeModelProperty(FReport, this, "DatasetText", [&] {
        FDatasetText = Value;
        UpdateParams();
    });
}

void TxrReportDataOptions::SetSortOrder(const QString& Value)
{
    setText("SortOrder", Value, FSortOrder);
}

void TxrReportDataOptions::SetFilter(const QString& Value)
{
    setText("Filter", Value, FFilter);
}

void TxrReportDataOptions::SetStartCommand(const QString& Value)
{
    setText("StartCommand", Value, FStartCommand);
}

void TxrReportDataOptions::SetFinalCommand(const QString& Value)
{
    setText("FinalCommand", Value, FFinalCommand);
}

// Not undoable, and it marks the report modified without comparing the lists.
void TxrReportDataOptions::SetParamList(const TxrParamList& Value)
{
    FQueryParamList->Assign(&Value);
    if (FReport)
        FReport->SetModified(true);
}

void TxrReportDataOptions::SetConnectionAttrs(const TConnectionAttrs& Value)
{
    FConnectionAttrs->Assign(&Value);
    // The source type follows the interface, so a text file or list type chosen earlier is
    // replaced; a caller that needs one must set it after the attributes.
    FDataSourceType = FConnectionAttrs->DBInterface() == dbtFileSystem ? rdstFileSystem : rdstDB;
    if (FReport)
        FReport->SetModified(true);
}

void TxrReportDataOptions::SetDataset(rtl::TDataSet* Value)
{
    // Without this test, handing in the dataset already held would let the next call delete an
    // internal one and then store the dead pointer.
    if (FDataset == Value)
        return;
    // Also clears FInternalDataset, so the new dataset counts as an outside one and will not be
    // deleted here.
    freeInternalDataset();
    FDataset = Value;
}

// Makes the list on first use and keeps the lines of one that exists, so a caller can fill it
// before ActivateDataset runs.
rtl::TStringList& TxrReportDataOptions::CreateDataList()
{
    if (!FDataList)
        FDataList = std::make_unique<rtl::TStringList>();
    return *FDataList;
}

// ---- query parameters ------------------------------------------------------------

namespace {

// The type named by a "/* paramtype=... */" comment that follows a parameter directly.
rtl::TFieldType paramTypeOfNote(const QString& textAfter)
{
    QString rest = rtl::TrimLeft(textAfter);
    if (!rest.startsWith(QLatin1String("/*")))
        return rtl::ftUnknown;
    rest = rtl::TrimLeft(rest.mid(2));
    // Ten is the length of "paramtype=", both in this test and where the prefix is cut off below.
    if (rest.left(10).compare(QLatin1String("paramtype="), Qt::CaseInsensitive) != 0)
        return rtl::ftUnknown;
    rest = rest.mid(10);
    // An unclosed comment leaves the type text empty, and the type stays unknown.
    const qsizetype end = rest.indexOf(QLatin1String("*/"));
    const QString typeText = end < 0 ? QString() : rtl::Trim(rest.left(end));
    return typeText.isEmpty() ? rtl::ftUnknown : SQLTypeToFieldType(typeText, ddUnknown);
}

} // namespace

// Brings the parameter list in line with the statement: entries no longer named in the text go,
// new names are added, and those in both keep their values and types.
void TxrReportDataOptions::UpdateParams()
{
    // While a template is read, its own ParamList supplies the entries, and the text alone must
    // not add or delete any.
    if (FReport ? FReport->TemplateLoading() : TemplateLoading())
        return;
    auto modified = [this] {
        if (FReport)
            FReport->SetModified(true);
    };
    const TDBDrv drv = FConnectionAttrs->DBDriver();
    // A statement that returns no rows keeps no parameters; the report is marked modified only if
    // there were some to remove.
    if (!IsResultSetStatement(FDatasetText, drv)) {
        if (FQueryParamList->Count() > 0) {
            FQueryParamList->Clear();
            modified();
        }
        return;
    }
    TSQLTokens tokens = GetSQLTokens(FDatasetText, drv, {.TokenType = sqlParameter});
    QVector<qsizetype> endOfToken;
    for (TSQLToken& token : tokens) {
        // Offset counts from 1, so this gives the zero-based position just after the token: ":id"
        // at offset 10 ends at 10 - 1 + 3 = 12. It has to be taken before the marker character is
        // cut off, which shortens the token.
        endOfToken.append(token.Offset - 1 + token.TokenString.size());
        token.TokenString = token.TokenString.mid(1);
    }
    for (int i = 0; i < FQueryParamList->Count();) {
        if (IndexOfSQLToken(FQueryParamList->GetParam(i)->Name(), tokens) < 0) {
            // The next entry moves into position i, so the index advances only when nothing was
            // deleted.
            FQueryParamList->Delete(i);
            modified();
        } else {
            ++i;
        }
    }
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QString& name = tokens.at(t).TokenString;
        // Also covers a name used twice in the statement: the first use adds it and supplies the
        // type note, later ones are skipped.
        if (FQueryParamList->IndexOf(name) >= 0)
            continue;
        // The note is read right after this token, so that ":A" never finds the note of
        // ":AB", nor a ":A" inside a string or a comment.
        const rtl::TFieldType type = paramTypeOfNote(FDatasetText.mid(endOfToken.at(t)));
        FQueryParamList->Add(name, QString(), QStringLiteral("0"), false, true, type, QString());
        modified();
    }
}

// ---- record access ---------------------------------------------------------------

qint32& TxrReportDataOptions::recNo() const
{
    // With a report the cursor is the report's own FRecNo, so moving here also moves what its
    // expressions read. It is returned by reference because the navigation methods write through
    // it.
    return FReport ? FReport->FRecNo : ownRecNo_;
}

// A line source whose list has not been made counts as having no rows.
qint32 TxrReportDataOptions::rowCount() const
{
    if (isFileListing())
        return qint32(FFileFolderList.size());
    return FDataList ? FDataList->Count() : 0;
}

const TStringArray& TxrReportDataOptions::currentRow() const
{
    // Record 1 is row 0. A cursor before the first or past the last row raises an error instead of
    // reading outside the list.
    const qint32 row = recNo() - 1;
    if (row < 0 || row >= FFileFolderList.size())
        throw rtl::EListError(QString::fromLatin1(rtl::msg::ListIndexError).replace(QLatin1String("%d"), QString::number(row)));
    return FFileFolderList.at(row);
}

QString TxrReportDataOptions::currentLine() const
{
    return FDataList ? FDataList->Get(recNo() - 1) : QString();
}

// The single null check for the field readers: they use the returned reference without testing it
// again.
rtl::TDataSet& TxrReportDataOptions::dataset() const
{
    if (!FDataset)
        throw rtl::EDatabaseError(NoDatasetMessage);
    return *FDataset;
}

// For rows and lines the cursor becomes 0, one place ahead of the first record; a dataset goes to
// its first record.
void TxrReportDataOptions::DatasetFirst()
{
    if (FDataSourceType != rdstDB)
        recNo() = 0;
    else if (FDataset)
        FDataset->First();
}

void TxrReportDataOptions::DatasetNext()
{
    if (FDataSourceType != rdstDB)
        ++recNo();
    else if (FDataset)
        FDataset->Next();
}

void TxrReportDataOptions::DatasetPrev()
{
    if (FDataSourceType != rdstDB)
        --recNo();
    else if (FDataset)
        FDataset->Prior();
}

// Record numbers count from 1, so the row count is itself the number of the last record: with five
// rows the cursor becomes 5.
void TxrReportDataOptions::DatasetLast()
{
    if (FDataSourceType != rdstDB)
        recNo() = rowCount();
    else if (FDataset)
        FDataset->Last();
}

bool TxrReportDataOptions::IsDatasetEmpty() const
{
    if (FDataSourceType != rdstDB)
        return rowCount() == 0;
    return !FDataset || FDataset->IsEmpty();
}

// True only once the cursor has moved past the last record: with three rows at 4, not at 3.
bool TxrReportDataOptions::IsDatasetEof() const
{
    if (FDataSourceType != rdstDB)
        return recNo() > rowCount();
    return !FDataset || FDataset->Eof();
}

// For rows and lines the field name is not looked at: the answer tells whether the source holds
// any rows or has a list at all. Only a dataset is asked about the field itself.
bool TxrReportDataOptions::DatasetFieldIsNull(const QString& FieldName) const
{
    if (isFileListing())
        return FFileFolderList.isEmpty();
    if (isLineSource())
        return !FDataList;
    return dataset().FieldByName(FieldName)->IsNull();
}

QString TxrReportDataOptions::DatasetFieldStringVal(const QString& FieldName) const
{
    if (isFileListing()) {
        // An unknown column gives empty text, without raising an error and before the cursor is
        // looked at.
        const int col = FileFolderColumnOf(FieldName);
        if (col < 0)
            return {};
        const TStringArray& row = currentRow();
        // The item's name and type are worked out from the full path; the other columns are shown
        // as stored.
        const QString fullPath = row.value(ffcFullPath);
        // The names keep their bytes; a report shows one that is no text as the byte,
        // where a text export would write U+FFFD for it.
        if (col == ffcItemName)
            return rtl::EscapeKeptBytes(FileFolderItemName(fullPath));
        if (col == ffcItemType)
            return rtl::EscapeKeptBytes(FileFolderItemType(fullPath));
        return rtl::EscapeKeptBytes(row.value(col));
    }
    // Lines have the single field "ListItem", matched without regard to case. Any other name reads
    // as empty.
    if (isLineSource())
        return rtl::SameText(FieldName, QStringLiteral("ListItem")) ? currentLine() : QString();

    const rtl::TField* field = dataset().FieldByName(FieldName);
    const rtl::TFieldType type = field->DataType();
    QString value;
    if (type == rtl::ftFMTBcd && rtl::FormatSettings().DecimalSeparator == u'.') {
        // The exact number's general text with "." (the process's separator here):
        // the same text as writing it with another separator and putting "." back.
        value = field->IsNull() ? QString() : rtl::FloatToStr(field->AsFloat());
    } else {
        value = field->AsString();
    }
    // Trailing blanks are cut only when three things hold: the report asks for it, the field is a
    // string type, and the connection is ADO.
    if (FReport && FReport->ReportOptions()->TrimTrailingSpaces() &&
        (type == rtl::ftString || type == rtl::ftWideString) &&
        FConnectionAttrs->DBInterface() == dbtADO)
        value = rtl::TrimRight(value);
    return value;
}

// Only a dataset has raw bytes to show; rows and lines give an empty text.
QString TxrReportDataOptions::DatasetFieldHexStringVal(const QString& FieldName) const
{
    if (FDataSourceType != rdstDB)
        return {};
    return BytesToHexLiteral(dataset().FieldByName(FieldName)->AsBytes());
}

bool TxrReportDataOptions::DatasetFieldBooleanVal(const QString& FieldName) const
{
    if (FDataSourceType != rdstDB)
        return false;
    return dataset().FieldByName(FieldName)->AsBoolean();
}

// Lines have no numeric value and give 0, as do text columns and unknown names of a file listing.
double TxrReportDataOptions::DatasetFieldFloatVal(const QString& FieldName) const
{
    if (isLineSource())
        return 0;
    if (!isFileListing())
        return dataset().FieldByName(FieldName)->AsFloat();
    const int col = FileFolderColumnOf(FieldName);
    switch (col) {
    case ffcFileFolderMark:
    case ffcItemSize:
        // 64 bits: a file of 2 GiB or more is a size like any other.
        return double(rtl::StrToInt64(currentRow().value(col)));
    case ffcItemLastModified:
    case ffcItemCreated:
    case ffcItemLastAccessed:
        // The column holds formatted text, so it is parsed back into a date-time number; the text
        // must still fit the format settings in force.
        return rtl::StrToDateTime(currentRow().value(col));
    default:
        return 0;
    }
}

// Appends to List without clearing it. A database source without a dataset adds nothing.
void TxrReportDataOptions::GetDatasetFieldList(rtl::TStringList& List) const
{
    if (FDataSourceType == rdstDB) {
        if (!FDataset)
            return;
        for (int i = 0; i < FDataset->FieldDefs().Count(); ++i)
            List.Add(FDataset->FieldDefs().Items(i).Name);
        return;
    }
    // Collected in a list of its own first, so names the caller already has in List are kept.
    rtl::TStringList names;
    GetDatasetFieldNames(names, isFileListing() ? dstFolderAndFile : dstTextFile);
    List.AddStrings(names);
}

bool TxrReportDataOptions::DatasetFieldUnknown(const QString& FieldName) const
{
    // A dataset's definitions remember the names asked for: this is asked on every
    // record by the field functions.
    if (FDataSourceType == rdstDB)
        return !FDataset || FDataset->FieldDefs().IndexOf(FieldName) < 0;
    rtl::TStringList names;
    GetDatasetFieldList(names);
    for (int i = 0; i < names.Count(); ++i)
        if (rtl::AnsiSameText(names[i], FieldName))
            return false;
    return true;
}

rtl::TFieldType TxrReportDataOptions::DatasetFieldDataType(const QString& FieldName) const
{
    // Rows and lines have types that follow from the field name and source type alone, so nothing
    // needs to be open.
    if (FDataSourceType != rdstDB)
        return GetDatasetFieldDataType(FieldName, FDataSourceType);
    const int index = FindFieldDefIndex(dataset(), FieldName);
    // FDataset cannot be null here, because dataset() has already raised in that case. An
    // undefined field is reported as unknown.
    return index < 0 ? rtl::ftUnknown : FDataset->FieldDefs().Items(index).DataType;
}

// Works like DatasetFieldDataType, with 0 as the answer for a field the dataset does not define.
qint32 TxrReportDataOptions::DatasetFieldSize(const QString& FieldName) const
{
    if (FDataSourceType != rdstDB)
        return GetDatasetFieldSize(FieldName, FDataSourceType);
    const int index = FindFieldDefIndex(dataset(), FieldName);
    return index < 0 ? 0 : FDataset->FieldDefs().Items(index).Size;
}

// A listing without rows counts as inactive, and ActivateDataset will list the folder again. A
// line source is active as soon as its list exists, even with no lines.
bool TxrReportDataOptions::IsDatasetActive() const
{
    if (isFileListing())
        return !FFileFolderList.isEmpty();
    if (isLineSource())
        return FDataList != nullptr;
    return FDataset && FDataset->Active();
}

bool TxrReportDataOptions::DatabaseSQLBased() const
{
    return FDataset && IsSQLDBDrv(FConnectionAttrs->DBDriver());
}

// ---- opening and closing ---------------------------------------------------------

[[noreturn]] void TxrReportDataOptions::raiseError(const QString& Message)
{
    // RaiseReportError does not return, so the lines below serve only options that have no report.
    if (FReport)
        FReport->RaiseReportError(Message);
    if (FDataSourceType != rdstDB)
        DeactivateDataset();
    throw rtl::Exception(Message);
}

void TxrReportDataOptions::ActivateDataset()
{
    if (FDataSourceType == rdstDB) {
        // Without a dataset nothing happens and no error is raised; OpenDataset is the method that
        // makes one.
        if (FDataset)
            FDataset->Open();
        return;
    }
    // Any failure on the way (a filter expression that divides by zero, a time the
    // settings cannot read) drops the source: a half-built one would be taken as built.
    rtl::TScopeGuard dropOnFailure([this] { DeactivateDataset(); });
    if (isFileListing()) {
        // Rows already present are kept, so a repeated call neither reads the folder again nor
        // filters twice.
        if (FFileFolderList.isEmpty())
            buildFileFolderList();
    } else {
        // The list must exist before loadDataList and the count below use it.
        CreateDataList();
        // A list that already has lines is taken as ready: it is not loaded, filtered or sorted
        // again.
        if (FDataList->Count() == 0) {
            if (FDataSourceType == rdstTextFile)
                loadDataList();
            ApplyFilter();
            ApplySortOrder();
        }
    }
    // Reached only when all steps succeeded; from here on the source is kept.
    dropOnFailure.Dismiss();
}

// Rows and lines are discarded, while a dataset is only closed and stays assigned, so it can be
// opened again.
void TxrReportDataOptions::DeactivateDataset()
{
    if (isFileListing())
        FFileFolderList.clear();
    else if (isLineSource())
        FDataList.reset();
    else if (FDataset)
        FDataset->Close();
}

// The connection's database name serves as the folder and the dataset text as the listing's
// description. Both are checked before any row is made, and sorting comes last so that only the
// kept rows are ordered.
void TxrReportDataOptions::buildFileFolderList()
{
    const QString name = FConnectionAttrs->DBName();
    const QString folder = FReport ? FReport->ExpandFolderPath(name) : name;
    if (!IsFolder(folder))
        raiseError(rtl::Format(FolderDoesNotExistMessage, {folder}));
    TFileListingDescription description;
    if (!ReadFileListingDescription(FDatasetText, description))
        raiseError(InvalidDatasetDescriptionMessage);
    ListFileFolderRows(folder, description, FFileFolderList);
    ApplyFilter();
    ApplySortOrder();
}

// Needs FDataList to exist, which ActivateDataset sees to. A folder of the given name does not
// count as the file.
void TxrReportDataOptions::loadDataList()
{
    const QString name = FConnectionAttrs->DBName();
    const QString file = FReport ? FReport->ExpandFilePath(name) : name;
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        FDataList.reset();
        raiseError(rtl::Format(FileDoesNotExistMessage, {file}));
    }
    FDataList->LoadFromFile(file);
}

// ---- filter and sort -------------------------------------------------------------

QString TxrReportDataOptions::CheckFilter(const QString& Filter) const
{
    // A filter of blanks becomes empty, which ApplyFilter takes as no filter.
    return rtl::Trim(Filter);
}

// A rough test, not a parse: the text must contain at least one field name somewhere, in any case.
// When no field names are known there is nothing to compare with, and the text is accepted.
void TxrReportDataOptions::checkNamesField(const QString& Text, const QString& Error)
{
    rtl::TStringList names;
    GetDatasetFieldList(names);
    if (names.Count() == 0)
        return;
    for (int i = 0; i < names.Count(); ++i)
        if (Text.contains(names[i], Qt::CaseInsensitive))
            return;
    raiseError(Error);
}

void TxrReportDataOptions::ApplyFilter()
{
    const QString filter = CheckFilter(FFilter);
    if (filter.isEmpty())
        return;
    // Rows and lines are filtered by evaluating the expression per record, while a dataset gets
    // the text as its own filter.
    if (FDataSourceType != rdstDB) {
        checkNamesField(FFilter, InvalidFilterConditionMessage);
        filterRows(filter);
        return;
    }
    if (!FDataset)
        return;
    // Checked before the dataset is touched, so a bad filter leaves it as it was.
    checkNamesField(FFilter, InvalidFilterConditionMessage);
    if (FReport)
        FReport->FRemoveFilterOnUnload = !(FDataset->Filter() == filter && FDataset->Filtered());
    try {
        FDataset->SetFilter(filter);
        FDataset->SetFiltered(true);
    } catch (const rtl::Exception& e) {
        // The dataset's own message is wrapped, so the user sees that the filter caused it.
        raiseError(rtl::Format(FilterErrorMessage, {e.Message()}));
    }
}

void TxrReportDataOptions::filterRows(const QString& Filter)
{
    // Only a report evaluates expressions: without one no row could be judged.
    if (!FReport)
        raiseError(InvalidFilterConditionMessage);
    TStringMatrix keptRows;
    rtl::TStringList keptLines;
    DatasetFirst();
    // DatasetFirst leaves the cursor at 0, so it is set to the first record by hand; reading at 0
    // would raise an error for a file listing.
    recNo() = 1;
    while (!IsDatasetEof()) {
        // The expression sees the current record through the shared cursor. Only the text "true",
        // in any case, keeps a record; a result of "1" drops it.
        if (rtl::UpperCase(FReport->ExpressionValue(Filter, nullptr)) == u"TRUE") {
            if (isFileListing())
                keptRows.append(currentRow());
            else
                keptLines.Add(currentLine());
        }
        DatasetNext();
    }
    // The source is replaced only after the loop, which still reads from it. The cursor is left
    // one past the old row count, so a reader has to position it again.
    if (isFileListing())
        FFileFolderList = keptRows;
    else if (FDataList)
        FDataList->Assign(keptLines);
}

void TxrReportDataOptions::ApplySortOrder()
{
    if (isFileListing()) {
        // Called even when the sort order is empty, unlike for the other sources, which a blank
        // order leaves as they are.
        if (!SortFileFolderList(FFileFolderList, FSortOrder))
            raiseError(InvalidSortOrderMessage);
        return;
    }
    if (rtl::Trim(FSortOrder).isEmpty())
        return;
    if (isLineSource()) {
        rtl::TStringList& lines = CreateDataList();
        if (!SortDataList(lines, FSortOrder))
            raiseError(InvalidSortOrderMessage);
        return;
    }
    if (!FDataset)
        return;
    // Checked before the dataset is touched, so an order that names no field changes nothing.
    checkNamesField(FSortOrder, InvalidSortOrderMessage);
    try {
        QString order = FSortOrder;
        if (FConnectionAttrs->DBInterface() == dbtADO) {
            // ADO sorts the open dataset itself and takes commas: "Name;City" becomes "Name,City".
            FDataset->SetSort(order.replace(u';', u','));
        } else if (FDatasetType == rdstTable ||
                   FDataset->ClassName().contains(QLatin1String("table"), Qt::CaseInsensitive)) {
            // Tables are ordered through their index fields, separated by semicolons. Engines
            // other than the two tested here keep their order.
            const TDbEngine engine = GetDatasetEngine(FDataset);
            if (engine == dbtFireDAC || (engine == dbtIB && FDataset->Kind() == rtl::TDataSetKind::Table))
                FDataset->SetIndexFieldNames(order.replace(u',', u';'));
        } else {
            // A query is ordered by rewriting its SQL: the fields, now separated by commas, go
            // into an ORDER BY clause of the text.
            order.replace(u';', u',');
            SetQuerySQLText(AddOrderByToSQL(GetDatasetSQLText(FDataset), order), *FDataset);
        }
    } catch (const rtl::Exception& e) {
        raiseError(rtl::Format(SortErrorMessage, {e.Message()}));
    }
}

// ---- the rest --------------------------------------------------------------------

void TxrReportDataOptions::GetDatasetFieldVal(TXRDBStat*, const QString& FieldName, QString& FieldVal, bool& IsNull,
                                              rtl::TFieldType& DataType) const
{
    // Each call finds the field anew and may raise an error, in which case the outputs after it
    // are left unset.
    IsNull = DatasetFieldIsNull(FieldName);
    FieldVal = DatasetFieldStringVal(FieldName);
    DataType = DatasetFieldDataType(FieldName);
}

QString TxrReportDataOptions::Description() const
{
    // A list needs no connection, so it is named even when the attributes are empty; the other
    // sources show "(None)" then.
    const bool none = FDataSourceType != rdstList && FConnectionAttrs->AsString().isEmpty();
    return u'(' + (none ? QStringLiteral("None") : ReportDataSourceTypeToStr(FDataSourceType)) + u')';
}

bool TxrReportDataOptions::Connect(const TConnectDatabaseOptions& Options, TCustomConnection*& DBObj,
                                   TConnectDatabaseState& State)
{
    // The earlier connection is let go first, so after a failed attempt FDBObj is null and not the
    // old object.
    disconnectDBObject();
    const bool ok = ConnectDatabase(Options, *FConnectionAttrs, DBObj, State);
    if (ok)
        FDBObj = DBObj;
    return ok;
}

// Reports failure through a false result and ErrorMsg instead of letting the exception out. A
// dataset already present is simply opened; otherwise the connection is made if missing, and then
// the dataset.
bool TxrReportDataOptions::OpenDataset(QString& ErrorMsg)
{
    try {
        if (FDataset) {
            FDataset->Open();
            return true;
        }
        if (!FDBObj) {
            // Set before connecting, so that disconnectDBObject will close the connection made
            // here.
            FDestroyDBObj = true;
            // The options own what they connect, so the connection goes with them.
            const TConnectDatabaseOptions options{.Obj = this, .ConnectionOwner = this, .MoveDBToTopInList = false};
            TConnectDatabaseState state{.ErrorMsg = ErrorMsg};
            const bool ok = ConnectDatabase(options, *FConnectionAttrs, FDBObj, state);
            // The message is copied back from the state, since the connection routine writes it
            // there.
            ErrorMsg = state.ErrorMsg;
            // A message counts as failure even when the call returned true. The pointer is cleared
            // so that the next call connects again instead of using a half-made connection.
            if (!ok || !ErrorMsg.isEmpty()) {
                FDBObj = nullptr;
                return false;
            }
        }
        const TxrSQLParams params = FQueryParamList->GetSQLParams();
        rtl::TDataSet* dataset = nullptr;
        if (PrepareDataset(dataset, FDBObj, FConnectionAttrs->DBInterface(), FConnectionAttrs->DBDriver(),
                           FDatasetType, FDatasetText, params, true)) {
            FDataset = dataset;
            // Marks the dataset as made here, which is what lets freeInternalDataset delete it
            // later.
            FInternalDataset = true;
        }
        return true;
    } catch (const rtl::Exception& e) {
        ErrorMsg = e.Message();
        return false;
    }
}
