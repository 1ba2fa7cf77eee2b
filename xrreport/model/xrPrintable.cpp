/*
 * Carries the streaming declarations, setters, geometry and drawing steps that printable objects
 * share. The setters keep paired fields in step: frame bits with border flags, colour indexes with
 * colour texts, millimetres with pixels. Changes are routed through the owning report, which the
 * constructor finds from the owner, and the geometry setters do nothing without one. Draw first
 * lets Prepare settle highlighting, handler and script, then writes or reads the visible byte, and
 * goes on to frame and foreground only for a visible object. FObjectState selects between these
 * uses and has to be set before Draw is called.
 */
#include "xrreport/model/xrPrintable.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <QVector>

namespace {

// The stored rules follow the major number of the engine that writes the template.
QString legacyBackgroundText(qint32 index)
{
    // Index 0 means no background and gives an empty text. The other indexes count from one, so
    // index 1 takes ColorIndexToColor(0).
    return index != 0 ? ColorToHtml(ColorIndexToColor(index - 1)) : QString();
}

} // namespace

const rtl::TClassInfo& TXRPrintable::StaticClassInfo()
{
    // The table is built on the first call and shared by later ones.
    static const rtl::TClassInfo info = [] {
        using T = TXRPrintable;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRPrintable"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<T>());
        // StoredIf and Public qualify the property declared just before them, so they must move
        // together with it. The closing numbers agree with SetToDefaults, 1 for PenWidth and
        // Visible and 0 for the rest; keep the two in step.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("Frame"), TPropKind::UInt16, &T::Frame, &T::SetFrame, 0)
            .StoredIf(&T::IsLegacyFrameStored)
            .Ordinal(QStringLiteral("LeftBorderVisible"), TPropKind::Boolean, &T::LeftBorderVisible,
                     &T::SetLeftBorderVisible, 0)
            .Ordinal(QStringLiteral("RightBorderVisible"), TPropKind::Boolean, &T::RightBorderVisible,
                     &T::SetRightBorderVisible, 0)
            .Ordinal(QStringLiteral("TopBorderVisible"), TPropKind::Boolean, &T::TopBorderVisible,
                     &T::SetTopBorderVisible, 0)
            .Ordinal(QStringLiteral("BottomBorderVisible"), TPropKind::Boolean, &T::BottomBorderVisible,
                     &T::SetBottomBorderVisible, 0)
            .Ordinal(QStringLiteral("BrushColor"), TPropKind::Int32, &T::BrushColor, &T::SetBrushColor, 0)
            .StoredIf(&T::IsLegacyColorStored)
            .Ordinal(QStringLiteral("BrushStyle"), TPropKind::Int32, &T::BrushStyle, &T::SetBrushStyle, 0)
            .Ordinal(QStringLiteral("PenColor"), TPropKind::Int32, &T::PenColor, &T::SetPenColor, 0)
            .StoredIf(&T::IsLegacyColorStored)
            .Ordinal(QStringLiteral("PenMode"), TPropKind::Int32, &T::PenMode, &T::SetPenMode, 0)
            .Ordinal(QStringLiteral("PenStyle"), TPropKind::Int32, &T::PenStyle, &T::SetPenStyle, 0)
            .Ordinal(QStringLiteral("PenWidth"), TPropKind::Int32, &T::PenWidth, &T::SetPenWidth, 1)
            .String(QStringLiteral("OnPrint"), &T::OnPrint, &T::SetOnPrint)
            .String(QStringLiteral("OnClick"), &T::OnClick, &T::SetOnClick)
            .Float(QStringLiteral("LeftMM"), TPropKind::Single, &T::LeftMM, &T::SetLeftMM)
            .Float(QStringLiteral("TopMM"), TPropKind::Single, &T::TopMM, &T::SetTopMM)
            .Float(QStringLiteral("HeightMM"), TPropKind::Single, &T::HeightMM, &T::SetHeightMM)
            .Float(QStringLiteral("WidthMM"), TPropKind::Single, &T::WidthMM, &T::SetWidthMM)
            .Ordinal(QStringLiteral("AlignToParent"), TPropKind::Boolean, &T::AlignToParent, &T::SetAlignToParent, 0)
            .Ordinal(QStringLiteral("Visible"), TPropKind::Boolean, &T::Visible, &T::SetVisible, 1)
            .String(QStringLiteral("HyperLink"), &T::HyperLink, &T::SetHyperLink)
            .String(QStringLiteral("Hint"), &T::Hint, &T::SetHint)
            .String(QStringLiteral("HighlightCondition"), &T::HighlightCondition, &T::SetHighlightCondition)
            .Ordinal(QStringLiteral("HighlightBrushColor"), TPropKind::Int32, &T::HighlightBrushColor,
                     &T::SetHighlightBrushColor, 0)
            .StoredIf(&T::IsLegacyColorStored)
            .Ordinal(QStringLiteral("HighlightBrushStyle"), TPropKind::Int32, &T::HighlightBrushStyle,
                     &T::SetHighlightBrushStyle, 0)
            .Ordinal(QStringLiteral("HyperLinkType"), TPropKind::Int32, &T::HyperLinkType, &T::SetHyperLinkType, 0)
            .String(QStringLiteral("LineColor"), &T::LineColor, &T::SetLineColor)
            .StoredIf(&T::IsColorTextStored)
            .String(QStringLiteral("BackgroundColor"), &T::BackgroundColor, &T::SetBackgroundColor)
            .StoredIf(&T::IsColorTextStored)
            .String(QStringLiteral("HighlightBackgroundColor"), &T::HighlightBackgroundColor,
                    &T::SetHighlightBackgroundColor)
            .StoredIf(&T::IsColorTextStored)
            .Ordinal(QStringLiteral("LeftPix"), TPropKind::Int32, &T::LeftPix, &T::SetLeftPix)
            .Public()
            .Ordinal(QStringLiteral("TopPix"), TPropKind::Int32, &T::TopPix, &T::SetTopPix)
            .Public()
            .Ordinal(QStringLiteral("WidthPix"), TPropKind::Int32, &T::WidthPix, &T::SetWidthPix)
            .Public()
            .Ordinal(QStringLiteral("HeightPix"), TPropKind::Int32, &T::HeightPix, &T::SetHeightPix)
            .Public();
        return i;
    }();
    return info;
}

