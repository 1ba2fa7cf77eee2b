// The workbook of the XLSX package: its sheets and defined names, and the document's
// properties (the application's and the core ones).

#include "export/xlsx/XlsxWorkbook.h"

#include "export/xlsx/XlsxXml.h"

#include <QDateTime>
#include <algorithm>
#include <string>


namespace {

// The product title written as the application of the package.
const char* const kApplicationTitle = "Tallyra Viewer";

} // namespace

// A date Qt takes as invalid gives an empty string. Otherwise the fields are read after the move
// to UTC, so the day, month or year can change too: 2024-03-05 01:07:04 in a zone two hours ahead
// becomes 2024-03-04T23:07:04Z. Month to second are padded to two digits, the year is written as
// it is, and fractions of a second are dropped.
QString XlsxDateTimeToW3C(rtl::TDateTime T)
{
    // Spreadsheet readers take the "Z" at its word: the local time goes to UTC.
    const QDateTime local = rtl::ToQDateTime(T);
    if (!local.isValid())
        return {};
    const QDateTime utc = local.toUTC();
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(utc.date().year())
        .arg(utc.date().month(), 2, 10, QChar(u'0'))
        .arg(utc.date().day(), 2, 10, QChar(u'0'))
        .arg(utc.time().hour(), 2, 10, QChar(u'0'))
        .arg(utc.time().minute(), 2, 10, QChar(u'0'))
        .arg(utc.time().second(), 2, 10, QChar(u'0'));
}

