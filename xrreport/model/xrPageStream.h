#pragma once
// Strings and checked reads of the page stream. A page-stream string is an int32
// character count, then the characters: UTF-16 code units, or single bytes in the
// ANSI code page in records of engines before major version 3. Page streams come
// from other people's files, so every read is checked: a short read, a negative
// count or a count whose bytes pass the end stops the page with XRR-00004 at the
// offset of the value that failed.

#include "xrreport/model/xrReportErrors.h"

#include <QString>

namespace rtl {
class TStream;
}

void WriteStreamString(rtl::TStream& Stream, const QString& Text);
// The characters of a string whose count the caller has read.
QString ReadStreamString(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length);
// The count and the characters.
QString ReadPageString(rtl::TStream& Stream, qint32 EngineMajor);
qint32 ReadPageInt32(rtl::TStream& Stream);
quint8 ReadPageByte(rtl::TStream& Stream);
// The int32 at Offset; the stream is left after it.
qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset);
