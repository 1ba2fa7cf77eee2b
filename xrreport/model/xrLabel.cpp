/*
 * Implements the text label: its published properties, its record in a page stream, its drawing
 * and its automatic size and position. While a report is written, writeRecord() combines the value
 * with the look of the moment, normal or highlighted, and stores both. On replay takeText() reads
 * them back, either into the object itself or only for one drawing. Setters pass through the
 * report's change helpers, and some keep two forms of one setting in step, such as the style
 * number and its four switches. Code that copies or restores a whole label writes most fields
 * directly to avoid those side effects.
 */
#include "xrreport/model/xrLabel.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrLabelDrawing.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

// Style bits of a template: 1 bold, 2 italic, 4 strike-out, 8 underline.
constexpr qint32 BoldBit = 1, ItalicBit = 2, StrikeOutBit = 4, UnderlineBit = 8;

} // namespace

// The closing values agree with labelDefaults(), for example 8 for FontSize, 2 for TextIndent and
// 9 for HighlightFontColor, and must be kept so. FontCharset is declared without one, because its
// default can come from the report's options.
const rtl::TClassInfo& TXRLabel::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRLabel;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRLabel"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        rtl::TPropertyDeclarer<T>(i)
            .String(QStringLiteral("Text"), &T::Text, &T::SetText)
            .Ordinal(QStringLiteral("AutoSize"), TPropKind::Boolean, &T::AutoSize, &T::SetAutoSize, 0)
            .Ordinal(QStringLiteral("AutoStretch"), TPropKind::Boolean, &T::AutoStretch, &T::SetAutoStretch, 0)
            .Ordinal(QStringLiteral("WordWrap"), TPropKind::Boolean, &T::WordWrap, &T::SetWordWrap, 0)
            .Ordinal(QStringLiteral("HideZeros"), TPropKind::Boolean, &T::HideZeros, &T::SetHideZeros, 0)
            .Ordinal(QStringLiteral("Align"), TPropKind::Int32, &T::Align, &T::SetAlign, 0)
            .Ordinal(QStringLiteral("VertAlign"), TPropKind::Int32, &T::VertAlign, &T::SetVertAlign, 0)
            .Ordinal(QStringLiteral("TextAngle"), TPropKind::Int32, &T::TextAngle, &T::SetTextAngle, 0)
            .String(QStringLiteral("FontName"), &T::FontName, &T::SetFontName)
            .Ordinal(QStringLiteral("FontCharset"), TPropKind::Int32, &T::FontCharset, &T::SetFontCharset)
            .Ordinal(QStringLiteral("FontColor"), TPropKind::Int32, &T::FontColor, &T::SetFontColor, 0)
            .StoredIf(&T::IsLegacyColorStored)
            .Ordinal(QStringLiteral("FontStyle"), TPropKind::Int32, &T::FontStyle, &T::SetFontStyle, 0)
            .StoredIf(&T::IsFontStyleStored)
            .Ordinal(QStringLiteral("FontSize"), TPropKind::Int32, &T::FontSize, &T::SetFontSize, 8)
            .Ordinal(QStringLiteral("TextIndent"), TPropKind::Int32, &T::TextIndent, &T::SetTextIndent, 2)
            .String(QStringLiteral("HighlightFontName"), &T::HighlightFontName, &T::SetHighlightFontName)
            .Ordinal(QStringLiteral("HighlightFontColor"), TPropKind::Int32, &T::HighlightFontColor,
                     &T::SetHighlightFontColor, 9)
            .StoredIf(&T::IsLegacyColorStored)
            .Ordinal(QStringLiteral("HighlightFontStyle"), TPropKind::Int32, &T::HighlightFontStyle,
                     &T::SetHighlightFontStyle, 0)
            .Ordinal(QStringLiteral("HighlightFontSize"), TPropKind::Int32, &T::HighlightFontSize,
                     &T::SetHighlightFontSize, 8)
            .StoredIf(&T::IsFontStyleStored)
            .String(QStringLiteral("ForegroundColor"), &T::ForegroundColor, &T::SetForegroundColor)
            .StoredIf(&T::IsColorTextStored)
            .String(QStringLiteral("HighlightForegroundColor"), &T::HighlightForegroundColor,
                    &T::SetHighlightForegroundColor)
            .StoredIf(&T::IsColorTextStored)
            .Ordinal(QStringLiteral("FontBold"), TPropKind::Boolean, &T::FontBold, &T::SetFontBold, 0)
            .Ordinal(QStringLiteral("FontItalic"), TPropKind::Boolean, &T::FontItalic, &T::SetFontItalic, 0)
            .Ordinal(QStringLiteral("FontUnderline"), TPropKind::Boolean, &T::FontUnderline, &T::SetFontUnderline, 0)
            .Ordinal(QStringLiteral("FontStrikeOut"), TPropKind::Boolean, &T::FontStrikeOut, &T::SetFontStrikeOut, 0)
            .Ordinal(QStringLiteral("HighlightFontBold"), TPropKind::Boolean, &T::HighlightFontBold,
                     &T::SetHighlightFontBold, 0)
            .Ordinal(QStringLiteral("HighlightFontItalic"), TPropKind::Boolean, &T::HighlightFontItalic,
                     &T::SetHighlightFontItalic, 0)
            .Ordinal(QStringLiteral("HighlightFontUnderline"), TPropKind::Boolean, &T::HighlightFontUnderline,
                     &T::SetHighlightFontUnderline, 0)
            .Ordinal(QStringLiteral("HighlightFontStrikeOut"), TPropKind::Boolean, &T::HighlightFontStrikeOut,
                     &T::SetHighlightFontStrikeOut, 0);
        return i;
    }();
    return info;
}

