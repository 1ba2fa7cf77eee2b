// Printable objects, bands and frame-only objects: creation and names, setters and
// their side effects, copies, the paper test, z-order, highlights, and streaming.

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrFrameOnlyObjects.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <gtest/gtest.h>

namespace {

// The constructor runs before the body of each test, so the GUI application exists by the time a
// report is built.
struct PrintableTest : ::testing::Test {
    PrintableTest() { tlytest::ensureGuiApplication(); }
};

} // namespace

// Numbers are unique across the whole report, whether the owner is the report or one of its bands,
// and are counted separately for each base name. That is why the chart below becomes DBChart1
// beside the barcodes.
TEST_F(PrintableTest, NewObjectsAreNamedInTheLowestGap)
{
    TCalcReport report;
    auto* a = new TXRBarcode(&report);
    auto* b = new TXRBarcode(report.Bands(DataBandIndex));
    auto* c = new TXRBarcode(&report);
    EXPECT_EQ(a->Name(), QStringLiteral("Barcode1"));
    EXPECT_EQ(b->Name(), QStringLiteral("Barcode2"));
    EXPECT_EQ(c->Name(), QStringLiteral("Barcode3"));
    // Deleting the object frees its number. The next barcode takes Barcode2, the lowest gap,
    // although Barcode3 is still in use.
    delete b;
    auto* d = new TXRDBChart(report.Bands(DataBandIndex));
    auto* e = new TXRBarcode(&report);
    EXPECT_EQ(d->Name(), QStringLiteral("DBChart1"));
    EXPECT_EQ(e->Name(), QStringLiteral("Barcode2"));
    EXPECT_EQ(e->OwnReport(), &report);
    EXPECT_EQ(d->OwnReport(), &report);
    // Lookup by name ignores case and reaches objects inside bands, the bands themselves and the
    // option objects.
    EXPECT_EQ(report.FindReportObject(QStringLiteral("dbchart1")), d);
    EXPECT_EQ(report.FindReportObject(QStringLiteral("DATABAND")), report.Bands(DataBandIndex));
    EXPECT_EQ(report.FindReportObject(QStringLiteral("PageOptions")), report.PageOptions());
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("barcode3")), c);
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("nothing")), nullptr);
    e->SetName(QStringLiteral("Renamed"));
    // The rename freed Barcode2 again. The temporary takes that name and is destroyed at the end
    // of the statement, so it leaves nothing behind in the report.
    EXPECT_EQ(TXRBarcode(&report).Name(), QStringLiteral("Barcode2"));
}

// An object created with a null owner during loading gets its owner from the loading state: the
// band whose index is set, or the report when the index is -1.
TEST_F(PrintableTest, ObjectsMadeWhileATemplateLoadsFindTheirOwner)
{
    TCalcReport report;
    TReportStateGuard guard(report);
    guard.Loading(GroupHeaderBandIndex);
    auto* inBand = new TXRChart(nullptr);
    EXPECT_EQ(inBand->Owner(), report.Bands(GroupHeaderBandIndex));
    report.SetLoadingBandIndex(-1);
    auto* free = new TXRChart(nullptr);
    EXPECT_EQ(free->Owner(), &report);
    // A band is the exception: even during loading it stays without an owner and therefore without
    // a name.
    TXRBand band(nullptr);
    EXPECT_EQ(band.Owner(), nullptr);
    EXPECT_EQ(band.Name(), QString());
}

// Frame and the four border flags are two views of one state. Left counts 1, right 2 and top 4, so
// 5 means left and top; adding right gives 7, and removing left then gives 6.
TEST_F(PrintableTest, BordersAndFrameKeepInStep)
{
    TCalcReport report;
    TXRPrintable p(&report);
    p.SetFrame(5);
    EXPECT_TRUE(p.LeftBorderVisible());
    EXPECT_FALSE(p.RightBorderVisible());
    EXPECT_TRUE(p.TopBorderVisible());
    EXPECT_FALSE(p.BottomBorderVisible());
    p.SetRightBorderVisible(true);
    EXPECT_EQ(p.Frame(), 7);
    p.SetLeftBorderVisible(false);
    EXPECT_EQ(p.Frame(), 6);
    EXPECT_TRUE(report.Modified());
}

