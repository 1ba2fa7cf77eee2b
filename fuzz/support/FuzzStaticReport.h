#pragma once
// A static report from outside bytes, opened as tlyview opens a ".srq" file: the
// bytes go to a file of the target's own folder, the header is read with its checks,
// and the formatting run takes the page stream from that file.

#include "fuzz/support/FuzzGui.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDeviceMetrics.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

// The folder of one fuzz target's files, kept for the process.
inline const QTemporaryDir& FuzzFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The input but its last byte, loaded and formatted as a static report; the last byte
// chooses what a target does with it. Opened is false when the header or the pages
// are refused (the run then stops there, as tlyview's would).
class TFuzzStaticReport {
public:
    TFuzzStaticReport(const uint8_t* Data, size_t Size)
    {
        if (Size < 1)
            return;
        Choice = Data[Size - 1];
        const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size - 1));
        const QString path = FuzzFolder().filePath(QStringLiteral("report.srq"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return;
        file.close();
        try {
            Report.HeaderFromFile(path);
            Opened = Report.FormatReport(DeviceMetrics(), nullptr);
        } catch (const rtl::Exception&) {
        }
    }

private:
    // A report measures the screen font from its first moment.
    const bool gui_ = (StartOffscreenGui(), true);

public:
    TXRReport Report;
    quint8 Choice = 0;
    bool Opened = false;
};
