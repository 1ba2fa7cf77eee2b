#pragma once
// The layout of the message dialog, worked out without the dialog: from the message,
// the buttons, the picture, the optional check box and help button, the dialog's font
// and the screen's width, where every control goes. Text is measured and wrapped as
// the platform's labels do it (platform/graphics/TextWrap): a wrapped label is as wide
// as its widest line.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Graphics.h"
#include "viewer/core/UIServices.h"

#include <QSize>
#include <QString>

// The dialog's design: positions in pixels of the client area.
namespace prompt_design {
inline constexpr int ClientWidth = 353;
inline constexpr int ClientHeight = 147;
inline constexpr int Margin = 8;  // M: the pictures' left and top
inline constexpr int PictureSize = 33;
inline constexpr int LabelLeft = 51;
inline constexpr int LabelTop = 8;
inline constexpr int ButtonWidth = 92;  // W
inline constexpr int ButtonHeight = 31;
inline constexpr int ButtonTop = 105;
inline constexpr int YesLeft = 70;
inline constexpr int NoLeft = 190;
inline constexpr int CancelLeft = 296;
inline constexpr int SmallButtonSize = 22;  // the copy and help buttons
inline constexpr int CopyLeft = 323;
inline constexpr int HelpLeft = 301;
inline constexpr int CheckLeft = 8;
inline constexpr int CheckTop = 150;
inline constexpr int CheckWidth = 180;
inline constexpr int CheckHeight = 17;
inline constexpr int NoteLeft = 24;
inline constexpr int NoteTop = 168;
} // namespace prompt_design

struct TPromptControls {
    QString Title;
    QString Message;
    // A TPromptButtons value; an unknown one shows "OK".
    int Buttons = pbOK;
    bool Picture = false;
    // The never-ask-again check box and the note under it.
    bool Check = false;
    QString CheckCaption;
    QString NoteCaption;
    bool Help = false;
    int ScreenWidth = 1024;
    rtl::TFont Font;
};

struct TPromptGeometry {
    QSize Client;
    // The message label: its text (two line breaks in front when it moved below the
    // copy and help buttons) and its rectangle; the text is wrapped to its width.
    QString Message;
    QRect Label;
    bool YesVisible = true;
    bool NoVisible = false;
    bool CancelVisible = false;
    // "OK" on the first button (else Yes).
    bool YesIsOk = true;
    int YesLeft = prompt_design::YesLeft;
    int NoLeft = prompt_design::NoLeft;
    int CancelLeft = prompt_design::CancelLeft;
    int ButtonTop = prompt_design::ButtonTop;
    int CopyLeft = prompt_design::CopyLeft;
    int HelpLeft = prompt_design::HelpLeft;
    QRect Check;
    QRect Note;
};

// Sizes the dialog to its message as the message dialog's AdjustAll does. A single
// line wider than the dialog wraps at 1.8 times the buttons' width; its height is the
// rule's, or what its lines need when that is more, so that no line is cut.
TPromptGeometry PromptLayout(const TPromptControls& Controls);

namespace rtl {
class TFontMeasurer;
struct TTextLayout;
}

// The lines the label shows: the message wrapped to the label's width, each with its
// characters' advances.
rtl::TTextLayout PromptLabelLayout(const QString& Message, int Width, rtl::TFontMeasurer& Measurer);
QStringList PromptLabelLines(const QString& Message, int Width, const rtl::TFont& Font);
