// Connection strings as text (key lookup, user and password keys, deleting items,
// data-link files), database kinds from texts, driver names, ISAM format choices and
// connection strings built for database files.

#include "DatabaseTestSupport.h"
#include "database/xrADOUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The data-link fixture that every File Name= case reads. Its text has to stay the same as
// UdlString, and the login in it, admin and pw, is expected literally by the tests that read a
// user or password from it.
QString udlFile()
{
    return tlytest::fixturePath(QStringLiteral("database/sqlite.udl"));
}

// A sample file that really exists. The DBDrvFromText cases need one wherever the extension alone
// decides: orders.fdb from here gives ddFB, while /no/such/orders.fdb gives ddBdeStd.
QString dataFile(const char* name)
{
    return tlytest::fixturePath(QStringLiteral("database/files/") + QString::fromLatin1(name));
}

// What sqlite.udl holds once decoded. It has no final semicolon, and the tests for expanding,
// deleting a key and opening a file compare with it character by character, so a change of the
// fixture has to be made here too.
const QString UdlString =
    QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=admin;Password=pw;Data Source=tly_sqlite");

} // namespace

// The key is searched as plain text without regard to case, and the first hit counts: "UID=" in
// "Provider=a;XUID=1;UID=2;" is found inside XUID and gives 1. A value that no semicolon or quote
// closes reads as empty.
TEST(ADOUtils, GetConStrValueCutsAtTheNextSemicolonOrQuote)
{
    // The quote cases show how the cut works. In "Excel 8.0" with both quotes, the closing quote
    // ends the value and the opening one is dropped. In "Excel 8.0;HDR=Yes" the semicolon comes
    // first, so the value stops there and keeps its opening quote. A lone quote before a semicolon
    // is returned as the value, and a pair with nothing between gives an empty one.
    const struct {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv1;Initial Catalog=db;", "Data Source=", "srv1"},
        {"Provider=SQLOLEDB;Data Source=srv1", "Data Source=", ""},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"Excel 8.0\";", "Extended Properties=", "Excel 8.0"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"Excel 8.0;HDR=Yes\";", "Extended Properties=",
         "\"Excel 8.0"},
        {"Extended Properties=\"DSN=x\"", "dsn=", "x"},
        {"x=1;uid=abc;", "UID=", "abc"},
        {"Provider=a;XUID=1;UID=2;", "UID=", "1"},
        {"Provider=a;", "UID=", ""},
        {"K=\";", "K=", "\""},
        {"K=\"\";", "K=", ""},
        {"K=;", "K=", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConStrValue(QString::fromLatin1(c.text), QString::fromLatin1(c.key)), QString::fromLatin1(c.value))
            << c.text;
    // The same function called through the probe, with text and key parted by a tab and one result
    // for each case. The second text, a=1, has no closing semicolon and so gives an empty result.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetConStrValue"),
                                {QStringLiteral("a=1;Data Source=srv;\tDATA SOURCE="), QStringLiteral("a=1\ta=")}),
              (QStringList{QStringLiteral("srv"), QString()}));
}

// User and password are each looked for under more than one key, and an empty hit does not end the
// search: "User ID=;UID=u2;" gives u2. Unlike GetConStrValue, a quoted user keeps both its quotes.
// The last case shows that a data-link file is expanded before its login is read.
TEST(ADOUtils, UserAndPasswordAreReadFromTheirKeyPairs)
{
    // Longer than a login value may be. 300 characters read as empty rather than cut short, while
    // the case of 254 characters comes back whole.
    const QString longValue(300, u'x');
    // A null user stands for the 254 letters y, which the loop builds, since a QString made at run
    // time does not fit the plain text column.
    const struct {
        QString text;
        const char* user;
        const char* password;
    } cases[] = {
        {QStringLiteral("Provider=SQLOLEDB;User ID=sa;Password=pw;"), "sa", "pw"},
        {QStringLiteral("DSN=x;UID=u;PWD=\"p;q\";"), "u", "\"p"},
        {QStringLiteral("DSN=x;UID=\"u\";PWD=p"), "\"u\"", ""},
        {QStringLiteral("User ID=;UID=u2;"), "u2", ""},
        {QStringLiteral("UID=") + longValue + u';', "", ""},
        {QStringLiteral("UID=") + QString(254, u'y') + u';', nullptr, ""},
        {QStringLiteral("File Name=") + udlFile() + u';', "admin", "pw"},
    };
    for (const auto& c : cases) {
        const QString expectedUser = c.user ? QString::fromLatin1(c.user) : QString(254, u'y');
        EXPECT_EQ(GetConStrUserName(c.text), expectedUser) << c.text.left(40).toStdString();
        EXPECT_EQ(GetConStrPassword(c.text), QString::fromLatin1(c.password)) << c.text.left(40).toStdString();
    }
}

