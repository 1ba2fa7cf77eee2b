// Reading the command line: the option classifier, the option table through the probe,
// action files written by iconv, the page lists of a print job and the export kinds.

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlSystem.h"
#include "support/TestSupport.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/PageList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks how arguments become options, paths, page lists and export kinds, mostly through tables
// of cases walked in a loop that names the failing case. Functions are called directly, through
// the probe, or both; the probe takes one line of tab-separated fields per case and its printed
// lines are compared with expected text. Action files are real files in a temporary directory,
// converted by iconv so that their encoding does not come from the code under test. The password
// test changes the dumpable state of the whole process and sets it back after each case.
TEST(CommandLine, SlashStartsAnOptionOnlyWithoutAFurtherSlashBeforeTheEquals)
{
    // The equals sign decides which slashes count: in "/changedb=/var/db/sales.sqlite" the further
    // slashes come after it, so the text is an option, while in "/a/b=c" the second slash comes
    // before it, so the text is a path. A lone mark has no name behind it and is no option, but
    // "/x=" is one even with an empty value.
    const struct {
        const char* text;
        bool option;
    } cases[] = {
        {"/print", true},
        {"-print", true},
        {"-home/u/r.drq", true},  // "-" always starts one
        {"/home/u/r.drq", false},
        {"/exporttofile=/tmp/a.pdf", true},
        {"/changedb=/var/db/sales.sqlite", true},
        {"/a/b=c", false},
        {"/r.drq", true},  // a file at the root is written ./r.drq
        {"./r.drq", false},
        {"r.drq", false},
        {"/", false},
        {"-", false},
        {"", false},
        {"/x=", true},
    };
    // The text itself is the failure label, since the cases carry no names.
    for (const auto& c : cases)
        EXPECT_EQ(IsCommandLineOption(QString::fromUtf8(c.text)), c.option) << c.text;

    // The probe answers each argument with a line of its own, in the order given, so two cases
    // come back as a list of two.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("IsCommandLineOption"),
                                {QStringLiteral("/home/u/r.drq"), QStringLiteral("/exporttofile=/tmp/a.pdf")}),
              QStringList({QStringLiteral("False"), QStringLiteral("True")}));
}

// What the probe prints for each command line, one process for them all.
QStringList parsedAll(const QList<QStringList>& commandLines)
{
    // Arguments of one command line are joined by tabs, so no argument in a table may hold a real
    // tab. The title case below therefore writes its tab as the entity &#9;.
    QStringList cases;
    for (const QStringList& arguments : commandLines)
        cases << arguments.join(QLatin1Char('\t'));
    // One string per command line: the lines the probe prints for it are joined by "|", which lets
    // a case state its whole result as a single text and catches any extra line as well.
    QStringList printed;
    for (const QStringList& lines : tlytest::runProbeCases(QStringLiteral("ParseCommandLine"), cases))
        printed << lines.join(QLatin1Char('|'));
    return printed;
}

// Parses a single command line. value(0) yields an empty string if the probe printed nothing, so
// the comparison at the caller fails instead of reading past the end of the list.
QString parsed(const QStringList& arguments)
{
    return parsedAll({arguments}).value(0);
}

