#pragma once
// The printable object that prints text: its own Text, or in its descendants a field
// value, a file's content or an expression's value. Every descendant keeps the label's
// look (font, highlight font, colours, alignment, indent, angle, word wrap).

#include "xrreport/model/xrLabelRecord.h"
#include "xrreport/model/xrPrintable.h"

class TXRLabel : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRLabel(rtl::TComponent* AOwner) : TXRLabel(AOwner, StaticClassInfo()) {}
    ~TXRLabel() override;

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;
    void SetAlignToParent(bool Value) override;
    bool IsOnPaper() override;
    // Records, reads back or draws the text and its look, as the object state says.
    void DrawForeGround(rtl::TCanvas* Canvas, rtl::TRect& OutRect) override;
    // The text to print; the descendants compute it.
    virtual QString GetValue();
    QString Value() { return GetValue(); }
    // The rectangle (owner coordinates) that AutoSize or AutoStretch asks for when s
    // is printed; with NeedApply the label takes its left edge and size.
    rtl::TRect AdjustBounds(rtl::TCanvas* Canvas, const QString& s, bool NeedApply);
    // The look the label prints with now: highlight and legacy colours resolved.
    TLabelLook CurrentLook() const;

    const QString& Text() const { return FText; }
    void SetText(const QString& Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool AutoStretch() const { return FAutoStretch; }
    void SetAutoStretch(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool HideZeros() const { return FHideZeros; }
    void SetHideZeros(bool Value);
    qint32 Align() const { return FAlign; }
    void SetAlign(qint32 Value);
    qint32 VertAlign() const { return FVertAlign; }
    void SetVertAlign(qint32 Value);
    qint32 TextAngle() const { return FTextAngle; }
    void SetTextAngle(qint32 Value);
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& Value);
    qint32 FontCharset() const { return FFontCharset; }
    void SetFontCharset(qint32 Value);
    qint32 FontColor() const { return FFontColor; }
    void SetFontColor(qint32 Value);
    qint32 FontStyle() const { return FFontStyle; }
    void SetFontStyle(qint32 Value);
    qint32 FontSize() const { return FFontSize; }
    void SetFontSize(qint32 Value);
    qint32 TextIndent() const { return FTextIndent; }
    void SetTextIndent(qint32 Value);
    QString HighlightFontName() const { return FHighlightFontName; }
    void SetHighlightFontName(const QString& Value);
    qint32 HighlightFontColor() const { return FHighlightFontColor; }
    void SetHighlightFontColor(qint32 Value);
    qint32 HighlightFontStyle() const { return FHighlightFontStyle; }
    void SetHighlightFontStyle(qint32 Value);
    qint32 HighlightFontSize() const { return FHighlightFontSize; }
    void SetHighlightFontSize(qint32 Value);
    const QString& ForegroundColor() const { return FForegroundColor; }
    void SetForegroundColor(const QString& Value);
    QString HighlightForegroundColor() const { return FHighlightForegroundColor; }
    void SetHighlightForegroundColor(const QString& Value);
    bool FontBold() const { return FFontBold; }
    void SetFontBold(bool Value);
    bool FontItalic() const { return FFontItalic; }
    void SetFontItalic(bool Value);
    bool FontUnderline() const { return FFontUnderline; }
    void SetFontUnderline(bool Value);
    bool FontStrikeOut() const { return FFontStrikeOut; }
    void SetFontStrikeOut(bool Value);
    bool HighlightFontBold() const { return FHighlightFontBold; }
    void SetHighlightFontBold(bool Value);
    bool HighlightFontItalic() const { return FHighlightFontItalic; }
    void SetHighlightFontItalic(bool Value);
    bool HighlightFontUnderline() const { return FHighlightFontUnderline; }
    void SetHighlightFontUnderline(bool Value);
    bool HighlightFontStrikeOut() const { return FHighlightFontStrikeOut; }
    void SetHighlightFontStrikeOut(bool Value);

    bool IsFontStyleStored() const;

protected:
    TXRLabel(rtl::TComponent* AOwner, const rtl::TClassInfo& Class);
    // A value that sizes the label (AutoSize or AutoStretch) loses its trailing blanks
    // and control characters when the report options ask for it.
    QString TrimmedForSizing(const QString& Value) const;

    QString FText;
    // The texts replayed records handed out, made when the label first reads one.
    std::unique_ptr<TReplayTexts> FReplayTexts;
    bool FAutoSize = false, FAutoStretch = false, FWordWrap = false, FHideZeros = false;
    qint32 FTextAngle = 0;
    QString FFontName;
    qint32 FFontCharset = 1, FFontColor = 0, FFontStyle = 0, FFontSize = 8, FAlign = 0, FVertAlign = 0,
           FTextIndent = 2;
    QString FHighlightFontName;
    qint32 FHighlightFontColor = 9, FHighlightFontStyle = 0, FHighlightFontSize = 8;
    QString FForegroundColor = QStringLiteral("#000000"), FHighlightForegroundColor = QStringLiteral("#FF0000");
    bool FFontBold = false, FFontItalic = false, FFontUnderline = false, FFontStrikeOut = false;
    bool FHighlightFontBold = false, FHighlightFontItalic = false, FHighlightFontUnderline = false,
         FHighlightFontStrikeOut = false;

private:
    void labelDefaults();
    // The text and look of the label's record, or of the label itself. In the reading
    // state the record's values become the label's own (its texts moved out of Text
    // and Look) and it returns false: there is nothing to draw.
    bool takeText(QString& Text, TLabelLook& Look, rtl::TRect& OutRect);
    // The writing state's part: the value and its look as a page record.
    void writeRecord();
    void setStyleSwitch(const char* Property, bool Value, bool& Field, qint32& Style, qint32 Bit);
    void setStyle(const char* Property, qint32 Value, qint32& Style, bool* Switches[4]);
};
