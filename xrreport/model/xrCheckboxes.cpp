/*
 * Draws check boxes and simple figures on a canvas, and writes them to or reads them from the
 * report's page stream. The object state picks the path inside DrawForeGround: writing turns
 * properties into a record, reading turns a record into properties, drawing paints straight from a
 * record, and the design and lite drawing states paint from the properties. Writer and reader
 * share no layout description, so their field order has to be changed together. ForegroundKey
 * condenses the same properties that the painting uses; a new property that alters the picture
 * belongs in the key as well.
 */
#include "xrreport/model/xrCheckboxes.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrRecordFields.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"


namespace {

// Records of engines before major version 3 carry legacy colour indexes, one above
// the colour table's index; 0 is no colour.
QString legacyIndexText(qint32 index)
{
    // Index 16 gives table entry 15 and index 1 gives entry 0; zero and negative values give an
    // empty text.
    return index > 0 ? ColorToHtml(ColorIndexToColor(index - 1)) : QString();
}

bool templateBeforeMajor3(const TXRPrintable& printable)
{
    const TXRCustomReport* report = printable.OwnReport();
    // An object without a report counts as current, so its legacy colour indexes are ignored.
    return report && report->ReportOptions()->FReportEngineMajorVersion < 3;
}

bool drawsOnCanvas(TXRObjectState state)
{
    return state == osDesign || state == osDrawing || state == osLiteDrawing;
}

rtl::TStream& recordStream(const TXRPrintable& printable)
{
    const TXRCustomReport* report = printable.OwnReport();
    // Reading cannot go on without a stream, so this raises, whereas the writing branches of
    // DrawForeGround simply return. Callers may use FOwnReport unchecked after this call.
    if (!report || !report->Stream())
        RaiseInvalidReportStructure(-1);
    return *report->Stream();
}

rtl::TBrushStyle brushStyleOf(qint32 style)
{
    switch (style) {
    case 1: return rtl::TBrushStyle::bsClear;
    case 2: return rtl::TBrushStyle::bsBDiagonal;
    case 3: return rtl::TBrushStyle::bsFDiagonal;
    case 4: return rtl::TBrushStyle::bsCross;
    case 5: return rtl::TBrushStyle::bsDiagCross;
    case 6: return rtl::TBrushStyle::bsHorizontal;
    case 7: return rtl::TBrushStyle::bsVertical;
    // Style 0 and unknown numbers give a solid brush.
    default: return rtl::TBrushStyle::bsSolid;
    }
}

// Template pen modes count from 1 (black); 0 and anything unknown copy.
rtl::TPenMode penModeOf(qint32 mode)
{
    using M = rtl::TPenMode;
    // Entry 0 is a filler that lets the mode serve directly as the index: mode 4 gives pmNot, mode
    // 15 gives pmNotXor. The range check below sends everything else to pmCopy.
    static const M modes[] = {M::pmCopy,         M::pmBlack,        M::pmWhite,       M::pmNop,
                              M::pmNot,          M::pmNotCopy,      M::pmMergePenNot, M::pmMaskPenNot,
                              M::pmMergeNotPen,  M::pmMaskNotPen,   M::pmMerge,       M::pmNotMerge,
                              M::pmMask,         M::pmNotMask,      M::pmXor,         M::pmNotXor};
    return mode >= 1 && mode <= 15 ? modes[mode] : M::pmCopy;
}


// The numbers and texts a picture is drawn from, one after another, each text with its
// length: equal keys for equal values only.
QByteArray lookKey(std::initializer_list<qint32> Numbers, std::initializer_list<const QString*> Texts)
{
    QByteArray key;
    for (const qint32 number : Numbers)
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    for (const QString* text : Texts) {
        // The length in front of each text keeps neighbours apart: "ab" with "c" and "a" with "bc"
        // would otherwise give the same bytes. The numbers need no count, since each caller passes
        // a fixed set. They are appended in the machine's own byte order.
        const qint32 size = qint32(text->size());
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        key.append(reinterpret_cast<const char*>(text->constData()), size * qsizetype(sizeof(QChar)));
    }
    return key;
}

void drawShape(rtl::TCanvas& Canvas, const rtl::TRect& R, const TXRShapeLook& look, const rtl::TComponent* component)
{
    const rtl::TColor background = ColorFromText(look.background, component);
    // Setting the colour after the clear style makes the platform's brush solid
    // again: a clear shape is filled white.
    Canvas.Brush() = rtl::TBrush{look.brushStyle == 1 || background == rtl::clNone ? rtl::clWhite : background,
                                 look.brushStyle == 1 ? rtl::TBrushStyle::bsSolid : brushStyleOf(look.brushStyle)};
    // A missing line colour is drawn black and a missing background white, the same substitutes
    // TXRShape::DrawForeGround records. On a printer the template's pen mode is ignored in favour
    // of plain copying.
    const rtl::TColor line = ColorFromText(look.line, component);
    const qint32 pw = look.penWidth;
    Canvas.Pen() = rtl::TPen{line == rtl::clNone ? rtl::clBlack : line, pw, PenStyleOf(look.penStyle),
                             Canvas.IsPrinter() ? rtl::TPenMode::pmCopy : penModeOf(look.penMode)};
    // The figure is moved in by half the pen width so that a thick outline stays inside R. With R
    // from 0 to 100 and a pen of 3, x0 is 1 and W is 98: the rectangle call gets 1 and 99, and as
    // its right edge is exclusive the pen is centred on 98 and covers 97 to 99. The sums are made
    // in 64 bits so that extreme coordinates do not overflow before the final conversion.
    const qint64 x0 = qint64(R.Left) + pw / 2, y0 = qint64(R.Top) + pw / 2;
    const qint64 W = qint64(R.Right) - R.Left - pw + (pw != 0 ? 1 : 0);
    const qint64 H = qint64(R.Bottom) - R.Top - pw + (pw != 0 ? 1 : 0);
    const auto pt = [](qint64 x, qint64 y) { return QPoint(int(x), int(y)); };
    const auto line2 = [&](qint64 ax, qint64 ay, qint64 bx, qint64 by) {
        Canvas.MoveTo(int(ax), int(ay));
        Canvas.LineTo(int(bx), int(by));
    };
    // Shapes 3 to 6 are lines: horizontal and vertical through the middle, then the rising and the
    // falling diagonal. Shapes 7 to 10 are triangles pointing up, down, right and left. Number 0
    // and unknown numbers give the rectangle.
    switch (look.shape) {
    case 1: {
        // The rounding follows the shorter side: W 100 and H 40 give a corner of 10.
        const qint64 corner = qMin(W, H) / 4;
        Canvas.RoundRect(int(x0), int(y0), int(x0 + W), int(y0 + H), int(corner), int(corner));
        break;
    }
    case 2: Canvas.Ellipse(int(x0), int(y0), int(x0 + W), int(y0 + H)); break;
    case 3: line2(x0, y0 + H / 2, x0 + W - 1, y0 + H / 2); break;
    case 4: line2(x0 + W / 2, y0, x0 + W / 2, y0 + H - 1); break;
    case 5: line2(x0, y0 + H, x0 + W - 1, y0); break;
    case 6: line2(x0, y0, x0 + W - 1, y0 + H - 1); break;
    case 7: Canvas.Polygon({pt(x0 + W / 2, y0), pt(x0, y0 + H - 1), pt(x0 + W - 1, y0 + H - 1)}); break;
    case 8: Canvas.Polygon({pt(x0 + W / 2, y0 + H - 1), pt(x0, y0), pt(x0 + W - 1, y0)}); break;
    case 9: Canvas.Polygon({pt(x0 + W - 1, y0 + H / 2), pt(x0, y0), pt(x0, y0 + H - 1)}); break;
    case 10: Canvas.Polygon({pt(x0, y0 + H / 2), pt(x0 + W - 1, y0), pt(x0 + W - 1, y0 + H - 1)}); break;
    default: Canvas.Rectangle(int(x0), int(y0), int(x0 + W), int(y0 + H)); break;
    }
}

} // namespace

