#pragma once
// The static report file: a header with the report's print metadata, then the page
// stream. Part 1 holds the length of part 1, the class text, the engine number, a time
// stamp, the program's title, the current printer's name and "pix"; part 2 holds its
// own length, the recorded screen resolution, the report and page options and the
// scrambled password. Every formatting run writes the same header at the start of its
// page stream, so a finished page stream is a static report file.

#include <QString>
#include <functional>

namespace rtl {
class TStream;
}
class TXRCustomReport;

// The name of the printer current now, "" when there is none: the process's printer
// object's, once it has read its queues (none is selected before), unless a source is
// set (tests name a printer without a scheduler).
using TCurrentPrinterNameSource = std::function<QString()>;
void SetCurrentPrinterNameSource(TCurrentPrinterNameSource Source);
QString CurrentPrinterName();

// The engine number of a version text: major × 1000 + minor × 100 + release × 10 + build.
qint32 EngineNumberOf(const QString& Version);
// The version text of an engine number, its parts split off arithmetically.
QString EngineVersionOfNumber(qint32 Number);

// Appends a header at the stream's position and leaves the stream at its end.
void HeaderToStream(TXRCustomReport& Report, rtl::TStream& Stream);
// Reads the header at the start of the stream into the emptied report (Clear empties it;
// without one the report and page options go back to their defaults) and leaves the
// stream after it. With Skip the header is only checked and passed. A stream that holds
// no sound header raises XRR-00004.
void HeaderFromStream(TXRCustomReport& Report, rtl::TStream& Stream, bool Skip,
                      const std::function<void()>& Clear = {});
void SkipStaticHeader(TXRCustomReport& Report, rtl::TStream& Stream);
// Reads the header of a static report file; the report then names the file as its
// template and is unmodified.
void HeaderFromFile(TXRCustomReport& Report, const QString& FileName, const std::function<void()>& Clear = {});
// Writes the report's page stream as a static report file. A page stream in this
// engine's layout gets a fresh header and every offset in its tail moves by the change
// of the header's length, which is returned; an older one is copied as it stands (0).
// The file is written beside the target and takes its place only when complete.
qint64 SaveStaticReport(TXRCustomReport& Report, const QString& FileName);
