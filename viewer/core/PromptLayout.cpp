/*
 * Works out the message dialog's geometry from measured text alone. TLayout holds the design
 * positions in a TForm, adjustAll changes them step by step, and Run copies the result out. The
 * steps depend on their order: the label's width sets the client width, which places the buttons,
 * and its height pushes them down. Sizing and the functions that give the label's lines use the
 * same format flags, so at the same width the text breaks alike.
 */
#include "viewer/core/PromptLayout.h"

#include "platform/graphics/TextWrap.h"
#include "platform/rtl/rtlMath.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

namespace d = prompt_design;

// The label's text formats: word break, tabs expanded; the message is shown as it is,
// so "&" marks nothing.
constexpr unsigned LabelFormat = rtl::DT_WORDBREAK | rtl::DT_EXPANDTABS | rtl::DT_NOPREFIX;

struct TSize {
    int Width = 0;
    int Height = 0;
};

// The dialog as AdjustAll finds and leaves it: a second pass starts from the first
// one's result, as the dialog's own controls would.
struct TForm {
    int ClientWidth = d::ClientWidth;
    int ClientHeight = d::ClientHeight;
    int LabelLeft = d::LabelLeft;
    int LabelTop = d::LabelTop;
    int LabelWidth = 0;
    int LabelHeight = 0;
    QString Caption;
    int YesTop = d::ButtonTop;
    int YesLeft = d::YesLeft;
    int NoLeft = d::NoLeft;
    int CancelLeft = d::CancelLeft;
    int CopyLeft = d::CopyLeft;
    int HelpLeft = d::HelpLeft;
    int CheckWidth = d::CheckWidth;
};

class TLayout {
public:
    TLayout(const TPromptControls& Controls) : c_(Controls), measurer_(Controls.Font)
    {
        // The first button shows for every Buttons value, and Run words it as OK unless No is
        // there too; a value that matches no test therefore gives a lone OK.
        yes_ = true;
        no_ = c_.Buttons == pbYesNoCancel || c_.Buttons == pbYesNo;
        cancel_ = c_.Buttons == pbOKCancel || c_.Buttons == pbYesNoCancel;
        H1_ = measurer_.Height();
    }

    TPromptGeometry Run()
    {
        adjustAll(c_.Message);
        TPromptGeometry g;
        g.Client = QSize(f_.ClientWidth, f_.ClientHeight);
        g.Message = f_.Caption;
        g.Label = QRect(f_.LabelLeft, f_.LabelTop, f_.LabelWidth, f_.LabelHeight);
        g.YesVisible = yes_;
        g.NoVisible = no_;
        g.CancelVisible = cancel_;
        g.YesIsOk = !no_;
        g.YesLeft = f_.YesLeft;
        g.NoLeft = f_.NoLeft;
        g.CancelLeft = f_.CancelLeft;
        g.ButtonTop = f_.YesTop;
        g.CopyLeft = f_.CopyLeft;
        g.HelpLeft = f_.HelpLeft;
        if (c_.Check) {
            g.Check = QRect(d::CheckLeft, d::CheckTop, f_.CheckWidth, d::CheckHeight);
            g.Note = QRect(d::NoteLeft, d::NoteTop, noteWidth(), H1_);
        }
        return g;
    }

private:
    int textWidth(const QString& Text) { return measurer_.Width(Text); }
    int noteWidth() { return c_.NoteCaption.isEmpty() ? 0 : textWidth(c_.NoteCaption); }

    // The label's size when its text is wrapped at Width: as wide as its widest line
    // (an empty caption measures as a blank), as high as its lines.
    TSize wrapped(const QString& Text, int Width)
    {
        const QString Shown = Text.isEmpty() ? QStringLiteral(" ") : Text;
        const rtl::TTextLayout Layout = rtl::LayoutText(Shown, LabelFormat, Width, measurer_);
        return {Layout.width, std::max(Layout.height(), H1_)};
    }