// The provider decides the key names. A string without one gets UID and PWD, SQLOLEDB gets USER ID
// and PASSWORD, and Access through Jet or ACE gets only a database password, its user being left
// out, unless a System Database is named: then it takes USER ID and PASSWORD again. With Extended
// Properties the login goes inside the quotes, before the closing one.
TEST(ADOUtils, SetConStrUserPasswordUsesTheKeysOfTheProvider)
{
    // A key already there keeps its place and spelling and only its value changes, so "User
    // ID=old" becomes "User ID=new" and not USER ID. An empty value empties such a key but adds
    // none: "DSN=x;UID=a;" with both values empty becomes "DSN=x;UID=;" without a PWD. A flag that
    // is false leaves its key alone whatever value is passed, and an empty string stays empty.
    const struct {
        const char* text;
        const char* user;
        const char* password;
        bool setUser;
        bool setPassword;
        const char* expected;
    } cases[] = {
        {"DSN=x", "u", "", true, false, "DSN=x;UID=u;"},
        {"Driver={PostgreSQL Unicode};Server=h;UID=olduser;PWD=oldpw;Database=d;", "new", "pw2", true, true,
         "Driver={PostgreSQL Unicode};Server=h;UID=new;PWD=pw2;Database=d;"},
        {"Provider=SQLOLEDB;Data Source=s", "u", "p", true, true, "Provider=SQLOLEDB;Data Source=s;USER ID=u;PASSWORD=p;"},
        {"Provider=SQLOLEDB;Data Source=s;User ID=old;Password=x;", "", "new", true, true,
         "Provider=SQLOLEDB;Data Source=s;User ID=;Password=new;"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.accdb;", "u", "p", true, true,
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.accdb;Jet OLEDB:Database Password=p;"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.accdb", "u", "", true, false,
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.accdb;"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;Jet OLEDB:System Database=/d/s.mdw;", "u", "p", true,
         true, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;Jet OLEDB:System Database=/d/s.mdw;USER ID=u;PASSWORD=p;"},
        {"Provider=MSDASQL;Extended Properties=\"DSN=x\"", "u", "p", true, true,
         "Provider=MSDASQL;Extended Properties=\"DSN=x;UID=u;PWD=p;\""},
        {"DSN=x;UID=a;", "zz", "p", false, true, "DSN=x;UID=a;PWD=p;"},
        {"DSN=x;UID=a;", "", "", true, true, "DSN=x;UID=;"},
        {"", "u", "p", true, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetConStrUserPassword(QString::fromLatin1(c.text), QString::fromLatin1(c.user),
                                        QString::fromLatin1(c.password), c.setUser, c.setPassword),
                  QString::fromLatin1(c.expected))
            << c.text;
    // The probe takes the two flags as the words True and False. With the second one False, the
    // password p must not show up in the result.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("SetConStrUserPassword"), {QStringLiteral("DSN=x\tu\tp\tTrue\tFalse")}),
              QStringList{QStringLiteral("DSN=x;UID=u;")});
}

// An item goes together with its own semicolon, so no doubled separator is left behind, and the
// last item may lack one. Inside quotes only the item is removed and the quotes stay: A="PWD=p"
// becomes A="".
TEST(ADOUtils, DeleteConStrKeyRemovesOnlyWholeItems)
{
    // Given a data-link file, the function works on the expanded text and hands that back even
    // when the key is not found, as the UID case shows: it returns false, yet the text is now
    // UdlString. UID does not match the User ID in it.
    const QString udl = QStringLiteral("File Name=") + udlFile() + u';';
    const struct {
        const char* key;
        QString text;
        bool found;
        QString after;
    } cases[] = {
        {"PWD", QStringLiteral("DSN=x;PWD=p;UID=u;"), true, QStringLiteral("DSN=x;UID=u;")},
        {"PWD", QStringLiteral("DSN=x;UID=u;PWD=p"), true, QStringLiteral("DSN=x;UID=u;")},
        {"pwd", QStringLiteral("PWD=p;DSN=x;"), true, QStringLiteral("DSN=x;")},
        {"PWD", QStringLiteral("DSN=x;XPWD=1;PWD=p;"), false, QStringLiteral("DSN=x;XPWD=1;PWD=p;")},
        {"PWD", QStringLiteral("A=\"PWD=p\""), true, QStringLiteral("A=\"\"")},
        {"UID", QStringLiteral("DSN=x;"), false, QStringLiteral("DSN=x;")},
        {"Password", udl, true,
         QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=admin;Data Source=tly_sqlite")},
        {"UID", udl, false, UdlString},
    };
    for (const auto& c : cases) {
        // The function changes its argument in place, so each case works on a copy of its own.
        QString text = c.text;
        EXPECT_EQ(DeleteConStrKey(QString::fromLatin1(c.key), text), c.found) << c.text.toStdString();
        EXPECT_EQ(text, c.after) << c.text.toStdString();
    }
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DeleteConStrKey"), {QStringLiteral("PWD\tDSN=x;PWD=p;UID=u;")}),
              QStringList{QStringLiteral("True\tDSN=x;UID=u;")});
}

// The prefix counts only at the very start of the text, in any case; a leading space makes it an
// ordinary string, returned as it is. A file that cannot be read gives an empty string, not the
// original text, so a caller can tell a broken link from a string that needs no expanding.
TEST(ADOUtils, DataLinkFilesAreExpandedFromTheirUTF16Text)
{
    const QString file = udlFile();
    // One closing semicolon or quote is taken off the path. With two semicolons the second stays
    // part of the name, no such file exists and the result is empty.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("File Name=") + file + u';', UdlString},
        {QStringLiteral("file name=") + file, UdlString},
        {QStringLiteral("FILE NAME=") + file + u'"', UdlString},
        {QStringLiteral("File Name=") + file + QStringLiteral(";;"), QString()},
        {QStringLiteral("File Name="), QString()},
        {QStringLiteral("File Name=/no/such/file.udl;"), QString()},
        {QStringLiteral(" File Name=") + file, QStringLiteral(" File Name=") + file},
        {QStringLiteral("Provider=x;"), QStringLiteral("Provider=x;")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandUdlConnectionString(c.text), c.expected) << c.text.toStdString();

    // A FIFO or a device in place of the file reads as no file, never waited on.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.udl"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    // The two paths fail in different ways if they are read like a file: opening a pipe without a
    // writer waits, and /dev/zero never comes to an end.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        // The marker must be overwritten. Starting from an empty string, a call that never ran
        // would look the same as one that found no file.
        QString expanded = QStringLiteral("unset");
        EXPECT_EQ(tlytest::outcomeOnFifo(path, [&] { expanded = ExpandUdlConnectionString(QStringLiteral("File Name=") + path); }),
                  QString());
        EXPECT_EQ(expanded, QString()) << path.toStdString();
    }
}

