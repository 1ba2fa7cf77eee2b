/*
 * Checks the older connection and history lists on their own and as the source for the current
 * ones. The stream tests turn component text into binary with Free Pascal, load it into a
 * TxrDBInfoList, TxrSQLList or TSQLList, and then pass the older connection list to
 * TDBConnectionInfoList through Assign. The other tests build their lists in memory with AddItem
 * and InsertItem and check order, limits, equality, login handling and the mapping of history
 * wrappers. The helpers texts and names flatten a list into strings, so one comparison covers
 * content, order and count.
 */
#include "database/xrDBConnectionList.h"
#include "database/xrLegacyConnections.h"
#include "database/xrSQLHistory.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A stored list of the older form as its program wrote it, in component text. The
// second "Sales" repeats a name; "Pg" is an ADO definition whose login sits in its
// connection string.
const char* const LegacyListText = R"(object TxrDBListWrapper
  DBInfoList = <
    item
      Alias = 'Sales ledger'
      Name = '/data/SALES.FDB'
      UserID = 'SYSDBA'
      Password = 'masterkey'
      DBDrv = ddFB
      NameType = dntFile
      BaseType = dbtIB
      SQLLists = <
        item
          SQLList = <
            item
              Text = 'select * from orders'
              StartDateTime = 45000.5
              ExecTime = 12
              RowsAffected = '0'
              RowsRetrieved = '3'
            end
            item
            end>
          FileName = '/data/orders.sql'
        end>
    end
    item
      Alias = 'Pg'
      Name = 'pgdsn'
      ConString = 'Provider=MSDASQL.1;Data Source=pgdsn;User ID=clerk;Password=s3cret;'
      Drv = 'PostgreSQL Unicode'
      DBDrv = ddPGSQL
      NameType = dntAlias
      BaseType = dbtADO
    end
    item
      Alias = 'Second sales'
      Name = '/data/sales.fdb'
      UserID = 'OTHER'
      DBDrv = ddFB
      NameType = dntFile
      BaseType = dbtIB
    end>
end
)";

// What Free Pascal's ObjectTextToBinary makes of text; skips or fails the test (as the
// checkers rule says) when it cannot.
void freePascalBinary(const char* text, QByteArray& binary)
{
    // The result comes back through a parameter because ASSERT_* needs a function returning void.
    // A failed assertion or a skip leaves only this helper, so each caller has to test
    // HasFatalFailure() and IsSkipped() before it uses the bytes.
    QString error;
    const QString converter =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("objectstream/fpconv.pas")), &error);
    // An empty path without an error text is taken as a missing compiler; an empty path with an
    // error text gets past this and fails the assertion below.
    if (converter.isEmpty() && error.isEmpty())
        TLY_CHECKER_MISSING("fpc");
    ASSERT_FALSE(converter.isEmpty()) << qPrintable(error);
    int status = -1;
    binary = tlytest::runFileConverter(converter, "t2b", QByteArray(text), &status);
    // The converter's output becomes the failure message, so a syntax error in the component text
    // can be read from the test log.
    ASSERT_EQ(status, 0) << binary.constData();
}

// An entry without text yields an empty string and is not skipped, so a blank last entry shows up
// in the expected lists.
QStringList texts(const TSQLList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i)->Text();
    return out;
}

QStringList names(const TxrDBInfoList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i)->Name();
    return out;
}

// User, name type and engine are fixed and the password is left empty, so entries made here differ
// by name alone. Tests that need another login call AddItem themselves.
TxrDBInfo* addFile(TxrDBInfoList& list, const QString& name)
{
    return list.AddItem({.Name = name, .UserID = QStringLiteral("u"), .NameType = dntFile, .BaseType = dbtIB});
}

} // namespace

