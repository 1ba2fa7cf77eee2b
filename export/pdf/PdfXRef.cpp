#include "export/pdf/PdfXRef.h"

#include "export/pdf/PdfSyntax.h"

#include <algorithm>

namespace xrpdf {

QByteArray XRefAndTrailer(QVector<TPdfObjectOffset> objects, qint64 xrefPos)
{
    std::sort(objects.begin(), objects.end(),
              [](const TPdfObjectOffset& a, const TPdfObjectOffset& b) { return a.ObjectNo < b.ObjectNo; });
    const QByteArray size = QByteArray::number(objects.size() + 1);
    QByteArray out;
    out.reserve(objects.size() * 20 + 200);
    AddLine(out, "xref");
    AddLine(out, "0 " + size);
    AddLine(out, "0000000000 65535 f");
    for (const TPdfObjectOffset& o : objects)
        AddLine(out, QByteArray::number(o.StartPos).rightJustified(10, '0') + " 00000 n");
    AddLine(out, "trailer");
    AddLine(out, "<< /Root 1 0 R");
    AddLine(out, "/Info 2 0 R");
    AddLine(out, "/Size " + size);
    AddLine(out, ">>");
    AddLine(out, "startxref");
    AddLine(out, QByteArray::number(xrefPos));
    AddLine(out, "%%EOF");
    return out;
}

} // namespace xrpdf