TEST_F(PrintableTest, GeometrySettersNormaliseAndMarkModifiedOnlyOnChange)
{
    TCalcReport report;
    TXRPrintable p(&report);
    report.SetModified(false);
    // The value is clamped to 0 before it is compared with the current width. Nothing changes, so
    // the report must not become modified.
    p.SetWidthPix(-5);
    EXPECT_EQ(p.WidthPix(), 0);
    EXPECT_FALSE(report.Modified());
    p.SetWidthMM(-3);
    EXPECT_EQ(p.WidthMM(), 0);
    EXPECT_EQ(p.WidthPix(), 0);
    p.SetLeftMM(10);
    EXPECT_EQ(p.LeftPix(), 38);  // 37.795
    // Setting pixels also updates the millimetres, here with the vertical factor: 100 pixels at 96
    // per inch are about 26.46 mm. The two units must not drift apart, since the millimetres are
    // what gets stored.
    p.SetHeightPix(100);
    EXPECT_FLOAT_EQ(p.HeightMM(), float(100 / double(report.PageOptions()->ScreenPixInMMy())));
    // Aligning to the parent resets the left edge in both units, not just in pixels.
    p.SetAlignToParent(true);
    EXPECT_EQ(p.LeftPix(), 0);
    EXPECT_EQ(p.LeftMM(), 0);
    p.SetLeftPix(20);  // an aligned object goes back to the left edge
    EXPECT_EQ(p.LeftPix(), 0);
    // Neither value can be turned into a pixel count, so the setter raises an error instead of
    // leaving a meaningless position.
    EXPECT_THROW(p.SetTopMM(std::numeric_limits<float>::quiet_NaN()), rtl::EInvalidOp);
    EXPECT_THROW(p.SetTopMM(1e30f), rtl::EInvalidOp);
}

TEST_F(PrintableTest, ColourSettersTidyAndTranslateLegacyIndexes)
{
    TCalcReport report;
    TXRPrintable p(&report);
    struct Case { const char* name; std::function<void()> set; std::function<QString()> get; const char* out; };
    // The brush setters count one higher than the legacy colour table, because their 0 stands for
    // no colour: brush 9 reads entry 8. The pen setter uses its index directly, so the same 9
    // gives another colour. The lambdas hold the object by reference and run in the loop below.
    const Case cases[] = {
        {"background tidied", [&] { p.SetBackgroundColor(QStringLiteral(" ff0000")); },
         [&] { return p.BackgroundColor(); }, "#ff0000"},
        {"line never empty", [&] { p.SetLineColor(QStringLiteral("#")); }, [&] { return p.LineColor(); }, "#000000"},
        {"brush index 9 is legacy 8", [&] { p.SetBrushColor(9); }, [&] { return p.BackgroundColor(); }, "#C0C0C0"},
        {"brush index 0 is none", [&] { p.SetBrushColor(0); }, [&] { return p.BackgroundColor(); }, ""},
        {"pen index itself", [&] { p.SetPenColor(9); }, [&] { return p.LineColor(); }, "#FF0000"},
        {"highlight brush", [&] { p.SetHighlightBrushColor(2); }, [&] { return p.HighlightBackgroundColor(); },
         "#800000"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.get(), QString::fromUtf8(c.out)) << c.name;
    }
}

