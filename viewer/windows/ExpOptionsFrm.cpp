/*
 * Lets the user choose the kind, the options and the file name of a report export.
 * ShowExportOptions builds the form, sets the kind, picks its tab and runs the dialog; the
 * constructor has by then created, labelled, measured and filled the controls. Many controls exist
 * once and serve several tabs: MoveControls takes them to the chosen page and CheckControls shows
 * those its kind needs, both going by ExportType, which must be set first. OK has the entries
 * checked before anything is stored, then writes them to the export defaults, the document texts
 * and the report's password. The list of recent files is loaded with the options and saved by the
 * destructor.
 */
#include "viewer/windows/ExpOptionsFrm.h"

#include "viewer/core/HelpServices.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "viewer/windows/XRDialog.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// A cell tolerance: digits only, the arrows and the typing both within 0..12, as the
// settings reader keeps it; left empty it becomes 1.
class TCellDiffEdit : public QSpinBox {
public:
    explicit TCellDiffEdit(QWidget* Parent) : QSpinBox(Parent)
    {
        setRange(0, 12);
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

protected:
    void fixup(QString& Input) const override
    {
        // Qt calls fixup when the text is no acceptable value as it stands. Putting "1" in here
        // gives the box a valid number to read, so it need not fall back on a correction of its
        // own.
        if (Input.trimmed().isEmpty())
            Input = QStringLiteral("1");
        QSpinBox::fixup(Input);
    }
};

// The design's heights of a label, an edit, and the row of a check box or radio button.
constexpr int LabelHeight = 14;
constexpr int EditHeight = 21;
constexpr int BoxHeight = 17;

// Makes one control of the design: of the type of the field it is kept in (or TMade),
// in its parent, at its place, with its name. Labels show their texts as they are.
template <class TMade = void, class TControl>
TControl* make(TControl*& Field, QWidget* Parent, const QRect& Place, const char* Name)
{
    using TType = std::conditional_t<std::is_void_v<TMade>, TControl, TMade>;
    // Parent owns the control and Place is in its coordinates. With TMade given, the field keeps a
    // pointer to the base type, as Edit1 and Edit2 do for TCellDiffEdit.
    Field = new TType(Parent);
    Field->setGeometry(Place);
    Field->setObjectName(QLatin1String(Name));
    // Decided at compile time, because a control that is no label need not have setTextFormat and
    // would not compile with the call.
    if constexpr (std::is_base_of_v<QLabel, TControl>)
        Field->setTextFormat(Qt::PlainText);
    return Field;
}

// Digits only.
void takeDigits(QLineEdit* Edit)
{
    // The pattern has to match the whole text, and "*" lets the edit be empty. The validator is a
    // child of the edit and goes with it.
    Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit));
}

// The filter of the save dialog for a kind.
int filterTextOf(TxrReportExportType Kind)
{
    // The numbers are text ids for ViewerText. RetText has no case of its own and gets 207 from
    // the default.
    switch (Kind) {
    case retSrq: return 244;
    case retPdf: return 218;
    case retXlsx: return 233;
    case retHtml: return 224;
    case retXls: return 231;
    case retBmp: return 220;
    case retPng: return 248;
    case retJpeg: return 221;
    case retGif: return 247;
    case retEmf: return 239;
    default: return 207;
    }
}

// The kinds of the tabs, in tab order.
constexpr TxrReportExportType TabKinds[] = {retSrq, retPdf, retXlsx, retHtml, retXls,
                                            RetText, retBmp, retPng, retJpeg, retGif};

} // namespace

TExpOptionsFrm::TExpOptionsFrm(QWidget* Owner, TXRReport& Report, TExportDocumentTexts& Texts)
    : TDialogForm(Owner), FReport(Report), FTexts(Texts)
{
    // The controls are placed by coordinates and not by a layout, so they would not follow a
    // change of size.
    setFixedSize(463, 393);
    // The order matters: FitToTexts measures the texts SetTexts has put in, and LoadOptions fills
    // controls that must exist by then.
    CreateControls();
    SetTexts();
    FitToTexts();
    LoadOptions();
    ApplyToolButtonStyle(this);
}

TExpOptionsFrm::~TExpOptionsFrm()
{
    // Runs after Cancel too; the list is then written back without a new entry, since only an
    // accepted OK adds one.
    SaveRecentExportFiles(SettingsFilePath(), FExportFiles);
}

void TExpOptionsFrm::CreateControls()
{
    // The tabs come first because their pages are the parents of the later controls.
    // ConnectControls comes last, so that adding pages and setting first states does not call the
    // handlers.
    CreateTabs();
    CreateFileControls();
    CreateStaticReportOptions();
    CreatePdfOptions();
    CreateDocumentOptions();
    CreateHtmlLayout();
    CreatePictureOptions();
    ConnectControls();
}