// Each case runs a whole command line and compares everything the probe prints for it, so an
// option that sets a second value by mistake fails too. ReportPath is expected even when it is
// empty, but after an error the message stands alone.
TEST(CommandLine, OptionTableMatchesInOrderWithItsOccurrenceRules)
{
    // The backslashes are doubled because the probe's output holds a line break as the visible
    // characters \r\n, not as the control characters.
    const char* invalid = "Invalid command line parameters.\\r\\n\\r\\n";
    // The occurrence rule differs by option, so repeated options are tested in both directions.
    // With "/copies=1" then "/copies=3" the count is still 1 when the second arrives, and the
    // result is 3; with 2 then 3 the 2 stays. "/exportpageend=7" then "/exportpageend=2" ends at 2
    // because the last one wins. Limits differ as well: a cell tolerance of -4 becomes 0, while
    // "/exportpagestart=0" leaves no line in the result.
    const struct {
        const char* name;
        QStringList arguments;
        QString expected;
    } cases[] = {
        {"any letter case, - or /", {"/Print", "-PRINT", "r.drq"}, "ReportPath=r.drq|PrintRequested=True"},
        {"a flag matches whole", {"/printing"}, QString(invalid) + "\"/printing\""},
        {"copies: first while still 1", {"/copies=1", "/copies=3"}, "ReportPath=|Copies=3"},
        {"copies: a set value stays", {"/copies=2", "/copies=3"}, "ReportPath=|Copies=2"},
        {"copies trimmed", {"/copies= 4 "}, "ReportPath=|Copies=4"},
        {"copies no integer", {"/copies=x"}, QString(invalid) + "\"/copies=x\""},
        {"no copies: the template's", {"/copies=0"}, "ReportPath=|Copies=0"},
        {"negative copies: the template's", {"/copies=-2", "/copies=3"}, "ReportPath=|Copies=-2"},
        {"copies beyond a job", {"/copies=99999999999"}, QString(invalid) + "\"/copies=99999999999\""},
        {"an unknown option shows its name alone: its value may be a misspelt secret",
         {"/pasword=TypoSecret", "-nope=1=2", "/nope", "/pasword:TypoSecret", "/secret.key~TypoSecret"},
         QString(invalid) + "\"/pasword=\"\\r\\n\"-nope=\"\\r\\n\"/nope\"\\r\\n\"/pasword\"\\r\\n\"/secret\""},
        {"every error on its own line", {"/copies=x", "/nope", "/exportpageend=1.5"},
         QString(invalid) + "\"/copies=x\"\\r\\n\"/nope\"\\r\\n\"/exportpageend=1.5\""},
        {"duplex words exactly", {"/duplexmode=Vertical", "/duplexmode=vertical"}, "ReportPath=|DuplexMode=3"},
        {"duplex first", {"/duplexmode=horz", "/duplexmode=simplex"}, "ReportPath=|DuplexMode=2"},
        {"tolerances at least 0", {"/exporthorzcelldiff=-4", "/exportvertcelldiff=3"},
         "ReportPath=|ExportHorzCellDiff=0|ExportVertCellDiff=3"},
        {"pages at least 1, last wins", {"/exportpagestart=0", "/exportpageend=7", "/exportpageend=2"},
         "ReportPath=|ExportPageEnd=2"},
        {"separator by code", {"/exporttextseparator=#59"}, "ReportPath=|ExportTextSeparator=;"},
        {"separator first character", {"/exporttextseparator=|x"}, "ReportPath=|ExportTextSeparator=|"},
        {"separator code no number", {"/exporttextseparator=#x", "/exporttextseparator=#"}, "ReportPath="},
        {"unix lines", {"/lineterminator=unix"}, "ReportPath=|ExportLineSeparator=\\n"},
        {"export: every occurrence requests, first file",
         {"-exporttofile=/tmp/a.pdf", "/exporttofile=/tmp/b.pdf", "/exportformat=PDF"},
         "ReportPath=|ExportRequested=True|ExportToFile=/tmp/a.pdf|ExportFormat=PDF"},
        {"author first while default", {"/exportauthor=A", "/exportauthor=B"}, "ReportPath=|ExportAuthor=A"},
        {"entities unescaped, value as written",
         {"/exportdoctitle=Sales &quot;Q1&quot;&#9;Tab", "/PrinterName=Laser One"},
         "ReportPath=|PrinterName=Laser One|ExportDocTitle=Sales \"Q1\"\\tTab"},
        {"an empty first value gives way", {"/username=", "/username=alice"}, "ReportPath=|UserName=alice"},
        {"path parts joined", {"My", "/print", "Report.drq"}, "ReportPath=My Report.drq|PrintRequested=True"},
        {"absolute path stays a path", {"/home/u/r.drq", "/closewhendone"},
         "ReportPath=/home/u/r.drq|CloseWhenDone=True"},
        {"accepted without effect",
         {"/p", "/preview", "/minimize", "/changedb=/var/s.sqlite", "/changedbport=5", "-querymacro_T=[x]"},
         "ReportPath="},
        {"folder mode and setup", {"/printfolder", "/printersetup", "/tmp/"},
         "ReportPath=/tmp/|PrintFolder=True|PrinterSetup=True"},
        {"a folder at the root reads as an option", {"/tmp"}, QString(invalid) + "\"/tmp\""},
        {"parameters built", {"/sqlparamnames= a%#%b ", "/sqlparamvalues=1%#% NULL", "/sqlparamtypes=integer%#%string"},
         "ReportPath=|SQLParamNames=a%#%b|SQLParamValues=1%#% NULL|SQLParamTypes=integer%#%string|"
         "Param a:Integer=1|Param b:String= NULL"},
        {"parameter values short", {"/sqlparamnames=a%#%b", "/sqlparamvalues=1"},
         QString(invalid) + "\"Parameter values list does not match the parameter names list.\""},
        {"parameter types missing", {"/sqlparamnames=a", "/sqlparamvalues=1"},
         QString(invalid) + "\"Parameter types list does not match the parameter names list.\""},
        {"macro lists differ", {"/sqlmacronames=T%#%U", "/sqlmacrovalues=x"},
         QString(invalid) + "\"Macro values list does not match the macro names list.\""},
        {"variables", {"/varnames=Total%#% Name ", "/varvalues=1%#%a b"},
         "ReportPath=|VarNames=Total%#% Name|VarValues=1%#%a b|Variable Total=1|Variable Name=a b"},
        {"variable name invalid", {"/varnames=1x%#%ok%#%OK", "/varvalues=1%#%2%#%3"},
         QString(invalid) + "\"Invalid variable name: '1x'.\"\\r\\n\"Invalid variable name: 'OK'.\""},
        {"variable values short", {"/varnames=a%#%b", "/varvalues=1"},
         QString(invalid) + "\"Variable values list does not match the variable names list.\""},
        {"a misspelt password option shows its name alone, as typed",
         {"--password=TypoSecret1", "/DbPassword=Typo2", "-Password Typo3", "/staticpasswordTypo4", "/password=ok"},
         QString(invalid) + "\"--password=\"\\r\\n\"/DbPassword=\"\\r\\n\"-Password\"\\r\\n\"/staticpassword\""},
        {"lists are not checked after an option error", {"/nope", "/varnames=a%#%b"}, QString(invalid) + "\"/nope\""},
        // A list a print would void: unattended, the whole report would go to paper.
        {"a page list that cannot be read is refused, the report's length unknown",
         {"/pages=99999999999", "/pages=2147483648", "/pages=3,99999999999", "/pages=abc", "/pages=2;4", "/pages=1 3"},
         QString(invalid) + "\"/pages=99999999999\"\\r\\n\"/pages=2147483648\"\\r\\n\"/pages=3,99999999999\"\\r\\n"
                            "\"/pages=abc\"\\r\\n\"/pages=2;4\"\\r\\n\"/pages=1 3\""},
        {"a readable page list, open ranges and blanks at its ends; the first counts",
         {"/pages= 8-,-2 ", "/pages=1"}, "ReportPath=|Pages=8-,-2"},
        {"an empty page list is none", {"/pages=", "/pages=3"}, "ReportPath=|Pages=3"},
        {"missing action file, its name quoted", {"/actionfile=/nonexistent/a.txt", "/print"},
         QString(invalid) + "File \"/nonexistent/a.txt\" does not exist."},
        {"a lone - is a part of the path", {"-", "r.drq"}, "ReportPath=- r.drq"},
        {"entities in a path option's value too", {"/exporttofile=a&quot;b.pdf"},
         "ReportPath=|ExportRequested=True|ExportToFile=a\"b.pdf"},
    };
    // All command lines are gathered first so that one probe process can answer them together;
    // results match their cases by position alone.
    QList<QStringList> commandLines;
    for (const auto& c : cases)
        commandLines << c.arguments;
    const QStringList printed = parsedAll(commandLines);
    // Must stop the test on a mismatch: the loop below indexes the printed list with the number of
    // the case.
    ASSERT_EQ(printed.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[qsizetype(i)].toStdString(), cases[i].expected.toStdString()) << cases[i].name;
}

