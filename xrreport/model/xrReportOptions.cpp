/*
 * Holds a report's document-wide settings and registers them as named properties, so that
 * streaming and the undo commands can reach them by text. Most setters hand the field, its
 * registered name and the new value to a shared model helper; defaults and copying write the
 * fields directly instead. The report's own version is kept as four numbers, and its dotted text
 * is built on demand. Variables exist twice: the definitions, which are a property, and a working
 * copy of them that BeginVariableValues creates and that the value getter and setter need before
 * they do anything.
 */
#include "xrreport/model/xrReportOptions.h"

#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportUtils.h"

// Builds the property table once, on the first call, and returns the same object afterwards. The
// names registered here are the ones the setters below pass on, and undo commands look a property
// up by that name, so a rename has to be made in both places.
const rtl::TClassInfo& TxrReportReportOptions::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TxrReportReportOptions;
        rtl::TClassInfo i(QStringLiteral("TxrReportReportOptions"), &rtl::TComponent::StaticClassInfo(),
                          [](rtl::TComponent* owner) -> rtl::TPersistent* { return new T(owner); });
        // The default given to each Ordinal equals what SetToDefaults assigns, for example 1 for
        // PrinterCopies and EnableColumns and 0 for PrintIfBlank. Change the two together, or a
        // fresh object no longer agrees with its declared defaults.
        rtl::TPropertyDeclarer<T>(i)
            .String(QStringLiteral("FontName"), &T::FontName, &T::SetFontName)
            .Ordinal(QStringLiteral("FontCharset"), rtl::TPropKind::Int32, &T::FontCharset, &T::SetFontCharset, 1)
            .String(QStringLiteral("DocumentTitle"), &T::DocumentTitle, &T::SetDocumentTitle)
            .Ordinal(QStringLiteral("EnableColumns"), rtl::TPropKind::Boolean, &T::EnableColumns,
                     &T::SetEnableColumns, 1)
            .Ordinal(QStringLiteral("BoolAsCheckboxes"), rtl::TPropKind::Boolean, &T::BoolAsCheckboxes,
                     &T::SetBoolAsCheckboxes, 0)
            .Ordinal(QStringLiteral("PrintIfBlank"), rtl::TPropKind::Boolean, &T::PrintIfBlank, &T::SetPrintIfBlank, 0)
            .Ordinal(QStringLiteral("TrimTrailingSpaces"), rtl::TPropKind::Boolean, &T::TrimTrailingSpaces,
                     &T::SetTrimTrailingSpaces, 1)
            .Ordinal(QStringLiteral("SelectPrinter"), rtl::TPropKind::Boolean, &T::SelectPrinter,
                     &T::SetSelectPrinter, 0)
            .String(QStringLiteral("Description"), &T::Description, &T::SetDescription)
            .String(QStringLiteral("PrinterName"), &T::PrinterName, &T::SetPrinterName)
            .Ordinal(QStringLiteral("PrinterCopies"), rtl::TPropKind::Int32, &T::PrinterCopies, &T::SetPrinterCopies, 1)
            .String(QStringLiteral("Author"), &T::Author, &T::SetAuthor)
            .String(QStringLiteral("ChangedBy"), &T::ChangedBy, &T::SetChangedBy)
            .String(QStringLiteral("EngineVersion"), &T::EngineVersion, &T::SetEngineVersion)
            .Ordinal(QStringLiteral("Format"), rtl::TPropKind::Enumeration, &T::Format, &T::SetFormat, rfText,
                     {QStringLiteral("rfText"), QStringLiteral("rfBinary")})
            .String(QStringLiteral("PaperSourceName"), &T::PaperSourceName, &T::SetPaperSourceName)
            .Ordinal(QStringLiteral("DuplexMode"), rtl::TPropKind::Enumeration, &T::DuplexMode, &T::SetDuplexMode,
                     dpmNone,
                     {QStringLiteral("dpmNone"), QStringLiteral("dpmSimplex"), QStringLiteral("dpmHorz"),
                      QStringLiteral("dpmVert")})
            .String(QStringLiteral("GroupingExpression1"), &T::GroupingExpression1, &T::SetGroupingExpression1)
            .String(QStringLiteral("GroupingExpression2"), &T::GroupingExpression2, &T::SetGroupingExpression2)
            .String(QStringLiteral("GroupingExpression3"), &T::GroupingExpression3, &T::SetGroupingExpression3)
            .Strings(QStringLiteral("Variables"), &T::Variables)
            .String(QStringLiteral("ReportVersion"), &T::ReportVersion, &T::SetReportVersion)
            .Ordinal(QStringLiteral("ReportMajorVersion"), rtl::TPropKind::Int32, &T::ReportMajorVersion,
                     &T::SetReportMajorVersion, 1)
            .Ordinal(QStringLiteral("ReportMinorVersion"), rtl::TPropKind::Int32, &T::ReportMinorVersion,
                     &T::SetReportMinorVersion, 0)
            .Ordinal(QStringLiteral("ReportReleaseVersion"), rtl::TPropKind::Int32, &T::ReportReleaseVersion,
                     &T::SetReportReleaseVersion, 0)
            .Ordinal(QStringLiteral("ReportBuildVersion"), rtl::TPropKind::Int32, &T::ReportBuildVersion,
                     &T::SetReportBuildVersion, 0);
        return i;
    }();
    return info;
}

