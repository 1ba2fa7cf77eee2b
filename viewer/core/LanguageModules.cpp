/*
 * Holds the viewer's English texts by number, loads the translation module of the chosen language
 * and answers each text through it. Loading maps the language number to a file name, checks what
 * lies at that path, reads it into a catalogue and installs that as the process's language module.
 * The text functions hand the number and its English default to TranslateText, so they follow
 * whichever module is installed at the time of the call. The name of the loaded file is
 * process-wide state that loading sets and the obsolete-pack warning reads, so the warning belongs
 * after a load.
 */
#include "viewer/core/LanguageModules.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/UIServices.h"
#include "xrcommon/xrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Code asks for these texts by number, so a number must stay with its meaning: LoadLanguageModule
// relies on 28 and 40807, RemovedFolderNoteText on 40830. The %s and %d marks are filled in by the
// code that shows the text, so a changed wording has to keep them.
const TViewerText Texts[] = {
    {1, "Cancel"},
    {2, "&Help"},
    {5, "&Yes"},
    {6, "&No"},
    {7, "&Close"},
    {8, "&Ignore"},
    {18, "&Open"},
    {22, "Message:"},
    {26, "Invalid command line parameters."},
    {27, "Cannot write the file."},
    {28, "File does not exist:"},
    {29, "No such file or folder:"},
    {31, "Database opening error."},
    {43, "%s software not found."},
    {58, "Changing printer or its properties will cause the report reformatting. Continue?"},
    {59, "Printer %s not found."},
    {60, "Select the printer from the list:"},
    {78, "There is no printer currently selected."},
    {79, "Passwords are not identical."},
    {82, "Incorrect data."},
    {93, "File %s does not exist."},
    {98, "Invalid parameter."},
    {100, "Data type required."},
    {114, "Value required."},
    {118, "Consider using Tallyra Viewer %s-bit."},
    {119, "Please check the connection string:"},
    {143, "Database:"},
    {148, "Please check your user name and password."},
    {149, "An unknown error occurred."},
    {155, "Unknown database: %s"},
    {156, "Unknown data format."},
    {157, "Warning:"},
    {161, "Use Ctrl + mouse wheel to zoom in/out"},
    {171, "Incorrect password."},
    {179, "Invalid variable name: '%s'."},
    {180, "Macro values list does not match the macro names list."},
    {181, "Parameter values list does not match the parameter names list."},
    {182, "Parameter types list does not match the parameter names list."},
    {183, "Variable values list does not match the variable names list."},
    {192, "N&ever ask me again"},
    {193, "You can revert this option through Options | Environment... | Confirmations"},
    {194, "Help file '%s' does not exist."},
    {195, "Help file '%s' is out of date."},
    {196, "You can either download help file from the program website or use online help. In the latter case, internet connection is required."},
    {197, "Do you wish to use the online help?"},
    {204, "All files (*.*)|*.*"},
    {205, "Select a file"},
    {207, "Text files (*.txt)|*.txt"},
    {215, "Save Picture"},
    {218, "PDF documents (*.pdf)|*.pdf"},
    {220, "Bitmap images (*.bmp)|*.bmp"},
    {221, "JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg"},
    {223, "Export report to file"},
    {224, "HTML documents (*.html, *.htm)|*.html;*.htm"},
    {231, "Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb"},
    {233, "Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx"},
    {239, "Metafiles (*.emf, *.wmf)|*.emf;*.wmf"},
    {241, "Executable files|*.exe"},
    {243, "Dynamic report templates (*.drq)|*.drq"},
    {244, "Static reports (*.srq)|*.srq"},
    {245, "All reports (*.drq, *.srq)|*.drq;*.srq"},
    {247, "GIF images (*.gif)|*.gif"},
    {248, "PNG images (*.png)|*.png"},
    {319, "About..."},
    {331, "Preferences..."},
    {338, "Help"},
    {347, "&Reopen"},
    {505, "Select file"},
    {514, "Copy"},
    {531, "Edit"},
    {903, "Opening database..."},
    {912, "Exporting data..."},
    {4007, "Connection string"},
    {20001, "Database Login"},
    {20003, "User name:"},
    {20004, "Password:"},
    {20006, "Confirm password:"},
    {20007, "Password"},
    {20008, "Connection string:"},
    {20016, "Password protection"},
    {20089, "Error"},
    {20282, "Query parameter"},
    {20283, "&Value:"},
    {20284, "&Data type:"},
    {20285, "&Null value"},
    {20286, "Today"},
    {20287, "Yesterday"},
    {20288, "Tomorrow"},
    {20289, "Now"},
    {20310, "English"},
    {20311, "German"},
    {20313, "Spanish"},
    {20315, "French"},
    {20316, "Ukrainian"},
    {20317, "Polish"},
    {20320, "Language"},
    {20451, "Parameter Request"},
    {20452, "Location of Tallyra:"},
    {20602, "Database drivers"},
    {20603, "Select a driver:"},
    {20701, "Export options"},
    {20702, "Encoding:"},
    {20703, "Field separator"},
    {20704, "Tab"},
    {20705, "Space"},
    {20706, "Comma"},
    {20707, "Semicolon"},
    {20708, "Another"},
    {20709, "Ignore difference in pixels between table cells"},
    {20710, "horizontally"},
    {20711, "vertically"},
    {20712, "Target image format:"},
    {30201, "Preferences"},
    {30220, "(requires Internet connection)"},
    {30224, "Online Help"},
    {30225, "Tool Buttons"},
    {30226, "Flat"},
    {30227, "Transparent"},
    {30228, "Show hints"},
    {40001, "Description"},
    {40003, "Engine version"},
    {40004, "Printer"},
    {40010, "Author"},
    {40012, "Document title"},
    {40013, "Duplex mode"},
    {40014, "Paper source"},
    {40015, "Changed by"},
    {40018, "Report engine version"},
    {40021, "Report version"},
    {40039, "Orientation"},
    {40041, "Paper size"},
    {40072, "Default printer"},
    {40079, "Report Properties"},
    {40084, "Portrait"},
    {40085, "Landscape"},
    {40172, "File name"},
    {40497, "Find"},
    {40701, "Values of property 'On first page' of band %s and its related bands differs"},
    {40702, "Group related band(s) visible, but the corresponding grouping expression not assigned"},
    {40703, "Grouping expression assigned, but grouping features never used in report"},
    {40711, "Object '%s' refers to unknown field"},
    {40712, "Object '%s': picture not assigned"},
    {40713, "Object '%s': expression not specified"},
    {40714, "Object '%s': text not specified"},
    {40715, "Object '%s': file name not specified"},
    {40716, "Object '%s': file does not exist"},
    {40717, "Function '%s' is not supported"},
    {40718, "Function '%s' is obsolete"},
    {40732, "First Page"},
    {40733, "Previous Page"},
    {40734, "Next Page"},
    {40735, "Last Page"},
    {40736, "Print"},
    {40737, "Export"},
    {40738, "Copy Page to Clipboard"},
    {40740, "Nonprintable Area Borders"},
    {40741, "Help"},
    {40742, "Report Warnings"},
    {40743, "&Cancel preview"},
    {40744, "Always show warnings"},
    {40745, "Zoom In"},
    {40746, "Zoom Out"},
    {40747, "Refresh Report"},
    {40751, "Print Report"},
    {40752, "Printer:"},
    {40753, "Pages"},
    {40754, "&All"},
    {40755, "&Current page"},
    {40756, "&Pages from"},
    {40757, "to"},
    {40758, "Copies"},
    {40759, "Count"},
    {40760, "Print mode"},
    {40761, "&Stretch printing"},
    {40762, "&Own printer drawing"},
    {40763, "Zoom"},
    {40764, "Separate pages"},
    {40766, "Convert to gray scale"},
    {40772, "View Current Printer Settings..."},
    {40773, "Print from PRN file..."},
    {40774, "Specify a PRN file, to which report was printed:"},
    {40775, "Collate"},
    {40776, "Apply report settings to the new printer"},
    {40777, "Open target file after successful exporting"},
    {40778, "Layout:"},
    {40779, "Divisions"},
    {40780, "Table"},
    {40781, "%d warning(s)"},
    {40782, "Page %s of %s"},
    {40783, "Formatting... (Press Esc to cancel)"},
    {40784, "Printing... (Press Esc to cancel)"},
    {40785, "Printing canceled by user"},
    {40786, "Formatting canceled by user"},
    {40791, "Slower, but printed page exactly matches the screen page view"},
    {40792, "Faster, but printed text size may differ from the one on the screen"},
    {40793, "Enter the number."},
    {40794, "Number is out of limit."},
    {40795, "Second number must be greater than or equal to the first one."},
    {40796, "No page of the report matches the pages chosen: nothing is printed."},
    {40797, "This function is not supported by the printer"},
    {40798, "Paper size '%s' is not supported by the printer"},
    {40799, "Paper source '%s' is not supported by the printer"},
    {40800, "Printer was changed"},
    {40801, "This link may open a file or start a program. Do you want to open it?"},
    {40802, "The settings could not be saved."},
    {40803, "The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved."},
    {40804, "The page list \"%s\" holds no page of the report, which has %s page(s)."},
    {40805, "Cannot read the report \"%s\"."},
    {40806, "Cannot read the report \"%s\": a record of its pages is damaged at offset %s."},
    {40807, "Not a file but a folder:"},
    {40808, "The command line names no report."},
    {40809, "The command line names no folder for /printfolder."},
    {40810, "The print scheduler \"%s\" cannot be reached."},
    {40811, "The print scheduler \"%s\" cannot be reached: %s."},
    {40812, "The print scheduler \"%s\" did not answer in %s seconds."},
    {40813, "The print scheduler \"%s\" did not answer: %s."},
    {40814, "The print scheduler \"%s\" refused the request: %s."},
    {40815, "The print scheduler \"%s\" has no print queue."},
    {40816, "The run goes on without a printer."},
    {40817, "The print job %s on the queue \"%s\" is left at the print scheduler \"%s\": it could not be cancelled."},
    {40818, "The print scheduler \"%s\" printed the print job %s on the queue \"%s\", but its answer to the job's document was lost."},
    {40819, "The print scheduler \"%s\" would not cancel the print job %s on the queue \"%s\": it may have printed it."},
    {40820, "The print scheduler \"%s\" lists the print job %s on the queue \"%s\" as cancelled."},
    {40821, "The print scheduler \"%s\" lists the print job %s on the queue \"%s\" as aborted."},
    {40822, "No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler \"%s\" names one."},
    {40823, "The default printer \"%s\" that %s names is no print queue of the print scheduler \"%s\"."},
    {40830, "The current folder was removed."},
    {40831, "Not a regular file:"},
    {40832, "The action file %s is larger than %s bytes."},
    {40850, "File %s is not a text file."},
    {40851, "Cancelled: the report was not formatted."},
    {40852, "Cancelled: the report was not printed."},
    {40853, "Cancelled: \"%s\" was not written."},
    {40854, "Cancelled: the report was not printed and \"%s\" was not written."},
    {40855, "The report was not formatted."},
    {40856, "Fi&nd what:"},
    {40857, "Match &whole word only"},
    {40858, "Match &case"},
    {40859, "&Find Next"},
    {41001, "Static report (SRQ)"},
    {41002, "PDF"},
    {41003, "XLSX"},
    {41004, "HTML"},
    {41005, "XLS"},
    {41006, "Text"},
    {41011, "Bitmap"},
    {41012, "PNG"},
    {41013, "JPEG"},
    {41014, "GIF"},
    {41015, "Metafile"},
    {41501, "Refresh Report"},
    {41502, "Refresh Report by Timer..."},
    {41503, "Stop Refreshing"},
    {42001, "Timer Interval"},
    {42002, "Timer interval in seconds:"},
    {50000, "6.4.2.1"},
    {50001, "Language pack %s is obsolete."},
    {50002, "You might need to reinstall the app."},
};

