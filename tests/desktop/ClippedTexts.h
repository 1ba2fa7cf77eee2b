#pragma once
// Finds the texts of a window that a person cannot read whole: each visible label,
// button, radio button, check box and group box title whose text, measured in the
// widget's font and laid out where its style draws it, is wider or taller than the
// room the widget gives it, runs past a widget it lies in, or lies under another
// control; and each control (an edit, a list) that runs past a widget it lies in, so
// that part of it is cut. Qt's own metrics and style measure; the viewer's code is not
// asked.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <functional>

namespace tlytest {

namespace clipped {

// A text as it shows: "&&" is an ampersand, a single "&" marks the shortcut.
inline QString shownText(const QString& Text, bool Mnemonic)
{
    if (!Mnemonic)
        return Text;
    QString Shown;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&' && i + 1 < Text.size())
            ++i;
        Shown += Text[i];
    }
    return Shown;
}

// Where a widget's text is drawn, in the widget, and how much room it has there.
struct TTextPlace {
    QString Text;
    QRect Room;
    QRect Drawn;
};

inline TTextPlace labelPlace(const QLabel& Label)
{
    TTextPlace Place;
    QString Text = Label.text();
    if (Label.textFormat() == Qt::RichText || (Label.textFormat() == Qt::AutoText && Qt::mightBeRichText(Text)))
        Text = QTextDocumentFragment::fromHtml(Text).toPlainText();
    const bool Mnemonic = Label.buddy() != nullptr;
    Place.Text = shownText(Text, Mnemonic);
    const QFontMetrics Metrics(Label.font());
    QRect Room = Label.contentsRect().adjusted(Label.margin(), Label.margin(), -Label.margin(), -Label.margin());
    int Indent = Label.indent();
    if (Indent < 0 && Label.frameWidth() > 0)
        Indent = Metrics.horizontalAdvance(u'x') / 2 - Label.margin();
    if (Indent > 0) {
        const Qt::Alignment Align = Label.alignment();
        if (Align & Qt::AlignLeft)
            Room.setLeft(Room.left() + Indent);
        if (Align & Qt::AlignRight)
            Room.setRight(Room.right() - Indent);
        if (Align & Qt::AlignTop)
            Room.setTop(Room.top() + Indent);
        if (Align & Qt::AlignBottom)
            Room.setBottom(Room.bottom() - Indent);
    }
    Place.Room = Room;
    // Measured from the top: centred in a tall rectangle, the box would gain a pixel.
    const int Flags = int(Label.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      (Label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect Needed = Metrics.boundingRect(QRect(0, 0, Room.width(), 1 << 20), Flags, Place.Text);
    Place.Drawn = QStyle::alignedRect(Label.layoutDirection(), Label.alignment(), Needed.size(), Room);
    return Place;
}

inline TTextPlace buttonPlace(const QAbstractButton& Button)
{
    TTextPlace Place;
    Place.Text = shownText(Button.text(), true);
    const QFontMetrics Metrics(Button.font());
    QSize Needed = Metrics.size(Qt::TextSingleLine, Place.Text);
    if (!Button.icon().isNull())
        Needed.rwidth() += Button.iconSize().width() + 4;
    QStyleOptionButton Option;
    Option.initFrom(&Button);
    Option.text = Button.text();
    Option.icon = Button.icon();
    Option.iconSize = Button.iconSize();
    Qt::Alignment Align = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(&Button)) {
        Place.Room = Button.style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, &Button);
        Align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(&Button)) {
        Place.Room = Button.style()->subElementRect(QStyle::SE_RadioButtonContents, &Option, &Button);
        Align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QPushButton*>(&Button)) {
        Place.Room = Button.style()->subElementRect(QStyle::SE_PushButtonContents, &Option, &Button);
    } else {
        // Tool buttons and the viewer's own buttons: a text beside no picture.
        Place.Room = Button.rect().adjusted(2, 2, -2, -2);
    }
    Place.Drawn = QStyle::alignedRect(Button.layoutDirection(), Align, Needed, Place.Room);
    return Place;
}

inline TTextPlace groupBoxPlace(const QGroupBox& Box)
{
    TTextPlace Place;
    Place.Text = shownText(Box.title(), true);
    QStyleOptionGroupBox Option;
    Option.initFrom(&Box);
    Option.text = Box.title();
    Option.lineWidth = 1;
    Option.midLineWidth = 0;
    Option.textAlignment = Box.alignment();
    Option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (Box.isCheckable())
        Option.subControls |= QStyle::SC_GroupBoxCheckBox;
    // The style sizes the title's place to its text: all of it must lie in the box.
    Place.Drawn = Box.style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, &Box);
    Place.Room = Box.rect().intersected(Place.Drawn);
    return Place;
}