// The stream comes from Free Pascal's own text-to-binary converter: our reader takes
// what the platform makes of the text, and the current list takes the definitions over.
TEST(LegacyConnections, FreePascalStreamIsReadAndMapped)
{
    QByteArray binary;
    freePascalBinary(LegacyListText, binary);
    // Without this return the test would go on with an empty stream after the helper had already
    // skipped or failed.
    if (HasFatalFailure() || IsSkipped())
        return;

    TxrDBInfoList legacy;
    rtl::TMemoryStream stream(binary);
    legacy.LoadFromStream(stream);
    // Loading keeps both spellings of the sales file, in stream order; the repeated name is
    // dropped only when the current list takes the entries over.
    ASSERT_EQ(names(legacy), (QStringList{"/data/SALES.FDB", "pgdsn", "/data/sales.fdb"}));
    const TxrDBInfo& sales = *legacy.Items(0);
    EXPECT_EQ(sales.Password(), u"masterkey");
    EXPECT_NE(sales.StoredPassword(), u"masterkey");
    EXPECT_EQ(sales.DBDrv(), ddFB);
    ASSERT_EQ(sales.SQLLists()->Count(), 1);
    EXPECT_EQ(sales.SQLLists()->Items(0)->FileName(), u"/data/orders.sql");
    // The login in an ADO connection string is taken into the user and password fields.
    const TxrDBInfo& pg = *legacy.Items(1);
    EXPECT_EQ(pg.UserID(), u"clerk");
    EXPECT_EQ(pg.Password(), u"s3cret");
    EXPECT_EQ(pg.BaseType(), dbtADO);

    TDBConnectionInfoList list;
    list.Assign(&legacy);
    // Three definitions become two: "/data/sales.fdb" equals "/data/SALES.FDB" but for case, and
    // the earlier one stays, although the later one has another user.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.MaxCount(), 60);
    struct Case {
        const char* name;
        const char* database;
        const char* user;
        const char* password;
        const char* dbType;
        const char* engine;
        const char* kind;
    };
    // The name comes from the Name field, not from Alias ("Sales ledger" appears nowhere). ddFB
    // and ddPGSQL give the database type, dbtIB and dbtADO the engine, dntFile and dntAlias the
    // kind.
    const Case cases[] = {
        {"/data/SALES.FDB", "/data/SALES.FDB", "SYSDBA", "masterkey", "FIREBIRD", "Interbase", "File"},
        {"pgdsn", "pgdsn", "clerk", "s3cret", "POSTGRESQL", "ADO", "Alias"},
    };
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const TDBConnectionInfo& info = *list.Items(i);
        EXPECT_EQ(info.Name(), QString::fromUtf8(c.name));
        EXPECT_EQ(info.DBName(), QString::fromUtf8(c.database));
        EXPECT_EQ(info.User_Name(), QString::fromUtf8(c.user));
        EXPECT_EQ(info.Password(), QString::fromUtf8(c.password)) << c.name;
        const TConnectionAttr* stored = info.ConnectionAttrs()->AttrByParam(cprPassword);
        ASSERT_NE(stored, nullptr);
        // The check for a non-empty value gives the next one its meaning: an empty stored value
        // would also not contain the password.
        EXPECT_FALSE(stored->StoredValue().isEmpty());
        EXPECT_FALSE(stored->StoredValue().contains(QString::fromUtf8(c.password))) << c.name;
        EXPECT_EQ(info.ConnectionAttrs()->GetParamValue(cprDbType), QString::fromUtf8(c.dbType)) << c.name;
        EXPECT_EQ(info.ConnectionAttrs()->GetParamValue(cprDbEngine), QString::fromUtf8(c.engine)) << c.name;
        EXPECT_EQ(info.ConnectionAttrs()->GetParamValue(cprDbKind), QString::fromUtf8(c.kind)) << c.name;
        EXPECT_TRUE(info.TransactionSupport());
        EXPECT_TRUE(info.UseDDLTransactions);
        // The component text holds no creation time, so a value above zero must have been set
        // while the entry was taken over.
        EXPECT_GT(info.Created(), 0);
    }
    EXPECT_EQ(list.Items(1)->ConnectionString(),
              u"Provider=MSDASQL.1;Data Source=pgdsn;User ID=clerk;Password=s3cret;");
    const TSQLList& history = *list.Items(0)->SQLLists()->Items(0)->SQLList();
    // The second history item in the text has no properties at all; it still survives both steps
    // as an entry with empty text.
    EXPECT_EQ(texts(history), (QStringList{"select * from orders", ""}));
    EXPECT_EQ(history.Items(0)->ExecTime(), 12);
    EXPECT_EQ(history.Items(0)->StartDateTime(), 45000.5);
    EXPECT_EQ(history.Items(0)->RowsRetrieved(), u"3");
    // In the stream the file name belongs to the wrapper around the history; after the mapping the
    // history list itself reports it.
    EXPECT_EQ(history.FileName(), u"/data/orders.sql");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("legacy.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(binary);
    // Closing flushes QFile's buffer; the probe opens the file by its path and could otherwise
    // find it incomplete.
    out.close();
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ReadLegacyConnectionList"), {file}),
              (QStringList{"/data/SALES.FDB\tInterbase\tFIREBIRD\t/data/SALES.FDB\tSYSDBA\tpassword set",
                           "pgdsn\tADO\tPOSTGRESQL\tpgdsn\tclerk\tpassword set"}));
}

