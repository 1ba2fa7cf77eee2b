/*
 * Builds the about box at fixed positions and opens the web address behind a clicked link. The
 * constructor creates the labels as children of the dialog, which deletes them with itself, and
 * gives each link the same handler. A left click on a link runs from mouseReleaseEvent through
 * OnClick to Label8Click, which works out the address from the link's own text.
 */
#include "viewer/windows/AboutFrm.h"

#include "viewer/core/AboutBox.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/ControlImages.h"
#include "viewer/windows/Hyperlinks.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

TLinkLabel::TLinkLabel(const QString& Caption, QWidget* Parent)
    : QLabel(Caption, Parent)
{
    // Plain text keeps QLabel from reading a caption as markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QPalette Colours = palette();
    Colours.setColor(QPalette::WindowText, QColor(0, 0, 0xff));
    setPalette(Colours);
    adjustSize();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // Releasing outside the label cancels the click. OnClick is tested first because calling an
    // empty std::function throws.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick)
        Guarded([this] { OnClick(this); });
}

TAboutFrm::TAboutFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    // The controls have fixed coordinates and no layout, so the box must not be resized.
    setFixedSize(447, 282);
    ApplyToolButtonStyle(this);
    setWindowTitle(ViewerText(319));

    Image1 = new QLabel(this);
    Image1->setGeometry(24, 32, 32, 32);
    Image1->setPixmap(ProgramIcon().pixmap(32, 32));

    Label1 = new QLabel(AboutProductLine(QCoreApplication::applicationVersion()), this);
    QFont Large = font();
    Large.setPixelSize(16);
    Large.setBold(true);
    Label1->setFont(Large);
    Label1->move(88, 8);
    // The size follows the font, so this must come after setFont.
    Label1->adjustSize();
    Label2 = new QLabel(AboutEngineLine(), this);
    Label2->move(92, 36);
    Label2->adjustSize();
    Label4 = new QLabel(RightsNotice, this);
    Label4->move(128, 62);
    Label4->adjustSize();

    const auto link = [this](const QString& Caption, int Left, int Top) {
        auto* Label = new TLinkLabel(Caption, this);
        Label->move(Left, Top);
        Label->OnClick = [this](TLinkLabel* Sender) { Label8Click(Sender); };
        return Label;
    };
    Label12 = link(ProductWebSite, 128, 104);
    Label5 = link(MakerWebSite, 128, 120);
    Label11 = link(QStringLiteral("viewer@tallyra.example"), 128, 136);
    // A child is shown together with its dialog unless it is hidden explicitly, as here.
    Label11->hide();

    OKBtn = MakeOkButton(QStringLiteral("OK"), true);
    OKBtn->setGeometry(182, 240, 83, 31);
}

void TAboutFrm::Label8Click(TLinkLabel* Sender)
{
    // The caption is the key to the address, so changing a link's text also changes what is looked
    // up. The language is read at the time of the click.
    OpenHyperlink(AboutLinkAddress(Sender->text(), ViewerSettings().Language));
}