// Static because it runs in the constructor's initializer list, before the base object exists. A
// given owner wins, and a band keeps even a null one.
rtl::TComponent* TXRPrintable::ownerFor(rtl::TComponent* AOwner, const rtl::TClassInfo& Class)
{
    TXRCustomReport* loading = LoadingReport();
    if (AOwner || Class.InheritsFrom(TXRBand::StaticClassInfo()) || !loading)
        return AOwner;
    // A negative index means that no band is being read, so the object belongs to the report
    // itself.
    if (loading->LoadingBandIndex() < 0)
        return loading;
    return loading->Bands(loading->LoadingBandIndex());
}

TXRPrintable::TXRPrintable(rtl::TComponent* AOwner, const rtl::TClassInfo& Class)
    : rtl::TComponent(ownerFor(AOwner, Class))
{
    // The report is found either as the direct owner or through an owner that is itself printable,
    // such as a band. With another owner, or none, FOwnReport stays null.
    rtl::TComponent* owner = Owner();
    if (auto* report = dynamic_cast<TXRCustomReport*>(owner))
        FOwnReport = report;
    else if (auto* printable = dynamic_cast<TXRPrintable*>(owner))
        FOwnReport = printable->OwnReport();
    // This has to follow the search for FOwnReport: the unique name is looked up in that report,
    // and SetName notes it there. Bands get no name here.
    if (!Class.InheritsFrom(TXRBand::StaticClassInfo()))
        SetName(GetUniqueObjectName(FOwnReport, 0, Class.ClassName().mid(3), QString()));
    FObjectState = osInactive;
    FIsHighlighted = false;
    // Virtual calls do not reach descendants during construction, so a descendant with defaults of
    // its own must set them in its own constructor.
    TXRPrintable::SetToDefaults();
}

TXRPrintable::~TXRPrintable()
{
    // An empty new name tells the report that the name is gone. FOwnReport is used here, so it
    // must still point to a live report or have been cleared through SetOwnReport.
    if (FOwnReport && !Name().isEmpty())
        FOwnReport->NoteObjectName(this, Name(), QString());
}

void TXRPrintable::SetName(const QString& Value)
{
    // The old name is taken before the base class replaces it. Comparing with Name() instead of
    // Value means that the report hears only of a change that was really stored.
    const QString old = Name();
    rtl::TComponent::SetName(Value);
    if (FOwnReport && old != Name())
        FOwnReport->NoteObjectName(this, old, Name());
}

