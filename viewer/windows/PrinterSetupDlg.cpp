/*
 * Edits the process's shared printer object through a dialog. Picking a printer acts on that
 * object at once and refills the paper and source lists, while paper, source and orientation are
 * written only on acceptance. The constructor therefore saves the printer's index and a copy of
 * its device mode before anything can change, and reject puts both back.
 */
#include "viewer/windows/PrinterSetupDlg.h"

#include "platform/rtl/rtlStringList.h"
#include "xrreport/engine/xrPrinterUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Fills Box with List's names, each carrying its number; Current is chosen when listed.
void fillNumbered(QComboBox* Box, const rtl::TStringList& List, quint16 Current)
{
    // The lists are refilled for each printer chosen, so the old entries go first. An entry's row
    // is not its number, which is why the number travels as item data for accept to read.
    Box->clear();
    for (int i = 0; i < List.Count(); ++i) {
        const quint16 Number = PrinterListNumber(List, i);
        Box->addItem(List.Get(i), Number);
        // If Current is not listed, the first entry stays chosen, since a combo box selects the
        // first item added to it.
        if (Number == Current)
            Box->setCurrentIndex(i);
    }
    Box->setEnabled(Box->count() > 0);
}

} // namespace

TPrinterSetupDlg::TPrinterSetupDlg(QWidget* Parent)
    : TDialogForm(Parent)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    rtl::TPrinter& Printer = rtl::Printer();
    SavedIndex = Printer.PrinterIndex();
    // The structure itself is copied, because the printer's own one is changed later. Without a
    // device mode SavedMode stays empty, and reject then restores only the index.
    if (const rtl::TDeviceMode* Mode = Printer.DeviceMode())
        SavedMode = *Mode;

    PrinterBox = new QComboBox(this);
    PrinterBox->addItems(Printer.Printers());
    PrinterBox->setCurrentIndex(Printer.Printers().indexOf(Printer.PrinterName()));
    PaperBox = new QComboBox(this);
    SourceBox = new QComboBox(this);
    PortraitBtn = new QRadioButton(QStringLiteral("P&ortrait"), this);
    LandscapeBtn = new QRadioButton(QStringLiteral("L&andscape"), this);
    auto* Orientation = new QButtonGroup(this);
    Orientation->addButton(PortraitBtn);
    Orientation->addButton(LandscapeBtn);
    (Printer.Orientation() == rtl::TPrinterOrientation::poLandscape ? LandscapeBtn : PortraitBtn)->setChecked(true);
    OkBtn = MakeOkButton(QStringLiteral("OK"), true);
    CancelBtn = MakeCancelButton();
    // The first fill is called by hand and before the connection is made, so setting up the
    // printer box does not trigger it.
    FillPapersAndBins(Printer.PrinterIndex());
    // Choosing a printer selects it, starting from its own defaults.
    connect(PrinterBox, &QComboBox::currentIndexChanged, this, &TPrinterSetupDlg::FillPapersAndBins);

    auto* Fields = new QFormLayout;
    Fields->addRow(QStringLiteral("&Name:"), PrinterBox);
    Fields->addRow(QStringLiteral("Si&ze:"), PaperBox);
    Fields->addRow(QStringLiteral("&Source:"), SourceBox);
    auto* Turns = new QHBoxLayout;
    Turns->addWidget(PortraitBtn);
    Turns->addWidget(LandscapeBtn);
    Fields->addRow(QStringLiteral("Orientation:"), Turns);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addLayout(ButtonRow({OkBtn, CancelBtn}));
    OkBtn->setEnabled(PrinterBox->count() > 0);
}

void TPrinterSetupDlg::FillPapersAndBins(int PrinterIndex)
{
    // An index of -1, which a combo box reports when nothing is chosen, still goes through; only
    // lower values are ignored.
    if (PrinterIndex < -1)
        return;
    rtl::TStringList Papers;
    rtl::TStringList Bins;
    GetPrinterPapers(Papers, PrinterIndex);
    GetPrinterBins(Bins, PrinterIndex);
    // The current paper and source are asked for without a printer index, so these calls must
    // follow the two above that name the printer.
    fillNumbered(PaperBox, Papers, GetPrinterPaper());
    fillNumbered(SourceBox, Bins, GetPrinterPaperSource());
}

void TPrinterSetupDlg::accept()
{
    rtl::TPrinter& Printer = rtl::Printer();
    if (PrinterBox->currentIndex() >= 0 && Printer.DeviceMode()) {
        // An empty list has the index -1 and no data; without this test its missing number would
        // be written as 0.
        if (PaperBox->currentIndex() >= 0)
            SetPrinterPaper(PaperBox->currentData().toInt());
        if (SourceBox->currentIndex() >= 0)
            SetPrinterPaperSource(SourceBox->currentData().toInt());
        Printer.SetOrientation(LandscapeBtn->isChecked() ? rtl::TPrinterOrientation::poLandscape
                                                         : rtl::TPrinterOrientation::poPortrait);
    }
    TDialogForm::accept();
}

void TPrinterSetupDlg::reject()
{
    // Choosing another printer in the box selected it: the one before comes back as it was.
    rtl::TPrinter& Printer = rtl::Printer();
    // The index goes back first, then the mode is fetched again and overwritten. In the other
    // order the saved settings would be written while the other printer was still selected.
    Printer.SetPrinterIndex(SavedIndex);
    if (SavedMode && Printer.DeviceMode())
        *Printer.DeviceMode() = *SavedMode;
    TDialogForm::reject();
}

void ShowPrinterSetupDialog()
{
    TPrinterSetupDlg Dialog;
    Dialog.exec();
}
