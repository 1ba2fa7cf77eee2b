/*
 * Takes a printable object's frame through recording, replay and painting. DrawPrintableFrame
 * picks the path by the object's state: the frame's values come either from the report's page
 * stream or from the object itself, and then go back into the object, into the stream or onto the
 * canvas. readFrame and writeFrame must agree on the order of the fields, since a record carries
 * no field names. When the frame is painted, the rectangle is shrunk by its borders, so the caller
 * finds the room left for the content in it. The checkbox and corner routines stand apart and
 * share no state with the frame.
 */
#include "xrreport/model/xrPrintFrame.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

// One frame between its source and its use. The low bits of flags name the sides: 1 left, 2 right,
// 4 top, 8 bottom, so 15 is a closed frame. Colours are kept as text, as the object keeps them.
struct FrameValues {
    qint32 flags = 0;
    qint32 penStyle = 0;
    qint32 penWidth = 0;
    qint32 linkType = 0;
    QString link;
    QString background;
    QString line;
};

// Brush indexes are shifted by one: 0 or less means no colour, and 1 is entry 0 of the colour
// table. Line colour indexes go to ColorIndexToColor unshifted, so the two must not be mixed.
rtl::TColor legacyBrushColor(qint32 index)
{
    return index > 0 ? ColorIndexToColor(index - 1) : rtl::clNone;
}

QString legacyBrushText(qint32 index)
{
    return ColorToHtml(legacyBrushColor(index));
}

// The frame's factor is held in single precision, as its records were always scaled.
double frameScale(qint32 loadedPerInch, qint32 screenPerInch)
{
    return double(float(RecordScaleFactor(loadedPerInch, screenPerInch)));
}

// Two layouts share this reader. Before engine 3 a brush index stands ahead of the flags and a
// line colour index behind them; from 3 on both are gone, and two colour values follow the link
// instead. Each conditional read must stay at its place, or every later field is taken from the
// wrong bytes.
void readFrame(rtl::TStream& stream, qint32 e, const TXRCustomReport& report, rtl::TRect& R, FrameValues& v)
{
    const TxrReportPageOptions& page = *report.PageOptions();
    R = ReadPageRect(stream, frameScale(page.FLoadedScreenPixelsPerInchX, report.Metrics().ScreenPixelsPerInchX),
                     frameScale(page.FLoadedScreenPixelsPerInchY, report.Metrics().ScreenPixelsPerInchY));
    qint32 brushIndex = 0, lineIndex = 0;
    if (e < 3)
        brushIndex = ReadPageInt32(stream);
    v.flags = ReadPageInt32(stream);
    if (e < 3)
        lineIndex = ReadPageInt32(stream);
    v.penStyle = ReadPageInt32(stream);
    // Unlike the flags, the style and the link type, the width is a measure in pixels and so is
    // held to the page limit.
    v.penWidth = ReadPagePixels(stream);
    v.linkType = ReadPageInt32(stream);
    // Read into the texts v holds: a replayed object's link and colours mostly repeat.
    ReadPageStringInto(stream, e, v.link);
    if (e >= 3) {
        SetColorHtml(v.background, ReadPageInt32(stream));
        SetColorHtml(v.line, ReadPageInt32(stream));
    } else {
        SetColorHtml(v.background, legacyBrushColor(brushIndex));
        SetColorHtml(v.line, ColorIndexToColor(lineIndex));
    }
}

// Writes the layout from engine 3 on only, with colours as values after the link. The caller has
// made sure that the object has a report with a stream.
void writeFrame(rtl::TStream& stream, const rtl::TRect& R, const FrameValues& v, TXRPrintable& printable)
{
    // Checked ahead of the first write, so a width that no page can hold leaves no half-written
    // frame in the stream.
    RecordablePixels(v.penWidth, printable.Name(), "PenWidth");
    WritePageRect(stream, R, printable.Name());
    stream.WriteValues(v.flags, v.penStyle, v.penWidth, v.linkType);
    if (v.link.startsWith(u'=')) {
        QString link = printable.OwnReport()->ExpressionValue(v.link.mid(1).trimmed(), &printable);
        if (v.linkType == 0 && link.toLower().startsWith(QLatin1String("www.")))
            link.prepend(QStringLiteral("http://"));
        WriteStreamString(stream, link);
    } else {
        WriteStreamString(stream, v.link);
    }
    const rtl::TColor background = ColorFromText(v.background, &printable);
    const rtl::TColor line = ColorFromText(v.line, &printable);
    // No line colour is stored as 0, which is black, just as drawBorders paints a missing line
    // colour in black. A missing background keeps its own value, since painting must still tell it
    // apart.
    stream.WriteValues(qint32(background), qint32(line == rtl::clNone ? 0 : line));
}