TXRLabel::TXRLabel(rtl::TComponent* AOwner, const rtl::TClassInfo& Class) : TXRPrintable(AOwner, Class)
{
    labelDefaults();
}

TXRLabel::~TXRLabel() = default;

// Below version 4 the styles are also written as one number; from 4 on the separate switches such
// as FontBold carry them.
bool TXRLabel::IsFontStyleStored() const
{
    return WriterMajorVersion() < 4;
}

// Font name and charset come from the report's options if there is a report with options, else
// "Arial" and 1. The constructor calls this function too, after the base class is built, so that
// FOwnReport can be consulted.
void TXRLabel::labelDefaults()
{
    const TxrReportReportOptions* options = FOwnReport ? FOwnReport->ReportOptions() : nullptr;
    FText.clear();
    FAutoSize = FAutoStretch = FWordWrap = FHideZeros = false;
    FTextAngle = 0;
    FFontName = options ? options->FontName() : QStringLiteral("Arial");
    FFontCharset = options ? options->FontCharset() : 1;
    FFontColor = 0;
    FFontStyle = 0;
    FFontSize = 8;
    FAlign = FVertAlign = 0;
    FTextIndent = 2;
    // Taken from FFontName, which must be set by now.
    FHighlightFontName = FFontName;
    FHighlightFontColor = 9;
    FHighlightFontStyle = 0;
    FHighlightFontSize = 8;
    FForegroundColor = QStringLiteral("#000000");
    FHighlightForegroundColor = QStringLiteral("#FF0000");
    FFontBold = FFontItalic = FFontUnderline = FFontStrikeOut = false;
    FHighlightFontBold = FHighlightFontItalic = FHighlightFontUnderline = FHighlightFontStrikeOut = false;
}

void TXRLabel::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    labelDefaults();
}