void TExpOptionsFrm::CreateTabs()
{
    // The order must be that of TabKinds, because pgcFileTypeChange uses the tab's index to look
    // up the kind there: index 5 is tsText here and RetText there. A tab added or moved in one
    // table has to be added or moved in the other.
    const struct {
        QWidget* TExpOptionsFrm::*Field;
        const char* Name;
        const char* Caption;
    } Tabs[] = {
        {&TExpOptionsFrm::tsSRQ, "tsSRQ", "SRQ"},    {&TExpOptionsFrm::tsPDF, "tsPDF", "PDF (Beta)"},
        {&TExpOptionsFrm::tsXLSX, "tsXLSX", "XLSX"}, {&TExpOptionsFrm::tsHTML, "tsHTML", "HTML"},
        {&TExpOptionsFrm::tsXLS, "tsXLS", "XLS"},    {&TExpOptionsFrm::tsText, "tsText", "Text"},
        {&TExpOptionsFrm::tsBMP, "tsBMP", "BMP"},    {&TExpOptionsFrm::tsPNG, "tsPNG", "PNG"},
        {&TExpOptionsFrm::tsJPEG, "tsJPEG", "JPEG"}, {&TExpOptionsFrm::tsGIF, "tsGIF", "GIF"},
    };
    make(pgcFileType, this, {8, 8, 447, 258}, "pgcFileType");
    // Without scroll buttons the tab bar does not hide tabs behind arrows when they are wider than
    // the control.
    pgcFileType->setUsesScrollButtons(false);
    for (const auto& Tab : Tabs) {
        // The page is made without a parent; addTab hands it to the tab widget, which owns it from
        // then on.
        auto* Page = new QWidget;
        Page->setObjectName(QLatin1String(Tab.Name));
        pgcFileType->addTab(Page, QString::fromLatin1(Tab.Caption));
        this->*Tab.Field = Page;
    }
}

void TExpOptionsFrm::CreateFileControls()
{
    make(lbl1, this, {8, 276, 300, LabelHeight}, "lbl1");
    make(FileEdit, this, {8, 292, 423, 22}, "FileEdit");
    make(BrowseBtn, this, {433, 292, 22, 22}, "BrowseBtn");
    make(chkOpenFile, this, {8, 324, 447, BoxHeight}, "chkOpenFile");
    // False, because OK may close the dialog only when OKBtnClick has accepted the entries;
    // ConnectControls makes that connection.
    OKBtn = MakeOkButton(QStringLiteral("OK"), false);
    CancelBtn = MakeCancelButton();
    make(HelpBtn, this, {380, 356, 75, 25}, "HelpBtn");
    for (const auto& [Button, Name, Left] : {std::tuple{OKBtn, "OKBtn", 218}, std::tuple{CancelBtn, "CancelBtn", 299}}) {
        Button->setGeometry(Left, 356, 75, 25);
        Button->setObjectName(QLatin1String(Name));
    }
    FileEdit->setEditable(true);
    // Enter in the edit must not add the typed text to the list, which UpdateRecentExportFiles
    // fills from the recent files alone.
    FileEdit->setInsertPolicy(QComboBox::NoInsert);
    lbl1->setBuddy(FileEdit);
    BrowseBtn->setText(QStringLiteral("..."));
    // Stays off until FileEditChange finds a file name.
    OKBtn->setEnabled(false);
    // In a Qt dialog a focused push button with autoDefault becomes the default one. Turned off,
    // Enter still means OK while Help has the focus.
    HelpBtn->setAutoDefault(false);
}

void TExpOptionsFrm::CreateStaticReportOptions()
{
    make(chkPasswordProtection, tsSRQ, {12, 12, 300, BoxHeight}, "chkPasswordProtection");
    make(Label4, tsSRQ, {12, 43, 112, LabelHeight}, "Label4");
    make(Edit5, tsSRQ, {128, 40, 200, EditHeight}, "Edit5");
    make(Label6, tsSRQ, {12, 70, 112, LabelHeight}, "Label6");
    make(Edit6, tsSRQ, {128, 67, 200, EditHeight}, "Edit6");
    for (QLineEdit* Password : {Edit5, Edit6})
        Password->setEchoMode(QLineEdit::Password);
    Label4->setBuddy(Edit5);
    Label6->setBuddy(Edit6);
}

void TExpOptionsFrm::CreatePdfOptions()
{
    make(chkUnicode, tsPDF, {12, 12, 200, BoxHeight}, "chkUnicode");
    make(Label10, tsPDF, {12, 43, 96, LabelHeight}, "Label10");
    make(AuthorEdit, tsPDF, {110, 40, 319, EditHeight}, "AuthorEdit");
    make(Label11, tsPDF, {12, 76, 96, LabelHeight}, "Label11");
    make(DocTitleEdit, tsPDF, {110, 73, 319, EditHeight}, "DocTitleEdit");
    chkUnicode->setText(QStringLiteral("Unicode"));
    chkUnicode->setEnabled(false);
    Label10->setBuddy(AuthorEdit);
    Label11->setBuddy(DocTitleEdit);
}

