// The data options of a database source: life cycle and setters, the query
// parameters found in the SQL text, the record access over a dataset handed in, and
// the filter and sort that they pass on to the dataset.

#include "xrreport/DataTestSupport.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/xrreport/DataReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <gtest/gtest.h>

namespace {

using DataOptionsTest = datatest::ReportTest;
using datatest::messageOf;

// Three rows: a name with trailing blanks, an exact number and bytes.
void fillOrders(rtl::TMemDataSet& data)
{
    // The blanks after "pear" are for the trimming checks, the three amounts differ so that
    // sorting by them has one result, and the code is null in the second row and one byte short of
    // the field size in the third.
    data.AddField(QStringLiteral("name"), rtl::ftString, 20);
    data.AddField(QStringLiteral("amount"), rtl::ftFMTBcd);
    data.AddField(QStringLiteral("code"), rtl::ftBytes, 2);
    data.AppendRow({QStringLiteral("pear   "), 1234.5, QByteArray("\x0A\xFF", 2)});
    data.AppendRow({QStringLiteral("apple"), 7.25, QVariant()});
    data.AppendRow({QStringLiteral("fig"), 40.0, QByteArray("\x01", 1)});
}

// Returns the names in the order and selection the dataset currently shows, which makes the effect
// of a sort or filter visible. The cursor ends behind the last row.
QStringList namesOf(TxrReportDataOptions& options)
{
    QStringList names;
    for (options.DatasetFirst(); !options.IsDatasetEof(); options.DatasetNext())
        names << options.DatasetFieldStringVal(QStringLiteral("name"));
    return names;
}

// Only the engine matters to these tests. The driver and kind of name are there to complete the
// attributes; nothing is connected, because the dataset is handed in.
void useEngine(TxrReportDataOptions& options, TDbEngine engine)
{
    TConnectionAttrs attrs;
    attrs.Initialize(engine, ddSQLite, dntFile);
    options.SetConnectionAttrs(attrs);
}

} // namespace

// Checks how the parameter list is built from the text alone. A type note counts only when it
// comes right after the parameter; otherwise the type stays unknown.
TEST_F(DataOptionsTest, QueryParametersFollowTheText)
{
    struct Case {
        const char* name;
        const char* sql;
        // Expected names in the order of the list, spelled as at their first occurrence.
        QStringList params;
        // Runs parallel to params: the type at an index belongs to the name at the same index.
        QVector<rtl::TFieldType> types;
    };
    // Three cases show the rules best. With ":A or b = :a" followed by a date note there is one
    // parameter A, and its type is unknown because the note follows the second occurrence. With
    // :AB before :A the note belongs to A, so a name must not be matched as the beginning of a
    // longer one. An update yields no parameters at all, even with a valid note.
    const Case cases[] = {
        {"note right after the parameter", "select * from t where a = :A /* paramtype=integer */", {"A"},
         {rtl::ftInteger}},
        {"blanks inside the note", "select * from t where d = :d /*paramtype= date */", {"d"}, {rtl::ftDate}},
        {"letter case of the note", "select * from t where d = :d /* ParamType=date*/", {"d"}, {rtl::ftDate}},
        {"other text between", "select * from t where a = :A and 1 = 1 /* paramtype=integer */", {"A"},
         {rtl::ftUnknown}},
        {"no note", "select * from t where a = :A", {"A"}, {rtl::ftUnknown}},
        {"unknown type", "select * from t where a = :A /* paramtype=whatever */", {"A"}, {rtl::ftUnknown}},
        {"blank before the sign", "select * from t where a = :A /* paramtype =integer */", {"A"}, {rtl::ftUnknown}},
        {"a longer name first", "select * from t where b = :AB and a = :A /* paramtype=integer */", {"AB", "A"},
         {rtl::ftUnknown, rtl::ftInteger}},
        {"the name inside a string", "select ':A /* paramtype=date */' from t where a = :A /* paramtype=integer */",
         {"A"}, {rtl::ftInteger}},
        {"the name inside a comment", "select 1 /* :A paramtype=date */ from t where a = :A /* paramtype=varchar */",
         {"A"}, {rtl::ftString}},
        {"each name once", "select * from t where a = :A or b = :a /* paramtype=date */", {"A"}, {rtl::ftUnknown}},
        {"a statement without rows", "update t set a = :A /* paramtype=integer */", {}, {}},
    };
    for (const Case& c : cases) {
        TDataReport report;
        TxrReportDataOptions* options = report.DataOptions();
        // Setting the text is enough to rebuild the list; no connection or dataset is involved.
        options->SetDatasetText(QString::fromUtf8(c.sql));
        TxrParamList* list = options->ParamList();
        // A fatal check, since the loop below uses the list's index on the expected names and
        // types.
        ASSERT_EQ(list->Count(), c.params.size()) << c.name;
        for (int i = 0; i < list->Count(); ++i) {
            const TxrParam* p = list->GetParam(i);
            EXPECT_EQ(p->Name(), c.params[i]) << c.name;
            EXPECT_EQ(p->DataType(), c.types[i]) << c.name << " " << c.params[i].toStdString();
            // A new parameter starts with the value "0", without a prompt text, not null and set
            // to ask for its value.
            EXPECT_EQ(p->Value(), u"0") << c.name;
            EXPECT_TRUE(p->PromptText().isEmpty()) << c.name;
            EXPECT_FALSE(p->IsNull()) << c.name;
            EXPECT_TRUE(p->ValuePrompt()) << c.name;
        }
    }
}

