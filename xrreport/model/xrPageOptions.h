#pragma once
// The page layout of a template ("PageOptions"): orientation, margins in millimetres,
// columns, records per page, paper name; beside them the screen metrics and page size
// in screen pixels that pages are laid out against, and the margins in pixels.

#include "platform/components/Classes.h"

class TXRCustomReport;

class TxrReportPageOptions : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    // The report is kept, not made the owner.
    explicit TxrReportPageOptions(rtl::TComponent* AOwner);

    void Assign(const rtl::TPersistent* Source) override;
    void SetToDefaults();
    float PixelsToMMHorz(qint32 Pix) const;
    float PixelsToMMVert(qint32 Pix) const;

    bool Landscape() const { return FLandscape; }
    void SetLandscape(bool Value);
    bool ClearMargins() const { return FClearMargins; }
    void SetClearMargins(bool Value);
    qint32 RecordsPerPage() const { return FRecordsPerPage; }
    void SetRecordsPerPage(qint32 Value);
    QString PaperSizeName() const { return FPaperSizeName; }
    void SetPaperSizeName(const QString& Value);
    qint32 ColumnCount() const { return FColumnCount; }
    void SetColumnCount(qint32 Value);
    float LeftMarginMM() const { return FLeftMarginMM; }
    void SetLeftMarginMM(float Value);
    float RightMarginMM() const { return FRightMarginMM; }
    void SetRightMarginMM(float Value);
    float TopMarginMM() const { return FTopMarginMM; }
    void SetTopMarginMM(float Value);
    float BottomMarginMM() const { return FBottomMarginMM; }
    void SetBottomMarginMM(float Value);
    float ColumnSpaceMM() const { return FColumnSpaceMM; }
    void SetColumnSpaceMM(float Value);

    qint32 osx() const { return Fosx; }
    qint32 osy() const { return Fosy; }
    qint32 PageW() const { return FPageW; }
    qint32 PageH() const { return FPageH; }
    qint32 TopMarginPix() const { return FTopMarginPix; }
    qint32 LeftMarginPix() const { return FLeftMarginPix; }
    qint32 BottomMarginPix() const { return FBottomMarginPix; }
    qint32 RightMarginPix() const { return FRightMarginPix; }
    qint32 ColumnSpace() const { return FColumnSpace; }
    // A preview's margins in pixels: stored as they are, no undo, Modified untouched.
    void StoreMarginPixelsPlain(qint32 Left, qint32 Top, qint32 Right, qint32 Bottom)
    {
        FLeftMarginPix = Left;
        FTopMarginPix = Top;
        FRightMarginPix = Right;
        FBottomMarginPix = Bottom;
    }
    float ScreenPixInMMx() const { return FScreenPixInMMx; }
    float ScreenPixInMMy() const { return FScreenPixInMMy; }

    TXRCustomReport* FReport = nullptr;
    float FScreenPixInMMx = 0, FScreenPixInMMy = 0;
    qint32 FLoadedScreenPixelsPerInchX = 0, FLoadedScreenPixelsPerInchY = 0;
    qint32 FWidthPix = 0, FHeightPix = 0;
    qint32 Fosx = 0, Fosy = 0;
    qint32 FPageW = 0, FPageH = 0;

private:
    void setMargin(const char* Property, float Value, float& MM, qint32& Pix, float PixInMM);

    bool FLandscape = false, FClearMargins = true;
    qint32 FRecordsPerPage = 0;
    QString FPaperSizeName;
    qint32 FColumnCount = 1;
    float FLeftMarginMM = 14, FRightMarginMM = 14, FTopMarginMM = 14, FBottomMarginMM = 14, FColumnSpaceMM = 0;
    qint32 FTopMarginPix = 0, FLeftMarginPix = 0, FBottomMarginPix = 0, FRightMarginPix = 0, FColumnSpace = 0;
};
