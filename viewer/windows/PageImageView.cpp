/*
 * Paints a page image it refers to but does not own, so the image must outlive the view. The size
 * is taken only in Refresh, which therefore has to follow each change of the picture's size. Mouse
 * events are passed on through callbacks that may be left empty.
 */
#include "viewer/windows/PageImageView.h"

#include "viewer/windows/WindowGuard.h"
#include "xrreport/pages/xrPageImage.h"

#include <QMouseEvent>
#include <QPainter>

TPageImageView::TPageImageView(TXRPageImage& Image, QWidget* Parent)
    : QWidget(Parent), image_(Image)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    Refresh();
}

void TPageImageView::Refresh()
{
    const QSize Size(std::max(1, image_.Width()), std::max(1, image_.Height()));
    if (size() != Size)
        resize(Size);
    update();
}

void TPageImageView::paintEvent(QPaintEvent* Event)
{
    Guarded([&] {
        QPainter Painter(this);
        const QImage& Picture = image_.Bitmap.Image();
        // Qt does not clear an opaque widget before painting, so without a picture the area is
        // filled here.
        if (Picture.isNull()) {
            Painter.fillRect(rect(), Qt::white);
            return;
        }
        Painter.drawImage(Event->rect(), Picture, Event->rect());
    });
}

void TPageImageView::mousePressEvent(QMouseEvent* Event)
{
    pressed_ = Event->button() == Qt::LeftButton;
}

void TPageImageView::mouseReleaseEvent(QMouseEvent* Event)
{
    // A left press that is dragged off the view and released outside is no click.
    const bool Click = pressed_ && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    pressed_ = false;
    if (Click && OnClick)
        Guarded(OnClick);
}

void TPageImageView::mouseMoveEvent(QMouseEvent*)
{
    if (OnMouseMove)
        Guarded(OnMouseMove);
}

void TPageImageView::leaveEvent(QEvent*)
{
    if (OnMouseLeave)
        Guarded(OnMouseLeave);
}
