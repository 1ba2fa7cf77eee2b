#pragma once
// The files an output folder holds (the pictures beside an HTML document): "xrrepexp",
// the picture's number in six digits or more, and ".png" or ".jpg". What removes an old
// or abandoned output folder takes files so named and nothing else: anyone who may write
// the folder can move a tree of the user's into it.

#include <QByteArray>
#include <QString>

namespace rtl {

QString OutputFolderFileName(qint64 Number, bool Png);
bool IsOutputFolderFileName(const QByteArray& Name);

} // namespace rtl