// The document kinds' options, designed on the XLSX tab: the tolerances across the
// panel, under them either the text's field separator or HTML's encoding and picture
// type, which never show together.
void TExpOptionsFrm::CreateDocumentOptions()
{
    make(chkSeparatePages, tsXLSX, {12, 12, 200, BoxHeight}, "chkSeparatePages");
    // The tab given here is only the first parent; MoveControls carries the panel to the other
    // document tabs. Its children keep their coordinates, which count from the panel's corner.
    make(FilePanel, tsXLSX, {12, 38, 419, 150}, "FilePanel");
    make(VirtBox, FilePanel, {0, 0, 419, 54}, "VirtBox");
    make(Label1, VirtBox, {12, 27, 84, LabelHeight}, "Label1");
    make<TCellDiffEdit>(Edit1, VirtBox, {98, 23, 56, EditHeight}, "Edit1");
    make(Label2, VirtBox, {196, 27, 84, LabelHeight}, "Label2");
    make<TCellDiffEdit>(Edit2, VirtBox, {282, 23, 56, EditHeight}, "Edit2");
    // The separators' row is laid out by their texts (FitToTexts).
    make(SepGrp, FilePanel, {0, 64, 419, 54}, "SepGrp");
    // Width 0 and the shared left edge are placeholders until PlaceInRows gives each button its
    // width and place.
    make(SepBtn1, SepGrp, {12, 25, 0, BoxHeight}, "SepBtn1");
    make(SepBtn2, SepGrp, {12, 25, 0, BoxHeight}, "SepBtn2");
    make(SepBtn3, SepGrp, {12, 25, 0, BoxHeight}, "SepBtn3");
    make(SepBtn4, SepGrp, {12, 25, 0, BoxHeight}, "SepBtn4");
    make(SepBtn5, SepGrp, {12, 25, 0, BoxHeight}, "SepBtn5");
    make(SepEdit, SepGrp, {12, 23, 26, EditHeight}, "SepEdit");
    make(Label3, FilePanel, {0, 68, 200, LabelHeight}, "Label3");
    make(EncodeEdit, FilePanel, {0, 84, 204, EditHeight}, "EncodeEdit");
    make(Label7, FilePanel, {212, 68, 200, LabelHeight}, "Label7");
    make(TrgImgFmtCombo, FilePanel, {212, 84, 100, EditHeight}, "TrgImgFmtCombo");
    // Kept with the options the settings carry; the exports do not depend on them.
    make(chkSuppressBlankRows, FilePanel, {0, 0, 100, 30}, "chkSuppressBlankRows");
    make(chkSuppressBlankCols, FilePanel, {0, 0, 100, 30}, "chkSuppressBlankCols");
    chkSuppressBlankRows->setText(QStringLiteral("Suppress blank rows"));
    chkSuppressBlankCols->setText(QStringLiteral("Suppress blank columns"));

    for (const auto& [Label, Edit] : {std::pair<QLabel*, QWidget*>{Label1, Edit1}, {Label2, Edit2},
                                      {Label3, EncodeEdit}, {Label7, TrgImgFmtCombo}})
        Label->setBuddy(Edit);
    // One character is all the separator can be; OKBtnClick stores no more than that.
    SepEdit->setMaxLength(1);
    SepBtn1->setChecked(true);
    // The order counts: LoadOptions and OKBtnClick take index 0 as PNG and index 1 as JPEG.
    TrgImgFmtCombo->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
    // Hidden one by one, not with the panel, so that showing FilePanel does not bring them up.
    // CheckControls shows the first five when their kind is chosen.
    for (QWidget* Hidden : std::initializer_list<QWidget*>{SepGrp, Label3, EncodeEdit, Label7, TrgImgFmtCombo,
                                                           chkSuppressBlankRows, chkSuppressBlankCols})
        Hidden->hide();
}

// HTML: the layout beside the separate pages.
void TExpOptionsFrm::CreateHtmlLayout()
{
    make(lblLayout, tsHTML, {232, 13, 50, LabelHeight}, "lblLayout");
    // Radio buttons with the same parent exclude each other, so these two need no button group.
    // The separators in SepGrp and the page choices in GroupBox1 rely on the same rule.
    make(rbLayoutDivs, tsHTML, {284, 12, 76, BoxHeight}, "rbLayoutDivs");
    make(rbLayoutTable, tsHTML, {362, 12, 70, BoxHeight}, "rbLayoutTable");
    rbLayoutDivs->setChecked(true);
}

// The picture kinds' options, designed on the BMP tab.
void TExpOptionsFrm::CreatePictureOptions()
{
    make(PicturePanel, tsBMP, {12, 38, 419, 140}, "PicturePanel");
    make(chkGrayScale, PicturePanel, {0, 0, 300, BoxHeight}, "chkGrayScale");
    make(GroupBox1, PicturePanel, {0, 28, 300, 96}, "GroupBox1");
    make(RBtn1, GroupBox1, {12, 20, 200, BoxHeight}, "RBtn1");
    make(RBtn2, GroupBox1, {12, 44, 200, BoxHeight}, "RBtn2");
    make(RBtn3, GroupBox1, {12, 69, 92, BoxHeight}, "RBtn3");
    make(Edit3, GroupBox1, {106, 67, 48, EditHeight}, "Edit3");
    make(Label5, GroupBox1, {160, 70, 24, LabelHeight}, "Label5");
    make(Edit4, GroupBox1, {186, 67, 48, EditHeight}, "Edit4");
    // The page numbers can be edited only while RBtn3 is checked, and RBtn1 is the first choice;
    // RBtn1Click switches them later.
    for (QLineEdit* Page : {Edit3, Edit4}) {
        takeDigits(Page);
        Page->setEnabled(false);
    }
    RBtn1->setChecked(true);
    PicturePanel->hide();
}

void TExpOptionsFrm::ConnectControls()
{
    // Connects a signal to a handler without arguments and runs it inside Guarded. The inner
    // lambda takes no parameters, so Qt drops what the signal carries, such as the checked state
    // of clicked.
    const auto on = [this](auto* Sender, auto Signal, void (TExpOptionsFrm::*Handler)()) {
        connect(Sender, Signal, this, [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
    };
    on(FileEdit, &QComboBox::editTextChanged, &TExpOptionsFrm::FileEditChange);
    on(BrowseBtn, &QAbstractButton::clicked, &TExpOptionsFrm::BrowseBtnClick);
    on(HelpBtn, &QPushButton::clicked, &TExpOptionsFrm::HelpBtnClick);
    // The clicked signal comes from the user and not from setChecked. Code that checks a button
    // itself, as LoadOptions does, must therefore call the handler to bring the dependent controls
    // into line.
    on(chkPasswordProtection, &QCheckBox::clicked, &TExpOptionsFrm::chkPasswordProtectionClick);
    for (QRadioButton* Button : {rbLayoutDivs, rbLayoutTable})
        on(Button, &QRadioButton::clicked, &TExpOptionsFrm::rbLayoutDivsClick);
    for (QRadioButton* Button : {SepBtn1, SepBtn2, SepBtn3, SepBtn4, SepBtn5})
        on(Button, &QRadioButton::clicked, &TExpOptionsFrm::SepBtn1Click);
    for (QRadioButton* Button : {RBtn1, RBtn2, RBtn3})
        on(Button, &QRadioButton::clicked, &TExpOptionsFrm::RBtn1Click);
    // Connected apart from the others because the handler's result decides whether the dialog
    // closes.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (OKBtnClick())
                accept();
        });
    });
    // Connected apart because the handler needs the new tab's index.
    connect(pgcFileType, &QTabWidget::currentChanged, this,
            [this](int Index) { Guarded([this, Index] { pgcFileTypeChange(Index); }); });
}

