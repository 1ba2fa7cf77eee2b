#pragma once
// The cross-reference part: the table of object offsets and the trailer that
// closes the file.

#include <QByteArray>
#include <vector>

namespace rtl {
class TStream;
}

namespace xrpdf {

// "xref" to "%%EOF" onto the stream, a piece at a time: Offsets holds the offset of
// each object's "N 0 obj" line by number (entry N - 1); each entry is 20 bytes;
// xrefPos is the offset of the "xref" line.
void WriteXRefAndTrailer(rtl::TStream& Stream, const std::vector<qint64>& Offsets, qint64 xrefPos);

} // namespace xrpdf
