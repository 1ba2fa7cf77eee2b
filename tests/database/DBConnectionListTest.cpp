/*
 * Exercises the list of saved database connections: adding by name, the size limit, reordering,
 * search by attributes, streaming and the file, folder and alias listings. Most tests fill a list
 * through Add and then compare names, positions or single attributes. The searches build a wanted
 * attribute set and pass it to FindByAttrs, which answers through its output arguments and gives
 * index -1 when nothing fits. The streaming tests save a list to memory, rewind and load it into
 * another, since reading starts at the stream's current position.
 */
#include "database/xrDBConnectionList.h"

#include "DatabaseTestSupport.h"
#include "platform/components/ObjectBinaryForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/components/ComponentStreaming.h"

namespace {

// Fixes the driver, kind and engine and leaves user, password and connection string empty, so the
// tests that use it vary nothing but the name.
TDBConnectionInfo* addNamed(TDBConnectionInfoList& list, const QString& name)
{
    return list.Add(name, QString(), QString(), QString(), ddSQLite, dntFile, dbtFireDAC);
}

// Gives the names in list order and in their stored spelling, so a comparison also shows which of
// two names differing in case has survived.
QStringList names(const TDBConnectionInfoList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i)->Name();
    return out;
}

} // namespace

TEST(DBConnectionList, AddReplacesSameNameAndKeepsMaxCount)
{
    TDBConnectionInfoList list;
    for (int i = 0; i < 3; ++i)
        addNamed(list, QStringLiteral("c%1").arg(i));
    // "C0" equals "c0" without regard to case: the old entry at index 0 goes and the new one is
    // appended, which gives c1, c2, C0.
    addNamed(list, QStringLiteral("C0"));
    EXPECT_EQ(names(list), (QStringList{"c1", "c2", "C0"}));

    TDBConnectionInfoList full;
    // The limit is 60 by default. The 61st Add pushes out the oldest entry, n0, so n1 moves to
    // index 0 and n60 ends up at index 59.
    for (int i = 0; i < 61; ++i)
        addNamed(full, QStringLiteral("n%1").arg(i));
    ASSERT_EQ(full.Count(), 60);
    EXPECT_EQ(full.Items(0)->Name(), u"n1");
    EXPECT_EQ(full.Items(59)->Name(), u"n60");

    // With KeepMaxCount off, Add no longer drops the oldest entry and the list may grow past its
    // limit.
    full.KeepMaxCount = false;
    addNamed(full, QStringLiteral("extra"));
    EXPECT_EQ(full.Count(), 61);
}

TEST(DBConnectionList, MaxCountClampsAndDropsNewest)
{
    struct Case {
        int set;
        int expected;
    };
    // The limit is held between 4 and 254: 2 becomes 4, 300 becomes 254, and 254 itself is
    // accepted unchanged.
    for (const Case& c : {Case{10, 10}, Case{2, 4}, Case{300, 254}, Case{254, 254}}) {
        TDBConnectionInfoList list;
        for (int i = 0; i < 12; ++i)
            addNamed(list, QStringLiteral("n%1").arg(i));
        // Selecting the last of the 12 entries forces the selection to move whenever the list
        // shrinks.
        list.SetItemIndex(11);
        list.SetMaxCount(c.set);
        EXPECT_EQ(list.MaxCount(), c.expected) << c.set;
        // Lowering the limit cuts from the end, unlike Add, which drops from the front. With a
        // limit of 10, entries n0 to n9 remain and the selection goes from 11 to 9; with 254
        // nothing is cut and it stays at 11.
        EXPECT_EQ(list.Count(), std::min(12, c.expected)) << c.set;
        EXPECT_EQ(list.Items(0)->Name(), u"n0");
        EXPECT_EQ(list.ItemIndex(), list.Count() - 1);
    }
}

