// The page view's rules without its window: zoom steps of the menu and the wheel, what
// a clicked hyperlink does, the hover frame's strips, the zoomed picture's size; and the
// file dialogs' filters, each through the routine and through xrprobe.

#include "support/TestSupport.h"
#include "viewer/core/DialogFilters.h"
#include "viewer/core/PageView.h"

#include <gtest/gtest.h>

namespace {

TEST(PageView, ZoomStepsTakeTheNextListedStepAndStayAtTheEnds)
{
    // The cases pass through the steps 10, 25, 50, 75, 100 and 125. In takes the next larger one
    // and Out the next smaller, from unlisted zooms too: 95 goes to 100 or to 75. The wheel moves
    // by 5 within 4 to 100, so 7 - 5 = 2 becomes 4 and 98 + 5 = 103 becomes 100. A zoom of 125 is
    // not pulled down to 100 by turning the wheel up.
    const struct {
        const char* Name;
        int Zoom;
        TZoomMove Move;
        int Expected;
    } Cases[] = {
        {"in from a listed step", 25, TZoomMove::In, 50},
        {"in from 100", 100, TZoomMove::In, 125},
        {"in from an unlisted zoom the wheel reached", 95, TZoomMove::In, 100},
        {"in from below the smallest", 4, TZoomMove::In, 10},
        {"in from the largest stays", 125, TZoomMove::In, 125},
        {"in from beyond the largest stays", 130, TZoomMove::In, 130},
        {"out from a listed step", 100, TZoomMove::Out, 75},
        {"out from an unlisted zoom", 95, TZoomMove::Out, 75},
        {"out from 12", 12, TZoomMove::Out, 10},
        {"out from the smallest stays", 10, TZoomMove::Out, 10},
        {"out from beyond the smallest stays", 7, TZoomMove::Out, 7},
        {"out from beyond the largest", 130, TZoomMove::Out, 125},
        {"wheel down by five", 50, TZoomMove::WheelDown, 45},
        {"wheel down from 7 stops at 4", 7, TZoomMove::WheelDown, 4},
        {"wheel down from 4 does nothing", 4, TZoomMove::WheelDown, 4},
        {"wheel up from 98 stops at 100", 98, TZoomMove::WheelUp, 100},
        {"wheel up from 100 does nothing", 100, TZoomMove::WheelUp, 100},
        {"wheel up above 100 does nothing", 125, TZoomMove::WheelUp, 125},
        {"wheel down from 125", 125, TZoomMove::WheelDown, 120},
    };
    QStringList probeCases;
    QStringList expected;
    // Indexed by int(C.Move), so the order must follow the enumerators of TZoomMove; a new move
    // needs its name at the same place.
    const char* Names[] = {"in", "out", "wheelup", "wheeldown"};
    for (const auto& C : Cases) {
        EXPECT_EQ(ZoomStep(C.Zoom, C.Move), C.Expected) << C.Name;
        probeCases << QStringLiteral("%1\t%2").arg(C.Zoom).arg(QLatin1String(Names[int(C.Move)]));
        expected << QString::number(C.Expected);
    }
    // The probe answers with one line per case in the order given, so a single list comparison
    // covers the table.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ZoomStep"), probeCases), expected);
    // These must agree with the steps above: 125 has no larger step and 10 no smaller one.
    EXPECT_TRUE(ZoomInPossible(100));
    EXPECT_FALSE(ZoomInPossible(125));
    EXPECT_TRUE(ZoomOutPossible(25));
    EXPECT_FALSE(ZoomOutPossible(10));
}

TEST(PageView, WebAndMailLinksOpenOthersAskFirst)
{
    const struct {
        const char* Link;
        const char* Expected;  // the probe's line
    } Cases[] = {
        {"https://tallyra.example/docs", "open\thttps://tallyra.example/docs"},
        {"http://tallyra.example", "open\thttp://tallyra.example"},
        {"HTTPS://Tallyra.example", "open\tHTTPS://Tallyra.example"},
        {"mailto:viewer@tallyra.example", "open\tmailto:viewer@tallyra.example"},
        {"www.tallyra.example/a", "open\thttps://www.tallyra.example/a"},
        {"  https://tallyra.example  ", "open\thttps://tallyra.example"},
        {"file:///etc/hostname", "ask\tfile:///etc/hostname"},
        {"/usr/bin/true", "ask\t/usr/bin/true"},
        {"report.drq", "ask\treport.drq"},
        {"C:\\\\Windows\\\\calc.exe", "ask\tC:\\\\Windows\\\\calc.exe"},
        {"ftp://tallyra.example", "ask\tftp://tallyra.example"},
        {"javascript:alert(1)", "ask\tjavascript:alert(1)"},
        {"httpx://tallyra.example", "ask\thttpx://tallyra.example"},
        {"", "none"},
        {"   ", "none"},
    };
    QStringList probeCases;
    QStringList expected;
    for (const auto& C : Cases) {
        probeCases << QString::fromUtf8(C.Link);
        expected << QString::fromUtf8(C.Expected);
    }
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("HyperlinkAction"), probeCases), expected);
    // The kind is enough for the direct calls, as the targets were compared through the probe.
    EXPECT_EQ(HyperlinkAction(QStringLiteral("https://a.example")).Kind, THyperlinkAction::Open);
    EXPECT_EQ(HyperlinkAction(QStringLiteral("file:/x")).Kind, THyperlinkAction::Ask);
    EXPECT_EQ(HyperlinkAction(QString()).Kind, THyperlinkAction::None);
}

