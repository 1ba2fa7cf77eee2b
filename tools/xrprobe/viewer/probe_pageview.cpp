// The page view's rules, the file dialogs' filters and the message dialog's layout:
// the viewer's window routines that need no window.

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/DialogFilters.h"
#include "viewer/core/PageView.h"
#include "viewer/core/PromptLayout.h"
#include "viewer/core/WindowFont.h"

// (zoom, in|out|wheelup|wheeldown): the new zoom.
XRPROBE(ZoomStep)
{
    const QString Move = args.text(1).toLower();
    TZoomMove M = TZoomMove::In;
    if (Move == QLatin1String("in"))
        M = TZoomMove::In;
    else if (Move == QLatin1String("out"))
        M = TZoomMove::Out;
    else if (Move == QLatin1String("wheelup"))
        M = TZoomMove::WheelUp;
    else if (Move == QLatin1String("wheeldown"))
        M = TZoomMove::WheelDown;
    else
        throw rtl::EConvertError(QStringLiteral("'%1' is no zoom move (in, out, wheelup, wheeldown)").arg(args.text(1)));
    return qint64(ZoomStep(int(args.integer(0)), M));
}

// (link): "open" and the address, "ask" and the link, or "none".
XRPROBE(HyperlinkAction)
{
    const THyperlinkAction Action = HyperlinkAction(args.textOr(0, QString()));
    switch (Action.Kind) {
    case THyperlinkAction::Open:
        return QStringList{QStringLiteral("open"), Action.Url};
    case THyperlinkAction::Ask:
        return QStringList{QStringLiteral("ask"), Action.Url};
    default:
        return QStringList{QStringLiteral("none")};
    }
}

// (filter text): the Qt name filters.
XRPROBE(DialogFilter) { return DialogFilter(args.textOr(0, QString())); }

// (message, buttons, icon, screen width): the client size "WxH", the label's rectangle
// "left,top,width,height", then the left of each button shown ("ok=", "yes=", "no=",
// "cancel="), the copy button's left ("copy=") and the label's lines.
XRPROBE(PromptLayout)
{
    TPromptControls C;
    C.Title = QStringLiteral("Tallyra Viewer");
    C.Message = args.textOr(0, QString());
    C.Buttons = int(args.integer(1));
    const int Icon = int(args.integer(2));
    C.Picture = Icon == 16 || Icon == 32 || Icon == 48 || Icon == 64;
    C.ScreenWidth = int(args.integer(3));
    C.Font = WindowFont();
    const TPromptGeometry G = PromptLayout(C);
    QStringList Out{QStringLiteral("%1x%2").arg(G.Client.width()).arg(G.Client.height()),
                    QStringLiteral("%1,%2,%3,%4").arg(G.Label.left()).arg(G.Label.top()).arg(G.Label.width()).arg(G.Label.height())};
    Out << (G.YesIsOk ? QStringLiteral("ok=%1") : QStringLiteral("yes=%1")).arg(G.YesLeft);
    if (G.NoVisible)
        Out << QStringLiteral("no=%1").arg(G.NoLeft);
    if (G.CancelVisible)
        Out << QStringLiteral("cancel=%1").arg(G.CancelLeft);
    Out << QStringLiteral("copy=%1").arg(G.CopyLeft);
    Out << PromptLabelLines(G.Message, G.Label.width(), C.Font);
    return Out;
}