const rtl::TClassInfo& TXRCheckbox::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRCheckbox;
        rtl::TClassInfo i(QStringLiteral("TXRCheckbox"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        // The defaults given here have to agree with checkboxDefaults, and the enumeration names
        // have to keep the order of TCheckBoxType.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("CheckBoxType"), rtl::TPropKind::Enumeration, &T::CheckBoxType,
                     &T::SetCheckBoxType, cbtCheck,
                     {QStringLiteral("cbtCheck"), QStringLiteral("cbtFill"), QStringLiteral("cbtRadioButton")})
            .Ordinal(QStringLiteral("Checked"), rtl::TPropKind::Boolean, &T::Checked, &T::SetChecked, 1)
            .Ordinal(QStringLiteral("Transparent"), rtl::TPropKind::Boolean, &T::Transparent, &T::SetTransparent, 0);
        return i;
    }();
    return info;
}

TXRCheckbox::TXRCheckbox(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class)
{
    // A non-virtual helper shared with SetToDefaults. The base constructor has already run, so
    // only this class's three fields are set here.
    checkboxDefaults();
}

void TXRCheckbox::checkboxDefaults()
{
    FCheckBoxType = cbtCheck;
    FChecked = true;
    FTransparent = false;
}

void TXRCheckbox::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    checkboxDefaults();
}