// The base class is given no owner, so the report does not own this object through the component
// tree; AOwner serves only to find the report. FReport stays null when AOwner is null or is not a
// report, which is why later code tests it before use.
TxrReportReportOptions::TxrReportReportOptions(rtl::TComponent* AOwner)
    : rtl::TComponent(nullptr), FReport(dynamic_cast<TXRCustomReport*>(AOwner))
{
    SetName(QStringLiteral("ReportOptions"));
    SetToDefaults();
}

TxrReportReportOptions::~TxrReportReportOptions() = default;

// Writes the fields directly, so going back to the defaults creates no undo steps. The working
// variable values are left as they are; only the definitions are emptied.
void TxrReportReportOptions::SetToDefaults()
{
    FFontName = QStringLiteral("Arial");
    FFontCharset = 1;
    FDocumentTitle = QStringLiteral("xrReport");
    FEnableColumns = true;
    FBoolAsCheckboxes = false;
    FPrintIfBlank = false;
    FTrimTrailingSpaces = true;
    FSelectPrinter = false;
    FDescription.clear();
    FPrinterName.clear();
    FPrinterCopies = 1;
    FAuthor.clear();
    FChangedBy.clear();
    {
        // The engine version goes through its setter because that also splits the text into its
        // four numbers. The lock makes the setter assign directly instead of recording an undoable
        // change, and the inner block releases it before the remaining fields are set.
        TReportUpdate lock(FReport);
        SetEngineVersion(EngineVersionConst);
    }
    FFormat = rfText;
    FPaperSourceName.clear();
    FDuplexMode = dpmNone;
    FGroupingExpression1.clear();
    FGroupingExpression2.clear();
    FGroupingExpression3.clear();
    FVariables.Clear();
    FReportMajorVersion = 1;
    FReportMinorVersion = FReportReleaseVersion = FReportBuildVersion = 0;
}

// Copies the settings field by field under one lock, past the setters, so no undo steps arise. The
// target keeps its own report link and its own working variable values. A new stored setting has
// to be added here as well as in SetToDefaults.
void TxrReportReportOptions::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportReportOptions*>(Source);
    if (!source) {
        // A null source or one of another class ends up here, and the base class decides what
        // happens.
        rtl::TComponent::Assign(Source);
        return;
    }
    TReportUpdate lock(FReport);
    FFontName = source->FFontName;
    FFontCharset = source->FFontCharset;
    FDocumentTitle = source->FDocumentTitle;
    FEnableColumns = source->FEnableColumns;
    FBoolAsCheckboxes = source->FBoolAsCheckboxes;
    FPrintIfBlank = source->FPrintIfBlank;
    FTrimTrailingSpaces = source->FTrimTrailingSpaces;
    FSelectPrinter = source->FSelectPrinter;
    FDescription = source->FDescription;
    FPrinterName = source->FPrinterName;
    FPrinterCopies = source->FPrinterCopies;
    FAuthor = source->FAuthor;
    FChangedBy = source->FChangedBy;
    FEngineVersion = source->FEngineVersion;
    FFormat = source->FFormat;
    FPaperSourceName = source->FPaperSourceName;
    FDuplexMode = source->FDuplexMode;
    FGroupingExpression1 = source->FGroupingExpression1;
    FGroupingExpression2 = source->FGroupingExpression2;
    FGroupingExpression3 = source->FGroupingExpression3;
    FReportMajorVersion = source->FReportMajorVersion;
    FReportMinorVersion = source->FReportMinorVersion;
    FReportReleaseVersion = source->FReportReleaseVersion;
    FReportBuildVersion = source->FReportBuildVersion;
    FVariables.Assign(source->FVariables);
}

QString TxrReportReportOptions::BeautifyVarName(const QString& VarName) const
{
    return BeautifyVariableName(VarName, FVariables);
}

