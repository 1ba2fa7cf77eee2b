// The page view of the main window: zoom (menu, zoom in and out, Ctrl + wheel),
// scrolling with the wheel, finding text with the hits inverted, hyperlinks (hover
// frame, hand cursor, click), the border of the printer's non-printable area and
// copying the page picture.

#include "viewer/windows/PreviewFrm.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "viewer/core/PageView.h"
#include "viewer/core/RepProcs.h"
#include "viewer/windows/FindDlg.h"
#include "viewer/windows/Hyperlinks.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/pages/xrPageSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The pixels of R (right and bottom edges outside) inverted on the canvas, through its
// current mapping.
void invertRect(rtl::TCanvas& Canvas, const rtl::TRect& R)
{
    Canvas.SaveDC();
    // The clear pen draws no outline, yet its mode also governs how the brush fills: pmNot flips
    // the pixels underneath and ignores the brush colour. A second call with the same rectangle
    // therefore restores the picture, and the highlight and hover code rely on that.
    Canvas.Pen() = {rtl::clBlack, 1, rtl::TPenStyle::psClear, rtl::TPenMode::pmNot};
    Canvas.Brush() = {rtl::clBlack, rtl::TBrushStyle::bsSolid};
    // Without a pen a rectangle fills up to one pixel before its right and bottom edges.
    Canvas.Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
    Canvas.RestoreDC();
}

} // namespace

void TPreviewFrm::UpdatePageArea()
{
    QSize Extent(1, 1);
    // isHidden() is true only for a view hidden explicitly, so a view still counts while the
    // window itself is not on screen yet. With no view to count, the area stays 1 x 1.
    for (const TPageImageView* View : {Image1View, Image2View})
        if (View && !View->isHidden())
            Extent = Extent.expandedTo(QSize(View->x() + View->width(), View->y() + View->height()));
    PageArea->resize(Extent);
}

void TPreviewFrm::DrawShownPage()
{
    if (!Image1 || !FReport)
        return;
    Image1->Visible = ZoomFactor == 100;
    FReport->DrawPage(false, false, CurPage, ZoomFactor, *Image1, Image2.get(), nullptr);
    // The hover frame is forgotten, not inverted back: with the rectangle kept, Image1MouseMove
    // would invert its strips again on the new drawing once the cursor left them.
    FMouseRect = rtl::TRect();
    // False redraws the border on the new drawing without flipping ShowEdge.
    if (ShowEdge)
        EdgeBtnClick(false);
    Image1View->Refresh();
    if (Image2View)
        Image2View->Refresh();
    UpdatePageArea();
}

// Shows the page at sz percent. At 100 the view of Image1 is shown; any other value builds a new
// Image2 of the scaled size, while Image1 keeps the full-size page that supplies the page
// coordinates.
void TPreviewFrm::Zoom(int sz)
{
    // A new zoom replaces the picture a run may be drawing its first page into.
    if (!Image1 || CommandsLocked())
        return;
    // 1, 2. The hit's highlight goes with it, so that no inverted area outlives it.
    RemoveFoundHighlight();
    bool Listed = false;
    for (QAction* Item : ZoomGroup->actions())
        if (-Item->property("tag").toInt() == sz) {
            Item->setChecked(true);
            Listed = true;
        }
    // A zoom that no menu item stands for leaves no item checked.
    if (!Listed)
        for (QAction* Item : ZoomGroup->actions())
            Item->setChecked(false);
    // 3.
    Image1->Visible = sz == 100;
    Image1View->setVisible(sz == 100);
    ZoomFactor = sz;
    // 4.
    if (sz != 100) {
        // The old view was built on the current Image2, so it must go before the assignment below
        // frees that picture.
        delete Image2View;
        Image2View = nullptr;
        const QSize Size = ZoomedPageSize(QSize(Image1->Width(), Image1->Height()), sz);
        // A very small result is raised to one pixel, so the picture never gets a zero width or
        // height.
        Image2 = std::make_unique<TXRPageImage>(std::max(1, Size.width()), std::max(1, Size.height()));
        Image2->Canvas().Font().Name = QStringLiteral("Arial");
        Image2View = new TPageImageView(*Image2, PageArea);
        Image2View->OnClick = [this] { Image1Click(); };
        // With this policy Qt leaves the context menu to the parent widget.
        Image2View->setContextMenuPolicy(Qt::NoContextMenu);
        Image2View->move(6, 6);
        Image2View->lower();
        Image2View->show();
        DrawShownPage();
    } else if (Image2View) {
        // Image2 and its view stay allocated at 100 percent, so their existence does not tell that
        // the page is zoomed; code that needs to know must test ZoomFactor.
        Image2View->hide();
    }
    // The way back to 100 percent does not pass through DrawShownPage, so the area is measured
    // again here.
    UpdatePageArea();
    // 5, 6.
    SizeBtn->setText(QString::number(sz) + QLatin1Char('%'));
    NZoomIn->setEnabled(ZoomInPossible(ZoomFactor));
    NZoomOut->setEnabled(ZoomOutPossible(ZoomFactor));
}