void drawBandDesign(rtl::TCanvas& canvas, const rtl::TRect& R, const TXRBand& band)
{
    canvas.Brush().Style = rtl::TBrushStyle::bsClear;
    canvas.Pen() = rtl::TPen{rtl::clGray, 1, rtl::TPenStyle::psDot, rtl::TPenMode::pmCopy};
    canvas.MoveTo(R.Left, R.Top);
    // Right and Bottom lie just outside the rectangle, so the last column and row are one less:
    // for 0, 0, 100, 20 the lines run at x 99 and y 19.
    canvas.LineTo(R.Right - 1, R.Top);
    canvas.MoveTo(R.Left, R.Bottom - 1);
    canvas.LineTo(R.Right - 1, R.Bottom - 1);
    canvas.MoveTo(R.Left, R.Top);
    canvas.LineTo(R.Left, R.Bottom - 1);
    canvas.MoveTo(R.Right - 1, R.Top);
    canvas.LineTo(R.Right - 1, R.Bottom - 1);
    // Put back before the early return below, so the dotted grey pen is not left behind whether or
    // not captions are shown.
    canvas.Pen().Style = rtl::TPenStyle::psSolid;
    canvas.Pen().Color = rtl::clWindowText;
    if (!ShowBandCaptions)
        return;
    canvas.Font() = rtl::TFont();
    canvas.Font().SetSize(7);
    canvas.Font().Color = rtl::clGray;
    // The height is measured after the small font is set, because it places the caption directly
    // above the bottom line.
    rtl::TRect text(R.Left + 2, R.Bottom - 1 - canvas.TextHeight(QStringLiteral("I")), R.Right, R.Bottom - 1);
    canvas.DrawText(BandCaption(band.BandIndex()), text, rtl::DT_LEFT);
}

// On return p is the width the caller takes off each bordered side; the closed solid frame may
// lower it.
void drawBorders(rtl::TCanvas& canvas, const rtl::TRect& R, const FrameValues& v, const TXRPrintable& printable,
                 qint32& p)
{
    canvas.Brush().Style = rtl::TBrushStyle::bsClear;
    const rtl::TColor line = ColorFromText(v.line, &printable);
    canvas.Pen() =
        rtl::TPen{line == rtl::clNone ? rtl::clBlack : line, 1, PenStyleOf(v.penStyle), rtl::TPenMode::pmCopy};
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    const bool patterned = v.penStyle >= 1 && v.penStyle <= 4;
    // A closed solid frame is one rectangle drawn with a wide pen. The pen runs along the middle
    // of the border, hence the inset by half its width: for 0, 0, 100, 50 and p 3, the rectangle
    // is 1, 1, 99, 49. The width is capped at half of each extent so that opposite sides cannot
    // overlap.
    if (v.flags == 15 && !patterned) {
        const int w = qMin(qMin(qMin(W / 2, H / 2), p), MaxPagePixels);
        canvas.Pen().Width = w;
        const int x = R.Left + w / 2, y = R.Top + w / 2;
        canvas.Rectangle(x, y, x + W - w + 1, y + H - w + 1);
        p = w;
        return;
    }
    // Builds a side from lines one pixel wide, moving inward: p 3 gives offsets 0, 1 and 2. The
    // count stops at the extent, so p 5 on a side only 2 pixels deep draws 2 lines.
    const auto lines = [&](int extent, const auto& draw) {
        // A frame drawn from a template's values is bounded as a record's would be.
        const int k = qMin(qMin(p - 1, extent - 1), MaxPagePixels);
        for (int i = 0; i <= k; ++i)
            draw(i);
    };
    if (v.flags & 1)
        lines(W, [&](int i) { canvas.MoveTo(R.Left + i, R.Top); canvas.LineTo(R.Left + i, R.Bottom); });
    if (v.flags & 2)
        lines(W, [&](int i) { canvas.MoveTo(R.Left + W - i - 1, R.Top); canvas.LineTo(R.Left + W - i - 1, R.Bottom); });
    if (v.flags & 4)
        lines(H, [&](int i) { canvas.MoveTo(R.Left, R.Top + i); canvas.LineTo(R.Left + W, R.Top + i); });
    if (v.flags & 8)
        lines(H, [&](int i) { canvas.MoveTo(R.Left, R.Bottom - i - 1); canvas.LineTo(R.Left + W, R.Bottom - i - 1); });
}

} // namespace