// Lists the defined names, each followed by a comma, the last one included. With variables A and
// B, a prefix and '.' as separator the result is "VARIABLES.A,VARIABLES.B,"; with no variables it
// is empty.
QString TxrReportReportOptions::VarsCommaSeparated(bool WithPrefix, QChar PrefixSeparator) const
{
    QString out;
    for (int i = 0; i < FVariables.Count(); ++i) {
        if (WithPrefix)
            out += QStringLiteral("VARIABLES") + PrefixSeparator;
        out += FVariables.Names(i) + u',';
    }
    return out;
}

// Reads the working copy, not the definitions. The result is an empty string both before
// BeginVariableValues and for an unknown name, so a caller cannot tell these from a variable whose
// value is empty.
QString TxrReportReportOptions::GetVariableValue(const QString& Name) const
{
    if (!FVariableValues)
        return QString();
    QString name = Name;
    // Only leading white space is dropped; trailing spaces stay part of the name and prevent a
    // match.
    while (!name.isEmpty() && name[0].isSpace())
        name.remove(0, 1);
    if (name.startsWith(VariablesPrefix))
        name = name.mid(VariablesPrefix.size());
    for (int i = 0; i < FVariableValues->Count(); ++i)
        if (FVariableValues->Names(i).compare(name, Qt::CaseInsensitive) == 0)
            return FVariableValues->ValueFromIndex(i);
    return QString();
}

// Changes the working copy only, so the definitions and the undo history stay untouched. Nothing
// happens before BeginVariableValues or when no definition has the name.
void TxrReportReportOptions::SetVariableValue(const QString& Name, const QString& Value)
{
    if (!FVariableValues)
        return;
    QString name = Name;
    while (!name.isEmpty() && name[0].isSpace())
        name.remove(0, 1);
    if (name.startsWith(VariablesPrefix, Qt::CaseInsensitive))
        name = name.mid(VariablesPrefix.size());
    // Names match ignoring case (an initial value "total=5" sets TOTAL); the line keeps
    // the definition's spelling.
    for (int i = 0; i < FVariables.Count(); ++i) {
        if (FVariables.Names(i).compare(name, Qt::CaseInsensitive) == 0) {
            // A definition added after the copy was made has no line there yet; its value is then
            // dropped.
            if (i < FVariableValues->Count())
                FVariableValues->Put(i, FVariables.Names(i) + u'=' + Value);
            return;
        }
    }
}

// Starts a new set of values from the definitions, whose own values serve as the initial ones.
// Calling it again discards whatever was set since the last call.
void TxrReportReportOptions::BeginVariableValues()
{
    FVariableValues = std::make_unique<rtl::TStringList>();
    FVariableValues->Assign(FVariables);
}

void TxrReportReportOptions::SetDocumentTitle(const QString& Value)
{
    // The literal must be the registered property name, since the undo command finds the property
    // by it. The same holds for the setters that follow.
    SetModelField(FReport, this, "DocumentTitle", FDocumentTitle, Value);
}

void TxrReportReportOptions::SetBoolAsCheckboxes(bool Value)
{
    SetModelField(FReport, this, "BoolAsCheckboxes", FBoolAsCheckboxes, Value);
}

void TxrReportReportOptions::SetPrintIfBlank(bool Value)
{
    SetModelField(FReport, this, "PrintIfBlank", FPrintIfBlank, Value);
}

void TxrReportReportOptions::SetTrimTrailingSpaces(bool Value)
{
    SetModelField(FReport, this, "TrimTrailingSpaces", FTrimTrailingSpaces, Value);
}

void TxrReportReportOptions::SetSelectPrinter(bool Value)
{
    SetModelField(FReport, this, "SelectPrinter", FSelectPrinter, Value);
}

void TxrReportReportOptions::SetDescription(const QString& Value)
{
    SetModelField(FReport, this, "Description", FDescription, Value);
}

void TxrReportReportOptions::SetPrinterName(const QString& Value)
{
    SetModelField(FReport, this, "PrinterName", FPrinterName, Value);
}

void TxrReportReportOptions::SetPrinterCopies(qint32 Value)
{
    SetModelField(FReport, this, "PrinterCopies", FPrinterCopies, Value);
}

void TxrReportReportOptions::SetAuthor(const QString& Value)
{
    SetModelField(FReport, this, "Author", FAuthor, Value);
}

void TxrReportReportOptions::SetChangedBy(const QString& Value)
{
    SetModelField(FReport, this, "ChangedBy", FChangedBy, Value);
}

// The undo command for this property, like the one for DuplexMode, swaps the value as its ordinal.
void TxrReportReportOptions::SetFormat(TxrReportFormat Value)
{
    SetModelField(FReport, this, "Format", FFormat, Value);
}