void TPreviewFrm::N10Click(QAction* Sender)
{
    // The menu tags hold negative percentages: a tag of -150 gives Zoom(150).
    Zoom(-Sender->property("tag").toInt());
}

void TPreviewFrm::NZoomInClick()
{
    const int Next = ZoomStep(ZoomFactor, TZoomMove::In);
    // An unchanged factor is skipped because Zoom would still remove the found highlight and
    // rebuild a scaled picture.
    if (Next != ZoomFactor)
        Zoom(Next);
}

void TPreviewFrm::NZoomOutClick()
{
    const int Next = ZoomStep(ZoomFactor, TZoomMove::Out);
    if (Next != ZoomFactor)
        Zoom(Next);
}

void TPreviewFrm::FormMouseWheel(bool Down, Qt::KeyboardModifiers Modifiers)
{
    // Ctrl must be the only one of these four keys held; Ctrl + Shift scrolls like the plain
    // wheel.
    if ((Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier) {
        const int Next = ZoomStep(ZoomFactor, Down ? TZoomMove::WheelDown : TZoomMove::WheelUp);
        if (Next != ZoomFactor)
            Zoom(Next);
        // Ctrl + wheel never scrolls, even when the zoom had no further step to take.
        return;
    }
    QScrollBar* Bar = ScrollBox1->verticalScrollBar();
    // One wheel call moves six single steps, stopped at the ends: with a single step of 20,
    // scrolling up from 50 gives max(0, 50 - 120) = 0.
    const int Step = 6 * Bar->singleStep();
    Bar->setValue(Down ? std::min(Bar->maximum(), Bar->value() + Step) : std::max(0, Bar->value() - Step));
}

void TPreviewFrm::FindBtnClick()
{
    // The dialog is created once and then kept, since NFindNextClick reads the text and options
    // from it and does nothing before it exists.
    if (!FindDlg) {
        FindDlg = new TFindDlg(this);
        FindDlg->OnFind = [this] { FindDlgFind(); };
    }
    FindDlg->show();
    FindDlg->raise();
    FindDlg->activateWindow();
}

void TPreviewFrm::FindDlgFind()
{
    NFindNextClick();
}

// Switches the highlight of FFoundRect on or off, as inverting twice cancels out. Both calls must
// meet the same picture and zoom, so the highlight has to be removed before ZoomFactor or Image2
// changes.
void TPreviewFrm::InvertFound()
{
    if (ZoomFactor == 100 || !Image2) {
        invertRect(Image1->Canvas(), FFoundRect);
        Image1View->update();
        return;
    }
    // Page coordinates onto the zoomed picture inside its frame.
    rtl::TCanvas& Canvas = Image2->Canvas();
    {
        Canvas.SaveDC();
        const rtl::TScopeGuard Restore([&Canvas] { Canvas.RestoreDC(); });
        // If Image1 is 800 wide and Image2 404, 800 page units cover 400 pixels; with the origin
        // at 1, page x 200 lands on pixel 101.
        SetAnisotropicMapMode(Canvas, Image1->Width(), Image1->Height(), Image2->Width() - 4, Image2->Height() - 4);
        Canvas.SetViewportOrg(QPoint(1, 1));
        invertRect(Canvas, FFoundRect);
    }
    if (Image2View)
        Image2View->update();
}

void TPreviewFrm::RemoveFoundHighlight()
{
    // Equal Top and Bottom mean that there is no hit.
    if (FFoundRect.Top != FFoundRect.Bottom && Image1)
        InvertFound();
    FFoundRect = rtl::TRect();
}

void TPreviewFrm::NFindNextClick()
{
    if (!Image1 || !FindDlg)
        return;
    // 1.
    if (FFoundRect.Top != FFoundRect.Bottom)
        InvertFound();
    // 2.
    FFoundRect = PreviewFindTextStatic(
        *FReport, CurPage, FFoundRect, FindDlg->FindText(),
        {.Down = FindDlg->Down(), .MatchCase = FindDlg->MatchCase(), .WholeWord = FindDlg->WholeWord()});
    // The old highlight is already off and the stored rectangle is empty, so the next search is
    // handed an empty rectangle instead of the last hit.
    if (FFoundRect.Top == FFoundRect.Bottom)
        return;
    // 3. The hit is brought into view at every zoom: where it shows in the page area.
    InvertFound();
    rtl::TRect Shown = FFoundRect;
    if (ZoomFactor != 100 && Image2 && Image2View) {
        // The scaled rectangle is relative to Image2, so the view's position is added to get page
        // area coordinates, which the scroll bars work in.
        Shown = ZoomedPageRect(FFoundRect, QSize(Image1->Width(), Image1->Height()),
                               QSize(Image2->Width(), Image2->Height()))
                    .Offset(Image2View->x(), Image2View->y());
    }
    const QSize Client = ScrollBox1->viewport()->size();
    const QSize Extent = PageArea->size();
    QScrollBar* Vertical = ScrollBox1->verticalScrollBar();
    QScrollBar* Horizontal = ScrollBox1->horizontalScrollBar();
    Vertical->setValue(ScrollIntoView(Vertical->value(), Client.height(), Extent.height(), Shown.Top, Shown.Bottom));
    Horizontal->setValue(ScrollIntoView(Horizontal->value(), Client.width(), Extent.width(), Shown.Left, Shown.Right));
}

bool TPreviewFrm::HyperlinksActive() const
{
    // Other zooms are left out because the object lookup and the hover frame work in Image1's
    // unscaled pixels.
    return Image1 && FReport && !Formatting && ZoomFactor == 100 && !FRunState.FormattingActive &&
           !rtl::Printer().Printing();
}

QPoint TPreviewFrm::CursorOnImage1() const
{
    return Image1View->mapFromGlobal(QCursor::pos());
}

// Draws or removes the frame, depending on whether it is there. The strips must not overlap, since
// a pixel inverted twice would look untouched.
void TPreviewFrm::InvertHoverFrame()
{
    for (const rtl::TRect& Strip : HoverFrameStrips(FMouseRect))
        invertRect(Image1->Canvas(), Strip);
    Image1View->update();
}

void TPreviewFrm::Image1MouseMove()
{
    if (!HyperlinksActive())
        return;
    const QPoint P = CursorOnImage1();
    if (FMouseRect.Left < FMouseRect.Right) {
        if (FMouseRect.Contains(P.x(), P.y()))
            return;
        // The frame has to be inverted while FMouseRect still holds it; clearing the rectangle
        // first would leave the frame on the page.
        InvertHoverFrame();
        FMouseRect = rtl::TRect();
        Image1View->unsetCursor();
    }
    const std::unique_ptr<TXRPrintable> Object = PreviewObjectAtPos(*FReport, CurPage, P, false);
    if (Object && !Object->HyperLink().isEmpty()) {
        FMouseRect = Object->ClientRect();
        InvertHoverFrame();
        Image1View->setCursor(Qt::PointingHandCursor);
    }
}

void TPreviewFrm::Image1MouseLeave()
{
    // The handler reads the live cursor position, so once that lies outside the frame the same
    // call takes the frame off and resets the cursor shape.
    Image1MouseMove();
}

void TPreviewFrm::Image1Click()
{
    // This comes before the hyperlink test so that a click clears the highlight at any zoom;
    // clicks on the zoomed view arrive here too.
    RemoveFoundHighlight();
    if (!HyperlinksActive())
        return;
    const std::unique_ptr<TXRPrintable> Object = PreviewObjectAtPos(*FReport, CurPage, CursorOnImage1(), false);
    if (Object && !Object->HyperLink().isEmpty())
        OpenHyperlink(Object->HyperLink());
}

// True flips ShowEdge and draws, which shows or removes the border. False only draws, so it
// belongs after a fresh page drawing; over an existing border it would erase it.
void TPreviewFrm::EdgeBtnClick(bool Toggle)
{
    if (!Image1)
        return;
    if (Toggle)
        ShowEdge = !ShowEdge;
    // A dash-dot line in exclusive-or on a white opaque background: the dashes leave
    // the page as it is and the gaps invert it, so that the same line drawn again
    // takes the border away.
    rtl::TCanvas& Canvas = Image1->Canvas();
    const TxrReportPageOptions& Page = *FReport->PageOptions();
    const int osx = Page.osx();
    const int osy = Page.osy();
    const int W = Image1->Width();
    const int H = Image1->Height();
    Canvas.SaveDC();
    Canvas.Pen() = {rtl::clBlack, 1, rtl::TPenStyle::psDashDot, rtl::TPenMode::pmXor};
    Canvas.SetBkMode(rtl::OPAQUE);
    Canvas.SetBkColor(rtl::clWhite);
    const int p = Canvas.Pen().Width;
    // The pen width is taken off the right and bottom so that the margins match: with W = 800 and
    // osx = 20 the right line lies at 779, leaving pixels 780 to 799 outside, as 0 to 19 are on
    // the left.
    Canvas.Polyline({QPoint(osx, osy), QPoint(W - osx - p, osy), QPoint(W - osx - p, H - osy - p),
                     QPoint(osx, H - osy - p), QPoint(osx, osy)});
    Canvas.RestoreDC();
    Canvas.Pen().Mode = rtl::TPenMode::pmCopy;
    Canvas.Pen().Style = rtl::TPenStyle::psSolid;
    Image1View->update();
}

void TPreviewFrm::CopyBtnClick()
{
    if (!Image1)
        return;
    // Shift copies the zoomed picture, otherwise the full-size page is copied. Image2 alone is no
    // proof of a zoom, as it outlives a return to 100 percent, hence the test of Image1->Visible.
    const bool Zoomed = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) && !Image1->Visible && Image2;
    QApplication::clipboard()->setImage(Zoomed ? Image2->Bitmap.Image() : Image1->Bitmap.Image());
}
