/*
 * Checks the list of past SQL texts: how it orders, merges and limits its entries, and how it is
 * copied and streamed. An empty entry closes the list at all times, so Count is one more than the
 * number of real texts.
 */
#include "database/xrSQLHistory.h"

#include "platform/rtl/rtlStreams.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const TSQLList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i)->Text();
    return out;
}

} // namespace

TEST(SQLHistory, EntriesEndEmptyAreUniqueAndCapped)
{
    TSQLList list;
    EXPECT_EQ(texts(list), (QStringList{""}));
    list.Add(QStringLiteral("select 1"), 8);
    list.Add(QStringLiteral("select 2"), 8);
    // The trailing blanks do not make this a new text: it replaces select 1 and moves to the end.
    list.Add(QStringLiteral("select 1  "), 8);
    EXPECT_EQ(texts(list), (QStringList{"select 2", "select 1  ", ""}));
    struct Case {
        int max;
        int entries;
    };
    // The limit is held between 8 and 60: asking for 3 keeps 8, asking for 100 keeps 60.
    for (const Case& c : {Case{3, 8}, Case{8, 8}, Case{100, 60}}) {
        TSQLList capped;
        for (int i = 0; i < 70; ++i)
            capped.Add(QString::number(i), c.max);
        EXPECT_EQ(capped.Count(), c.entries + 1) << c.max;
        EXPECT_EQ(capped.Items(capped.Count() - 2)->Text(), u"69");
    }
}

TEST(SQLHistory, AssignSkipsStatAndStreamRoundTrips)
{
    TSQLList list;
    list.Add(QStringLiteral("select 'x'"), 8);
    list.Items(0)->Stat = QStringLiteral("stat");
    list.Items(0)->SetExecTime(12);
    list.Tag = 5;
    TSQLList copy;
    copy.Assign(&list);
    EXPECT_EQ(texts(copy), texts(list));
    EXPECT_EQ(copy.Items(0)->Stat, u"");
    EXPECT_EQ(copy.Tag, 5);

    rtl::TMemoryStream stream;
    list.SaveToStream(stream);
    // Back to the start, or loading would begin at the end of what was written.
    stream.SetPosition(0);
    TSQLList read;
    read.LoadFromStream(stream);
    EXPECT_EQ(texts(read), texts(list));
    EXPECT_EQ(read.Items(0)->ExecTime(), 12);
}