TEST(DBConnectionList, InsertUniqueDescrIndexOfNameAndMoves)
{
    TDBConnectionInfoList list;
    addNamed(list, QStringLiteral("Db001"));
    addNamed(list, QStringLiteral("db002"));
    // An unknown driver and no base text give the base "Db". Db001 and db002 are both taken, as
    // case does not count, so the answer is Db003.
    EXPECT_EQ(list.GetUniqueDescr(ddUnknown, QString()), u"Db003");
    // A base text that is passed in wins over the one belonging to the driver.
    EXPECT_EQ(list.GetUniqueDescr(ddSQLite, QStringLiteral("Db")), u"Db003");
    // The number depends on the names with the same base, not on the count of entries: nothing
    // here starts with the PostgreSQL base, so numbering starts at 001.
    EXPECT_EQ(list.GetUniqueDescr(ddPGSQL, QString()), TDBConnectionInfoList::GetBaseDescr(ddPGSQL) + "001");

    // Insert keeps a second definition of the same name; the search finds the newer place.
    list.Insert(0, QStringLiteral("db002"), QString(), QString(), QString(), ddFB, dntFile, dbtIB);
    EXPECT_EQ(names(list), (QStringList{"db002", "Db001", "db002"}));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("DB002")), 2);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("none")), -1);
    // Past the end it is Add, with its removal by name.
    list.Insert(9, QStringLiteral("DB001"), QString(), QString(), QString(), ddFB, dntFile, dbtIB);
    // Db001 at index 1 is removed and DB001 goes to the end. The two db002 entries stay, because
    // only the name being added is looked for.
    EXPECT_EQ(names(list), (QStringList{"db002", "db002", "DB001"}));

    // The inserted Firebird db002 goes from the front to the end; the two entries behind it each
    // move up one place.
    list.MoveItem(0, list.Count() - 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(2)->DBInterface(), dbtIB);
    EXPECT_EQ(list.Items(2)->DBDriver(), ddFB);
    list.MoveItem(2, 0);
    EXPECT_EQ(list.Items(0)->DBDriver(), ddFB);
    // Before the swap the order is db002 (Firebird), db002 (SQLite), DB001. Only the two ends
    // change places, so the Firebird db002 is last again.
    list.SwapItems(0, 2);
    EXPECT_EQ(names(list), (QStringList{"DB001", "db002", "db002"}));
    EXPECT_EQ(list.Items(2)->DBDriver(), ddFB);
}

TEST(DBConnectionList, DefinitionSettersFollowTheConnectionString)
{
    dbtest::PrivateConfig config;
    TDBConnectionInfoList list;
    const QString text = QStringLiteral("Provider=SQLOLEDB;User ID='sa';Password=\"s3\";");
    // Add calls the user and password setters after the connection string's: empty ones win.
    TDBConnectionInfo* info = list.Add(QStringLiteral("x"), QString(), QString(), text, ddMSSQL, dntAlias, dbtADO);
    EXPECT_EQ(info->User_Name(), u"");
    // Clearing first makes the next call a change of value and not a repeat of the text that Add
    // was given. The string is then taken apart and its user and password replace the empty ones.
    info->SetConnectionString(QString());
    info->SetConnectionString(text);
    // Single and double quotes around a value are both removed: 'sa' gives sa and "s3" gives s3.
    EXPECT_EQ(info->User_Name(), u"sa");
    EXPECT_EQ(info->Password(), u"s3");
    // A password taken from the connection string goes into Password but leaves TempPassword
    // empty.
    EXPECT_EQ(info->TempPassword, u"");
    EXPECT_EQ(info->ConnectionAttrs()->GetParamValue(cprDbKind), u"Alias");
    info->SetTemporary(true);
    info->SetName(QStringLiteral("y"));
    // Giving a definition a new name ends its temporary state.
    EXPECT_FALSE(info->Temporary());
}

