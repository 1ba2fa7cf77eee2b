#include "viewer/windows/RepWarnFrm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString ReportWarningLine(int WarningType, const QString& ComponentName, const QString& PropertyName,
                          const QString& ProblemName)
{
    switch (WarningType) {
    case 0:
        return ViewerText(40701).replace(QStringLiteral("%s"), ComponentName);
    case 1:
        return ViewerText(40702);
    case 2:
        return ViewerText(40703);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return ViewerText(40711 + WarningType - 10).replace(QStringLiteral("%s"), ComponentName);
    case 16:
    case 17: {
        QString Place = ComponentName;
        if (!PropertyName.isEmpty())
            Place = Place.isEmpty() ? PropertyName : Place + QLatin1Char('.') + PropertyName;
        const QString Text = ViewerText(40717 + WarningType - 16).replace(QStringLiteral("%s"), ProblemName);
        return Place.isEmpty() ? Text : Place + QStringLiteral(": ") + Text;
    }
    default:
        return QString();
    }
}

TRepWarnFrm::TRepWarnFrm(const QStringList& Lines, bool& AlwaysShowWarnings, QWidget* Parent)
    : TDialogForm(Parent)
    , AlwaysShowWarnings(AlwaysShowWarnings)
{
    setWindowTitle(ViewerText(40742));
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(Lines);
    ListBox1->setMinimumSize(457, 105);
    Button1 = MakeCancelButton();
    Button1->setText(ViewerText(40743));
    IgnoreBtn = new QPushButton(ViewerText(8), this);
    IgnoreBtn->setAutoDefault(false);
    connect(IgnoreBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpBtn = new QPushButton(ViewerText(2), this);
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, &TRepWarnFrm::HelpBtnClick);
    CheckBox1 = new QCheckBox(ViewerText(40744), this);
    CheckBox1->setChecked(AlwaysShowWarnings);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(ListBox1, 1);
    Layout->addLayout(ButtonRow({Button1, IgnoreBtn, HelpBtn}));
    Layout->addWidget(CheckBox1);
}

void TRepWarnFrm::HelpBtnClick()
{
    if (ShowHelpTopic)
        ShowHelpTopic(QStringLiteral("report-warnings"));
}

void TRepWarnFrm::done(int Result)
{
    AlwaysShowWarnings = CheckBox1->isChecked();
    TDialogForm::done(Result);
}

void TRepWarnFrm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    TDialogForm::keyPressEvent(Event);
}