// Fields are written directly, with no undo step and no Modified mark. The name, owner, report and
// object state are left as they are.
void TXRPrintable::SetToDefaults()
{
    FFrame = 0;
    FLeftBorderVisible = FRightBorderVisible = FTopBorderVisible = FBottomBorderVisible = false;
    FBrushColor = FBrushStyle = FPenColor = FPenMode = FPenStyle = 0;
    FPenWidth = 1;
    FOnPrint.clear();
    FOnClick.clear();
    FLeftMM = FTopMM = FHeightMM = FWidthMM = 0;
    FLeftPix = FTopPix = FHeightPix = FWidthPix = 0;
    FAlignToParent = false;
    FVisible = true;
    FHyperLink.clear();
    FHint.clear();
    FHighlightCondition.clear();
    FHighlightBrushColor = FHighlightBrushStyle = FHyperLinkType = 0;
    // A line has a colour even by default, while an empty background text stands for no
    // background.
    FLineColor = QStringLiteral("#000000");
    FBackgroundColor.clear();
    FHighlightBackgroundColor.clear();
}

// Copies appearance, scripts and geometry, but not the name. Most fields are written directly; the
// pixel setters and SetAlignToParent go through the report's change handling.
void TXRPrintable::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TXRPrintable*>(Source);
    if (!source) {
        rtl::TComponent::Assign(Source);
        return;
    }
    FVisible = source->FVisible;
    // Setting pixels recomputes the millimetres with this object's own report scale, so the
    // source's exact millimetres are not carried over: at 4 pixels per millimetre, 10.1 mm held as
    // 40 pixels arrives as 10 mm. Without an own report these four calls change nothing.
    SetLeftPix(source->FLeftPix);
    SetTopPix(source->FTopPix);
    SetWidthPix(source->FWidthPix);
    SetHeightPix(source->FHeightPix);
    FBrushColor = source->FBrushColor;
    FBrushStyle = source->FBrushStyle;
    FPenColor = source->FPenColor;
    FPenMode = source->FPenMode;
    FPenStyle = source->FPenStyle;
    FPenWidth = source->FPenWidth;
    FFrame = source->FFrame;
    FLeftBorderVisible = source->FLeftBorderVisible;
    FRightBorderVisible = source->FRightBorderVisible;
    FTopBorderVisible = source->FTopBorderVisible;
    FBottomBorderVisible = source->FBottomBorderVisible;
    FOnPrint = source->FOnPrint;
    FOnClick = source->FOnClick;
    FHyperLink = source->FHyperLink;
    FHyperLinkType = source->FHyperLinkType;
    FHint = source->FHint;
    FHighlightCondition = source->FHighlightCondition;
    FHighlightBrushColor = source->FHighlightBrushColor;
    FHighlightBrushStyle = source->FHighlightBrushStyle;
    FBackgroundColor = source->FBackgroundColor;
    FLineColor = source->FLineColor;
    FHighlightBackgroundColor = source->FHighlightBackgroundColor;
    // Called instead of a plain copy so that a descendant's override runs too.
    SetAlignToParent(source->FAlignToParent);
}

bool TXRPrintable::IsLegacyFrameStored() const
{
    // The frame mask and the colour indexes end at different versions: a writer of major version 3
    // stores the Frame mask together with colour texts.
    return WriterMajorVersion() < 4;
}

bool TXRPrintable::IsLegacyColorStored() const
{
    return WriterMajorVersion() < 3;
}

bool TXRPrintable::IsColorTextStored() const
{
    // The exact opposite of IsLegacyColorStored, so a template gets each colour either as an index
    // or as a text, not both.
    return WriterMajorVersion() >= 3;
}

// ---- setters ----

void TXRPrintable::SetVisible(bool Value)
{
    // No second field depends on this value, so the helper can be given the field itself. Setters
    // that must keep two fields in step pass a lambda to ChangeModelProperty instead.
    SetModelField(FOwnReport, this, "Visible", FVisible, Value);
}

void TXRPrintable::SetBrushStyle(qint32 Value)
{
    SetModelField(FOwnReport, this, "BrushStyle", FBrushStyle, Value);
}

void TXRPrintable::SetPenMode(qint32 Value)
{
    SetModelField(FOwnReport, this, "PenMode", FPenMode, Value);
}

