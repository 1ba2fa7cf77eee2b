#pragma once
// The report as a template: what a ".drq" file stores (the option objects, the
// thirteen bands with their objects, the free objects, the variables and the
// report-level fields of older templates), its text and binary forms, the upgrade of
// older templates and the listing of the expression function calls they make. The
// report object of the engine derives from it and adds the report functions, the
// preview, the formatting run and printing.

#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPropertyChanges.h"
#include "xrreport/model/xrTextSearch.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace rtl {
class TMemoryStream;
class TStream;
struct TStreamObject;
}
class TConnectionAttrs;

using TXRBeforeLoadEvent = std::function<void(rtl::TPersistent* Sender, const QString& AVersion, bool& NeedAbort)>;

// The report-level properties of templates of engine major version 3 and lower. They
// are read from such templates and emptied again when the template is upgraded; the
// current form keeps the same settings in the option objects.
struct TXRLegacyReportFields {
    QString DBUserName, DBPassword, DBName, DSName, SortOrder, Filter;
    TXRDataSourceType DataSourceType = dstBDE;
    bool Landscape = false;
    qint32 RecordsPerPage = 0;
    qint32 Columns = 1;
    QString PaperSizeName;
    bool ClearMargins = true;
    float LeftMarginMM = 0, RightMarginMM = 0, TopMarginMM = 0, BottomMarginMM = 0, ColumnSpaceMM = 0;
    bool EnableColumns = true;
    bool PrintIfBlank = false, SelectPrinter = false;
    QString Description, PrinterName, GroupExpression, SubgroupExpression1, SubgroupExpression2, FontName;
    qint32 FontCharset = 1;
    QString DocTitle, Author, ChangedBy, EngineVersion, Format, PaperSourceName;
    qint32 DuplexMode = 0;
    qint32 ReportMajorVersion = 1, ReportMinorVersion = 0, ReportReleaseVersion = 0, ReportBuildVersion = 0;
    // Report-level engine version numbers: nothing sets them (they decide whether the
    // legacy variables are stored).
    qint32 EngineMajorVersion = 0, EngineMinorVersion = 0, EngineReleaseVersion = 0, EngineBuildVersion = 0;
};

class TXRTemplateReport : public TXRCustomReport {
    RTL_DECLARE_CLASS()
public:
    explicit TXRTemplateReport(rtl::TComponent* AOwner = nullptr);
    ~TXRTemplateReport() override;

    void SetToDefaults();
    // Only another template report is copied; anything else is ignored.
    void Assign(const rtl::TPersistent* Source) override;
    // Empties the template; refused while a run writes the report's pages.
    void Clear();
    bool IsEmpty() const;
    void Sizing(qint32 W, qint32 H);
    qint32 BandWidth(int BandIndex) const;
    rtl::TRect BandRect(int BandIndex) const;

    // The calculator that evaluates the template's expressions, created and bound to
    // the report's function handlers when there is none; true when it was created.
    bool InitCalculator();
    TXrCalculator* Calculator() const { return FCalculator.get(); }

    // The legacy report-level variables and version.
    rtl::TStringList* Variables() { return &FVariables; }
    void SetVariables(const rtl::TStringList& Value);
    QString BeautifyVarName(const QString& VarName) const;
    QString ReportVersion() const;
    void SetReportVersion(const QString& Value);
    bool IsVariablesStored() const;
    TxrParamList* ParametersList() { return Parameters(); }
    TXRLegacyReportFields Legacy;

    // Design-time search over the free objects, then the bands in page order, each
    // followed by its objects.
    rtl::TComponent* FindNextObject(rtl::TComponent* StartComponent) const;
    rtl::TComponent* FindPrevObject(rtl::TComponent* StartComponent) const;
    rtl::TComponent* FindText(rtl::TComponent* StartComponent, const QString& Text, const QStringList& PropertyList,
                              const TTextSearchOptions& Options, QString& PropertyName) const;