// An action file written by iconv from UTF-8 text into an encoding.
QString actionFile(const QTemporaryDir& dir, const char* name, const QByteArray& utf8, const char* encoding,
                   const QByteArray& mark = {})
{
    // Sends the text to iconv's standard input and writes what comes back, behind the given mark,
    // to a file in the directory. The result is the file's path, or an empty string if iconv did
    // not start or the file could not be opened, which callers can test for.
    const QString path = dir.filePath(QString::fromLatin1(name));
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QString::fromLatin1(encoding)});
    if (!iconv.waitForStarted())
        return {};
    iconv.write(utf8);
    // Ends iconv's input once the text has been written. Without it iconv would keep waiting for
    // more, and the wait below would run into its timeout with the conversion unfinished.
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The mark is put in front here because iconv writes none when the target names its byte
    // order, as UTF-16LE does. It is raw bytes and must not pass through the conversion.
    file.write(mark + iconv.readAllStandardOutput());
    return path;
}

// The same content must give the same lines whatever the encoding, so a single expected list
// serves all four files. After that come a file that cannot be opened and one that is neither
// marked nor UTF-8.
TEST(CommandLine, ActionFilesReadTheirMarkAndKeepEachLineOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Holds one example of each rule. Lines starting with ";" are dropped, among them
    // ";/copies=3", and the blanks around "/exporttofile" go while the one inside its file name
    // stays. "/print" repeats "/PRINT" in other letters and is dropped, so the first spelling
    // remains.
    const QByteArray content = "; the customers' report\r\n  /exporttofile=/tmp/Звіт 1.pdf  \r\n"
                               "/PRINT\r\n/print\r\n\r\n;/copies=3\r\nMy\r\n\r\n/varvalues=ä%#%b\r\n";
    // The empty string is the first blank line, which counts as a line like the others; the second
    // blank line, after "My", is a repeat and is left out. Nine lines of content thus give five.
    const QStringList expected = {QStringLiteral("/exporttofile=/tmp/Звіт 1.pdf"), QStringLiteral("/PRINT"),
                                  QString(), QStringLiteral("My"), QStringLiteral("/varvalues=ä%#%b")};
    // The mark is kept apart from the encoding so that UTF-8 can be tried both with and without
    // one.
    const struct {
        const char* name;
        const char* encoding;
        QByteArray mark;
    } cases[] = {
        {"utf8.txt", "UTF-8", {}},
        {"utf8bom.txt", "UTF-8", "\xEF\xBB\xBF"},
        {"utf16le.txt", "UTF-16LE", "\xFF\xFE"},
        {"utf16be.txt", "UTF-16BE", "\xFE\xFF"},
    };
    for (const auto& c : cases) {
        const QString path = actionFile(dir, c.name, content, c.encoding, c.mark);
        if (path.isEmpty())
            TLY_CHECKER_MISSING("iconv");
        // A fresh list for each file, so lines left from the file before cannot make a case pass.
        QStringList lines;
        LoadActionFileLines(path, lines);
        EXPECT_EQ(lines, expected) << c.name;
    }
    // Reads the UTF-16LE file that the loop above wrote, so this must come after the loop and use
    // the same name. The probe prints the lines of a file as one line, separated by tabs.
    const QStringList probed =
        tlytest::runProbe(QStringLiteral("LoadActionFileLines"), {dir.filePath(QStringLiteral("utf16le.txt"))});
    EXPECT_EQ(probed, QStringList({expected.join(QLatin1Char('\t'))}));

    // The list starts with a stale entry to show that it is emptied even when the file cannot be
    // opened and the call throws, so a caller that catches the error does not go on with old
    // lines.
    QStringList lines{QStringLiteral("stale")};
    EXPECT_THROW(LoadActionFileLines(dir.filePath(QStringLiteral("none.txt")), lines), rtl::EFOpenError);
    EXPECT_TRUE(lines.isEmpty());

    // Neither marked nor UTF-8: a path is the bytes the file holds (each byte that is no
    // UTF-8 kept as U+DC00 + the byte), every other value is read in the system code
    // page (windows-1252 here), indented or not; two paths that differ only in such a
    // byte are two lines.
    const QString cp1252 = actionFile(dir, "cp1252.txt",
                                      "/exporttofile=/tmp/Café.pdf\r\n/exportdoctitle=Café\r\n/tmp/Ré.drq\n"
                                      "-ChangeDB=/tmp/Dé.sqlite\n/changedbname=Dé\n/PrintToFile=é.pdf\n/password=é\n"
                                      "  /varvalues=Zürich\n\t/querymacro_A=[ü]\n \t/tmp/Rü.drq\n",
                                      "WINDOWS-1252");
    // The content mixes both kinds of value on purpose: "-ChangeDB" takes a path and keeps the
    // byte, while "/changedbname" starts with the same letters but is read as text. The last three
    // lines are indented by blanks, a tab or both, and the indent must change neither the choice
    // nor the value.
    LoadActionFileLines(cp1252, lines);
    // Builds the expected form of a path from its raw bytes. In the literals below a "." follows
    // each hexadecimal escape; a letter from a to f or a digit there would be read as part of the
    // escape.
    const auto bytes = [](const char* Name) { return rtl::DecodeFileName(QByteArray(Name)); };
    EXPECT_EQ(lines, QStringList({bytes("/exporttofile=/tmp/Caf\xe9.pdf"), QStringLiteral("/exportdoctitle=Café"),
                                  bytes("/tmp/R\xe9.drq"), bytes("-ChangeDB=/tmp/D\xe9.sqlite"),
                                  QStringLiteral("/changedbname=Dé"), bytes("/PrintToFile=\xe9.pdf"),
                                  QStringLiteral("/password=é"), QStringLiteral("/varvalues=Zürich"),
                                  QStringLiteral("/querymacro_A=[ü]"), bytes("/tmp/R\xfc.drq")}));
}