qint32 RecordEngineMajorVersion(const TXRPrintable& Printable)
{
    const TXRCustomReport* report = Printable.OwnReport();
    // Only a static report carries the version its records were made with; otherwise, or with no
    // report, the records are those of the running engine.
    if (report && report->Static())
        return report->ReportOptions()->FReportEngineMajorVersion;
    static const qint32 major = GetMajorVersion(EngineVersionConst);
    return major;
}

namespace {

// The frame as the object shows it now: before engine 3 an empty colour falls back to
// its colour index, and a highlighted object outside the designer shows its highlight
// background. Built in place (not cleared first): every record asks.
FrameValues currentFrame(const TXRPrintable& Printable, const TXRCustomReport* report, TXRObjectState state)
{
    FrameValues v{.flags = Printable.Frame(),
                  .penStyle = Printable.PenStyle(),
                  .penWidth = Printable.PenWidth(),
                  .linkType = Printable.HyperLinkType(),
                  .link = Printable.HyperLink(),
                  .background = Printable.BackgroundColor(),
                  .line = Printable.LineColor()};
    const bool highlighted = state != osDesign && Printable.IsHighlighted();
    // Under the old rules a highlight always replaces the background, falling back to its own
    // brush index when its colour text is empty. From engine 3 on an empty highlight colour stays
    // empty, and the frame is then painted without a fill.
    if (report && report->ReportOptions()->FReportEngineMajorVersion < 3) {
        if (v.background.isEmpty())
            v.background = legacyBrushText(Printable.BrushColor());
        if (v.line.isEmpty())
            v.line = ColorToHtml(ColorIndexToColor(Printable.PenColor()));
        if (highlighted) {
            v.background = Printable.HighlightBackgroundColor();
            if (v.background.isEmpty())
                v.background = legacyBrushText(Printable.HighlightBrushColor());
        }
    } else if (highlighted) {
        v.background = Printable.HighlightBackgroundColor();
    }
    return v;
}

} // namespace

// An inactive object leaves R and the canvas untouched. Reading stores the record in the object
// and returns R unshrunk; drawing paints the record without changing the object; writing only
// records. The other states paint the object's present values.
void DrawPrintableFrame(rtl::TCanvas* Canvas, rtl::TRect& R, TXRPrintable& Printable)
{
    const TXRObjectState state = Printable.ObjectState();
    if (state == osInactive)
        return;
    TXRCustomReport* report = Printable.OwnReport();
    const bool recorded = state == osReading || state == osDrawing;
    FrameValues v = recorded ? FrameValues() : currentFrame(Printable, report, state);
    if (recorded) {
        // A replay cannot go on without its stream, so this is an error, while writing without one
        // below is simply skipped.
        if (!report || !report->Stream())
            RaiseInvalidReportStructure(-1);
        if (state == osReading) {
            // The object takes the record's texts back: they are read into its own.
            v.link = std::move(Printable.FHyperLink);
            v.background = std::move(Printable.FBackgroundColor);
            v.line = std::move(Printable.FLineColor);
        }
        readFrame(*report->Stream(), RecordEngineMajorVersion(Printable), *report, R, v);
        if (state == osReading) {
            Printable.FLeftPix = R.Left;
            Printable.FTopPix = R.Top;
            // The extents come from the edges already scaled and rounded, so left plus width meets
            // the recorded right edge exactly.
            Printable.FWidthPix = R.Right - R.Left;
            Printable.FHeightPix = R.Bottom - R.Top;
            Printable.FPenStyle = v.penStyle;
            Printable.FPenWidth = v.penWidth;
            Printable.FFrame = static_cast<quint16>(v.flags & 0xFFFF);
            Printable.FHyperLinkType = v.linkType;
            Printable.FHyperLink = std::move(v.link);
            Printable.FBackgroundColor = std::move(v.background);
            Printable.FLineColor = std::move(v.line);
            return;
        }
    }
    if (state == osWriting) {
        if (!report || !report->Stream())
            return;
        writeFrame(*report->Stream(), R, v, Printable);
        return;
    }
    if (!Canvas)
        return;
    rtl::TCanvas& canvas = *Canvas;
    // An empty text means no fill at all, while a text that yields no colour is filled with white.
    if (!v.background.isEmpty()) {
        const rtl::TColor color = ColorFromText(v.background, &Printable);
        canvas.Brush() = rtl::TBrush{color == rtl::clNone ? rtl::clWhite : color, rtl::TBrushStyle::bsSolid};
        canvas.FillRect(R);
    }
    if (state == osDesign) {
        if (const auto* band = dynamic_cast<const TXRBand*>(&Printable))
            drawBandDesign(canvas, R, *band);
        else
            DrawDesignCorners(canvas, R, rtl::clBlack, true);
    }
    qint32 p = v.penWidth;
    if (v.flags > 0 && p > 0)
        drawBorders(canvas, R, v, Printable, p);
    // p is read after drawBorders, which may have lowered it: a closed solid frame of 100 by 50
    // with width 40 gets 25. Only bordered sides move: flags 5 with p 2 turn 0, 0, 100, 50 into 2,
    // 2, 100, 50.
    if (v.flags & 1)
        R.Left += p;
    if (v.flags & 2)
        R.Right -= p;
    if (v.flags & 4)
        R.Top += p;
    if (v.flags & 8)
        R.Bottom -= p;
}