// A history file of the older form has the current form's shape and reads into it.
TEST(LegacyConnections, FreePascalHistoryStreamReadsIntoTheCurrentList)
{
    const char* const text = R"(object TxrListWrapper
  SQLList = <
    item
      Text = 'select 1'
      ExecTime = 5
    end
    item
      Text = 'select 2'
      RowsAffected = '4'
    end
    item
    end>
end
)";
    QByteArray binary;
    freePascalBinary(text, binary);
    if (HasFatalFailure() || IsSkipped())
        return;
    TSQLList list;
    rtl::TMemoryStream stream(binary);
    list.LoadFromStream(stream);
    EXPECT_EQ(texts(list), (QStringList{"select 1", "select 2", ""}));
    EXPECT_EQ(list.Items(0)->ExecTime(), 5);
    EXPECT_EQ(list.Items(1)->RowsAffected(), u"4");

    // The legacy list reads the same stream, and what it writes reads back in both.
    TxrSQLList legacy;
    // A second stream over the same bytes starts at position 0, while the first has already been
    // read.
    rtl::TMemoryStream again(binary);
    legacy.LoadFromStream(again);
    ASSERT_EQ(legacy.Count(), 3);
    EXPECT_EQ(legacy.Items(0)->Text(), u"select 1");
    EXPECT_EQ(legacy.Items(0)->ExecTime(), 5);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.sql"));
    legacy.SaveToFile(file);
    TSQLList current;
    current.LoadFromFile(file);
    EXPECT_EQ(texts(current), (QStringList{"select 1", "select 2", ""}));
    TxrSQLList legacyAgain;
    legacyAgain.LoadFromFile(file);
    EXPECT_EQ(legacyAgain.Items(1)->RowsAffected(), u"4");
    EXPECT_EQ(legacyAgain.Count(), 3);
}

// Feeds a connection list the stream of a history list. The load must throw before it touches the
// existing entries, so "/kept.gdb" is still there afterwards.
TEST(LegacyConnections, OtherStreamsAreRefusedAndTheListKept)
{
    TxrDBInfoList legacy;
    addFile(legacy, QStringLiteral("/kept.gdb"));
    TxrListWrapper history;
    rtl::TMemoryStream stream;
    history.SQLList()->SaveToStream(stream);
    // Writing leaves the position at the end. Without the rewind the load would fail for lack of
    // data and not because of the foreign content.
    stream.SetPosition(0);
    EXPECT_THROW(legacy.LoadFromStream(stream), rtl::EReadError);
    EXPECT_EQ(names(legacy), (QStringList{"/kept.gdb"}));
}

// No DBDrv is passed, so AddItem has to derive it. With dbtIB the extension decides regardless of
// case: .fdb gives ddFB, .gdb and .ib give ddIB. With dbtBDE the same .fdb name gives ddBdeStd, so
// the engine is looked at first.
TEST(LegacyConnections, KindFromTheInterBaseFileExtension)
{
    struct Case {
        const char* name;
        TDbEngine engine;
        TDBDrv expected;
    };
    const Case cases[] = {
        {"/db/EMPLOYEE.FDB", dbtIB, ddFB},
        {"/db/employee.fdb", dbtIB, ddFB},
        {"/db/employee.gdb", dbtIB, ddIB},
        {"/db/employee.ib", dbtIB, ddIB},
        {"/db/employee.fdb", dbtBDE, ddBdeStd},
    };
    for (const Case& c : cases) {
        TxrDBInfoList list;
        const TxrDBInfo* info =
            list.AddItem({.Name = QString::fromUtf8(c.name), .NameType = dntFile, .BaseType = c.engine});
        EXPECT_EQ(info->DBDrv(), c.expected) << c.name << ' ' << c.engine;
    }
}

