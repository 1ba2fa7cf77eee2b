/*
 * Holds a band's five layout switches, declares them for streaming and supplies the caption for a
 * band index. The switch setters go through setSwitch, which hands the field to SetModelField
 * together with the owning report, while SetToDefaults and Assign write the fields directly. The
 * band index stands outside this: it is not declared here, not reset and not copied.
 */
#include "xrreport/model/xrBand.h"

#include "xrreport/model/xrCustomReport.h"

const rtl::TClassInfo& TXRBand::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TXRBand;
        using rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TXRBand"), &TXRPrintable::StaticClassInfo(), rtl::ComponentFactory<T>());
        // The last argument of each entry is the property's default and has to agree with
        // SetToDefaults: 1 for the two page switches, 0 for the other three.
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("OnFirstPage"), TPropKind::Boolean, &T::OnFirstPage, &T::SetOnFirstPage, 1)
            .Ordinal(QStringLiteral("OnLastPage"), TPropKind::Boolean, &T::OnLastPage, &T::SetOnLastPage, 1)
            .Ordinal(QStringLiteral("ForceNewPage"), TPropKind::Boolean, &T::ForceNewPage, &T::SetForceNewPage, 0)
            .Ordinal(QStringLiteral("AutoStretch"), TPropKind::Boolean, &T::AutoStretch, &T::SetAutoStretch, 0)
            .Ordinal(QStringLiteral("AdjustBottoms"), TPropKind::Boolean, &T::AdjustBottoms, &T::SetAdjustBottoms, 0);
        return i;
    }();
    return info;
}

TXRBand::TXRBand(rtl::TComponent* AOwner) : TXRPrintable(AOwner, StaticClassInfo())
{
    // During construction a virtual call would not reach a derived override, so a derived class
    // has to set its own defaults.
    TXRBand::SetToDefaults();
}

void TXRBand::SetToDefaults()
{
    TXRPrintable::SetToDefaults();
    FOnFirstPage = FOnLastPage = true;
    FForceNewPage = FAutoStretch = FAdjustBottoms = false;
}

void TXRBand::Assign(const rtl::TPersistent* Source)
{
    TXRPrintable::Assign(Source);
    if (const auto* band = dynamic_cast<const TXRBand*>(Source)) {
        FOnFirstPage = band->FOnFirstPage;
        FOnLastPage = band->FOnLastPage;
        FForceNewPage = band->FForceNewPage;
        FAutoStretch = band->FAutoStretch;
        FAdjustBottoms = band->FAdjustBottoms;
    }
}

void TXRBand::setSwitch(const char* Property, bool Value, bool& Field)
{
    SetModelField(FOwnReport, this, Property, Field, Value);
}

void TXRBand::SetAutoStretch(bool Value)
{
    setSwitch("AutoStretch", Value, FAutoStretch);
}

void TXRBand::SetOnFirstPage(bool Value)
{
    setSwitch("OnFirstPage", Value, FOnFirstPage);
}

void TXRBand::SetOnLastPage(bool Value)
{
    setSwitch("OnLastPage", Value, FOnLastPage);
}

void TXRBand::SetForceNewPage(bool Value)
{
    setSwitch("ForceNewPage", Value, FForceNewPage);
}

void TXRBand::SetAdjustBottoms(bool Value)
{
    setSwitch("AdjustBottoms", Value, FAdjustBottoms);
}

QString BandCaption(int BandIndex)
{
    // The position is the band index, not the order down the page: 3 is the first group's header,
    // but the second group's is 9. The bound 13 below has to follow the table's length.
    static const char* const captions[] = {"Page header",    "Report title",   "Column header",  "Group 1 header",
                                           "Data",           "Group 1 totals", "Page totals",    "Totals",
                                           "Page footer",    "Group 2 header", "Group 3 header", "Group 2 totals",
                                           "Group 3 totals"};
    return BandIndex >= 0 && BandIndex < 13 ? QString::fromLatin1(captions[BandIndex]) : QString();
}
