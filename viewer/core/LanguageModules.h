#pragma once
// The interface languages and their modules: "<language>.lng" files beside the program,
// compiled Qt catalogues whose source texts are the decimal ids of the table below and
// whose translations are the texts, read by our own catalogue reader. A missing id or
// an empty text shows the English default; id 50000 holds the module's version.

#include <QString>
#include <QVector>
#include <memory>

class TLanguageCatalogue;

struct TViewerText {
    int Id;
    const char* Default;  // English, UTF-8
};

// Every user-visible text of the viewer, by id, with its English default.
const QVector<TViewerText>& ViewerTexts();
// The English default of an id; empty for an id outside the table.
QString ViewerTextDefault(int Id);
// The text in the interface language: the loaded module's, else the English default.
QString ViewerText(int Id);
// ViewerText(Id) and, on a line of its own, the file's name in double quotes, as it
// was given (rtl::ShownNameAsGiven).
QString ViewerTextNaming(int Id, const QString& FileName);
// What a message that a relative Name was not found adds where the folder the process
// works in was removed, in the interface language (rtl::RemovedFolderNote says it in
// English, for the messages that stay English); empty elsewhere.
QString RemovedFolderNoteText(const QString& Name);

// The version a module must have at least.
inline const QString LanguagePackVersion = QStringLiteral("6.4.2.1");

// 0 English (no module), 1 Ukrainian, 2 German, 3 Polish, 4 French, 5 Spanish.
inline constexpr int LanguageCount = 6;
// The module's file name of a language; empty for English and any other number.
QString LanguageFileName(int Language);

// A module file read as a catalogue; none, with the reason in Reason, when it cannot be
// read or holds no sound catalogue.
std::unique_ptr<TLanguageCatalogue> ReadLanguageModule(const QString& Path, QString& Reason);

// Loads the module of Language from ModuleFolder, freeing the loaded one first. A
// missing file gives English; at start-up the language itself then falls back to 0. A
// file that cannot be loaded is ignored the same way and gives false. Either is
// reported in a dialog when Interactive, else on standard error (a file that cannot be
// loaded with the reason). True when the interface can go on in Language.
bool LoadLanguageModule(bool AtStartup, int& Language, const QString& ModuleFolder, bool Interactive);

// The file name of the loaded module, empty for English.
QString CurrentLanguageFileName();

// The help file of a language in the program's folder: its own when it exists
// ("tlyview_ukr.chm" for Ukrainian), else "tlyview.chm".
QString HelpFileForLanguage(int Language, const QString& ProgramFolder);

// The loaded module is older than this program needs: the warning's text, else empty.
QString ObsoleteLanguagePackWarning();