void TXRCheckbox::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    // Fields are copied directly, without the SetModelField call the setters make. A source that
    // is not a check box leaves these three as they were.
    if (const auto* source = dynamic_cast<const TXRCheckbox*>(Source)) {
        FCheckBoxType = source->FCheckBoxType;
        FChecked = source->FChecked;
        FTransparent = source->FTransparent;
    }
}

rtl::TRect TXRCheckbox::GetForegroundRect()
{
    // DrawForeGround turns this 17 by 17 area into a glyph of 13 by 13, placed from 2 to 15.
    return rtl::TRect(0, 0, 17, 17);
}

void TXRCheckbox::DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    if (FObjectState == osInactive)
        return;
    bool transparent = false, checked = false;
    QString background;
    // Both states consume the record in the order it was written: two bytes, then the colour. They
    // part afterwards: reading stores the values and returns, while drawing keeps them in locals
    // and goes on to paint, leaving the properties alone.
    if (FObjectState == osReading || FObjectState == osDrawing) {
        rtl::TStream& stream = recordStream(*this);
        transparent = ReadPageByte(stream) != 0;
        checked = ReadPageByte(stream) != 0;
        const qint32 color = ReadPageInt32(stream);
        // From major version 3 on the record holds a colour value; older records hold a table
        // index raised by one.
        background = RecordEngineMajorVersion(*this) >= 3 ? ColorToHtml(color) : legacyIndexText(color);
        if (FObjectState == osReading) {
            FTransparent = transparent;
            FChecked = checked;
            FBackgroundColor = background;
            return;
        }
    } else {
        transparent = FTransparent;
        // GetChecked is virtual: for a TXRDBCheckbox this asks the current record, so what gets
        // recorded is the state at the moment of writing.
        checked = GetChecked();
        background = drawnBackground();
    }
    if (FObjectState == osWriting) {
        if (!FOwnReport || !FOwnReport->Stream())
            return;
        rtl::TStream& stream = *FOwnReport->Stream();
        stream.WriteUInt8(transparent ? 1 : 0);
        stream.WriteUInt8(checked ? 1 : 0);
        const rtl::TColor color = ColorFromText(background, this);
        // The colour is written even for a transparent box, so that a reader finds the same fields
        // in each record. No colour becomes white.
        stream.WriteInt32(color == rtl::clNone ? qint32(rtl::clWhite) : qint32(color));
        return;
    }
    if (!Canvas || !drawsOnCanvas(FObjectState))
        return;
    const rtl::TRect& R = OutRect;
    // The glyph takes four fifths of the shorter side, and above 13 it is cut down to a whole
    // multiple of 13. An area 40 high gives 32 and so a side of 26; one 12 high gives 10, which
    // stays as it is.
    qint64 a = rtl::Round(0.8 * qMin(R.Right - R.Left, R.Bottom - R.Top));
    if (a > 13)
        a = a / 13 * 13;
    const int side = int(a);
    const int left = (R.Left + R.Right) / 2 - side / 2, top = (R.Top + R.Bottom) / 2 - side / 2;
    DrawCheckboxGlyph(*Canvas, rtl::TRect(left, top, left + side, top + side), checked, transparent, background, this);
}