void TXRPrintable::SetPenStyle(qint32 Value)
{
    SetModelField(FOwnReport, this, "PenStyle", FPenStyle, Value);
}

void TXRPrintable::SetPenWidth(qint32 Value)
{
    SetModelField(FOwnReport, this, "PenWidth", FPenWidth, Value);
}

void TXRPrintable::SetHighlightBrushStyle(qint32 Value)
{
    SetModelField(FOwnReport, this, "HighlightBrushStyle", FHighlightBrushStyle, Value);
}

void TXRPrintable::SetHyperLink(const QString& Value)
{
    SetModelField(FOwnReport, this, "Hyperlink", FHyperLink, Value);
}

void TXRPrintable::SetHint(const QString& Value)
{
    SetModelField(FOwnReport, this, "Hint", FHint, Value);
}

void TXRPrintable::SetHighlightCondition(const QString& Value)
{
    SetModelField(FOwnReport, this, "HighlightCondition", FHighlightCondition, Value);
}

void TXRPrintable::SetOnPrint(const QString& Value)
{
    SetModelField(FOwnReport, this, "OnPrint", FOnPrint, Value);
}

void TXRPrintable::SetOnClick(const QString& Value)
{
    SetModelField(FOwnReport, this, "OnClick", FOnClick, Value);
}


// Bits 1, 2, 4 and 8 stand for left, right, top and bottom, so 5 turns on the left and top
// borders. Higher bits are kept in FFrame without a flag.
void TXRPrintable::SetFrame(quint16 Value)
{
    if (Value == FFrame)
        return;
    // Mask and flags change in one lambda, so they belong to a single property change. It captures
    // by reference and must therefore run before the call returns.
    ChangeModelProperty(FOwnReport, this, "Frame", [&] {
        FFrame = Value;
        FLeftBorderVisible = Value & 1;
        FRightBorderVisible = Value & 2;
        FTopBorderVisible = Value & 4;
        FBottomBorderVisible = Value & 8;
    });
}

// The reverse of SetFrame: one flag changes and its bit follows. With FFrame 5, hiding the top
// border (4) leaves 1, and showing the bottom one (8) gives 13. Bit must match the numbering in
// SetFrame and GetForegroundRect.
void TXRPrintable::setBorder(const char* Property, bool Value, bool& Field, quint16 Bit)
{
    if (Value == Field)
        return;
    ChangeModelProperty(FOwnReport, this, Property, [&] {
        Field = Value;
        FFrame = Value ? (FFrame | Bit) : (FFrame & ~Bit);
    });
}

void TXRPrintable::SetLeftBorderVisible(bool Value)
{
    setBorder("LeftBorderVisible", Value, FLeftBorderVisible, 1);
}

void TXRPrintable::SetRightBorderVisible(bool Value)
{
    setBorder("RightBorderVisible", Value, FRightBorderVisible, 2);
}

void TXRPrintable::SetTopBorderVisible(bool Value)
{
    setBorder("TopBorderVisible", Value, FTopBorderVisible, 4);
}

void TXRPrintable::SetBottomBorderVisible(bool Value)
{
    setBorder("BottomBorderVisible", Value, FBottomBorderVisible, 8);
}

void TXRPrintable::SetAlignToParent(bool Value)
{
    TXRCustomReport* report = FOwnReport;
    // The direct branch runs even when the value is unchanged, because setMM and setPix call this
    // with true to pin the left edge again.
    if (!report || report->LockCount() > 0 || !report->UseUndoRedo()) {
        FAlignToParent = Value;
        if (Value) {
            // Both units are written directly, since the left setters would call back into this
            // method. Turning alignment off does not restore the earlier left edge.
            FLeftPix = 0;
            FLeftMM = 0;
        }
    } else if (Value != FAlignToParent) {
        // The callback enters this method again and must then find the report locked or undo
        // switched off; otherwise it would take this branch once more.
        report->RunUndoableChange(this, "AlignToParent", [&] { SetAlignToParent(Value); });
    }
    if (report)
        report->SetModified(true);
}

// The text follows the index, but not the other way round: SetBackgroundColor leaves FBrushColor
// alone.
void TXRPrintable::SetBrushColor(qint32 Value)
{
    if (Value == FBrushColor)
        return;
    ChangeModelProperty(FOwnReport, this, "BrushColor", [&] {
        FBrushColor = Value;
        FBackgroundColor = legacyBackgroundText(Value);
    });
}

