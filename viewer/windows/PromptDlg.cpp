/*
 * Shows the program's message prompts as a modal dialog and turns the way it was closed into an
 * answer code. The constructor decides which buttons, picture, check box and help button are
 * shown; AdjustAll then reads those choices back, has PromptLayout compute the sizes and moves the
 * controls, so it must run before exec(). Answer translates the result of exec().
 * ShowInteractivePrompt runs these steps in order and is registered as the prompt handler by
 * InstallInteractivePrompts.
 */
#include "viewer/windows/PromptDlg.h"

#include "platform/graphics/TextWrap.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/PromptLayout.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrcommon/xrStrUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace d = prompt_design;

void TPromptLabel::paintEvent(QPaintEvent*)
{
    // Each character at the advance the layout measured, so that every line fits the
    // width it was wrapped to.
    rtl::TFontMeasurer Measurer(WindowFont());
    QPainter Painter(this);
    Painter.setFont(Measurer.QtFont());
    Painter.setPen(palette().color(QPalette::WindowText));
    // Top is a baseline, which is what drawText expects: the first line sits one ascent below the
    // top edge, and each later one a full line height further down.
    int Top = Measurer.Ascent();
    for (const rtl::TTextLine& Line : PromptLabelLayout(text(), width(), Measurer).lines) {
        int Left = 0;
        for (qsizetype i = 0; i < Line.text.size(); ++i) {
            // A character outside the basic plane takes two units of the string. Both are drawn as
            // one glyph, with the advance stored at the first unit, and the second is then
            // skipped. A high surrogate at the line's end is taken alone.
            const bool Pair = Line.text.at(i).isHighSurrogate() && i + 1 < Line.text.size();
            const QString Glyph = Line.text.mid(i, Pair ? 2 : 1);
            // Spaces and control characters are not drawn, but their advance still moves the next
            // character.
            if (Glyph.at(0).unicode() > 0x20)
                Painter.drawText(QPoint(Left, Top), Glyph);
            Left += Line.advances.value(i);
            if (Pair)
                ++i;
        }
        Top += Measurer.Height();
    }
}

TPromptFrm::TPromptFrm(int Buttons, int Icon, int CheckIDValue, const QString& HelpTopic, QWidget* Parent)
    : TDialogForm(Parent)
    , FButtons(Buttons)
    , FImages(MakeControlImages(rtl::FromQColor(palette().color(QPalette::Window))))
{
    setWindowTitle(ProductName);
    // All four pictures are made at the same place and hidden; at most one of them is shown later.
    const auto picture = [this](QStyle::StandardPixmap Kind) {
        auto* Image = new QLabel(this);
        Image->setGeometry(d::Margin, d::Margin, d::PictureSize, d::PictureSize);
        Image->setAlignment(Qt::AlignCenter);
        Image->setPixmap(style()->standardIcon(Kind).pixmap(32, 32));
        Image->hide();
        return Image;
    };
    ErrImage = picture(QStyle::SP_MessageBoxCritical);
    PromptImage = picture(QStyle::SP_MessageBoxQuestion);
    ExclamImage = picture(QStyle::SP_MessageBoxWarning);
    InfImage = picture(QStyle::SP_MessageBoxInformation);
    Label1 = new TPromptLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    // The note is as wide as the layout measured it: drawn the same way.
    Label2 = new TPromptLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->hide();
    Check = new QCheckBox(this);
    Check->hide();

    const auto smallButton = [this](TControlImage Image, const QString& Hint) {
        auto* Button = new TxrSoftButton(this);
        Button->resize(d::SmallButtonSize, d::SmallButtonSize);
        // The button gets the address of the dialog's own image list, so FImages must be filled
        // before this and live as long as the buttons.
        Button->SetImages(&FImages);
        Button->SetImageIndex(Image);
        Button->SetDisabledImageIndex(DisabledControlImage + Image);
        Button->SetHint(Hint);
        return Button;
    };
    CopyBtn = smallButton(ciCopy, ViewerText(514));
    HelpBtn = smallButton(ciHelp, StripAmpersand(ViewerText(2)));
    connect(CopyBtn, &QAbstractButton::clicked, this, [this] { Guarded([this] { CopyBtnClick(); }); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [this] { Guarded([this] { HelpBtnClick(); }); });

    const auto button = [this](const QString& Caption, int Result) {
        auto* Button = new QPushButton(Caption, this);
        Button->resize(d::ButtonWidth, d::ButtonHeight);
        // Without auto-default, moving the focus to No or Cancel does not make that button the
        // default one; YesBtn keeps this role.
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, this, [this, Result] { done(Result); });
        return Button;
    };
    YesBtn = button(ViewerText(5), mrYes);
    NoBtn = button(ViewerText(6), mrNo);
    CancelBtn = button(ViewerText(1), mrCancel);
    YesBtn->setDefault(true);
    ApplyToolButtonStyle(this);

    // The buttons the contract asks for; AdjustAll places them.
    const bool YesNo = Buttons == pbYesNoCancel || Buttons == pbYesNo;
    // YesBtn doubles as the OK button. It still closes the dialog with mrYes, and Answer later
    // recognises the OK case by this caption.
    if (!YesNo)
        YesBtn->setText(QStringLiteral("OK"));
    NoBtn->setVisible(YesNo);
    CancelBtn->setVisible(Buttons == pbOKCancel || Buttons == pbYesNoCancel);

    // An icon value outside these four shows no picture, and AdjustAll then reports none to the
    // layout.
    QLabel* Shown = Icon == piError         ? ErrImage
                    : Icon == piQuestion    ? PromptImage
                    : Icon == piWarning     ? ExclamImage
                    : Icon == piInformation ? InfImage
                                            : nullptr;
    if (Shown)
        Shown->show();
    // With zero or a negative value, the check box and its note stay hidden and CheckID is not set
    // here.
    if (CheckIDValue > 0) {
        Check->setText(ViewerText(192));
        Check->show();
        Label2->setText(QLatin1Char('(') + ViewerText(193) + QLatin1Char(')'));
        Label2->show();
        CheckID = CheckIDValue;
    }
    // A topic made up only of spaces counts as none and hides the help button.
    HelpTopicID = HelpTopic.trimmed();
    HelpBtn->setVisible(!HelpTopicID.isEmpty());
}