QString TXRCheckbox::drawnBackground() const
{
    QString background = FBackgroundColor;
    QString highlight = FHighlightBackgroundColor;
    // The legacy indexes only fill in for empty texts in old templates; a colour text that is
    // present wins. Both candidates are settled before the choice below, so a highlighted box
    // falls back to its own highlight index and not to the normal background.
    if (templateBeforeMajor3(*this)) {
        if (background.isEmpty())
            background = legacyIndexText(FBrushColor);
        if (highlight.isEmpty())
            highlight = legacyIndexText(FHighlightBrushColor);
    }
    // The design look ignores highlighting. While writing, the highlight colour is what goes into
    // the record, since the record has room for one background only.
    return FObjectState != osDesign && FIsHighlighted ? highlight : background;
}

QByteArray TXRCheckbox::ForegroundKey()
{
    // As DrawForeGround draws it on the bitmap GetBitmap makes.
    const rtl::TRect box = GetForegroundRect();
    const QString background = drawnBackground();
    // Size and state come from virtual calls, so a TXRDBCheckbox is keyed by its current record.
    // Its empty area, 0 by 0, sets a box with neither state apart from an unchecked one.
    return lookKey({box.Width(), box.Height(), FTransparent ? 1 : 0, GetChecked() ? 1 : 0}, {&background});
}

void TXRCheckbox::SetChecked(bool Value)
{
    // In a TXRDBCheckbox the value is stored too, but Checked does not return it, because
    // GetChecked there evaluates the record.
    SetModelField(FOwnReport, this, "Checked", FChecked, Value);
}

void TXRCheckbox::SetCheckBoxType(TCheckBoxType Value)
{
    SetModelField(FOwnReport, this, "CheckBoxType", FCheckBoxType, Value);
}

void TXRCheckbox::SetTransparent(bool Value)
{
    SetModelField(FOwnReport, this, "Transparent", FTransparent, Value);
}

const rtl::TClassInfo& TXRDBCheckbox::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRDBCheckbox;
        rtl::TClassInfo i(QStringLiteral("TXRDBCheckbox"), &TXRCheckbox::StaticClassInfo(), rtl::ComponentFactory<T>());
        // Checked is declared again with another default; it keeps its slot.
        rtl::TPropertyDeclarer<TXRCheckbox>(i).Ordinal(QStringLiteral("Checked"), rtl::TPropKind::Boolean,
                                                       &TXRCheckbox::Checked, &TXRCheckbox::SetChecked, 0);
        // UnChecked is derived from the record, which is why it is marked as not stored and its
        // setter has no effect.
        rtl::TPropertyDeclarer<T>(i)
            .String(QStringLiteral("Source"), &T::Source, &T::SetSource)
            .String(QStringLiteral("ConditionTrue"), &T::ConditionTrue, &T::SetConditionTrue)
            .String(QStringLiteral("ConditionFalse"), &T::ConditionFalse, &T::SetConditionFalse)
            .Ordinal(QStringLiteral("UnChecked"), rtl::TPropKind::Boolean, &T::UnChecked, &T::setUnChecked, 1)
            .NotStored();
        return i;
    }();
    return info;
}

TXRDBCheckbox::TXRDBCheckbox(rtl::TComponent* AOwner) : TXRCheckbox(AOwner, StaticClassInfo())
{
    // The base constructor has just set this to true; here it is brought in line with the default
    // 0 declared for Checked in this class. The conditions get TRUE and FALSE from their member
    // initialisers.
    FChecked = false;
}

void TXRDBCheckbox::SetToDefaults()
{
    TXRCheckbox::SetToDefaults();
    FSource.clear();
    FConditionTrue = QStringLiteral("TRUE");
    FConditionFalse = QStringLiteral("FALSE");
}