void TXRLabel::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    const auto* source = dynamic_cast<const TXRLabel*>(Source);
    if (!source)
        return;
    FText = source->FText;
    FAutoStretch = source->FAutoStretch;
    FWordWrap = source->FWordWrap;
    FHideZeros = source->FHideZeros;
    FTextAngle = source->FTextAngle;
    FFontName = source->FFontName;
    FFontCharset = source->FFontCharset;
    FFontColor = source->FFontColor;
    FFontStyle = source->FFontStyle;
    FFontSize = source->FFontSize;
    FAlign = source->FAlign;
    FVertAlign = source->FVertAlign;
    FTextIndent = source->FTextIndent;
    // These two go through their setters. SetAlignToParent() works out the left edge from FAlign
    // and the width, so it has to come after FAlign has been copied.
    SetAutoSize(source->FAutoSize);
    SetAlignToParent(source->FAlignToParent);
    FHighlightFontName = source->FHighlightFontName;
    FHighlightFontColor = source->FHighlightFontColor;
    FHighlightFontStyle = source->FHighlightFontStyle;
    FHighlightFontSize = source->FHighlightFontSize;
    // Copied directly: SetFontColor() and its highlight twin would replace the colour text with
    // one derived from the colour number, and a text that never came from a number would be lost.
    FForegroundColor = source->FForegroundColor;
    FHighlightForegroundColor = source->FHighlightForegroundColor;
    FFontBold = source->FFontBold;
    FFontItalic = source->FFontItalic;
    FFontUnderline = source->FFontUnderline;
    FFontStrikeOut = source->FFontStrikeOut;
    FHighlightFontBold = source->FHighlightFontBold;
    FHighlightFontItalic = source->FHighlightFontItalic;
    FHighlightFontUnderline = source->FHighlightFontUnderline;
    FHighlightFontStrikeOut = source->FHighlightFontStrikeOut;
}

// Trimming comes before the zero test, so "0  " is hidden too when trimming applies. Only the
// exact text "0" counts as zero; "0.00" and "-0" are printed.
QString TXRLabel::GetValue()
{
    QString value = FText;
    value = TrimmedForSizing(value);
    if (FHideZeros && value == QLatin1String("0"))
        return QString();
    return value;
}

// Trailing spaces would widen or heighten a label that takes its size from its text, so they are
// cut only with AutoSize or AutoStretch, and only if the report's option asks for it.
QString TXRLabel::TrimmedForSizing(const QString& Value) const
{
    if (FOwnReport && FOwnReport->ReportOptions()->TrimTrailingSpaces() && (FAutoSize || FAutoStretch))
        return rtl::TrimRight(Value);
    return Value;
}

void TXRLabel::SetText(const QString& Value)
{
    SetModelField(FOwnReport, this, "Text", FText, Value);
}

void TXRLabel::SetFontName(const QString& Value)
{
    SetModelField(FOwnReport, this, "FontName", FFontName, Value);
}

void TXRLabel::SetHighlightFontName(const QString& Value)
{
    SetModelField(FOwnReport, this, "HighlightFontName", FHighlightFontName, Value);
}

// AutoStretch is not switched off by this, nor the reverse; when both are set, AdjustBounds()
// follows AutoSize.
void TXRLabel::SetAutoSize(bool Value)
{
    SetModelField(FOwnReport, this, "AutoSize", FAutoSize, Value);
}

void TXRLabel::SetAutoStretch(bool Value)
{
    SetModelField(FOwnReport, this, "AutoStretch", FAutoStretch, Value);
}

void TXRLabel::SetWordWrap(bool Value)
{
    SetModelField(FOwnReport, this, "WordWrap", FWordWrap, Value);
}

void TXRLabel::SetHideZeros(bool Value)
{
    SetModelField(FOwnReport, this, "HideZeros", FHideZeros, Value);
}

// Kept as given, negative or above 360; CurrentLook() brings it into 0 to 359.
void TXRLabel::SetTextAngle(qint32 Value)
{
    SetModelField(FOwnReport, this, "TextAngle", FTextAngle, Value);
}

void TXRLabel::SetFontCharset(qint32 Value)
{
    SetModelField(FOwnReport, this, "FontCharset", FFontCharset, Value);
}

