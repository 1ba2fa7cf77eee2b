// Column definitions as a component stream: our writer and reader against each other
// and against Free Pascal's own converters, and damaged streams.

#include "xrcommon/xrTypes.h"

#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Decodes UTF-8, which the ö, ß and € in the comment property need.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Two columns: the first with every property away from its empty value (a text
// outside ASCII among them), the second as a new item leaves it.
void fill(TxrColDefs& defs)
{
    defs.AddItem({.Name = q("OrderID"),
                  .DataType = ftAutoInc,
                  .SQLType = q("numeric"),
                  .SQLTypeFull = q("numeric(10,2)"),
                  .Size = 10,
                  .Scale = 2,
                  .Required = true,
                  .DefaultValue = q("nextval('s')"),
                  .Computed = q("a*2"),
                  .ComputedStored = true,
                  .PrimaryFlag = true,
                  .Comment = q("Größe in €"),
                  .Charset = q("UTF8"),
                  .Collation = q("de_DE"),
                  .IdentityType = q("IDENTITY"),
                  .IdentityParams = q("1,1")});
    defs.Add();
}

void expectSameItems(const TxrColDefs& expected, const TxrColDefs& actual)
{
    // In a helper, ASSERT leaves just the helper, here before GetItem could run past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(actual.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) {
        const TxrColDef& e = *expected.GetItem(i);
        const TxrColDef& a = *actual.GetItem(i);
        EXPECT_EQ(a.Name, e.Name) << i;
        EXPECT_EQ(a.DataType, e.DataType) << i;
        EXPECT_EQ(a.SQLType, e.SQLType) << i;
        EXPECT_EQ(a.SQLTypeFull, e.SQLTypeFull) << i;
        EXPECT_EQ(a.Size, e.Size) << i;
        EXPECT_EQ(a.Scale, e.Scale) << i;
        EXPECT_EQ(a.Required, e.Required) << i;
        EXPECT_EQ(a.DefaultValue, e.DefaultValue) << i;
        EXPECT_EQ(a.Computed, e.Computed) << i;
        EXPECT_EQ(a.ComputedStored, e.ComputedStored) << i;
        EXPECT_EQ(a.PrimaryFlag, e.PrimaryFlag) << i;
        EXPECT_EQ(a.Comment, e.Comment) << i;
        EXPECT_EQ(a.Charset, e.Charset) << i;
        EXPECT_EQ(a.Collation, e.Collation) << i;
        EXPECT_EQ(a.IdentityType, e.IdentityType) << i;
        EXPECT_EQ(a.IdentityParams, e.IdentityParams) << i;
    }
}

QByteArray saved(const TxrColDefs& defs)
{
    TMemoryStream stream;
    defs.SaveToStream(stream);
    return stream.Data();
}