// Process-wide, as the loaded module it names (UIServices' LanguageModule).
QString LoadedFileName;

} // namespace

// Gives null with Reason set both when the file cannot be opened and when its content is refused.
// The caller owns the catalogue, which holds copies of the texts and needs neither the file nor
// its bytes afterwards.
std::unique_ptr<TLanguageCatalogue> ReadLanguageModule(const QString& Path, QString& Reason)
{
    // A regular file only, looked at once it is open: a FIFO would hold the program
    // until a writer came.
    QFile File;
    int Error = 0;
    if (!rtl::OpenRegularFile(File, Path, &Error)) {
        Reason = rtl::FileErrorReason(Error);
        return nullptr;
    }
    // No more than the largest catalogue is read: anything larger is refused unread.
    const QByteArray Bytes = File.read(TLanguageCatalogue::MaxSize + 1);
    // The extra byte requested above is what makes this refuse a large file: one of 20 MB arrives
    // as 16777217 bytes, one over the limit. Cut to exactly 16777216, it would pass the size
    // check. A read that yields nothing is refused too, since the signature is missing.
    return TLanguageCatalogue::Read(Bytes, Reason);
}

const QVector<TViewerText>& ViewerTexts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QVector<TViewerText> Table(std::begin(Texts), std::end(Texts));
    return Table;
}

