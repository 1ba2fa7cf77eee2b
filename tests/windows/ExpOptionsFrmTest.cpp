// The export options dialog on the offscreen platform: one tab per kind with its
// options moved onto it, the file it proposes, the OK button's checks and the field
// they send the person back to, what OK stores for each kind (and Cancel does not), the
// browse dialog's filter and its overwrite question, and the recent export files as
// python3's configparser reads them after the dialog went.

#include "WindowCommandsSupport.h"

#include "viewer/windows/ExpOptionsFrm.h"
#include "viewer/windows/XRButton.h"
#include "xrreport/engine/XRReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using tlytest::whenModal;

// Drives the modal export options dialog from inside its own event loop. A test hands show() a
// lambda; the lambda runs once the dialog is up, checks or edits its widgets and closes it, and
// show() then returns whether OK confirmed it. What OK stored is read afterwards from
// ViewerSettings(), Report and Texts. These three live as long as the test, so a later show()
// starts from what an earlier one left, and the order of the calls inside a test matters.
class ExpOptionsFrmTest : public tlytest::WindowCommandsFixture {
protected:
    void SetUp() override
    {
        WindowCommandsFixture::SetUp();
        Folder = path(QStringLiteral("out"));
        QDir().mkpath(Folder);
        // The dialog proposes its file in this folder, so the expected names in the tests are
        // built from Folder.
        ViewerSettings().ExportDefaults.LastExportFolder = Folder;
        Report.LoadFromFile(pagesReport(path(QStringLiteral("reports"))));
        // Five pages with page 4 current are the numbers the range checks rest on: 6 and 9 lie
        // past the end, the whole report is 1 to 5, and the current page is stored as 4 to 4.
        Report.PageCount = 5;
        Report.CurrentPage = 4;
    }

    // Shows the dialog for Kind; Answer runs once it shows and must close it.
    bool show(TxrReportExportType Kind, const std::function<void(TExpOptionsFrm&)>& Answer, QString* FileName = nullptr,
              const QVector<QIcon>* Images = nullptr)
    {
        // Has to be set up before ShowExportOptions, which does not return until the dialog is
        // closed; set up afterwards, nothing would be there to answer it.
        whenModal<TExpOptionsFrm>(Answer);
        QString Chosen;
        const bool Confirmed = ShowExportOptions(nullptr, Report, Texts, Kind, false, Images, Chosen);
        // The name is handed out after a cancel too, so a caller has to look at the returned bool
        // first.
        if (FileName)
            *FileName = Chosen;
        return Confirmed;
    }

    TXRReport Report;
    TExportDocumentTexts Texts;  // what the dialog leaves for the window's exports
    QString Folder;
};

// The dialog's visible tab captions.
QStringList visibleTabs(const TExpOptionsFrm& D)
{
    QStringList Tabs;
    // A hidden tab still counts in count() and keeps its index, hence the filter on isTabVisible.
    for (int i = 0; i < D.pgcFileType->count(); ++i)
        if (D.pgcFileType->isTabVisible(i))
            Tabs << D.pgcFileType->tabText(i);
    return Tabs;
}