void TExpOptionsFrm::SetTexts()
{
    // For the three texts that are shown with a colon added: 40172, 40010 and 40012.
    const auto colon = [](int Id) { return ViewerText(Id) + QLatin1Char(':'); };
    setWindowTitle(ViewerText(20701));
    CancelBtn->setText(ViewerText(1));
    HelpBtn->setText(ViewerText(2));
    lbl1->setText(colon(40172));
    BrowseBtn->SetHint(ViewerText(505));
    Label4->setText(ViewerText(20004));
    Label6->setText(ViewerText(20006));
    chkPasswordProtection->setText(ViewerText(20016));
    chkSeparatePages->setText(ViewerText(40764));
    chkGrayScale->setText(ViewerText(40766));
    chkOpenFile->setText(ViewerText(40777));
    VirtBox->setTitle(ViewerText(20709));
    Label1->setText(ViewerText(20710));
    Label2->setText(ViewerText(20711));
    Label3->setText(ViewerText(20702));
    Label10->setText(colon(40010));
    Label11->setText(colon(40012));
    Label7->setText(ViewerText(20712));
    SepGrp->setTitle(ViewerText(20703));
    SepBtn1->setText(ViewerText(20704));
    SepBtn2->setText(ViewerText(20705));
    SepBtn3->setText(ViewerText(20706));
    SepBtn4->setText(ViewerText(20707));
    SepBtn5->setText(ViewerText(20708));
    GroupBox1->setTitle(ViewerText(40753));
    RBtn1->setText(ViewerText(40754));
    RBtn2->setText(ViewerText(40755));
    RBtn3->setText(ViewerText(40756));
    Label5->setText(ViewerText(40757));
    lblLayout->setText(ViewerText(40778));
    rbLayoutDivs->setText(ViewerText(40779));
    rbLayoutTable->setText(ViewerText(40780));
}

void TExpOptionsFrm::FitToTexts()
{
    // Labels in a column beside their edits: the edits start past the widest label
    // (the passwords' edits keep their width, the document's end where they did).
    const int Passwords = TextColumnWidth({Label4, Label6}, Label4->width());
    // At the design's width the edits stay where they were: 12 + 112 + 4 = 128. If a label needs
    // 140 pixels, both edits move to 156 and, still 200 wide, end at 356.
    for (const auto& [Label, Edit] : {std::pair{Label4, Edit5}, std::pair{Label6, Edit6}}) {
        Label->resize(Passwords, Label->height());
        Edit->move(Label->x() + Passwords + 4, Edit->y());
    }
    const int Document = TextColumnWidth({Label10, Label11}, Label10->width());
    // QRect's right() is the last pixel inside, hence the + 1: 110 + 319 = 429 is the first pixel
    // past the edit.
    const int EditsEnd = AuthorEdit->geometry().right() + 1;
    for (const auto& [Label, Edit] : {std::pair{Label10, AuthorEdit}, std::pair{Label11, DocTitleEdit}}) {
        Label->resize(Document, Label->height());
        // Here the edit gives up width instead of moving its end. With labels of 96 pixels it
        // starts at 12 + 96 + 2 = 110; with 130 it starts at 144 and is 429 - 144 = 285 wide.
        const int Left = Label->x() + Document + 2;
        Edit->setGeometry(Left, Edit->y(), EditsEnd - Left, Edit->height());
    }
    // Rows of a label or button and what follows it.
    const int Horizontal = PlaceInRow({Label1, Edit1}, Label1->x(), 2);
    // The second pair keeps its place unless the first comes within 16 pixels of it. At the
    // design's widths the first ends at 12 + 84 + 2 + 56 = 154, and 170 is less than 196; with a
    // label of 130 pixels it ends at 200 and the second pair starts at 216.
    PlaceInRow({Label2, Edit2}, std::max(Label2->x(), Horizontal + 16), 2);
    const int RowHeight = 24;
    // The row may run from 12 to 419 - 10 = 409 inside the group box.
    const int Rows = PlaceInRows({SepBtn1, SepBtn2, SepBtn3, SepBtn4, SepBtn5, SepEdit}, SepBtn1->x(),
                                 SepGrp->width() - 10, 8, RowHeight);
    // The box's 54 pixels hold one row, and each further row adds 24: two rows make it 78 high.
    SepGrp->resize(SepGrp->width(), SepGrp->height() + (Rows - 1) * RowHeight);
    PlaceInRow({RBtn3, Edit3}, RBtn3->x(), 2);
    // Seven past right() leaves six free pixels: an edit at 106 and 48 wide has right() 153, so
    // the label starts at 160. It has to follow the line before, which may have moved Edit3.
    PlaceInRow({Label5, Edit4}, Edit3->geometry().right() + 7, 2);
    // The layout's row ends at the tab's edge at the latest.
    const int LayoutEnd = PlaceInRow({lblLayout, rbLayoutDivs, rbLayoutTable}, lblLayout->x(), 2);
    // FilePanel lies on another tab, but the pages share one coordinate system, so its right edge,
    // 12 + 419 = 431, serves for the HTML tab too.
    const int TabEnd = FilePanel->geometry().right() + 1;
    // The whole row is placed again, further left by what it overran. At the design's widths it
    // ends at 232 + 50 + 2 + 76 + 2 + 70 = 432, one pixel too far, so it starts at 231 instead.
    if (LayoutEnd > TabEnd)
        PlaceInRow({lblLayout, rbLayoutDivs, rbLayoutTable}, lblLayout->x() - (LayoutEnd - TabEnd), 2);
    for (QWidget* Control : std::initializer_list<QWidget*>{lbl1, chkOpenFile, chkPasswordProtection, chkUnicode,
                                                            chkSeparatePages, Label3, Label7, chkGrayScale, RBtn1,
                                                            RBtn2})
        FitToText(Control);
}

