// The main window's commands' rules without the window, through xrprobe where an outside
// tool may check them: the refresh interval, the recent reports and export files (as
// python3's configparser reads what is written), the export options' OK checks, the
// designer's location, and the smaller rules (the Last page, dropped names, menu tags,
// extensions, the proposed file name, the report properties' text).

#include "support/TestSupport.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/WindowCommands.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on after
// a failure here. The file closes at the end of the scope, which writes out the bytes before the
// next step reads them.
void writeFile(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

// What python3's configparser reads: the expression printed, with c the parser.
QString configparser(const QString& Ini, const char* Expression)
{
    // Starts at a value that is not success, so a run that never sets the exit code fails the
    // check below instead of passing by chance.
    int Code = -1;
    const QString Out = tlytest::configparser(Ini, QString::fromUtf8(Expression), &Code);
    EXPECT_EQ(Code, 0) << Out.toStdString();
    return Out;
}

TEST(WindowCommands, RefreshIntervalIsAWholeNumberOfSecondsThatFitsTheTimer)
{
    // The result 98 stands for every text that is refused. The upper limit comes from a signed
    // 32-bit count of milliseconds: 2147483 seconds are 2147483000 ms and fit below 2147483647,
    // while 2147484 seconds are 2147484000 ms and do not. The fraction is cut, not rounded, and
    // what remains must be above zero, so "0,5" is refused like "0".
    const struct {
        const char* Name;
        const char* Text;
        const char* Separator;
        const char* Expected;
    } Cases[] = {
        {"two seconds", "2", ".", "2"},
        {"cut at the decimal comma", "2,5", ",", "2"},
        {"a comma is no separator under a decimal point", "2,5", ".", "98"},
        {"zero", "0", ".", "98"},
        {"two zeros, which passed an 'empty or 0' test", "00", ".", "98"},
        {"zero and a fraction", "0,5", ",", "98"},
        {"leading zeros before a number", "0007", ".", "7"},
        {"the longest interval", "2147483", ".", "2147483"},
        {"one more overflows the milliseconds", "2147484", ".", "98"},
        {"far beyond", "9999999", ".", "98"},
        {"pasted letters", "abc", ".", "98"},
        {"a sign", "-5", ".", "98"},
        {"blanks around", " 12 ", ".", "12"},
        {"empty", "", ".", "98"},
        {"only the fraction", ",5", ",", "98"},
    };
    // Each input line is the text, a tab and the decimal separator. Passing the separator keeps
    // the cases free of the machine's locale: "2,5" gives 2 with a comma and 98 with a point.
    QStringList Input;
    for (const auto& C : Cases)
        Input << QString::fromUtf8(C.Text) + QLatin1Char('\t') + QLatin1String(C.Separator);
    const QStringList Out = tlytest::runProbe(QStringLiteral("ParseRefreshInterval"), Input);
    // Stops here when the probe gives fewer or more lines than cases, since the loop below indexes
    // the output by case number.
    ASSERT_EQ(Out.size(), qsizetype(std::size(Cases)));
    for (size_t i = 0; i < std::size(Cases); ++i)
        EXPECT_EQ(Out[qsizetype(i)], QLatin1String(Cases[i].Expected)) << Cases[i].Name;
}

TEST(WindowCommands, RecentReportsKeepTwelveNewestFirstAndCaseCounts)
{
    QStringList Paths;
    // Each call takes the list the previous one returned. Thirteen names go into twelve places, so
    // /r/1.drq, the oldest, is the one that falls out and /r/2.drq becomes the last.
    for (int i = 1; i <= 13; ++i)
        Paths = UpdateRecentReports(Paths, QStringLiteral("/r/%1.drq").arg(i));
    ASSERT_EQ(Paths.size(), 12);
    EXPECT_EQ(Paths.first(), QStringLiteral("/r/13.drq"));
    EXPECT_EQ(Paths.last(), QStringLiteral("/r/2.drq"));
    // The same file again moves to the top once.
    Paths = UpdateRecentReports(Paths, QStringLiteral("/r/5.drq"));
    // The path was in the list already, so moving it must push nothing out: still twelve names,
    // with the old place gone.
    EXPECT_EQ(Paths.size(), 12);
    EXPECT_EQ(Paths.count(QStringLiteral("/r/5.drq")), 1);
    EXPECT_EQ(Paths.first(), QStringLiteral("/r/5.drq"));
    // Through the probe: a name that differs only in letter case is another file.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("UpdateRecentReports"),
                                {QStringLiteral("/r/a.drq\t/r/R.drq\t/r/r.drq"), QStringLiteral("/r/x.srq")}),
              QStringList({QStringLiteral("/r/r.drq\t/r/a.drq\t/r/R.drq"), QStringLiteral("/r/x.srq")}));
}

