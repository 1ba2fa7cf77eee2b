/*
 * Makes the object for a record's code, sets it to drawing before its Draw reads and paints the
 * record, then drops it.
 */
#include "xrreport/pages/xrRecordReplay.h"

#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrPrintable.h"

rtl::TRect ReplayRecord(TXRCustomReport& Report, rtl::TCanvas& Canvas, int Code)
{
    const std::unique_ptr<TXRPrintable> object = CreateRecordObject(Code, Report);
    object->SetObjectState(osDrawing);
    rtl::TRect r;
    bool visible = true;
    object->Draw(&Canvas, r, visible);
    return r;
}