void TExpOptionsFrm::LoadOptions()
{
    const TExportDefaults& E = ViewerSettings().ExportDefaults;
    FPageCount = FReport.PageCount;
    // The edits take as many digits as the last page number has: 3 for 250 pages. The floor of 1
    // keeps room for one digit whatever the count is.
    const int Digits = int(QString::number(std::max(FPageCount, 1)).size());
    Edit3->setMaxLength(Digits);
    Edit4->setMaxLength(Digits);
    Edit3->setText(QStringLiteral("1"));
    Edit4->setText(QString::number(FPageCount));
    Edit1->setValue(E.Export.HorzCellDiff);
    Edit2->setValue(E.Export.VertCellDiff);
    EncodeEdit->setText(E.Export.Encoding);
    // An empty separator means a tab; of a longer one only the first character counts.
    const QChar Separator = E.Export.TextSeparator.isEmpty() ? QChar(u'\t') : E.Export.TextSeparator[0];
    if (Separator == QLatin1Char('\t'))
        SepBtn1->setChecked(true);
    else if (Separator == QLatin1Char(' '))
        SepBtn2->setChecked(true);
    else if (Separator == QLatin1Char(','))
        SepBtn3->setChecked(true);
    else if (Separator == QLatin1Char(';'))
        SepBtn4->setChecked(true);
    else {
        // Any character without a button of its own goes into the edit beside the fifth button.
        SepBtn5->setChecked(true);
        SepEdit->setText(Separator);
    }
    // setChecked has not called the handler, so SepEdit is enabled or greyed here. The dialog is
    // not visible yet, and the focus stays where it is.
    SepBtn1Click();
    chkSeparatePages->setChecked(E.Export.SeparatePages);
    chkGrayScale->setChecked(E.Export.GrayScale);
    chkOpenFile->setChecked(E.Export.FileOpen);
    chkSuppressBlankRows->setChecked(E.ExportSuppressBlankRows);
    chkSuppressBlankCols->setChecked(E.ExportSuppressBlankCols);
    // Both boxes get the report's present password, so that it can be kept without typing the
    // confirmation again.
    if (!FReport.StaticPassword.isEmpty()) {
        Edit5->setText(FReport.StaticPassword);
        Edit6->setText(FReport.StaticPassword);
        chkPasswordProtection->setChecked(true);
    }
    chkPasswordProtectionClick();
    // Anything but PNG, in whatever case, selects JPEG, an empty setting included.
    TrgImgFmtCombo->setCurrentIndex(E.Export.TargetImageType.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0 ? 0 : 1);
    if (E.Export.Layout.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
        rbLayoutTable->setChecked(true);
    else
        rbLayoutDivs->setChecked(true);
    AuthorEdit->setText(FReport.ReportOptions()->Author());
    DocTitleEdit->setText(FReport.ReportOptions()->DocumentTitle());
    // Only loaded here; the combo box gets the names when MoveControls calls
    // UpdateRecentExportFiles.
    FExportFiles = LoadRecentExportFiles(SettingsFilePath());
}

// A kind without a tab of its own, such as retEmf, ends up on the text tab with RetText.
QWidget* TExpOptionsFrm::TabOfKind(TxrReportExportType Kind) const
{
    switch (Kind) {
    case retSrq: return tsSRQ;
    case retPdf: return tsPDF;
    case retXlsx: return tsXLSX;
    case retHtml: return tsHTML;
    case retXls: return tsXLS;
    case retBmp: return tsBMP;
    case retPng: return tsPNG;
    case retJpeg: return tsJPEG;
    case retGif: return tsGIF;
    default: return tsText;
    }
}

// DefaultExt is expected with its dot: FormShow asks ExportKindToExt for that form and
// BrowseBtnClick puts the dot in front itself. An empty folder becomes the current one.
QString TExpOptionsFrm::InitFileName(const QString& DefaultDir, const QString& DefaultExt) const
{
    return ExportFileNameProposal(DefaultDir.isEmpty() ? QDir::currentPath() : DefaultDir, DefaultExt,
                                  FReport.TemplateFileName());
}

// Brings the shared controls to Tab and sets their places, the tab order and the file name's
// extension. ExportType must already be the kind of Tab, because the panel and the extension are
// chosen by it. CheckControls follows and decides which panel and options show.
void TExpOptionsFrm::MoveControls(QWidget* Tab)
{
    const bool DocumentTab = Tab != tsSRQ && Tab != tsPDF;
    const bool TitleShown = Tab == tsPDF || Tab == tsHTML;
    // The title's edit stands one gap (the author label's left offset) below the control
    // above it, its label as far from it as the author's label from the author's edit.
    const int Gap = Label10->x();
    // 43 - 40 = 3 in the design: the label sits three pixels lower than the edit it belongs to.
    const int LabelOffset = Label10->y() - AuthorEdit->y();
    if (Tab == tsPDF) {
        // setParent hides a widget even if it was visible, so the title's two controls are shown
        // again by the setVisible calls after the branches.
        Label11->setParent(tsPDF);
        DocTitleEdit->setParent(tsPDF);
        // With the design's numbers the edit comes to 40 + 21 + 12 = 73 and its label to 76, where
        // CreatePdfOptions put them.
        DocTitleEdit->setGeometry(AuthorEdit->x(), AuthorEdit->geometry().bottom() + 1 + Gap, AuthorEdit->width(),
                                  EditHeight);
        Label11->move(Label10->x(), DocTitleEdit->y() + LabelOffset);
    } else if (Tab == tsHTML) {
        Label11->setParent(FilePanel);
        DocTitleEdit->setParent(FilePanel);
        // The label goes to the panel's left edge, so the edit is indented by the distance the
        // author's label and edit have on the PDF tab, which FitToTexts may have widened.
        const int Indent = AuthorEdit->x() - Label10->x();
        // Below the picture type: 84 + 21 + 12 = 117, so the edit ends at 138 of the panel's 150
        // pixels. Its width reaches the panel's right edge.
        DocTitleEdit->setGeometry(Indent, TrgImgFmtCombo->geometry().bottom() + 1 + Gap, FilePanel->width() - Indent,
                                  EditHeight);
        Label11->move(0, DocTitleEdit->y() + LabelOffset);
    }
    Label11->setVisible(TitleShown);
    DocTitleEdit->setVisible(TitleShown);

    chkSeparatePages->setVisible(DocumentTab);
    if (DocumentTab) {
        chkSeparatePages->setParent(Tab);
        // Needed after setParent, which has hidden the box again.
        chkSeparatePages->show();
        QWidget* Panel = IsPictureExportKind(ExportType) ? PicturePanel : FilePanel;
        // isVisibleTo asks whether the panel would show along with its parent, so the answer is
        // right even before the dialog is on the screen. It is kept because setParent hides the
        // panel.
        const bool Visible = Panel->isVisibleTo(Panel->parentWidget());
        Panel->setParent(Tab);
        Panel->setVisible(Visible);
        // One and a half rows: 1.5 * 17 = 25.5 is rounded to 26, which puts the panel at 12 + 26 =
        // 38, as in the design.
        const int Distance = qRound(1.5 * rbLayoutDivs->height());
        if (Tab == tsHTML) {
            Panel->move(Panel->x(), rbLayoutDivs->y() + Distance);
            // The layout buttons were created long after the check box, so the Tab key's path is
            // set link by link: separate pages, the two layouts, then the panel.
            setTabOrder(chkSeparatePages, rbLayoutDivs);
            setTabOrder(rbLayoutDivs, rbLayoutTable);
            setTabOrder(rbLayoutTable, Panel);
        } else if (chkSeparatePages->isVisibleTo(Tab)) {
            Panel->move(Panel->x(), chkSeparatePages->y() + Distance);
            setTabOrder(chkSeparatePages, Panel);
        } else {
            Panel->move(Panel->x(), chkSeparatePages->y());
        }
    }
    const QString Text = FileEdit->currentText();
    const QString Corrected = WithExportExtension(Text, ExportType);
    // Set only when it differs, so that a name that already fits keeps its cursor and sends no
    // change signal.
    if (Corrected != Text)
        FileEdit->setEditText(Corrected);
    // Fills the list with the recent names of the new kind and adds nothing.
    UpdateRecentExportFiles(false);
}

// Shows what the kind in ExportType needs and hides the rest, as far as it could be seen. The
// panels have one parent at a time, so a panel left on another tab's page may stay shown there.
void TExpOptionsFrm::CheckControls()
{
    if (IsPictureExportKind(ExportType)) {
        chkUnicode->hide();
        FilePanel->hide();
        PicturePanel->show();
        // Brings the page edits into line with the page choice, greyed unless RBtn3 is checked.
        RBtn1Click();
    } else if (ExportType == retPdf) {
        PicturePanel->hide();
        FilePanel->hide();
        chkUnicode->show();
    } else {
        // The static report comes here as well, but MoveControls does not put FilePanel on its
        // tab, so nothing of it appears there.
        FilePanel->show();
        chkUnicode->hide();
        const bool Html = ExportType == retHtml;
        for (QWidget* Control : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(EncodeEdit),
                                 static_cast<QWidget*>(Label7), static_cast<QWidget*>(TrgImgFmtCombo)})
            Control->setVisible(Html);
        SepGrp->setVisible(ExportType == RetText);
    }
}

