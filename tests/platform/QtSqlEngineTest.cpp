#include "EngineTestSupport.h"

#include "platform/data/QtSqlEngine.h"

using namespace rtl;
using namespace enginetest;

// Qt's Firebird driver attaches with the UTF8 character set whatever the connect
// options ask for; texts of a column in another character set still read right,
// because the server converts them.
TEST(QtSqlEngine, FirebirdAttachesAsUtf8AndConvertsOtherCharacterSets)
{
    TLY_REQUIRE_SERVER("FB");
    TQtSqlConnection connection({QStringLiteral("QIBASE"), {}, -1, setting("FB", "DATABASE"), setting("FB", "USER"),
                                 setting("FB", "PASSWORD"), QStringLiteral("ISC_DPB_LC_CTYPE=WIN1252")});
    dropQuietly(connection, QStringLiteral("tly_win"));
    connection.Execute({QStringLiteral("create table tly_win (t varchar(10) character set win1252)"), {}});
    TStatement insert{QStringLiteral("insert into tly_win values (?)"), {}};
    insert.Values.push_back({ftWideString, QStringLiteral("caf\u00e9 \u20ac")});
    connection.Execute(insert);
    TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(QStringLiteral("select t, (select c.rdb$character_set_name from mon$attachments a "
                               "join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id "
                               "where a.mon$attachment_id = current_connection) as cs, octet_length(t) as n "
                               "from tly_win"));
    data.Open();
    EXPECT_EQ(data.Fields(0)->AsString(), QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_EQ(data.Fields(1)->AsString().trimmed(), QStringLiteral("UTF8"));
    EXPECT_EQ(data.Fields(2)->AsInteger(), 6);  // one byte per character in the column's own set
}