void TXRDBCheckbox::Assign(const rtl::TPersistent* Source)
{
    TXRCheckbox::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRDBCheckbox*>(Source)) {
        FSource = source->FSource;
        FConditionTrue = source->FConditionTrue;
        FConditionFalse = source->FConditionFalse;
    }
}

rtl::TRect TXRDBCheckbox::GetForegroundRect()
{
    // With neither state there is no glyph and the area is empty. Both conditions are evaluated
    // against the current record, so the result can change from one record to the next.
    return GetChecked() || UnChecked() ? rtl::TRect(0, 0, 17, 17) : rtl::TRect(0, 0, 0, 0);
}

bool TXRDBCheckbox::stateFor(const QString& Condition)
{
    // Without a report, an open stream or an active dataset both states are false, so the box
    // counts as neither checked nor unchecked.
    if (!FOwnReport || !FOwnReport->Stream() || !ActiveRecordDataset(FOwnReport))
        return false;
    // A Source name takes precedence, and the condition is then plain text: with ConditionTrue
    // TRUE and ConditionFalse FALSE, a field reading "true" is checked, "False" is unchecked and
    // "maybe" is neither. An unknown field fails before the comparison, so it cannot match an
    // empty condition.
    if (!FSource.isEmpty()) {
        if (RecordFieldUnknown(FOwnReport, FSource))
            return false;
        return rtl::AnsiSameText(RecordFieldText(FOwnReport, FSource), Condition);
    }
    // Without Source the condition is an expression, and it holds when its result is above zero.
    // An empty one is not parsed and counts as false.
    return !Condition.isEmpty() && FOwnReport->ParseCondition(Condition, this) > 0;
}

bool TXRDBCheckbox::GetChecked()
{
    return stateFor(FConditionTrue);
}

void TXRDBCheckbox::Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible)
{
    // In the design state the box is drawn whatever the data says; otherwise one of the two
    // conditions has to hold for the glyph to appear.
    if (FObjectState == osDesign || GetChecked() || UnChecked()) {
        TXRCheckbox::Draw(Canvas, OutRect, AVisible);
        return;
    }
    if (FObjectState == osWriting && FOwnReport && FOwnReport->Stream()) {
        // The engine wrote this object's code just before calling Draw; a code that
        // is ours (107, 207) becomes that of a framed object, so that a replay reads
        // no glyph. Anything else there is left alone.
        rtl::TStream& stream = *FOwnReport->Stream();
        // The code is the last 4 bytes before the current position, so nothing may be written
        // between it and this call. Reading those bytes, or writing over them, brings the position
        // back to where it was, and the visible state and frame that follow are appended normally.
        const qint64 at = stream.Position() - 4;
        if (at >= 0) {
            stream.SetPosition(at);
            const qint32 code = stream.ReadInt32();
            if (code == 107 || code == 207) {
                stream.SetPosition(at);
                stream.WriteInt32(100);
            }
        }
    }
    // Only the visible state and the frame are handled; DrawForeGround is not called, which
    // matches the record code 100 set above.
    PrepareVisible(OutRect, AVisible);
    if (AVisible)
        DrawPrintableFrame(Canvas, OutRect, *this);
}

void TXRDBCheckbox::setUnChecked(bool) {}

void TXRDBCheckbox::SetSource(const QString& Value)
{
    SetModelField(FOwnReport, this, "Source", FSource, Value);
}

void TXRDBCheckbox::SetConditionTrue(const QString& Value)
{
    SetModelField(FOwnReport, this, "ConditionTrue", FConditionTrue, Value);
}

void TXRDBCheckbox::SetConditionFalse(const QString& Value)
{
    SetModelField(FOwnReport, this, "ConditionFalse", FConditionFalse, Value);
}

const rtl::TClassInfo& TXRShape::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRShape;
        rtl::TClassInfo i(QStringLiteral("TXRShape"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        // BrushColor is declared again with the default 15 (white); it keeps its slot.
        rtl::TPropertyDeclarer<TXRPrintable>(i)
            .Ordinal(QStringLiteral("BrushColor"), rtl::TPropKind::Int32, &TXRPrintable::BrushColor,
                     &TXRPrintable::SetBrushColor, 15)
            .StoredIf(&TXRPrintable::IsLegacyColorStored);
        rtl::TPropertyDeclarer<T>(i).Ordinal(QStringLiteral("Shape"), rtl::TPropKind::Int32, &T::Shape, &T::SetShape, 0);
        return i;
    }();
    return info;
}