    void LoadBuilder() { FUseUndoRedo = true; }
    void UnloadBuilder() { FUseUndoRedo = false; }

    // The template's forms; loading is refused while a run writes the report's pages.
    void SetTemplateFileName(const QString& Value) { setTemplateFileName(Value); }
    const rtl::TStringList& LastLoadingErrros() const { return FLastLoadingErrros; }
    QString AsText() const;
    void SetAsText(const QString& Value);
    void LoadFromFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void LoadFromStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void SaveToFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void SaveToStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);

    // Older templates: the version check of a refused load, the upgrade after reading,
    // the listing of the function calls of every expression-bearing property and the
    // rewrite of the old upper-case functions into the current ones.
    void CheckTemplateVersion(const QString& VersionText, qint32 Major, qint32 Minor, qint32 Release,
                              qint32 Build);
    void UpgradeLoadedTemplate(const QString& VersionText, qint32 Major, qint32 Minor, qint32 Release,
                               qint32 Build, bool WasEmpty);
    bool ListExpressionFunctions(const QString& sFuncs, bool PartialParse, bool DeterministicParams,
                                 TFunctionDescrs& List);
    bool ReplaceObsoleteFunctions();
    TXRReplaceObsoleteFunctionsEvent OnBeforeReplaceObsoleteFunctions;

    TXRBeforeLoadEvent OnBeforeLoad;
    // When set, the readers stop after the three option objects (nothing sets it).
    bool FNonVisualOnly = false;

protected:
    // Frees the calculator (a formatting run's is freed with its aggregates).
    void FreeCalculator() { FCalculator.reset(); }
    void destroyFreeObjects();

private:
    // The objects in document order (free objects, then each band in page order
    // followed by its objects).
    QVector<rtl::TComponent*> documentOrder() const;
    // Creates the object a template block or component names, owned by Parent: only
    // printable classes other than bands are placed; otherwise nothing is created and
    // the loading error names the class.
    TXRPrintable* createTemplateObject(const QString& ClassName, rtl::TComponent* Parent);
    // The component a template's object is read into: the report, an option object
    // or a band (each reset first, the band's objects destroyed; OwnName: they keep
    // their own names), else a new object of the current parent; the current parent
    // follows. None for a band name that is no band's, and for an object before any
    // parent.
    rtl::TComponent* templateComponent(const QString& ClassName, const QString& Name, rtl::TComponent*& Parent,
                                       bool& OwnName);
    void readText(const QString& Value, qint32 major);
    void readBinary(rtl::TMemoryStream& Stream);
    // The rest of a binary template after its version, read while loading.
    void readBinaryBody(rtl::TMemoryStream& Stream, qint32 major);
    void readBinaryObjects(rtl::TMemoryStream& Stream, rtl::TComponent* Parent);
    void writeBinary(rtl::TStream& Stream) const;
    // The end of a load in either form: the loading state is off, the lock released,
    // the undo lists cleared, and a report that now holds objects is no static one.
    void finishLoad();
    // Asks OnBeforeLoad, with the template's version text, whether to load it.
    bool loadRefused(qint32 Major, qint32 Minor, qint32 Release, qint32 Build);

    std::unique_ptr<TXrCalculator> FCalculator;
    rtl::TStringList FVariables;
    rtl::TStringList FLastLoadingErrros;
};

// The component-stream tree of a component without its nested objects: the template
// forms keep a band's objects beside it, not inside it.
rtl::TStreamObject OwnStreamObject(const rtl::TComponent& Component);

// Keeps a connection's password in its protected form for writing, and puts the clear
// one back on every exit.
class TPasswordSerializing {
public:
    explicit TPasswordSerializing(TConnectionAttrs* Attrs);
    ~TPasswordSerializing();
    TPasswordSerializing(const TPasswordSerializing&) = delete;
    TPasswordSerializing& operator=(const TPasswordSerializing&) = delete;

private:
    TConnectionAttrs* attrs_;
};
