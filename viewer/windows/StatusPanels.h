#pragma once
// The main window's status bar: panels of fixed widths side by side, each with its
// text, sunken; the first one drawn by its owner (text and progress gauge).

#include "platform/graphics/Graphics.h"

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class TStatusPanels : public QWidget {
public:
    TStatusPanels(const QVector<int>& Widths, QWidget* Parent);

    int PanelCount() const { return int(widths_.size()); }
    int PanelWidth(int Index) const { return widths_.value(Index); }
    void SetPanelWidth(int Index, int Width);
    QString PanelText(int Index) const { return texts_.value(Index); }
    void SetPanelText(int Index, const QString& Text);
    // The panel's rectangle in the bar; the last one reaches the bar's right edge.
    rtl::TRect PanelRect(int Index) const;
    // Panel 0 is drawn by this handler on the bar's canvas inside its rectangle.
    std::function<void(rtl::TCanvas& Canvas, const rtl::TRect& Rect)> OnDrawPanel;
    // A double click at X.
    std::function<void(int X)> OnDoubleClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QVector<int> widths_;
    QStringList texts_;
};
