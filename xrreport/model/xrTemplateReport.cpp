/*
 * Keeps a report template in memory: it publishes the report's streamed properties, resets, copies
 * and empties the report, measures its bands, makes its calculator and searches its objects. The
 * property descriptors reach the Legacy record through member pointers, so a template reader fills
 * it without knowing its layout, and SetToDefaults then spares the part of it that the upgrade
 * still needs. Free objects are the report's own components while bands are reached by index,
 * which is why copying, clearing and searching each treat the two in turn. A load ends in
 * finishLoad, which must follow a matching BeginUpdate.
 */
#include "xrreport/model/xrTemplateReport.h"

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStreamTree.h"
#include "platform/components/TypInfo.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrcommon/xrUtils.h"
#include "database/xrDBConnection.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

using L = TXRLegacyReportFields;

// The cast is unchecked, so a descriptor built on these accessors may only be given a
// TXRTemplateReport. They are registered in that class's info alone, which keeps the rule.
const TXRLegacyReportFields& legacyOf(const rtl::TPersistent& o)
{
    return static_cast<const TXRTemplateReport&>(o).Legacy;
}

TXRLegacyReportFields& legacyOf(rtl::TPersistent& o)
{
    return static_cast<TXRTemplateReport&>(o).Legacy;
}

// The accessors capture a member pointer, not the address of a field, so the one descriptor in the
// static class info serves every report instance.
rtl::TPropInfo legacyText(const char* name, QString L::*field)
{
    rtl::TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = rtl::TPropKind::String;
    p.GetString = [field](const rtl::TPersistent& o) { return legacyOf(o).*field; };
    p.SetString = [field](rtl::TPersistent& o, const QString& v) { legacyOf(o).*field = v; };
    return p;
}

// Booleans, enumerations and integers all travel as qint64, so one template covers them. The
// default passed in has to agree with the field's initializer in TXRLegacyReportFields, as with
// Columns, which is 1 in both places.
template <class V>
rtl::TPropInfo legacyOrdinal(const char* name, rtl::TPropKind kind, V L::*field, qint64 def,
                             QStringList enumNames = {})
{
    rtl::TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = kind;
    p.GetOrd = [field](const rtl::TPersistent& o) { return qint64(legacyOf(o).*field); };
    p.SetOrd = [field](rtl::TPersistent& o, qint64 v) { legacyOf(o).*field = static_cast<V>(v); };
    p.Default = def;
    p.EnumNames = std::move(enumNames);
    return p;
}

// The value is held as a float and widened on reading, so 12.7 comes back as about 12.6999998.
// Zero is the field's initial value, so leaving a zero out of the stored form loses nothing.
rtl::TPropInfo legacyMM(const char* name, float L::*field)
{
    rtl::TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = rtl::TPropKind::Single;
    p.GetFloat = [field](const rtl::TPersistent& o) { return double(legacyOf(o).*field); };
    p.SetFloat = [field](rtl::TPersistent& o, double v) { legacyOf(o).*field = float(v); };
    p.Stored = [field](const rtl::TPersistent& o) { return legacyOf(o).*field != 0; };
    return p;
}

// The free objects' owner and the bands' objects' owners, in document order.
QVector<rtl::TComponent*> ownedBy(const rtl::TComponent* parent)
{
    // The result is a snapshot of pointers: later additions to the parent do not show up in it,
    // and the components still belong to the parent and die with it.
    QVector<rtl::TComponent*> out;
    for (int i = 0; i < parent->ComponentCount(); ++i)
        out << parent->Components(i);
    return out;
}

} // namespace

