/*
 * Keeps the page settings of a report and holds each margin twice, in millimetres and in screen
 * pixels. The pixel values depend on the scale taken from the device metrics, so SetToDefaults
 * loads the metrics before it sets a margin. The property setters pass their changes to the shared
 * model helpers together with the report and the property name, while SetToDefaults and Assign
 * write the plain fields directly and use setters only for the margins and the column space.
 */
#include "xrreport/model/xrPageOptions.h"

#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportUtils.h"

const rtl::TClassInfo& TxrReportPageOptions::StaticClassInfo()
{
    // Built once, on the first call. The last number of each Ordinal entry equals the value
    // SetToDefaults gives that field, so change the two together.
    static const rtl::TClassInfo info = [] {
        using T = TxrReportPageOptions;
        rtl::TClassInfo i(QStringLiteral("TxrReportPageOptions"), &rtl::TComponent::StaticClassInfo(),
                          [](rtl::TComponent* owner) -> rtl::TPersistent* { return new T(owner); });
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("Landscape"), rtl::TPropKind::Boolean, &T::Landscape, &T::SetLandscape, 0)
            .Ordinal(QStringLiteral("ClearMargins"), rtl::TPropKind::Boolean, &T::ClearMargins, &T::SetClearMargins, 1)
            .Ordinal(QStringLiteral("RecordsPerPage"), rtl::TPropKind::Int32, &T::RecordsPerPage,
                     &T::SetRecordsPerPage, 0)
            .String(QStringLiteral("PaperSizeName"), &T::PaperSizeName, &T::SetPaperSizeName)
            .Ordinal(QStringLiteral("ColumnCount"), rtl::TPropKind::Int32, &T::ColumnCount, &T::SetColumnCount, 1)
            .Float(QStringLiteral("LeftMarginMM"), rtl::TPropKind::Single, &T::LeftMarginMM, &T::SetLeftMarginMM)
            .Float(QStringLiteral("RightMarginMM"), rtl::TPropKind::Single, &T::RightMarginMM, &T::SetRightMarginMM)
            .Float(QStringLiteral("TopMarginMM"), rtl::TPropKind::Single, &T::TopMarginMM, &T::SetTopMarginMM)
            .Float(QStringLiteral("BottomMarginMM"), rtl::TPropKind::Single, &T::BottomMarginMM,
                   &T::SetBottomMarginMM)
            .Float(QStringLiteral("ColumnSpaceMM"), rtl::TPropKind::Single, &T::ColumnSpaceMM, &T::SetColumnSpaceMM);
        return i;
    }();
    return info;
}

// An owner that is null or not a report leaves FReport null, and SetToDefaults then falls back to
// the general device metrics. With a report, its Metrics() is called from here, so it must be
// usable before the report creates its page options.
TxrReportPageOptions::TxrReportPageOptions(rtl::TComponent* AOwner)
    : rtl::TComponent(nullptr), FReport(dynamic_cast<TXRCustomReport*>(AOwner))
{
    SetName(QStringLiteral("PageOptions"));
    SetToDefaults();
}

void TxrReportPageOptions::SetToDefaults()
{
    // Lives until the end of the method, so it spans the direct assignments as well as the margin
    // setters.
    TReportUpdate lock(FReport);
    FLandscape = false;
    FClearMargins = true;
    FRecordsPerPage = 0;
    FPaperSizeName.clear();
    FColumnCount = 1;
    const TXRDeviceMetrics& metrics = FReport ? FReport->Metrics() : DeviceMetrics();
    // The scales must be in place before the margin setters below, which turn millimetres into
    // pixels with them.
    FScreenPixInMMx = metrics.ScreenPixInMMx;
    FScreenPixInMMy = metrics.ScreenPixInMMy;
    FLoadedScreenPixelsPerInchX = metrics.ScreenPixelsPerInchX;
    FLoadedScreenPixelsPerInchY = metrics.ScreenPixelsPerInchY;
    FWidthPix = FPageW = metrics.PageWidthPix;
    FHeightPix = FPageH = metrics.PageHeightPix;
    SetLeftMarginMM(14);
    SetRightMarginMM(14);
    SetTopMarginMM(14);
    SetBottomMarginMM(14);
    SetColumnSpaceMM(0);
}

