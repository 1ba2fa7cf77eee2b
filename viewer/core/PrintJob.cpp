#include "viewer/core/PrintJob.h"

#include "platform/printing/Printer.h"
#include "xrreport/engine/xrPrinterUtils.h"

bool PrintPages(const TPrintJob& Job, const TPrintedPages& Pages,
                const std::function<void(int Page)>& DrawPage, const std::function<bool()>& Active,
                const std::function<void(int Done, int Total)>& Progress)
{
    rtl::TPrinter& Printer = rtl::Printer();
    Printer.SetCopies(Job.Copies);
    SetPrinterCollate(Job.Collate);
    Printer.SetTitle(Job.Title);
    Printer.BeginDoc(Job.DestFile);
    try {
        for (int i = 0; i < Pages.Pages.size(); ++i) {
            if (!Active() && Printer.Printing() && !Printer.Aborted()) {
                Printer.Abort();
                return false;
            }
            if (i > 0)
                Printer.NewPage();
            DrawPage(Pages.Pages[i]);
            if (Progress)
                Progress(i + 1, int(Pages.Pages.size()));
        }
    } catch (...) {
        if (Printer.Printing())
            Printer.Abort();
        throw;
    }
    if (Printer.Printing())
        Printer.EndDoc();
    return true;
}