void TXRPrintable::SetBackgroundColor(const QString& Value)
{
    if (Value == FBackgroundColor)
        return;
    ChangeModelProperty(FOwnReport, this, "BackgroundColor", [&] { FBackgroundColor = NormalizeColorText(Value); });
}

void TXRPrintable::SetPenColor(qint32 Value)
{
    if (Value == FPenColor)
        return;
    ChangeModelProperty(FOwnReport, this, "PenColor", [&] {
        FPenColor = Value;
        // Unlike a brush index, a pen index is not shifted, because 0 is a real colour here: pen
        // index 3 takes ColorIndexToColor(3), brush index 3 takes ColorIndexToColor(2).
        FLineColor = ColorToHtml(ColorIndexToColor(Value));
    });
}

void TXRPrintable::SetLineColor(const QString& Value)
{
    if (Value == FLineColor)
        return;
    ChangeModelProperty(FOwnReport, this, "LineColor", [&] {
        FLineColor = NormalizeColorText(Value);
        // A line cannot be without a colour, so a text that normalizes to nothing becomes black.
        if (FLineColor.isEmpty())
            FLineColor = QStringLiteral("#000000");
    });
}

// Follows the same rule as SetBrushColor: index 0 clears the highlight background text.
void TXRPrintable::SetHighlightBrushColor(qint32 Value)
{
    if (Value == FHighlightBrushColor)
        return;
    ChangeModelProperty(FOwnReport, this, "HighlightBrushColor", [&] {
        FHighlightBrushColor = Value;
        FHighlightBackgroundColor = legacyBackgroundText(Value);
    });
}

void TXRPrintable::SetHighlightBackgroundColor(const QString& Value)
{
    if (Value == FHighlightBackgroundColor)
        return;
    ChangeModelProperty(FOwnReport, this, "HighlightBackgroundColor",
                        [&] { FHighlightBackgroundColor = NormalizeColorText(Value); });
}

void TXRPrintable::SetHyperLinkType(qint32 Value)
{
    // Only 0 to 2 are accepted, and a band is held at 0. The value is corrected before the
    // comparison, so 3 on an object that already has 0 changes nothing.
    if (Value < 0 || Value > 2 || dynamic_cast<TXRBand*>(this))
        Value = 0;
    if (Value == FHyperLinkType)
        return;
    ChangeModelProperty(FOwnReport, this, "HyperLinkType", [&] { FHyperLinkType = Value; });
}

// ---- geometry ----

float TXRPrintable::pixInMM(bool Horizontal) const
{
    // The caller must have checked FOwnReport. The horizontal and vertical scales are read
    // separately because they may differ.
    const TxrReportPageOptions* page = FOwnReport->PageOptions();
    return Horizontal ? page->ScreenPixInMMx() : page->ScreenPixInMMy();
}

void TXRPrintable::setMM(const char* Property, float Value, float& MM, qint32& Pix, bool Horizontal, bool Size)
{
    if (!FOwnReport)
        return;
    // Sizes stop at 0, while positions may be negative.
    if (Size && Value < 0)
        Value = 0;
    const qint32 pixels = MMToPixels(Value, pixInMM(Horizontal));
    // Pixels are compared as well, because they can be out of step with unchanged millimetres, for
    // instance after StorePixelsPlain.
    if (Value != MM || pixels != Pix) {
        TXRCustomReport* report = FOwnReport;
        // The same test as in SetAlignToParent, so the call below takes its direct branch.
        const bool direct = report->LockCount() > 0 || !report->UseUndoRedo();
        ChangeModelProperty(report, this, Property, [&] {
            MM = Value;
            Pix = pixels;
        }, false);
        // A horizontal change on an aligned object must not leave the left edge away from 0. The
        // call is virtual, so a descendant's alignment rule is applied as well.
        if (direct && Horizontal && FAlignToParent)
            SetAlignToParent(true);
    }
    // The report is marked even when the value was already the same; setPix differs in this.
    FOwnReport->SetModified(true);
}