// Changing the text merges the parameters instead of building them anew: known names keep what the
// user set, missing names go and new ones are added.
TEST_F(DataOptionsTest, ParametersKeepTheirSettingsAndGoWithTheirName)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    options->SetDatasetText(QStringLiteral("select * from t where a = :A and b = :B"));
    // This pointer belongs to the list. It is used only until the text changes, after which the
    // parameters are fetched again.
    TxrParam* a = options->ParamList()->GetParam(0);
    a->SetValue(QStringLiteral("42"));
    a->SetPromptText(QStringLiteral("Amount"));
    a->SetDataType(rtl::ftFloat);

    // The names match in any case, so :a and :b still mean A and B. The list keeps its own order,
    // not that of the text: A and B stay in front and C comes last, although the text has b, c, a.
    options->SetDatasetText(QStringLiteral("select * from t where b = :b and c = :C /* paramtype=date */ and a = :a"));
    TxrParamList* list = options->ParamList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetParam(0)->Name(), u"A");
    EXPECT_EQ(list->GetParam(0)->Value(), u"42");
    EXPECT_EQ(list->GetParam(0)->PromptText(), u"Amount");
    // The type set by hand survives, although the text has no note for A that would give it.
    EXPECT_EQ(list->GetParam(0)->DataType(), rtl::ftFloat);
    EXPECT_EQ(list->GetParam(1)->Name(), u"B");
    EXPECT_EQ(list->GetParam(2)->Name(), u"C");
    EXPECT_EQ(list->GetParam(2)->DataType(), rtl::ftDate);

    options->SetDatasetText(QStringLiteral("select * from t"));
    // The list object stays the same when the text changes, so the pointer taken earlier sees the
    // change.
    EXPECT_EQ(list->Count(), 0);

    // While a template loads, the parameters are the template's own.
    options->SetDatasetText(QStringLiteral("select * from t where x = :X"));
    {
        // The loading state lasts until the end of this block. In the normal state a text without
        // parameters would empty the list, as "select * from t" did above; here X has to survive
        // it.
        TReportStateGuard guard(report);
        guard.Loading();
        options->SetDatasetText(QStringLiteral("delete from t"));
    }
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetParam(0)->Name(), u"X");
}