const rtl::TClassInfo& TXRTemplateReport::StaticClassInfo()
{
    // The lambda runs once, on the first call, and every later call returns the same object.
    // Properties added here are therefore shared by all reports.
    static const rtl::TClassInfo info = [] {
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRTemplateReport"), &TXRCustomReport::StaticClassInfo());
        rtl::TPropertyDeclarer<TXRTemplateReport>(i)
            .Collection(QStringLiteral("Parameters"), &TXRTemplateReport::ParametersList)
            .Strings(QStringLiteral("Variables"), &TXRTemplateReport::Variables)
            .StoredIf(&TXRTemplateReport::IsVariablesStored);
        i.AddProperty(legacyText("DBUserName", &L::DBUserName));
        rtl::TPropInfo password = legacyText("DBPassword", &L::DBPassword);
        // Old templates carry it in the clear: it is read for the upgrade, never written.
        password.Stored = [](const rtl::TPersistent&) { return false; };
        i.AddProperty(password);
        i.AddProperty(legacyText("DBName", &L::DBName));
        i.AddProperty(legacyText("DSName", &L::DSName));
        i.AddProperty(legacyText("SortOrder", &L::SortOrder));
        i.AddProperty(legacyText("Filter", &L::Filter));
        i.AddProperty(legacyOrdinal("DataSourceType", TPropKind::Enumeration, &L::DataSourceType, dstBDE,
                                    {QStringLiteral("dstADO"), QStringLiteral("dstFireDAC"),
                                     QStringLiteral("dstInterbase"), QStringLiteral("dstBDE"),
                                     QStringLiteral("dstFolderAndFile"), QStringLiteral("dstTextFile"),
                                     QStringLiteral("dstList")}));
        i.AddProperty(legacyOrdinal("Landscape", TPropKind::Boolean, &L::Landscape, 0));
        i.AddProperty(legacyOrdinal("RecordsPerPage", TPropKind::Int32, &L::RecordsPerPage, 0));
        i.AddProperty(legacyOrdinal("Columns", TPropKind::Int32, &L::Columns, 1));
        i.AddProperty(legacyText("PaperSizeName", &L::PaperSizeName));
        i.AddProperty(legacyOrdinal("ClearMargins", TPropKind::Boolean, &L::ClearMargins, 1));
        i.AddProperty(legacyMM("LeftMarginMM", &L::LeftMarginMM));
        i.AddProperty(legacyMM("RightMarginMM", &L::RightMarginMM));
        i.AddProperty(legacyMM("TopMarginMM", &L::TopMarginMM));
        i.AddProperty(legacyMM("BottomMarginMM", &L::BottomMarginMM));
        i.AddProperty(legacyMM("ColumnSpaceMM", &L::ColumnSpaceMM));
        // DrawBool is a member of the report and not of Legacy, so the helpers that take a Legacy
        // member pointer cannot describe it and the descriptor is filled in by hand.
        rtl::TPropInfo drawBool;
        drawBool.Name = QStringLiteral("DrawBool");
        drawBool.Kind = TPropKind::Boolean;
        drawBool.GetOrd = [](const rtl::TPersistent& o) { return qint64(static_cast<const TXRTemplateReport&>(o).DrawBool); };
        drawBool.SetOrd = [](rtl::TPersistent& o, qint64 v) { static_cast<TXRTemplateReport&>(o).DrawBool = v != 0; };
        drawBool.Default = 0;
        i.AddProperty(drawBool);
        i.AddProperty(legacyOrdinal("EnableColumns", TPropKind::Boolean, &L::EnableColumns, 1));
        i.AddProperty(legacyOrdinal("PrintIfBlank", TPropKind::Boolean, &L::PrintIfBlank, 0));
        i.AddProperty(legacyOrdinal("SelectPrinter", TPropKind::Boolean, &L::SelectPrinter, 0));
        i.AddProperty(legacyText("Description", &L::Description));
        i.AddProperty(legacyText("PrinterName", &L::PrinterName));
        i.AddProperty(legacyText("GroupExpression", &L::GroupExpression));
        i.AddProperty(legacyText("SubgroupExpression1", &L::SubgroupExpression1));
        i.AddProperty(legacyText("SubgroupExpression2", &L::SubgroupExpression2));
        i.AddProperty(legacyText("FontName", &L::FontName));
        i.AddProperty(legacyOrdinal("FontCharset", TPropKind::Int32, &L::FontCharset, 1));
        i.AddProperty(legacyText("DocTitle", &L::DocTitle));
        i.AddProperty(legacyText("Author", &L::Author));
        i.AddProperty(legacyText("ChangedBy", &L::ChangedBy));
        i.AddProperty(legacyText("EngineVersion", &L::EngineVersion));
        i.AddProperty(legacyText("Format", &L::Format));
        i.AddProperty(legacyText("PaperSourceName", &L::PaperSourceName));
        i.AddProperty(legacyOrdinal("DuplexMode", TPropKind::Int32, &L::DuplexMode, 0));
        i.AddProperty(legacyOrdinal("ReportMajorVersion", TPropKind::Int32, &L::ReportMajorVersion, 1));
        i.AddProperty(legacyOrdinal("ReportMinorVersion", TPropKind::Int32, &L::ReportMinorVersion, 0));
        i.AddProperty(legacyOrdinal("ReportReleaseVersion", TPropKind::Int32, &L::ReportReleaseVersion, 0));
        i.AddProperty(legacyOrdinal("ReportBuildVersion", TPropKind::Int32, &L::ReportBuildVersion, 0));
        // The text is computed from the four Report...Version numbers registered just above, which
        // are streamed themselves. Storing it as well would write the same version twice.
        rtl::TPropertyDeclarer<TXRTemplateReport>(i)
            .String(QStringLiteral("ReportVersion"), &TXRTemplateReport::ReportVersion, &TXRTemplateReport::SetReportVersion)
            .NotStored();
        return i;
    }();
    return info;
}


