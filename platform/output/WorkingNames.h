#pragma once
// The hidden names of working nodes and private folders, which carry the number of the
// process that made them, so that what a killed run left is recognised beside a target
// or in the temporary folder, and the names of a report's page files there. A name
// proves nothing (anyone who may write the folder can rename a node into the pattern):
// what the records say of the node decides. What a "making" journal names is acted on
// only under these names: it is written before its node exists, so no record backs it.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace rtl {

// A fresh hidden name for a working file or folder beside Base: "." + Base + ".tly_" +
// this process's number + "_" + six random letters and digits.
QByteArray WorkingName(const QByteArray& Base);
// The process whose working name Name is, 0 when it is none.
qint64 ProcessOfWorkingName(const QByteArray& Name);
// A fresh name of a private folder of this process's: Prefix + "_" + its number + "_"
// + six random letters and digits.
QByteArray ProcessFolderName(const QByteArray& Prefix);
// The process number in such a name; 0 when Name is none with Prefix.
qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix);

// The names of a report's page files in the temporary folder: "RPT_" + a GUID's 32
// hexadecimal digits + ".tmp", or where no GUID comes, "xrdtr.tmp", then "xrdtr" +
// Number + ".tmp".
QByteArray PageFileName(const QByteArray& GuidDigits);
QByteArray NumberedPageFileName(qint64 Number);
// Whether Name is a page file's.
bool IsPageFileName(const QByteArray& Name);

// Whether Name is one this program makes under a "making" journal written by the
// process Process: a working name or a private folder's name that carries that very
// number, or a page file's name, which carries none.
bool MadeUnderMakingJournal(const QByteArray& Name, qint64 Process);

} // namespace rtl
