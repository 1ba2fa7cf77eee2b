/*
 * Runs Qt's file dialog modally for opening or saving, with the object's public fields as both
 * input and result. Each Execute goes through Run, which builds a new dialog from the fields, adds
 * the optional panel and writes the choice back to FileName. The caller's events come in a fixed
 * order: check box set-up before the dialog shows, file information while it is open, check box
 * state after a choice.
 */
#include "viewer/windows/XRDialog.h"

#include "viewer/core/DialogFilters.h"
#include "viewer/windows/DialogForm.h"
#include "viewer/windows/WindowGuard.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TXROpenDialog::TXROpenDialog(QWidget* Owner)
    : FOwner(Owner)
{
}

TXROpenDialog::~TXROpenDialog() = default;

bool TXROpenDialog::Execute()
{
    if (!Run(false))
        return false;
    // As the platform's open dialog does: a template that names its database or data
    // file relatively finds it beside itself.
    QDir::setCurrent(QFileInfo(FileName).absolutePath());
    return true;
}

bool TXRSaveDialog::Execute()
{
    return Run(true);
}

bool TXROpenDialog::Run(bool Save)
{
    QFileDialog Dialog(FOwner, Title, InitialDir);
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    Dialog.setFont(WindowQFont());
    Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList Filters = DialogFilter(Filter);
    if (!Filters.isEmpty()) {
        Dialog.setNameFilters(Filters);
        // FilterIndex counts from 1, so 2 selects Filters[1]; an index outside the list falls back
        // to the first filter.
        Dialog.selectNameFilter(Filters.value(FilterIndex - 1, Filters.first()));
    }
    QString Suffix = DefaultExt;
    if (Suffix.startsWith(QLatin1Char('.')))
        Suffix.remove(0, 1);
    Dialog.setDefaultSuffix(Suffix);
    if (!FileName.isEmpty())
        Dialog.selectFile(FileName);

    // The panel under the dialog's own controls, a check box and a label for the
    // selected file's information, is shown only to a caller that sets it up.
    auto* Panel = new QWidget(&Dialog);
    auto* Row = new QHBoxLayout(Panel);
    Row->setContentsMargins(8, 4, 8, 4);
    auto* Check = new QCheckBox(Panel);
    auto* Info = new QLabel(Panel);
    Info->hide();
    Row->addWidget(Check);
    Row->addWidget(Info, 1);
    Panel->hide();
    if (OnGetCheckParams) {
        if (auto* Grid = qobject_cast<QGridLayout*>(Dialog.layout()))
            Grid->addWidget(Panel, Grid->rowCount(), 0, 1, -1);
        Panel->show();
        OnGetCheckParams(Check);
    }
    if (OnGetFileInfo)
        QObject::connect(&Dialog, &QFileDialog::currentChanged, [this, Info](const QString& Path) {
            Guarded([&] {
                // Emptied before the handler runs, so a handler that sets nothing leaves no text
                // from the file selected before.
                Info->hide();
                Info->clear();
                OnGetFileInfo(Path, Info);
            });
        });

    FDialog = &Dialog;
    const bool Chosen = Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty();
    // The dialog lives on this function's stack, so the pointer is dropped before Run returns.
    FDialog = nullptr;
    if (!Chosen)
        return false;
    FileName = Dialog.selectedFiles().first();
    // Also called when the panel was never set up; the untouched box then reports false.
    if (OnGetChecked)
        OnGetChecked(Check->isChecked());
    return true;
}
