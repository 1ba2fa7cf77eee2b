#pragma once
// The report object: one template (its options, thirteen bands, printed objects and
// the report-level properties of older templates), its expressions evaluated by its
// own calculator, and the template read and written in its text and binary forms.

#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrPreviewWarnings.h"
#include "xrreport/xrPropertyChanges.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace rtl {
class TCanvas;
class TMemoryStream;
struct TStreamObject;
}
class TConnectionAttrs;
class TXRDBStats;
namespace rtl {
class TCanvas;
}
class TXRPageImage;

using TXRAfterFormatPageEvent = std::function<void(rtl::TPersistent* Sender, qint32 PageCount, bool& NeedAbort)>;
using TXRFormatProgressEvent = std::function<void(rtl::TPersistent* Sender, qint32 RecCount)>;
using TXRBeforePreviewEvent =
    std::function<void(rtl::TPersistent* Sender, const TWarningDescrs& WarningDescrs, bool& NeedAbort)>;
using TXRBeforeLoadEvent = std::function<void(rtl::TPersistent* Sender, const QString& AVersion, bool& NeedAbort)>;

// A run writes its pages while it lets the window handle events: nothing may replace
// or free the stream under it.
inline const QString FormattingInProgressMessage =
    QStringLiteral("The report is being formatted; wait until formatting ends.");
// Raises the message above while a run is in progress.
void RaiseWhileFormatting();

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

class TXRReport : public TXRCustomReport {
    RTL_DECLARE_CLASS()
public:
    explicit TXRReport(rtl::TComponent* AOwner = nullptr);
    ~TXRReport() override;

    void SetToDefaults();
    // Only another report is copied; anything else is ignored.
    void Assign(const rtl::TPersistent* Source) override;
    void Clear();
    bool IsEmpty() const;
    void Sizing(qint32 W, qint32 H);

    // The static report's header and file; reading a header empties the report first.
    void HeaderToStream(rtl::TStream& Stream);
    void HeaderFromStream(rtl::TStream& Stream, bool Skip);
    void HeaderFromFile(const QString& FileName);
    qint64 SaveStaticReport(const QString& FileName);
    qint32 BandWidth(int BandIndex) const;
    rtl::TRect BandRect(int BandIndex) const;