namespace {

// A FireDAC set with the given attributes on top of its template.
void fill(TConnectionAttrs& attrs, TDBDrv drv, std::initializer_list<std::pair<TConnectionParameter, QString>> values)
{
    // Initialize has to come first, because it rebuilds the set from the template and discards
    // values set earlier.
    attrs.Initialize(dbtFireDAC, drv, dntUnknown);
    for (const auto& [p, v] : values)
        attrs.SetParamValue(p, v);
}

} // namespace

TEST(DBConnectionList, FindByAttrsLooseMode)
{
    TDBConnectionInfoList list;
    auto add = [&](const QString& name, const QString& server, const QString& db, const QString& user) {
        TConnectionAttrs a;
        fill(a, ddPGSQL, {{cprName, name}, {cprServer, server}, {cprDatabase, db}, {cprUserName, user}});
        list.Add(a);
    };
    add("first", "h1", "sales", "ann");
    add("second", "h2", "sales", "bob");
    // Apart from its name, this entry differs from the first one only in letter case, so a search
    // for h1 and sales has two candidates.
    add("third", "H1", "SALES", "ann");

    struct Case {
        const char* label;
        QString name, server, db, user;
        bool checkName;
        int expected;
    };
    // A name that is found decides alone: SECOND gives index 1 although server and database are
    // "zz". Otherwise the attributes are compared from the end of the list, so h1 and sales give
    // index 2, not 0. An empty wanted user matches ann, but bob does not.
    const Case cases[] = {
        {"by name, any case", "SECOND", "zz", "zz", "", false, 1},
        {"unknown name falls through to attributes, newest first", "none", "h1", "sales", "", false, 2},
        {"unknown name with name check finds nothing", "none", "h1", "sales", "", true, -1},
        {"user must match", "", "h1", "sales", "bob", false, -1},
        {"server and database compared without case", "", "h2", "Sales", "BOB", false, 1},
        {"another database", "", "h1", "stock", "", false, -1},
    };
    for (const Case& c : cases) {
        TConnectionAttrs wanted;
        fill(wanted, ddPGSQL, {{cprName, c.name}, {cprServer, c.server}, {cprDatabase, c.db}, {cprUserName, c.user}});
        TDBConnectionInfo* found = nullptr;
        // Starting from an index that is no valid answer shows that FindByAttrs writes -1 itself
        // when nothing is found.
        int index = 99;
        rtl::TComponent* ref = nullptr;
        list.FindByAttrs(wanted, false, c.checkName, found, index, ref);
        EXPECT_EQ(index, c.expected) << c.label;
        EXPECT_EQ(found != nullptr, c.expected >= 0) << c.label;
    }

    // Server and database fit the first and third entries, but their driver is PostgreSQL, so the
    // MySQL set finds nothing.
    TConnectionAttrs otherDriver;
    fill(otherDriver, ddMYSQL, {{cprServer, "h1"}, {cprDatabase, "sales"}});
    TDBConnectionInfo* found = nullptr;
    int index = 0;
    rtl::TComponent* ref = nullptr;
    list.FindByAttrs(otherDriver, false, false, found, index, ref);
    EXPECT_EQ(index, -1);
}

TEST(DBConnectionList, FindByAttrsAdoDriverTest)
{
    TDBConnectionInfoList list;
    list.Add(QStringLiteral("text"), {}, {}, {}, ddTXT, dntFolder, dbtADO)->ConnectionAttrs()->SetParamValue(
        cprDatabase, QStringLiteral("/data/texts"));
    list.Add(QStringLiteral("paradox"), {}, {}, {}, ddPDOX, dntFolder, dbtADO)->ConnectionAttrs()->SetParamValue(
        cprDatabase, QStringLiteral("/data/px"));
    struct Case {
        const char* label;
        QString db, format;
        int expected;
    };
    // The format text picks the driver and the folder must fit as well: .txt stands for the text
    // driver, whose entry has another folder, so the last row finds nothing.
    const Case cases[] = {
        {".csv counts as text", "/data/texts", ".csv", 0},
        {"Paradox by .db", "/data/px", ".db", 1},
        {"Paradox by format name", "/data/px", "Paradox 7.x", 1},
        {"text format against the Paradox folder", "/data/px", ".txt", -1},
    };
    for (const Case& c : cases) {
        TConnectionAttrs wanted;
        // The wanted set is made for Excel, which neither entry uses, so a match can only come
        // from the format text set below.
        wanted.Initialize(dbtADO, ddExcel, dntFolder);
        wanted.SetParamValue(cprDatabase, c.db);
        wanted.SetParamValue(cprSpecificFormat, c.format);
        TDBConnectionInfo* found = nullptr;
        int index = 0;
        rtl::TComponent* ref = nullptr;
        list.FindByAttrs(wanted, false, false, found, index, ref);
        EXPECT_EQ(index, c.expected) << c.label;
    }
}

