#pragma once
// The cross-reference part: the table of object offsets and the trailer that
// closes the file.

#include <QByteArray>
#include <QVector>

namespace xrpdf {

struct TPdfObjectOffset {
    int ObjectNo = 0;
    qint64 StartPos = 0;  // the file offset of the object's "N 0 obj" line
};

// "xref" to "%%EOF" for objects in any order (they are sorted by number); each
// entry is 20 bytes; xrefPos is the offset of the "xref" line.
QByteArray XRefAndTrailer(QVector<TPdfObjectOffset> objects, qint64 xrefPos);

} // namespace xrpdf