TEST(WindowCommands, RecentExportFilesReadInNameOrderWrittenAsConfigparserReadsThem)
{
    QTemporaryDir Dir;
    const QString Ini = Dir.filePath(QStringLiteral("6.ini"));
    // Written by hand and by another program: unquoted values with ";" and ",", a value
    // without a kind, names out of order, another section around them.
    writeFile(Ini, "[Settings]\nLanguage=2\n[RecentReportExportFiles]\n02=HTML\n"
                   "01=TEXT;/out/a,b.txt\n00=PDF;/out/Report.pdf\n03=JPEG;/out/p;1.jpg\n"
                   "04=\"XLSX;/out/q.xlsx\"\n[Placement]\nRPreviewLeft=4\n");
    // The order comes from the key names, not from the lines: 01 stands after 02 in the file but
    // is read second. Only the first semicolon parts kind and path, so "JPEG;/out/p;1.jpg" keeps
    // the one in its file name. The value "HTML" without a semicolon serves as both kind and name,
    // and the quotes around the XLSX entry are dropped.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("LoadRecentExportFiles"), {Ini}),
              QStringList({"PDF;/out/Report.pdf\tTEXT;/out/a,b.txt\tHTML;HTML\tJPEG;/out/p;1.jpg\tXLSX;/out/q.xlsx"}));
    // A file that does not exist gives an empty list, which the probe prints as one empty line,
    // not an error.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("LoadRecentExportFiles"), {Dir.filePath(QStringLiteral("none.ini"))}),
              QStringList({""}));

    // 41 exports: "00".."39", newest first, each once; a name differing only in case
    // is its own entry; the other sections stay.
    TRegistryExportFiles Files = LoadRecentExportFiles(Ini);
    // The remainder makes the names repeat: 0 to 37 are new, then 38, 39 and 40 bring t0, t1 and
    // t2 again. Those three move to the top instead of being added, which leaves 38 text entries,
    // headed by t2, t1, t0.
    for (int i = 0; i < 41; ++i)
        UpdateRecentExportFiles(Files, RetText, QStringLiteral("/out/t%1.txt").arg(i % 38));
    // Letter case tells files apart, so this is a new entry beside t1.txt.
    UpdateRecentExportFiles(Files, RetText, QStringLiteral("/out/T1.txt"));
    // The same path with another kind is a new entry too. With it the list holds 38 + 2 = 40
    // entries of this test, so the five read from the hand-written file have all been pushed out.
    UpdateRecentExportFiles(Files, retPdf, QStringLiteral("/out/t1.txt"));
    SaveRecentExportFiles(Ini, Files);
    // The keys are compared in file order, so a gap, a leftover key or a number without its
    // leading zero shows up here.
    EXPECT_EQ(configparser(Ini, "' '.join(c['RecentReportExportFiles'].keys())"),
              QStringList([] {
                  QStringList Names;
                  for (int i = 0; i < 40; ++i)
                      Names << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
                  return Names;
              }())
                  .join(QLatin1Char(' ')));
    // configparser leaves quotes around a value in place, so they are stripped before the
    // comparison. The bar can part the values because none of the paths contains one.
    const QString Values = configparser(
        Ini, "'|'.join(v.strip('\"') for v in c['RecentReportExportFiles'].values())");
    const QStringList Entries = Values.split(QLatin1Char('|'));
    ASSERT_EQ(Entries.size(), 40);
    // Newest first: the PDF entry, then T1.txt, then the three repeated names in the reverse of
    // the order they were added.
    EXPECT_EQ(Entries.mid(0, 5), QStringList({"PDF;/out/t1.txt", "TEXT;/out/T1.txt", "TEXT;/out/t2.txt",
                                              "TEXT;/out/t1.txt", "TEXT;/out/t0.txt"}));
    // A set drops equal entries, so forty left over means that no kind and path pair was written
    // twice.
    EXPECT_EQ(QSet<QString>(Entries.begin(), Entries.end()).size(), 40);
    // Saving must replace its own section only. These two values sit in the sections before and
    // after it.
    EXPECT_EQ(configparser(Ini, "c['Settings']['Language'], c['Placement']['RPreviewLeft']"), QStringLiteral("2 4"));
    // Read back as written.
    const TRegistryExportFiles Read = LoadRecentExportFiles(Ini);
    ASSERT_EQ(Read.size(), 40);
    EXPECT_EQ(Read[0].ExportType, retPdf);
    EXPECT_EQ(Read[1].FileName, QStringLiteral("/out/T1.txt"));
    // Picking one kind keeps the list's order and skips the PDF entry at index 0, so T1.txt comes
    // first.
    EXPECT_EQ(RecentExportFileNames(Read, RetText).mid(0, 2), QStringList({"/out/T1.txt", "/out/t2.txt"}));
}