TXRTemplateReport::TXRTemplateReport(rtl::TComponent* AOwner) : TXRCustomReport(AOwner)
{
    // The flag is down while the defaults are set, so code that tests it can tell construction
    // from a later reset.
    initialized_ = false;
    SetToDefaults();
    initialized_ = true;
}

TXRTemplateReport::~TXRTemplateReport() = default;

// Resets the options, the loading errors, the legacy fields and the variables, but leaves objects,
// bands and parameters alone. Clear removes the objects and parameters itself, and the binary
// reader replaces the objects after calling this.
void TXRTemplateReport::SetToDefaults()
{
    FLastLoadingErrros.Clear();
    DataOptions()->SetToDefaults();
    ReportOptions()->SetToDefaults();
    PageOptions()->SetToDefaults();
    DrawBool = false;
    const TXRLegacyReportFields defaults;
    // The legacy data fields stay: the upgrade moves them and empties them.
    TXRLegacyReportFields kept = Legacy;
    // Everything returns to its initializer first and the exceptions are put back after, so a
    // field added to the record is reset unless it is also listed here. For example, Columns 3
    // becomes 1 again, while DSName keeps its text.
    Legacy = defaults;
    Legacy.DBUserName = kept.DBUserName;
    Legacy.DBPassword = kept.DBPassword;
    Legacy.DBName = kept.DBName;
    Legacy.DSName = kept.DSName;
    Legacy.SortOrder = kept.SortOrder;
    Legacy.Filter = kept.Filter;
    Legacy.DataSourceType = kept.DataSourceType;
    // These numbers decide IsVariablesStored, so keeping them leaves its answer the same across a
    // reset.
    Legacy.EngineMajorVersion = kept.EngineMajorVersion;
    Legacy.EngineMinorVersion = kept.EngineMinorVersion;
    Legacy.EngineReleaseVersion = kept.EngineReleaseVersion;
    Legacy.EngineBuildVersion = kept.EngineBuildVersion;
    FVariables.Clear();
}

// The report's own components are just the free objects. Bands are not among them and stay valid,
// which Assign and Clear rely on when they go on to use Bands().
void TXRTemplateReport::destroyFreeObjects()
{
    DestroyComponents();
}

TXRPrintable* TXRTemplateReport::createTemplateObject(const QString& ClassName, rtl::TComponent* Parent)
{
    const rtl::TClassInfo& info = rtl::FindClass(ClassName);
    // The class is tested before anything is constructed, so a refused name leaves no half-made
    // object in Parent. Bands are refused because a report has a fixed set of them, which
    // templates fill but do not add to.
    if (!info.InheritsFrom(TXRPrintable::StaticClassInfo()) || info.InheritsFrom(TXRBand::StaticClassInfo()))
        throw rtl::EReadError(ClassNotPlaceableMessage.arg(info.ClassName()));
    rtl::TPersistent* made = info.Create(Parent);
    auto* object = dynamic_cast<TXRPrintable*>(made);
    // The class info describes the registered hierarchy, while the cast tests the real C++ type.
    // An object that fails here is deleted, or it would remain owned by Parent.
    if (!object) {
        delete made;
        throw rtl::EReadError(ClassNotPlaceableMessage.arg(info.ClassName()));
    }
    return object;
}

