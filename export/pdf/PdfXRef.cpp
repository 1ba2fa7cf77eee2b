/*
 * Writes the cross-reference table and trailer that end the file, buffering the lines and passing
 * them to the stream in pieces.
 */
#include "export/pdf/PdfXRef.h"

#include "export/pdf/PdfSyntax.h"
#include "platform/rtl/rtlStreams.h"

namespace xrpdf {

void WriteXRefAndTrailer(rtl::TStream& Stream, const std::vector<qint64>& Offsets, qint64 xrefPos)
{
    const auto write = [&Stream](const QByteArray& bytes) { Stream.WriteBuffer(bytes.constData(), bytes.size()); };
    // Entry 0, the head of the free list, has no offset in the list but counts in the size.
    const QByteArray size = QByteArray::number(qint64(Offsets.size()) + 1);
    QByteArray out;
    // A table of a million objects is 20 MB: it is written in pieces of 64 KiB.
    constexpr qsizetype Piece = 64 << 10;
    out.reserve(Piece + 200);
    AddLine(out, "xref");
    AddLine(out, "0 " + size);
    AddLine(out, "0000000000 65535 f");
    for (const qint64 offset : Offsets) {
        // Ten digits, a blank, five digits, a blank, "n" and CR LF make the fixed 20 bytes that
        // readers rely on to seek to an entry.
        AddLine(out, QByteArray::number(offset).rightJustified(10, '0') + " 00000 n");
        if (out.size() >= Piece) {
            write(out);
            out.resize(0);
        }
    }
    AddLine(out, "trailer");
    AddLine(out, "<< /Root 1 0 R");
    AddLine(out, "/Info 2 0 R");
    AddLine(out, "/Size " + size);
    AddLine(out, ">>");
    AddLine(out, "startxref");
    AddLine(out, QByteArray::number(xrefPos));
    AddLine(out, "%%EOF");
    write(out);
}

} // namespace xrpdf
