/*
 * Builds the file box and its buttons and keeps OK in step with the text: edits, list choices,
 * browsing and a change of style all end in FileEditChange, which enables OK only for text that
 * isn't blank. SetDropDownList switches between the two styles by making the box editable or not,
 * and that editable state is the only record of the style, so browsing and OK both ask
 * DropDownList before they act.
 */
#include "viewer/windows/FileFrm.h"

#include "viewer/core/UIServices.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Description|pattern;pattern|..." as a file dialog's filters. A pattern "*.*" means
// every file, also one without an extension.
QString fileDialogFilter(const QString& Filter)
{
    // Description and pattern come in pairs, so a last part without a partner is dropped. "Text
    // (*.txt)|*.txt|All|*.*" becomes "Text (*.txt);;All (*)": the description loses its own
    // bracket because the patterns are appended in a new one.
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I];
        const qsizetype Open = Description.indexOf(QLatin1Char('('));
        if (Open > 0)
            Description = Description.left(Open).trimmed();
        QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& Pattern : Patterns)
            if (Pattern == QLatin1String("*.*"))
                Pattern = QStringLiteral("*");
        Result << Description + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return Result.join(QStringLiteral(";;"));
}

} // namespace

TFileFrm::TFileFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setWindowTitle(ViewerText(20451));
    Label1 = new QLabel(ViewerText(20452), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    FileEdit = new QComboBox(this);
    FileEdit->setEditable(true);
    FileEdit->setInsertPolicy(QComboBox::NoInsert);
    FileEdit->setMinimumWidth(300);
    Label1->setBuddy(FileEdit);
    BrowseBtn = new QToolButton(this);
    BrowseBtn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BrowseBtn->setAutoRaise(true);
    OkBtn = MakeOkButton(QStringLiteral("OK"), false);
    OkBtn->setEnabled(false);
    CancelBtn = MakeCancelButton();

    connect(FileEdit, &QComboBox::editTextChanged, this, &TFileFrm::FileEditChange);
    connect(FileEdit, &QComboBox::currentTextChanged, this, &TFileFrm::FileEditChange);
    connect(BrowseBtn, &QToolButton::clicked, this, &TFileFrm::BrowseBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TFileFrm::OkBtnClick);

    auto* FileRow = new QHBoxLayout;
    FileRow->addWidget(FileEdit, 1);
    FileRow->addWidget(BrowseBtn);
    auto* Buttons = ButtonRow({OkBtn, CancelBtn});
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label1);
    Layout->addLayout(FileRow);
    Layout->addLayout(Buttons);
}

void TFileFrm::SetDropDownList(bool Value)
{
    FileEdit->setEditable(!Value);
    if (!Value)
        FileEdit->setInsertPolicy(QComboBox::NoInsert);
    // The current text can change with the style, since typed text that is no line of the list
    // doesn't survive the switch, so OK is judged again.
    FileEditChange();
}

bool TFileFrm::DropDownList() const
{
    return !FileEdit->isEditable();
}

void TFileFrm::FileEditChange()
{
    OkBtn->setEnabled(!FileEdit->currentText().trimmed().isEmpty());
}

void TFileFrm::BrowseBtnClick()
{
    const QString Filter = DropDownList() ? ViewerText(241) : ViewerText(204);
    const QString Chosen = QFileDialog::getOpenFileName(this, ViewerText(205), FileEdit->currentText(),
                                                        fileDialogFilter(Filter));
    if (Chosen.isEmpty())
        return;
    // A box that isn't editable can only show one of its lines, so a new file is added as a line
    // first; a file already listed is selected again and not added twice.
    if (DropDownList()) {
        int Index = FileEdit->findText(Chosen);
        if (Index < 0) {
            FileEdit->addItem(Chosen);
            Index = FileEdit->count() - 1;
        }
        FileEdit->setCurrentIndex(Index);
    } else {
        FileEdit->setEditText(Chosen);
    }
    FileEditChange();
}

void TFileFrm::OkBtnClick()
{
    // The lines of a list need not be files, so only the file style checks the disk. A name that
    // is no existing file brings a message and leaves the dialog open.
    if (DropDownList()) {
        accept();
        return;
    }
    const QString Name = FileEdit->currentText();
    if (QFileInfo(Name).isFile()) {
        accept();
        return;
    }
    ShowPromptDlg(ViewerText(93).replace(QStringLiteral("%s"), Name), pbOK, piError);
}