    QString ExpressionValue(const QString& Expression, const rtl::TComponent* Component) override;
    // Creates and binds the calculator when there is none.
    bool InitCalculator();
    TXrCalculator* Calculator() const { return FCalculator.get(); }
    void FreeTempResources();
    void GetFunctionParamCount(TXrCalculator* Sender, const QString& FunctionName, int& FunctionParamCount,
                               TFunctionParamDefs& FunctionParamDefs) override;
    void GetFunctionValue(TXrCalculator* Sender, const QString& FunctionName, const TFunctionParams& FunctionParams,
                          TFunctionValue& FunctionValue, bool& CancelCalcExpression, QString& ErrMsg) override;
    // The printer's duplex mode and paper source, the paper and the printer's defaults
    // (the arguments win over the report's own values).
    void ApplyPrinterSettings(int DuplexMode, const QString& PaperSourceName) override;
    void ApplyPageSettings(const QString& PaperSizeName);
    void ResetPrinterSettings();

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
                              bool Down, bool MatchCase, bool WholeWord, QString& PropertyName) const;

    // Page drawing (xrPageDrawing.cpp): a prepared page replayed onto any canvas, the
    // preview's page pictures or the printer; FVisible tells that a page has been
    // shown on screen since the preview was loaded.
    void DrawPageEx(rtl::TCanvas& Canvas, rtl::TCanvas* OuterFormCanvas, bool ToPrinter, qint32 PageNum,
                    qint32 AWidth, qint32 AHeight);
    void DrawPage(bool ToPrinter, bool OwnPrintMode, qint32 Current, qint32 ZoomFactor, TXRPageImage& Image1,
                  TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas);
    void DrawPreviewSmallFrame(TXRPageImage& SmallImage, qint32 ZoomFactor);
    bool FVisible = false;

    void LoadBuilder() { FUseUndoRedo = true; }
    void UnloadBuilder() { FUseUndoRedo = false; }

    void SetTemplateFileName(const QString& Value) { setTemplateFileName(Value); }
    const rtl::TStringList& LastLoadingErrros() const { return FLastLoadingErrros; }
    QString AsText() const;
    void SetAsText(const QString& Value);
    void LoadFromFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void LoadFromStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void SaveToFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void SaveToStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);

    // ---- Preview set-up, warnings, report functions and template migration ----
    // Opens or re-applies the data, converts the geometry to pixels for these screen
    // factors, starts the variables' current values and opens the page stream: a new
    // private page file at PageFile (one of the engine's own names when empty).
    void LoadPreview(float ScreenPixInMMx, float ScreenPixInMMy, const QString& PageFile,
                     const rtl::TStringList* VarInitValues);
    // Undoes what LoadPreview applied to the data and deletes the page file.
    void UnloadPreview();
    void CollectPreviewWarnings(TWarningDescrs& WarningDescrs);
    const QString& PageFileName() const { return FPageFileName; }
    // The page stream a static report is read from instead of its file; the report
    // frees it (on destruction) only when DestroyExternalStream is set.
    rtl::TStream* ExternalStream = nullptr;
    bool DestroyExternalStream = false;
    qint32 CurrentPage = 0;
    qint32 PageCount = 0;
    qint32 FRecordCount = 0;
    // The running record numbers that the report functions read.
    qint32 FGroup1RecNo = 0, FGroup2RecNo = 0, FGroup3RecNo = 0;
    qint32 FGroup1Number = 0, FGroup2Number = 0, FGroup3Number = 0;

    // Registers the aggregates that the listed calls use.
    void PrepareAggregates(const TFunctionDescrs& FunctionDescrs);
    TXRDBStats* DBStats() const { return FDBStats.get(); }

    void CheckTemplateVersion(const QString& VersionText, qint32 Major, qint32 Minor, qint32 Release,
                              qint32 Build);
    void UpgradeLoadedTemplate(const QString& VersionText, qint32 Major, qint32 Minor, qint32 Release,
                               qint32 Build, bool WasEmpty);
    bool ListExpressionFunctions(const QString& sFuncs, bool PartialParse, bool DeterministicParams,
                                 TFunctionDescrs& List);
    bool ReplaceObsoleteFunctions();
    TXRReplaceObsoleteFunctionsEvent OnBeforeReplaceObsoleteFunctions;

    // ---- the formatting run, page layout and double pass ----
    // Lays the loaded template's records out into the page stream; false when the
    // caller or the template's handlers aborted. Image1 is the page image the objects
    // are measured on and page 1 is shown in; Image2 (optional) the zoomed one.
    // Without Image1 the objects are measured on a small image of the run's own and no
    // page is drawn.
    bool FormatPages(qint32 ZoomFactor, TXRPageImage* Image1, TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas,
                     const rtl::TStringList* VarInitValues);
    // The lowest bottom, in band pixels, that the band's stretching objects need.
    qint32 MaxBottom(int BandIndex, rtl::TCanvas* Canvas);
    // Marks the objects whose texts wait for the second pass: every use of
    // "page_count", and every use whose first argument is "2".
    void MarkDoublePassUses(const TFunctionDescrs& Uses);
    // Rewrites one provisional text in place with its final value, at its old length.
    void ApplyDoublePassValue(const TDoublePassAnchor& Anchor);
    TXRBeforePreviewEvent OnBeforePreview;
    TXRAfterFormatPageEvent OnAfterFormatPage;
    TXRFormatProgressEvent OnFormatProgress;
    qint32 FPageRecNo = 0;

    TXRBeforeLoadEvent OnBeforeLoad;
    TNotifyEvent OnDestroy;
    // When set, the readers stop after the three option objects (nothing sets it).
    bool FNonVisualOnly = false;

private:
    // The objects in document order (free objects, then each band in page order
    // followed by its objects).
    QVector<rtl::TComponent*> documentOrder() const;
    void destroyFreeObjects();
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
    // The report functions' values, by kind.
    void reportFunctionValue(const QString& Name, const QString& FunctionName, const TFunctionParams& Params,
                             TFunctionValue& Value);
    QString internalProperty(const QString& Text) const;
    void datasetFunctionValue(const QString& Name, const TFunctionParams& Params, TFunctionValue& Value);
    void fieldFunctionValue(const QString& Name, const QString& Field, const TFunctionParams& Params,
                            TFunctionValue& Value);
    void aggregateValue(const QString& Name, qint32 Level, const QString& Field, const QString& Condition,
                        TFunctionValue& Value);
    void queryResult(const QString& SQL, TFunctionValue& Value);

    std::unique_ptr<TXRDBStats> FDBStats;
    std::unique_ptr<rtl::TStream> FPageStream;
    QString FPageFileName;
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