// The counterpart of setMM: pixels are given and millimetres derived. An unchanged value returns
// at once, which leaves the stored millimetres unrounded.
void TXRPrintable::setPix(const char* Property, qint32 Value, qint32& Pix, float& MM, bool Horizontal, bool Size)
{
    if (!FOwnReport || Value == Pix)
        return;
    const qint32 before = Pix;
    const qint32 pixels = Size && Value < 1 ? 0 : Value;
    TXRCustomReport* report = FOwnReport;
    const bool direct = report->LockCount() > 0 || !report->UseUndoRedo();
    ChangeModelProperty(report, this, Property, [&] {
        Pix = pixels;
        // At 4 pixels per millimetre, 10 pixels give 2.5 mm.
        MM = float(pixels / double(pixInMM(Horizontal)));
    }, false);
    if (direct && Horizontal && FAlignToParent)
        SetAlignToParent(true);
    // Pix refers to the member, so this reads what was finally stored. A width of -5 set on an
    // object of width 0 passes the first check but is stored as 0, and does not mark the report
    // here.
    if (Pix != before)
        report->SetModified(true);
}

// The two flags passed on choose the horizontal scale and say whether the value is a size, which
// is held at 0 or above.
void TXRPrintable::SetLeftMM(float Value)
{
    setMM("LeftMM", Value, FLeftMM, FLeftPix, true, false);
}

void TXRPrintable::SetTopMM(float Value)
{
    setMM("TopMM", Value, FTopMM, FTopPix, false, false);
}

void TXRPrintable::SetWidthMM(float Value)
{
    setMM("WidthMM", Value, FWidthMM, FWidthPix, true, true);
}

void TXRPrintable::SetHeightMM(float Value)
{
    setMM("HeightMM", Value, FHeightMM, FHeightPix, false, true);
}

void TXRPrintable::SetLeftPix(qint32 Value)
{
    setPix("LeftPix", Value, FLeftPix, FLeftMM, true, false);
}

void TXRPrintable::SetTopPix(qint32 Value)
{
    setPix("TopPix", Value, FTopPix, FTopMM, false, false);
}

void TXRPrintable::SetWidthPix(qint32 Value)
{
    setPix("WidthPix", Value, FWidthPix, FWidthMM, true, true);
}

void TXRPrintable::SetHeightPix(qint32 Value)
{
    setPix("HeightPix", Value, FHeightPix, FHeightMM, false, true);
}

// Renames as a property change of the report, whereas SetName alone only stores the name and notes
// it.
void TXRPrintable::ChangeName(const QString& NewName)
{
    if (NewName == Name())
        return;
    ChangeModelProperty(FOwnReport, this, "Name", [&] { SetName(NewName); });
}

// ---- drawing ----

void TXRPrintable::Prepare(rtl::TRect& OutRect, bool& AVisible)
{
    // Cleared before the early return, so a highlight from an earlier drawing does not linger.
    FIsHighlighted = false;
    // Outside formatting, and in design state, the condition, handler and script are skipped, and
    // the rectangle and visible flag stay as the caller passed them.
    if (!FOwnReport || !FOwnReport->FormattingInProgress() || FObjectState == osDesign)
        return;
    if (!FHighlightCondition.isEmpty() && FOwnReport)
        FIsHighlighted = FOwnReport->ParseCondition(FHighlightCondition, this) > 0;
    // The handler runs after the highlight is known and before the script, so it can still change
    // the script that is about to run.
    if (OnDraw)
        OnDraw(this);
    if (!FOnPrint.isEmpty())
        OnPrintEvent(OutRect, AVisible);
}

// Draws nothing by itself; descendants override it to put their content inside the frame.
void TXRPrintable::DrawForeGround(rtl::TCanvas*, rtl::TRect&) {}

void TXRPrintable::Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible)
{
    PrepareVisible(OutRect, AVisible);
    // A hidden object ends here with no frame or foreground. Writing and reading stop at the same
    // point, which keeps the page stream in step.
    if (!AVisible)
        return;
    DrawPrintableFrame(Canvas, OutRect, *this);
    DrawForeGround(Canvas, OutRect);
}

void TXRPrintable::PrepareVisible(rtl::TRect& OutRect, bool& AVisible)
{
    // Must come before the byte is written, so that the stream records the visibility the script
    // decided on.
    Prepare(OutRect, AVisible);
    rtl::TStream* stream = FOwnReport ? FOwnReport->Stream() : nullptr;
    if (FObjectState == osWriting) {
        if (stream)
            stream->WriteUInt8(AVisible ? 1 : 0);
    } else if (FObjectState == osReading || FObjectState == osDrawing) {
        // Reading and drawing need an own report. Where its records hold no visible byte, AVisible
        // keeps its value and nothing is taken from the stream.
        if (!FOwnReport->RecordsWithoutVisibleByte()) {
            if (!stream)
                RaiseInvalidReportStructure(-1);
            // The recorded byte replaces the flag as Prepare left it; a value other than 0 means
            // visible.
            AVisible = ReadPageByte(*stream) != 0;
        }
    }
}