void TExpOptionsFrm::showEvent(QShowEvent* Event)
{
    TDialogForm::showEvent(Event);
    // A window can get more than one show event, for example when it is restored after being
    // minimised. FormShow must run just once, or it would replace a file name the user has typed.
    if (!FShown) {
        FShown = true;
        Guarded([this] { FormShow(); });
    }
}

void TExpOptionsFrm::FormShow()
{
    // The folder of the last accepted export, or the current one when none was stored.
    const QString Folder = ViewerSettings().ExportDefaults.LastExportFolder;
    FileEdit->setEditText(InitFileName(Folder.isEmpty() ? QDir::currentPath() : Folder, ExportKindToExt(ExportType, true)));
    // Called directly too, so that the OK button is right even if the text was the same and no
    // signal came.
    FileEditChange();
}

void TExpOptionsFrm::FileEditChange()
{
    // A name of nothing but blanks counts as none.
    OKBtn->setEnabled(!FileEdit->currentText().trimmed().isEmpty());
}

void TExpOptionsFrm::BrowseBtnClick()
{
    TXRSaveDialog Dialog(this);
    Dialog.OverwritePrompt = true;
    Dialog.Title = IsPictureExportKind(ExportType) ? ViewerText(215) : ViewerText(223);
    Dialog.Filter = ViewerText(filterTextOf(ExportType));
    Dialog.FilterIndex = 1;
    // Without the dot here; the proposal further down adds it.
    Dialog.DefaultExt = ExportKindToExt(ExportType, false);
    const QString Text = FileEdit->currentText();
    if (!Text.isEmpty()) {
        Dialog.FileName = Text;
        const QFileInfo Info(Text);
        // The folder and the name are split only if the folder exists: "/home/me/out/a.pdf" opens
        // in "/home/me/out" with "a.pdf". The slash is asked for first because the path of a bare
        // "a.pdf" is ".", which is a folder too. Otherwise the text goes to the dialog whole.
        if (Text.contains(QLatin1Char('/')) && QFileInfo(Info.path()).isDir()) {
            Dialog.InitialDir = Info.path();
            Dialog.FileName = Info.fileName();
        }
    } else {
        Dialog.FileName = InitFileName(Dialog.InitialDir, QLatin1Char('.') + Dialog.DefaultExt);
    }
    // Cancel leaves the typed name as it was.
    if (!Dialog.Execute())
        return;
    FileEdit->setEditText(Dialog.FileName);
    FileEditChange();
}