// Copies the options first, then rebuilds the free objects and each band's objects from the
// source. A null Source fails the cast too and is ignored like a foreign class.
void TXRTemplateReport::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TXRTemplateReport*>(Source);
    if (!source)
        return;
    {
        TReportUpdate lock(this);
        // The report options copy EnableColumns as a plain store, so the columns
        // event does not fire.
        DataOptions()->Assign(source->DataOptions());
        ReportOptions()->Assign(source->ReportOptions());
        PageOptions()->Assign(source->PageOptions());
        setTemplateFileName(source->TemplateFileName());
        // Declared after the lock and so destroyed before it: the loading state ends while updates
        // are still held back.
        TReportStateGuard state(*this);
        state.Loading();
        destroyFreeObjects();
        // Recreates each object by its registered class name with the new parent as owner, then
        // copies its properties and its name. Working through the source in order gives the copies
        // the same order, which documentOrder depends on.
        const auto copyObjects = [](const rtl::TComponent* from, rtl::TComponent* to) {
            for (rtl::TComponent* object : ownedBy(from)) {
                rtl::TPersistent* made = rtl::FindClass(object->ClassInfo().ClassName()).Create(to);
                auto* copy = dynamic_cast<rtl::TComponent*>(made);
                // Something that is not a component cannot be owned or named, so it is freed and
                // the copy goes on with the next object.
                if (!copy) {
                    delete made;
                    continue;
                }
                copy->Assign(object);
                copy->SetName(object->Name());
            }
        };
        copyObjects(source, this);
        for (int i = 0; i < xrBandCount; ++i) {
            TXRBand* band = Bands(i);
            band->Assign(source->Bands(i));
            // The band itself survives and takes the source's properties; only its old objects go,
            // before the copies arrive, so the two sets never mix.
            band->DestroyComponents();
            SetLoadingBandIndex(i);
            copyObjects(source->Bands(i), band);
        }
    }
    // Set last and outside the lock, so that the flag ends up as the source's whatever the copying
    // did to it.
    setModifiedPlain(source->Modified());
}

void TXRTemplateReport::Clear()
{
    // Checked before anything is destroyed, so a refused call leaves the template whole.
    RaiseWhileFormatting();
    destroyFreeObjects();
    for (int i = 0; i < xrBandCount; ++i)
        Bands(i)->DestroyComponents();
    // The undo lists describe a content that has just been destroyed, so they go with it.
    ClearUndoRedo();
    Parameters()->Clear();
    SetToDefaults();
    SetModified(true);
}

// One free object and one page footer object are tolerated: a report with just those two still
// counts as empty. A second free object, a second footer object or a single object in another band
// makes it non-empty.
bool TXRTemplateReport::IsEmpty() const
{
    if (ComponentCount() >= 2)
        return false;
    for (int i = 0; i < xrBandCount; ++i) {
        const int count = Bands(i)->ComponentCount();
        if (i == PageFooterBandIndex ? count > 1 : count > 0)
            return false;
    }
    return true;
}

// Sets the page size in pixels, both the plain and the page fields, and lets the aligned labels
// follow. The fields are written directly, and the modified flag is put back at the end, so a
// resize alone does not mark the template as changed.
void TXRTemplateReport::Sizing(qint32 W, qint32 H)
{
    const bool wasModified = Modified();
    TxrReportPageOptions* page = PageOptions();
    page->FWidthPix = W;
    page->FPageW = W;
    page->FHeightPix = H;
    page->FPageH = H;
    const auto refit = [](const rtl::TComponent* parent) {
        for (rtl::TComponent* object : ownedBy(parent))
            if (auto* label = dynamic_cast<TXRLabel*>(object); label && label->AlignToParent())
                label->SetAlignToParent(true);
    };
    for (int i = 0; i < xrBandCount; ++i)
        refit(Bands(i));
    refit(this);
    SetModified(wasModified);
}

// Bands in the two column ranges get the width of one column, the others the full width between
// the margins. With a page of 2100, margins of 100 each, 3 columns and a space of 50, the full
// width is 1900 and a column (1900 - 2 * 50) / 3 = 600.
qint32 TXRTemplateReport::BandWidth(int BandIndex) const
{
    const TxrReportPageOptions* page = PageOptions();
    const qint32 width = page->PageW() - page->RightMarginPix() - page->LeftMarginPix();
    const bool columned = (BandIndex >= ColumnHeaderBandIndex && BandIndex <= TotalsBandIndex) ||
                          (BandIndex >= SubGroup1HeaderBandIndex && BandIndex <= SubGroup2TotalsBandIndex);
    if (!columned)
        return width;
    // The page options keep at least one column; a template could still say 0.
    const qint64 columns = qMax(1, page->ColumnCount());
    // The product is computed in 64 bits so that a large column count cannot overflow it. The
    // division drops the remainder, so the columns may fall a few pixels short of the full width.
    return qint32((qint64(width) - (columns - 1) * page->ColumnSpace()) / columns);
}

