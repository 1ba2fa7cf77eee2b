/*
 * Builds the about box's product and engine lines, and turns a link caption into the address to
 * open by adding a scheme and then, for some sites, a language suffix.
 */
#include "viewer/core/AboutBox.h"

#include "viewer/core/LanguageModules.h"
#include "viewer/core/ViewerSettings.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

// The site's name without "www.", as it stands inside an address.
QString siteName(const QString& Site)
{
    return Site.startsWith(QLatin1String("www.")) ? Site.mid(4) : Site;
}

} // namespace

QString AboutProductLine(const QString& Version)
{
    return ProductName + QLatin1Char(' ') + Version + QLatin1Char(' ') + QStringLiteral("64") + QStringLiteral("-bit");
}

QString AboutEngineLine()
{
    return ViewerText(40018) + QStringLiteral(": ") + EngineVersionConst;
}

QString AboutLinkAddress(const QString& Caption, int Language)
{
    QString T = Caption;
    const bool Mail = T.contains(QLatin1Char('@'));
    if (Mail)
        T = QStringLiteral("mailto:") + T;
    else if (T.startsWith(QLatin1String("www"), Qt::CaseInsensitive))
        T = QStringLiteral("https://") + T;
    // The search starts at index 1, so a site name counts only with something before it, such as
    // the scheme added above.
    const bool OwnSite = T.indexOf(siteName(MakerWebSite), 1, Qt::CaseInsensitive) > 0 ||
                         T.indexOf(siteName(ProductWebSite), 1, Qt::CaseInsensitive) > 0;
    // Mail is left out because an e-mail address can contain a site's name too. Language 1 ends
    // the address in "/ua", language 2 just in "/".
    if (Language > 0 && !Mail && OwnSite) {
        if (!T.endsWith(QLatin1Char('/')))
            T += QLatin1Char('/');
        if (Language == 1)
            T += QStringLiteral("ua");
    }
    return T;
}
