// The about box's texts and links, and the help file a language gets.

#include "viewer/core/AboutBox.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QFile>
#include <QTranslator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, LinesAndLinkAddresses)
{
    // Clears a language module that an earlier test may have left set, since the lines below are
    // compared with English texts.
    SetLanguageModule(nullptr);
    EXPECT_EQ(AboutProductLine(QStringLiteral("4.0.2.1")), QStringLiteral("Tallyra Viewer 4.0.2.1 64-bit"));
    EXPECT_EQ(AboutEngineLine(), QStringLiteral("Report engine version: 4.0.2.1"));
    const struct {
        const char* Name;
        const char* Caption;
        int Language;
        const char* Address;
    } Cases[] = {
        {"the product's site in English", "www.tallyra.example", 0, "https://www.tallyra.example"},
        {"the maker's site in German", "www.tallyra-works.example", 2, "https://www.tallyra-works.example/"},
        {"the product's site in Ukrainian", "www.tallyra.example", 1, "https://www.tallyra.example/ua"},
        {"a site that ends with a slash", "www.tallyra.example/", 3, "https://www.tallyra.example/"},
        {"an e-mail address stays as it is in any language", "viewer@tallyra.example", 1,
         "mailto:viewer@tallyra.example"},
        {"another site keeps its address", "www.other.example", 1, "https://www.other.example"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(AboutLinkAddress(QString::fromUtf8(C.Caption), C.Language), QString::fromUtf8(C.Address)) << C.Name;
}

TEST(AboutBox, HelpFileOfALanguageFallsBackToTheEnglishOne)
{
    QTemporaryDir dir;
    const QString Folder = dir.path();
    // The folder is still empty here, so the English name comes back without the file having to
    // exist.
    EXPECT_EQ(HelpFileForLanguage(1, Folder), Folder + QStringLiteral("/tlyview.chm"));
    QFile Ukrainian(Folder + QStringLiteral("/tlyview_ukr.chm"));
    ASSERT_TRUE(Ukrainian.open(QIODevice::WriteOnly));
    // An empty file is enough, because the choice depends on the name being there and not on the
    // content.
    Ukrainian.close();
    EXPECT_EQ(HelpFileForLanguage(1, Folder), Folder + QStringLiteral("/tlyview_ukr.chm"));
    // The Ukrainian file now exists, but it must serve language 1 alone.
    EXPECT_EQ(HelpFileForLanguage(2, Folder), Folder + QStringLiteral("/tlyview.chm"));
    EXPECT_EQ(HelpFileForLanguage(0, Folder), Folder + QStringLiteral("/tlyview.chm"));
}

} // namespace
