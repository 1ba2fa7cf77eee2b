#pragma once
// The viewer's file dialogs: Qt's own file dialog (the same on every desktop, not the
// desktop's) with the viewer's filter texts converted (DialogFilter), and an optional
// panel under it with a check box and an information label that the caller fills
// through its events. Without OnGetCheckParams the dialog is the plain one.

#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QWidget;

class TXROpenDialog {
public:
    explicit TXROpenDialog(QWidget* Owner = nullptr);
    virtual ~TXROpenDialog();
    TXROpenDialog(const TXROpenDialog&) = delete;
    TXROpenDialog& operator=(const TXROpenDialog&) = delete;

    // "description|patterns|description|patterns..." as the viewer's texts hold it.
    QString Filter;
    // 1-based, as the texts count the pairs.
    int FilterIndex = 1;
    // Given to a typed name without one (".drq" or "drq").
    QString DefaultExt;
    QString InitialDir;
    QString Title;
    // In: the name proposed; out: the file chosen.
    QString FileName;
    // A save dialog asks before an existing file is replaced.
    bool OverwritePrompt = false;

    // Sets up the check box (caption, state, visibility) when the dialog shows.
    std::function<void(QCheckBox* CheckBox)> OnGetCheckParams;
    // The check box's state after a file was chosen.
    std::function<void(bool Checked)> OnGetChecked;
    // The selected file changed: the handler may fill and show the label.
    std::function<void(const QString& FileName, QLabel* InfoLabel)> OnGetFileInfo;

    // Shows the dialog modally; true when a file was chosen. A file chosen to open
    // makes its folder the current one; the save dialog leaves the current folder.
    virtual bool Execute();
    // The dialog while Execute runs, else none.
    QFileDialog* Dialog() const { return FDialog; }

protected:
    bool Run(bool Save);

private:
    QWidget* FOwner;
    QFileDialog* FDialog = nullptr;
};

class TXRSaveDialog : public TXROpenDialog {
public:
    using TXROpenDialog::TXROpenDialog;
    bool Execute() override;
};