TXRShape::TXRShape(rtl::TComponent* AOwner) : TXRPrintable(AOwner, StaticClassInfo())
{
    shapeDefaults();
}

void TXRShape::shapeDefaults()
{
    // The index and the colour text describe the same white and have to be changed together. Shape
    // 0 is the rectangle.
    FBrushColor = 15;
    FBackgroundColor = QStringLiteral("#FFFFFF");
    FShape = 0;
}

void TXRShape::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    shapeDefaults();
}

void TXRShape::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    if (const auto* source = dynamic_cast<const TXRShape*>(Source))
        FShape = source->FShape;
}

void TXRShape::SetBrushColor(qint32 Value)
{
    // An unchanged index returns early, so assigning 15 again does not undo a colour set through
    // SetBackgroundColor.
    if (Value == FBrushColor)
        return;
    // Index and colour text change inside one step, reported under one property name. The index is
    // taken as it stands: 15 gives table entry 15, not 14 as legacyIndexText would. Zero gives
    // black.
    ChangeModelProperty(FOwnReport, this, "BrushColor", [&] {
        FBrushColor = Value;
        FBackgroundColor = Value != 0 ? ColorToHtml(ColorIndexToColor(Value)) : QStringLiteral("#000000");
    });
}

void TXRShape::SetBackgroundColor(const QString& Value)
{
    // The comparison uses the text as given, before NormalizeColorText, so another spelling of the
    // present colour still counts as a change. BrushColor is not adjusted to the new text.
    if (Value == FBackgroundColor)
        return;
    ChangeModelProperty(FOwnReport, this, "BackgroundColor", [&] {
        FBackgroundColor = NormalizeColorText(Value);
        if (FBackgroundColor.isEmpty())
            FBackgroundColor = QStringLiteral("#000000");
    });
}

void TXRShape::Draw(rtl::TCanvas* Canvas, rtl::TRect& OutRect, bool& AVisible)
{
    PrepareVisible(OutRect, AVisible);
    // An invisible shape ends after PrepareVisible, so its place and its look are neither recorded
    // nor read.
    if (AVisible)
        DrawForeGround(Canvas, OutRect);
}