// An action file is a list of arguments: one larger than 16 MiB, on the disk or handed
// over by a pipe, is refused naming the file and the limit.
TEST(CommandLine, AnActionFileOverTheLimitIsNamedWithTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One byte more than allowed: 16 * 1024 * 1024 + 1 = 16777217, against the 16777216 named in
    // the message.
    const QByteArray over(16 * 1024 * 1024 + 1, 'a');
    const QString file = dir.filePath(QStringLiteral("big.txt"));
    {
        // The inner block closes the file, and so writes out anything still buffered, before the
        // loop below reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(over), over.size());
    }
    // The pipe's writer: a program of its own, as a producer is.
    QProcess writer;
    writer.setStandardOutputFile(QProcess::nullDevice());
    const QString fifo = dir.filePath(QStringLiteral("big.fifo"));
    // The pipe must exist before the writer starts; otherwise the shell's redirection would create
    // an ordinary file under that name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The path is handed to the shell as $0 rather than pasted into the script, so its characters
    // need no escaping. Opening the pipe for writing blocks until a reader opens it, which is why
    // the writer can be started ahead of the loop.
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("head -c 16777217 /dev/zero > \"$0\""), fifo});
    ASSERT_TRUE(writer.waitForStarted());
    // The same check for both sources. A pipe cannot tell its length beforehand, so a test of the
    // file size alone would not stop it; the writer runs once, so the pipe can be read only once.
    for (const QString& name : {file, fifo}) {
        const TCollectedParams collected = GetCommandLineParams({QStringLiteral("/actionfile=") + name});
        EXPECT_TRUE(collected.Err) << name.toStdString();
        EXPECT_EQ(collected.ErrMsg.toStdString(),
                  (QStringLiteral("The action file \"") + name + QStringLiteral("\" is larger than 16777216 bytes."))
                      .toStdString());
    }
    // The reader left early: the writer may end by SIGPIPE.
    writer.waitForFinished();
}

