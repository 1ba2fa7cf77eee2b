#pragma once
// The files an output folder holds (the pictures beside an HTML document): "xrrepexp",
// the picture's number in six digits or more, and ".png" or ".jpg". What removes an old
// or abandoned output folder, or moves the old one's pictures out of it, takes files so
// named and nothing else: anyone who may write the folder can move a tree of the user's
// into it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace rtl {

QString OutputFolderFileName(qint64 Number, bool Png);
bool IsOutputFolderFileName(const QByteArray& Name);

// What a folder holds besides the files taken from it: the first few names in order,
// whatever order the folder lists them in, and how many there are in all.
struct TOtherEntries {
    QList<QByteArray> Names;
    int Count = 0;
    // The names as a message shows them: "\"a\", \"b\" and 3 more".
    QString Shown() const;
};

// Gives Take the regular files at the top level of the folder open as Folder that an
// output folder holds, one at a time once the folder is read, the last listed first,
// never through a link: Take removes or moves one (true) or leaves it. What it leaves
// and anything else the folder holds are the others. A name put there meanwhile may be
// read or not.
TOtherEntries TakeOutputFolderFiles(int Folder, const std::function<bool(const QByteArray&)>& Take);

} // namespace rtl