void TXRShape::DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    if (FObjectState == osInactive)
        return;
    if (FObjectState == osReading || FObjectState == osDrawing) {
        // This has to come before the lines that use FOwnReport, since it raises when there is no
        // report. The separate statements below keep the reads in record order; as arguments of
        // one call their order would not be guaranteed.
        rtl::TStream& stream = recordStream(*this);
        const qint32 e = RecordEngineMajorVersion(*this);
        const TxrReportPageOptions& page = *FOwnReport->PageOptions();
        const TXRDeviceMetrics& metrics = FOwnReport->Metrics();
        // The recorded rectangle is scaled from the resolution the pages were loaded with to that
        // of the current screen, and it replaces the caller's OutRect.
        OutRect = ReadPageRect(stream, RecordScaleFactor(page.FLoadedScreenPixelsPerInchX, metrics.ScreenPixelsPerInchX),
                               RecordScaleFactor(page.FLoadedScreenPixelsPerInchY, metrics.ScreenPixelsPerInchY));
        const qint32 penStyle = ReadPageInt32(stream);
        // Records before major version 3 carry two colour indexes in among the numbers; later ones
        // carry two colour values after the link instead. Skipping either read would shift all the
        // fields behind it.
        const qint32 penIndex = e < 3 ? ReadPageInt32(stream) : 0;
        const qint32 penWidth = ReadPagePixels(stream);
        const qint32 penMode = ReadPageInt32(stream);
        const qint32 brushStyle = ReadPageInt32(stream);
        const qint32 brushIndex = e < 3 ? ReadPageInt32(stream) : 0;
        const qint32 shape = ReadPageInt32(stream);
        const qint32 linkType = ReadPageInt32(stream);
        const QString link = ReadPageString(stream, e);
        QString background, line;
        if (e >= 3) {
            background = ColorToHtml(ReadPageInt32(stream));
            line = ColorToHtml(ReadPageInt32(stream));
        } else {
            // The brush index is used directly when Static() holds and lowered by one otherwise:
            // 15 in the first case and 16 in the second both give entry 15. The pen index is never
            // lowered.
            background = ColorToHtml(ColorIndexToColor(FOwnReport->Static() ? brushIndex : brushIndex - 1));
            line = ColorToHtml(ColorIndexToColor(penIndex));
        }
        if (FObjectState == osReading) {
            FLeftPix = OutRect.Left;
            FTopPix = OutRect.Top;
            FWidthPix = OutRect.Right - OutRect.Left;
            FHeightPix = OutRect.Bottom - OutRect.Top;
            FPenStyle = penStyle;
            FPenWidth = penWidth;
            FPenMode = penMode;
            FBrushStyle = brushStyle;
            FShape = shape;
            FHyperLinkType = linkType;
            FHyperLink = link;
            FBackgroundColor = background;
            FLineColor = line;
            return;
        }
        // By now the whole record has been consumed, so a null canvas still leaves the stream just
        // behind it. The look is built from the locals, and the object's properties keep their
        // values.
        if (Canvas)
            drawShape(*Canvas, OutRect, {penStyle, penWidth, penMode, brushStyle, shape, background, line}, this);
        return;
    }
    if (FObjectState == osWriting) {
        if (!FOwnReport || !FOwnReport->Stream())
            return;
        rtl::TStream& stream = *FOwnReport->Stream();
        RecordablePixels(FPenWidth, Name(), "PenWidth");
        WritePageRect(stream, OutRect, Name());
        // The order is the one the reading branch expects from major version 3 on: rectangle, six
        // numbers, link text, background, line.
        stream.WriteValues(FPenStyle, FPenWidth, FPenMode, FBrushStyle, FShape, FHyperLinkType);
        WriteStreamString(stream, FHyperLink);
        const rtl::TColor background = ColorFromText(FBackgroundColor, this);
        stream.WriteInt32(background == rtl::clNone ? qint32(rtl::clWhite) : qint32(background));
        const rtl::TColor line = ColorFromText(lineColorText(), this);
        stream.WriteInt32(line == rtl::clNone ? 0 : qint32(line));
        return;
    }
    if (!Canvas || !drawsOnCanvas(FObjectState))
        return;
    if (FObjectState == osDesign)
        DrawDesignCorners(*Canvas, OutRect, rtl::clBlack, true);
    drawShape(*Canvas, OutRect, drawnLook(), this);
}

TXRShapeLook TXRShape::drawnLook() const
{
    // The members are filled by position, and five of them have the same type, so a swapped pair
    // would compile unnoticed. The order has to follow TXRShapeLook.
    return {FPenStyle, FPenWidth, FPenMode, FBrushStyle, FShape, FBackgroundColor, lineColorText()};
}

QByteArray TXRShape::ForegroundKey()
{
    // As DrawForeGround draws it on the bitmap GetBitmap makes.
    const rtl::TRect area = GetForegroundRect();
    const TXRShapeLook look = drawnLook();
    // The line colour enters as lineColorText resolves it, so a change of the legacy pen index in
    // an old template also changes the key.
    return lookKey(
        {area.Width(), area.Height(), look.penStyle, look.penWidth, look.penMode, look.brushStyle, look.shape},
        {&look.background, &look.line});
}

QString TXRShape::lineColorText() const
{
    // The pen index is used without subtracting one, unlike the check box colours: FPenColor 15
    // gives table entry 15. A line colour text, once set, makes the index irrelevant.
    if (FLineColor.isEmpty() && templateBeforeMajor3(*this))
        return ColorToHtml(ColorIndexToColor(FPenColor));
    return FLineColor;
}

void TXRShape::SetShape(qint32 Value)
{
    SetModelField(FOwnReport, this, "Shape", FShape, Value);
}