TEST_F(ExpOptionsFrmTest, EachKindShowsItsTabWithItsOptionsAndProposesAFile)
{
    // Occupies the name the PDF row would otherwise get, so its proposal moves on to pages1.pdf.
    // The other kinds find their name free and keep plain "pages" with their own extension.
    writeFile(QDir(Folder).filePath(QStringLiteral("pages.pdf")), "taken");
    QPixmap Red(16, 16);
    Red.fill(Qt::red);
    // Just index 1 gets a real icon, the rest stay null. It is the index of the PDF tab, whose
    // icon is checked further down.
    QVector<QIcon> Images(11);
    Images[1] = QIcon(Red);
    // Shown and Hidden hold object names for findChild, so renaming a widget in the dialog breaks
    // a row at run time, not when compiling. Tab is the caption expected to be the sole visible
    // one; EMF has no caption of its own and expects "Text".
    const struct {
        const char* Name;
        TxrReportExportType Kind;
        const char* Tab;
        const char* File;
        QStringList Shown;   // options the person sees
        QStringList Hidden;  // options that stay out of sight
    } Cases[] = {
        {"static report", retSrq, "SRQ", "pages.srq", {"chkPasswordProtection", "Edit5", "Edit6"},
         {"chkSeparatePages", "FilePanel", "PicturePanel", "DocTitleEdit"}},
        {"PDF", retPdf, "PDF (Beta)", "pages1.pdf", {"chkUnicode", "AuthorEdit", "DocTitleEdit"},
         {"chkSeparatePages", "FilePanel", "PicturePanel"}},
        {"XLSX", retXlsx, "XLSX", "pages.xlsx", {"chkSeparatePages", "Edit1", "Edit2"},
         {"SepGrp", "EncodeEdit", "TrgImgFmtCombo", "DocTitleEdit", "PicturePanel", "chkSuppressBlankRows"}},
        {"HTML", retHtml, "HTML", "pages.html",
         {"chkSeparatePages", "rbLayoutTable", "Edit1", "EncodeEdit", "TrgImgFmtCombo", "DocTitleEdit"},
         {"SepGrp", "PicturePanel"}},
        {"XLS", retXls, "XLS", "pages.xls", {"chkSeparatePages", "Edit1"}, {"SepGrp", "EncodeEdit", "DocTitleEdit"}},
        {"text", RetText, "Text", "pages.txt", {"chkSeparatePages", "Edit1", "SepGrp"}, {"EncodeEdit", "PicturePanel"}},
        {"BMP", retBmp, "BMP", "pages.bmp", {"chkSeparatePages", "chkGrayScale", "RBtn3", "Edit3"}, {"FilePanel"}},
        {"PNG", retPng, "PNG", "pages.png", {"chkSeparatePages", "chkGrayScale", "RBtn1"}, {"FilePanel"}},
        {"JPEG", retJpeg, "JPEG", "pages.jpg", {"chkGrayScale", "GroupBox1"}, {"FilePanel"}},
        {"GIF", retGif, "GIF", "pages.gif", {"chkGrayScale", "GroupBox1"}, {"FilePanel"}},
        {"EMF, on the text tab", retEmf, "Text", "pages.emf", {"chkSeparatePages", "chkGrayScale", "RBtn2"},
         {"FilePanel", "SepGrp"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The lambda ends in reject(), so show() has to give false, and a row leaves no stored
        // options behind for the next one.
        EXPECT_FALSE(show(
            C.Kind,
            [&](TExpOptionsFrm& D) {
                EXPECT_EQ(visibleTabs(D), QStringList{QLatin1String(C.Tab)});
                EXPECT_EQ(D.pgcFileType->currentWidget(), D.TabOfKind(C.Kind));
                EXPECT_EQ(D.FileEdit->currentText(), QDir(Folder).filePath(QLatin1String(C.File)));
                EXPECT_TRUE(D.OKBtn->isEnabled());
                for (const QString& Name : C.Shown) {
                    auto* W = D.findChild<QWidget*>(Name);
                    ASSERT_TRUE(W) << Name.toStdString();
                    // isVisible() is true only if all the parents are shown as well, so this also
                    // fails when the option sits on a panel that was left hidden. It needs the
                    // dialog on screen, which is why the check runs inside the lambda.
                    EXPECT_TRUE(W->isVisible()) << Name.toStdString();
                    // Moved onto the tab that shows.
                    EXPECT_TRUE(D.pgcFileType->currentWidget()->isAncestorOf(W)) << Name.toStdString();
                }
                for (const QString& Name : C.Hidden) {
                    auto* W = D.findChild<QWidget*>(Name);
                    ASSERT_TRUE(W) << Name.toStdString();
                    // Passes for an option hidden by itself as well as for one whose panel is
                    // hidden. In the XLSX row DocTitleEdit is out of sight although Edit1, also a
                    // file option, shows.
                    EXPECT_FALSE(W->isVisible()) << Name.toStdString();
                }
                D.reject();
            },
            nullptr, &Images));
    }

    // The PDF tab: the report's author and title, the Unicode box off, its icon.
    show(retPdf, [&](TExpOptionsFrm& D) {
        EXPECT_EQ(D.AuthorEdit->text(), QStringLiteral("Ann Example"));
        EXPECT_EQ(D.DocTitleEdit->text(), QStringLiteral("Regional pages"));
        // The PDF row above lists chkUnicode among the visible options, so the box must be in view
        // and greyed out at once.
        EXPECT_FALSE(D.chkUnicode->isEnabled());
        EXPECT_FALSE(D.pgcFileType->tabIcon(1).isNull());
        // An empty or blank name disables OK.
        D.FileEdit->setEditText(QStringLiteral("   "));
        EXPECT_FALSE(D.OKBtn->isEnabled());
        D.reject();
    }, nullptr, &Images);
    // HTML: the tolerances only for the table layout.
    show(retHtml, [&](TExpOptionsFrm& D) {
        // Disabled at first because the dialog does not start with the table layout here; click()
        // then switches the layout the way a person would, with the signals that go with it.
        EXPECT_FALSE(D.VirtBox->isEnabled());
        D.rbLayoutTable->click();
        EXPECT_TRUE(D.VirtBox->isEnabled());
        D.reject();
    });
    // With every tab the person may switch kinds: the file's extension follows.
    {
        // Built directly and never shown, so no modal answer is needed. It also means isVisible()
        // would be false throughout, and the checks below use isAncestorOf instead. The test
        // itself sets the kind, selects the tab, moves the controls and refreshes them before it
        // switches tabs.
        TExpOptionsFrm D(nullptr, Report, Texts);
        D.AllTabs = true;
        D.ExportType = retPdf;
        D.pgcFileType->setCurrentWidget(D.tsPDF);
        D.MoveControls(D.tsPDF);
        D.CheckControls();
        D.FileEdit->setEditText(QDir(Folder).filePath(QStringLiteral("a.pdf")));
        // Changing the tab is the whole trigger: the kind becomes HTML, a.pdf turns into a.html in
        // the same folder, and FilePanel is reparented onto the new tab. The later switch to GIF
        // does the same with PicturePanel and turns a.html into a.gif.
        D.pgcFileType->setCurrentWidget(D.tsHTML);
        EXPECT_EQ(D.ExportType, retHtml);
        EXPECT_EQ(D.FileEdit->currentText(), QDir(Folder).filePath(QStringLiteral("a.html")));
        EXPECT_TRUE(D.tsHTML->isAncestorOf(D.FilePanel));
        EXPECT_TRUE(D.FilePanel->isAncestorOf(D.DocTitleEdit));
        D.pgcFileType->setCurrentWidget(D.tsGIF);
        EXPECT_EQ(D.FileEdit->currentText(), QDir(Folder).filePath(QStringLiteral("a.gif")));
        EXPECT_TRUE(D.tsGIF->isAncestorOf(D.PicturePanel));
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ExpOptionsFrmTest, OkChecksKeepTheDialogOpenWithTheFocusOnTheField)
{
    // Each row fails one check. With five pages, 6 is too high as a start and 9 as an end, while 5
    // and 2 are both in range and fail on their order alone. The focus goes to the end field just
    // for an end past the pages; a wrong order sends the person back to the start field.
    const struct {
        const char* Name;
        const char* From;
        const char* To;
        const char* Message;
        const char* Focus;
    } Refused[] = {
        {"no start", "", "4", "16:Enter the number.", "Edit3"},
        {"a start past the pages", "6", "", "16:Number is out of limit.", "Edit3"},
        {"an end past the pages", "2", "9", "16:Number is out of limit.", "Edit4"},
        {"an end below the start", "5", "2", "16:Second number must be greater than or equal to the first one.", "Edit3"},
    };
    // All the refused rows run in one dialog, which works because a refused OK leaves it open. The
    // last OK in the lambda, with a valid range, is what closes it.
    const bool Confirmed = show(retPng, [&](TExpOptionsFrm& D) {
        D.RBtn3->click();
        EXPECT_TRUE(D.Edit3->isEnabled());
        for (const auto& R : Refused) {
            SCOPED_TRACE(R.Name);
            // Emptied per row so that the comparison below proves exactly one message, and not one
            // left from the row before.
            Messages.clear();
            D.Edit3->setText(QLatin1String(R.From));
            D.Edit4->setText(QLatin1String(R.To));
            D.OKBtn->click();
            EXPECT_EQ(Messages, QStringList{QString::fromUtf8(R.Message)});
            EXPECT_TRUE(D.isVisible());
            // The dialog's focusWidget() names the child that has the focus within that window,
            // whether or not the window is active. Null becomes an empty name, so a missing focus
            // fails the comparison and does not crash.
            EXPECT_EQ(D.focusWidget() ? D.focusWidget()->objectName() : QString(), QLatin1String(R.Focus));
            // Still the value from before any OK. The rows type 6, 2 and 5 as starts, so a start
            // stored too early would show here.
            EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageStart, 1);
        }
        Messages.clear();
        // "Pages from" 3 with "to" empty is page 3.
        D.Edit3->setText(QStringLiteral("3"));
        D.Edit4->clear();
        D.OKBtn->click();
    });
    EXPECT_TRUE(Confirmed);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageStart, 3);
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageEnd, 3);

    // The static report's password and its confirmation.
    EXPECT_TRUE(show(retSrq, [&](TExpOptionsFrm& D) {
        EXPECT_FALSE(D.Edit5->isEnabled());
        D.chkPasswordProtection->click();
        EXPECT_TRUE(D.Edit5->isEnabled());
        D.Edit5->setText(QStringLiteral("secret"));
        // Differs from the first field in the case of one letter, so the comparison has to be
        // case-sensitive to refuse it.
        D.Edit6->setText(QStringLiteral("Secret"));
        D.OKBtn->click();
        EXPECT_EQ(Messages, QStringList{QStringLiteral("16:Passwords are not identical.")});
        EXPECT_TRUE(D.isVisible());
        EXPECT_EQ(D.focusWidget(), D.Edit5);
        EXPECT_TRUE(Report.StaticPassword.isEmpty());
        // The 3 comes from the PNG export confirmed above: a refused OK must leave the page range
        // alone, just as it leaves the password.
        EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageStart, 3);
        D.Edit6->setText(QStringLiteral("secret"));
        D.OKBtn->click();
    }));
    EXPECT_EQ(Report.StaticPassword, QStringLiteral("secret"));
    // The whole report for every kind that is no picture.
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageStart, 1);
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageEnd, 5);
    // Shown again: protected, both fields filled; unchecked, the password goes.
    EXPECT_TRUE(show(retSrq, [&](TExpOptionsFrm& D) {
        EXPECT_TRUE(D.chkPasswordProtection->isChecked());
        EXPECT_EQ(D.Edit6->text(), QStringLiteral("secret"));
        D.chkPasswordProtection->click();
        // The two fields now disagree, yet OK is accepted and the password removed: with the box
        // unchecked they are not compared.
        D.Edit6->setText(QStringLiteral("other"));
        D.OKBtn->click();
    }));
    EXPECT_TRUE(Report.StaticPassword.isEmpty());
    // The current page.
    EXPECT_TRUE(show(retEmf, [&](TExpOptionsFrm& D) {
        // The typed range stays disabled for the current page, and both ends are taken from
        // Report.CurrentPage, giving 4 to 4.
        D.RBtn2->click();
        EXPECT_FALSE(D.Edit3->isEnabled());
        D.OKBtn->click();
    }));
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageStart, 4);
    EXPECT_EQ(ViewerSettings().ExportDefaults.Export.PageEnd, 4);
}