void TXRLabel::SetFontSize(qint32 Value)
{
    SetModelField(FOwnReport, this, "FontSize", FFontSize, Value);
}

void TXRLabel::SetHighlightFontSize(qint32 Value)
{
    SetModelField(FOwnReport, this, "HighlightFontSize", FHighlightFontSize, Value);
}

void TXRLabel::SetVertAlign(qint32 Value)
{
    SetModelField(FOwnReport, this, "VertAlign", FVertAlign, Value);
}

void TXRLabel::SetTextIndent(qint32 Value)
{
    SetModelField(FOwnReport, this, "TextIndent", FTextIndent, Value);
}


void TXRLabel::SetAlign(qint32 Value)
{
    if (Value == FAlign)
        return;
    TXRCustomReport* report = FOwnReport;
    // The same test that SetAlignToParent() uses to decide whether it acts at once. Only then is
    // the position worked out again here for the new alignment, by applying AlignToParent once
    // more.
    const bool direct = !report || report->LockCount() > 0 || !report->UseUndoRedo();
    ChangeModelProperty(report, this, "Align", [&] { FAlign = Value; });
    if (direct && FAlignToParent)
        SetAlignToParent(true);
}

// Leaves the colour number FFontColor alone. The link runs one way: setting the number rewrites
// this text, setting the text does not change the number.
void TXRLabel::SetForegroundColor(const QString& Value)
{
    if (Value != FForegroundColor)
        ChangeModelProperty(FOwnReport, this, "ForegroundColor", [&] { FForegroundColor = NormalizeColorText(Value); });
}

void TXRLabel::SetHighlightForegroundColor(const QString& Value)
{
    if (Value != FHighlightForegroundColor)
        ChangeModelProperty(FOwnReport, this, "HighlightForegroundColor",
                            [&] { FHighlightForegroundColor = NormalizeColorText(Value); });
}

void TXRLabel::SetFontColor(qint32 Value)
{
    if (Value == FFontColor)
        return;
    // Both forms change inside one model change, so the number and the colour text derived from it
    // stay together.
    ChangeModelProperty(FOwnReport, this, "FontColor", [&] {
        FFontColor = Value;
        FForegroundColor = ColorToHtml(ColorIndexToColor(Value));
    });
}

void TXRLabel::SetHighlightFontColor(qint32 Value)
{
    if (Value == FHighlightFontColor)
        return;
    ChangeModelProperty(FOwnReport, this, "HighlightFontColor", [&] {
        FHighlightFontColor = Value;
        FHighlightForegroundColor = ColorToHtml(ColorIndexToColor(Value));
    });
}

// Sets one switch and its bit in the style number together. With style 5 (bold and strike-out),
// turning italic on gives 7; turning bold off after that gives 6.
void TXRLabel::setStyleSwitch(const char* Property, bool Value, bool& Field, qint32& Style, qint32 Bit)
{
    if (Value == Field)
        return;
    ChangeModelProperty(FOwnReport, this, Property, [&] {
        Field = Value;
        Style = Value ? (Style | Bit) : (Style & ~Bit);
    });
}

// The reverse of setStyleSwitch(): one number sets all four switches, so 9 turns bold and
// underline on and the other two off. Switches must be ordered bold, italic, underline,
// strike-out, which is not the order of the bit values: underline is 8 and strike-out 4.
void TXRLabel::setStyle(const char* Property, qint32 Value, qint32& Style, bool* Switches[4])
{
    if (Value == Style)
        return;
    ChangeModelProperty(FOwnReport, this, Property, [&] {
        Style = Value;
        *Switches[0] = Value & BoldBit;
        *Switches[1] = Value & ItalicBit;
        *Switches[2] = Value & UnderlineBit;
        *Switches[3] = Value & StrikeOutBit;
    });
}

void TXRLabel::SetFontStyle(qint32 Value)
{
    bool* switches[4] = {&FFontBold, &FFontItalic, &FFontUnderline, &FFontStrikeOut};
    setStyle("FontStyle", Value, FFontStyle, switches);
}

