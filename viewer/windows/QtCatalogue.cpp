#include "viewer/windows/QtCatalogue.h"

#include "viewer/core/LanguageModules.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Owned by the application object, so that it goes with it.
QPointer<QTranslator> LoadedCatalogue;

// Qt's names of the interface languages, by their numbers.
constexpr const char* QtLanguageNames[LanguageCount] = {"", "uk", "de", "pl", "fr", "es"};

} // namespace

void LoadQtCatalogue(int Language)
{
    if (LoadedCatalogue) {
        QCoreApplication::removeTranslator(LoadedCatalogue);
        delete LoadedCatalogue;
    }
    if (Language <= 0 || Language >= LanguageCount || !QCoreApplication::instance())
        return;
    auto* Catalogue = new QTranslator(QCoreApplication::instance());
    if (!Catalogue->load(QStringLiteral("qtbase_") + QLatin1String(QtLanguageNames[Language]),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Catalogue;
        return;
    }
    QCoreApplication::installTranslator(Catalogue);
    LoadedCatalogue = Catalogue;
}
