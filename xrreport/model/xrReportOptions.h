/*
 * Keeps the settings as fields with defaults, read through inline getters and changed through
 * setters. The variables exist twice: FVariables holds the definitions as NAME=initial value
 * lines, while a run works on a second list that is there only between BeginVariableValues and
 * EndVariableValues. Code that wants the current values therefore has to run inside that pair. The
 * report the settings belong to is reached through FReport, a plain pointer that this object does
 * not own.
 */
#pragma once
// The report-wide settings of a template ("ReportOptions"): default font, document
// title, printing choices, descriptive texts, engine and report versions, grouping
// expressions and the report's variables with their values during a run.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/model/xrReportTypes.h"

#include <memory>

class TXRCustomReport;

class TxrReportReportOptions : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    // The report is kept, not made the owner.
    explicit TxrReportReportOptions(rtl::TComponent* AOwner);
    ~TxrReportReportOptions() override;

    void Assign(const rtl::TPersistent* Source) override;
    void SetToDefaults();

    QString BeautifyVarName(const QString& VarName) const;
    // GetExpressionDataType asks for the prefixed form with "_" as the separator and looks the
    // words of an expression up in the result, so a change of this format also changes which words
    // count as known there.
    QString VarsCommaSeparated(bool WithPrefix, QChar PrefixSeparator) const;
    QString GetVariableValue(const QString& Name) const;
    void SetVariableValue(const QString& Name, const QString& Value);
    // The current values of a run (a copy of the definition lines); none outside a run.
    rtl::TStringList* VariableValues() const { return FVariableValues.get(); }
    // Goes before the first use of VariableValues in a run, since that getter returns null while
    // no list exists.
    void BeginVariableValues();
    // Destroys the run's list, so a pointer taken earlier from VariableValues must not be used
    // after this. A second call does no harm, as there is nothing left to free.
    void EndVariableValues() { FVariableValues.reset(); }

    QString FontName() const { return FFontName; }
    void SetFontName(const QString& Value) { FFontName = Value; }
    qint32 FontCharset() const { return FFontCharset; }
    void SetFontCharset(qint32 Value) { FFontCharset = Value; }
    QString DocumentTitle() const { return FDocumentTitle; }
    void SetDocumentTitle(const QString& Value);
    bool EnableColumns() const { return FEnableColumns; }
    void SetEnableColumns(bool Value);
    bool BoolAsCheckboxes() const { return FBoolAsCheckboxes; }
    void SetBoolAsCheckboxes(bool Value);
    bool PrintIfBlank() const { return FPrintIfBlank; }
    void SetPrintIfBlank(bool Value);
    bool TrimTrailingSpaces() const { return FTrimTrailingSpaces; }
    void SetTrimTrailingSpaces(bool Value);
    bool SelectPrinter() const { return FSelectPrinter; }
    void SetSelectPrinter(bool Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value);
    QString PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString& Value);
    qint32 PrinterCopies() const { return FPrinterCopies; }
    void SetPrinterCopies(qint32 Value);
    QString Author() const { return FAuthor; }
    void SetAuthor(const QString& Value);
    QString ChangedBy() const { return FChangedBy; }
    void SetChangedBy(const QString& Value);
    QString EngineVersion() const { return FEngineVersion; }
    void SetEngineVersion(const QString& Value);
    TxrReportFormat Format() const { return FFormat; }
    void SetFormat(TxrReportFormat Value);
    QString PaperSourceName() const { return FPaperSourceName; }
    void SetPaperSourceName(const QString& Value);
    TDuplexMode DuplexMode() const { return FDuplexMode; }
    void SetDuplexMode(TDuplexMode Value);
    QString GroupingExpression1() const { return FGroupingExpression1; }
    void SetGroupingExpression1(const QString& Value);
    QString GroupingExpression2() const { return FGroupingExpression2; }
    void SetGroupingExpression2(const QString& Value);
    QString GroupingExpression3() const { return FGroupingExpression3; }
    void SetGroupingExpression3(const QString& Value);
    // Points at the member itself: the caller can edit the definitions in place, without passing
    // through SetVariables, and must not delete the list or keep the pointer longer than this
    // object.
    rtl::TStringList* Variables() { return &FVariables; }
    const rtl::TStringList& VariablesList() const { return FVariables; }
    void SetVariables(const rtl::TStringList& Value);
    QString ReportVersion() const;
    void SetReportVersion(const QString& Value);
    qint32 ReportMajorVersion() const { return FReportMajorVersion; }
    void SetReportMajorVersion(qint32 Value);
    qint32 ReportMinorVersion() const { return FReportMinorVersion; }
    void SetReportMinorVersion(qint32 Value);
    qint32 ReportReleaseVersion() const { return FReportReleaseVersion; }
    void SetReportReleaseVersion(qint32 Value);
    qint32 ReportBuildVersion() const { return FReportBuildVersion; }
    void SetReportBuildVersion(qint32 Value);

    // Null until it is set from outside or by the constructor, and never deleted through this
    // member's type.
    TXRCustomReport* FReport = nullptr;
    qint32 FReportEngineMajorVersion = 4;
    qint32 FReportEngineMinorVersion = 0;
    qint32 FReportEngineReleaseVersion = 2;
    qint32 FReportEngineBuildVersion = 1;

private:
    // Null means that no run is using variables. The object owns the list and frees it with itself
    // if a run was not ended.
    std::unique_ptr<rtl::TStringList> FVariableValues;
    QString FFontName;
    qint32 FFontCharset = 1;
    bool FEnableColumns = true;
    bool FBoolAsCheckboxes = false;
    bool FPrintIfBlank = false;
    bool FTrimTrailingSpaces = true;
    bool FSelectPrinter = false;
    QString FDescription, FPrinterName, FDocumentTitle, FAuthor, FChangedBy, FEngineVersion;
    TxrReportFormat FFormat = rfText;
    QString FPaperSourceName;
    TDuplexMode FDuplexMode = dpmNone;
    QString FGroupingExpression1, FGroupingExpression2, FGroupingExpression3;
    rtl::TStringList FVariables;
    qint32 FReportMajorVersion = 1, FReportMinorVersion = 0, FReportReleaseVersion = 0, FReportBuildVersion = 0;
    qint32 FPrinterCopies = 1;
};