// An unknown number gives an empty string and no error: 2 gives "&Help", 3 gives nothing.
QString ViewerTextDefault(int Id)
{
    static const QHash<int, QString> ById = [] {
        QHash<int, QString> Map;
        // Inserting replaces an earlier value, so if a number stood in the table twice, its later
        // row would win here, while ViewerTexts would list both.
        for (const TViewerText& T : Texts)
            Map.insert(T.Id, QString::fromUtf8(T.Default));
        return Map;
    }();
    return ById.value(Id);
}

QString LanguageFileName(int Language)
{
    // The position is the language number, so the order must not change: 2 is german.lng. Language
    // 0 is English, which has no file because its texts are the defaults.
    static const char* const Files[LanguageCount] = {"", "ukrainian.lng", "german.lng", "polish.lng", "french.lng",
                                                     "spanish.lng"};
    // Numbers outside the list, such as -1, give an empty name just as English does, and
    // LoadLanguageModule then loads nothing.
    return Language > 0 && Language < LanguageCount ? QString::fromLatin1(Files[Language]) : QString();
}

QString CurrentLanguageFileName()
{
    return LoadedFileName;
}

// Replaces the installed module by that of Language, which may be set to 0 on the way. False comes
// back only when something was found at the path but could not be read as a module. A missing file
// or a folder is reported and still gives true, as does a language without a file, so true does
// not mean that a module is loaded.
bool LoadLanguageModule(bool AtStartup, int& Language, const QString& ModuleFolder, bool Interactive)
{
    // Set before anything is checked; useEnglish clears it again on failure, so that no file is
    // named as loaded when none is.
    LoadedFileName = LanguageFileName(Language);
    // Must be noted before the old module is dropped further down; asked after that, it would hold
    // even when a module had been in use.
    const bool NothingLoaded = LanguageModule() == nullptr;
    // A module that is not there, or not sound, leaves the interface in English; at
    // start-up the language itself then becomes English.
    const auto useEnglish = [&] {
        LoadedFileName.clear();
        // At start-up with Language 2 and no german.lng, the caller gets 0 back. When the language
        // is changed later, the number stays 2 although the texts are English.
        if (Language != 0 && NothingLoaded && AtStartup)
            Language = 0;
    };
    QString Path;
    if (!LoadedFileName.isEmpty()) {
        Path = ModuleFolder + QLatin1Char('/') + LoadedFileName;
        const rtl::TFileKind Kind = rtl::FileKindOf(Path);
        // Only these two kinds are settled here. Anything else that is not a regular file goes on
        // to ReadLanguageModule, which refuses it when opening.
        if (Kind == rtl::TFileKind::None || Kind == rtl::TFileKind::Folder) {
            // Built while the previous module is still installed, so the message can appear in the
            // language used until now.
            const QString Message = ViewerTextNaming(Kind == rtl::TFileKind::Folder ? 40807 : 28, Path);
            // A run nobody watches says on standard error why it speaks English, as it
            // says it of a module that cannot be read.
            if (Interactive)
                ShowPromptDlg(Message, pbOK, piError);
            else
                WriteStandardError(Message);
            useEnglish();
            // The empty path is what makes the function return after the old module is dropped,
            // without trying to read.
            Path.clear();
        }
    }
    // The old module goes before the new one is read, so a failed load ends in English and not in
    // the previous language. Choosing English takes this way too and is then finished.
    SetLanguageModule(nullptr);
    if (Path.isEmpty())
        return true;
    QString Reason;
    std::unique_ptr<TLanguageCatalogue> Module = ReadLanguageModule(Path, Reason);
    if (!Module) {
        // A fixed English sentence, not one from the table: no module is installed at this point.
        const QString Message = QStringLiteral("Unable to load the file:\r\n") + rtl::ShownFileName(Path);
        // The dialog names only the file; the reason, such as a damaged block and its offset, goes
        // to standard error in a run without dialogs.
        if (Interactive)
            ShowPromptDlg(Message, pbOK, piError);
        else
            WriteStandardError(Message + QStringLiteral("\r\n") + Reason);
        useEnglish();
        return false;
    }
    // Ownership passes to the language module's holder; from here on the text functions can find
    // the translations.
    SetLanguageModule(std::move(Module));
    return true;
}

