// Whether a queue makes several copies of a job and collates them, as its PPD or its
// IPP attributes tell: the fixtures' PPDs, the test scheduler's own answer for its
// queue beside what ipptool reads of it, and attribute sets made here.

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/CupsConnection.h"
#include "platform/printing/PrinterQueue.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// The flags come from PPD files alone here. The two fixtures differ in all three at once; copies
// without collation are covered by the IPP cases.
TEST(PrinterQueue, ThePpdTellsWhetherCopiesAreMade)
{
    const struct {
        const char* ppd;
        bool copies;
        bool collates;
        bool twoSided;
    } cases[] = {
        {"printing/tallyra-test.ppd", true, true, true},
        {"printing/tallyra-basic.ppd", false, false, false},  // cupsMaxCopies: 1, no Duplex
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppd);
        const rtl::TPrinterQueue q = rtl::ReadPpdQueue(QStringLiteral("q"), tlytest::fixturePath(QString::fromLatin1(c.ppd)));
        EXPECT_EQ(q.MakesCopies, c.copies);
        EXPECT_EQ(q.Collates, c.collates);
        EXPECT_EQ(q.TwoSided, c.twoSided);
    }
}

// Attributes as a queue without a PPD answers them.
ipp_t* attributes(int maxCopies, const std::vector<const char*>& handling)
{
    // The caller owns the set and has to free it with ippDelete.
    ipp_t* a = ippNew();
    ippAddRange(a, IPP_TAG_PRINTER, "copies-supported", 1, maxCopies);
    // An empty list leaves the attribute out altogether, as for a queue that says nothing about
    // collation.
    if (!handling.empty())
        ippAddStrings(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "multiple-document-handling-supported", int(handling.size()),
                      nullptr, handling.data());
    return a;
}

TEST(PrinterQueue, IppAttributesTellCopiesAndCollation)
{
    const char* collated = "separate-documents-collated-copies";
    const char* uncollated = "separate-documents-uncollated-copies";
    // Collation counts only where copies are made: a maximum of 1 gives neither, even though the
    // collated keyword is offered. A maximum of 10 with no handling told still gives copies, but
    // uncollated.
    const struct {
        const char* name;
        int maxCopies;
        std::vector<const char*> handling;
        bool copies;
        bool collates;
    } cases[] = {
        {"both", 9999, {uncollated, collated}, true, true},
        {"uncollated only", 99, {uncollated}, true, false},
        {"one copy", 1, {uncollated, collated}, false, false},
        {"no handling told", 10, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ipp_t* a = attributes(c.maxCopies, c.handling);
        const rtl::TPrinterQueue q = rtl::ReadIppQueue(QStringLiteral("q"), a);
        // The set can go before the checks, which look only at the queue read from it.
        ippDelete(a);
        EXPECT_EQ(q.MakesCopies, c.copies);
        EXPECT_EQ(q.Collates, c.collates);
    }
}

// The scheduler's own answer for its queue reads as ipptool reads it.
TEST(PrinterQueue, TheSchedulersAnswerReadsAsIpptoolReadsIt)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("ipptool");
    const QString queue = TTestQueue::queueOfTests();
    const QString uri = QStringLiteral("ipp://127.0.0.1:%1/printers/%2")
                            .arg(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")), queue);
    // The verbose output has a line for each attribute with its value after " = ", which the loop
    // below picks apart.
    const QString out = tlytest::runProgram(tool("ipptool"), {QStringLiteral("-tv"), uri,
                                                             QStringLiteral("get-printer-attributes.test")});
    QString copies;
    QString handling;
    for (const QString& line : out.split(u'\n')) {
        const QString t = line.trimmed();
        // The space ending the prefix keeps a longer attribute name that begins the same way from
        // matching.
        if (t.startsWith(u"copies-supported "))
            copies = t.section(QStringLiteral(" = "), 1);
        if (t.startsWith(u"multiple-document-handling-supported "))
            handling = t.section(QStringLiteral(" = "), 1);
    }
    // Only the copies line is required. If the handling line is absent, its string stays empty and
    // collation is expected to be false.
    ASSERT_FALSE(copies.isEmpty()) << qPrintable(out);
    // The value is a range, so the part after the dash is the maximum: 1-9999 gives 9999 and so
    // copies, 1-1 gives none. A value without a dash reads as 0, which also means none.
    const bool ippCopies = copies.section(u'-', 1).toInt() > 1;
    // The same rule as in the table above: the keyword counts only if the queue makes copies. It
    // is compared as a whole list entry, so the uncollated keyword cannot pass for it.
    const bool ippCollates = ippCopies && handling.split(u',').contains(QStringLiteral("separate-documents-collated-copies"));

    rtl::TCupsConnection connection(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")).prepend(
        QStringLiteral("127.0.0.1:")));
    ASSERT_TRUE(connection.Connected());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.toUtf8().constData());
    // cupsDoRequest frees the request itself, so only the response is left to delete.
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/");
    ASSERT_TRUE(response);
    const rtl::TPrinterQueue fromIpp = rtl::ReadIppQueue(queue, response);
    ippDelete(response);
    EXPECT_EQ(fromIpp.MakesCopies, ippCopies);
    EXPECT_EQ(fromIpp.Collates, ippCollates);
    // The queue's PPD says the same.
    const rtl::TPrinterQueue fromPpd = rtl::ReadPrinterQueue(connection, queue);
    // Both readings are held against what ipptool printed, not against each other, so an error
    // they share would still show.
    EXPECT_EQ(fromPpd.MakesCopies, ippCopies);
    EXPECT_EQ(fromPpd.Collates, ippCollates);
}

} // namespace
