// Parameter sets: the templates per engine and driver kind, values and the protected
// password, the database-kind prefix, the text and tag forms, the password's path
// through component streaming, and the checks and listings.

#include "DatabaseTestSupport.h"
#include "database/xrCrypt.h"
#include "database/xrDBConnection.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStream.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Joins the key texts in the order of the set, so one comparison covers both the presence and the
// position of each parameter. A parameter of unknown kind has an empty key text and shows as an
// empty place between commas.
QString keys(const TConnectionAttrs& attrs)
{
    QStringList list;
    for (int i = 0; i < attrs.Count(); ++i)
        list << ConnectionParameterToStr(attrs.Items(i)->Parameter());
    return list.join(u',');
}

// Packs four switches into fixed places: required, hidden, custom, read-only. "RHCO" has them all
// set and "R---" is merely required.
QString flags(const TConnectionAttr& a)
{
    QString f;
    f += a.Required ? u'R' : u'-';
    f += a.Hidden ? u'H' : u'-';
    f += a.IsCustom ? u'C' : u'-';
    f += a.ReadOnly ? u'O' : u'-';
    return f;
}

// A component that carries a parameter set through component streams, as a
// template's data options do.
class TAttrsHolder : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    using TComponent::TComponent;
    // Hands out a pointer to the member itself, so streaming reads and fills the holder's own set
    // in place. The pointer is valid as long as the holder lives.
    TConnectionAttrs* ConnectionAttrs() { return &attrs; }
    TConnectionAttrs attrs;
};

// The description is built on the first call and shared afterwards. Declaring the collection here
// is what makes the parameter set part of the component's stream; without it the holder would be
// written without its parameters.
const rtl::TClassInfo& TAttrsHolder::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TAttrsHolder"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TAttrsHolder>());
        rtl::TPropertyDeclarer<TAttrsHolder>(i).Collection(QStringLiteral("ConnectionAttrs"),
                                                           &TAttrsHolder::ConnectionAttrs);
        return i;
    }();
    return info;
}

const struct Registration {
    // The constructor registers the class during static initialization, before any test streams a
    // holder.
    Registration() { rtl::RegisterClass(TAttrsHolder::StaticClassInfo()); }
} registration;

// GoogleTest builds a new fixture for each test, so the private configuration is in place before
// the test body starts and is released after it.
class DBConnection : public ::testing::Test {
protected:
    dbtest::PrivateConfig config;
};

} // namespace