QByteArray fixture(const char* name)
{
    QFile f(tlytest::fixturePath(QStringLiteral("coldefs/") + QLatin1String(name)));
    // ASSERT can't be used in a function that returns a value. If the file doesn't open, the
    // failure is recorded and the test goes on with an empty result.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(ColumnDefinitionStream, RoundTripKeepsEveryPropertyAndTheTargetsKind)
{
    TxrColDefs source;
    source.DBDrv = ddPGSQL;
    fill(source);

    TxrColDefs target;
    target.DBDrv = ddFB;
    // An item that is already there shows that loading replaces the list instead of adding to it:
    // the count must come out as 2, not 3.
    target.AddItem({.Name = q("stale"), .DataType = ftString, .Size = 1});
    TMemoryStream stream(saved(source));
    target.LoadFromStream(stream);
    expectSameItems(source, target);
    // The database kind isn't taken over by a load: the source was saved with another one, and the
    // target keeps its own.
    EXPECT_EQ(target.DBDrv, ddFB);
    EXPECT_EQ(stream.Remaining(), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defs.bin"));
    source.SaveToFile(file);
    TxrColDefs fromFile;
    fromFile.LoadFromFile(file);
    expectSameItems(source, fromFile);
    // Opening fails before the list is touched, so the two items loaded above are still there.
    EXPECT_THROW(fromFile.LoadFromFile(dir.filePath(QStringLiteral("missing.bin"))), EFOpenError);
    EXPECT_EQ(fromFile.Count(), 2);
}

// Free Pascal's ObjectBinaryToText reads our stream as the expected text, and our
// reader takes what its ObjectTextToBinary makes of that text.
TEST(ColumnDefinitionStream, FreePascalReadsAndWritesTheSameStream)
{
    QString error;
    const QString converter = tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("objectstream/fpconv.pas")), &error);
    // An empty path with no error text means that the compiler isn't there; an empty path with an
    // error text fails the test in the next check and shows that text.
    if (converter.isEmpty() && error.isEmpty())
        TLY_CHECKER_MISSING("fpc");
    ASSERT_FALSE(converter.isEmpty()) << qPrintable(error);

    TxrColDefs defs;
    fill(defs);
    const QByteArray expectedText = fixture("two-columns.txt");
    int status = -1;
    EXPECT_EQ(QString::fromUtf8(tlytest::runFileConverter(converter, "b2t", saved(defs), &status)),
              QString::fromUtf8(expectedText));
    EXPECT_EQ(status, 0);

    const QByteArray binary = tlytest::runFileConverter(converter, "t2b", expectedText, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(saved(defs).toHex(), binary.toHex());
    TxrColDefs read;
    TMemoryStream stream(binary);
    read.LoadFromStream(stream);
    expectSameItems(defs, read);
}

TEST(ColumnDefinitionStream, DamagedStreamsRaiseTheReadErrorAndChangeNothing)
{
    TxrColDefs defs;
    fill(defs);
    const QByteArray good = saved(defs);

    TxrColDefs target;
    target.AddItem({.Name = q("kept"), .DataType = ftInteger, .Size = 4});
    // Every proper prefix must be refused, even the one that lacks a single byte. target is shared
    // by all these loads, so the count and name checked at the end show that none of them changed
    // it.
    for (qsizetype length = 0; length < good.size(); ++length) {
        TMemoryStream stream(good.left(length));
        EXPECT_THROW(target.LoadFromStream(stream), EReadError) << "cut at " << length;
    }
    // Any byte spoiled: read or refused, never a crash.
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (const char spoiled : {'\x00', '\x7f', '\xff'}) {
            QByteArray bad = good;
            bad[at] = spoiled;
            // A spoiled byte may still give a readable stream, which would fill the list, so
            // target isn't used here. Exceptions that don't derive from the library's Exception
            // aren't caught and fail the test.
            TxrColDefs scratch;
            TMemoryStream stream(bad);
            try {
                scratch.LoadFromStream(stream);
            } catch (const Exception&) {
            }
        }
    }
    // Both replacements are as long as the text they replace, so the stream stays aligned and just
    // the name is wrong. \x08 is the length of Computed and keeps ComputedStored, with 14 letters,
    // from matching; the literal is split because the C would otherwise be read as another hex
    // digit.
    const struct {
        const char* name;
        const char* from;
        const char* to;
    } edits[] = {
        {"unknown property", "\x08" "Computed", "\x08" "Computer"},
        {"unknown field type", "ftAutoInc", "ftAutoIng"},
    };
    for (const auto& e : edits) {
        QByteArray bad = good;
        // Without a match the replacement would do nothing and the sound stream would load.
        ASSERT_GE(bad.indexOf(e.from), 0) << e.name;
        bad.replace(e.from, e.to);
        TMemoryStream stream(bad);
        EXPECT_THROW(target.LoadFromStream(stream), EReadError) << e.name;
    }
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetItem(0)->Name, q("kept"));
}

TEST(ColumnDefinitionStream, ProbesEndToEnd)
{
    const QStringList columns{
        q("OrderID\tftAutoInc\tnumeric\tnumeric(10,2)\t10\t2\tTrue\tnextval('s')\ta*2\tTrue\tTrue\t"
          "Größe in €\tUTF8\tde_DE\tIDENTITY\t1,1"),
        q("\tftUnknown\t\t\t0\t0\tFalse\t\t\tFalse\tFalse\t\t\t\t\t")};
    TxrColDefs defs;
    fill(defs);
    const QString hex = QString::fromLatin1(saved(defs).toHex().toUpper());
    // Both columns go in as one line of 32 tab-separated fields, 16 for each column.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("TxrColDefs.SaveToStream"), {columns.join(u'\t')}),
              QStringList{hex});

    // Four hex digits less are two bytes less, so the second input ends too early and its line
    // carries the error instead of the columns.
    const QStringList loaded =
        tlytest::runProbe(QStringLiteral("TxrColDefs.LoadFromStream"), {hex, hex.left(hex.size() - 4)});
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0], columns.join(u'\t'));
    EXPECT_TRUE(loaded[1].startsWith(QStringLiteral("!EReadError: "))) << qPrintable(loaded[1]);
}
