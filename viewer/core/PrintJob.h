#pragma once
// One print job of a report's pages: the copies, the collation and the title set on the
// printer, the job begun (into a file when one is given, through the printer's driver),
// each page of the list drawn with a new printer page only before the next page that
// prints, and the job ended, or aborted when Active was cleared meanwhile.

#include "viewer/core/PageList.h"

#include <QString>
#include <functional>

struct TPrintJob {
    QString DestFile;  // empty: the printer's scheduler
    int Copies = 1;
    bool Collate = false;
    QString Title;
};

// DrawPage draws one page on the printer's canvas. Active is read before every page;
// once it reads false the job is aborted and the result is false. Progress gets each
// page once it is drawn. The job goes to the process's printer.
bool PrintPages(const TPrintJob& Job, const TPrintedPages& Pages,
                const std::function<void(int Page)>& DrawPage, const std::function<bool()>& Active,
                const std::function<void(int Page)>& Progress = {});

// The share of the job done once Page is drawn, in percent of the span First..Last
// (not of the pages listed): (Page - First + 1) * 100 / (Last - First + 1), rounded
// half to even.
int PrintedPercent(int Page, const TPrintedPages& Pages);
