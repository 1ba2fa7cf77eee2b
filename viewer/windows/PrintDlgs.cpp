/*
 * Builds three fixed-size printing dialogs in code, at pixel positions that are then corrected for
 * the width of the captions in the language in use. In the print dialog, the radio buttons'
 * handlers switch the page edits and the hint text, and OK hands the raw entries to
 * CheckPrintDialog. The result and the chosen mode are stored only when that check returns no
 * message. The other two dialogs mostly display text that their callers supply.
 */
#include "viewer/windows/PrintDlgs.h"

#include "viewer/core/UIServices.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace {

// The plain text format keeps a text with markup-like characters from being drawn as rich text.
QLabel* plainLabel(const QString& Text, QWidget* Parent, const QRect& Geometry)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setTextFormat(Qt::PlainText);
    Label->setGeometry(Geometry);
    return Label;
}

// An edit that takes digits only (typed or pasted), at most MaxLength of them.
QLineEdit* digitsEdit(QWidget* Parent, const QRect& Geometry, int MaxLength)
{
    auto* Edit = new QLineEdit(Parent);
    // The pattern also matches an empty text, so an edit can be left blank; the code that reads
    // the number has to cope with that. The edit owns the validator.
    Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit));
    Edit->setMaxLength(MaxLength);
    Edit->setGeometry(Geometry);
    return Edit;
}

template <class TControl>
TControl* placed(TControl* Control, const QRect& Geometry)
{
    Control->setGeometry(Geometry);
    return Control;
}

// The number of characters the largest page number needs: 120 gives 3. Zero and negative numbers
// both give 1, the length of "0", so an edit limited by this takes at least one digit.
int digitsOf(int Number)
{
    return int(QString::number(std::max(Number, 0)).size());
}

// A value too long for its place shows its beginning and its end (a paper's size in
// pixels stays in sight), the whole of it as the tool tip.
class TValueLabel : public QLabel {
public:
    explicit TValueLabel(QWidget* Parent) : QLabel(Parent) { setTextFormat(Qt::PlainText); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The text is shortened at each paint, so a new text or width needs no extra call, and
        // text() still returns the whole value.
        const QString Shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, width());
        // An empty tool tip removes the one left from an earlier text that did not fit.
        setToolTip(Shown == text() ? QString() : text());
        QPainter Painter(this);
        style()->drawItemText(&Painter, rect(), int(alignment()), palette(), isEnabled(), Shown, foregroundRole());
    }
};

} // namespace

// ---- the up-down arrows ----

TUpDown::TUpDown(QLineEdit* Associate, int Min, int Max, QWidget* Parent)
    : QWidget(Parent), FAssociate(Associate), FMin(Min), FMax(Max)
{
    // The edit's place is read once, here, so the edit must already be in its final position when
    // the arrows are made. QRect's right() is the last column inside, hence the + 1.
    const QRect Edit = Associate->geometry();
    setGeometry(Edit.right() + 1, Edit.top(), 16, Edit.height());
    const int Half = Edit.height() / 2;
    FUp = new QToolButton(this);
    FUp->setArrowType(Qt::UpArrow);
    FUp->setGeometry(0, 0, 16, Half);
    FDown = new QToolButton(this);
    FDown->setArrowType(Qt::DownArrow);
    // The lower arrow takes the rest of the height, so an odd height leaves no gap: 23 is split
    // into 11 and 12.
    FDown->setGeometry(0, Half, 16, Edit.height() - Half);
    for (QToolButton* Button : {FUp, FDown}) {
        // The arrows take no focus themselves; Step puts it in the edit. Auto-repeat keeps
        // stepping while an arrow is held down.
        Button->setFocusPolicy(Qt::NoFocus);
        Button->setAutoRepeat(true);
    }
    connect(FUp, &QToolButton::clicked, this, [this] { Guarded([this] { Step(1); }); });
    connect(FDown, &QToolButton::clicked, this, [this] { Guarded([this] { Step(-1); }); });
}

// An empty text, or one too large for an int, counts as FMin, and a number outside the range is
// pulled to its nearest end. With 1..9999, "0" reads as 1.
int TUpDown::Position() const
{
    bool Ok = false;
    const int Value = FAssociate->text().toInt(&Ok);
    return Ok ? std::clamp(Value, FMin, FMax) : FMin;
}

