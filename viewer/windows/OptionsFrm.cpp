/*
 * Copies the stored preferences into check boxes when the dialog is built, and back into the
 * settings on OK. Until then the choices live in the boxes alone, so Cancel has nothing to undo.
 * The one exception is the online help flag, which the Help button changes for a single topic and
 * then puts back.
 */
#include "viewer/windows/OptionsFrm.h"

#include "platform/rtl/rtlScopeGuard.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/WindowGuard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

TOptionsFrm::TOptionsFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setFixedSize(484, 306);
    setWindowTitle(ViewerText(30201));
    const TViewerSettings& Settings = ViewerSettings();

    OnlineHelpCheck = new QCheckBox(ViewerText(30224) + QLatin1Char(' ') + ViewerText(30220), this);
    OnlineHelpCheck->setGeometry(16, 20, 452, 19);
    OnlineHelpCheck->setChecked(Settings.OnlineHelp);

    GrpToolBtns = new QGroupBox(ViewerText(30225), this);
    GrpToolBtns->setGeometry(16, 56, 452, 118);
    ChkShowHints = new QCheckBox(ViewerText(30228), GrpToolBtns);
    ChkShowHints->setGeometry(16, 24, 420, 19);
    ChkShowHints->setChecked(Settings.ToolButtonsShowHint);
    ChkFlat = new QCheckBox(ViewerText(30226), GrpToolBtns);
    ChkFlat->setGeometry(16, 52, 420, 19);
    ChkFlat->setChecked(Settings.ToolButtonsFlat);
    ChkTransparent = new QCheckBox(ViewerText(30227), GrpToolBtns);
    ChkTransparent->setGeometry(16, 80, 420, 19);
    ChkTransparent->setChecked(Settings.ToolButtonsTransparent);

    OKBtn = MakeOkButton(QStringLiteral("OK"), false);
    CancelBtn = MakeCancelButton();
    HelpBtn = new QPushButton(ViewerText(2), this);
    HelpBtn->setAutoDefault(false);
    OKBtn->setGeometry(214, 262, 80, 29);
    CancelBtn->setGeometry(301, 262, 80, 29);
    HelpBtn->setGeometry(388, 262, 80, 29);
    // accept() comes after OKBtnClick in the same block, so it is skipped when storing the choices
    // throws.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            OKBtnClick();
            accept();
        });
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Guarded([this] { HelpBtnClick(); }); });
}

void TOptionsFrm::OKBtnClick()
{
    TViewerSettings& Settings = ViewerSettings();
    Settings.OnlineHelp = OnlineHelpCheck->isChecked();
    // The flag is set apart from the settings entry; without this call OnlineHelpFlag() would not
    // follow the new choice.
    SetOnlineHelpFlag(Settings.OnlineHelp);
    Settings.ToolButtonsFlat = ChkFlat->isChecked();
    Settings.ToolButtonsTransparent = ChkTransparent->isChecked();
    Settings.ToolButtonsShowHint = ChkShowHints->isChecked();
}

void TOptionsFrm::HelpBtnClick()
{
    const bool Saved = OnlineHelpFlag();
    SetOnlineHelpFlag(OnlineHelpCheck->isChecked());
    // The old flag comes back when the scope ends, also when ShowHelpTopic throws. With the flag
    // false and the box ticked, it is true during the call and false again afterwards.
    const rtl::TScopeGuard Restore([Saved] { SetOnlineHelpFlag(Saved); });
    ShowHelpTopic(QStringLiteral("preferences"));
}