void TxrReportPageOptions::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportPageOptions*>(Source);
    // A null source also ends up here, because the cast gives null for it.
    if (!source) {
        rtl::TComponent::Assign(Source);
        return;
    }
    TReportUpdate lock(FReport);
    FLandscape = source->FLandscape;
    FClearMargins = source->FClearMargins;
    FRecordsPerPage = source->FRecordsPerPage;
    FColumnCount = source->FColumnCount;
    FPaperSizeName = source->FPaperSizeName;
    // The margins go through the setters so that their pixels are worked out with this object's
    // own scale. The source's metrics, page size and pixel margins are not copied.
    SetLeftMarginMM(source->FLeftMarginMM);
    SetRightMarginMM(source->FRightMarginMM);
    SetTopMarginMM(source->FTopMarginMM);
    SetBottomMarginMM(source->FBottomMarginMM);
    SetColumnSpaceMM(source->FColumnSpaceMM);
}

float TxrReportPageOptions::PixelsToMMHorz(qint32 Pix) const
{
    // Divides in double and narrows once at the end: 100 pixels at 4 pixels per millimetre give
    // 25. The scale must not be zero.
    return float(Pix / double(FScreenPixInMMx));
}

float TxrReportPageOptions::PixelsToMMVert(qint32 Pix) const
{
    return float(Pix / double(FScreenPixInMMy));
}

void TxrReportPageOptions::SetLandscape(bool Value)
{
    // The name passed here is the one declared in StaticClassInfo, as in the setters below; keep
    // both in step when renaming a property.
    SetModelField(FReport, this, "Landscape", FLandscape, Value);
}

void TxrReportPageOptions::SetClearMargins(bool Value)
{
    SetModelField(FReport, this, "ClearMargins", FClearMargins, Value);
}

void TxrReportPageOptions::SetRecordsPerPage(qint32 Value)
{
    SetModelField(FReport, this, "RecordsPerPage", FRecordsPerPage, Value);
}

void TxrReportPageOptions::SetPaperSizeName(const QString& Value)
{
    SetModelField(FReport, this, "PaperSizeName", FPaperSizeName, Value);
}

void TxrReportPageOptions::SetColumnCount(qint32 Value)
{
    // Raised to 1 before it is handed on, so 0 and -5 are both stored as one column.
    Value = qMax(Value, 1);
    SetModelField(FReport, this, "ColumnCount", FColumnCount, Value);
}

void TxrReportPageOptions::setMargin(const char* Property, float Value, float& MM, qint32& Pix, float PixInMM)
{
    const qint32 pixels = MMToPixels(Value, PixInMM);
    // Both values must match before the call is dropped. In the constructor the millimetres
    // already hold 14 while the pixels are still 0, and only the pixel comparison lets the first
    // calculation through.
    if (Value == MM && pixels == Pix)
        return;
    // Both fields are written in one change so that they stay a pair. The lambda refers to local
    // values and must run before setMargin returns.
    ChangeModelProperty(FReport, this, Property, [&] {
        MM = Value;
        Pix = pixels;
    });
}

void TxrReportPageOptions::SetLeftMarginMM(float Value)
{
    setMargin("LeftMarginMM", Value, FLeftMarginMM, FLeftMarginPix, FScreenPixInMMx);
}

void TxrReportPageOptions::SetRightMarginMM(float Value)
{
    setMargin("RightMarginMM", Value, FRightMarginMM, FRightMarginPix, FScreenPixInMMx);
}

void TxrReportPageOptions::SetTopMarginMM(float Value)
{
    // Top and bottom use the vertical scale, left and right the horizontal one, since the two can
    // differ.
    setMargin("TopMarginMM", Value, FTopMarginMM, FTopMarginPix, FScreenPixInMMy);
}

void TxrReportPageOptions::SetBottomMarginMM(float Value)
{
    setMargin("BottomMarginMM", Value, FBottomMarginMM, FBottomMarginPix, FScreenPixInMMy);
}

void TxrReportPageOptions::SetColumnSpaceMM(float Value)
{
    // A negative space becomes 0, while the four margins are taken as given. The gap lies between
    // columns side by side, hence the horizontal scale.
    setMargin("ColumnSpaceMM", qMax(Value, 0.0f), FColumnSpaceMM, FColumnSpace, FScreenPixInMMx);
}