// Checks the entries and stores them; true lets the dialog close. Nothing is written before the
// check has passed, so a refused entry leaves the settings, the texts and the password as they
// were.
bool TExpOptionsFrm::OKBtnClick()
{
    TExportOptionsEntry Entry;
    Entry.Kind = ExportType;
    // The range and the current page are asked for by their buttons; whatever is left means all
    // pages.
    Entry.Pages = RBtn3->isChecked()   ? TExportPageChoice::Range
                  : RBtn2->isChecked() ? TExportPageChoice::Current
                                       : TExportPageChoice::All;
    // The raw texts are passed on, possibly empty, and CheckExportOptions judges them and returns
    // the numbers to use.
    Entry.From = Edit3->text();
    Entry.To = Edit4->text();
    Entry.PageCount = FPageCount;
    Entry.CurrentPage = FReport.CurrentPage;
    Entry.PasswordProtection = chkPasswordProtection->isChecked();
    Entry.Password = Edit5->text();
    Entry.Confirmation = Edit6->text();
    const TExportOptionsCheck Check = CheckExportOptions(Entry);
    if (!Check.Passed()) {
        ShowPromptDlg(ViewerText(Check.MessageId), pbOK, piError);
        // The check names the control to correct; any name other than Edit4 or Edit5 leads to
        // Edit3.
        QWidget* Focus = Check.Focus == QLatin1String("Edit4")   ? static_cast<QWidget*>(Edit4)
                         : Check.Focus == QLatin1String("Edit5") ? static_cast<QWidget*>(Edit5)
                                                                 : static_cast<QWidget*>(Edit3);
        Focus->setFocus();
        return false;
    }
    // 1.
    if (ExportType == retSrq)
        FReport.StaticPassword = chkPasswordProtection->isChecked() ? Edit5->text() : QString();
    // 2, 3.
    TExportDefaults& E = ViewerSettings().ExportDefaults;
    // E refers to the viewer's settings themselves, so these values are the defaults the next time
    // the dialog opens.
    E.Export.PageStart = Check.PageStart;
    E.Export.PageEnd = Check.PageEnd;
    E.Export.SeparatePages = chkSeparatePages->isChecked();
    E.Export.FileOpen = chkOpenFile->isChecked();
    E.ExportSuppressBlankRows = chkSuppressBlankRows->isChecked();
    E.ExportSuppressBlankCols = chkSuppressBlankCols->isChecked();
    // A tolerance left empty is 1, as leaving its field makes it.
    const auto tolerance = [](const QSpinBox* Edit) { return Edit->cleanText().trimmed().isEmpty() ? 1 : Edit->value(); };
    // The helper looks at the text because value() keeps the last number while the box is empty.
    E.Export.HorzCellDiff = tolerance(Edit1);
    E.Export.VertCellDiff = tolerance(Edit2);
    // 4.
    TExportDocumentTexts& Texts = FTexts;
    // Beyond the common options only those of the chosen kind are stored, so what was entered for
    // another tab does not replace its saved default.
    if (ExportType == retPdf) {
        Texts.Author = AuthorEdit->text();
        Texts.Title = DocTitleEdit->text();
    } else if (ExportType == retHtml) {
        E.Export.Encoding = EncodeEdit->text();
        // No selection, index -1, counts as PNG too.
        E.Export.TargetImageType = TrgImgFmtCombo->currentIndex() <= 0 ? QStringLiteral("PNG") : QStringLiteral("JPEG");
        E.Export.Layout = rbLayoutTable->isChecked() ? QStringLiteral("TABLE") : QStringLiteral("DIVISIONS");
        Texts.Title = DocTitleEdit->text();
    } else if (IsPictureExportKind(ExportType)) {
        E.Export.GrayScale = chkGrayScale->isChecked();
    } else if (ExportType != retXlsx && ExportType != retXls) {
        // The text and the static report keep the field separator; XLSX and XLS nothing more.
        QString Separator = QStringLiteral("\t");
        // Tab stays when the first button is checked, and also when the fifth is but its edit is
        // empty or holds a blank; a space has to be chosen by its own button.
        if (SepBtn2->isChecked())
            Separator = QStringLiteral(" ");
        else if (SepBtn3->isChecked())
            Separator = QStringLiteral(",");
        else if (SepBtn4->isChecked())
            Separator = QStringLiteral(";");
        else if (SepBtn5->isChecked() && !SepEdit->text().trimmed().isEmpty())
            Separator = SepEdit->text().left(1);
        E.Export.TextSeparator = Separator;
    }
    // 5.
    UpdateRecentExportFiles(true);
    const QString Text = FileEdit->currentText();
    const qsizetype Slash = Text.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "/home/me/a.pdf" gives "/home/me/". A bare name gives an empty folder,
    // and FormShow then proposes the current one.
    E.LastExportFolder = Slash < 0 ? QString() : Text.left(Slash + 1);
    return true;
}

