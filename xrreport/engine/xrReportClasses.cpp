/*
 * Enters the report's classes in the runtime's class registry and takes them out again. Both
 * functions walk one shared list, so a class added there is registered and unregistered without
 * further changes. The list covers the connection attributes, the option objects, the band, the
 * printable objects and the report itself.
 */
#include "xrreport/engine/xrReportClasses.h"

#include "database/xrDBConnection.h"
#include "platform/components/TypInfo.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrFrameOnlyObjects.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <vector>

namespace {

const std::vector<const rtl::TClassInfo*>& reportClasses()
{
    // Built at the first call and kept until the program ends, so both functions see the same
    // entries. It holds only addresses of the class descriptions and owns none of them.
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

// Goes through the list in the same order as registration, not in reverse.
void UnRegisterReportClasses()
{
    for (const rtl::TClassInfo* info : reportClasses())
        rtl::UnRegisterClass(*info);
}
