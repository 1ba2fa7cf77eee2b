#pragma once
// The base of every object that a template prints and of the thirteen bands: geometry
// in millimetres (streamed) and screen pixels (derived), borders, brush and pen,
// colour texts, hyperlink and hint, a highlight condition and two scripts. One entry,
// Draw, records the object into the page stream, reads it back or draws it, as the
// object's state says.

#include "platform/components/Classes.h"
#include "platform/graphics/Geometry.h"
#include "xrreport/model/xrReportTypes.h"

#include <functional>

namespace rtl {
class TBitmap;
class TCanvas;
}
class TXRCustomReport;

using TXRDrawEvent = std::function<void(rtl::TPersistent* Sender)>;

class TXRPrintable : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    // AOwner: a report, a band or none (while a template loads, the loading report or
    // its band becomes the owner).
    explicit TXRPrintable(rtl::TComponent* AOwner) : TXRPrintable(AOwner, StaticClassInfo()) {}
    ~TXRPrintable() override;

    void SetName(const QString& Value) override;
    void Assign(const rtl::TPersistent* Source) override;
    virtual void SetToDefaults();
    virtual bool IsOnPaper();
    virtual rtl::TRect GetForegroundRect();
    virtual void GetBitmap(bool IncludeBk, rtl::TBitmap* Bmp);
    // What the foreground GetBitmap draws without the background is drawn from: equal
    // keys draw equal pictures, so one drawn before serves. Empty where the picture
    // holds more than a few values say (a stored picture, a text).
    virtual QByteArray ForegroundKey() { return {}; }
    virtual void Prepare(rtl::TRect& OutRect, bool& AVisible);
    virtual void DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect);
    virtual void Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible);
    // Runs the OnPrint script against the rectangle and the visible flag.
    void OnPrintEvent(rtl::TRect& R, bool& AVisible);
    void SetZOrder(int Position);
    void ChangeName(const QString& NewName);

    TXRCustomReport* OwnReport() const { return FOwnReport; }
    void SetOwnReport(TXRCustomReport* Value) { FOwnReport = Value; }
    TXRObjectState ObjectState() const { return FObjectState; }
    void SetObjectState(TXRObjectState Value) { FObjectState = Value; }
    bool IsHighlighted() const { return FIsHighlighted; }
    rtl::TRect ClientRect() const { return {FLeftPix, FTopPix, FLeftPix + FWidthPix, FTopPix + FHeightPix}; }
    TXRDrawEvent OnDraw;

    quint16 Frame() const { return FFrame; }
    void SetFrame(quint16 Value);
    bool LeftBorderVisible() const { return FLeftBorderVisible; }
    void SetLeftBorderVisible(bool Value);
    bool RightBorderVisible() const { return FRightBorderVisible; }
    void SetRightBorderVisible(bool Value);
    bool TopBorderVisible() const { return FTopBorderVisible; }
    void SetTopBorderVisible(bool Value);
    bool BottomBorderVisible() const { return FBottomBorderVisible; }
    void SetBottomBorderVisible(bool Value);
    qint32 BrushColor() const { return FBrushColor; }
    virtual void SetBrushColor(qint32 Value);
    qint32 BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(qint32 Value);
    qint32 PenColor() const { return FPenColor; }
    void SetPenColor(qint32 Value);
    qint32 PenMode() const { return FPenMode; }
    void SetPenMode(qint32 Value);
    qint32 PenStyle() const { return FPenStyle; }
    void SetPenStyle(qint32 Value);
    qint32 PenWidth() const { return FPenWidth; }
    void SetPenWidth(qint32 Value);
    QString OnPrint() const { return FOnPrint; }
    void SetOnPrint(const QString& Value);
    QString OnClick() const { return FOnClick; }
    void SetOnClick(const QString& Value);
    float LeftMM() const { return FLeftMM; }
    void SetLeftMM(float Value);
    float TopMM() const { return FTopMM; }
    void SetTopMM(float Value);
    float HeightMM() const { return FHeightMM; }
    void SetHeightMM(float Value);
    float WidthMM() const { return FWidthMM; }
    void SetWidthMM(float Value);
    bool AlignToParent() const { return FAlignToParent; }
    virtual void SetAlignToParent(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const QString& HyperLink() const { return FHyperLink; }
    void SetHyperLink(const QString& Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    QString HighlightCondition() const { return FHighlightCondition; }
    void SetHighlightCondition(const QString& Value);
    qint32 HighlightBrushColor() const { return FHighlightBrushColor; }
    void SetHighlightBrushColor(qint32 Value);
    qint32 HighlightBrushStyle() const { return FHighlightBrushStyle; }
    void SetHighlightBrushStyle(qint32 Value);
    qint32 HyperLinkType() const { return FHyperLinkType; }
    void SetHyperLinkType(qint32 Value);
    const QString& LineColor() const { return FLineColor; }
    void SetLineColor(const QString& Value);
    const QString& BackgroundColor() const { return FBackgroundColor; }
    virtual void SetBackgroundColor(const QString& Value);
    QString HighlightBackgroundColor() const { return FHighlightBackgroundColor; }
    void SetHighlightBackgroundColor(const QString& Value);

    qint32 LeftPix() const { return FLeftPix; }
    void SetLeftPix(qint32 Value);
    qint32 TopPix() const { return FTopPix; }
    void SetTopPix(qint32 Value);
    qint32 WidthPix() const { return FWidthPix; }
    void SetWidthPix(qint32 Value);
    qint32 HeightPix() const { return FHeightPix; }
    void SetHeightPix(qint32 Value);
    // A preview's pixel geometry: stored as it is, with no undo step, no millimetre
    // update and the report's Modified flag untouched.
    void StorePixelsPlain(qint32 Left, qint32 Top, qint32 Width, qint32 Height)
    {
        FLeftPix = Left;
        FTopPix = Top;
        FWidthPix = Width;
        FHeightPix = Height;
    }

    // Stored rules that depend on the engine's major version.
    bool IsLegacyFrameStored() const;
    bool IsLegacyColorStored() const;
    bool IsColorTextStored() const;

protected:
    // Descendants pass their own class: the constructor names the object after it
    // (its name less the first three letters, then the lowest free number).
    TXRPrintable(rtl::TComponent* AOwner, const rtl::TClassInfo& Class);
    // Draw's first steps: Prepare, then the visible byte written or read as the state says.
    void PrepareVisible(rtl::TRect& OutRect, bool& AVisible);
    // Fields that the frame record reads back into directly.
    friend void DrawPrintableFrame(rtl::TCanvas* Canvas, rtl::TRect& R, TXRPrintable& Printable);

    TXRCustomReport* FOwnReport = nullptr;
    TXRObjectState FObjectState = osInactive;
    bool FIsHighlighted = false;
    bool FVisible = true;
    bool FAlignToParent = false;
    quint16 FFrame = 0;
    bool FLeftBorderVisible = false, FRightBorderVisible = false, FTopBorderVisible = false,
         FBottomBorderVisible = false;
    qint32 FBrushColor = 0, FBrushStyle = 0, FPenColor = 0, FPenMode = 0, FPenStyle = 0, FPenWidth = 1;
    QString FOnPrint, FOnClick;
    qint32 FHyperLinkType = 0;
    QString FHyperLink, FHint, FHighlightCondition;
    qint32 FHighlightBrushColor = 0, FHighlightBrushStyle = 0;
    float FLeftMM = 0, FTopMM = 0, FHeightMM = 0, FWidthMM = 0;
    qint32 FLeftPix = 0, FTopPix = 0, FHeightPix = 0, FWidthPix = 0;
    QString FBackgroundColor, FHighlightBackgroundColor, FLineColor = QStringLiteral("#000000");

private:
    void setBorder(const char* Property, bool Value, bool& Field, quint16 Bit);
    void setMM(const char* Property, float Value, float& MM, qint32& Pix, bool Horizontal, bool Size);
    void setPix(const char* Property, qint32 Value, qint32& Pix, float& MM, bool Horizontal, bool Size);
    float pixInMM(bool Horizontal) const;
    // While a template loads, an object made without an owner (a band excepted) goes
    // to the loading report or to its band being read.
    static rtl::TComponent* ownerFor(rtl::TComponent* AOwner, const rtl::TClassInfo& Class);
};