TEST(PageView, HoverFrameIsFourStripsTwoPixelsWideThatCoverTheBorderOnce)
{
    // Right and bottom are exclusive: the frame is 340 pixels wide and 30 high.
    const rtl::TRect R(57, 133, 397, 163);
    const QVector<rtl::TRect> Strips = HoverFrameStrips(R);
    ASSERT_EQ(Strips.size(), 4);
    EXPECT_EQ(Strips[0], rtl::TRect(57, 133, 397, 135));
    EXPECT_EQ(Strips[1], rtl::TRect(57, 161, 397, 163));
    // The side strips start below the top strip and end above the bottom one, from 135 to 161; at
    // full height they would cover the corners a second time.
    EXPECT_EQ(Strips[2], rtl::TRect(57, 135, 59, 161));
    EXPECT_EQ(Strips[3], rtl::TRect(395, 135, 397, 161));
    // Every pixel of the two-pixel border lies in exactly one strip, none inside it.
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            int Count = 0;
            // Counting the strips that hold the pixel shows gaps as 0 and overlaps as 2, which
            // comparing the four rectangles one by one would not make plain.
            for (const rtl::TRect& S : Strips)
                Count += S.Contains(x, y);
            const bool Border = x < R.Left + 2 || x >= R.Right - 2 || y < R.Top + 2 || y >= R.Bottom - 2;
            ASSERT_EQ(Count, Border ? 1 : 0) << x << "," << y;
        }
}

TEST(PageView, ZoomedPictureIsRoundedHalvesToEven)
{
    // A half goes to the even neighbour, so it may go either way: 595.5 rises to 596 while 198.5
    // falls to 198. Rounding halves away from zero would give 199 there.
    EXPECT_EQ(ZoomedPageSize(QSize(794, 1123), 75), QSize(596, 842));  // 595.5 -> 596
    EXPECT_EQ(ZoomedPageSize(QSize(794, 1123), 25), QSize(198, 281));  // 198.5 -> 198, 280.75 -> 281
    EXPECT_EQ(ZoomedPageSize(QSize(794, 1123), 50), QSize(397, 562));  // 561.5 -> 562
    // 794 x 1.25 = 992.5 becomes 992, and 1123 x 1.25 = 1403.75 becomes 1404.
    EXPECT_EQ(ZoomedPageSize(QSize(794, 1123), 125), QSize(992, 1404));
}