TEST(DBConnectionList, FindByAttrsStrictMode)
{
    dbtest::PrivateConfig config;
    TDBConnectionInfoList list;
    TConnectionAttrs listed;
    fill(listed, ddPGSQL,
         {{cprName, "a"}, {cprServer, "h"}, {cprDatabase, "d"}, {cprUserName, "u"}, {cprPassword, "p1"},
          {cprApplication, "one"}, {cprConnectionString, ""}});
    list.Add(listed);

    struct Case {
        const char* label;
        TConnectionParameter param;
        QString value;
        bool checkName;
        bool found;
    };
    // Each row changes one parameter of an exact copy. Password and application may differ, and so
    // may the name unless it is checked. The server must agree apart from case, and a connection
    // string given on one side only does not prevent a match.
    const Case cases[] = {
        {"password differs", cprPassword, "other", false, true},
        {"application differs", cprApplication, "two", false, true},
        {"name differs without name check", cprName, "b", false, true},
        {"name differs with name check", cprName, "b", true, false},
        {"server differs", cprServer, "h2", false, false},
        {"server differs only in case", cprServer, "H", false, true},
        {"one connection string empty", cprConnectionString, "Server=h;", false, true},
    };
    for (const Case& c : cases) {
        TConnectionAttrs wanted;
        // The copy is taken anew for each row, so a change made for one row does not leak into the
        // next.
        wanted.Assign(list.Items(0)->ConnectionAttrs());
        wanted.SetParamValue(c.param, c.value);
        TDBConnectionInfo* found = nullptr;
        int index = 0;
        rtl::TComponent* ref = nullptr;
        list.FindByAttrs(wanted, true, c.checkName, found, index, ref);
        EXPECT_EQ(found != nullptr, c.found) << c.label;
    }
}

