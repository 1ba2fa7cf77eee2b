#pragma once
// The font part: which of the standard fonts stands for a family and style, how
// many characters of it fit in one em (an estimate, for word wrap), which screen
// face measures its lines, and the object of a standard font.

#include <QByteArray>
#include <QString>

namespace xrpdf {

// "courier" or "courier ..." gives Courier, exactly "times new roman" Times,
// anything else Helvetica; then the style ("Times-Roman", "Helvetica-BoldOblique").
QString PDFFontName(const QString& fontName, bool bold, bool italic);
// Characters per em of a standard font, by the start of its name.
float PDFTextLenCoef(const QString& fontName, bool bold, bool italic);
// The screen face that measures a line for alignment.
QString MeasureFontName(const QString& family);

// A standard font with the WinAnsi encoding, not embedded.
QByteArray StandardFontObject(int objectNo, const QString& pdfName);

} // namespace xrpdf