TEST_F(DataOptionsTest, LifeCycleAndSetters)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    // The filter of a new report is already empty. This must come before the first real change,
    // because Modified would be true afterwards in any case.
    options->SetFilter(QString());
    EXPECT_FALSE(report.Modified()) << "an unchanged value changes nothing";
    options->SetSortOrder(QStringLiteral("name"));
    EXPECT_TRUE(report.Modified());

    TConnectionAttrs folder;
    folder.Initialize(dbtFileSystem, ddUnknown, dntFolder);
    options->SetConnectionAttrs(folder);
    // The source type is derived from the connection attributes: file system for a folder,
    // database for an engine such as FireDAC.
    EXPECT_EQ(options->DataSourceType(), rdstFileSystem);
    useEngine(*options, dbtFireDAC);
    EXPECT_EQ(options->DataSourceType(), rdstDB);

    // Assign copies the fields as they are: the parameters are the source's, not the text's.
    TDataReport other;
    other.DataOptions()->SetDatasetText(QStringLiteral("select * from t where a = :A"));
    // Z does not occur in the SQL text. If Assign went through the text setter, the list would be
    // rebuilt and Z would be lost; two parameters afterwards show that it was copied directly.
    other.DataOptions()->ParamList()->Add(QStringLiteral("Z"), QString(), QStringLiteral("1"), false, false,
                                          rtl::ftInteger, QString());
    options->Assign(other.DataOptions());
    ASSERT_EQ(options->ParamList()->Count(), 2);
    EXPECT_EQ(options->ParamList()->GetParam(1)->Name(), u"Z");
    EXPECT_EQ(options->DatasetText(), other.DataOptions()->DatasetText());
    // The sort order "name" set at the top has been overwritten by the empty one of the source.
    EXPECT_TRUE(options->SortOrder().isEmpty());

    // An outside dataset is the caller's: defaults forget it, the report's end leaves it.
    auto data = std::make_unique<rtl::TMemDataSet>();
    fillOrders(*data);
    options->SetDataset(data.get());
    options->SetToDefaults();
    EXPECT_EQ(options->Dataset(), nullptr);
    {
        // The inner report ends while it still holds the dataset. Reading the record count
        // afterwards works only if the report has not freed it.
        TDataReport holder;
        holder.DataOptions()->SetDataset(data.get());
    }
    EXPECT_EQ(data->RecordCount(), 3);
    EXPECT_EQ(options->Description(), u"(None)");
    // The source type can also be set directly, without connection attributes; the description
    // then shows the name of the type.
    options->SetDataSourceType(rdstList);
    EXPECT_EQ(options->Description(), u"(rdstList)");
}

// Reads one dataset first as a FireDAC source and then as an ADO source, since the trimming of
// strings depends on the engine and not on the dataset.
TEST_F(DataOptionsTest, FieldValuesOfADatabaseSource)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    rtl::TMemDataSet data;
    fillOrders(data);
    options->SetDataset(&data);
    useEngine(*options, dbtFireDAC);

    ASSERT_FALSE(options->IsDatasetEmpty());
    options->DatasetFirst();
    // Field names are found in any case, and the trailing blanks stay because the engine is
    // FireDAC.
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("NAME")), u"pear   ");
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("amount")), u"1234.5");
    // Two upper-case digits per byte behind one "0x": the bytes 0A and FF give 0x0AFF.
    EXPECT_EQ(options->DatasetFieldHexStringVal(QStringLiteral("code")), u"0x0AFF");
    EXPECT_DOUBLE_EQ(options->DatasetFieldFloatVal(QStringLiteral("amount")), 1234.5);
    EXPECT_EQ(options->DatasetFieldDataType(QStringLiteral("Amount")), rtl::ftFMTBcd);
    EXPECT_EQ(options->DatasetFieldSize(QStringLiteral("name")), 20);
    EXPECT_FALSE(options->DatasetFieldUnknown(QStringLiteral("CODE")));
    EXPECT_TRUE(options->DatasetFieldUnknown(QStringLiteral("city")));
    // Reading a missing field raises an error, so a caller who is not sure has to ask
    // DatasetFieldUnknown first.
    EXPECT_THROW(options->DatasetFieldStringVal(QStringLiteral("city")), rtl::EDatabaseError);

    QString value;
    // Starts as true, and the type as unknown, so the checks below pass only if the call has
    // written both.
    bool isNull = true;
    rtl::TFieldType type = rtl::ftUnknown;
    options->GetDatasetFieldVal(nullptr, QStringLiteral("amount"), value, isNull, type);
    EXPECT_EQ(value, u"1234.5");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(type, rtl::ftFMTBcd);

    options->DatasetNext();
    EXPECT_TRUE(options->DatasetFieldIsNull(QStringLiteral("code")));
    // A null gives an empty string, without the "0x" prefix.
    EXPECT_EQ(options->DatasetFieldHexStringVal(QStringLiteral("code")), u"");
    {
        // With "," as the separator the number reads as the locale writes it; the
        // process-wide record is never changed for the "." form.
        rtl::ScopedFormatSettings scoped;
        // The scoped object puts the old settings back at the end of the block, so the reads after
        // it see the former separator again.
        rtl::FormatSettings().DecimalSeparator = u',';
        EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("amount")), u"7,25");
    }
    options->DatasetPrev();
    // A copy taken before the read, to show that formatting the number leaves the shared record as
    // it was.
    const rtl::TFormatSettings before = rtl::FormatSettings();
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("amount")), u"1234.5");
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, before.DecimalSeparator);

    // Trailing blanks go only for ADO string fields, and only while the option is on.
    useEngine(*options, dbtADO);
    // The dataset is handed in again after the change of engine, and the cursor is then moved back
    // to the row with the trailing blanks.
    options->SetDataset(&data);
    options->DatasetFirst();
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("name")), u"pear");
    // The option takes effect on the next read; the dataset need not be set or opened again.
    report.ReportOptions()->SetTrimTrailingSpaces(false);
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("name")), u"pear   ");
}