    // Mes can differ from c_.Message: step 16 calls this again with two breaks in front. f_ is not
    // reset in between, so the client height and the button row go on from the first pass.
    void adjustAll(const QString& Mes)
    {
        const int M = d::Margin;
        const int W = d::ButtonWidth;
        // 2.
        if (!c_.Picture)
            f_.LabelLeft = M;
        // 3, 4.
        const int MaxW = std::max(1, c_.ScreenWidth - 2 * f_.LabelLeft);
        // Three button widths (276) even for one or two buttons, four (368) for three.
        int MinW = (yes_ && no_ && cancel_ ? 4 : 3) * W;
        // 5.
        if (c_.Check) {
            const int Wanted = 2 * d::CheckLeft + textWidth(c_.CheckCaption);
            if (f_.CheckWidth < Wanted)
                f_.CheckWidth = Wanted;
            MinW = std::max(MinW, 2 * d::CheckLeft + f_.CheckWidth);
            MinW = std::max(MinW, noteWidth() + d::CheckLeft + d::NoteLeft);
        }
        // 7.
        f_.Caption = Mes;
        // MaxW keeps the label's left margin free on both sides: a screen of 1024 with a picture
        // gives 1024 - 2 * 51 = 922.
        const TSize Natural = wrapped(Mes, MaxW);
        f_.LabelWidth = std::min(Natural.Width, MaxW);
        f_.LabelHeight = Natural.Height;
        // 8.
        if (f_.LabelWidth > 1.8 * MinW) {
            // wrapped returns at least H1_, so equality means a single line. With MinW 276 the
            // width becomes 497; with H1_ 16 the rule gives 28 + 16 = 44.
            if (f_.LabelHeight == H1_) {
                f_.LabelWidth = int(rtl::Round(1.8 * MinW));
                const int Rule = int(rtl::Trunc(1.8 * f_.LabelHeight)) + H1_;
                f_.LabelHeight = std::max(Rule, wrapped(Mes, f_.LabelWidth).Height);
            } else {
                qint64 Sum = 0;
                qint64 Rows = 0;
                const int Space = textWidth(QStringLiteral(" "));
                for (const QString& Line : Mes.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
                    const int w = std::max(Space, textWidth(Line));
                    Sum += w;
                    Rows += w > f_.LabelWidth ? w / f_.LabelWidth + 1 : 1;
                }
                // Lines of 900 and 100 pixels under a label 900 wide make 2 rows, so the width
                // becomes 1000 / 2 + 10 = 510. An empty line counts as a row one blank wide, and
                // MinW is the floor.
                f_.LabelWidth = std::max(int(rtl::Round(double(Sum) / double(Rows))) + 10, MinW);
                f_.LabelHeight = wrapped(Mes, f_.LabelWidth).Height;
            }
        }
        // 9.
        f_.ClientWidth = std::max(f_.LabelLeft + f_.LabelWidth + M, MinW);
        const int CW = f_.ClientWidth;
        // 10.
        if (cancel_ && no_) {
            // At CW 368 the three buttons start at 22, 138 and 254, 24 pixels apart; a pair has 48
            // between them.
            f_.NoLeft = CW / 2 - W / 2;
            f_.YesLeft = f_.NoLeft - W - 3 * M;
            f_.CancelLeft = f_.NoLeft + W + 3 * M;
        } else if (cancel_ || no_) {
            f_.YesLeft = CW / 2 - W - 3 * M;
            (cancel_ ? f_.CancelLeft : f_.NoLeft) = CW / 2 + 3 * M;
        } else {
            f_.YesLeft = CW / 2 - W / 2;
        }
        // 11.
        const int D = f_.LabelHeight - (f_.YesTop - 3 * M);
        if (D > 0) {
            f_.ClientHeight += D;
            f_.YesTop += D;
        }
        // 12.
        f_.LabelTop = f_.YesTop / 2 - f_.LabelHeight / 2;
        // 13.
        if (c_.Check) {
            f_.ClientHeight += 4 * M;
            if (!c_.NoteCaption.isEmpty())
                f_.ClientHeight += 2 * M;
        }
        // 14, 15.
        f_.CopyLeft = CW - d::SmallButtonSize - M;
        f_.HelpLeft = f_.CopyLeft - d::SmallButtonSize;
        const int Avail = f_.CopyLeft - (c_.Help ? d::SmallButtonSize : 0) - f_.LabelLeft;
        // 16.
        if (f_.LabelTop < M + d::SmallButtonSize) {
            // Without a break indexOf gives -1, and left(-1) returns the whole caption. In the
            // second pass the caption starts with a break, so First is empty and the recursion
            // ends.
            const QString First = f_.Caption.left(f_.Caption.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
            if (!First.isEmpty() && textWidth(First) > Avail)
                adjustAll(QStringLiteral("\r\r") + Mes);
        }
        // 17.
        if (f_.LabelHeight == H1_ && f_.LabelWidth < Avail)
            f_.LabelLeft = CW / 2 - f_.LabelWidth / 2;
    }

    const TPromptControls& c_;
    rtl::TFontMeasurer measurer_;
    TForm f_;
    bool yes_ = true;
    bool no_ = false;
    bool cancel_ = false;
    int H1_ = 0;
};

} // namespace

TPromptGeometry PromptLayout(const TPromptControls& Controls)
{
    return TLayout(Controls).Run();
}

rtl::TTextLayout PromptLabelLayout(const QString& Message, int Width, rtl::TFontMeasurer& Measurer)
{
    return rtl::LayoutText(Message, LabelFormat, std::max(1, Width), Measurer);
}

QStringList PromptLabelLines(const QString& Message, int Width, const rtl::TFont& Font)
{
    rtl::TFontMeasurer Measurer(Font);
    QStringList Lines;
    for (const rtl::TTextLine& Line : PromptLabelLayout(Message, Width, Measurer).lines)
        Lines << Line.text;
    return Lines;
}