// Steps from the clamped position, not from the raw text. In a 1..9999 edit left empty, the up
// arrow gives 2 (1 + 1) and the down arrow gives 1; at 9999 the up arrow changes nothing.
void TUpDown::Step(int By)
{
    FAssociate->setText(QString::number(std::clamp(Position() + By, FMin, FMax)));
    FAssociate->setFocus();
}

// ---- the print dialog ----

TPrnFrm::TPrnFrm(int PageCount, bool& StretchPrint, QWidget* Parent)
    : TDialogForm(Parent), FPageCount(PageCount), FStretchPrint(StretchPrint)
{
    // 1.
    setFixedSize(393, 313);
    setWindowTitle(ViewerText(40751));
    // Each row's controls follow the texts before them in the language in use.
    Label3 = plainLabel(ViewerText(40752), this, QRect(16, 12, 60, 16));
    Label4 = new TValueLabel(this);
    const int PrinterLeft = PlaceInRow({Label3}, Label3->x(), 0) + 4;
    // The printer's name gets the room left up to x = 377, the right edge of the group boxes (16 +
    // 361). A longer caption before it makes it narrower, and TValueLabel then shortens the name.
    Label4->setGeometry(PrinterLeft, 12, 377 - PrinterLeft, 16);
    QFont Bold = Label4->font();
    Bold.setBold(true);
    Label4->setFont(Bold);

    // Radio buttons exclude each other among the children of one parent. The page range and the
    // print mode therefore need separate group boxes to be chosen independently.
    GroupBox1 = placed(new QGroupBox(ViewerText(40753), this), QRect(16, 34, 361, 94));
    RBtn1 = placed(new QRadioButton(ViewerText(40754), GroupBox1), QRect(14, 22, 160, 19));
    RBtn2 = placed(new QRadioButton(ViewerText(40755), GroupBox1), QRect(14, 45, 160, 19));
    RBtn3 = placed(new QRadioButton(ViewerText(40756), GroupBox1), QRect(14, 68, 110, 19));
    RBtn1->setChecked(true);
    FitToText(RBtn1);
    FitToText(RBtn2);
    // The limit of one digit is provisional; the real one is set from the page count further down.
    Edit1 = digitsEdit(GroupBox1, QRect(128, 66, 64, 22), 1);
    Label1 = plainLabel(ViewerText(40757), GroupBox1, QRect(200, 69, 30, 16));
    Label1->setAlignment(Qt::AlignCenter);
    Edit2 = digitsEdit(GroupBox1, QRect(238, 66, 64, 22), 1);
    const int FirstEnd = PlaceInRow({RBtn3, Edit1}, RBtn3->x(), 4);
    PlaceInRow({Label1, Edit2}, FirstEnd + 8, 8);

    CopiesGrp = placed(new QGroupBox(ViewerText(40758), this), QRect(16, 134, 361, 52));
    Label5 = plainLabel(ViewerText(40759), CopiesGrp, QRect(14, 24, 50, 16));
    Edit3 = digitsEdit(CopiesGrp, QRect(66, 21, 48, 22), 4);
    Edit3->setText(QStringLiteral("1"));
    Label5->setBuddy(Edit3);
    PlaceInRow({Label5, Edit3}, Label5->x(), 2);
    // Made after PlaceInRow has settled Edit3, because the arrows take their position from it.
    UpDown1 = new TUpDown(Edit3, 1, 9999, CopiesGrp);
    CollateCheck = placed(new QCheckBox(ViewerText(40775), CopiesGrp), QRect(196, 23, 150, 19));
    // The box keeps its designed x of 196 unless the arrows reach too far right. With the edit
    // still at 66, the arrows end at 129 and 129 + 17 = 146, so 196 stands.
    PlaceInRow({CollateCheck}, std::max(CollateCheck->x(), UpDown1->geometry().right() + 17), 0);

    RadioGroup1 = placed(new QGroupBox(ViewerText(40760), this), QRect(16, 192, 361, 48));
    StretchBtn = placed(new QRadioButton(ViewerText(40761), RadioGroup1), QRect(14, 22, 160, 19));
    OwnDrawingBtn = placed(new QRadioButton(ViewerText(40762), RadioGroup1), QRect(184, 22, 170, 19));
    const int StretchEnd = PlaceInRow({StretchBtn}, StretchBtn->x(), 0);
    PlaceInRow({OwnDrawingBtn}, std::max(OwnDrawingBtn->x(), StretchEnd + 10), 0);
    Label2 = plainLabel(QString(), this, QRect(16, 244, 361, 28));
    Label2->setWordWrap(true);
    QPalette Grey = Label2->palette();
    Grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Label2->setPalette(Grey);

    OKBtn = MakeOkButton(QStringLiteral("OK"), false);
    OKBtn->setGeometry(210, 276, 80, 29);
    CancelBtn = MakeCancelButton();
    CancelBtn->setGeometry(297, 276, 80, 29);

    // A radio button that comes on runs its group's handler.
    const auto onChecked = [this](QRadioButton* Button, void (TPrnFrm::*Handler)()) {
        // A change of choice emits toggled twice, once for the button going off and once for the
        // one coming on. Acting only on the latter runs the handler once.
        connect(Button, &QRadioButton::toggled, this, [this, Handler](bool On) {
            if (On)
                Guarded([this, Handler] { (this->*Handler)(); });
        });
    };
    for (QRadioButton* Button : {RBtn1, RBtn2, RBtn3})
        onChecked(Button, &TPrnFrm::RBtn1Click);
    for (QRadioButton* Button : {StretchBtn, OwnDrawingBtn})
        onChecked(Button, &TPrnFrm::RadioGroup1Click);
    connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OKBtnClick(); }); });

    // 2-6.
    (FStretchPrint ? StretchBtn : OwnDrawingBtn)->setChecked(true);
    // RBtn1 was checked before the signals were connected, so its handler has not run yet; this
    // call is what makes the page edits start out disabled.
    RBtn1Click();
    // The limits must be widened before the texts are set, because QLineEdit cuts a text to its
    // maximum length: with the limit still at 1, a page count of 120 would show as "1".
    Edit1->setMaxLength(digitsOf(FPageCount));
    Edit2->setMaxLength(digitsOf(FPageCount));
    Edit1->setText(QStringLiteral("1"));
    Edit2->setText(QString::number(FPageCount));
    RadioGroup1Click();
    ApplyToolButtonStyle(this);
}

