#include "xrreport/xrLabel.h"

#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrReportOptions.h"
#include "xrreport/xrReportUtils.h"

namespace {

// Style bits of a template: 1 bold, 2 italic, 4 strike-out, 8 underline.
constexpr qint32 BoldBit = 1, ItalicBit = 2, StrikeOutBit = 4, UnderlineBit = 8;

qint32 writerMajorVersion()
{
    static const qint32 major = GetMajorVersion(EngineVersionConst);
    return major;
}

} // namespace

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

bool TXRLabel::IsFontStyleStored() const
{
    return writerMajorVersion() < 4;
}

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
    SetAutoSize(source->FAutoSize);
    SetAlignToParent(source->FAlignToParent);
    FHighlightFontName = source->FHighlightFontName;
    FHighlightFontColor = source->FHighlightFontColor;
    FHighlightFontStyle = source->FHighlightFontStyle;
    FHighlightFontSize = source->FHighlightFontSize;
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

QString TXRLabel::GetValue()
{
    QString value = FText;
    if (FOwnReport && FOwnReport->ReportOptions()->TrimTrailingSpaces() && (FAutoSize || FAutoStretch)) {
        qsizetype end = value.size();
        while (end > 0 && value[end - 1] <= u' ')
            --end;
        value.truncate(end);
    }
    if (FHideZeros && value == QLatin1String("0"))
        return QString();
    return value;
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
    const bool direct = !report || report->LockCount() > 0 || !report->UseUndoRedo();
    ChangeModelProperty(report, this, "Align", [&] { FAlign = Value; });
    if (direct && FAlignToParent)
        SetAlignToParent(true);
}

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

void TXRLabel::setStyleSwitch(const char* Property, bool Value, bool& Field, qint32& Style, qint32 Bit)
{
    if (Value == Field)
        return;
    ChangeModelProperty(FOwnReport, this, Property, [&] {
        Field = Value;
        Style = Value ? (Style | Bit) : (Style & ~Bit);
    });
}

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
