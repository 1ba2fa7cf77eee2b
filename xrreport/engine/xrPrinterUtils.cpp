/*
 * Reads and changes printer settings through the one object that rtl::Printer() returns. The
 * queries for bins and papers select a printer by index and read its queue, so asking about
 * another printer also makes it the current one. The setters write to the device mode and mark
 * each changed member in its Fields. Paper and bin numbers travel in the object slot of string
 * list entries, and papers and sizes are matched by position.
 */
#include "xrreport/engine/xrPrinterUtils.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"

namespace {

// The number itself is stored in the pointer's bits, so there is nothing to free and the pointer
// must not be dereferenced. PrinterListNumber turns it back; number 0 is a null pointer and reads
// as 0 again.
void* numberObject(quint16 number)
{
    return reinterpret_cast<void*>(quintptr(number));
}

// The device mode to change: the printer is selected once more when it has none.
rtl::TDeviceMode& deviceModeForChange()
{
    rtl::TPrinter& printer = rtl::Printer();
    if (!printer.DeviceMode())
        printer.SetPrinterIndex(printer.PrinterIndex());
    // Asked again because the new selection may have supplied a device mode. The exception spares
    // the setters a null test.
    rtl::TDeviceMode* dm = printer.DeviceMode();
    if (!dm)
        throw rtl::Exception(QString::fromLatin1(rtl::CouldNotInitializePrinterSettings));
    return *dm;
}

// The selection stays in force after the call, and the result may be null, which the callers test.
const rtl::TPrinterQueue* selectedQueue(int PrinterIndex)
{
    rtl::TPrinter& printer = rtl::Printer();
    printer.SetPrinterIndex(PrinterIndex);
    return printer.Queue();
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Both sides of a comparison go through this cut, so a name of 70 characters matches a paper that
// agrees with its first 64.
QString paperKey(const QString& name)
{
    return name.left(PaperNameLength).toUpper();
}

} // namespace

quint16 PrinterListNumber(const rtl::TStringList& List, int Index)
{
    return quint16(reinterpret_cast<quintptr>(List.GetObject(Index)));
}

void GetPrinterBins(rtl::TStringList& List, int PrinterIndex)
{
    const rtl::TPrinterQueue* queue = selectedQueue(PrinterIndex);
    if (!queue || queue->Bins.isEmpty())
        return;
    List.Clear();
    for (const rtl::TPrinterBin& bin : queue->Bins)
        List.AddObject(bin.Name, numberObject(bin.Number));
}

void GetPrinterPapers(rtl::TStringList& List, int PrinterIndex)
{
    const rtl::TPrinterQueue* queue = selectedQueue(PrinterIndex);
    if (!queue || queue->Papers.isEmpty())
        return;
    List.Clear();
    for (const rtl::TPrinterPaper& paper : queue->Papers)
        List.AddObject(paper.Name.left(PaperNameLength), numberObject(paper.Number));
}

// Unlike the name lists, Sizes is emptied even when there is no queue. Entries follow the queue's
// paper order, which GetPrinterPaperInfos relies on.
void GetPrinterPaperSizes(TPaperSizes& Sizes, int PrinterIndex)
{
    const rtl::TPrinterQueue* queue = selectedQueue(PrinterIndex);
    Sizes.clear();
    if (!queue)
        return;
    for (const rtl::TPrinterPaper& paper : queue->Papers) {
        const QSize size = paper.TenthsOfMillimetre();
        Sizes << QPoint(size.width(), size.height());
    }
}

// Joins names, numbers and sizes by index. The local lists start empty, so a printer without
// papers gives empty Infos, and the loop ends with the shorter list.
void GetPrinterPaperInfos(TPaperInfos& Infos, int PrinterIndex)
{
    rtl::TStringList papers;
    GetPrinterPapers(papers, PrinterIndex);
    TPaperSizes sizes;
    GetPrinterPaperSizes(sizes, PrinterIndex);
    Infos.clear();
    for (int i = 0; i < papers.Count() && i < sizes.size(); ++i)
        Infos << TPaperInfo{papers[i].left(PaperNameLength), PrinterListNumber(papers, i), sizes[i]};
}

quint16 GetPrinterPaperSource()
{
    const rtl::TDeviceMode* dm = rtl::Printer().DeviceMode();
    return dm ? quint16(dm->DefaultSource) : 0;
}

quint16 GetPrinterPaper()
{
    rtl::TDeviceMode* dm = rtl::Printer().DeviceMode();
    if (!dm)
        return 0;
    // Reading also marks the paper size as set in the device mode, so this query is not free of
    // side effects.
    dm->Fields |= rtl::DM_PAPERSIZE;
    return quint16(dm->PaperSize);
}

// Looks for the first bin whose number equals the current source; the result is empty when none
// does.
QString GetPrinterPaperSourceName()
{
    rtl::TStringList bins;
    GetPrinterBins(bins, rtl::Printer().PrinterIndex());
    const quint16 source = GetPrinterPaperSource();
    for (int i = 0; i < bins.Count(); ++i)
        if (PrinterListNumber(bins, i) == source)
            return bins[i];
    return {};
}

// The name comes from the paper list, so it is at most PaperNameLength characters long.
QString GetPrinterPaperName()
{
    TPaperInfos infos;
    GetPrinterPaperInfos(infos, rtl::Printer().PrinterIndex());
    const quint16 paper = GetPrinterPaper();
    for (const TPaperInfo& info : infos)
        if (info.paperID == paper)
            return info.papername;
    return {};
}

// Bin is written only on a match, and the first matching bin wins.
bool FindPaperSourceByName(const QString& Name, quint16& Bin)
{
    const rtl::TPrinterQueue* queue = selectedQueue(rtl::Printer().PrinterIndex());
    if (!queue)
        return false;
    for (const rtl::TPrinterBin& bin : queue->Bins) {
        if (sameText(bin.Name, Name) || sameText(bin.Keyword, Name)) {
            Bin = bin.Number;
            return true;
        }
    }
    return false;
}

// Paper keeps its old value when nothing matches.
bool FindPaperByName(const QString& Name, quint16& Paper)
{
    const rtl::TPrinterQueue* queue = selectedQueue(rtl::Printer().PrinterIndex());
    if (!queue)
        return false;
    const QString key = paperKey(Name);
    for (const rtl::TPrinterPaper& paper : queue->Papers) {
        if (paperKey(paper.Name) == key || paperKey(paper.Keyword) == key) {
            Paper = paper.Number;
            return true;
        }
    }
    return false;
}

void SetPrinterPaperSource(int Bin)
{
    rtl::TDeviceMode& dm = deviceModeForChange();
    // The member is signed and the getter casts back to quint16, so bin 40000 is held as -25536
    // and still reads as 40000.
    dm.DefaultSource = qint16(Bin);
    dm.Fields |= rtl::DM_DEFAULTSOURCE;
}

void SetPrinterPaper(int Paper)
{
    rtl::TDeviceMode& dm = deviceModeForChange();
    dm.PaperSize = qint16(Paper);
    dm.Fields |= rtl::DM_PAPERSIZE;
}

void SetPrinterCollate(bool On)
{
    rtl::TDeviceMode& dm = deviceModeForChange();
    dm.Fields |= rtl::DM_COLLATE;
    dm.Collate = On ? 1 : 0;
}

// An empty printer list is ruled out before the device mode is asked for, and an exception on the
// way counts as no duplex.
bool PrinterSupportsDuplex()
{
    try {
        rtl::TPrinter& printer = rtl::Printer();
        if (printer.Printers().isEmpty() || !printer.DeviceMode())
            return false;
        return printer.Queue()->TwoSided;
    } catch (const std::exception&) {
        return false;
    }
}

// dpmNone covers both a missing device mode and a duplex value outside the three known ones.
TDuplexMode GetPrinterDuplexMode()
{
    const rtl::TDeviceMode* dm = rtl::Printer().DeviceMode();
    if (!dm)
        return dpmNone;
    switch (dm->Duplex) {
    case rtl::DuplexSimplex:
        return dpmSimplex;
    case rtl::DuplexHorizontal:
        return dpmHorz;
    case rtl::DuplexVertical:
        return dpmVert;
    default:
        return dpmNone;
    }
}

void SetPrinterDuplexMode(TDuplexMode Mode)
{
    rtl::TDeviceMode& dm = deviceModeForChange();
    dm.Fields |= rtl::DM_DUPLEX;
    switch (Mode) {
    case dpmSimplex:
        dm.Duplex = rtl::DuplexSimplex;
        break;
    case dpmHorz:
        dm.Duplex = rtl::DuplexHorizontal;
        break;
    case dpmVert:
        dm.Duplex = rtl::DuplexVertical;
        break;
    case dpmNone:
        break;
    }
}

void ResetPrinterDevice()
{
    rtl::Printer().ResetDeviceMode();
}