// Transparent leaves the area around the box unpainted and fills the box with the given colour, or
// white if there is none; otherwise both are white. R is a copy, so the caller's rectangle keeps
// its size.
void DrawCheckboxGlyph(rtl::TCanvas& Canvas, rtl::TRect R, bool Checked, bool Transparent, const QString& ColorText,
                       const rtl::TComponent* Component)
{
    rtl::TColor fill = rtl::clWhite;
    if (Transparent) {
        const rtl::TColor c = ColorFromText(ColorText, Component);
        fill = c == rtl::clNone ? rtl::clWhite : c;
    }
    Canvas.Brush() = rtl::TBrush{fill, rtl::TBrushStyle::bsSolid};
    Canvas.Pen() = rtl::TPen{rtl::clBlack, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
    if (!Transparent)
        Canvas.FillRect(R);
    // The glyph is laid out in thirteenths of the width; the height plays no part. A width of 26
    // gives steps of 2, and one below 7 gives 0, so the box is then not inset.
    const int b = RoundToInt32((R.Right - R.Left) / 13.0);
    R = R.Inflated(-b, -b);
    Canvas.Rectangle(R);
    if (!Checked)
        return;
    R = R.Inflated(-2 * b, -2 * b);
    Canvas.Brush().Color = rtl::clBlack;
    // The outline of a tick, clockwise or not, must keep its points in order. At 13 by 13 with b
    // 1, R is now 3, 3, 10, 10 and the points are (3,5), (3,7), (5,9), (9,5), (9,3) and (5,7).
    Canvas.Polygon({QPoint(R.Left, R.Top + 2 * b), QPoint(R.Left, R.Top + 4 * b), QPoint(R.Left + 2 * b, R.Bottom - b),
                    QPoint(R.Right - b, R.Top + 2 * b), QPoint(R.Right - b, R.Top),
                    QPoint(R.Left + 2 * b, R.Bottom - 3 * b)});
}

void DrawDesignCorners(rtl::TCanvas& Canvas, const rtl::TRect& R, rtl::TColor Color, bool CornersOnly)
{
    Canvas.Pen() = rtl::TPen{Color, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
    if (!CornersOnly) {
        Canvas.Brush().Style = rtl::TBrushStyle::bsClear;
        Canvas.Rectangle(R);
        return;
    }
    // Arms are 4 pixels long, or as long as a smaller rectangle allows, so they do not reach
    // beyond it.
    const int d = qMin(R.Right - R.Left, 4), f = qMin(R.Bottom - R.Top, 4);
    const auto corner = [&](QPoint a, QPoint b, QPoint c) {
        Canvas.MoveTo(a.x(), a.y());
        Canvas.LineTo(b.x(), b.y());
        Canvas.LineTo(c.x(), c.y());
    };
    // For 0, 0, 100, 50 this runs (0,3), (0,0), (4,0): the last point lies one past the arm's
    // fourth pixel, as in the other three corners.
    corner({R.Left, R.Top + f - 1}, {R.Left, R.Top}, {R.Left + d, R.Top});
    corner({R.Right - d, R.Top}, {R.Right - 1, R.Top}, {R.Right - 1, R.Top + f});
    corner({R.Right - 1, R.Bottom - f}, {R.Right - 1, R.Bottom - 1}, {R.Right - d - 1, R.Bottom - 1});
    corner({R.Left + d - 1, R.Bottom - 1}, {R.Left, R.Bottom - 1}, {R.Left, R.Bottom - f - 1});
}
