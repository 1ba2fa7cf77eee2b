#pragma once
// Qt's own texts in the interface language: the desktop's dialogs that Qt makes (the
// print dialog's "Printer", "Properties", "Copies", "Print range", "Print", "Cancel",
// the file dialogs) speak the window's language, as its menus and messages do. They
// come from Qt's catalogue of that language where the system installed it beside Qt
// (Debian's qt6-translations-l10n).

// Puts Qt's catalogue of the interface language (0 English, 1 Ukrainian, 2 German,
// 3 Polish, 4 French, 5 Spanish) in place of the one loaded before. English, or a
// catalogue the system lacks, leaves Qt's texts English.
void LoadQtCatalogue(int Language);
