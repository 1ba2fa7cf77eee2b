#pragma once
// Small types that the report model, the engine and the exporters share.

#include <QString>

// What a printable object's Draw does: nothing, the design look, read its record
// into its fields, write its record, read and draw its record, draw from its fields.
enum TXRObjectState { osInactive, osDesign, osReading, osWriting, osDrawing, osLiteDrawing };

enum TDuplexMode { dpmNone, dpmSimplex, dpmHorz, dpmVert };

// The storage form of a template.
enum TxrReportFormat { rfText, rfBinary };

// Where a report's rows come from.
enum TxrReportDataSourceType { rdstDB, rdstFileSystem, rdstTextFile, rdstList };

// The data source kinds of templates of older engines.
enum TXRDataSourceType { dstADO, dstFireDAC, dstInterbase, dstBDE, dstFolderAndFile, dstTextFile, dstList };

// Text alignment and vertical layout of the platform's text controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

inline constexpr int xrBandCount = 13;

// The report's band indexes.
enum TXRBandIndex {
    PageHeaderBandIndex = 0,
    ReportTitleBandIndex = 1,
    ColumnHeaderBandIndex = 2,
    GroupHeaderBandIndex = 3,
    DataBandIndex = 4,
    GroupTotalsBandIndex = 5,
    PageTotalsBandIndex = 6,
    TotalsBandIndex = 7,
    PageFooterBandIndex = 8,
    SubGroup1HeaderBandIndex = 9,
    SubGroup2HeaderBandIndex = 10,
    SubGroup1TotalsBandIndex = 11,
    SubGroup2TotalsBandIndex = 12
};
