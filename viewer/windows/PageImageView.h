#pragma once
// A page picture on the screen: the bitmap of one of the engine's page images, at its
// own size, with the mouse handlers of the page view.

#include <QWidget>
#include <functional>

class TXRPageImage;

class TPageImageView : public QWidget {
public:
    TPageImageView(TXRPageImage& Image, QWidget* Parent);

    TXRPageImage& Image() { return image_; }
    // Takes the picture's size (the engine may have changed it) and repaints.
    void Refresh();

    std::function<void()> OnClick;
    std::function<void()> OnMouseMove;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TXRPageImage& image_;
    bool pressed_ = false;
};