// Stacks the visible bands in index order below the top margin. With a margin of 100, band 0 of
// height 50 and a hidden band 1, band 2 starts at 150. The band's own visibility is not asked, so
// a hidden band gets the place it would take. BandIndex must name a band, since its height is
// read.
rtl::TRect TXRTemplateReport::BandRect(int BandIndex) const
{
    const TxrReportPageOptions* page = PageOptions();
    qint32 top = page->TopMarginPix();
    for (int i = 0; i < BandIndex && i < xrBandCount; ++i)
        if (Bands(i)->Visible())
            top += Bands(i)->HeightPix();
    const qint32 left = page->LeftMarginPix();
    return rtl::TRect(left, top, left + BandWidth(BandIndex), top + Bands(BandIndex)->HeightPix());
}


namespace {

// The report functions the calculator hands to the report; the variables follow.
const QString ReportFunctionNames = QStringLiteral(
    "dataset_row_number,dataset_group_number,dataset_field_val,dataset_field_hex_val,dataset_param_val,"
    "dataset_field_is_null,dataset_field_exists,dataset_nvl,query_res,dataset_row_count,dataset_row_count_ex,"
    "dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,dataset_min_ex,dataset_max_ex,dataset_sum_ex,"
    "dataset_avg_ex,dataset_count_ex,internal_property,report_dataset_name,report_database_name,"
    "report_description,report_author,report_changed_by,report_file_name,page_number,page_count,page_height,"
    "page_width,page_left_margin,page_right_margin,page_top_margin,page_bottom_margin,");

} // namespace


bool TXRTemplateReport::InitCalculator()
{
    // An existing calculator is left as it is, and false tells the caller that it did not create
    // this one.
    if (FCalculator)
        return false;
    // Set up in a local pointer and handed over at the end, so an exception on the way leaves
    // FCalculator empty and the next call starts afresh.
    auto calculator = std::make_unique<TXrCalculator>();
    calculator->SetCalcType(ctXrReport);
    // The built-in list ends with a comma, so the variable names can be appended directly. The
    // list is put together once, at creation.
    calculator->SetExternalFunctions(ReportFunctionNames + ReportOptions()->VarsCommaSeparated(true, u'_'));
    calculator->SetFunctionNamesCaseSensitive(false);
    calculator->SetGlobalFunctionName(QStringLiteral("xre_expr"));
    // Both handlers capture the report by pointer, which holds because the report owns the
    // calculator.
    calculator->OnGetFunctionParamCount = [this](TXrCalculator* Sender, const QString& FunctionName, int& Count,
                                                 TFunctionParamDefs& Defs) {
        GetFunctionParamCount(Sender, FunctionName, Count, Defs);
    };
    calculator->OnGetFunctionValue = [this](TXrCalculator* Sender, const QString& FunctionName,
                                            const TFunctionParams& Params, TFunctionValue& Value, bool& Cancel,
                                            QString& ErrMsg) {
        GetFunctionValue(Sender, FunctionName, Params, Value, Cancel, ErrMsg);
    };
    FCalculator = std::move(calculator);
    return true;
}


void TXRTemplateReport::SetVariables(const rtl::TStringList& Value)
{
    // Equal text leaves the modified flag alone, so assigning the same variables again does not
    // make the template look edited.
    if (Value.Text() == FVariables.Text())
        return;
    SetVariableLines(FVariables, Value);
    SetModified(true);
}

// Looks the name up in the legacy variables, not in those of the report options that
// InitCalculator passes on.
QString TXRTemplateReport::BeautifyVarName(const QString& VarName) const
{
    return BeautifyVariableName(VarName, FVariables);
}

bool TXRTemplateReport::IsVariablesStored() const
{
    const TXRLegacyReportFields& l = Legacy;
    return l.EngineMajorVersion > 2 && (l.EngineReleaseVersion > 0 || l.EngineMinorVersion > 0) &&
           (l.EngineBuildVersion > 2 || l.EngineReleaseVersion > 1);
}

QString TXRTemplateReport::ReportVersion() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Legacy.ReportMajorVersion)
        .arg(Legacy.ReportMinorVersion)
        .arg(Legacy.ReportReleaseVersion)
        .arg(Legacy.ReportBuildVersion);
}

void TXRTemplateReport::SetReportVersion(const QString& Value)
{
    if (Value == ReportVersion())
        return;
    ParseVersionString(Value, Legacy.ReportMajorVersion, Legacy.ReportMinorVersion, Legacy.ReportReleaseVersion,
                       Legacy.ReportBuildVersion);
    SetModified(true);
}

