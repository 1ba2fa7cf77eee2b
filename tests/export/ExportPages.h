#pragma once
// Prepared pages for the exporters' tests, recorded through the page stream's writer:
// bands, labels and check boxes at given rectangles, owned by a band or by the report
// itself. The same pages can be turned into the forms older engines wrote (no stored
// table, 30-byte items) or a broken table, which a formatting run cannot make.

#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A report whose page stream is a memory stream, which tests may mark static.
class TExportTestReport : public TXRReport {
public:
    TExportTestReport() { SetStream(&PageStream); }
    ~TExportTestReport() override { SetStream(nullptr); }

    // A static report of an engine of the given version (the header names it).
    void MakeStatic(const QString& Version)
    {
        setStatic(true);
        SetEngineVersion(Version);
        ReportOptions()->SetEngineVersion(Version);
    }

    rtl::TMemoryStream PageStream;
};

// Records pages into a report's stream, header first.
class TExportPagesBuilder {
public:
    explicit TExportPagesBuilder(TExportTestReport& Report) : report_(Report)
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(report_, report_.PageStream);
        writer_ = std::make_unique<TPageStreamWriter>(report_);
    }

    TExportPagesBuilder& Page(qint32 PageNum)
    {
        writer_->OpenPage(PageNum);
        return *this;
    }
    // The band's own record; the objects that follow lie in it.
    TExportPagesBuilder& Band(int BandIndex, const rtl::TRect& R)
    {
        band_ = report_.Bands(BandIndex);
        rtl::TRect r = R;
        writer_->WriteRecord(*band_, r);
        return *this;
    }
    TExportPagesBuilder& Label(const rtl::TRect& R, const QString& Text, bool OfReport = false)
    {
        TXRLabel label(owner(OfReport));
        label.SetText(Text);
        rtl::TRect r = R;
        writer_->WriteRecord(label, r);
        return *this;
    }
    TExportPagesBuilder& Checkbox(const rtl::TRect& R, bool Checked, bool OfReport = false)
    {
        TXRCheckbox box(owner(OfReport));
        box.SetChecked(Checked);
        rtl::TRect r = R;
        writer_->WriteRecord(box, r);
        return *this;
    }
    // A shape, which only the base framework lets through.
    TExportPagesBuilder& Shape(const rtl::TRect& R)
    {
        TXRShape shape(owner(false));
        rtl::TRect r = R;
        writer_->WriteRecord(shape, r);
        return *this;
    }
    void Finish()
    {
        writer_->Finish();
        positions_.Assign(writer_->CellPositions().get());
        writer_.reset();
    }

    // The stored table's start and its size field's offset.
    qint64 TableStart() const
    {
        const QByteArray& data = report_.PageStream.Data();
        const qint64 anchorsStart = data.size() - 4 - anchorsSize();
        return anchorsStart - 4 - readInt32(data, anchorsStart - 4);
    }
    // The pages as an engine before stored tables wrote them: anchors right after the pages.
    void DropStoredTable()
    {
        QByteArray data = report_.PageStream.Data();
        const qint32 anchors = anchorsSize();
        const QByteArray tail = data.right(anchors + 4);
        data.truncate(TableStart());
        data += tail;
        replace(data);
    }
    // The stored table rewritten in the item layout of Version (30 bytes before 4.0.1.9).
    void RewriteTable(const QString& Version)
    {
        QByteArray data = report_.PageStream.Data();
        const qint32 anchors = anchorsSize();
        const QByteArray tail = data.right(anchors + 4);
        data.truncate(TableStart());
        TxrReportCellPositions table;
        table.ReportEngineVersion = Version;
        table.Assign(&positions_);
        rtl::TMemoryStream out;
        table.SaveToStream(out);
        data += out.Data() + tail;
        replace(data);
    }
    // The stored table with its second half of bytes first: with as many items on each
    // of two pages, the second page's items then come before the first's.
    void SwapTableHalves()
    {
        QByteArray data = report_.PageStream.Data();
        const qint64 start = TableStart();
        const qint64 half = (data.size() - 4 - anchorsSize() - 4 - start) / 2;
        const QByteArray first = data.mid(start, half);
        const QByteArray second = data.mid(start + half, half);
        data.replace(start, 2 * half, second + first);
        replace(data);
    }
    // Overwrites 4 bytes at Offset with Value.
    void Patch(qint64 Offset, qint32 Value)
    {
        report_.PageStream.SetPosition(Offset);
        report_.PageStream.WriteInt32(Value);
        notTheWritersAnyMore();
    }

private:
    rtl::TComponent* owner(bool ofReport)
    {
        if (ofReport)
            return &report_;
        if (!band_)
            band_ = report_.Bands(DataBandIndex);
        return band_;
    }
    qint32 anchorsSize() const { return readInt32(report_.PageStream.Data(), report_.PageStream.Data().size() - 4); }
    static qint32 readInt32(const QByteArray& data, qint64 at)
    {
        rtl::TMemoryStream s(data);
        s.SetPosition(at);
        return s.ReadInt32();
    }
    void replace(const QByteArray& data)
    {
        report_.PageStream.SetSize(0);
        report_.PageStream.WriteBytes(data);
        report_.PageStream.SetPosition(0);
        notTheWritersAnyMore();
    }
    // Changed bytes are no longer what the writer finished: as pages read from a file,
    // their table is checked against them.
    void notTheWritersAnyMore() { report_.WrittenPagesSize = -1; }

    TExportTestReport& report_;
    std::unique_ptr<TPageStreamWriter> writer_;
    TxrReportCellPositions positions_;
    TXRBand* band_ = nullptr;
};

// Count pages with one label each, at the same place, named after its page ("p1", ...).
inline void NamedPages(TExportTestReport& Report, int Count)
{
    TExportPagesBuilder b(Report);
    for (int p = 1; p <= Count; ++p)
        b.Page(p).Band(DataBandIndex, rtl::TRect(0, 100, 700, 130)).Label(rtl::TRect(20, 104, 120, 124),
                                                                        QStringLiteral("p%1").arg(p));
    b.Finish();
}