// Rebuilds the combo box's list from the recent files of the present kind, after adding the
// present name if Add is set. The text is taken out first and put back last, because clearing and
// filling the box changes it.
void TExpOptionsFrm::UpdateRecentExportFiles(bool Add)
{
    const QString Text = FileEdit->currentText();
    // The leading :: picks the free function; without it the name would mean this method.
    if (Add)
        ::UpdateRecentExportFiles(FExportFiles, ExportType, Text);
    FileEdit->clear();
    FileEdit->addItems(RecentExportFileNames(FExportFiles, ExportType));
    FileEdit->setEditText(Text);
}

void TExpOptionsFrm::HelpBtnClick()
{
    ShowHelpTopic(QStringLiteral("export"));
}

void TExpOptionsFrm::pgcFileTypeChange(int Index)
{
    // With a single tab on offer there is no choice to follow, and the index is -1 when no tab is
    // current.
    if (!AllTabs || Index < 0 || Index >= int(std::size(TabKinds)))
        return;
    // Has to come before the two calls, which both read it.
    ExportType = TabKinds[Index];
    MoveControls(pgcFileType->widget(Index));
    CheckControls();
}

// Gives a disabled edit the colour of the surface around it. HideText paints its text in that
// colour as well, so the text disappears from view but stays in the edit and returns when it is
// enabled.
void TExpOptionsFrm::ShowEnabled(QWidget* Edit, bool Enabled, bool HideText)
{
    Edit->setEnabled(Enabled);
    if (Enabled) {
        // An empty palette drops the colours set below, and the edit inherits the usual ones
        // again.
        Edit->setPalette(QPalette());
        return;
    }
    const QColor Face = Edit->parentWidget()->palette().color(QPalette::Window);
    QPalette Colours = Edit->palette();
    // Only the disabled colours change; those of the enabled state stay as they are.
    Colours.setColor(QPalette::Disabled, QPalette::Base, Face);
    if (HideText)
        Colours.setColor(QPalette::Disabled, QPalette::Text, Face);
    Edit->setPalette(Colours);
}

void TExpOptionsFrm::chkPasswordProtectionClick()
{
    const bool On = chkPasswordProtection->isChecked();
    Label4->setEnabled(On);
    Label6->setEnabled(On);
    ShowEnabled(Edit5, On);
    ShowEnabled(Edit6, On);
    // LoadOptions calls this before the dialog is shown, and the focus must not move then, nor to
    // a box on a tab that is not in front.
    if (On && isVisible() && pgcFileType->currentWidget() == tsSRQ)
        Edit5->setFocus();
}

void TExpOptionsFrm::rbLayoutDivsClick()
{
    // In HTML the tolerances can be set only with the table layout; every other kind leaves them
    // open. ShowExportOptions calls this once itself, because the kind is not yet set when
    // LoadOptions runs.
    const bool On = rbLayoutTable->isChecked() || ExportType != retHtml;
    VirtBox->setEnabled(On);
    ShowEnabled(Edit1, On);
    ShowEnabled(Edit2, On);
}

void TExpOptionsFrm::SepBtn1Click()
{
    // All five separator buttons come here, so the state is read from the fifth and not from the
    // sender.
    const bool Another = SepBtn5->isChecked();
    ShowEnabled(SepEdit, Another);
    if (Another && isVisible())
        SepEdit->setFocus();
}

void TExpOptionsFrm::RBtn1Click()
{
    const bool Range = RBtn3->isChecked();
    // The numbers are hidden while greyed, so that 1 to the last page does not look like a chosen
    // range.
    ShowEnabled(Edit3, Range, true);
    ShowEnabled(Edit4, Range, true);
    if (Range && isVisible())
        Edit3->setFocus();
}

bool ShowExportOptions(QWidget* Owner, TXRReport& Report, TExportDocumentTexts& Texts, TxrReportExportType Kind,
                       bool AllTabs, const QVector<QIcon>* Images, QString& FileName)
{
    TExpOptionsFrm Dialog(Owner, Report, Texts);
    // 1-3.
    Dialog.ExportType = Kind;
    // Set before the dialog runs, because pgcFileTypeChange ignores tab changes without it.
    Dialog.AllTabs = AllTabs;
    QWidget* Tab = Dialog.TabOfKind(Kind);
    {
        // The tab is chosen before the change handler would take it for a choice.
        const QSignalBlocker Quiet(Dialog.pgcFileType);
        Dialog.pgcFileType->setCurrentWidget(Tab);
    }
    // The wanted tab is already current, so hiding the others does not take away the page in
    // front. value() gives an empty icon for an index past the end of Images.
    for (int i = 0; i < Dialog.pgcFileType->count(); ++i) {
        if (Images)
            Dialog.pgcFileType->setTabIcon(i, Images->value(i));
        Dialog.pgcFileType->setTabVisible(i, AllTabs || Dialog.pgcFileType->widget(i) == Tab);
    }
    // 4, 5.
    Dialog.MoveControls(Tab);
    // This and the call before it do what the blocked change handler would have done for the first
    // tab.
    Dialog.CheckControls();
    Dialog.rbLayoutDivsClick();
    // After Cancel, FileName keeps the caller's value.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    FileName = Dialog.FileEdit->currentText();
    return true;
}