// A band is an entry of its own, ahead of its objects, so searches can stop on it. The list is
// built anew on each call, and bands follow BandPageOrder rather than their index.
QVector<rtl::TComponent*> TXRTemplateReport::documentOrder() const
{
    QVector<rtl::TComponent*> order = ownedBy(this);
    for (int index : BandPageOrder) {
        order << Bands(index);
        order << ownedBy(Bands(index));
    }
    return order;
}

rtl::TComponent* TXRTemplateReport::FindNextObject(rtl::TComponent* StartComponent) const
{
    const QVector<rtl::TComponent*> order = documentOrder();
    // A null start and a component not in the list both give -1, so the search begins at the first
    // entry. After the last entry the result is nullptr.
    const qsizetype at = StartComponent ? order.indexOf(StartComponent) : -1;
    return at + 1 < order.size() ? order[at + 1] : nullptr;
}

rtl::TComponent* TXRTemplateReport::FindPrevObject(rtl::TComponent* StartComponent) const
{
    const QVector<rtl::TComponent*> order = documentOrder();
    // A null start counts as the place after the end, so with three entries it yields the third.
    // The first entry and an unknown component both yield nullptr.
    const qsizetype at = StartComponent ? order.indexOf(StartComponent) : order.size();
    return at > 0 && at <= order.size() ? order[at - 1] : nullptr;
}

// Walks from the entry next to StartComponent to the end of the list in the chosen direction,
// without wrapping round. On one component the order of PropertyList decides which property is
// reported, and PropertyName is written only on a hit.
rtl::TComponent* TXRTemplateReport::FindText(rtl::TComponent* StartComponent, const QString& Text,
                                     const QStringList& PropertyList, const TTextSearchOptions& Options,
                                     QString& PropertyName) const
{
    const bool Down = Options.Down;
    const QString wanted = Options.MatchCase ? Text : Text.toLower();
    const auto matches = [&](const QString& value) {
        const QString v = Options.MatchCase ? value : value.toLower();
        // WholeWord compares the entire property value: "Total" finds a label reading "Total" but
        // not one reading "Grand Total".
        return Options.WholeWord ? v == wanted : v.contains(wanted);
    };
    const QVector<rtl::TComponent*> order = documentOrder();
    // An unknown start gives -1 as well: downwards that searches the whole list, upwards it
    // searches nothing.
    qsizetype at = StartComponent ? order.indexOf(StartComponent) : (Down ? -1 : order.size());
    for (at += Down ? 1 : -1; at >= 0 && at < order.size(); at += Down ? 1 : -1) {
        rtl::TComponent* c = order[at];
        for (const QString& property : PropertyList) {
            const auto* label = dynamic_cast<const TXRLabel*>(c);
            const auto* printable = dynamic_cast<const TXRPrintable*>(c);
            // Text is asked of labels and HyperLink of printable objects; any other name in
            // PropertyList matches nothing.
            if (property.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 && label && matches(label->Text())) {
                PropertyName = QStringLiteral("Text");
                return c;
            }
            if (property.compare(QLatin1String("HyperLink"), Qt::CaseInsensitive) == 0 && printable &&
                matches(printable->HyperLink())) {
                PropertyName = QStringLiteral("HyperLink");
                return c;
            }
        }
    }
    return nullptr;
}

rtl::TStreamObject OwnStreamObject(const rtl::TComponent& Component)
{
    rtl::TStreamObject object = rtl::ComponentToStreamObject(Component);
    // The binary writer stores nested objects as separate entries after their parent, so leaving
    // them in would write them twice.
    object.Children.clear();
    return object;
}

bool TXRTemplateReport::loadRefused(qint32 Major, qint32 Minor, qint32 Release, qint32 Build)
{
    if (!OnBeforeLoad)
        return false;
    // Starts as false, so a handler that does not touch it lets the load go on, just as having no
    // handler does.
    bool needAbort = false;
    OnBeforeLoad(this, QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build), needAbort);
    return needAbort;
}

void TXRTemplateReport::finishLoad()
{
    // Pairs with the reader's BeginUpdate. The binary reader calls this from a destructor, so it
    // also runs after a refused or failed load.
    EndUpdate();
    ClearUndoRedo();
    if (!IsEmpty())
        setStatic(false);
}

// The attributes are borrowed: they must not be null and must outlive this object, because the
// destructor uses them again.
TPasswordSerializing::TPasswordSerializing(TConnectionAttrs* Attrs) : attrs_(Attrs)
{
    attrs_->PreparePasswordForSerializing();
}

TPasswordSerializing::~TPasswordSerializing()
{
    attrs_->UnPreparePasswordForSerializing();
}