// A found text at 125 %: the page's rectangle on the zoomed picture (the page drawn on
// 988 x 1400 pixels from (1, 1)), rounded outwards, and the scroll that shows it.
TEST(PageView, AHitOnTheZoomedPageAndTheScrollThatBringsItIntoView)
{
    // Left: 208 x 988 / 794 + 1 = 259.8, down to 259. Right: 378 x 988 / 794 + 1 = 471.4, up to
    // 472. Top and bottom use 1400 / 1123 in the same way, giving 372.5 and 396.2, so 372 and 397.
    // Rounding outwards keeps the whole text inside the rectangle.
    EXPECT_EQ(ZoomedPageRect(rtl::TRect(208, 298, 378, 317), QSize(794, 1123), QSize(992, 1404)),
              rtl::TRect(259, 372, 472, 397));
    // The view is 370 long on an extent of 1410, so the scroll runs from 0 to 1040. From 0 the
    // hit's far edge at 403 is out of view, and 403 - 370 = 33 just shows it. From 500 the hit
    // lies above, so its near edge, 378, becomes the position. At 100 the view reaches to 470 and
    // holds the hit, so nothing moves. A near edge of -5 is held at 0.
    const struct {
        const char* Name;
        int Position, Near, Far, Expected;
    } Cases[] = {
        {"in view stays", 100, 378, 403, 100},
        {"below: its far edge at the view's end", 0, 378, 403, 33},
        {"above: its near edge at the view's start", 500, 378, 403, 378},
        {"at the very end: no further than the extent", 0, 1380, 1410, 1040},
        {"before the start", 20, -5, 10, 0},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ScrollIntoView(C.Position, 370, 1410, C.Near, C.Far), C.Expected) << C.Name;
}

TEST(DialogFilters, PairsBecomeQtNameFilters)
{
    // The input alternates descriptions and patterns, parted by "|". The description's last
    // parenthesis gives way to one built from the patterns, with spaces for semicolons. "*.*"
    // becomes "*", since as a wildcard it would demand a dot in the name. A description with no
    // patterns after it gets "*" as well.
    const struct {
        const char* Name;
        const char* Filter;
        const char* Expected;  // filters separated by TAB
    } Cases[] = {
        {"the open dialog's four", "All reports (*.drq, *.srq)|*.drq;*.srq|Dynamic report templates (*.drq)|*.drq|"
                                   "Static reports (*.srq)|*.srq|All files (*.*)|*.*",
         "All reports (*.drq *.srq)\tDynamic report templates (*.drq)\tStatic reports (*.srq)\tAll files (*)"},
        {"a description without patterns of its own", "Executable files|*.exe", "Executable files (*.exe)"},
        {"several patterns", "Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb",
         "Microsoft Excel workbooks (*.xls *.xlsx *.xlsm *.xlsb)"},
        {"only the last parenthesis goes", "Files (old) (*.txt)|*.txt", "Files (old) (*.txt)"},
        {"a description without its patterns", "Text", "Text (*)"},
        {"nothing", "", ""},
    };
    for (const auto& C : Cases) {
        // Skipping empty parts turns an empty expectation into an empty list; a plain split would
        // give a list with one empty string.
        const QStringList Expected = QString::fromUtf8(C.Expected).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        EXPECT_EQ(DialogFilter(QString::fromUtf8(C.Filter)), Expected) << C.Name;
        if (*C.Filter) {
            // The probe prints the filters joined by TABs on one line, so the expectation is
            // compared unsplit.
            EXPECT_EQ(tlytest::runProbe(QStringLiteral("DialogFilter"), {QString::fromUtf8(C.Filter)}),
                      QStringList{QString::fromUtf8(C.Expected)})
                << C.Name;
        }
    }
}

} // namespace