// Many texts satisfy more than one rule, so the order of the rules is what this table holds in
// place: "Firebird/InterBase(r) driver" is ddIB, "Microsoft Access dBASE Driver" is ddACCESS, the
// SQL Server CE provider is not taken for ddMSSQL, and Visual FoxPro is told from FoxPro. Put a
// new rule in with these overlaps in mind.
TEST(ADOUtils, DBDrvFromTextTakesTheFirstRuleThatHolds)
{
    // Some words count only as the whole text: "access" gives ddACCESS but "Access 2000" falls
    // through to ddBdeStd, the answer when nothing matches. A path is judged by its extension, in
    // any case, and only when the file exists.
    const struct {
        QString text;
        TDBDrv expected;
    } cases[] = {
        {QStringLiteral("MSDASQL"), ddBdeStd},
        {QStringLiteral("/srv/firebird/data"), ddFB},
        {QStringLiteral("Microsoft Access dBASE Driver (*.dbf, *.ndx, *.mdx)"), ddACCESS},
        {QStringLiteral("Microsoft Excel Driver (*.xls)"), ddExcel},
        {QStringLiteral("Firebird/InterBase(r) driver"), ddIB},
        {QStringLiteral("SIBProvider"), ddIB},
        {QStringLiteral("IfxOLEDBC"), ddINFORMIX},
        {QStringLiteral("PostgreSQL Unicode"), ddPGSQL},
        {QStringLiteral("Amazon Redshift"), ddRedshift},
        {QStringLiteral("ASAProv.90"), ddSQLAnywhere},
        {QStringLiteral("OraOLEDB.Oracle"), ddORA},
        {QStringLiteral("MSDAORA"), ddORA},
        {QStringLiteral("IBM DB2 ODBC DRIVER"), ddDB2},
        {QStringLiteral("SQLite3"), ddSQLite},
        {QStringLiteral("access"), ddACCESS},
        {QStringLiteral("Access 2000"), ddBdeStd},
        {QStringLiteral("XLSX"), ddExcelXlsx},
        {QStringLiteral("xls"), ddExcel},
        {QStringLiteral("Microsoft.SQLSERVER.CE.OLEDB.4.0"), ddMSSQLCE},
        {QStringLiteral("SQL Server Native Client 11.0"), ddMSSQL},
        {QStringLiteral("SQLNCLI11"), ddMSSQL},
        {QStringLiteral("MariaDB ODBC 3.1 Driver"), ddMYSQL},
        {QStringLiteral("Microsoft Paradox Driver (*.db )"), ddPDOX},
        {QStringLiteral("Microsoft Text Driver (*.txt; *.csv)"), ddTXT},
        {QStringLiteral("text"), ddTXT},
        {QStringLiteral("Microsoft Visual FoxPro Driver"), ddVFoxPro},
        {QStringLiteral("FoxPro 2.6"), ddFoxPro},
        {QStringLiteral("dBase"), ddDBASE},
        {QStringLiteral("Microsoft dBase Driver (*.dbf)"), ddDBASE},
        {QStringLiteral("XML"), ddXML},
        {dataFile("orders.fdb"), ddFB},
        {dataFile("legacy.gdb"), ddIB},
        {dataFile("app.accdb"), ddACCESS},
        {dataFile("book.xlsm"), ddExcelXlsx},
        {dataFile("page.HTM"), ddHTML},
        {dataFile("forms.dbc"), ddVFoxPro},
        {dataFile("mobile.sdf"), ddMSSQLCE},
        {QStringLiteral("/no/such/orders.fdb"), ddBdeStd},
    };
    // Gathered over the loop so that one probe call covers the whole table. Its results are
    // compared in the same order, as the decimal numbers of the kinds.
    QStringList probeCases;
    QStringList probeExpected;
    for (const auto& c : cases) {
        EXPECT_EQ(DBDrvFromText(c.text), c.expected) << c.text.toStdString();
        probeCases << c.text;
        probeExpected << QString::number(c.expected);
    }
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DBDrvFromText"), probeCases), probeExpected);
}