TEST_F(DBConnection, InitializeGivesTheKeySequenceOfEachEngineAndDriver)
{
    // The order is part of the contract, because Check reports a position in this sequence. Name
    // and DatabaseEngine come first and ScriptSeparator last. The middle depends on the driver:
    // Access has a password but no user name, ADO and BDE add DatabaseKind, and FireDAC with an
    // unknown driver and an alias becomes a data source definition without DatabaseType.
    const struct {
        TDbEngine engine;
        TDBDrv drv;
        TDbKind dnt;
        const char* keys;
    } cases[] = {
        {dbtFireDAC, ddUnknown, dntAlias, "Name,DatabaseEngine,DriverID,DataSource,ScriptSeparator"},
        {dbtFireDAC, ddMariaDB, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,VendorLib,User_Name,Password,ScriptSeparator"},
        {dbtFireDAC, ddORA, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,VendorHomePath,DriverID,Database,OSAuthent,AuthMode,"
         "ApplicationName,CharacterSet,User_Name,Password,ScriptSeparator"},
        {dbtFireDAC, ddACCESS, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,DriverID,Database,SystemDB,ReadOnly,StringFormat,Password,ScriptSeparator"},
        {dbtFireDAC, ddSQLite, dntFile,
         "Name,DatabaseEngine,DatabaseType,VendorLib,DriverID,Database,SharedCache,LockingMode,OpenMode,"
         "StringFormat,GUIDFormat,DateTimeFormat,Synchronous,ForeignKeys,Extensions,SQLiteAdvanced,Password,"
         "ScriptSeparator"},
        {dbtFireDAC, ddRedshift, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,VendorLib,DriverID,Server,Port,Database,UnknownFormat,ApplicationName,"
         "CharacterSet,User_Name,Password,ScriptSeparator"},
        {dbtFireDAC, ddUnknown, dntFile, "Name,DatabaseEngine,DatabaseType,ScriptSeparator"},
        {dbtFileSystem, ddCSV, dntFolder, "Name,DatabaseEngine,Database,ScriptSeparator"},
        {dbtIB, ddFB, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,Server,Database,CharacterSet,User_Name,Password,ScriptSeparator"},
        {dbtADO, ddACCESS, dntUnknown, "Name,DatabaseEngine,DatabaseType,Database,DatabaseKind,Password,ScriptSeparator"},
        {dbtADO, ddMSSQL, dntUnknown,
         "Name,DatabaseEngine,DatabaseType,Database,DatabaseKind,User_Name,Password,ScriptSeparator"},
        {dbtBDE, ddDBASE, dntUnknown, "Name,DatabaseEngine,DatabaseType,Database,DatabaseKind,ScriptSeparator"},
        {dbtUnknown, ddUnknown, dntAlias, "Name,DatabaseEngine,Database,DatabaseKind,ScriptSeparator"},
    };
    for (const auto& c : cases) {
        TConnectionAttrs attrs;
        // This value is planted so that the last check can show that Initialize discards old
        // values, even for templates that have a Server parameter themselves.
        attrs.SetParamValue(cprServer, QStringLiteral("lost"));
        // SetParamValue has raised the flag, so it is lowered here to prove that Initialize raises
        // it by itself.
        attrs.Modified = false;
        attrs.Initialize(c.engine, c.drv, c.dnt);
        EXPECT_EQ(keys(attrs), QString::fromLatin1(c.keys)) << DBDrvToStr(c.drv).toStdString();
        EXPECT_TRUE(attrs.Modified);
        EXPECT_TRUE(attrs.GetParamValue(cprServer).isEmpty());
    }
}

TEST_F(DBConnection, InitializeFillsFlagsValuesDefaultsAndChoices)
{
    TConnectionAttrs fd;
    fd.Initialize(dbtFireDAC, ddFB, dntUnknown);
    TConnectionAttrs ora;
    ora.Initialize(dbtFireDAC, ddORA, dntUnknown);
    TConnectionAttrs ib;
    ib.Initialize(dbtIB, ddFB, dntUnknown);
    TConnectionAttrs dsn;
    dsn.Initialize(dbtFireDAC, ddUnknown, dntAlias);
    // A null value or choice list means the text depends on the machine, such as a library path,
    // and is not compared. Value and default are separate: the script separator starts as "^" for
    // Firebird and "<sqlplus>" for Oracle, while the default of both is ";". CharacterSet is
    // required with FireDAC but optional with the Interbase engine.
    const struct {
        const TConnectionAttrs& attrs;
        TConnectionParameter parameter;
        const char* flags;
        const char* value;
        const char* defaultValue;
        const char* possibleValues;
    } cases[] = {
        {fd, cprName, "R-C-", "", "", ""},
        {fd, cprDbEngine, "RHCO", "FD", "", ""},
        {fd, cprDbType, "R-CO", "FIREBIRD", "", ""},
        {fd, cprVendorLib, "--C-", nullptr, "", ""},
        {fd, cprDriverID, "RH--", "FB", "", ""},
        {fd, cprPort, "----", "3050", "3050", ""},
        {fd, cprOSAuthent, "R---", "No", "No", "No;Yes"},
        {fd, cprProtocol, "----", "TCPIP", "TCPIP", "Local;NetBEUI;SPX;TCPIP"},
        {fd, cprCharSet, "R---", "UTF8", "", ""},
        {fd, cprUserName, "----", "", "", ""},
        {fd, cprScriptSeparator, "--C-", "^", ";", ""},
        {ora, cprVendorHomePath, "--C-", nullptr, "", nullptr},
        {ora, cprAuthMode, "R---", "Normal", "Normal", "Normal;SysDBA;SysOper;SysASM;SysBackup;SysDG;SysKM"},
        {ora, cprApplication, "----", "%AppName% %AppVersion%", "", "%AppName% %AppVersion%"},
        {ora, cprScriptSeparator, "--C-", "<sqlplus>", ";", ""},
        {ib, cprDbEngine, "RHCO", "Interbase", "", ""},
        {ib, cprServer, "R---", "", "", ""},
        {ib, cprCharSet, "----", "UTF8", "", ""},
        {dsn, cprDriverID, "RH--", "ODBC", "", ""},
        {dsn, cprDataSource, "R---", "", "", ""},
        {dsn, cprScriptSeparator, "--C-", ";", ";", ""},
    };
    for (const auto& c : cases) {
        const TConnectionAttr* a = c.attrs.AttrByParam(c.parameter);
        // ASSERT leaves the test when the parameter is missing, so the pointer is not dereferenced
        // while null.
        ASSERT_NE(a, nullptr) << ConnectionParameterToStr(c.parameter).toStdString();
        const std::string what = ConnectionParameterToStr(c.parameter).toStdString();
        EXPECT_EQ(flags(*a), QString::fromLatin1(c.flags)) << what;
        if (c.value) {
            EXPECT_EQ(a->Value(), QString::fromLatin1(c.value)) << what;
        }
        EXPECT_EQ(a->DefaultValue, QString::fromLatin1(c.defaultValue)) << what;
        if (c.possibleValues) {
            EXPECT_EQ(a->PossibleValues, QString::fromLatin1(c.possibleValues)) << what;
        }
        // Templates set no client name; one appears only when it is assigned or translated later.
        EXPECT_TRUE(a->ParameterClientName.isEmpty()) << what;
    }
    // The Oracle home offered first is the first of the homes offered.
    const TConnectionAttr* home = ora.AttrByParam(cprVendorHomePath);
    // Taking a section of an empty text gives an empty text, so on a machine without an Oracle
    // home the value has to be empty too.
    EXPECT_EQ(home->Value(), home->PossibleValues.section(u';', 0, 0));
}

TEST_F(DBConnection, PasswordIsHeldProtectedAndReadBackPlain)
{
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFireDAC, ddPGSQL, dntUnknown);
    attrs.Modified = false;
    attrs.SetParamValue(cprPassword, QStringLiteral("s3cret"));
    TConnectionAttr* password = attrs.AttrByParam(cprPassword);
    // The stored form is the sealed text. Password() opens it on reading, so code that shows or
    // writes StoredValue does not reveal the password.
    const QString first = password->StoredValue();
    EXPECT_FALSE(first.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(UnprotectString(first, QStringLiteral("pendowlask")), u"s3cret");
    EXPECT_EQ(attrs.Password(), u"s3cret");
    EXPECT_TRUE(attrs.Modified);

    attrs.Modified = false;
    attrs.SetParamValue(cprPassword, QStringLiteral("s3cret"));
    // Setting the same password again still counts as a change, because it is sealed anew and the
    // stored text differs from the first one.
    EXPECT_TRUE(attrs.Modified);
    EXPECT_NE(password->StoredValue(), first);
    EXPECT_EQ(attrs.Password(), u"s3cret");

    // A stored text that does not open reads as no password.
    password->SetStoredValue(QStringLiteral("garbage that is no protected text"));
    EXPECT_EQ(attrs.Password(), QString());

    TConnectionAttrs empty;
    // The parameter is added by hand first, since SetParamValue would otherwise have to create it.
    // Writing an empty password over an empty one is then no change, and Modified stays false.
    empty.Add()->SetParameter(cprPassword);
    empty.SetParamValue(cprPassword, QString());
    EXPECT_FALSE(empty.Modified);
}

TEST_F(DBConnection, DatabasePrefixSetsTheKindAndIsHiddenFromReaders)
{
    QTemporaryDir folder;
    TConnectionAttrs withKind;
    // The dBASE template for ADO has a DatabaseKind parameter, which the prefix of the database
    // value can update.
    withKind.Initialize(dbtADO, ddDBASE, dntUnknown);
    withKind.SetParamValue(cprDatabase, QStringLiteral("<FOLDER>") + folder.path());
    EXPECT_EQ(withKind.GetParamValue(cprDatabase), folder.path());
    EXPECT_EQ(withKind.DBName(), folder.path());
    EXPECT_EQ(withKind.GetParamValue(cprDbKind), u"Folder");
    // Readers get the bare path, but the text form keeps the stored value with its prefix, so the
    // kind is not lost when the text is read back.
    EXPECT_TRUE(withKind.AsString().contains(QStringLiteral("Database=<FOLDER>") + folder.path() + u'\r'));

    const struct {
        const char* value;
        const char* kindText;
    } prefixes[] = {{"<file>/x.db", "File"},    {"<Alias>x", "Alias"},        {"<DSN>x", "Alias"},
                    {"<ODBCDSN>x", "Alias"},   {"<CONSTR>a=b", "ConnectionString"},
                    {"<constring>a=b", "ConnectionString"}, {"<CONNECTIONSTRING>a=b", "ConnectionString"},
                    {"/no/prefix", "ConnectionString"}};
    // The rows run in order on one set. A prefix is recognized in any letter case, and a value
    // without one leaves the kind alone: "/no/prefix" still reads ConnectionString because the row
    // before it set that.
    for (const auto& p : prefixes) {
        withKind.SetParamValue(cprDatabase, QString::fromLatin1(p.value));
        EXPECT_EQ(withKind.GetParamValue(cprDbKind), QString::fromLatin1(p.kindText)) << p.value;
    }

    TConnectionAttrs noKind;
    noKind.SetParamValue(cprDbEngine, QStringLiteral("ADO"));
    noKind.SetParamValue(cprDatabase, QStringLiteral("<FOLDER>/does/not/exist"));
    // Without a DatabaseKind parameter the prefix does not add one, so the set keeps its two
    // parameters.
    EXPECT_EQ(noKind.Count(), 2);
    // The folder does not exist, so the answer comes from the prefix in the stored value and not
    // from the disk.
    EXPECT_EQ(noKind.DBKind(), dntFolder);
}

TEST_F(DBConnection, DBKindFollowsKindEngineDriverPrefixAndTheFileSystem)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("data.db"));
    // The file has to exist, because for ADO a path without a prefix is judged by what is on the
    // disk.
    dbtest::writeFile(file, "x");
    // The rows go from the strongest source to the weakest. A given kind wins, even File over a
    // path that is a folder. FireDAC then decides by driver, with no database named at all, and
    // Interbase counts as a file. ADO uses the prefix first and then looks at the disk, and a path
    // where nothing exists gives dntUnknown.
    const struct {
        const char* what;
        QString kind, engine, type, database;
        TDbKind expected;
    } cases[] = {
        {"kind given", "File", "ADO", "MSSQL", folder.path(), dntFile},
        {"FireDAC file driver", "", "FD", "SQLITE", "", dntFile},
        {"FireDAC server driver", "", "FD", "PGSQL", "", dntAlias},
        {"IBX", "", "Interbase", "", "", dntFile},
        {"ADO prefix", "", "ADO", "", "<CONSTR>Provider=x", dntConString},
        {"ADO existing folder", "", "ADO", "", folder.path(), dntFolder},
        {"ADO existing file", "", "ADO", "", file, dntFile},
        {"ADO nothing there", "", "ADO", "", folder.filePath(QStringLiteral("none")), dntUnknown},
    };
    for (const auto& c : cases) {
        TConnectionAttrs attrs;
        attrs.SetParamValue(cprDbKind, c.kind);
        attrs.SetParamValue(cprDbEngine, c.engine);
        attrs.SetParamValue(cprDbType, c.type);
        attrs.SetParamValue(cprDatabase, c.database);
        EXPECT_EQ(attrs.DBKind(), c.expected) << c.what;
    }
}

// The engine is remembered between changes: after every kind of change it reads as
// the parameters say, within an update too.
TEST_F(DBConnection, EngineFollowsEveryChangeOfTheParameters)
{
    TConnectionAttrs attrs;
    const QString engineKey = ConnectionParameterToStr(cprDbEngine);
    TConnectionAttrs other;
    other.SetParamValue(cprDbEngine, QStringLiteral("Interbase"));
    TConnectionAttrs third;
    third.SetParamValue(cprDbEngine, QStringLiteral("ADO"));
    rtl::TStringList lines;
    lines.Add(engineKey + QStringLiteral("=FD"));
    // The steps share one set and build on each other, so their order must not change. After
    // "added as text" the set is Server, ADO; inserting BDE in front makes BDE win, as the first
    // engine parameter counts. Moving it to index 2 gives Server, ADO, BDE and so ADO, and
    // deleting index 1 leaves Server, BDE.
    const struct {
        const char* what;
        std::function<void()> change;
        TDbEngine expected;
    } steps[] = {
        {"none yet", [] {}, dbtUnknown},
        {"set by key", [&] { attrs.SetParamValue(cprDbEngine, QStringLiteral("ADO")); }, dbtADO},
        {"item value", [&] { attrs.AttrByParam(cprDbEngine)->SetValue(QStringLiteral("FD")); }, dbtFireDAC},
        {"stored value", [&] { attrs.AttrByParam(cprDbEngine)->SetStoredValue(QStringLiteral("IB")); }, dbtIB},
        {"kind changed away", [&] { attrs.Items(0)->SetParameter(cprServer); }, dbtUnknown},
        {"added as text", [&] { attrs.Add()->SetAsString(engineKey + QStringLiteral("=ADO")); }, dbtADO},
        {"another one first",
         [&] {
             TConnectionAttr* first = static_cast<TConnectionAttr*>(attrs.Insert(0));
             // The new item starts without a kind, so the parameter is set before the value that
             // belongs to it.
             first->SetParameter(cprDbEngine);
             first->SetValue(QStringLiteral("BDE"));
         },
         dbtBDE},
        {"moved behind", [&] { attrs.Items(0)->SetIndex(2); }, dbtADO},
        {"deleted", [&] { attrs.Delete(1); }, dbtBDE},
        {"assigned", [&] { attrs.Assign(&other); }, dbtIB},
        {"item assigned", [&] { attrs.Items(0)->Assign(third.Items(0)); }, dbtADO},
        {"lines", [&] { attrs.Assign(lines); }, dbtFireDAC},
        {"within an update",
         [&] {
             // The guard keeps an update open until the lambda ends. The engine has to be right
             // inside it as well, so the remembered value cannot wait for the update to finish
             // before it is renewed.
             rtl::TCollectionUpdate update(&attrs);
             EXPECT_EQ(attrs.DBInterface(), dbtFireDAC);
             attrs.Delete(attrs.IndexOfParameterName(engineKey));
             EXPECT_EQ(attrs.DBInterface(), dbtUnknown);
             static_cast<TConnectionAttr*>(attrs.Add())->SetAsString(engineKey + QStringLiteral("=ADO"));
             EXPECT_EQ(attrs.DBInterface(), dbtADO);
         },
         dbtADO},
        {"cleared", [&] { attrs.Clear(); }, dbtUnknown},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(attrs.DBInterface(), step.expected) << step.what;
        // The second check reads the engine from the parameter text again, so a remembered value
        // that has gone stale shows up even if the expected column were wrong.
        EXPECT_EQ(attrs.DBInterface(), StrToDbEngine(attrs.GetParamValue(cprDbEngine))) << step.what;
    }
}

TEST_F(DBConnection, LookupsByKeyTextIgnoreCaseAndShareTheEmptyKey)
{
    TConnectionAttrs attrs;
    // A key that is not known gives a parameter of unknown kind, but its value is kept.
    attrs.Add()->SetAsString(QStringLiteral("nonsense=unknown value"));
    attrs.SetParamValue(cprServer, QStringLiteral("host"));
    EXPECT_EQ(attrs.Items(0)->Parameter(), cprUnknown);
    // Lookups compare key texts, and several parameters without a text of their own share the
    // empty one. Asking for cprNameAlt or cprNewPassword therefore finds the unknown item and
    // returns its value.
    EXPECT_EQ(attrs.GetParamValue(cprNameAlt), u"unknown value");
    EXPECT_EQ(attrs.GetParamValue(cprNewPassword), u"unknown value");
    EXPECT_EQ(attrs.IndexOfParameterName(QStringLiteral("SERVER")), 1);
    EXPECT_EQ(attrs.AttrByName(QStringLiteral("server"))->Value(), u"host");
    EXPECT_EQ(attrs.IndexOfParameterName(QStringLiteral("Port")), -1);
    attrs.Items(1)->ParameterClientName = QStringLiteral("Host name");
    EXPECT_EQ(attrs.AttrByClientName(QStringLiteral("HOST NAME")), attrs.Items(1));
    // The parameter's own key still finds the item after a client name has been set, so callers
    // may pass either.
    EXPECT_EQ(attrs.AttrByClientName(QStringLiteral("Server")), attrs.Items(1));
    attrs.DeleteParam(cprServer);
    EXPECT_EQ(attrs.Count(), 1);
}

TEST_F(DBConnection, AssignCopiesStoredTextsAndKeepsTheTargetsValueTemplate)
{
    TConnectionAttrs source;
    source.Initialize(dbtFireDAC, ddMYSQL, dntUnknown);
    source.SetParamValue(cprPassword, QStringLiteral("pw"));
    TConnectionAttrs copy;
    copy.Assign(&source);
    EXPECT_EQ(keys(copy), keys(source));
    // Assign copies the sealed text byte for byte. Sealing the password again would give a
    // different text, so equality proves that it was not opened on the way.
    EXPECT_EQ(copy.AttrByParam(cprPassword)->StoredValue(), source.AttrByParam(cprPassword)->StoredValue());
    EXPECT_EQ(copy.Password(), u"pw");
    EXPECT_EQ(flags(*copy.AttrByParam(cprDbEngine)), u"RHCO");

    TConnectionAttrs other;
    TConnectionAttr* target = other.Add();
    // ValueTemplate belongs to the target item: assigning another item replaces the parameter but
    // leaves this text alone.
    target->ValueTemplate = QStringLiteral("mine.so");
    target->Assign(source.AttrByParam(cprVendorLib));
    EXPECT_EQ(target->Parameter(), cprVendorLib);
    EXPECT_EQ(target->ValueTemplate, u"mine.so");

    rtl::TStringList lines;
    lines.Add(QStringLiteral("Server=db1"));
    lines.Add(QStringLiteral("Password=plain text"));
    lines.Add(QStringLiteral("=no name"));
    lines.Add(QStringLiteral("Server=db2"));
    TConnectionAttrs fromList;
    fromList.Assign(lines);
    // The line without a name is skipped, which leaves three parameters from four lines.
    EXPECT_EQ(keys(fromList), u"Server,Password,Server");
    // Values are fetched by name, and a name that occurs twice finds its first line, so the second
    // Server also reads db1.
    EXPECT_EQ(fromList.Items(2)->Value(), u"db1");
    // A password line is taken as the stored form. Plain text there cannot be opened and reads as
    // empty.
    EXPECT_EQ(fromList.Password(), QString());
    EXPECT_FALSE(fromList.Modified);

    TConnectionAttrs merged;
    merged.SetParamValue(cprServer, QStringLiteral("kept"));
    // Merging adds what the target lacks and keeps what it has. The source template includes
    // Server, so the final count equals the source's and "kept" is not overwritten.
    merged.MergeFrom(source);
    EXPECT_EQ(merged.GetParamValue(cprServer), u"kept");
    EXPECT_EQ(merged.Count(), source.Count());
}

TEST_F(DBConnection, TextFormReadsAndWritesLinesEndedByCR)
{
    TConnectionAttrs attrs;
    attrs.SetParamValue(cprServer, QStringLiteral("h"));
    attrs.SetParamValue(cprPort, QStringLiteral("5432"));
    attrs.SetParamValue(cprPassword, QStringLiteral("a=b"));
    // Each line ends with a carriage return, the last one too, and an empty set gives an empty
    // text. The password stands here in readable form, unlike in the tag form, so this text needs
    // the same care as the password itself.
    EXPECT_EQ(attrs.AsString(), QStringLiteral("Server=h\rPort=5432\rPassword=a=b\r"));
    EXPECT_EQ(TConnectionAttrs().AsString(), QString());

    TConnectionAttrs back;
    // SetAsString replaces the whole set, so this parameter must be gone afterwards.
    back.SetParamValue(cprDatabase, QStringLiteral("dropped"));
    back.SetAsString(attrs.AsString());
    EXPECT_EQ(keys(back), u"Server,Port,Password");
    // The line is split at its first equals sign, so "Password=a=b" gives the value "a=b".
    EXPECT_EQ(back.Password(), u"a=b");

    // A line without an equals sign names a parameter with an empty value, keys match in any
    // letter case, and an unknown key still keeps its value.
    const struct {
        const char* text;
        TConnectionParameter parameter;
        const char* value;
    } items[] = {{"Port", cprPort, ""}, {"user_name=u=v", cprUserName, "u=v"}, {"Bogus=1", cprUnknown, "1"}};
    for (const auto& c : items) {
        TConnectionAttrs one;
        TConnectionAttr* a = one.Add();
        a->SetAsString(QString::fromLatin1(c.text));
        EXPECT_EQ(a->Parameter(), c.parameter) << c.text;
        EXPECT_EQ(a->Value(), QString::fromLatin1(c.value)) << c.text;
    }
    // This static lookup searches the text form directly, without a set to hold it; a key that is
    // not there gives an empty text.
    EXPECT_EQ(TConnectionAttrs::GetParamValueFromList(cprPort, attrs.AsString()), u"5432");
    EXPECT_EQ(TConnectionAttrs::GetParamValueFromList(cprUserName, attrs.AsString()), QString());
}

TEST_F(DBConnection, TagFormNeverHoldsThePassword)
{
    TConnectionAttrs attrs;
    // After the parameter and its client name come required and hidden, then value, default and
    // choices, then custom and read-only. The true values are thus required and read-only, as the
    // tags below show.
    attrs.Add(cprServer, QString(), true, false, QStringLiteral("h<1>"), QStringLiteral("d"), QStringLiteral("a;b"),
              false, true, QString());
    attrs.SetParamValue(cprPassword, QStringLiteral("s3cret"));
    const QString expected = QStringLiteral(
        "<name>Server</name><required>1</required><hidden>0</hidden><iscustom>0</iscustom><readonly>1</readonly>"
        "<value>h<1></value><defaultvalue>d</defaultvalue><possiblevalues>a;b</possiblevalues>\r\n"
        "<name>Password</name><required>0</required><hidden>0</hidden><iscustom>0</iscustom><readonly>0</readonly>"
        "<value></value><defaultvalue></defaultvalue><possiblevalues></possiblevalues>\r\n");
    // Values are written as they are: "h<1>" is not escaped, so this form is not well-formed XML
    // for every value. The password keeps its line, but with an empty value.
    EXPECT_EQ(attrs.AsXML(), expected);

    rtl::TMemoryStream stream;
    attrs.SaveToStream(stream);
    // The default encoding is UTF-8 with a byte order mark in front.
    EXPECT_EQ(stream.Data(), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    rtl::TMemoryStream utf16;
    attrs.SaveToStream(utf16, rtl::TTextEncoding::Utf16LE);
    EXPECT_TRUE(utf16.Data().startsWith("\xFF\xFE"));
    // The six letters with a zero byte between them are 11 bytes; the zero after the last letter
    // is left out. The literal is split before the 3 because "\03" would be read as one octal
    // character.
    EXPECT_FALSE(utf16.Data().contains(QByteArray("s\0""3\0c\0r\0e\0t", 11)));
    const QString before = attrs.AsString();
    stream.SetPosition(0);
    attrs.LoadFromStream(stream);
    // Loading reads the stream to its end but changes nothing in the set. Had the tags been taken
    // over, the password would have been lost, because they hold an empty one.
    EXPECT_EQ(attrs.AsString(), before);
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(DBConnection, PasswordTravelsThroughComponentStreamsAsPassKeyOnly)
{
    TAttrsHolder holder;
    TConnectionAttrs& attrs = holder.attrs;
    attrs.Initialize(dbtFireDAC, ddPGSQL, dntUnknown);
    attrs.SetParamValue(cprServer, QStringLiteral("db.example"));
    attrs.SetParamValue(cprPassword, QStringLiteral("s3cret"));
    const QString sealed = attrs.AttrByParam(cprPassword)->StoredValue();
    const int count = attrs.Count();

    // Adds one hidden custom parameter at the end that carries the sealed password under
    // cprPassKey. It has to be undone after writing, or the extra parameter would stay in the live
    // set.
    attrs.PreparePasswordForSerializing();
    ASSERT_EQ(attrs.Count(), count + 1);
    EXPECT_EQ(flags(*attrs.Items(count)), u"-HC-");
    EXPECT_EQ(attrs.Items(count)->StoredValue(), sealed);
    const QByteArray binary = rtl::ComponentToBinary(holder);
    // The text form is written from the same prepared state as the binary one, so both must stand
    // between the prepare and unprepare calls.
    const QString text = rtl::WriteObjectText(rtl::ComponentToStreamObject(holder));
    attrs.UnPreparePasswordForSerializing();
    EXPECT_EQ(attrs.Count(), count);
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(text.contains(QStringLiteral("Parameter = cprPassKey")));
    // Kinds are written by name and the password's own parameter is left out, so cprPassKey is the
    // sole carrier.
    EXPECT_FALSE(text.contains(QStringLiteral("cprPassword")));

    // Both forms must give the same set; the text is first turned into the binary form, which is
    // what BinaryToComponent reads.
    for (const QByteArray& form : {binary, rtl::ObjectTextToBinary(text)}) {
        TAttrsHolder read;
        rtl::BinaryToComponent(form, &read);
        // This step must follow reading: it moves the sealed text from cprPassKey into a password
        // parameter and removes the carrier. Without it the set would have no password.
        read.attrs.PreparePasswordAfterDeSerializing();
        EXPECT_EQ(read.attrs.AttrByParam(cprPassKey), nullptr);
        // Empty values (Name, User_Name, Database, ...) and the password come back as
        // unknown kinds in place; the password is recreated last.
        ASSERT_EQ(read.attrs.Count(), count + 1);
        EXPECT_EQ(read.attrs.Items(0)->Parameter(), cprUnknown);
        EXPECT_EQ(read.attrs.Items(count - 2)->Parameter(), cprUnknown);
        EXPECT_EQ(read.attrs.Items(count)->Parameter(), cprPassword);
        EXPECT_EQ(read.attrs.Items(count)->StoredValue(), sealed);
        EXPECT_EQ(read.attrs.Password(), u"s3cret");
        EXPECT_EQ(read.attrs.GetParamValue(cprServer), u"db.example");
        EXPECT_TRUE(read.attrs.Modified);
        rtl::TStringList exported;
        // Parameters of unknown kind have an empty key, so exporting them would give lines
        // starting with an equals sign. The export has to leave them out.
        read.attrs.ExportToList(exported, false);
        for (int i = 0; i < exported.Count(); ++i)
            EXPECT_FALSE(exported[i].startsWith(u'=')) << exported[i].toStdString();
    }
}

TEST_F(DBConnection, CheckFindsTheFirstMissingOrInvalidRequiredValue)
{
    // Returns the set through a pointer so that it can be built in place inside the table below.
    // The values go on top of the template, so each row names only what it changes.
    const auto set = [](TDbEngine e, TDBDrv d, std::initializer_list<std::pair<TConnectionParameter, const char*>> values) {
        auto attrs = std::make_unique<TConnectionAttrs>();
        attrs->Initialize(e, d, dntUnknown);
        for (const auto& [p, v] : values)
            attrs->SetParamValue(p, QString::fromLatin1(v));
        return attrs;
    };
    QTemporaryDir folder;
    // Check stops at the first fault and gives its position in the template: for ADO, DatabaseKind
    // follows Name, DatabaseEngine, DatabaseType and Database, hence index 4. On success the index
    // is -1 and the name is empty, but Parameter may still hold cprOSAuthent, so callers must go
    // by Result. A blank in a required value counts as missing.
    const struct {
        const char* what;
        std::unique_ptr<TConnectionAttrs> attrs;
        int index;
        const char* name;
        TConnectionParameter parameter;
        TConnectionAttrsCheckResult result;
    } cases[] = {
        {"missing name", set(dbtFireDAC, ddFB, {}), 0, "Name", cprName, chrMissingValue},
        {"choice in other case passes", set(dbtFireDAC, ddFB, {{cprName, "n"}, {cprDatabase, "/x.fdb"}, {cprOSAuthent, "yes"}}),
         -1, "", cprOSAuthent, chrOk},
        {"choice not offered", set(dbtFireDAC, ddFB, {{cprName, "n"}, {cprDatabase, "/x.fdb"}, {cprOSAuthent, "Maybe"}}),
         8, "OSAuthent", cprOSAuthent, chrInvalidValue},
        {"ADO without kind and no such file", set(dbtADO, ddMSSQL, {{cprName, "n"}, {cprDatabase, "/no/such/db"}}),
         4, "DatabaseKind", cprDbKind, chrMissingValue},
        {"ADO with a blank kind", set(dbtADO, ddDBASE, {{cprName, "n"}, {cprDatabase, "x"}, {cprDbKind, " "}}),
         4, "DatabaseKind", cprDbKind, chrMissingValue},
        {"ADO with kind", set(dbtADO, ddMSSQL, {{cprName, "n"}, {cprDatabase, "srv"}, {cprDbKind, "Alias"}}),
         -1, "", cprUnknown, chrOk},
        {"file system", set(dbtFileSystem, ddCSV, {{cprName, "n"}, {cprDatabase, "/tmp"}}), -1, "", cprUnknown, chrOk},
    };
    for (const auto& c : cases) {
        const TConnectionAttrsCheckResultInd r = c.attrs->Check();
        EXPECT_EQ(r.AttrIndex, c.index) << c.what;
        EXPECT_EQ(r.AttrName, QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(r.Parameter, c.parameter) << c.what;
        EXPECT_EQ(r.Result, c.result) << c.what;
    }
    // An empty DatabaseType is no fault for a set that names an alias.
    TConnectionAttrs alias;
    // The parameter is required and empty, which would otherwise be reported as missing.
    alias.Add(cprDbType, QString(), true, false, QString(), QString(), QString(), false, false, QString());
    alias.SetParamValue(cprDbKind, QStringLiteral("Alias"));
    EXPECT_EQ(alias.Check().Result, chrOk);
    TConnectionAttrs existing;
    existing.Initialize(dbtADO, ddDBASE, dntUnknown);
    existing.SetParamValue(cprName, QStringLiteral("n"));
    existing.SetParamValue(cprDatabase, folder.path());
    // The path is a real folder, from which DBKind could tell the kind, yet Check still demands
    // that DatabaseKind be filled in.
    EXPECT_EQ(existing.Check().AttrName, u"DatabaseKind");
}

TEST_F(DBConnection, ListingsFilterValuesAndNames)
{
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFireDAC, ddPGSQL, dntUnknown);
    attrs.SetParamValue(cprName, QStringLiteral("n"));
    attrs.SetParamValue(cprServer, QStringLiteral("h"));
    attrs.SetParamValue(cprUserName, QStringLiteral("u"));
    attrs.SetParamValue(cprPassword, QStringLiteral("p"));
    attrs.SetParamValue(cprReadOnly, QStringLiteral("True"));
    attrs.AttrByParam(cprServer)->ParameterClientName = QStringLiteral("Host");
    // The library path depends on the machine, and blank values are left out of the listing, so
    // the expected line is built from the actual value or dropped.
    const QString vendorLib = attrs.GetParamValue(cprVendorLib);
    const QString vendorLine = vendorLib.isEmpty() ? QString() : QStringLiteral("VendorLib: ") + vendorLib + QStringLiteral("\r\n");
    // By default the listing omits blank values, the password, DriverID, ReadOnly, the application
    // name and technical entries such as ScriptSeparator. Asking for client names turns Server
    // into Host and leaves parameters without one under their own key.
    EXPECT_EQ(attrs.GetAsList(QStringLiteral(": "), {.ClientNames = true}),
              QStringLiteral("Name: n\r\nDatabaseEngine: FD\r\nDatabaseType: ") + DBDrvToStr(ddPGSQL) + QStringLiteral("\r\n") + vendorLine +
                  QStringLiteral("Host: h\r\nPort: 5432\r\nUnknownFormat: BYTEA\r\nCharacterSet: UTF8\r\nUser_Name: u\r\n"));
    // With the options on, the omitted entries appear, including the blank Database and the
    // password in readable form.
    const QString all = attrs.GetAsList(QStringLiteral("="), {.IncludeBlank = true,
                                                              .IncludePassword = true,
                                                              .IncludeDriverID = true,
                                                              .IncludeReadOnly = true,
                                                              .IncludeApp = true,
                                                              .IncludeTechnical = true});
    for (const char* line : {"Server=h\r\n", "Database=\r\n", "Password=p\r\n", "DriverID=PG\r\n", "ReadOnly=True\r\n",
                             "ApplicationName=%AppName% %AppVersion%\r\n", "ScriptSeparator=;\r\n"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(line))) << line;
    rtl::TStringList props;
    props.Add(QStringLiteral("kept"));
    attrs.GetProperties(props, {});
    // GetProperties appends to the list it is given and does not clear it first, so callers that
    // reuse a list must empty it themselves.
    EXPECT_EQ(props[0], u"kept");
    EXPECT_EQ(props[1], u"Name=n");

    rtl::TStringList visible;
    // Passing true leaves out the hidden parameters, here DriverID and DatabaseEngine. The
    // password is not hidden and is exported readable.
    attrs.ExportToList(visible, true);
    EXPECT_EQ(visible.IndexOfName(QStringLiteral("DriverID")), -1);
    EXPECT_EQ(visible.IndexOfName(QStringLiteral("DatabaseEngine")), -1);
    EXPECT_EQ(visible.Values(QStringLiteral("Password")), u"p");
}

TEST_F(DBConnection, DifferencesCompareValuesBothWays)
{
    TConnectionAttrs a;
    a.SetParamValue(cprName, QStringLiteral("one"));
    a.SetParamValue(cprDatabase, QStringLiteral("<FILE>/x.db"));
    a.SetParamValue(cprServer, QStringLiteral("h"));
    a.SetParamValue(cprPassword, QStringLiteral("p"));
    TConnectionAttrDiffs diffs;
    // Comparing a set with itself still yields one difference: the first side is the stored text
    // with its prefix, while the second is read without it. The other parameters, the password
    // among them, are equal.
    a.GetDifferences(a,
                     {.IncludeName = true,
                      .IncludePassword = true,
                      .IncludeDriverID = true,
                      .IncludeReadOnly = true,
                      .IncludeApp = true},
                     diffs);
    ASSERT_EQ(diffs.size(), 1);
    EXPECT_EQ(diffs[0].Parameter, cprDatabase);
    EXPECT_EQ(diffs[0].Value1, u"<FILE>/x.db");
    EXPECT_EQ(diffs[0].Value2, u"/x.db");

    TConnectionAttrs b;
    b.SetParamValue(cprName, QStringLiteral("two"));
    b.SetParamValue(cprServer, QStringLiteral("H"));
    b.SetParamValue(cprPort, QStringLiteral("1"));
    // An empty value on one side and a missing parameter on the other count as equal, so
    // CharacterSet must not turn up below.
    b.SetParamValue(cprCharSet, QString());
    b.SetParamValue(cprPassword, QStringLiteral("p"));
    // With default options the name is not compared, although it differs here. The earlier result
    // is replaced, not extended.
    a.GetDifferences(b, {}, diffs);
    QStringList seen;
    for (const TConnectionAttrDiff& d : diffs)
        seen << ConnectionParameterToStr(d.Parameter) + u'|' + d.Value1 + u'|' + d.Value2;
    // Parameters of the first set come first, then those found only in the second, with an empty
    // first value. Values are compared with case, so h and H differ, unlike in the connection
    // list's search.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Database|<FILE>/x.db|"), QStringLiteral("Server|h|H"),
                                 QStringLiteral("Port||1")}));
}