void TxrReportReportOptions::SetPaperSourceName(const QString& Value)
{
    SetModelField(FReport, this, "PaperSourceName", FPaperSourceName, Value);
}

void TxrReportReportOptions::SetDuplexMode(TDuplexMode Value)
{
    SetModelField(FReport, this, "DuplexMode", FDuplexMode, Value);
}

void TxrReportReportOptions::SetGroupingExpression1(const QString& Value)
{
    SetModelField(FReport, this, "GroupingExpression1", FGroupingExpression1, Value);
}

void TxrReportReportOptions::SetGroupingExpression2(const QString& Value)
{
    SetModelField(FReport, this, "GroupingExpression2", FGroupingExpression2, Value);
}

void TxrReportReportOptions::SetGroupingExpression3(const QString& Value)
{
    SetModelField(FReport, this, "GroupingExpression3", FGroupingExpression3, Value);
}

// This number is also the first part of ReportVersion, so the dotted text changes with it; the
// next three setters do the same for the other parts.
void TxrReportReportOptions::SetReportMajorVersion(qint32 Value)
{
    SetModelField(FReport, this, "ReportMajorVersion", FReportMajorVersion, Value);
}

void TxrReportReportOptions::SetReportMinorVersion(qint32 Value)
{
    SetModelField(FReport, this, "ReportMinorVersion", FReportMinorVersion, Value);
}

void TxrReportReportOptions::SetReportReleaseVersion(qint32 Value)
{
    SetModelField(FReport, this, "ReportReleaseVersion", FReportReleaseVersion, Value);
}

void TxrReportReportOptions::SetReportBuildVersion(qint32 Value)
{
    SetModelField(FReport, this, "ReportBuildVersion", FReportBuildVersion, Value);
}


// Unlike the plain setters, this one also tells the report's listener. The early return keeps the
// listener from being called when nothing changes.
void TxrReportReportOptions::SetEnableColumns(bool Value)
{
    if (Value == FEnableColumns)
        return;
    // The lambda should do no more than assign: to build an undo command it may be run once just
    // to learn the new value, after which the old one is put back. The notification therefore
    // comes after it, when the change is final.
    ChangeModelProperty(FReport, this, "EnableColumns", [&] { FEnableColumns = Value; }, false);
    if (FReport && FReport->OnUpdateColumnsState)
        FReport->OnUpdateColumnsState(FReport);
}

// Keeps the four engine version numbers in step with the text. An undo writes the old text through
// this setter again, so the numbers are parsed anew then too.
void TxrReportReportOptions::SetEngineVersion(const QString& Value)
{
    if (Value == FEngineVersion)
        return;
    ChangeModelProperty(FReport, this, "EngineVersion", [&] { FEngineVersion = Value; });
    ParseVersionString(FEngineVersion, FReportEngineMajorVersion, FReportEngineMinorVersion,
                       FReportEngineReleaseVersion, FReportEngineBuildVersion);
}

// Compares the whole text, so a different order or a changed initial value counts as a change. The
// working values are not refreshed; that takes another BeginVariableValues.
void TxrReportReportOptions::SetVariables(const rtl::TStringList& Value)
{
    if (Value.Text() == FVariables.Text())
        return;
    ChangeModelProperty(FReport, this, "Variables", [&] { SetVariableLines(FVariables, Value); });
}

QString TxrReportReportOptions::ReportVersion() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(FReportMajorVersion)
        .arg(FReportMinorVersion)
        .arg(FReportReleaseVersion)
        .arg(FReportBuildVersion);
}

void TxrReportReportOptions::SetReportVersion(const QString& Value)
{
    if (Value == ReportVersion())
        return;
    qint32 major = 0, minor = 0, release = 0, build = 0;
    ParseVersionString(Value, major, minor, release, build);
    // With no report, a locked one or undo switched off, there is nothing to record and the fields
    // are written at once. Otherwise each part goes through its own setter and is changed under
    // its own property name.
    if (!FReport || FReport->LockCount() > 0 || !FReport->UseUndoRedo()) {
        FReportMajorVersion = major;
        FReportMinorVersion = minor;
        FReportReleaseVersion = release;
        FReportBuildVersion = build;
    } else {
        SetReportMajorVersion(major);
        SetReportMinorVersion(minor);
        SetReportReleaseVersion(release);
        SetReportBuildVersion(build);
    }
    // The direct branch bypasses the setters, so the report is marked as modified here for both
    // branches.
    if (FReport)
        FReport->SetModified(true);
}
