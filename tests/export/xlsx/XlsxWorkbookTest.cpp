// The workbook part and the document's properties alone, beside what libxlsxwriter
// writes for the same sheets, names and people.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxWorkbook.h"

#include "platform/rtl/rtlDateTime.h"

using namespace xlsx;
using xlsxtest::partText;
using xlsxtest::sheetNamed;
using xlsxtest::element;
using xlsxtest::u8;
using xlsxtest::text;

TEST(XlsxWorkbook, PartsMatchLibxlsxwriter)
{
    const xlsxtest::PeerBook peer([](lxw_workbook* book) {
        workbook_add_worksheet(book, "Sales & Costs");
        workbook_add_worksheet(book, "Two");
        // The names are defined here, and listed for our writer below, with Totals before Heads,
        // which is not their alphabetical order.
        workbook_define_name(book, "Totals", "=Two!$A$1:$B$2");
        workbook_define_name(book, "Heads", "=Two!$A$1:$C$1");
        static char author[] = "Ann & <Bob>";
        static char company[] = "R&D \"Ltd\"";
        lxw_doc_properties properties{};
        properties.author = author;
        properties.company = company;
        workbook_set_properties(book, &properties);
    });
    const std::vector<TXlsxSheet> sheets{sheetNamed(QStringLiteral("Sales & Costs")), sheetNamed(QStringLiteral("Two"))};
    // The four numbers are first row, first column, last row and last column, counted from zero:
    // 0, 0, 1, 1 is $A$1:$B$2 and 0, 0, 0, 2 is $A$1:$C$1.
    std::vector<TXlsxDefinedRange> names{{QStringLiteral("Totals"), QStringLiteral("Two"), 0, 0, 1, 1},
                                         {QStringLiteral("Heads"), QStringLiteral("Two"), 0, 0, 0, 2}};
    // libxlsxwriter writes defined names sorted, so ours are sorted before either part is made.
    // The same sorted list then serves the workbook part and the titles in the application
    // properties.
    SortDefinedRanges(names);

    const QString workbook = text(WorkbookXml(QStringLiteral("/home/ann/"), sheets, names));
    const QString theirWorkbook = peer.part(QStringLiteral("xl/workbook.xml"));
    EXPECT_EQ(u8(element(workbook, QStringLiteral("sheets"))), u8(element(theirWorkbook, QStringLiteral("sheets"))));
    EXPECT_EQ(u8(element(workbook, QStringLiteral("definedNames"))),
              u8(element(theirWorkbook, QStringLiteral("definedNames"))));
    // The path is checked by itself because the comparisons with libxlsxwriter cover just the
    // sheets and definedNames elements.
    EXPECT_TRUE(workbook.contains(QStringLiteral("<x15ac:absPath url=\"/home/ann/\"")));

    // The application and its version are each writer's own.
    const QString app = text(AppPropertiesXml({QStringLiteral("R&D \"Ltd\""), QStringLiteral("1.0")}, sheets, names));
    const QString theirApp = peer.part(QStringLiteral("docProps/app.xml"));
    for (const char* name : {"HeadingPairs", "TitlesOfParts", "Company"})
        EXPECT_EQ(u8(element(app, QString::fromLatin1(name))), u8(element(theirApp, QString::fromLatin1(name))));

    // Both say when they were written, which differs.
    const QRegularExpression moment(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"));
    // The name stands twice because libxlsxwriter writes the author both as the creator and as the
    // one who last modified the document.
    const TCoreProperties people{QStringLiteral("Ann & <Bob>"), QStringLiteral("Ann & <Bob>"), rtl::Now(), rtl::Now()};
    // Each timestamp on both sides becomes a plain T, so the rest of the two parts must still
    // agree character for character.
    EXPECT_EQ(u8(text(CorePropertiesXml(people)).replace(moment, QStringLiteral("T"))),
              u8(peer.part(QStringLiteral("docProps/core.xml")).replace(moment, QStringLiteral("T"))));
}

TEST(XlsxWorkbook, NoNamesNoNamedRanges)
{
    const std::vector<TXlsxSheet> sheets{sheetNamed(QStringLiteral("Sheet1"))};
    EXPECT_FALSE(text(WorkbookXml(QString(), sheets, {})).contains(QStringLiteral("definedNames")));
    const QString app = text(AppPropertiesXml({QString(), QStringLiteral("2.5")}, sheets, {}));
    // A heading pair is a title and a count, so worksheets alone give a vector of 2; named ranges
    // would add a second pair.
    EXPECT_TRUE(app.contains(QStringLiteral("<vt:vector size=\"2\" baseType=\"variant\">")));
    // The single title is the sheet's, and an empty company still gets its element.
    EXPECT_TRUE(app.contains(QStringLiteral("<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1"
                                            "</vt:lpstr></vt:vector></TitlesOfParts><Company></Company>")));
    EXPECT_TRUE(app.endsWith(QStringLiteral("<AppVersion>2.5</AppVersion></Properties>")));
}