TEST(WindowCommands, ExportOptionsCheckTheirEntriesAndNameTheFieldToFix)
{
    // An expected result is either "range" with the first and last page, or a message number with
    // the name of the field to correct. The fields of a case are parted by tabs, so an empty one
    // still holds its place: in the second case nothing stands between 3 and 5, and the missing
    // end becomes page 3. A document kind ignores the entered start and gets 1 to 5. The passwords
    // are compared with their case, and only for SRQ with protection on.
    const struct {
        const char* Name;
        const char* Case;  // kind, choice, from, to, pages, current, password, confirmation[, protection]
        const char* Expected;
    } Cases[] = {
        {"a document kind exports every page", "PDF\trange\t3\t\t5\t2\t\t", "range\t1\t5"},
        {"from 3 with no end is page 3", "PNG\trange\t3\t\t5\t2\t\t", "range\t3\t3"},
        {"from 2 to 4", "BMP\trange\t2\t4\t5\t2\t\t", "range\t2\t4"},
        {"the last page alone", "GIF\trange\t5\t5\t5\t2\t\t", "range\t5\t5"},
        {"no start", "JPEG\trange\t\t4\t5\t2\t\t", "40793\tEdit3"},
        {"a start past the pages", "BMP\trange\t6\t\t5\t2\t\t", "40794\tEdit3"},
        {"an end past the pages", "BMP\trange\t2\t9\t5\t2\t\t", "40794\tEdit4"},
        {"an end below the start", "BMP\trange\t5\t2\t5\t2\t\t", "40795\tEdit3"},
        {"the current page", "EMF\tcurrent\t\t\t5\t4\t\t", "range\t4\t4"},
        {"all pages", "PNG\tall\t2\t3\t5\t4\t\t", "range\t1\t5"},
        {"passwords that differ", "SRQ\tall\t\t\t5\t1\tsecret\tsecreT", "79\tEdit5"},
        {"passwords that agree", "SRQ\tall\t\t\t5\t1\tsecret\tsecret", "range\t1\t5"},
        {"no protection, nothing compared", "SRQ\tall\t\t\t5\t1\tsecret\tother\tFalse", "range\t1\t5"},
        {"a password elsewhere is no static report's", "TEXT\tall\t\t\t5\t1\ta\tb", "range\t1\t5"},
    };
    QStringList Input;
    for (const auto& C : Cases)
        Input << QString::fromUtf8(C.Case);
    const QStringList Out = tlytest::runProbe(QStringLiteral("CheckExportOptions"), Input);
    // The lines are matched to the cases by position, so the counts must agree before any is read.
    ASSERT_EQ(Out.size(), qsizetype(std::size(Cases)));
    for (size_t i = 0; i < std::size(Cases); ++i)
        EXPECT_EQ(Out[qsizetype(i)], QLatin1String(Cases[i].Expected)) << Cases[i].Name;
}

