/*
 * Paints a row of sunken panels and reports double clicks on them. Widths and texts are parallel
 * lists read by index; the setters change an entry and ask for a repaint, and paintEvent then
 * places each panel with PanelRect. Panel 0 goes to the owner's drawing handler when one is set;
 * otherwise its text is drawn like the others.
 */
#include "viewer/windows/StatusPanels.h"

#include "platform/graphics/Bitmap.h"
#include "viewer/core/WindowFont.h"
#include "viewer/windows/WindowGuard.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int BarHeight = 20;

} // namespace

TStatusPanels::TStatusPanels(const QVector<int>& Widths, QWidget* Parent)
    : QWidget(Parent), widths_(Widths)
{
    // One empty text for each width, so that an index valid in one list is valid in the other.
    for (int i = 0; i < widths_.size(); ++i)
        texts_ << QString();
    setFixedHeight(BarHeight);
}

QSize TStatusPanels::sizeHint() const
{
    return QSize(200, BarHeight);
}

void TStatusPanels::SetPanelWidth(int Index, int Width)
{
    if (Index < 0 || Index >= widths_.size() || widths_[Index] == Width)
        return;
    widths_[Index] = Width;
    update();
}

void TStatusPanels::SetPanelText(int Index, const QString& Text)
{
    if (Index < 0 || Index >= texts_.size() || texts_[Index] == Text)
        return;
    texts_[Index] = Text;
    update();
}

// Adds up the widths before the panel and leaves room for the edge lines. With widths 100 and 50
// in a bar 300 wide and 20 high, panel 0 is (1, 3, 98, 19) and panel 1, being the last, is (101,
// 3, 298, 19).
rtl::TRect TStatusPanels::PanelRect(int Index) const
{
    int Left = 0;
    for (int i = 0; i < Index && i < widths_.size(); ++i)
        Left += widths_[i];
    // The last panel reaches the bar's right edge, as the platform's status bars do.
    const int Right = Index == widths_.size() - 1 ? width() - 2 : Left + widths_.value(Index) - 2;
    // The maximum keeps Right from falling left of Left: a panel of width 0 gets an empty
    // rectangle.
    return rtl::TRect(Left + 1, 3, std::max(Left + 1, Right), height() - 1);
}

void TStatusPanels::paintEvent(QPaintEvent*)
{
    Guarded([this] {
        rtl::TBitmap Picture(width(), height());
        rtl::TCanvas& Canvas = Picture.Canvas();
        Canvas.Brush() = {rtl::clBtnFace, rtl::TBrushStyle::bsSolid};
        Canvas.FillRect(rtl::TRect(0, 0, width(), height()));
        Canvas.Font() = WindowFont();
        Canvas.SetBkMode(rtl::TRANSPARENT);
        for (int i = 0; i < widths_.size(); ++i) {
            const rtl::TRect R = PanelRect(i);
            // The sunken edge: shadow above and left, highlight below and right.
            Canvas.Pen() = {rtl::clBtnShadow, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
            Canvas.MoveTo(R.Left - 1, R.Bottom);
            Canvas.LineTo(R.Left - 1, R.Top - 1);
            Canvas.LineTo(R.Right + 1, R.Top - 1);
            Canvas.Pen().Color = rtl::clBtnHighlight;
            Canvas.MoveTo(R.Right, R.Top);
            Canvas.LineTo(R.Right, R.Bottom);
            Canvas.LineTo(R.Left - 2, R.Bottom);
            // The clip is narrowed to this panel and must be undone before the next one, which
            // lies outside it and would otherwise be cut away.
            Canvas.SaveDC();
            Canvas.IntersectClipRect(R);
            if (i == 0 && OnDrawPanel) {
                OnDrawPanel(Canvas, R);
            } else {
                Canvas.Font().Color = rtl::clBtnText;
                Canvas.TextOut(R.Left + 2, R.Top + 1, texts_[i]);
            }
            Canvas.RestoreDC();
        }
        QPainter Painter(this);
        Painter.drawImage(0, 0, Picture.Image());
    });
}

void TStatusPanels::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Guarded([&] {
        if (Event->button() == Qt::LeftButton && OnDoubleClick)
            OnDoubleClick(int(Event->position().x()));
    });
}
