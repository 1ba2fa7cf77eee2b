#pragma once
// The hidden names of working nodes and private folders, which carry the number of the
// process that made them, so that what a killed run left is recognised beside a target
// or in the temporary folder. A name proves nothing (anyone who may write the folder can
// rename a node into the pattern): what the records say of the node decides.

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

} // namespace rtl