// The older list frees its oldest definitions; the current one drops its newest.
TEST(LegacyConnections, MaxCountFreesTheOldest)
{
    TxrDBInfoList list;
    EXPECT_EQ(list.MaxCount(), 60);
    EXPECT_EQ(list.ItemIndex(), -1);
    for (int i = 1; i <= 12; ++i)
        addFile(list, QStringLiteral("/db%1.gdb").arg(i));
    // Lowering the limit trims at once: of 12 entries the first two go, which leaves /db3 to
    // /db12.
    list.SetMaxCount(10);
    EXPECT_EQ(names(list), (QStringList{"/db3.gdb", "/db4.gdb", "/db5.gdb", "/db6.gdb", "/db7.gdb", "/db8.gdb",
                                        "/db9.gdb", "/db10.gdb", "/db11.gdb", "/db12.gdb"}));
    // Adding to a full list frees one entry from the front: /db3 goes, /db13 comes last and the
    // count stays at 10.
    addFile(list, QStringLiteral("/db13.gdb"));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Items(0)->Name(), u"/db4.gdb");
    EXPECT_EQ(list.Items(9)->Name(), u"/db13.gdb");

    struct Case {
        int value;
        int expected;
    };
    // The limit is held within 4 to 254: 1 is raised to 4, 300 is cut to 254, and both bounds are
    // accepted as they are.
    for (const Case& c : {Case{1, 4}, Case{4, 4}, Case{300, 254}, Case{254, 254}}) {
        TxrDBInfoList l;
        l.SetMaxCount(c.value);
        EXPECT_EQ(l.MaxCount(), c.expected) << c.value;
    }

    TxrDBInfoList unbounded;
    unbounded.SetMaxCount(4);
    // With KeepMaxCount off the limit of 4 remains set but is not applied, so all six entries
    // stay.
    unbounded.KeepMaxCount = false;
    for (int i = 0; i < 6; ++i)
        addFile(unbounded, QStringLiteral("/u%1.gdb").arg(i));
    EXPECT_EQ(unbounded.Count(), 6);
}

// Name, user, password and Drv all count for equality. "  /A.GDB " with "DRV" matches "/a.gdb"
// with "drv", so the old entry goes and the new one is put last under its own spelling, without
// the blanks. A different user or password alone makes it a separate entry, even under the same
// name.
TEST(LegacyConnections, AddItemReplacesOnlyAnEqualDefinition)
{
    struct Case {
        const char* label;
        const char* name;
        const char* user;
        const char* password;
        const char* drv;
        QStringList expected;
    };
    const Case cases[] = {
        {"equal but for case and blanks", "  /A.GDB ", "u", "p", "DRV", {"/b.gdb", "/A.GDB"}},
        {"another user", "/a.gdb", "v", "p", "drv", {"/a.gdb", "/b.gdb", "/a.gdb"}},
        {"another password", "/a.gdb", "u", "q", "drv", {"/a.gdb", "/b.gdb", "/a.gdb"}},
    };
    for (const Case& c : cases) {
        TxrDBInfoList list;
        list.AddItem({.Name = QStringLiteral("/a.gdb"), .UserID = QStringLiteral("u"), .Password = QStringLiteral("p"),
                      .Drv = QStringLiteral("drv"), .NameType = dntFile, .BaseType = dbtIB});
        list.AddItem(
            {.Name = QStringLiteral("/b.gdb"), .UserID = QStringLiteral("u"), .NameType = dntFile, .BaseType = dbtIB});
        TxrDBInfo* added = list.AddItem({.Name = QString::fromUtf8(c.name), .UserID = QString::fromUtf8(c.user),
                                         .Password = QString::fromUtf8(c.password), .Drv = QString::fromUtf8(c.drv),
                                         .NameType = dntFile, .BaseType = dbtIB});
        EXPECT_EQ(names(list), c.expected) << c.label;
        EXPECT_EQ(added->Password(), QString::fromUtf8(c.password)) << c.label;
        EXPECT_EQ(added->TempPassword, QString::fromUtf8(c.password)) << c.label;
        EXPECT_EQ(list.IndexOf(added), list.Count() - 1) << c.label;
    }
}

