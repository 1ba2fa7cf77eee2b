#pragma once
// What a print queue offers, read from the scheduler: its papers and paper sources in
// the queue's order and named by the texts it shows, whether it prints on both sides,
// makes several copies of a job and collates them, its resolution and its defaults. A
// queue with a PPD is read from it; a queue without one from its IPP attributes. Papers
// and sources carry the platform's numbers, which stay inside the program: templates
// store names.

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <cups/ipp.h>

namespace rtl {

class TCupsConnection;

struct TPrinterPaper {
    QString Keyword;          // what the job names it by
    QString Name;             // what the queue shows
    quint16 Number = 0;       // the platform's paper number, else 256 + index
    QSizeF Size;              // points, portrait
    QMarginsF Margins;        // the unprintable edges, points
    // Width and length in tenths of a millimetre.
    QSize TenthsOfMillimetre() const;
    // The size a page is drawn at: the platform's exact size when it is a known paper.
    QPageSize PageSize() const;
};

struct TPrinterBin {
    QString Keyword;
    QString Name;
    quint16 Number = 0;       // the platform's bin number of a well-known name, else 256 + index
};

// The device-mode duplex values: 1 one side, 2 two sides flipped on the long edge
// (vertical), 3 flipped on the short edge (horizontal).
constexpr qint16 DuplexSimplex = 1;
constexpr qint16 DuplexVertical = 2;
constexpr qint16 DuplexHorizontal = 3;

struct TPrinterQueue {
    QString Name;
    QVector<TPrinterPaper> Papers;
    QVector<TPrinterBin> Bins;
    QString SourceOption;     // the job option that names a source
    bool TwoSided = false;
    // More than one copy of a job, and those copies collated.
    bool MakesCopies = false;
    bool Collates = false;
    int ResolutionX = 0;      // pixels per inch
    int ResolutionY = 0;
    QString DefaultPaper;     // keywords; empty when the queue names none
    QString DefaultSource;
    qint16 DefaultDuplex = 0; // 0 when the queue has no duplex setting

    int PaperIndexOfNumber(int Number) const;   // -1 when none
    int PaperIndexOfKeyword(const QString& Keyword) const;
    int BinIndexOfNumber(int Number) const;
    int BinIndexOfKeyword(const QString& Keyword) const;
};

// The platform's number of a paper of that size (points), else 256 + index; a number an
// earlier paper already took also becomes 256 + index, so that numbers stay unique.
quint16 PaperNumber(const QSizeF& Size, int Index, const QVector<TPrinterPaper>& Earlier);
// The platform's number of a bin with that keyword or text (upper 1, lower 2, middle 3,
// manual 4, envelope 5, envelope manual 6, auto 7, tractor 8, small format 9, large
// format 10, large capacity 11, cassette 14, form source 15), else 256 + index.
quint16 BinNumber(const QString& Keyword, const QString& Name, int Index, const QVector<TPrinterBin>& Earlier);

// Reads a queue from a PPD file, or from a PPD's bytes; raises "Could not initialize
// printer settings." when it is no PPD.
TPrinterQueue ReadPpdQueue(const QString& Name, const QString& PpdPath);
TPrinterQueue ReadPpdQueue(const QString& Name, const QByteArray& Ppd);
// Reads a queue from its Get-Printer-Attributes response.
TPrinterQueue ReadIppQueue(const QString& Name, ipp_t* Attributes);
// Reads a queue from the scheduler over the connection, within its bounded waits: its
// PPD, else its IPP attributes; raises "Could not initialize printer settings." when
// neither can be read (the queue is gone, or the scheduler does not answer: the
// connection's Failure says why).
TPrinterQueue ReadPrinterQueue(TCupsConnection& Connection, const QString& Name);

extern const char* const CouldNotInitializePrinterSettings;

} // namespace rtl
