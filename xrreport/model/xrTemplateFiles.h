#pragma once
// Files that templates name (pictures, icons): the path from a name or an "="
// expression, tried beside the template file when it does not exist as given, and
// read only when it is a regular file, so that a FIFO or a device never blocks a run.

#include <QByteArray>
#include <QString>
#include <optional>

class TXRCustomReport;
class TXRPrintable;

// The largest file that a template's picture or icon is read from.
inline constexpr qint64 MaxTemplateFileBytes = qint64(1) << 28;

// Source trimmed; "=" and an expression give the expression's value. A path that does
// not exist is taken relative to the template's folder when the report has a template
// file ("\" in the name counts as a separator there). The result may not exist.
QString TemplateFilePath(const QString& Source, TXRPrintable& Printable);
// The bytes of a regular file (at most MaxTemplateFileBytes); none for anything else,
// for a file that cannot be read and for one that is too large.
std::optional<QByteArray> ReadRegularFile(const QString& Path);