void TPrnFrm::ShowAsUsable(QLineEdit* Edit, bool Usable, bool HideText)
{
    // Starting afresh from the parent's palette drops the colours of an earlier call, so an edit
    // that becomes usable again looks normal.
    QPalette Colours = Edit->parentWidget()->palette();
    if (!Usable) {
        const QColor Parent = Colours.color(QPalette::Window);
        // The colours are set for all three groups, so the look is the same whether the window is
        // active, inactive or the edit is drawn as disabled.
        for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            Colours.setColor(Group, QPalette::Base, Parent);
            // The number is only painted in the background colour, not cleared, so it reappears
            // when the edit becomes usable again.
            if (HideText)
                Colours.setColor(Group, QPalette::Text, Parent);
        }
    }
    Edit->setPalette(Colours);
    Edit->setEnabled(Usable);
}

// Shared by the three range buttons, so it looks at RBtn3's state rather than at which button
// called it. The focus moves to the first page only when a page range is wanted.
void TPrnFrm::RBtn1Click()
{
    const bool Pages = RBtn3->isChecked();
    ShowAsUsable(Edit1, Pages, true);
    ShowAsUsable(Edit2, Pages, true);
    if (Pages)
        Edit1->setFocus();
}

void TPrnFrm::RadioGroup1Click()
{
    Label2->setText(ViewerText(OwnDrawingBtn->isChecked() ? 40792 : 40791));
}

// The number of copies stays readable while disabled, and OKBtnClick still passes it to the check.
void TPrnFrm::EnableCopies(bool Value)
{
    ShowAsUsable(Edit3, Value, false);
    UpDown1->setEnabled(Value);
    Label5->setEnabled(Value);
}

void TPrnFrm::EnableCollate(bool Value)
{
    CollateCheck->setEnabled(Value);
}