void TXRLabel::SetHighlightFontStyle(qint32 Value)
{
    bool* switches[4] = {&FHighlightFontBold, &FHighlightFontItalic, &FHighlightFontUnderline,
                         &FHighlightFontStrikeOut};
    setStyle("HighlightFontStyle", Value, FHighlightFontStyle, switches);
}

void TXRLabel::SetFontBold(bool Value)
{
    setStyleSwitch("FontBold", Value, FFontBold, FFontStyle, BoldBit);
}

void TXRLabel::SetFontItalic(bool Value)
{
    setStyleSwitch("FontItalic", Value, FFontItalic, FFontStyle, ItalicBit);
}

void TXRLabel::SetFontUnderline(bool Value)
{
    setStyleSwitch("FontUnderline", Value, FFontUnderline, FFontStyle, UnderlineBit);
}

void TXRLabel::SetFontStrikeOut(bool Value)
{
    setStyleSwitch("FontStrikeOut", Value, FFontStrikeOut, FFontStyle, StrikeOutBit);
}

void TXRLabel::SetHighlightFontBold(bool Value)
{
    setStyleSwitch("HighlightFontBold", Value, FHighlightFontBold, FHighlightFontStyle, BoldBit);
}

void TXRLabel::SetHighlightFontItalic(bool Value)
{
    setStyleSwitch("HighlightFontItalic", Value, FHighlightFontItalic, FHighlightFontStyle, ItalicBit);
}

void TXRLabel::SetHighlightFontUnderline(bool Value)
{
    setStyleSwitch("HighlightFontUnderline", Value, FHighlightFontUnderline, FHighlightFontStyle, UnderlineBit);
}

void TXRLabel::SetHighlightFontStrikeOut(bool Value)
{
    setStyleSwitch("HighlightFontStrikeOut", Value, FHighlightFontStrikeOut, FHighlightFontStyle, StrikeOutBit);
}

// ---- look, record and drawing ----

TLabelLook TXRLabel::CurrentLook() const
{
    // Asked for every record a label writes: built in place (not cleared first), copying
    // only the strings it uses.
    const bool highlighted = FIsHighlighted;
    // Size, style, font name and colour have a highlighted variant; the rest is shared. The double
    // remainder makes the angle non-negative: -90 becomes 270 and 450 becomes 90. The members must
    // be named in the order in which TLabelLook declares them, as designated initializers require.
    TLabelLook look{.FontSize = highlighted ? FHighlightFontSize : FFontSize,
                    .FontStyle = highlighted ? FHighlightFontStyle : FFontStyle,
                    .FontCharset = FFontCharset,
                    .FontName = highlighted ? FHighlightFontName : FFontName,
                    .Angle = ((FTextAngle % 360) + 360) % 360,
                    .Indent = FTextIndent,
                    .Align = FAlign,
                    .VertAlign = FVertAlign,
                    .WordWrap = FWordWrap,
                    .Foreground = highlighted ? FHighlightForegroundColor : FForegroundColor};
    // Reports of engine versions before 3 may have only the colour number, so an empty colour text
    // is filled from it.
    if (look.Foreground.isEmpty() && FOwnReport && FOwnReport->ReportOptions()->FReportEngineMajorVersion < 3)
        look.Foreground = ColorToHtml(ColorIndexToColor(highlighted ? FHighlightFontColor : FFontColor));
    return look;
}

