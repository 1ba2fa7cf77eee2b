#pragma once
// The about box's texts and links without its window.

#include <QString>

// "Tallyra Viewer <version> 64-bit".
QString AboutProductLine(const QString& Version);
// "Report engine version: 4.0.2.1".
QString AboutEngineLine();

// The address a link label of the about box opens: an e-mail address gets "mailto:",
// a "www" address "https://"; in another interface language than English the maker's
// and the product's sites get "/" and, for Ukrainian, "ua" (their pages in that
// language).
QString AboutLinkAddress(const QString& Caption, int Language);