// Language 1 gets tlyview_ukr.chm if that file is there, every other language tlyview.chm.
QString HelpFileForLanguage(int Language, const QString& ProgramFolder)
{
    const QString Own = ProgramFolder + QLatin1Char('/') + QLatin1String(Language == 1 ? "tlyview_ukr.chm" : "tlyview.chm");
    // The fallback is returned without a check, so the path may name a file that does not exist;
    // whoever opens it has to look, as ShowHelpTopic does.
    return QFileInfo(Own).isFile() ? Own : ProgramFolder + QStringLiteral("/tlyview.chm");
}

// Gives an empty string when there is nothing to warn about. Otherwise it returns two lines, the
// obsolete pack's file name and the advice to reinstall.
QString ObsoleteLanguagePackWarning()
{
    // The module states its version as the translation of text 50000. The default given here is
    // the program's own version and not the table's row, so a module without that text compares as
    // equal and brings no warning.
    const QString Version = TranslateText(50000, LanguagePackVersion);
    // Warns only when the program's version compares as the higher one; an equal or newer pack
    // passes.
    if (CompareVersions(LanguagePackVersion, Version) <= 0)
        return {};
    // The name comes from the last load, so it is empty if that load fell back to English.
    return TranslateText(50001, ViewerTextDefault(50001)).replace(QStringLiteral("%s"), LoadedFileName) +
           QStringLiteral("\r\n") + TranslateText(50002, ViewerTextDefault(50002));
}

QString ViewerText(int Id)
{
    // The number selects the translation and the default goes along for when there is none. The
    // lookup happens on every call, so a string kept from before a language change stays in the
    // old language.
    return TranslateText(Id, ViewerTextDefault(Id));
}

// Puts the name in quotes on a line of its own below the text: number 28 with a.lng reads "File
// does not exist:" and then "a.lng". It suits texts that end in a colon, not those with a %s,
// which would stay unfilled.
QString ViewerTextNaming(int Id, const QString& FileName)
{
    return ViewerText(Id) + QStringLiteral("\r\n\"") + rtl::ShownNameAsGiven(FileName) + QLatin1Char('"');
}

QString RemovedFolderNoteText(const QString& Name)
{
    // The empty string means that no note is needed, so a caller has to test for it before adding
    // a line.
    return rtl::NamedInRemovedFolder(Name) ? ViewerText(40830) : QString();
}