// A filter passes two checks: the options first look for a known field name in it, then the
// dataset parses it. Each has its own error number.
TEST_F(DataOptionsTest, FilterIsCheckedBeforeTheDatasetIsTouched)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    rtl::TMemDataSet data;
    fillOrders(data);
    useEngine(*options, dbtFireDAC);
    options->SetDataset(&data);

    options->SetFilter(QStringLiteral("city = 'Kyiv'"));
    EXPECT_EQ(messageOf([&] { options->ApplyFilter(); }), u"XRR-00101: Invalid filter condition.");
    // Neither the text nor the switch of the dataset has changed, so a refused filter can't hide
    // rows.
    EXPECT_TRUE(data.Filter().isEmpty());
    EXPECT_FALSE(data.Filtered());

    // The blanks around the condition are cut off before it reaches the dataset.
    options->SetFilter(QStringLiteral("  amount > 10  "));
    options->ApplyFilter();
    EXPECT_EQ(data.Filter(), u"amount > 10");
    // The flag records that the report itself put the filter there, which decides whether it is to
    // be removed on unloading.
    EXPECT_TRUE(report.FRemoveFilterOnUnload);
    // 1234.5 and 40 are above 10, 7.25 is not, so apple drops out.
    EXPECT_EQ(namesOf(*options), QStringList({"pear   ", "fig"}));
    options->ApplyFilter();
    EXPECT_FALSE(report.FRemoveFilterOnUnload) << "the dataset already had this filter";

    // This one names a real field and so passes the first check; the dataset then fails to parse
    // it. Its reason must follow the fixed heading, which is why the length is compared too.
    options->SetFilter(QStringLiteral("amount >"));
    const QString message = messageOf([&] { options->ApplyFilter(); });
    EXPECT_TRUE(message.startsWith(u"XRR-01001: Filter error:\r\n")) << message.toStdString();
    EXPECT_GT(message.size(), QStringLiteral("XRR-01001: Filter error:\r\n").size());
}

// The same kind of list ends up in different properties: ADO gets it in Sort with commas, a
// FireDAC table in IndexFieldNames with semicolons.
TEST_F(DataOptionsTest, SortOrderGoesToTheDatasetInItsEnginesForm)
{
    struct Case {
        const char* name;
        TDbEngine engine;
        TxrDatasetType type;
        const char* order;
        // In each case just one of this and indexFieldNames is filled; the empty one checks that
        // the other property was left alone.
        const char* sort;
        const char* indexFieldNames;
        QStringList names;
    };
    // By falling amount the rows are 1234.5, 40 and 7.25, thus pear, fig, apple. Under ADO the
    // name is read without its blanks, under FireDAC with them, so the expected names differ in
    // that too.
    const Case cases[] = {
        {"ADO: commas (and no trailing blanks)", dbtADO, rdstQuery, "amount desc;name", "amount desc,name", "",
         {"pear", "fig", "apple"}},
        {"FireDAC table: semicolons", dbtFireDAC, rdstTable, "name,amount", "", "name;amount",
         {"apple", "fig", "pear   "}},
    };
    for (const Case& c : cases) {
        TDataReport report;
        TxrReportDataOptions* options = report.DataOptions();
        rtl::TMemDataSet data;
        // The kind of the dataset is kept in step with the dataset type given to the options
        // below, as a table and a query are sorted in different ways.
        data.SetKind(c.type == rdstTable ? rtl::TDataSetKind::Table : rtl::TDataSetKind::Query);
        fillOrders(data);
        useEngine(*options, c.engine);
        options->SetDatasetType(c.type);
        options->SetDataset(&data);
        options->SetSortOrder(QString::fromUtf8(c.order));
        options->ApplySortOrder();
        EXPECT_EQ(data.Sort(), QString::fromUtf8(c.sort)) << c.name;
        EXPECT_EQ(data.IndexFieldNames(), QString::fromUtf8(c.indexFieldNames)) << c.name;
        EXPECT_EQ(namesOf(*options), c.names) << c.name;
    }

    TDataReport report;
    rtl::TMemDataSet data;
    fillOrders(data);
    useEngine(*report.DataOptions(), dbtADO);
    report.DataOptions()->SetDataset(&data);
    report.DataOptions()->SetSortOrder(QStringLiteral("city"));
    // No known field is named, so the options refuse the order themselves and the dataset's Sort
    // stays empty.
    EXPECT_EQ(messageOf([&] { report.DataOptions()->ApplySortOrder(); }), u"XRR-00100: Invalid sort order.");
    EXPECT_TRUE(data.Sort().isEmpty());
    // Here "name" is a real field, which gets the order past the first check. The dataset then
    // rejects cityname, and its error comes back under the heading of a sort error.
    report.DataOptions()->SetSortOrder(QStringLiteral("name;cityname"));
    const QString message = messageOf([&] { report.DataOptions()->ApplySortOrder(); });
    EXPECT_TRUE(message.startsWith(u"XRR-01000: Sort error:\r\n")) << message.toStdString();
}

