#pragma once
// The printer utilities: the current printer's bins and papers with their numbers and
// sizes, and reading and changing its paper, paper source, duplex mode and collation
// in its device mode. They work on the process's printer object and leave the current
// printer selected with the new settings in force.

#include "xrreport/model/xrReportTypes.h"

#include <QPoint>
#include <QString>
#include <QVector>

namespace rtl {
class TStringList;
}

// A paper's name holds at most this many characters.
constexpr int PaperNameLength = 64;

struct TPaperInfo {
    QString papername;
    quint16 paperID = 0;
    QPoint papersize;   // width and length, tenths of a millimetre
};
using TPaperInfos = QVector<TPaperInfo>;
using TPaperSizes = QVector<QPoint>;

// Select that printer and fill List with its bin (paper) names, each carrying its
// number as the associated object; a printer without any leaves List as it was.
void GetPrinterBins(rtl::TStringList& List, int PrinterIndex);
void GetPrinterPapers(rtl::TStringList& List, int PrinterIndex);
void GetPrinterPaperSizes(TPaperSizes& Sizes, int PrinterIndex);
void GetPrinterPaperInfos(TPaperInfos& Infos, int PrinterIndex);
// The number a list entry carries.
quint16 PrinterListNumber(const rtl::TStringList& List, int Index);

// The current printer's bin and paper: 0 (empty) when it has no device mode.
quint16 GetPrinterPaperSource();
quint16 GetPrinterPaper();
QString GetPrinterPaperSourceName();
QString GetPrinterPaperName();

// A bin matches by its name or its keyword ignoring case; a paper likewise, upper-cased
// and on the first 64 characters.
bool FindPaperSourceByName(const QString& Name, quint16& Bin);
bool FindPaperByName(const QString& Name, quint16& Paper);

// Raise "Could not initialize printer settings." when the printer has no device mode.
void SetPrinterPaperSource(int Bin);
void SetPrinterPaper(int Paper);
void SetPrinterCollate(bool On);
bool PrinterSupportsDuplex();
TDuplexMode GetPrinterDuplexMode();
// Simplex, horizontal or vertical; dpmNone marks duplex as set and changes nothing.
void SetPrinterDuplexMode(TDuplexMode Mode);
// Back to the queue's own defaults.
void ResetPrinterDevice();
