#pragma once
// The report warnings shown before the preview: the person cancels the preview or goes
// on, and chooses whether warnings are shown next time. The warnings are the report
// model's descriptors, any record with WarningType, ComponentName, PropertyName and
// ProblemName.

#include "viewer/core/ReportWarnings.h"
#include "viewer/windows/DialogForm.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QListWidget;

class TRepWarnFrm : public TDialogForm {
public:
    // AlwaysShowWarnings is shown by the check box and takes its state when the dialog
    // closes, however it closes.
    TRepWarnFrm(const QStringList& Lines, bool& AlwaysShowWarnings, QWidget* Parent = nullptr);

    // Shows a help topic: the help services' own unless replaced.
    std::function<void(const QString& Topic)> ShowHelpTopic;

    QListWidget* ListBox1;
    QPushButton* Button1;    // cancels the preview
    QPushButton* IgnoreBtn;  // goes on
    QPushButton* HelpBtn;
    QCheckBox* CheckBox1;

    void HelpBtnClick();
    void done(int Result) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool& AlwaysShowWarnings;
};

// True when the preview goes on: without warnings, with the dialog switched off, or
// when the person ignores them.
template <class TWarningDescrs>
bool ShowReportWarnings(QWidget* Owner, const TWarningDescrs& Warnings, bool& AlwaysShowWarnings)
{
    if (Warnings.isEmpty() || !AlwaysShowWarnings)
        return true;
    TRepWarnFrm Dialog(ReportWarningLines(Warnings), AlwaysShowWarnings, Owner);
    return Dialog.exec() == QDialog::Accepted;
}