// These functions need no open dataset: type and size follow from the field name and the kind of
// source alone.
TEST_F(DataOptionsTest, FieldTypesAndSizesOfTheOtherSources)
{
    struct Case {
        const char* field;
        TxrReportDataSourceType source;
        rtl::TFieldType type;
        qint32 size;
    };
    // The type depends on the source: ItemSize is an integer in a folder listing but a string in a
    // text file. The size depends on the name: ItemSize is 20 in both. An unknown name such as
    // Colour is no error and counts as a string of 255.
    const Case cases[] = {
        {"ItemCreated", rdstFileSystem, rtl::ftDateTime, 20},
        {"itemlastaccessed", rdstFileSystem, rtl::ftDateTime, 20},
        {"ItemLastModified", rdstFileSystem, rtl::ftDateTime, 20},
        {"ItemSize", rdstFileSystem, rtl::ftInteger, 20},
        {"FileFolderMark", rdstFileSystem, rtl::ftInteger, 255},
        {"ItemType", rdstFileSystem, rtl::ftString, 20},
        {"FullPath", rdstFileSystem, rtl::ftString, 255},
        {"ItemName", rdstFileSystem, rtl::ftString, 255},
        {"Colour", rdstFileSystem, rtl::ftString, 255},
        {"ListItem", rdstTextFile, rtl::ftString, 255},
        {"ItemSize", rdstTextFile, rtl::ftString, 20},
        {"ItemCreated", rdstList, rtl::ftString, 20},
        {"FileFolderMark", rdstList, rtl::ftString, 255},
    };
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(GetDatasetFieldDataType(field, c.source), c.type) << c.field << " " << c.source;
        EXPECT_EQ(GetDatasetFieldSize(field, c.source), c.size) << c.field << " " << c.source;
    }
}

// Looks a parameter up by its full name, with letter case respected, unlike the parameter list of
// the options, where :A and :a are the same.
TEST_F(DataOptionsTest, FindADOParameterTakesTheExactName)
{
    rtl::TDataSet query;
    query.SetEngine(rtl::TDataSetEngineTag::ADO);
    query.SetSQL(QStringLiteral("select * from t where a = :Amount and b = :Amount2"));
    // The query collects the parameters from its SQL text; the count is fatal because the items
    // are then used by index.
    ASSERT_EQ(query.Params().Count(), 2);
    // The result points to the query's own item and not to a copy, so the addresses are compared.
    EXPECT_EQ(FindADOParameter(&query, QStringLiteral("Amount")), &query.Params().Items(0));
    EXPECT_EQ(FindADOParameter(&query, QStringLiteral("Amount2")), &query.Params().Items(1));
    EXPECT_EQ(FindADOParameter(&query, QStringLiteral("amount")), nullptr);
    // A mere beginning of a name finds nothing, and neither does a null query; both give a null
    // pointer instead of an error.
    EXPECT_EQ(FindADOParameter(&query, QStringLiteral("Amoun")), nullptr);
    EXPECT_EQ(FindADOParameter(nullptr, QStringLiteral("Amount")), nullptr);
}