bool TXRPrintable::IsOnPaper()
{
    if (!FVisible)
        return false;
    // The script may move or widen the object at run time, so the stored geometry cannot rule it
    // out. This is a plain text search: merely reading LEFT or WIDTH in the script is enough.
    if (FOnPrint.contains(QLatin1String("LEFT")) || FOnPrint.contains(QLatin1String("WIDTH")))
        return true;
    if (!FOwnReport)
        return false;
    const TxrReportPageOptions* page = FOwnReport->PageOptions();
    // With ClearMargins the margins are cut off the usable area; otherwise the whole sheet counts.
    const rtl::TRect area = page->ClearMargins()
                                ? rtl::TRect(page->LeftMarginPix(), page->TopMarginPix(),
                                             page->FWidthPix - page->RightMarginPix(),
                                             page->FHeightPix - page->BottomMarginPix())
                                : rtl::TRect(0, 0, page->FWidthPix, page->FHeightPix);
    rtl::TRect object(FLeftPix, FTopPix, FLeftPix + FWidthPix, FTopPix + FHeightPix);
    // An object owned by a band is positioned from the margins, one owned by the report from the
    // sheet's corner. With a left margin of 40 and a usable right edge of 760, a band's object at
    // 730 lands at 770 and is off the paper.
    if (Owner() != FOwnReport)
        object = object.Offset(page->LeftMarginPix(), page->TopMarginPix());
    return !rtl::IntersectRect(area, object).IsEmpty();
}

// The area inside the borders, measured from the object's own corner. Each border that is shown
// takes one pen width: 100 by 20 with frame 5 and pen 2 gives left 2, top 2, right 100, bottom 20.
rtl::TRect TXRPrintable::GetForegroundRect()
{
    rtl::TRect r(0, 0, FWidthPix, FHeightPix);
    if (FFrame & 1)
        r.Left += FPenWidth;
    if (FFrame & 2)
        r.Right -= FPenWidth;
    if (FFrame & 4)
        r.Top += FPenWidth;
    if (FFrame & 8)
        r.Bottom -= FPenWidth;
    return r;
}

void TXRPrintable::GetBitmap(bool IncludeBk, rtl::TBitmap* Bmp)
{
    if (!Bmp)
        return;
    // In this state PrepareVisible neither writes nor reads the page stream. The state is still
    // set on return, so a caller that goes on to another use must set it again.
    FObjectState = osLiteDrawing;
    if (IncludeBk) {
        Bmp->SetSize(FWidthPix, FHeightPix);
        rtl::TRect r(0, 0, FWidthPix, FHeightPix);
        bool visible = true;
        Draw(&Bmp->Canvas(), r, visible);
    } else {
        // Without the background the bitmap has just the inner size, and the foreground is drawn
        // from its corner, with no frame, script or visibility step.
        const rtl::TRect fore = GetForegroundRect();
        Bmp->SetSize(fore.Width(), fore.Height());
        rtl::TRect r(0, 0, Bmp->Width(), Bmp->Height());
        DrawForeGround(&Bmp->Canvas(), r);
    }
}

void TXRPrintable::SetZOrder(int Position)
{
    rtl::TComponent* owner = Owner();
    if (!owner)
        return;
    const int index = ComponentIndex();
    // Out-of-range positions go to the nearest end; the index counts all components of the owner,
    // not only printable ones.
    Position = qBound(0, Position, owner->ComponentCount() - 1);
    if (Position == index)
        return;
    // The list is copied first because removing components changes the owner's own list.
    QVector<rtl::TComponent*> list;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        list << owner->Components(i);
    for (rtl::TComponent* c : list)
        owner->RemoveComponent(c);
    // Moving index 0 to 2 turns A, B, C, D into B, C, A, D. Inserting everything again in this
    // order gives the owner the new sequence.
    list.move(index, Position);
    for (rtl::TComponent* c : list)
        owner->InsertComponent(c);
    if (FOwnReport)
        FOwnReport->SetModified(true);
}