TEST(CommandLine, ActionFileLinesComeFirstAndDoNotNest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The lines are chosen so that two of them meet an option of the same name on the command
    // line, one where the first occurrence counts and one where the last does. The report path is
    // built from the temporary directory.
    const QString a = actionFile(dir, "a.txt",
                                 "/printername=A\n/copies=2\n/exportpageend=4\n" + dir.path().toUtf8() + "/r.drq\n",
                                 "UTF-16LE", "\xFF\xFE");
    const QString b = actionFile(dir, "b.txt", "/print\n", "UTF-8");
    if (a.isEmpty() || b.isEmpty())
        TLY_CHECKER_MISSING("iconv");

    // Two action files are named, the first with "-", capitals and a blank after the equals sign.
    // It is the one that is read, and its name is kept without the blank.
    const TCollectedParams collected = GetCommandLineParams(
        {QStringLiteral("/printername=B"), QStringLiteral("-ActionFile= ") + a, QStringLiteral("/actionfile=") + b,
         QStringLiteral("/exportpageend=6")});
    EXPECT_FALSE(collected.Err);
    EXPECT_EQ(collected.ActionFile, a);
    // The file's lines stand before all the command line's own arguments, although
    // "/printername=B" was given ahead of the action file. Neither action file option remains in
    // the list, nor does the "/print" of the second file.
    EXPECT_EQ(collected.ParamList,
              QStringList({QStringLiteral("/printername=A"), QStringLiteral("/copies=2"),
                           QStringLiteral("/exportpageend=4"), dir.path() + QStringLiteral("/r.drq"),
                           QStringLiteral("/printername=B"), QStringLiteral("/exportpageend=6")}));
    // First-occurrence options take the file's value, last-occurrence ones the command line's.
    EXPECT_EQ(parsed({QStringLiteral("/printername=B"), QStringLiteral("/actionfile=") + a,
                      QStringLiteral("/exportpageend=6")})
                  .toStdString(),
              ("ReportPath=" + dir.path() + "/r.drq|PrinterName=A|ExportPageEnd=6|Copies=2").toStdString());

    // An action file option inside an action file is passed on like any other line, and the option
    // table then reports it as invalid, so files cannot include each other.
    const QString nested = actionFile(dir, "nested.txt", "/actionfile=" + b.toUtf8() + "\n", "UTF-8");
    EXPECT_EQ(parsed({QStringLiteral("/actionfile=") + nested}).toStdString(),
              ("Invalid command line parameters.\\r\\n\\r\\n\"/actionfile=" + b + "\"").toStdString());
}