TEST(LegacyConnections, InsertSwapAndMove)
{
    TxrDBInfoList list;
    for (const char* n : {"/a.gdb", "/b.gdb", "/c.gdb"})
        addFile(list, QString::fromUtf8(n));
    // An insertion inside the list keeps the leading blank of the name, unlike AddItem, which
    // trims it.
    list.InsertItem(1, {.Name = QStringLiteral(" /x.gdb"), .NameType = dntFile, .BaseType = dbtIB});
    EXPECT_EQ(names(list), (QStringList{"/a.gdb", " /x.gdb", "/b.gdb", "/c.gdb"}));
    // Index 9 lies past the end of four entries, so the item is appended, and here the blank is
    // trimmed as with AddItem.
    list.InsertItem(9, {.Name = QStringLiteral(" /z.gdb"), .NameType = dntFile, .BaseType = dbtIB});
    EXPECT_EQ(names(list).last(), u"/z.gdb");
    list.SwapItems(0, 2);
    EXPECT_EQ(names(list), (QStringList{"/b.gdb", " /x.gdb", "/a.gdb", "/c.gdb", "/z.gdb"}));
    list.SwapItems(2, 2);
    EXPECT_EQ(list.Count(), 5);
    // The target is the position after the move: "/b.gdb" goes from 0 to 4 and the entries between
    // shift down by one.
    list.MoveItem(0, 4);
    EXPECT_EQ(names(list), (QStringList{" /x.gdb", "/a.gdb", "/c.gdb", "/z.gdb", "/b.gdb"}));
    list.MoveItem(3, 0);
    EXPECT_EQ(names(list), (QStringList{"/z.gdb", " /x.gdb", "/a.gdb", "/c.gdb", "/b.gdb"}));
    // An index past the end is cut to the last entry, 4 of five.
    list.SetItemIndex(99);
    EXPECT_EQ(list.ItemIndex(), 4);
    list.InsertItem(-5, {.Name = QStringLiteral("/first.gdb"), .NameType = dntFile, .BaseType = dbtIB});
    EXPECT_EQ(names(list).first(), u"/first.gdb");

    TxrDBInfoList other;
    const TxrDBInfo* same = addFile(other, QStringLiteral("/a.gdb"));
    // IndexOf compares content, not pointers: the object belongs to another list, yet its equal is
    // found at 3, after "/first.gdb", "/z.gdb" and " /x.gdb". The next definition differs in its
    // password only and is not found.
    EXPECT_EQ(list.IndexOf(same), 3);
    const TxrDBInfo* differs = other.AddItem({.Name = QStringLiteral("/a.gdb"), .UserID = QStringLiteral("u"),
                                              .Password = QStringLiteral("p"), .NameType = dntFile, .BaseType = dbtIB});
    EXPECT_EQ(list.IndexOf(differs), -1);
}

TEST(LegacyConnections, PasswordIsScrambledAndTheLoginFollowsTheConnectionString)
{
    TxrDBInfoList list;
    TxrDBInfo* info = list.AddItem({.Name = QStringLiteral("dsn"), .NameType = dntAlias, .BaseType = dbtADO});
    EXPECT_EQ(info->Password(), u"");
    // An empty password is stored as empty, not as scrambled text.
    EXPECT_EQ(info->StoredPassword(), u"");
    info->SetPassword(QStringLiteral("pw"));
    EXPECT_EQ(info->Password(), u"pw");
    EXPECT_NE(info->StoredPassword(), u"pw");
    // Scrambling keeps the length, so two characters stay two.
    EXPECT_EQ(info->StoredPassword().size(), 2);
    // Setting the connection string overwrites the login fields, including the password set above;
    // the quotes around the values, single or double, are not taken over.
    info->SetConString(QStringLiteral("DSN=dsn;UID='ann';PWD=\"xy\";"));
    EXPECT_EQ(info->UserID(), u"ann");
    EXPECT_EQ(info->Password(), u"xy");
    // The other direction: a new user is written back into the string without the old quotes, and
    // the PWD part keeps its own.
    info->SetUserID(QStringLiteral("bob"));
    EXPECT_EQ(info->ConString(), u"DSN=dsn;UID=bob;PWD=\"xy\";");
}