// Returns true when the caller has a text to draw. In osReading the record becomes the object's
// own content and the answer is false; in osDrawing the object's properties are left alone and the
// record fills only Text and Look. In the other states both come from the label itself.
bool TXRLabel::takeText(QString& Text, TLabelLook& Look, rtl::TRect& OutRect)
{
    if (FObjectState == osReading || FObjectState == osDrawing) {
        rtl::TStream* stream = FOwnReport ? FOwnReport->Stream() : nullptr;
        if (!stream)
            RaiseInvalidReportStructure(-1);
        if (FObjectState == osReading) {
            // The record's texts go back into the object: they are read into its own.
            Text = std::move(FText);
            Look.FontName = std::move(FFontName);
            Look.Foreground = std::move(FForegroundColor);
            if (!FReplayTexts)
                FReplayTexts = std::make_unique<TReplayTexts>();
        } else {
            Look.FontName = FFontName;
        }
        ReadLabelRecord(*stream, RecordEngineMajorVersion(*this), Text, Look,
                        FObjectState == osReading ? FReplayTexts.get() : nullptr);
        if (FObjectState == osReading) {
            // The record's rectangle comes in through OutRect. The pixel fields are set directly,
            // without the setters, because this restores a recorded state and is no edit.
            FLeftPix = OutRect.Left;
            FTopPix = OutRect.Top;
            FWidthPix = OutRect.Width();
            FHeightPix = OutRect.Height();
            // The caller reads nothing back: the texts are handed over, not copied.
            FText = std::move(Text);
            FFontSize = Look.FontSize;
            FFontStyle = Look.FontStyle;
            FFontName = std::move(Look.FontName);
            FFontCharset = Look.FontCharset;
            FTextAngle = Look.Angle;
            FTextIndent = Look.Indent;
            FAlign = Look.Align;
            FVertAlign = Look.VertAlign;
            FWordWrap = Look.WordWrap;
            FForegroundColor = std::move(Look.Foreground);
            return false;
        }
        // Pages drawn while the first pass runs show a placeholder for values that
        // wait for the page count.
        if (FOwnReport->FDoublePass && !FOwnReport->FFinalPass && Text.startsWith(NeedCalcPrefix))
            Text = QStringLiteral("...");
        return true;
    }
    // The designer shows the raw text, so that a "0" under HideZeros and trailing spaces remain
    // visible there.
    Text = FObjectState == osDesign ? FText : GetValue();
    Look = CurrentLook();
    return true;
}

void TXRLabel::writeRecord()
{
    QString text = GetValue();
    rtl::TStream* stream = FOwnReport ? FOwnReport->Stream() : nullptr;
    if (!stream)
        return;
    // In the first of two passes, a label that waits for the page count notes where its record
    // starts and marks its text with the prefix. The position has to be taken before anything of
    // the record is written. takeText() recognises the prefix when such a page is drawn early.
    if (FOwnReport->FDoublePass && !FOwnReport->FFinalPass && FOwnReport->FDoublePassComponents.contains(this)) {
        FOwnReport->FDoublePassAnchors.append({stream->Position(), this});
        text.prepend(NeedCalcPrefix);
    }
    const TLabelLook look = CurrentLook();
    // Both numbers are passed on before the record is begun, with the label's name and the
    // property they came from, which for a highlighted label is the highlight size.
    RecordablePixels(look.FontSize, Name(), FIsHighlighted ? "HighlightFontSize" : "FontSize");
    RecordablePixels(look.Indent, Name(), "TextIndent");
    // A colour expression is evaluated only for a text that is printed.
    const rtl::TColor foreground = text.isEmpty() ? rtl::clNone : ColorFromText(look.Foreground, this);
    WriteLabelRecord(*stream, text, look, foreground);
}

void TXRLabel::DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    if (FObjectState == osWriting) {
        writeRecord();
        return;
    }
    QString text;
    TLabelLook look;
    // takeText() stands first on purpose: it must consume the record even when there is no canvas
    // or the text proves empty, or the next object would read from the wrong place in the stream.
    if (!takeText(text, look, OutRect) || text.isEmpty() || !Canvas)
        return;
    if (FObjectState == osDesign || FObjectState == osDrawing || FObjectState == osLiteDrawing)
        DrawLabelText(*Canvas, OutRect, text, look, this);
}

