// The shared strings part alone: the texts once each, in the order first used, with
// the count of uses, as libxlsxwriter writes them.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxSharedStrings.h"
#include "export/xlsx/XlsxWorksheet.h"

#include <QFile>

using namespace xlsx;

namespace {

// The table goes through a real package part in a temporary directory and is read back as UTF-8,
// so the comparison covers the XML declaration and the encoding as well as the table itself.
QString written(TSharedStringTable& strings)
{
    QTemporaryDir dir;
    TPackage package;
    package.Open(dir.path());
    {
        // This scope closes and releases the part before the file is opened for reading below, so
        // the read does not depend on output still pending.
        const std::unique_ptr<TPartFile> part = package.Create(QStringLiteral("sst.xml"));
        part->Xml.declaration();
        strings.Write(*part);
        part->Close();
    }
    QFile f(dir.filePath(QStringLiteral("sst.xml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(XlsxSharedStrings, PartMatchesLibxlsxwriter)
{
    // The list mixes a repeated text, outer spaces, markup characters and Cyrillic.
    const QStringList texts = {QStringLiteral("Region"), QStringLiteral("  padded "), QStringLiteral("Region"),
                               QStringLiteral("a < b & \"c\""), QStringLiteral("Дніпро"), QStringLiteral("Region")};
    const xlsxtest::PeerBook peer([&](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int i = 0; i < texts.size(); ++i)
            worksheet_write_string(sheet, lxw_row_t(i), 0, texts[i].toUtf8().constData(), nullptr);
    });
    TSharedStringTable strings;
    QList<int> numbers;
    for (const QString& t : texts)
        numbers << strings.Use(PrepareCellText(t, false));
    // A text's number is its place in order of first use: "Region" keeps 0 on its second and third
    // use, so six uses give four entries.
    EXPECT_EQ(numbers, QList<int>({0, 1, 0, 2, 3, 0}));
    EXPECT_EQ(strings.Uses(), 6u);
    EXPECT_EQ(xlsxtest::u8(written(strings)), xlsxtest::u8(peer.part(QStringLiteral("xl/sharedStrings.xml"))));
}

TEST(XlsxSharedStrings, NoTextsGiveAnEmptyTable)
{
    TSharedStringTable strings;
    EXPECT_TRUE(written(strings).endsWith(QStringLiteral("count=\"0\" uniqueCount=\"0\"></sst>")));
}