TEST(LegacyConnections, HistoryMapsIntoTheCurrentClasses)
{
    TxrSQLLists legacy;
    auto* wrapper = static_cast<TxrSQLListWrapper*>(legacy.Add());
    wrapper->SQLList()->AddItem(QStringLiteral("select 1"), 8);
    wrapper->SQLList()->AddItem(QStringLiteral("select 2"), 8);
    wrapper->SQLList()->Items(1)->SetExecTime(7);
    wrapper->SQLList()->SetFileDate(44000);
    wrapper->SetFileName(QStringLiteral("/nowhere/wrapper.sql"));
    wrapper->Tag = 9;

    TSQLLists lists;
    lists.Assign(&legacy);
    ASSERT_EQ(lists.Count(), 1);
    const TSQLList& list = *lists.Items(0)->SQLList();
    // Only two texts were added, but the current list ends with an additional entry with empty
    // text; the free list further down shows the same.
    EXPECT_EQ(texts(list), (QStringList{"select 1", "select 2", ""}));
    EXPECT_EQ(list.Items(1)->ExecTime(), 7);
    EXPECT_EQ(list.FileName(), u"/nowhere/wrapper.sql");
    EXPECT_EQ(list.Tag, 9);

    // A list inside a wrapper brings the wrapper's Tag; a free one leaves Tag alone.
    TSQLList fromWrapped;
    fromWrapped.Tag = 3;
    fromWrapped.Assign(wrapper->SQLList());
    EXPECT_EQ(fromWrapped.Tag, 9);
    // The date set on the list has survived SetFileName on the wrapper, which was called after it.
    EXPECT_EQ(fromWrapped.FileDate(), 44000);
    TxrSQLList free;
    free.AddItem(QStringLiteral("select 3"), 8);
    TSQLList fromFree;
    fromFree.Tag = 3;
    fromFree.ItemIndex = 0;
    fromFree.Assign(&free);
    EXPECT_EQ(fromFree.Tag, 3);
    // Assign resets the selection to -1, although index 0 was set before.
    EXPECT_EQ(fromFree.ItemIndex, -1);
    EXPECT_EQ(texts(fromFree), (QStringList{"select 3", ""}));

    // Legacy to legacy: the wrapper's FileName comes from the source's list, or from the
    // source wrapper when its list has none (as after reading a stream).
    TxrSQLLists copy;
    copy.AddItem(*wrapper);
    EXPECT_EQ(copy.Items(0)->FileName(), u"/nowhere/wrapper.sql");
    TxrSQLListWrapper assigned(nullptr);
    assigned.Assign(wrapper);
    EXPECT_EQ(assigned.FileName(), u"/nowhere/wrapper.sql");
    EXPECT_EQ(assigned.Tag, 9);
    wrapper->SQLList()->SetFileName(QStringLiteral("/nowhere/list.sql"));
    assigned.Assign(wrapper);
    // Once the source's list has a name of its own, it wins over the wrapper's name, which was
    // used in the assignment before.
    EXPECT_EQ(assigned.FileName(), u"/nowhere/list.sql");
    EXPECT_TRUE(wrapper->SQLList()->CheckFileDate);
    // Naming the list itself does reset its date: the 44000 from above is now 0.
    EXPECT_EQ(wrapper->SQLList()->FileDate(), 0);
    TSQL current(nullptr);
    // Conversion runs one way only: an older history entry refuses a current TSQL as its source.
    EXPECT_THROW(wrapper->SQLList()->Items(0)->Assign(&current), rtl::EConvertError);
}