// AutoSize fits the width and height to the text; AutoStretch alone keeps the width and lets the
// height grow. Without a canvas or either flag the client rectangle is returned and NeedApply has
// no effect.
rtl::TRect TXRLabel::AdjustBounds(rtl::TCanvas* Canvas, const QString& s, bool NeedApply)
{
    rtl::TRect result = ClientRect();
    if (!Canvas || (!FAutoSize && !FAutoStretch))
        return result;
    // The added blank means that the measured text is never empty.
    const QString text = s + u' ';
    // This is the canvas's own font, so it stays changed after the call. The text is measured
    // unrotated, whatever TextAngle says.
    rtl::TFont& font = Canvas->Font();
    font.Name = FFontName;
    font.SetSize(FFontSize);
    font.Style = FontStyleToFontStyles(FFontStyle);
    font.Escapement = font.Orientation = 0;
    // Frame bits: 1 left, 2 right, 4 top, 8 bottom. A frame of 5 with a pen of 2 gives lb = tb = 2
    // and rb = bb = 0.
    const qint32 lb = FFrame & 1 ? FPenWidth : 0, rb = FFrame & 2 ? FPenWidth : 0;
    const qint32 tb = FFrame & 4 ? FPenWidth : 0, bb = FFrame & 8 ? FPenWidth : 0;
    const qint32 i = FTextIndent;
    // Unlike the drawing, the measuring honours line breaks and prefix characters.
    const unsigned format = rtl::DT_CALCRECT | rtl::DT_EXPANDTABS | (FWordWrap ? rtl::DT_WORDBREAK : 0u);
    if (FAutoSize) {
        // The text area is the label less borders and indent, with 2 pixels given back at top and
        // bottom. After measuring, the same amounts are added again: text 40 x 15 with all
        // borders, a pen of 1 and an indent of 2 gives 40 + 2 + 4 = 46 by 15 + 2 + 4 - 4 = 17.
        rtl::TRect r(FLeftPix + lb + i, FTopPix + tb + i - 2, FLeftPix + FWidthPix - rb - i,
                     FTopPix + FHeightPix - bb - i + 2);
        Canvas->DrawText(text, r, format);
        r = rtl::TRect(r.Left - (lb + i), r.Top - (tb + i - 2), r.Right + rb + i, r.Bottom + bb + i - 2);
        const qint32 width = r.Width();
        // Align 1 keeps the right edge in place and 2 the middle. For a label at 10, 100 wide,
        // that shrinks to 46, the left edge moves to 64 or to 37; with other values it stays at
        // 10.
        if (FAlign == 1)
            r.Left = r.Left + FWidthPix - width;
        else if (FAlign == 2)
            r.Left = r.Left + FWidthPix / 2 - width / 2;
        r.Right = r.Left + width;
        result = r;
    } else {
        rtl::TRect r(0, 0, FWidthPix - lb - rb - 2 * i, 0);
        Canvas->DrawText(text, r, format);
        // The same height sum as for AutoSize. The larger of this and the present height is used,
        // so stretching never makes a label lower.
        const qint32 needed = r.Height() + tb + bb + 2 * i - 4;
        result = rtl::TRect(FLeftPix, FTopPix, FLeftPix + FWidthPix, FTopPix + qMax(FHeightPix, needed));
    }
    if (NeedApply) {
        SetLeftPix(result.Left);
        SetWidthPix(result.Width());
        SetHeightPix(result.Height());
        // Comes last, because the aligned left edge depends on the width just set.
        if (FAlignToParent)
            SetAlignToParent(true);
    }
    return result;
}