void TPromptFrm::AdjustAll(const QString& Title, const QString& Mes)
{
    // The message is kept as it was given, because the label receives the layout's version of it
    // and copying should return the original.
    FMessage = Mes;
    TPromptControls C;
    C.Title = Title;
    C.Message = Mes;
    C.Buttons = FButtons;
    // The dialog is not on screen yet, so isVisible() would be false for every control. isHidden()
    // tells which ones were hidden on purpose.
    C.Picture = !ErrImage->isHidden() || !PromptImage->isHidden() || !ExclamImage->isHidden() || !InfImage->isHidden();
    C.Check = !Check->isHidden();
    C.CheckCaption = Check->text();
    C.NoteCaption = Label2->isHidden() ? QString() : Label2->text();
    C.Help = !HelpBtn->isHidden();
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // A width of 1024 stands in when there is no screen to ask.
    C.ScreenWidth = Screen ? Screen->geometry().width() : 1024;
    // TPromptLabel paints with this same font; measuring with another would make the lines miss
    // the width they were wrapped to.
    C.Font = WindowFont();
    const TPromptGeometry G = PromptLayout(C);

    setWindowTitle(Title);
    setFixedSize(G.Client);
    Label1->setText(G.Message);
    Label1->setGeometry(G.Label);
    YesBtn->move(G.YesLeft, G.ButtonTop);
    NoBtn->move(G.NoLeft, G.ButtonTop);
    CancelBtn->move(G.CancelLeft, G.ButtonTop);
    CopyBtn->move(G.CopyLeft, d::Margin);
    HelpBtn->move(G.HelpLeft, d::Margin);
    if (C.Check) {
        Check->setGeometry(G.Check);
        Label2->setGeometry(G.Note);
    }
}

void TPromptFrm::CopyBtnClick()
{
    QApplication::clipboard()->setText(FMessage);
}

void TPromptFrm::HelpBtnClick()
{
    if (!HelpTopicID.isEmpty())
        ShowHelpTopic(HelpTopicID);
}

// Turns the result of exec() into the code for the caller. A click on YesBtn in a pbOK prompt
// closes with mrYes, the caption is "OK", and so the answer is mrOk. Any result other than cancel,
// yes or OK counts as mrNo.
int TPromptFrm::Answer(int ModalResult) const
{
    if (ModalResult == mrCancel)
        return mrCancel;
    if (ModalResult == mrYes || ModalResult == mrOk)
        return YesBtn->text() == QLatin1String("OK") ? mrOk : mrYes;
    return mrNo;
}

void TPromptFrm::keyPressEvent(QKeyEvent* Event)
{
    // Handled before the base class sees it, because Escape must give a result that depends on the
    // buttons shown, not a plain rejection.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        done(PromptEscapeResult(FButtons));
        return;
    }
    // Ctrl+C copies the message even with another modifier held, since only the Ctrl bit is
    // tested.
    if (Event->key() == Qt::Key_C && (Event->modifiers() & Qt::ControlModifier)) {
        Guarded([this] { CopyBtnClick(); });
        return;
    }
    // F1 works without the help button: HelpBtnClick does nothing when there is no topic.
    if (Event->key() == Qt::Key_F1) {
        Guarded([this] { HelpBtnClick(); });
        return;
    }
    TDialogForm::keyPressEvent(Event);
}

int ShowInteractivePrompt(const QString& Msg, int Buttons, int Icon, int CheckID, const QString& HelpTopic)
{
    // An open modal dialog comes first as the owner, so a prompt raised from it appears above it;
    // otherwise the active window is used. With neither, the prompt has no parent.
    QWidget* Owner = QApplication::activeModalWidget();
    if (!Owner)
        Owner = QApplication::activeWindow();
    TPromptFrm Dialog(Buttons, Icon, CheckID, HelpTopic, Owner);
    Dialog.AdjustAll(ProductName, Msg);
    return Dialog.Answer(Dialog.exec());
}

void InstallInteractivePrompts()
{
    SetPromptDlgHandler(&ShowInteractivePrompt);
}