TEST_F(ExpOptionsFrmTest, OkStoresTheOptionsOfItsKindAndCancelNothing)
{
    // A reference to the live settings, so the checks after a dialog read what its OK has just
    // stored.
    TExportDefaults& E = ViewerSettings().ExportDefaults;
    // "|" is matched by none of the fixed separators and must land in SepBtn5 with its edit field.
    // The lower-case "table" and "jpeg" must be recognised too, although the dialog itself stores
    // such values in capitals, as "DIVISIONS" and "PNG" below.
    E.Export.TextSeparator = QStringLiteral("|");
    E.Export.Layout = QStringLiteral("table");
    E.Export.TargetImageType = QStringLiteral("jpeg");
    E.Export.HorzCellDiff = 7;

    // What the dialog starts from.
    EXPECT_FALSE(show(RetText, [&](TExpOptionsFrm& D) {
        // The layout, picture type and tolerance are filled in as well, although the kind is text.
        EXPECT_TRUE(D.SepBtn5->isChecked());
        EXPECT_EQ(D.SepEdit->text(), QStringLiteral("|"));
        EXPECT_TRUE(D.SepEdit->isEnabled());
        EXPECT_TRUE(D.rbLayoutTable->isChecked());
        EXPECT_EQ(D.TrgImgFmtCombo->currentText(), QStringLiteral("JPEG"));
        EXPECT_EQ(D.Edit1->value(), 7);
        // Cancel stores nothing, whatever was changed.
        D.SepBtn3->click();
        D.chkOpenFile->setChecked(false);
        D.reject();
    }));
    EXPECT_EQ(E.Export.TextSeparator, QStringLiteral("|"));
    EXPECT_TRUE(E.Export.FileOpen);

    // Edit runs in the open dialog just before OK, Check after it has closed. The rows depend on
    // their order: the first finds "|" still stored and so SepBtn5 checked, and clearing its field
    // yields a tab; the HTML row expects the ";" that the second text row stored.
    const struct {
        const char* Name;
        TxrReportExportType Kind;
        std::function<void(TExpOptionsFrm&)> Edit;
        std::function<void()> Check;
    } Cases[] = {
        {"text: another separator left empty is a tab", RetText,
         [](TExpOptionsFrm& D) { D.SepEdit->clear(); },
         [&] { EXPECT_EQ(E.Export.TextSeparator, QStringLiteral("\t")); }},
        {"text: semicolon, separate pages, tolerances typed beyond 12", RetText,
         [](TExpOptionsFrm& D) {
             D.SepBtn4->click();
             D.chkSeparatePages->setChecked(true);
             D.Edit1->selectAll();
             // Typed as keys so that the spin box judges each character: the first 9 is accepted,
             // the second would make 99 and is turned down, which leaves 9. Setting the value from
             // code would be clamped to the maximum instead.
             QTest::keyClicks(D.Edit1, QStringLiteral("99"));
             D.Edit2->clear();
         },
         [&] {
             EXPECT_EQ(E.Export.TextSeparator, QStringLiteral(";"));
             EXPECT_TRUE(E.Export.SeparatePages);
             EXPECT_LE(E.Export.HorzCellDiff, 12);
             EXPECT_EQ(E.Export.HorzCellDiff, 9);
             // The emptied tolerance field is stored as 1, not as 0.
             EXPECT_EQ(E.Export.VertCellDiff, 1);
         }},
        {"HTML: encoding, picture type, layout and title", retHtml,
         [](TExpOptionsFrm& D) {
             D.EncodeEdit->setText(QStringLiteral("windows-1251"));
             D.TrgImgFmtCombo->setCurrentIndex(0);
             D.rbLayoutDivs->click();
             D.DocTitleEdit->setText(QStringLiteral("Web title"));
         },
         [&] {
             EXPECT_EQ(E.Export.Encoding, QStringLiteral("windows-1251"));
             EXPECT_EQ(E.Export.TargetImageType, QStringLiteral("PNG"));
             EXPECT_EQ(E.Export.Layout, QStringLiteral("DIVISIONS"));
             EXPECT_EQ(Texts.Title, QStringLiteral("Web title"));
             // The HTML export hands over its title alone, so the author keeps its marker until
             // the PDF row sets one. The separator below is untouched for the same reason: it is
             // no option of this kind.
             EXPECT_EQ(Texts.Author, QStringLiteral("<default>"));
             EXPECT_EQ(E.Export.TextSeparator, QStringLiteral(";"));
         }},
        {"PDF: author and title", retPdf,
         [](TExpOptionsFrm& D) {
             D.AuthorEdit->setText(QStringLiteral("Cy"));
             D.DocTitleEdit->setText(QStringLiteral("Print title"));
         },
         [&] {
             EXPECT_EQ(Texts.Author, QStringLiteral("Cy"));
             EXPECT_EQ(Texts.Title, QStringLiteral("Print title"));
         }},
        {"GIF: grey, without opening", retGif,
         [](TExpOptionsFrm& D) {
             D.chkGrayScale->setChecked(true);
             D.chkOpenFile->setChecked(false);
         },
         [&] {
             EXPECT_TRUE(E.Export.GrayScale);
             EXPECT_FALSE(E.Export.FileOpen);
             // Stored with a trailing slash although SetUp gave the folder without one.
             // absolutePath() below has no slash, so the two comparisons differ in form.
             EXPECT_EQ(E.LastExportFolder, Folder + QLatin1Char('/'));
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QString FileName;
        EXPECT_TRUE(show(C.Kind, [&](TExpOptionsFrm& D) {
            C.Edit(D);
            D.OKBtn->click();
        }, &FileName));
        // The rows never type a name, so the dialog's own proposal is returned; its folder is what
        // counts here.
        EXPECT_EQ(QFileInfo(FileName).absolutePath(), Folder);
        C.Check();
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ExpOptionsFrmTest, BrowseOffersTheKindsFilesAndAsksBeforeReplacing)
{
    const QString Existing = QDir(Folder).filePath(QStringLiteral("kept.pdf"));
    // The file must exist before browsing, or the file dialog would have nothing to ask about and
    // the answer set up below would not be used.
    writeFile(Existing, "old");
    QString FileName;
    EXPECT_TRUE(show(retPdf, [&](TExpOptionsFrm& D) {
        D.FileEdit->setEditText(Existing);
        // The answers are nested in the order in which the dialogs open: this one is set up before
        // the click on BrowseBtn, and the one for the question before accept(), since both calls
        // block until their dialog is closed.
        whenModal<QFileDialog>([&](QFileDialog& Files) {
            EXPECT_EQ(Files.windowTitle(), QStringLiteral("Export report to file"));
            EXPECT_EQ(Files.nameFilters(), QStringList{QStringLiteral("PDF documents (*.pdf)")});
            EXPECT_EQ(Files.directory().absolutePath(), Folder);
            EXPECT_EQ(Files.defaultSuffix(), QStringLiteral("pdf"));
            whenModal<QMessageBox>([](QMessageBox& Question) { Question.button(QMessageBox::Yes)->click(); });
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // it callable, and being virtual it still runs QFileDialog's version with the
            // overwrite question.
            static_cast<QDialog&>(Files).accept();
        });
        D.BrowseBtn->click();
        EXPECT_EQ(D.FileEdit->currentText(), Existing);
        D.OKBtn->click();
    }, &FileName));
    EXPECT_EQ(FileName, Existing);

    // A picture kind's title and filter; an empty name proposes one in the current folder.
    EXPECT_FALSE(show(retJpeg, [&](TExpOptionsFrm& D) {
        D.FileEdit->setEditText(QString());
        whenModal<QFileDialog>([&](QFileDialog& Files) {
            EXPECT_EQ(Files.windowTitle(), QStringLiteral("Save Picture"));
            EXPECT_EQ(Files.nameFilters(), QStringList{QStringLiteral("JPEG images (*.jpg *.jpeg)")});
            // The proposal lies in the reports folder, not in the export folder from SetUp. The
            // filter accepts two extensions, and the proposed name takes the first, .jpg.
            EXPECT_EQ(Files.selectedFiles().value(0), QDir(path(QStringLiteral("reports"))).filePath(QStringLiteral("pages.jpg")));
            Files.reject();
        });
        D.BrowseBtn->click();
        // Cancelling the file dialog must not carry its proposal over into the name field.
        EXPECT_TRUE(D.FileEdit->currentText().isEmpty());
        D.reject();
    }));
}

TEST_F(ExpOptionsFrmTest, RecentExportFilesAreWrittenWhenTheDialogGoesWhateverItsResult)
{
    // One entry carries its kind before the semicolon, the other is a bare path whose kind has to
    // come from its extension.
    writeFile(settingsFile(), "[Settings]\nLanguage=0\n[RecentReportExportFiles]\n00=PDF;/old/a.pdf\n01=/old/b.html\n");
    // Cancel: the list read is written back as it was read.
    EXPECT_FALSE(show(retHtml, [&](TExpOptionsFrm& D) {
        // The drop-down is limited to the dialog's kind, so a.pdf is not offered, but it must
        // survive the write below.
        EXPECT_EQ(D.FileEdit->count(), 1);
        EXPECT_EQ(D.FileEdit->itemText(0), QStringLiteral("/old/b.html"));
        D.reject();
    }));
    // The bare path comes back with its kind, as HTML;/old/b.html. The quotes are stripped because
    // configparser leaves quotation marks around a value in place.
    EXPECT_EQ(configparser("c['RecentReportExportFiles']['00'].strip('\"'), c['RecentReportExportFiles']['01'].strip('\"')"),
              QStringLiteral("PDF;/old/a.pdf HTML;/old/b.html"));

    // 41 exports confirmed: "00".."39", newest first, each once; a name that differs only
    // in letter case is another file.
    for (int i = 0; i < 41; ++i) {
        // The remainder makes the last two rounds repeat names: i = 0 to 38 gives r0 to r38, then
        // 39 gives r0 and 40 gives r1 again. Both must move to the front and not appear twice, so
        // 39 names result, starting r1, r0, r38.
        const QString Name = QDir(Folder).filePath(QStringLiteral("r%1.txt").arg(i % 39));
        EXPECT_TRUE(show(RetText, [&](TExpOptionsFrm& D) {
            D.FileEdit->setEditText(Name);
            D.OKBtn->click();
        }));
    }
    EXPECT_TRUE(show(RetText, [&](TExpOptionsFrm& D) {
        // The drop-down holds the kind's files, newest first.
        EXPECT_EQ(D.FileEdit->itemText(0), QDir(Folder).filePath(QStringLiteral("r1.txt")));
        EXPECT_EQ(D.FileEdit->itemText(1), QDir(Folder).filePath(QStringLiteral("r0.txt")));
        // With R1.txt as a new entry there are 40 text files, which fill the list exactly and push
        // out both /old entries.
        D.FileEdit->setEditText(QDir(Folder).filePath(QStringLiteral("R1.txt")));
        D.OKBtn->click();
    }));
    EXPECT_EQ(configparser("len(c['RecentReportExportFiles']), list(c['RecentReportExportFiles'])[0], "
                           "list(c['RecentReportExportFiles'])[-1]"),
              QStringLiteral("40 00 39"));
    const QStringList Values =
        configparser("'|'.join(v.strip('\"') for v in c['RecentReportExportFiles'].values())").split(QLatin1Char('|'));
    // Stops here on a wrong count, before the entries are compared one by one.
    ASSERT_EQ(Values.size(), 40);
    EXPECT_EQ(Values.mid(0, 4), QStringList({QStringLiteral("TEXT;") + Folder + QStringLiteral("/R1.txt"),
                                             QStringLiteral("TEXT;") + Folder + QStringLiteral("/r1.txt"),
                                             QStringLiteral("TEXT;") + Folder + QStringLiteral("/r0.txt"),
                                             QStringLiteral("TEXT;") + Folder + QStringLiteral("/r38.txt")}));
    // A set drops duplicates, so a size of 40 proves that no entry occurs twice.
    EXPECT_EQ(QSet<QString>(Values.begin(), Values.end()).size(), 40);
    // Writing the recent files must leave the other sections of the settings file as they were.
    EXPECT_EQ(configparser("c['Settings']['Language']"), QStringLiteral("0"));
}

} // namespace
