#pragma once
// The export options: before every export the person confirms or edits the target file
// (with the recent files of that kind and a browse button) and the options of the
// export kind, one tab per kind. The options' controls are made once on the tab they
// were designed on and moved onto the tab shown. OK stores the options in the export
// defaults and the document title and author the exports use; the recent export files
// are written to the settings file when the dialog goes, whatever its result.

#include "export/xrReportExport.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/windows/DialogForm.h"

#include <QIcon>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TXRReport;
class TxrSoftButton;

class TExpOptionsFrm : public TDialogForm {
public:
    // OK leaves the document title and author in Texts.
    TExpOptionsFrm(QWidget* Owner, TXRReport& Report, TExportDocumentTexts& Texts);
    ~TExpOptionsFrm() override;

    // The kind the dialog shows.
    TxrReportExportType ExportType = RetText;
    // Every tab can be chosen (otherwise only the kind's shows).
    bool AllTabs = false;

    QTabWidget* pgcFileType;
    QWidget* tsSRQ;
    QWidget* tsPDF;
    QWidget* tsXLSX;
    QWidget* tsHTML;
    QWidget* tsXLS;
    QWidget* tsText;
    QWidget* tsBMP;
    QWidget* tsPNG;
    QWidget* tsJPEG;
    QWidget* tsGIF;
    QLabel* lbl1;
    QComboBox* FileEdit;
    TxrSoftButton* BrowseBtn;
    QCheckBox* chkOpenFile;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    // The static report's tab.
    QCheckBox* chkPasswordProtection;
    QLabel* Label4;
    QLineEdit* Edit5;
    QLabel* Label6;
    QLineEdit* Edit6;
    // PDF.
    QCheckBox* chkUnicode;
    QLabel* Label10;
    QLineEdit* AuthorEdit;
    QLabel* Label11;
    QLineEdit* DocTitleEdit;
    // The document kinds' options, on FilePanel.
    QCheckBox* chkSeparatePages;
    QWidget* FilePanel;
    QGroupBox* VirtBox;
    QLabel* Label1;
    QSpinBox* Edit1;  // its arrows are the tolerance's up-down, 0..12
    QLabel* Label2;
    QSpinBox* Edit2;
    QGroupBox* SepGrp;
    QRadioButton* SepBtn1;
    QRadioButton* SepBtn2;
    QRadioButton* SepBtn3;
    QRadioButton* SepBtn4;
    QRadioButton* SepBtn5;
    QLineEdit* SepEdit;
    QLabel* Label3;
    QLineEdit* EncodeEdit;
    QLabel* Label7;
    QComboBox* TrgImgFmtCombo;
    QCheckBox* chkSuppressBlankRows;
    QCheckBox* chkSuppressBlankCols;
    // HTML.
    QLabel* lblLayout;
    QRadioButton* rbLayoutDivs;
    QRadioButton* rbLayoutTable;
    // The picture kinds' options, on PicturePanel.
    QWidget* PicturePanel;
    QCheckBox* chkGrayScale;
    QGroupBox* GroupBox1;
    QRadioButton* RBtn1;
    QRadioButton* RBtn2;
    QRadioButton* RBtn3;
    QLineEdit* Edit3;
    QLabel* Label5;
    QLineEdit* Edit4;

    // The tab of a kind (EMF and every kind without one: the text tab).
    QWidget* TabOfKind(TxrReportExportType Kind) const;
    // The proposed file: the template's name with DefaultExt in DefaultDir, numbered
    // past the files that exist.
    QString InitFileName(const QString& DefaultDir, const QString& DefaultExt) const;
    void MoveControls(QWidget* Tab);
    void CheckControls();

    void FormShow();
    void FileEditChange();
    void BrowseBtnClick();
    // Checks and stores the options; false keeps the dialog open.
    bool OKBtnClick();
    void HelpBtnClick();
    void pgcFileTypeChange(int Index);
    void chkPasswordProtectionClick();
    void rbLayoutDivsClick();
    void SepBtn1Click();
    void RBtn1Click();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // The design's controls, a step for each part of the dialog.
    void CreateControls();
    void CreateTabs();
    void CreateFileControls();
    void CreateStaticReportOptions();
    void CreatePdfOptions();
    void CreateDocumentOptions();
    void CreateHtmlLayout();
    void CreatePictureOptions();
    void ConnectControls();
    void SetTexts();
    // Sizes the controls from their texts in the language in use.
    void FitToTexts();
    void LoadOptions();
    void UpdateRecentExportFiles(bool Add);
    // An edit that is switched off shows in its parent's colours; RBtn1Click's page
    // numbers also hide their text.
    static void ShowEnabled(QWidget* Edit, bool Enabled, bool HideText = false);

    TXRReport& FReport;
    TExportDocumentTexts& FTexts;
    int FPageCount = 0;
    TRegistryExportFiles FExportFiles;
    bool FShown = false;
};

// Shows the export options for Kind (the kind is not changed by the dialog) with the
// window's export kind icons; true with the file name when the person confirmed, the
// document title and author then left in Texts.
bool ShowExportOptions(QWidget* Owner, TXRReport& Report, TExportDocumentTexts& Texts, TxrReportExportType Kind,
                       bool AllTabs, const QVector<QIcon>* Images, QString& FileName);