// Besides the pages to print, the result carries a first and a last page, which are checked apart
// because they do not always equal the ends of the list. For "7-5" no page is printed, yet they
// are 7 and 5.
TEST(CommandLine, PageListsNarrowThePrintedPages)
{
    // An open range counts as its one number: "2-,4" gives 2 and 4, not 2 to 10. Pages come out
    // ascending and once each, so "3-4,4,3" gives 3,4. First and last are held within the report:
    // "0,2" starts at 1, and "1,15" of 10 pages ends at 10 although only page 1 is printed. A list
    // that cannot be read, such as "2;3", prints the whole report.
    const struct {
        const char* pages;
        int count;
        const char* printed;
        int first;
        int last;
    } cases[] = {
        {"", 10, "1,2,3,4,5,6,7,8,9,10", 1, 10},
        {"5", 1, "1", 1, 1},  // one page prints whatever the list says
        {"1,3-5", 10, "1,3,4,5", 1, 5},
        {"11,1", 12, "1,11", 1, 11},
        {"7-5", 10, "", 7, 5},
        {"2-,4", 10, "2,4", 2, 4},
        {"-3,", 10, "3", 3, 3},
        {"2;3", 10, "1,2,3,4,5,6,7,8,9,10", 1, 10},
        {"15", 10, "", 10, 10},
        {"1,15", 10, "1", 1, 10},  // no blank page after page 1
        {"3-4,4,3", 5, "3,4", 3, 4},
        {"0,2", 5, "2", 1, 2},
        {"1-2000000000", 3, "1,2,3", 1, 3},
        {"1-99999999999", 3, "1,2,3", 1, 3},  // too large to read: the list is void
        {"2 ,3", 5, "1,2,3,4,5", 1, 5},
    };
    // The pages are turned into text so that a failure shows the whole list at once, and an empty
    // list compares as an empty string.
    for (const auto& c : cases) {
        const TPrintedPages printed = ParsePageList(QString::fromLatin1(c.pages), c.count);
        QStringList pages;
        for (int p : printed.Pages)
            pages << QString::number(p);
        EXPECT_EQ(pages.join(QLatin1Char(',')).toStdString(), c.printed) << c.pages;
        EXPECT_EQ(printed.First, c.first) << c.pages;
        EXPECT_EQ(printed.Last, c.last) << c.pages;
    }
    // Input is the list and the page count, output the pages, the first and the last, separated by
    // tabs.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ParsePageList"), {QStringLiteral("1,3-4\t10")}),
              QStringList({QStringLiteral("1,3,4\t1\t4")}));
    // What the command line refuses is what these lists void whatever the page count.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("IsReadablePageList"),
                                {QStringLiteral("2;3"), QStringLiteral("1-99999999999"), QStringLiteral("2 ,3"),
                                 QStringLiteral("7-5"), QStringLiteral("-3,"), QString()}),
              QStringList({QStringLiteral("False"), QStringLiteral("False"), QStringLiteral("False"),
                           QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True")}));
}

// The export word is tried first and decides when it is known, as with "PDF" for "out.txt". The
// file name is asked only after that.
TEST(CommandLine, ExportKindFromExactWordsElseTheExtension)
{
    // Words must match in their exact letters: "pdf" is no known word, so "out.xlsx" decides and
    // gives XLSX. Extensions match in any case, as "A.HTML" shows. The dot in "/tmp/x.pdf/out"
    // belongs to a directory and does not count, so that name falls back to TEXT like an unknown
    // extension.
    const struct {
        const char* word;
        const char* file;
        const char* kind;
    } cases[] = {
        {"PDF", "out.txt", "PDF"},     {"pdf", "out.xlsx", "XLSX"},   {"HTM", "a", "HTML"},
        {"EXCEL", "a.pdf", "XLS"},     {"STATIC", "a.pdf", "SRQ"},    {"SRQ", "a", "SRQ"},
        {"BITMAP", "a", "BMP"},        {"JPG", "a", "JPEG"},          {"METAFILE", "a", "EMF"},
        {"TXT", "a.pdf", "TEXT"},      {"GIF", "a.png", "GIF"},       {"", "out.gif", "GIF"},
        {"", "A.HTML", "HTML"},        {"", "a.htm", "HTML"},         {"", "a.xls", "XLS"},
        {"", "a.Srq", "SRQ"},          {"", "a.dib", "BMP"},          {"", "a.jpeg", "JPEG"},
        {"", "a.wmf", "EMF"},          {"", "/tmp/x.pdf/out", "TEXT"}, {"", "a.csv", "TEXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportKindOf(QString::fromLatin1(c.word), QString::fromLatin1(c.file)).toStdString(), c.kind)
            << c.word << " " << c.file;
    // The field before the tab is the word, here empty, so the extension decides.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportKindOf"), {QStringLiteral("\tsales.xlsx")}),
              QStringList({QStringLiteral("XLSX")}));
}

// The argument area as the kernel lays it out (each argument after the one before,
// ended by a NUL) and argv pointing into it.
struct TArgumentArea {
    // Fills the bytes completely before taking any pointer, because appending may move the buffer.
    // For "ab" and "c" the area is 5 bytes long and the pointers stand at 0 and 3.
    explicit TArgumentArea(std::initializer_list<const char*> Arguments)
    {
        // The length includes the terminating NUL, which separates the arguments and lets the loop
        // below find where each one starts.
        for (const char* Argument : Arguments)
            Bytes.append(Argument, qsizetype(std::strlen(Argument) + 1));
        for (qsizetype at = 0; at < Bytes.size(); at += qsizetype(std::strlen(Bytes.constData() + at)) + 1)
            Pointers.push_back(Bytes.data() + at);
    }
    int argc() const { return int(Pointers.size()); }
    // There is no null pointer after the last entry, so a user of this array has to go by argc().
    char** argv() { return Pointers.data(); }
    // Reads through the pointers rather than the bytes, so it shows what a program would see after
    // arguments were moved and their pointers changed.
    QStringList shown() const
    {
        QStringList Texts;
        for (const char* Pointer : Pointers)
            Texts << QString::fromLocal8Bit(Pointer);
        return Texts;
    }

    // The pointers aim into this buffer, so it must not grow or be replaced after the constructor.
    QByteArray Bytes;
    std::vector<char*> Pointers;
};

TEST(CommandLine, PasswordValuesLeaveTheArgumentMemoryWithoutATrace)
{
    // "shown" is what remains in the argument memory. A misspelt option with an equals sign keeps
    // its name up to that sign; without one it is cut right after the word, so "/PasswordW" leaves
    // "/Password". An empty value holds nothing to hide, and a text without a leading mark or with
    // a further slash is no option; neither makes the process undumpable.
    const struct {
        const char* name;
        std::initializer_list<const char*> arguments;
        QStringList shown;
        bool holdsPassword;
    } cases[] = {
        {"values of both options, later arguments move up",
         {"tlyview", "/password=s3cret", "-StaticPassword=p", "/home/u/password=x.drq", "/username=bob"},
         {"tlyview", "/password=", "-StaticPassword=", "/home/u/password=x.drq", "/username=bob"}, true},
        {"last argument", {"tlyview", "r.drq", "-PASSWORD=abc"}, {"tlyview", "r.drq", "-PASSWORD="}, true},
        {"empty value, no option and a path stay", {"tlyview", "/password=", "password=y", "/a/password=z"},
         {"tlyview", "/password=", "password=y", "/a/password=z"}, false},
        {"misspelt names hold passwords too",
         {"tlyview", "--password=TypoSecret1", "/passwords=x", "-DbPassword=y", "/password:z", "/PasswordW"},
         {"tlyview", "--password=", "/passwords=", "-DbPassword=", "/password", "/Password"}, true},
    };
    for (const auto& c : cases) {
        TArgumentArea area(c.arguments);
        // Measured before the call, to compare with the size afterwards.
        const qsizetype size = area.Bytes.size();
        const QStringList taken = TakeProgramArguments(area.argc(), area.argv());
        QStringList given;
        for (const char* argument : c.arguments)
            given << QString::fromLatin1(argument);
        // The program name is not among the returned arguments, so the comparison skips the first
        // entry.
        EXPECT_EQ(taken, given.mid(1)) << c.name << ": the run gets the values";
        EXPECT_EQ(area.shown(), c.shown) << c.name;
        // The area keeps its size; what the values took is NUL at its end, so nothing
        // tells how long they were.
        ASSERT_EQ(area.Bytes.size(), size);
        // Rebuilds the whole area byte by byte. For "last argument" it takes 8 + 6 + 14 = 28
        // bytes; the shown texts with their NULs need 8 + 6 + 11 = 25, so the remaining 3 must be
        // NUL.
        const QByteArray visible = c.shown.join(QLatin1Char('\0')).toLatin1() + '\0';
        EXPECT_EQ(area.Bytes, visible + QByteArray(size - visible.size(), '\0')) << c.name;
        // Holding a password, the process may not be dumped; this test process is made
        // dumpable again for the tests after it.
        EXPECT_EQ(rtl::ProcessDumpable(), !c.holdsPassword) << c.name;
        rtl::SetProcessDumpable(true);
    }

    // Arguments that do not lie one after another only lose their values' bytes.
    std::string scattered[] = {"tlyview", "/password=s3cret", "/username=bob"};
    // Each string has a buffer of its own, so the arguments do not form one area and nothing can
    // be moved up.
    char* argv[] = {scattered[0].data(), scattered[1].data(), scattered[2].data()};
    HidePasswordArguments(3, argv);
    // 10 bytes of "/password=" and 6 NULs in place of "s3cret". The length 16 is given because a
    // string built from the literal alone would end at the first NUL.
    EXPECT_EQ(scattered[1], std::string("/password=\0\0\0\0\0\0", 16));
    EXPECT_STREQ(argv[2], "/username=bob");
}

// The option counts only beside another argument, wherever it stands among them. It must match as
// a whole option: neither "/minimized" nor a path that ends in the word will do.
TEST(CommandLine, MinimizeNeedsMoreThanOneArgument)
{
    const struct {
        const char* Name;
        QStringList Arguments;
        bool Minimized;
    } Cases[] = {
        {"the option alone", {QStringLiteral("/minimize")}, false},
        {"with a report", {QStringLiteral("/r/a.drq"), QStringLiteral("/minimize")}, true},
        {"dash and capitals", {QStringLiteral("-MINIMIZE"), QStringLiteral("/r/a.drq")}, true},
        {"a longer word", {QStringLiteral("/r/a.drq"), QStringLiteral("/minimized")}, false},
        {"a path ending in the word", {QStringLiteral("/r/a.drq"), QStringLiteral("a/minimize")}, false},
        {"no arguments", {}, false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(StartsMinimized(C.Arguments), C.Minimized) << C.Name;
}

} // namespace
