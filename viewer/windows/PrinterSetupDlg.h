#pragma once
// The printer setup shown before a command-line run (/printersetup): the printer, its
// paper and paper source and the orientation, set on the process's printer object when
// the person presses OK. Cancel leaves the printer as it was, settings included.

#include "platform/printing/Printer.h"
#include "viewer/windows/DialogForm.h"

#include <optional>

class QComboBox;
class QRadioButton;

class TPrinterSetupDlg : public TDialogForm {
public:
    explicit TPrinterSetupDlg(QWidget* Parent = nullptr);

    QComboBox* PrinterBox;
    QComboBox* PaperBox;
    QComboBox* SourceBox;
    QRadioButton* PortraitBtn;
    QRadioButton* LandscapeBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void accept() override;
    void reject() override;

private:
    // Selects that printer (selecting the current one keeps its settings) and lists its
    // papers and bins, each carrying its number, the current ones chosen.
    void FillPapersAndBins(int PrinterIndex);

    int SavedIndex;
    std::optional<rtl::TDeviceMode> SavedMode;
};

// Shows the dialog modally; its result is not used.
void ShowPrinterSetupDialog();