TEST(DBConnectionList, StreamKeepsPasswordProtectedAndUpgradesTemplates)
{
    dbtest::PrivateConfig config;
    TDBConnectionInfoList list;
    TDBConnectionInfo* info =
        list.Add(QStringLiteral("pg"), QStringLiteral("tly"), QStringLiteral("secret-pw"), QString(), ddPGSQL, dntAlias,
                 dbtFireDAC);
    // A nested list with one statement shows that collections inside an item travel with it.
    info->SQLLists()->Add(TSQLList(), 7);
    info->SQLLists()->Items(0)->SQLList()->Add(QStringLiteral("select 1"), 8);
    // A SQLite definition saved before its template had ForeignKeys.
    TDBConnectionInfo* old = list.Add(QStringLiteral("lite"), {}, {}, {}, ddSQLite, dntFile, dbtFireDAC);
    old->ConnectionAttrs()->DeleteParam(cprForeignKeys);
    old->ConnectionAttrs()->SetParamValue(cprDatabase, QStringLiteral("/tmp/a.db"));
    list.SetMaxCount(20);
    list.SetReserved5(QStringLiteral("kept"));

    rtl::TMemoryStream stream;
    list.SaveToStream(stream);
    const QByteArray bytes = stream.Data();
    EXPECT_TRUE(bytes.startsWith("TPF0"));
    EXPECT_FALSE(bytes.contains("secret-pw"));
    // The stream may hold text as UTF-16, so the password is searched for in that form too: 9 code
    // units of 2 bytes are 18 bytes.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(u"secret-pw"), 18)));
    // The parameter that carries the password into the stream exists only while saving; afterwards
    // the saved list must be free of it.
    EXPECT_EQ(info->ConnectionAttrs()->AttrByParam(cprPassKey), nullptr);

    TDBConnectionInfoList read;
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->Name(), u"pg");
    EXPECT_EQ(read.Items(0)->Password(), u"secret-pw");
    // Loading fills TempPassword along with Password.
    EXPECT_EQ(read.Items(0)->TempPassword, u"secret-pw");
    EXPECT_EQ(read.Items(0)->User_Name(), u"tly");
    EXPECT_EQ(read.Items(0)->ConnectionAttrs()->AttrByParam(cprPassKey), nullptr);
    ASSERT_EQ(read.Items(0)->SQLLists()->Count(), 1);
    EXPECT_EQ(read.Items(0)->SQLLists()->Items(0)->SQLList()->Items(0)->Text(), u"select 1");
    // Loading adds the parameter that the saved definition lacked, with its template value "On",
    // and keeps the database path that was saved.
    EXPECT_EQ(read.Items(1)->ConnectionAttrs()->GetParamValue(cprForeignKeys), u"On");
    EXPECT_EQ(read.Items(1)->DBName(), u"/tmp/a.db");
    // The list's own settings are not part of the stream; only its items are.
    EXPECT_EQ(read.MaxCount(), 60);
}

TEST(DBConnectionList, ForeignStreamRaisesAndLeavesTheList)
{
    TDBConnectionInfoList list;
    addNamed(list, QStringLiteral("keep"));
    rtl::TComponent other;
    rtl::TMemoryStream stream;
    // This is a well-formed component stream whose root is of another class, so the refusal comes
    // from the class check and not from the format. The text further down fails before that point.
    rtl::WriteComponent(stream, other);
    stream.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(stream), rtl::EReadError);
    rtl::TMemoryStream garbage;
    garbage.WriteBytes("not a stream");
    garbage.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(garbage), rtl::Exception);
    // Both failed loads must leave the existing entry in place, so a bad stream does not cost the
    // user the current list.
    EXPECT_EQ(names(list), (QStringList{"keep"}));
}

TEST(DBConnectionList, Listings)
{
    QTemporaryDir dir;
    TDBConnectionInfoList list;
    auto add = [&](const QString& name, TDBDrv drv, TDbKind kind, const QString& db) {
        // The path is set after Add, through the attributes of the new entry, since Add itself has
        // no argument for it.
        list.Add(name, {}, {}, {}, drv, kind, dbtFireDAC)->ConnectionAttrs()->SetParamValue(cprDatabase, db);
    };
    add("a", ddSQLite, dntFile, "/d/one.db");
    add("b", ddSQLite, dntFile, "/d/ONE.db");
    add("c", ddFB, dntFile, "/d/two.fdb");
    add("d", ddSQLite, dntFolder, dir.path());
    rtl::TStringList out;
    list.GetFileList(QStringLiteral("*.db"), false, out);
    EXPECT_EQ(out.ToQStringList(), (QStringList{"/d/one.db"}));  // once, the list ignores case
    list.GetFileList(ddFB, out);
    // The result holds only the Firebird file: each listing replaces what the string list held
    // before.
    EXPECT_EQ(out.ToQStringList(), (QStringList{"/d/two.fdb"}));
    list.GetFolderList(out);
    EXPECT_EQ(out.ToQStringList(), (QStringList{dir.path()}));
    list.GetAliasList(out, true);
    // Entries of either kind are listed here, the latest added first.
    EXPECT_EQ(out.ToQStringList(), (QStringList{"d", "c", "b", "a"}));
}
