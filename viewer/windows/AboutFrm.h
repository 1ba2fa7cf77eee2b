#pragma once
// The about box: the product with its version, the report engine's version, the
// rights notice and the web sites as links.

#include "viewer/windows/DialogForm.h"

#include <QLabel>

// A web address shown as a link: blue, with the hand cursor; a click opens it.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& Caption, QWidget* Parent);
    std::function<void(TLinkLabel* Sender)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

class TAboutFrm : public TDialogForm {
public:
    explicit TAboutFrm(QWidget* Parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    TLinkLabel* Label12;
    TLinkLabel* Label5;
    TLinkLabel* Label11;
    QPushButton* OKBtn;

    // Opens the address of the clicked link label.
    void Label8Click(TLinkLabel* Sender);
};