// Where a label, button or group box draws its text; no text for any other widget.
inline TTextPlace textPlace(const QWidget& Widget)
{
    if (const auto* Label = qobject_cast<const QLabel*>(&Widget))
        return labelPlace(*Label);
    if (const auto* Button = qobject_cast<const QAbstractButton*>(&Widget))
        return buttonPlace(*Button);
    if (const auto* Box = qobject_cast<const QGroupBox*>(&Widget))
        return groupBoxPlace(*Box);
    return {};
}

// A widget inside a compound control (a combo box's edit, a list's viewport) is part
// of that control.
inline bool insideCompound(const QWidget* Widget, const QWidget* Window)
{
    for (const QWidget* Up = Widget->parentWidget(); Up && Up != Window; Up = Up->parentWidget())
        if (qobject_cast<const QComboBox*>(Up) || qobject_cast<const QAbstractSpinBox*>(Up) ||
            qobject_cast<const QAbstractItemView*>(Up) || qobject_cast<const QLineEdit*>(Up))
            return true;
    return false;
}

// A control a text could lie under: one that draws over its whole rectangle.
inline bool covers(const QWidget* Widget)
{
    if (const auto* Label = qobject_cast<const QLabel*>(Widget))
        return !Label->text().isEmpty() || !Label->pixmap().isNull();
    return qobject_cast<const QAbstractButton*>(Widget) || qobject_cast<const QLineEdit*>(Widget) ||
           qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget) ||
           qobject_cast<const QAbstractItemView*>(Widget);
}

inline QString nameOf(const QWidget* Widget)
{
    return Widget->objectName().isEmpty() ? QString::fromLatin1(Widget->metaObject()->className())
                                          : Widget->objectName();
}

// The first widget Widget lies in (up to Window) that does not show all of Part (in
// Widget's coordinates); none when every one does.
inline const QWidget* cutBy(const QWidget* Widget, const QRect& Part, const QWidget* Window)
{
    for (const QWidget* Up = Widget->parentWidget(); Up; Up = Up->parentWidget()) {
        if (!Up->rect().contains(QRect(Widget->mapTo(Up, Part.topLeft()), Part.size())))
            return Up;
        if (Up == Window)
            break;
    }
    return nullptr;
}

} // namespace clipped

// Measures a control that draws its text itself: true when it did.
using TTextMeasure = std::function<bool(const QWidget* Control, clipped::TTextPlace& Place)>;

// One line per text of Window that does not show whole: the control, its text and why.
inline QStringList clippedTexts(QWidget* Window, const TTextMeasure& Measure = {})
{
    using namespace clipped;
    QStringList Found;
    const QList<QWidget*> Widgets = Window->findChildren<QWidget*>();
    for (QWidget* Widget : Widgets) {
        if (!Widget->isVisibleTo(Window) || insideCompound(Widget, Window))
            continue;
        TTextPlace Place;
        if (!Measure || !Measure(Widget, Place))
            Place = textPlace(*Widget);
        if (Place.Text.trimmed().isEmpty()) {
            if (!covers(Widget))
                continue;
            if (const QWidget* Cut = cutBy(Widget, Widget->rect(), Window))
                Found << QStringLiteral("%1 runs past %2").arg(nameOf(Widget), nameOf(Cut));
            continue;
        }
        const QString Subject = QStringLiteral("%1 \"%2\"").arg(nameOf(Widget), Place.Text);
        if (!Place.Room.contains(Place.Drawn)) {
            Found << QStringLiteral("%1 needs %2 x %3 pixels, has %4 x %5")
                         .arg(Subject)
                         .arg(Place.Drawn.width())
                         .arg(Place.Drawn.height())
                         .arg(Place.Room.width())
                         .arg(Place.Room.height());
            continue;
        }
        // Every widget it lies in shows it whole.
        if (const QWidget* Cut = cutBy(Widget, Place.Drawn, Window))
            Found << QStringLiteral("%1 runs past %2").arg(Subject, nameOf(Cut));
        // No other control lies over it (a group box's own controls lie in it, below
        // its title).
        const QRect OnWindow(Widget->mapTo(Window, Place.Drawn.topLeft()), Place.Drawn.size());
        for (const QWidget* Other : Widgets) {
            if (Other == Widget || !Other->isVisibleTo(Window) || !covers(Other) || insideCompound(Other, Window) ||
                Other->isAncestorOf(Widget) || (Widget->isAncestorOf(Other) && !qobject_cast<QGroupBox*>(Widget)))
                continue;
            const QRect Its(Other->mapTo(Window, QPoint(0, 0)), Other->size());
            if (Its.intersects(OnWindow)) {
                Found << QStringLiteral("%1 lies under %2").arg(Subject, nameOf(Other));
                break;
            }
        }
    }
    return Found;
}

} // namespace tlytest
