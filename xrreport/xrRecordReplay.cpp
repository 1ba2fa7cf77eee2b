#include "xrreport/xrRecordReplay.h"

#include "platform/graphics/Geometry.h"
#include "xrreport/xrBand.h"
#include "xrreport/xrCustomReport.h"
#include "xrreport/xrLabel.h"

std::unique_ptr<TXRPrintable> CreateReplayObject(TXRCustomReport& Report, int Code)
{
    switch (Code) {
    case RecordCodeLabel:
    case RecordCodeFreeLabel:
        return std::make_unique<TXRLabel>(&Report);
    // Pictures (104, 204), shapes (106, 206) and check boxes (107, 207) replay here.
    default:
        // Every other code (bands, and objects drawn as frame only) shows its frame.
        return std::make_unique<TXRBand>(&Report);
    }
}

void ReplayRecord(TXRCustomReport& Report, rtl::TCanvas& Canvas, int Code)
{
    const std::unique_ptr<TXRPrintable> object = CreateReplayObject(Report, Code);
    object->SetObjectState(osDrawing);
    rtl::TRect r;
    bool visible = true;
    object->Draw(&Canvas, r, visible);
}