TEST_F(DBConnection, FillValuesFromListTakesConnectionSettingsOrAll)
{
    rtl::TStringList list;
    for (const char* line : {"Server=s", "Port=1", "Database=d", "ApplicationName=app", "Bogus=b"})
        list.Add(QString::fromLatin1(line));
    // The first switch admits keys beyond the connection settings, here Database and the unknown
    // Bogus; the second adds parameters the set does not have yet. Bogus therefore needs both, and
    // it appears as "=b" because an unknown kind has no key text. Without either switch only
    // Server changes.
    const struct {
        bool all;
        bool force;
        const char* asString;
    } cases[] = {
        {false, false, "Server=s\rDatabase=old\r"},
        {false, true, "Server=s\rDatabase=old\rPort=1\rApplicationName=app\r"},
        {true, false, "Server=s\rDatabase=d\r"},
        {true, true, "Server=s\rDatabase=d\rPort=1\rApplicationName=app\r=b\r"},
    };
    for (const auto& c : cases) {
        // A new set for each row keeps parameters added by one row out of the next.
        TConnectionAttrs attrs;
        attrs.SetParamValue(cprServer, QStringLiteral("old"));
        attrs.SetParamValue(cprDatabase, QStringLiteral("old"));
        attrs.FillValuesFromList(list, c.all, c.force);
        EXPECT_EQ(attrs.AsString(), QString::fromLatin1(c.asString)) << c.all << c.force;
    }
}

TEST_F(DBConnection, TranslatedNamesComeFromTheEvent)
{
    TConnectionAttrs attrs;
    attrs.SetParamValue(cprServer, QStringLiteral("h"));
    attrs.SetParamValue(cprPort, QStringLiteral("1"));
    // The handler changes the name only for Server. For the others it leaves the text as it came,
    // so a client name set before survives the translation.
    attrs.OnTranslateConnectionAttrName = [](TConnectionParameter p, QString& name) {
        if (p == cprServer)
            name = QStringLiteral("Host");
    };
    attrs.Items(1)->ParameterClientName = QStringLiteral("kept");
    attrs.TranslateConnectionAttrNames();
    EXPECT_EQ(attrs.Items(0)->ParameterClientName, u"Host");
    EXPECT_EQ(attrs.Items(1)->ParameterClientName, u"kept");
    attrs.Items(1)->SetParameter(cprApplication);
    // The client name described the old parameter, so changing the kind clears it; translate again
    // after such a change.
    EXPECT_EQ(attrs.Items(1)->ParameterClientName, QString());
}