void TPrnFrm::OKBtnClick()
{
    const TPrintRange Range = RBtn3->isChecked()   ? TPrintRange::Pages
                              : RBtn2->isChecked() ? TPrintRange::CurrentPage
                                                   : TPrintRange::All;
    // The texts of all three edits are passed whatever the range is; Range tells the check which
    // choice was made. A MessageId of 0 means that the entries passed.
    const TPrintDialogCheck Check = CheckPrintDialog(Range, Edit1->text(), Edit2->text(), Edit3->text(), FPageCount);
    if (Check.MessageId != 0) {
        ShowPromptDlg(ViewerText(Check.MessageId), pbOK, piError);
        // Anything other than the last page or the copies sends the focus to the first page edit.
        // Its text is selected so that typing replaces it.
        QLineEdit* Focus = Check.Focus == TPrintField::LastPage ? Edit2
                           : Check.Focus == TPrintField::Copies ? Edit3
                                                                : Edit1;
        Focus->setFocus();
        Focus->selectAll();
        return;
    }
    // Reached only after a passed check, so a failed one leaves the earlier values alone.
    // FStretchPrint is a reference: this assignment writes the variable given to the constructor,
    // which must outlive the dialog.
    FAccepted = Check;
    FStretchPrint = StretchBtn->isChecked();
    accept();
}

// ---- the printer-change prompt ----

TPrnPromptFrm::TPrnPromptFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setFixedSize(440, 193);
    setWindowTitle(ViewerText(40800));
    Label1 = plainLabel(ViewerText(58), this, QRect(16, 14, 408, 32));
    Label1->setWordWrap(true);
    ChkApplySettings = new QCheckBox(ViewerText(40776), this);
    ChkApplySettings->setGeometry(16, 54, 408, 19);
    // The check box and the label below keep their reserved places while hidden, so showing either
    // needs no new layout.
    ChkApplySettings->hide();
    Label2 = plainLabel(QString(), this, QRect(16, 80, 408, 64));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->hide();
    OKBtn = MakeOkButton(QStringLiteral("OK"), true);
    OKBtn->setGeometry(257, 152, 80, 29);
    CancelBtn = MakeCancelButton();
    CancelBtn->setGeometry(344, 152, 80, 29);
    ApplyToolButtonStyle(this);
}

void TPrnPromptFrm::ShowWarnings(const QStringList& Lines)
{
    // With no lines the label stays as it is, hidden unless an earlier call showed it.
    if (Lines.isEmpty())
        return;
    Label2->setText(ViewerText(157) + QLatin1Char('\n') + Lines.join(QLatin1Char('\n')));
    Label2->show();
}

// ---- the current printer's settings ----

TPrnSettingsFrm::TPrnSettingsFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setFixedSize(438, 204);
    setWindowTitle(ViewerText(40004));
    // The addresses of the members let one loop fill them all. The same index ties a name, its
    // value and its text number together, so the three arrays must stay in step.
    QLabel** Names[] = {&Label1, &Label3, &Label5, &Label7, &Label9};
    QLabel** Values[] = {&Label2, &Label4, &Label6, &Label8, &Label10};
    const int Ids[] = {40004, 40041, 40039, 40014, 40013};
    for (int i = 0; i < 5; ++i) {
        const int Top = 16 + 26 * i;
        *Names[i] = plainLabel(ViewerText(Ids[i]) + QLatin1Char(':'), this, QRect(16, Top, 110, 16));
        *Values[i] = new TValueLabel(this);
    }
    // The values start past the longest name in the language in use.
    const int NamesWidth = TextColumnWidth({Label1, Label3, Label5, Label7, Label9}, 110);
    // A second pass is needed because the values' left edge depends on the widest name, known only
    // once all names exist. With a width of 110 the values start at 132 and are 290 wide, ending
    // at 422.
    for (int i = 0; i < 5; ++i) {
        (*Names[i])->resize(NamesWidth, 16);
        (*Values[i])->setGeometry(16 + NamesWidth + 6, (*Names[i])->y(), 422 - (16 + NamesWidth + 6), 16);
    }
    CancelBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn->setDefault(true);
    CancelBtn->setAutoDefault(true);
    CancelBtn->setGeometry(342, 163, 80, 29);
    // The only button rejects, so exec() reports a rejected dialog despite the "OK" caption; there
    // is no entry here to accept.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ApplyToolButtonStyle(this);
}