// A driver named in the text is returned as written, but only where a semicolon closes it. With
// Driver={SQLite3} at the very end the value cannot be read, and the answer is the display name of
// the kind worked out from the text.
TEST(ADOUtils, GetConStrDriverNameNamesTheDriverOrFormat)
{
    // Without a Driver key the DriverId decides, and different numbers may share a name, as 277
    // and 533 do. For Jet and ACE the engine type is read despite the quotes and blanks around it,
    // so " 96 " gives text; without one the answer is Microsoft Access, even for an .xlsx source,
    // and Extended Properties with another format give an empty name.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=/x;"), QStringLiteral("SQLite3")},
        {QStringLiteral("Provider=MSDASQL;Database=/x;Driver={SQLite3}"), DBDrvToDisplayName(ddSQLite)},
        {QStringLiteral("Provider=MSDASQL;DriverId=277;DefaultDir=/d;"), QStringLiteral("Microsoft dBase Driver (*.dbf)")},
        {QStringLiteral("DriverId=533;"), QStringLiteral("Microsoft dBase Driver (*.dbf)")},
        {QStringLiteral("DriverId=538;"), QStringLiteral("Microsoft Paradox Driver (*.db )")},
        {QStringLiteral("DriverId=790;"), QStringLiteral("Microsoft Excel Driver (*.xls)")},
        {QStringLiteral("DriverId=281;"), QStringLiteral("Microsoft Access Driver (*.mdb)")},
        {QStringLiteral("DriverId=27;"), QStringLiteral("text")},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;"), QStringLiteral("Microsoft Access")},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d;Jet OLEDB:Engine Type=\" 96 \";"),
         QStringLiteral("text")},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d;Extended Properties=dBASE IV;"), QString()},
        {QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.xlsx;"), QStringLiteral("Microsoft Access")},
        {QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=orcl;"), DBDrvToDisplayName(ddORA)},
        {QStringLiteral("File Name=") + udlFile() + u';', DBDrvToDisplayName(ddSQLite)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConStrDriverName(c.text), c.expected) << c.text.toStdString();
}

// Three questions are put to one list of formats: the best version, the name to use by default,
// and all names that fit. The word has to be followed by a word end, so "Excelsior 9.0" does not
// answer to Excel and the results are empty.
TEST(ADOUtils, ISAMFormatChoicesAmongGivenFormats)
{
    // The best is the highest plain version number: "Excel 12.0" beats "Excel 8.0" and also "Excel
    // 12.0 Xml". Without numbers the first in the list wins. An entry equal to the word, in any
    // case, shuts out the rest in all three answers. For dBase the default name is "dBase IV",
    // which also moves to the front of the names although it comes last in the list.
    const struct {
        QStringList formats;
        const char* word;
        const char* best;
        const char* name;
        QStringList names;
    } cases[] = {
        {{QStringLiteral("Excel 8.0"), QStringLiteral("Excel 12.0 Xml"), QStringLiteral("Excel 12.0")}, "Excel",
         "Excel 12.0", "Excel 8.0",
         {QStringLiteral("Excel 8.0"), QStringLiteral("Excel 12.0 Xml"), QStringLiteral("Excel 12.0")}},
        {{QStringLiteral("Excel 8.0"), QStringLiteral("excel")}, "Excel", "excel", "excel", {QStringLiteral("excel")}},
        {{QStringLiteral("Excel Xml"), QStringLiteral("Excel Html")}, "Excel", "Excel Xml", "Excel Xml",
         {QStringLiteral("Excel Xml"), QStringLiteral("Excel Html")}},
        {{QStringLiteral("dBase III"), QStringLiteral("dBase 5.0"), QStringLiteral("dBase IV")}, "dbase", "dBase 5.0",
         "dBase IV", {QStringLiteral("dBase IV"), QStringLiteral("dBase III"), QStringLiteral("dBase 5.0")}},
        {{QStringLiteral("Excelsior 9.0"), QStringLiteral("Paradox 5.x")}, "Excel", "", "", {}},
        {{QStringLiteral("HTML Export")}, "HTML", "HTML Export", "HTML Export", {QStringLiteral("HTML Export")}},
    };
    for (const auto& c : cases) {
        const QString word = QString::fromLatin1(c.word);
        EXPECT_EQ(BestISAMFormatNameIn(c.formats, word), QString::fromLatin1(c.best)) << c.formats.join(u',').toStdString();
        EXPECT_EQ(ISAMFormatNameIn(c.formats, word), QString::fromLatin1(c.name)) << c.formats.join(u',').toStdString();
        EXPECT_EQ(ISAMFormatNamesIn(c.formats, word), c.names) << c.formats.join(u',').toStdString();
    }
    // No Jet, ACE or SQL Server Compact exists on this platform.
    rtl::TStringList list;
    EXPECT_FALSE(GetACEVersions(list));
    EXPECT_FALSE(GetSQLCEVersions(list));
    EXPECT_EQ(GetBestISAMFormatName(true, QStringLiteral("Excel")), QString());
    EXPECT_EQ(GetADOVersion(), 0.0);
}

// Each file is asked for twice, with a candidate list and without, because the list can change the
// answer: an .xlsx file gives a string only when one is passed. None of the paths has to exist,
// since the name alone decides.
TEST(ADOUtils, ConnectionStringFromFileFollowsTheExtension)
{
    // Put in place before the first call, because the driver names expected below are those of the
    // test's own ODBC set-up.
    dbtest::useTestODBCFiles();
    const QString excelAny = QStringLiteral("Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)");
    const QString accessAny = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
    const QString fdbResult =
        QStringLiteral("Provider=MSDASQL;Driver={Firebird ODBC Driver};Server=localhost;Database=localhost:/d/orders.fdb;");
    // The driver for .xls alone is chosen over the combined one, although the combined one comes
    // first among the candidates. 790 is the number that GetConStrDriverName turns back into this
    // driver's name.
    const QString xlsResult =
        QStringLiteral("Provider=MSDASQL;Driver={Microsoft Excel Driver (*.xls)};DriverId=790;DBQ=/d/t.xls;DefaultDir=/d;");
    // The extension matches in capitals too, while the path goes into DBQ unchanged.
    const QString mdbResult = QStringLiteral("Provider=MSDASQL;Driver={Microsoft Access Driver (*.mdb)};DBQ=/d/T.MDB;");
    const QString dbfResult = QStringLiteral("Provider=MSDASQL;Driver={dBase Driver (*.dbf)};DefaultDir=/d;DriverId=277;");
    const QString accdbOdbc = QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=/d/t.accdb;").arg(accessAny);
    const QString sdf40 = QStringLiteral("Provider=Microsoft.SQLSERVER.CE.OLEDB.4.0;Data Source=/d/t.sdf;");
    const QString sdf35 = QStringLiteral("Provider=Microsoft.SQLSERVER.CE.OLEDB.3.5;Data Source=/d/t.sdf;");
    // A network path is taken apart for InterBase: \\dbhost\c\data\orders.gdb gives the server
    // dbhost and the database dbhost:c:\data\orders.gdb, the share name becoming the drive. A
    // local path gets localhost in both places. The driver is left alone for .html, .sqlite and a
    // name without extension, but emptied for .xml and .xlsx. In /d.x/noextension the dot belongs
    // to the folder and is no extension.
    const struct {
        QString file;
        QString withList;     // the result with a candidate list
        QString withoutList;  // and without
        QString driver;       // "unchanged" where it stays
        QStringList candidates;
    } cases[] = {
        {QStringLiteral("/d/orders.fdb"), fdbResult, fdbResult, QStringLiteral("Firebird ODBC Driver"),
         {QStringLiteral("Provider=MSDASQL;Driver={InterBase ODBC Driver};Server=localhost;Database=localhost:/d/orders.fdb;"),
          QStringLiteral("Provider=MSDASQL;Driver={Firebird InterBase driver};Server=localhost;Database=localhost:/d/orders.fdb;"),
          fdbResult}},
        {QStringLiteral("\\\\dbhost\\c\\data\\orders.gdb"),
         QStringLiteral("Provider=MSDASQL;Driver={InterBase ODBC Driver};Server=dbhost;Database=dbhost:c:\\data\\orders.gdb;"),
         QStringLiteral("Provider=MSDASQL;Driver={InterBase ODBC Driver};Server=dbhost;Database=dbhost:c:\\data\\orders.gdb;"),
         QStringLiteral("InterBase ODBC Driver"),
         {QStringLiteral("Provider=MSDASQL;Driver={Firebird ODBC Driver};Server=dbhost;Database=dbhost:c:\\data\\orders.gdb;"),
          QStringLiteral("Provider=MSDASQL;Driver={Firebird InterBase driver};Server=dbhost;Database=dbhost:c:\\data\\orders.gdb;"),
          QStringLiteral("Provider=MSDASQL;Driver={InterBase ODBC Driver};Server=dbhost;Database=dbhost:c:\\data\\orders.gdb;")}},
        {QStringLiteral("/d/t.dbf"), dbfResult, dbfResult, QStringLiteral("dBase Driver (*.dbf)"), {dbfResult}},
        {QStringLiteral("/d/t.db"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Paradox Driver (*.db )};DefaultDir=/d;DriverId=26;"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Paradox Driver (*.db )};DefaultDir=/d;DriverId=26;"),
         QStringLiteral("Microsoft Paradox Driver (*.db )"), {}},
        {QStringLiteral("/d/t.csv"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Access Text Driver (*.txt, *.csv)};DefaultDir=/d;"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Access Text Driver (*.txt, *.csv)};DefaultDir=/d;"),
         QStringLiteral("Microsoft Access Text Driver (*.txt, *.csv)"), {}},
        {QStringLiteral("/d/t.xml"), QString(), QString(), QString(), {}},
        {QStringLiteral("/d/t.xls"), xlsResult, xlsResult, QStringLiteral("Microsoft Excel Driver (*.xls)"),
         {QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=/d/t.xls;").arg(excelAny), xlsResult}},
        {QStringLiteral("/d/t.dbc"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Visual FoxPro Driver};SourceType=DBC;SourceDB=/d/t.dbc;"),
         QStringLiteral("Provider=MSDASQL;Driver={Microsoft Visual FoxPro Driver};SourceType=DBC;SourceDB=/d/t.dbc;"),
         QStringLiteral("Microsoft Visual FoxPro Driver"), {}},
        {QStringLiteral("/d/T.MDB"), mdbResult, mdbResult, QStringLiteral("Microsoft Access Driver (*.mdb)"),
         {QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=/d/T.MDB;").arg(accessAny), mdbResult}},
        {QStringLiteral("/d/t.xlsx"), QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=/d/t.xlsx;").arg(excelAny), QString(),
         QString(), {QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=/d/t.xlsx;").arg(excelAny)}},
        {QStringLiteral("/d/t.accdb"), accdbOdbc, QStringLiteral("Provider=Microsoft.ACE.OLEDB.;Data Source=/d/t.accdb;"),
         QStringLiteral("Microsoft Access"), {accdbOdbc}},
        {QStringLiteral("/d/t.html"), QString(), QString(), QStringLiteral("unchanged"), {}},
        {QStringLiteral("/d/t.sdf"), sdf40, sdf40, QStringLiteral("SQL Server CE"), {sdf40, sdf35}},
        {QStringLiteral("/d/t.sqlite"), QString(), QString(), QStringLiteral("unchanged"), {}},
        {QStringLiteral("/d.x/noextension"), QString(), QString(), QStringLiteral("unchanged"), {}},
    };
    for (const auto& c : cases) {
        const std::string what = c.file.toStdString();
        rtl::TStringList candidates;
        // The marker tells a driver that was never set from one that was set to empty.
        QString driver = QStringLiteral("unchanged"), user, password;
        EXPECT_EQ(ConnectionStringFromFile(c.file, &candidates, driver, user, password), c.withList) << what;
        EXPECT_EQ(driver, c.driver) << what;
        EXPECT_EQ(candidates.ToQStringList(), c.candidates) << what;
        EXPECT_TRUE(user.isEmpty() && password.isEmpty()) << what;
        // Set back to the marker, since the first call may have changed it and would hide what the
        // second one does.
        driver = QStringLiteral("unchanged");
        EXPECT_EQ(ConnectionStringFromFile(c.file, nullptr, driver, user, password), c.withoutList) << what;
        EXPECT_EQ(driver, c.driver) << what;
    }
}

// A login in the file fills only what the caller left empty: the user becomes admin, while the
// password "given" is kept and not replaced by pw.
TEST(ADOUtils, ConnectionStringFromDataLinkFileBringsItsLogin)
{
    QString driver, user, password = QStringLiteral("given");
    EXPECT_EQ(ConnectionStringFromFile(udlFile(), nullptr, driver, user, password), UdlString);
    EXPECT_EQ(driver, DBDrvToDisplayName(ddSQLite));
    EXPECT_EQ(user, u"admin");
    EXPECT_EQ(password, u"given");
    // Each result holds the string, driver, user and password parted by tabs, followed by the
    // candidates. The .sdf file brings no login, hence the two empty fields before its two
    // candidates; the data-link file has a login and no candidates. Here no password was given, so
    // pw from the file comes through.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ConnectionStringFromFile"), {udlFile(), QStringLiteral("/d/t.sdf")}),
              (QStringList{UdlString + u'\t' + DBDrvToDisplayName(ddSQLite) + QStringLiteral("\tadmin\tpw"),
                           QStringLiteral("Provider=Microsoft.SQLSERVER.CE.OLEDB.4.0;Data Source=/d/t.sdf;\tSQL Server CE\t\t\t"
                                          "Provider=Microsoft.SQLSERVER.CE.OLEDB.4.0;Data Source=/d/t.sdf;\t"
                                          "Provider=Microsoft.SQLSERVER.CE.OLEDB.3.5;Data Source=/d/t.sdf;")}));
}