TEST_F(PrintableTest, BandsOfANewReport)
{
    TCalcReport report;
    TXRBand* header = report.Bands(PageHeaderBandIndex);
    TXRBand* title = report.Bands(ReportTitleBandIndex);
    TXRBand* data = report.Bands(DataBandIndex);
    EXPECT_EQ(header->Name(), QStringLiteral("PageHeaderBand"));
    EXPECT_EQ(report.Bands(SubGroup2TotalsBandIndex)->Name(), QStringLiteral("SubGroup2TotalsBand"));
    EXPECT_FALSE(header->OnFirstPage());
    EXPECT_FALSE(title->OnLastPage());
    EXPECT_TRUE(data->AutoStretch());
    EXPECT_EQ(data->HeightPix(), 16);
    EXPECT_EQ(title->HeightPix(), 24);
    // Four bands start visible, those with index 1, 2, 4 and 8. The index in the failure message
    // tells which one differs.
    for (int i = 0; i < xrBandCount; ++i)
        EXPECT_EQ(report.Bands(i)->Visible(), i == 1 || i == 2 || i == 4 || i == 8) << i;
    // Setting up the bands with their own heights and flags must not make a new report look
    // edited.
    EXPECT_FALSE(report.Modified());
    // Without a report the band keeps the plain defaults, printing on the first and last page and
    // not stretching. The differences checked above come from the place a band has in its report.
    TXRBand band(nullptr);
    EXPECT_TRUE(band.OnFirstPage());
    EXPECT_TRUE(band.OnLastPage());
    EXPECT_FALSE(band.AutoStretch());
    // A band ignores a hyperlink type; the setter leaves it at 0.
    data->SetHyperLinkType(2);
    EXPECT_EQ(data->HyperLinkType(), 0);
    // An index past the last band raises an error, so callers get no null pointer to check for.
    EXPECT_THROW(report.Bands(13), rtl::Exception);
}

// Assign carries over position, size, frame and colours, which printable objects share. What
// belongs to the barcode itself, such as text and angle, stays as it was in the target even when
// both are barcodes.
TEST_F(PrintableTest, AssignCopiesThePrintablePartOnly)
{
    TCalcReport report;
    TXRBarcode a(&report), b(&report);
    a.SetLeftPix(7);
    a.SetWidthPix(30);
    a.SetFrame(3);
    a.SetBackgroundColor(QStringLiteral("#112233"));
    a.SetText(QStringLiteral("123"));
    a.SetAngle(90);
    b.Assign(&a);
    EXPECT_EQ(b.LeftPix(), 7);
    EXPECT_EQ(b.WidthPix(), 30);
    EXPECT_EQ(b.Frame(), 3);
    EXPECT_EQ(b.BackgroundColor(), QStringLiteral("#112233"));
    EXPECT_EQ(b.Text(), QString());
    EXPECT_EQ(b.Angle(), 0);

    // Source and target may be of different classes. The band takes the frame of the barcode but
    // keeps its stretching and its index, which fixes its place in the report.
    TXRBand* band = report.Bands(DataBandIndex);
    band->Assign(&a);
    EXPECT_EQ(band->Frame(), 3);
    EXPECT_TRUE(band->AutoStretch());
    EXPECT_EQ(band->BandIndex(), DataBandIndex);
    // Page options are not a printable object, so assigning them is an error and not a silent
    // no-op.
    EXPECT_THROW(a.Assign(report.PageOptions()), rtl::Exception);
}

TEST_F(PrintableTest, BarcodeSettersMarkModifiedOnChangeOnly)
{
    TCalcReport report;
    TXRBarcode b(&report);
    report.SetModified(false);
    // A new barcode already has angle 0, so this call changes nothing and must leave the flag
    // clear.
    b.SetAngle(0);
    EXPECT_FALSE(report.Modified());
    report.FUseUndoRedo = true;
    b.SetAngle(45);
    EXPECT_TRUE(report.Modified());
}