TEST(WindowCommands, DesignerIsFoundWhereOnlyAnAdministratorInstalls)
{
    QTemporaryDir Dir;
    // Writes a settings file with just the designer's key and returns its path. The QSettings
    // object ends with the lambda, and its destructor writes the value to disk, so the probe finds
    // a finished file.
    const auto ini = [&](const char* Name, const QString& Location) {
        const QString Path = Dir.filePath(QLatin1String(Name));
        QSettings S(Path, QSettings::IniFormat);
        S.setValue(DesignerLocationKey, Location);
        return Path;
    };
    // This file is never written, which stands for a user or system without settings.
    const QString None = Dir.filePath(QStringLiteral("none.ini"));
    // The programs named in these files are not created by the test; what differs between the
    // cases is the path text.
    const QString UserOpt = ini("user-opt.ini", QStringLiteral("/opt/tallyra/designer"));
    const QString UserHome = ini("user-home.ini", QStringLiteral("/home/ann/bin/designer"));
    // Begins with /opt/ but resolves to /home/ann/designer, so comparing only the start of the raw
    // text would let it through.
    const QString UserEscape = ini("user-escape.ini", QStringLiteral("/opt/../home/ann/designer"));
    const QString SystemUsr = ini("system-usr.ini", QStringLiteral("/usr/lib/tallyra/designer"));
    // The key is present with an empty value, and that counts as no entry, so the system's file is
    // asked. A location that is refused is different: it ends the search with an empty result,
    // even though the system's file names a good one.
    const QString Empty = ini("empty.ini", QString());
    const struct {
        const char* Name;
        QString User;
        QString System;
        QString Expected;
    } Cases[] = {
        {"the user's", UserOpt, SystemUsr, QStringLiteral("/opt/tallyra/designer")},
        {"the system's when the user has none", None, SystemUsr, QStringLiteral("/usr/lib/tallyra/designer")},
        {"an empty value is none", Empty, SystemUsr, QStringLiteral("/usr/lib/tallyra/designer")},
        {"a home folder is dropped, the system's is not asked", UserHome, SystemUsr, QString()},
        {"leaving /opt through ..", UserEscape, SystemUsr, QString()},
        {"nowhere", None, None, QString()},
    };
    QStringList Input;
    for (const auto& C : Cases)
        Input << C.User + QLatin1Char('\t') + C.System;
    // Each line holds the user's file and the system's file, in that order.
    const QStringList Out = tlytest::runProbe(QStringLiteral("DesignerLocation"), Input);
    ASSERT_EQ(Out.size(), qsizetype(std::size(Cases)));
    for (size_t i = 0; i < std::size(Cases); ++i)
        EXPECT_EQ(Out[qsizetype(i)], Cases[i].Expected) << Cases[i].Name;
}

TEST(WindowCommands, SmallerRulesOfTheWindow)
{
    // The Last button while formatting stays two pages behind.
    const std::tuple<int, bool, int> Last[] = {{10, true, 8}, {3, true, 1}, {2, true, 2}, {1, true, 1}, {10, false, 10}};
    // While pages are still being formatted, 10 gives 8 and 3 gives 1. With 2 pages the
    // subtraction would give page 0, so the count itself is used, and likewise with 1. Once
    // formatting is over, the count is the target.
    for (const auto& [Count, Formatting, Page] : Last)
        EXPECT_EQ(LastPageTarget(Count, Formatting), Page) << Count << " " << Formatting;
    // Dropped names.
    for (const char* Accepted : {"/r/a.drq", "/r/A.DRQ", "/r/b.Srq", "/r/with blanks.srq"})
        EXPECT_TRUE(IsReportFileName(QLatin1String(Accepted))) << Accepted;
    // Only the last extension counts, so "a.drq.txt" is refused. A name without a dot and one that
    // is nothing but the extension are refused as well.
    for (const char* Refused : {"/r/a.txt", "/r/a.drq.txt", "/r/drq", "/r/.drq", ""})
        EXPECT_FALSE(IsReportFileName(QLatin1String(Refused))) << Refused;
    // The export menu's tags.
    const std::pair<int, TxrReportExportType> Tags[] = {{10, retSrq}, {3, retPdf}, {4, retXlsx}, {1, retHtml},
                                                        {2, retXls},  {0, RetText}, {20, retBmp}, {25, retPng},
                                                        {22, retJpeg}, {24, retGif}, {23, retEmf}, {99, RetText}};
    // Tag 99 belongs to no kind and falls back to text, the same result as tag 0.
    for (const auto& [Tag, Kind] : Tags)
        EXPECT_EQ(ExportKindOfMenuTag(Tag), Kind) << Tag;
    // The kind's extension in place of another.
    const std::tuple<const char*, TxrReportExportType, const char*> Extensions[] = {
        {"/o/a.txt", retPdf, "/o/a.pdf"},       {"/o/a.PDF", retPdf, "/o/a.PDF"},
        {"/o/a.htm", retHtml, "/o/a.htm"},      {"/o/a.HTML", retHtml, "/o/a.HTML"},
        {"/o/a", retJpeg, "/o/a.jpg"},          {"/o/a.", retPng, "/o/a.png"},
        {"/o.d/a", retXlsx, "/o.d/a.xlsx"},     {"/o/a.b.c", retSrq, "/o/a.b.srq"},
        {"", retPdf, ""},                       {"/o/a.jpeg", retJpeg, "/o/a.jpg"},
    };
    // An extension that already fits the kind stays as typed, with its letter case, and "htm" fits
    // HTML; "jpeg", however, becomes "jpg". Only the last extension is replaced, so "a.b.c"
    // becomes "a.b.srq", and the dot in the folder "/o.d" is not taken for one. An empty name
    // stays empty instead of turning into a bare extension.
    for (const auto& [Given, Kind, Expected] : Extensions)
        EXPECT_EQ(WithExportExtension(QLatin1String(Given), Kind), QLatin1String(Expected)) << Given;
    // The proposed file: the template's name numbered past the files that exist.
    QTemporaryDir Dir;
    // The folder is still empty, so the template's name is proposed without a number.
    EXPECT_EQ(ExportFileNameProposal(Dir.path(), QStringLiteral(".pdf"), QStringLiteral("/t/Sales.drq")),
              Dir.filePath(QStringLiteral("Sales.pdf")));
    // With the plain name and number 1 taken, the next free number is 2.
    for (const char* Existing : {"Sales.pdf", "Sales1.pdf"})
        writeFile(Dir.filePath(QLatin1String(Existing)), "x");
    EXPECT_EQ(ExportFileNameProposal(Dir.path(), QStringLiteral(".pdf"), QStringLiteral("/t/Sales.drq")),
              Dir.filePath(QStringLiteral("Sales2.pdf")));
    // Without a template the name is "Report". The Sales files do not matter to it, so no number
    // is added.
    EXPECT_EQ(ExportFileNameProposal(Dir.path(), QStringLiteral(".xls"), QString()), Dir.filePath(QStringLiteral("Report.xls")));
    // The report properties.
    EXPECT_EQ(ReportPropertiesText(QStringLiteral("D"), QStringLiteral("1.2"), QStringLiteral("Ann"), QStringLiteral("Bo"),
                                   QStringLiteral("4.0.2.1")),
              QStringLiteral("Report Properties:\r\n\r\nDescription: D\r\n\r\nReport version: 1.2\r\n\r\nAuthor: Ann"
                             "\r\n\r\nChanged by: Bo\r\n\r\nEngine version: 4.0.2.1"));
}