// Puts the names in the order WorkbookXml expects, without regard to case. The sort is stable, so
// names that differ in case alone keep the order they came in.
void SortDefinedRanges(std::vector<TXlsxDefinedRange>& Ranges)
{
    std::stable_sort(Ranges.begin(), Ranges.end(), [](const TXlsxDefinedRange& a, const TXlsxDefinedRange& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

namespace xlsx {

// Builds the part in memory from top to bottom: open starts a tag, attr adds to it, close or empty
// finishes it, and end writes the closing tag. Sheets and names go out in the order given; nothing
// is sorted here.
std::string WorkbookXml(const QString& Folder, const std::vector<TXlsxSheet>& Sheets,
                        const std::vector<TXlsxDefinedRange>& Names)
{
    XmlWriter xml;
    xml.declaration();
    xml.open("workbook").attr("xmlns", nsMain).attr("xmlns:r", nsR).attr("xmlns:mc", nsMc)
        .attr("mc:Ignorable", "x15").attr("xmlns:x15", nsX15).close();
    xml.open("fileVersion").attr("appName", "xl").attr("lastEdited", "6").attr("lowestEdited", "6")
        .attr("rupBuild", "14420").empty();
    xml.open("workbookPr").attr("defaultThemeVersion", "153222").empty();
    // The folder sits in a choice that requires x15, so a reader that does not know that namespace
    // can pass over it and still open the workbook.
    xml.open("mc:AlternateContent").attr("xmlns:mc", nsMc).close();
    xml.open("mc:Choice").attr("Requires", "x15").close();
    xml.open("x15ac:absPath").attr("url", Folder).attr("xmlns:x15ac", nsX15ac).empty();
    xml.end("mc:Choice").end("mc:AlternateContent");
    xml.open("bookViews").close();
    xml.open("workbookView").attr("xWindow", "0").attr("yWindow", "0").attr("windowWidth", "15315")
        .attr("windowHeight", "4635").empty();
    xml.end("bookViews");
    xml.open("sheets").close();
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
        // Both ids count from 1: the first sheet gets sheetId 1 and rId1. The workbook's
        // relationships part must give the same ids to the same sheets, or a tab would show
        // another sheet's part.
        xml.open("sheet").attr("name", Sheets[i].Name).attr("sheetId", static_cast<long long>(i + 1))
            .attr("r:id", "rId" + std::to_string(i + 1)).empty();
    }
    xml.end("sheets");
    if (!Names.empty()) {
        xml.open("definedNames").close();
        for (const TXlsxDefinedRange& r : Names) {
            xml.open("definedName").attr("name", r.Name).close();
            // The reference is element text, so the start tag has to be closed before this is
            // appended straight to the output. It is escaped because a sheet name may hold a
            // character such as "&".
            appendEscaped(xml.out, r.SheetName + u'!' + XlsxRangeRef(r.Row1, r.Col1, r.Row2, r.Col2, true),
                                false);
            xml.end("definedName");
        }
        xml.end("definedNames");
    }
    xml.open("calcPr").attr("calcId", "152511").empty();
    xml.open("extLst").close();
    xml.open("ext").attr("uri", "{140A7094-0E35-4892-8432-C4D2E57EDEB5}").attr("xmlns:x15", nsX15).close();
    xml.open("x15:workbookPr").attr("chartTrackingRefBase", "1").empty();
    xml.end("ext").end("extLst").end("workbook");
    // The text is a member of a local object, which a plain return would copy; the move hands it
    // over.
    return std::move(xml.out);
}

std::string AppPropertiesXml(const TAppProperties& Properties, const std::vector<TXlsxSheet>& Sheets,
                             const std::vector<TXlsxDefinedRange>& Names)
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Properties").attr("xmlns", nsEp).attr("xmlns:vt", nsVt).close();
    xml.element("Application", QString::fromLatin1(kApplicationTitle));
    xml.element("DocSecurity", "0");
    xml.element("ScaleCrop", "false");
    const bool names = !Names.empty();
    xml.open("HeadingPairs").close();
    // The size counts variants, and a heading takes two of them, its title and its number of
    // parts: 2 for the sheets alone, 4 with the names.
    xml.open("vt:vector").attr("size", names ? "4" : "2").attr("baseType", "variant").close();
    xml.open("vt:variant").close().element("vt:lpstr", "Worksheets").end("vt:variant");
    xml.open("vt:variant").close().element("vt:i4", static_cast<long long>(Sheets.size())).end("vt:variant");
    if (names) {
        xml.open("vt:variant").close().element("vt:lpstr", "Named Ranges").end("vt:variant");
        xml.open("vt:variant").close().element("vt:i4", static_cast<long long>(Names.size()))
            .end("vt:variant");
    }
    xml.end("vt:vector").end("HeadingPairs");
    xml.open("TitlesOfParts").close();
    // One flat list serves both headings, and their counts divide it: 3 sheets and 2 names give
    // size 5, the first 3 titles for the worksheets and the last 2 for the named ranges. So the
    // sheets must come first here, as they do in the headings.
    xml.open("vt:vector").attr("size", static_cast<long long>(Sheets.size() + Names.size()))
        .attr("baseType", "lpstr").close();
    for (const TXlsxSheet& s : Sheets)
        xml.element("vt:lpstr", s.Name);
    for (const TXlsxDefinedRange& r : Names)
        xml.element("vt:lpstr", r.Name);
    xml.end("vt:vector").end("TitlesOfParts");
    xml.element("Company", Properties.Company);
    xml.element("LinksUpToDate", "false");
    xml.element("SharedDoc", "false");
    xml.element("HyperlinksChanged", "false");
    xml.element("AppVersion", Properties.AppVersion);
    xml.end("Properties");
    return std::move(xml.out);
}

std::string CorePropertiesXml(const TCoreProperties& Properties)
{
    XmlWriter xml;
    xml.declaration();
    xml.open("cp:coreProperties").attr("xmlns:cp", nsCp).attr("xmlns:dc", nsDc)
        .attr("xmlns:dcterms", nsDcterms).attr("xmlns:dcmitype", nsDcmitype)
        .attr("xmlns:xsi", nsXsi).close();
    xml.element("dc:creator", Properties.Creator);
    xml.element("cp:lastModifiedBy", Properties.LastModifiedBy);
    xml.open("dcterms:created").attr("xsi:type", "dcterms:W3CDTF").close();
    // A formatted date holds digits, "-", ":", "T" and "Z", so it goes out without escaping. The
    // xsi:type before it names the format, which is why the root element declares the xsi prefix.
    appendUtf8(xml.out, XlsxDateTimeToW3C(Properties.Created));
    xml.end("dcterms:created");
    xml.open("dcterms:modified").attr("xsi:type", "dcterms:W3CDTF").close();
    appendUtf8(xml.out, XlsxDateTimeToW3C(Properties.Modified));
    xml.end("dcterms:modified");
    xml.end("cp:coreProperties");
    return std::move(xml.out);
}

} // namespace xlsx