TEST_F(PrintableTest, PaperTest)
{
    TCalcReport report;
    TxrReportPageOptions* page = report.PageOptions();
    // The margins are given as 20 divided by the pixel factor, so that they come out at exactly 20
    // pixels. The positions below rely on that number, hence the assertion that stops the test if
    // it does not hold.
    page->SetLeftMarginMM(float(20 / double(page->ScreenPixInMMx())));
    page->SetTopMarginMM(float(20 / double(page->ScreenPixInMMy())));
    ASSERT_EQ(page->LeftMarginPix(), 20);
    auto* free = new TXRPrintable(&report);
    free->SetLeftPix(5);
    free->SetTopPix(5);
    free->SetWidthPix(10);
    free->SetHeightPix(10);
    EXPECT_FALSE(free->IsOnPaper());  // ends at 15, inside the margin
    // The object now spans 5 to 25 in both directions and so reaches past the 20-pixel margin. A
    // part on the printable area is enough.
    free->SetWidthPix(20);
    free->SetHeightPix(20);
    EXPECT_TRUE(free->IsOnPaper());
    // When margins are not cleared, the margin area counts as paper too, and the small object from
    // 5 to 15 passes.
    page->SetClearMargins(false);
    free->SetWidthPix(10);
    free->SetHeightPix(10);
    EXPECT_TRUE(free->IsOnPaper());
    // With a print script the position no longer decides, since the script can move the object:
    // even at 5000 it counts as on paper. Being invisible still rules it out.
    free->SetOnPrint(QStringLiteral("LEFT := 0"));
    free->SetVisible(false);
    EXPECT_FALSE(free->IsOnPaper());
    free->SetVisible(true);
    free->SetLeftPix(5000);
    EXPECT_TRUE(free->IsOnPaper());
    auto* inBand = new TXRPrintable(report.Bands(DataBandIndex));
    // By its own numbers the object ends 5 pixels before the page edge. Adding the left margin of
    // 20 makes it start 10 pixels beyond the edge.
    inBand->SetLeftPix(page->FWidthPix - 10);
    inBand->SetWidthPix(5);
    inBand->SetHeightPix(5);
    EXPECT_FALSE(inBand->IsOnPaper());  // the margin moves it off the page
}

TEST_F(PrintableTest, ZOrderClampsAndKeepsEveryObject)
{
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    auto* a = new TXRChart(band);
    auto* b = new TXRChart(band);
    auto* c = new TXRChart(band);
    // A position past the end means last, giving the order b, c, a. The -1 further down means
    // first and gives c, b, a. The final count shows that moving an object neither drops nor
    // duplicates it.
    a->SetZOrder(100);
    EXPECT_EQ(band->Components(0), b);
    EXPECT_EQ(band->Components(2), a);
    c->SetZOrder(-1);
    EXPECT_EQ(band->Components(0), c);
    EXPECT_EQ(band->ComponentCount(), 3);
}

TEST_F(PrintableTest, HighlightReplacesTheBackgroundWhileFormatting)
{
    TCalcReport report;
    TXRPrintable p(&report);
    p.SetBackgroundColor(QStringLiteral("#FFFFFF"));
    p.SetHighlightCondition(QStringLiteral("1 > 0"));
    p.SetObjectState(osWriting);
    {
        rtl::TRect r(0, 0, 4, 4);
        bool visible = true;
        p.Draw(nullptr, r, visible);  // outside a run: no highlight
    }
    {
        // The condition 1 > 0 holds in both calls to Draw, but it takes effect only while the
        // report is formatting. The guard ends that state at the closing brace.
        TReportStateGuard guard(report);
        guard.Formatting();
        rtl::TRect r(0, 0, 4, 4);
        bool visible = true;
        p.Draw(nullptr, r, visible);
        EXPECT_TRUE(p.IsHighlighted());
    }
    const QByteArray bytes = report.PageStream.Data();
    // Each call wrote a record of 45 bytes with the background colour in the four bytes from
    // offset 37. In the second record the highlight's background stands there in place of white. A
    // change in the record layout moves these offsets.
    ASSERT_EQ(bytes.size(), 2 * 45);
    EXPECT_EQ(bytes.mid(37, 4).toHex(), QByteArray("ffffff00"));
    EXPECT_EQ(bytes.mid(45 + 37, 4).toHex(), QByteArray("ffffff1f"));
}