TEST(WindowCommands, ConfirmedExportTakesTheDefaultsUnderTheRequestsNames)
{
    // The fields set below hold the caller's choices; those left alone show which values a request
    // has when nobody chose.
    TExportDefaults D;
    D.Export.TargetImageType = QStringLiteral("JPEG");
    D.Export.FileOpen = false;
    D.Export.TextSeparator = QStringLiteral(";");
    D.Export.PageStart = 2;
    D.Export.PageEnd = 3;
    // Zero is a real choice here and must arrive as 0, not be replaced as if it were unset.
    D.Export.HorzCellDiff = 0;
    D.Export.Layout = QStringLiteral("TABLE");
    TExportDocumentTexts Texts;
    Texts.Author = QStringLiteral("Ann");
    const TExportRequest R = ExportRequestFromDefaults(QStringLiteral("/o/a.html"), retHtml, Texts, D);
    // The kind travels as text in the request, not as the enumeration value passed in.
    EXPECT_EQ(R.Kind, QStringLiteral("HTML"));
    EXPECT_EQ(R.TargetImageType, QStringLiteral("JPEG"));
    EXPECT_FALSE(R.FileOpen);
    EXPECT_EQ(R.TextSeparator, QStringLiteral(";"));
    EXPECT_EQ(R.PageStart, 2);
    EXPECT_EQ(R.PageEnd, 3);
    EXPECT_EQ(R.HorzCellDiff, 0);
    // VertCellDiff was not set above, so 2 is its default, in contrast to the zero given for the
    // horizontal one.
    EXPECT_EQ(R.VertCellDiff, 2);
    EXPECT_EQ(R.Layout, QStringLiteral("TABLE"));
    EXPECT_EQ(R.Author, QStringLiteral("Ann"));
    // Only the author was filled in. The title keeps its marker text, so a request can tell an
    // unset title from an empty one.
    EXPECT_EQ(R.DocTitle, QStringLiteral("<default>"));
    EXPECT_EQ(R.LineSeparator, QStringLiteral("\r\n"));
    EXPECT_EQ(R.Encoding, QStringLiteral("UTF-8"));
}

} // namespace