// Tells whether the label can show up on the page, counting the ways in which it may still move or
// grow before printing. An invisible label, or one less than a pixel wide or high, cannot; a label
// without a report always counts as on paper.
bool TXRLabel::IsOnPaper()
{
    if (FWidthPix < 1 || FHeightPix < 1 || !FVisible)
        return false;
    if (!FOwnReport)
        return true;
    const TxrReportPageOptions* page = FOwnReport->PageOptions();
    // A factor for the margins: 1 takes them out of the permitted area, 0 leaves the whole page.
    const qint32 c = page->ClearMargins() ? 1 : 0;
    rtl::TRect area;
    if (Owner() == FOwnReport) {
        area = rtl::TRect(page->LeftMarginPix() * c, page->TopMarginPix() * c,
                          page->FWidthPix - page->RightMarginPix() * c, page->FHeightPix - page->BottomMarginPix() * c);
    } else {
        // Inside another owner, x is counted from the left margin. On a page 800 wide with margins
        // of 50 and 30, the area runs from 0 to 720 when margins are kept clear and from -50 to
        // 750 when not. Vertically, a page height in either direction is allowed.
        const qint32 P = page->FHeightPix - (page->TopMarginPix() + page->BottomMarginPix()) * c;
        area = rtl::TRect((c - 1) * page->LeftMarginPix(), -P,
                          page->FWidthPix - page->LeftMarginPix() - page->RightMarginPix() * c, P);
    }
    const qint32 L = FLeftPix, T = FTopPix, W = FWidthPix, H = FHeightPix;
    const auto inside = [&](qint32 x, qint32 y) {
        return x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
    };
    if (inside(L, T) || inside(L, T + H) || inside(L + W, T) || inside(L + W, T + H))
        return true;
    // The OnPrint text mentions the position or width, so the place in the template does not
    // settle where the label ends up.
    if (FOnPrint.contains(QLatin1String("LEFT")) || FOnPrint.contains(QLatin1String("WIDTH")))
        return true;
    // A wrapped, stretching label grows downwards, so it is enough that it overlaps the area
    // sideways and starts above its bottom, even with all corners outside.
    if (FWordWrap && FAutoStretch && !FAutoSize && L + W > area.Left && L < area.Right && T < area.Bottom)
        return true;
    // An automatically sized label that is not right-aligned can grow to the right, so one lying
    // left of the area may still reach it. The last test covers right-aligned and centred ones,
    // which can grow to the left.
    if (FAutoSize && FAlign != 1 && L < area.Right && T < area.Bottom)
        return true;
    return FAutoSize && FAlign > 0 && L + W > area.Left && T < area.Bottom;
}

// Acts at once when there is no report, the report is locked or undo is off; otherwise the change
// is handed to RunUndoableChange(). Switching the flag off leaves the label where it is.
void TXRLabel::SetAlignToParent(bool Value)
{
    TXRCustomReport* report = FOwnReport;
    if (!report || report->LockCount() > 0 || !report->UseUndoRedo()) {
        FAlignToParent = Value;
        if (Value && report) {
            const TxrReportPageOptions* page = report->PageOptions();
            const bool free = Owner() == report;
            const qint32 inner = page->FWidthPix - page->LeftMarginPix() - page->RightMarginPix();
            // A label owned by the report is aligned to the whole page, others to the width
            // between the margins. With a page of 800, margins of 50 and 30 and a label 100 wide,
            // right alignment gives 700 or 620 and centring 350 or 310. Any other alignment gives
            // 0.
            qint32 left = 0;
            if (FAlign == 1)
                left = free ? page->FWidthPix - FWidthPix : inner - FWidthPix;
            else if (FAlign == 2)
                left = free ? page->FWidthPix / 2 - FWidthPix / 2 : inner / 2 - FWidthPix / 2;
            // Pixels and millimetres hold the same position and are set as a pair.
            FLeftPix = left;
            FLeftMM = float(left / double(page->ScreenPixInMMx()));
        } else if (Value) {
            FLeftPix = 0;
            FLeftMM = 0;
        }
    } else if (Value != FAlignToParent) {
        // The nested call must find the report locked or undo off, so that it takes the first
        // branch and sets the flag; otherwise it would arrive here again.
        report->RunUndoableChange(this, "AlignToParent", [&] { SetAlignToParent(Value); });
    }
    if (report)
        report->SetModified(true);
}
