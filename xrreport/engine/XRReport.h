#pragma once
// The report object: a template (the model's template report) with the report
// functions its expressions call, the preview set-up of its data and geometry, the
// formatting run that lays its records out into the page stream, static reports, page
// drawing and the printer's settings.

#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/xrPreviewWarnings.h"
#include "xrreport/model/xrTemplateReport.h"
#include "xrreport/pages/xrPreparedPages.h"

#include <functional>
#include <memory>

namespace rtl {
class TCanvas;
}
class TXRDBStats;
class TXRPageImage;

// The report functions that aggregate a dataset's rows, as a comma list.
extern const QString AggregateFunctionNames;

using TXRAfterFormatPageEvent = std::function<void(rtl::TPersistent* Sender, qint32 PageCount, bool& NeedAbort)>;
using TXRFormatProgressEvent = std::function<void(rtl::TPersistent* Sender, qint32 RecCount)>;
using TXRBeforePreviewEvent =
    std::function<void(rtl::TPersistent* Sender, const TWarningDescrs& WarningDescrs, bool& NeedAbort)>;

class TXRReport : public TXRTemplateReport {
    RTL_DECLARE_CLASS()
public:
    explicit TXRReport(rtl::TComponent* AOwner = nullptr);
    ~TXRReport() override;

    // The static report's header and file; reading a header empties the report first.
    void HeaderToStream(rtl::TStream& Stream);
    void HeaderFromStream(rtl::TStream& Stream, bool Skip);
    void HeaderFromFile(const QString& FileName);
    qint64 SaveStaticReport(const QString& FileName);
    // What the exporters read of the prepared pages.
    TxrPreparedPages PreparedPages() { return TxrPreparedPages(*this); }

    QString ExpressionValue(const QString& Expression, const rtl::TComponent* Component) override;
    void FreeTempResources();
    void GetFunctionParamCount(TXrCalculator* Sender, const QString& FunctionName, int& FunctionParamCount,
                               TFunctionParamDefs& FunctionParamDefs) override;
    void GetFunctionValue(TXrCalculator* Sender, const QString& FunctionName, const TFunctionParams& FunctionParams,
                          TFunctionValue& FunctionValue, bool& CancelCalcExpression, QString& ErrMsg) override;
    // The printer's duplex mode and paper source, the paper and the printer's defaults
    // (the arguments win over the report's own values).
    void ApplyPrinterSettings(TDuplexMode DuplexMode, const QString& PaperSourceName) override;
    void ApplyPageSettings(const QString& PaperSizeName);
    void ResetPrinterSettings();

    // Page drawing: a prepared page replayed onto any canvas, the preview's page
    // pictures or the printer; FVisible tells that a page has been shown on screen
    // since the preview was loaded.
    void DrawPageEx(rtl::TCanvas& Canvas, rtl::TCanvas* OuterFormCanvas, bool ToPrinter, qint32 PageNum,
                    qint32 AWidth, qint32 AHeight);
    void DrawPage(bool ToPrinter, bool OwnPrintMode, qint32 Current, qint32 ZoomFactor, TXRPageImage& Image1,
                  TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas);
    void DrawPreviewSmallFrame(TXRPageImage& SmallImage, qint32 ZoomFactor);
    bool FVisible = false;

    // ---- Preview set-up and warnings ----
    // Opens or re-applies the data, converts the geometry to pixels for these screen
    // factors, starts the variables' current values and opens the page stream: a new
    // private page file at PageFile (one of the engine's own names when empty).
    void LoadPreview(float ScreenPixInMMx, float ScreenPixInMMy, const QString& PageFile,
                     const rtl::TStringList* VarInitValues);
    // Undoes what LoadPreview applied to the data and closes the page file, which
    // frees it.
    void UnloadPreview();
    void CollectPreviewWarnings(TWarningDescrs& WarningDescrs);
    // The name the page file goes by; the file never stands under it in its folder.
    const QString& PageFileName() const { return FPageFileName; }
    // The page stream a static report is read from instead of its file; the report
    // frees it (on destruction) only when DestroyExternalStream is set.
    rtl::TStream* ExternalStream = nullptr;
    bool DestroyExternalStream = false;

    // Registers the aggregates that the listed calls use.
    void PrepareAggregates(const TFunctionDescrs& FunctionDescrs);
    TXRDBStats* DBStats() const { return FDBStats.get(); }

    // ---- the formatting run, page layout and double pass ----
    // Lays the loaded template's records out into the page stream on the given device
    // metrics; false when the caller or the template's handlers aborted. No page is
    // drawn: a window that shows the pages draws page 1 itself (DrawFirstPage),
    // which it may also be handed to do while the run goes on (page 1 is complete when
    // page 2 opens).
    using TFirstPageDrawer = std::function<void()>;
    bool FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues,
                      const TFirstPageDrawer& DrawFirstPage = {});
    // The formatting run of the preview on the process's device metrics: Image1 is
    // the page image page 1 is shown in and Image2 (optional) the zoomed one; without
    // Image1 no page is drawn.
    bool FormatPages(qint32 ZoomFactor, TXRPageImage* Image1, TXRPageImage* Image2 = nullptr,
                     rtl::TCanvas* PreviewFormCanvas = nullptr, const rtl::TStringList* VarInitValues = nullptr);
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

    // The run's values that the report functions and the host read: the page shown
    // and the page count, the records, the running record and group numbers.
    qint32 CurrentPage = 0;
    qint32 PageCount = 0;
    qint32 FRecordCount = 0;
    qint32 FGroup1RecNo = 0, FGroup2RecNo = 0, FGroup3RecNo = 0;
    qint32 FGroup1Number = 0, FGroup2Number = 0, FGroup3Number = 0;
    qint32 FPageRecNo = 0;

    TNotifyEvent OnDestroy;

private:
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
};
