#pragma once
// Internal to the XLSX writer (and its tests): the cell formats and the styles part.
// Four de-duplicated tables (fonts, fills, borders, number formats) and the cell
// formats that combine them with an alignment; a cell names its format by the
// 1-based number these give (0: none).

#include "export/xlsx/XlsxRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace xlsx {

bool SameFontStyle(const TXlsxFontStyle& A, const TXlsxFontStyle& B);
bool SameFillStyle(const TXlsxFillStyle& A, const TXlsxFillStyle& B);
bool SameBorderStyle(const TXlsxBorderStyle& A, const TXlsxBorderStyle& B);
bool SameNumberStyle(const TxlsxNumberStyle& A, const TxlsxNumberStyle& B);

class TStyles {
public:
    TStyles();
    ~TStyles();
    TStyles(const TStyles&) = delete;
    TStyles& operator=(const TStyles&) = delete;

    // The format of these parts (those Used names; the others stay the defaults),
    // added when new.
    int Add(const TXlsxUsedParts& Used, const TXlsxFontStyle& FontStyle, const TXlsxFillStyle& FillStyle,
            const TXlsxBorderStyle& BorderStyle, const TxlsxNumberStyle& NumberStyle,
            const TXlsxCellAlignment& Alignment);
    // The format like StyleIndex's (none for 0) with another border or fill.
    int ChangeBorder(int StyleIndex, const TXlsxBorderStyle& NewStyle);
    int ChangeFill(int StyleIndex, const TXlsxFillStyle& NewStyle);
    TXlsxBorderStyle Border(int StyleIndex) const;
    TXlsxFillStyle Fill(int StyleIndex) const;
    // xl/styles.xml.
    std::string Xml() const;

private:
    struct TLookups;
    struct TParts;
    TParts parts(int StyleIndex) const;
    int addFromParts(const TParts& Parts);

    std::vector<TXlsxFontStyle> fontStyles_;
    std::vector<TXlsxFillStyle> fillStyles_;
    std::vector<TXlsxBorderStyle> borderStyles_;
    std::vector<TxlsxNumberStyle> numberStyles_;
    std::vector<TXlsxStyle> styles_;
    // Every entry of the tables by its fields: a report's objects ask for their
    // formats one by one, millions of times.
    std::unique_ptr<TLookups> lookups_;
};

} // namespace xlsx
