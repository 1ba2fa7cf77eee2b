#include "xrreport/xrReportClasses.h"

#include "database/xrDBConnection.h"
#include "platform/components/TypInfo.h"
#include "xrreport/XRReport.h"
#include "xrreport/xrBand.h"
#include "xrreport/xrCheckboxes.h"
#include "xrreport/xrDataOptions.h"
#include "xrreport/xrFieldTexts.h"
#include "xrreport/xrFrameOnlyObjects.h"
#include "xrreport/xrImages.h"
#include "xrreport/xrLabel.h"
#include "xrreport/xrPageOptions.h"
#include "xrreport/xrReportOptions.h"

#include <vector>

namespace {

const std::vector<const rtl::TClassInfo*>& reportClasses()
{
    static const std::vector<const rtl::TClassInfo*> classes{
        &TConnectionAttrs::StaticClassInfo(),     &TxrReportDataOptions::StaticClassInfo(),
        &TxrReportReportOptions::StaticClassInfo(), &TxrReportPageOptions::StaticClassInfo(),
        &TXRBand::StaticClassInfo(),              &TXRLabel::StaticClassInfo(),
        &TXRDBText::StaticClassInfo(),            &TXRFileText::StaticClassInfo(),
        &TXRExpression::StaticClassInfo(),        &TXRImage::StaticClassInfo(),
        &TXRDBImage::StaticClassInfo(),           &TXRFileImage::StaticClassInfo(),
        &TXRFileIcon::StaticClassInfo(),          &TXRShape::StaticClassInfo(),
        &TXRCheckbox::StaticClassInfo(),          &TXRDBCheckbox::StaticClassInfo(),
        &TXRBarcode::StaticClassInfo(),           &TXRDBBarcode::StaticClassInfo(),
        &TXRChart::StaticClassInfo(),             &TXRDBChart::StaticClassInfo(),
        &TXRRichText::StaticClassInfo(),          &TXRDBRichText::StaticClassInfo(),
        &TXRReport::StaticClassInfo()};
    return classes;
}

} // namespace

void RegisterReportClasses()
{
    for (const rtl::TClassInfo* info : reportClasses())
        rtl::RegisterClass(*info);
}

void UnRegisterReportClasses()
{
    for (const rtl::TClassInfo* info : reportClasses())
        rtl::UnRegisterClass(*info);
}
