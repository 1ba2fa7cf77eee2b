#include "xrreport/xrPictureRecords.h"

#include "xrreport/xrCheckboxes.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrImages.h"

#include <memory>

TXRPrintable* CreatePictureRecordObject(qint32 Code, TXRCustomReport* Report)
{
    switch (Code) {
    case 104:
    case 204: return new TXRImage(Report);
    case 106:
    case 206: return new TXRShape(Report);
    case 107:
    case 207: return new TXRCheckbox(Report);
    default: return nullptr;
    }
}

bool DrawPictureRecord(qint32 Code, TXRCustomReport* Report, rtl::TCanvas* Canvas, rtl::TRect& OutRect)
{
    const std::unique_ptr<TXRPrintable> object(CreatePictureRecordObject(Code, Report));
    if (!object)
        return false;
    object->SetObjectState(osDrawing);
    bool visible = true;
    object->Draw(Canvas, OutRect, visible);
    return true;
}