TEST_F(PrintableTest, InvisibleObjectsRecordOneByteAndOldStaticReportsNone)
{
    TCalcReport report;
    TXRPrintable p(&report);
    p.SetObjectState(osWriting);
    rtl::TRect r(0, 0, 4, 4);
    bool visible = false;
    p.Draw(nullptr, r, visible);
    EXPECT_EQ(report.PageStream.Data().toHex(), QByteArray("00"));

    TCalcReport old;
    // The static report takes the place of one saved by an older engine. Passing the version on to
    // the options also sets the separate version numbers there.
    old.MakeStatic(QStringLiteral("2.1.1.9"));
    old.ReportOptions()->SetEngineVersion(old.EngineVersion());
    old.PageStream.WriteBytes(QByteArray::fromHex("01000000020000000300000004000000"
                                                  "00000000000000000100000000000000000000000000000000000000"));
    // Writing left the position behind the record, so it must go back to the start before Draw can
    // read.
    old.PageStream.SetPosition(0);
    TXRPrintable q(&old);
    q.SetObjectState(osReading);
    rtl::TRect read;
    bool shown = true;
    q.Draw(nullptr, read, shown);
    EXPECT_TRUE(shown);
    // The record of the old engine begins directly with the rectangle, with no visible byte in
    // front, so the flag keeps its true. The integers 1, 2, 3, 4 come back as left 1, right 2, top
    // 3 and bottom 4: the horizontal pair is stored first.
    EXPECT_EQ(read, rtl::TRect(1, 3, 2, 4));
}

TEST_F(PrintableTest, PixelPropertiesArePublicButNeverStreamed)
{
    TCalcReport report;
    TXRBarcode b(&report);
    b.SetLeftPix(40);
    b.SetFrame(3);
    b.SetLeftBorderVisible(true);
    b.SetText(QStringLiteral("7"));
    const rtl::TClassInfo& info = b.ClassInfo();
    // There are two lookups: the public one finds pixel properties for callers that work by name,
    // ignoring case, while the other covers the properties that are streamed and must not find
    // them.
    const rtl::TPropInfo* left = info.FindPublicProperty(QStringLiteral("leftpix"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetOrd(b), 40);
    EXPECT_EQ(info.FindProperty(QStringLiteral("LeftPix")), nullptr);
    const QString text = rtl::ObjectBinaryToText(rtl::ComponentToBinary(b));
    EXPECT_FALSE(text.contains(QLatin1String("Pix")));
    // The frame number is left out because the border flags already carry it. Storing both would
    // let a template contradict itself.
    EXPECT_FALSE(text.contains(QLatin1String("Frame ")));
    EXPECT_TRUE(text.contains(QLatin1String("LeftBorderVisible = True")));
    EXPECT_TRUE(text.contains(QLatin1String("LeftMM = ")));
    EXPECT_TRUE(text.contains(QLatin1String("Text = '7'")));
    TCalcReport other;
    TXRBarcode copy(&other);
    // The stream holds millimetres alone, and the copy works out its pixels from them: 40 pixels
    // are stored as about 10.58 mm and round back to 40.
    rtl::BinaryToComponent(rtl::ComponentToBinary(b), &copy);
    EXPECT_EQ(copy.LeftPix(), 40);
    EXPECT_EQ(copy.Text(), QStringLiteral("7"));
    // Reading is just as strict as writing: a template that names a pixel property is refused with
    // a read error instead of having the line skipped.
    EXPECT_THROW(rtl::BinaryToComponent(rtl::ObjectTextToBinary(QStringLiteral("object Barcode9: TXRBarcode\n"
                                                                                "  LeftPix = 3\nend\n")),
                                        &copy),
                 rtl::EReadError);
}
