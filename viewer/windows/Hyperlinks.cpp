#include "viewer/windows/Hyperlinks.h"

#include "viewer/core/LanguageModules.h"
#include "viewer/core/PageView.h"
#include "viewer/core/UIServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A text with a scheme of two letters or more is an address; anything else (a drive
// letter included) names a file.
QUrl urlOf(const QString& Text)
{
    static const QRegularExpression Scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (Scheme.match(Text).hasMatch())
        return QUrl(Text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(Text).absoluteFilePath());
}

} // namespace

void OpenHyperlink(const QString& Link)
{
    const THyperlinkAction Action = HyperlinkAction(Link);
    switch (Action.Kind) {
    case THyperlinkAction::None:
        return;
    case THyperlinkAction::Open:
        QDesktopServices::openUrl(QUrl(Action.Url, QUrl::TolerantMode));
        return;
    case THyperlinkAction::Ask:
        if (ShowPromptDlg(ViewerText(40801) + QStringLiteral("\r\n\r\n") + Action.Url, pbYesNo, piQuestion) == mrYes)
            QDesktopServices::openUrl(urlOf(Action.Url));
        return;
    }
}
