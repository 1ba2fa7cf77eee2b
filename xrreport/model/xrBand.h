#pragma once
// A horizontal strip of a report page, one of thirteen kinds by band index; the
// objects printed with it are its owned components, placed relative to it. Recorded
// like any printable object, with the frame record only.

#include "xrreport/model/xrPrintable.h"

class TXRBand : public TXRPrintable {
    RTL_DECLARE_CLASS()
public:
    explicit TXRBand(rtl::TComponent* AOwner);

    void SetToDefaults() override;
    void Assign(const rtl::TPersistent* Source) override;

    qint32 BandIndex() const { return FIndex; }
    void SetBandIndex(qint32 Value) { FIndex = Value; }
    bool AutoStretch() const { return FAutoStretch; }
    void SetAutoStretch(bool Value);
    bool OnFirstPage() const { return FOnFirstPage; }
    void SetOnFirstPage(bool Value);
    bool OnLastPage() const { return FOnLastPage; }
    void SetOnLastPage(bool Value);
    bool ForceNewPage() const { return FForceNewPage; }
    void SetForceNewPage(bool Value);
    bool AdjustBottoms() const { return FAdjustBottoms; }
    void SetAdjustBottoms(bool Value);

private:
    void setSwitch(const char* Property, bool Value, bool& Field);

    qint32 FIndex = 0;
    bool FAutoStretch = false;
    bool FOnFirstPage = true;
    bool FOnLastPage = true;
    bool FForceNewPage = false;
    bool FAdjustBottoms = false;
};

// The band's caption in the design look; empty for an index outside 0..12.
QString BandCaption(int BandIndex);
