// The XLSX document: ties the package's parts together. The header makes the
// package's folder, sheets and their rows follow, the footer writes the remaining
// parts and zips them.

#include "export/xlsx/xrXlsx.h"

#include "export/xlsx/XlsxDrawings.h"
#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxRelationships.h"
#include "export/xlsx/XlsxSharedStrings.h"
#include "export/xlsx/XlsxStyles.h"
#include "export/xlsx/XlsxWorkbook.h"
#include "export/xlsx/XlsxWorksheet.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrGraphicUtils.h"

TxrXlsxDocument::TxrXlsxDocument()
    : used_(std::make_unique<xlsx::TUsedRange>()), sharedStrings_(std::make_unique<xlsx::TSharedStringTable>()),
      styles_(std::make_unique<xlsx::TStyles>())
{
}

// The open sheet and drawing close their files before the package removes its folder.
TxrXlsxDocument::~TxrXlsxDocument()
{
    // The sheet was handed a plain pointer to the shared strings and a reference to the used
    // range, so it has to go while both still exist. Left to the reverse order of declaration, the
    // members would destroy those two before the sheet.
    drawings_.reset();
    sheet_.reset();
    sharedStrings_.reset();
    package_.reset();
}

// The first point is kept and later ones are skipped while their digits stay, so " 1.2.34567 " is
// trimmed, becomes "1.234567" and is stored as "1.2345". "7" becomes "7.0", and blank text is
// stored as "0.0".
void TxrXlsxDocument::SetAppVersion(const QString& Value)
{
    const QString text = rtl::Trim(Value);
    if (text == appVersion_)
        return;
    if (text.isEmpty()) {
        appVersion_ = QStringLiteral("0.0");
        return;
    }
    QString version;
    bool dot = false;
    for (const QChar c : text) {
        if (c == u'.') {
            if (dot)
                continue;
            dot = true;
        }
        version += c;
    }
    if (!dot)
        version += QStringLiteral(".0");
    // A point is certain to be present by now. The 5 covers the point itself and four characters
    // after it; a shorter tail is kept whole.
    appVersion_ = version.left(version.indexOf(u'.') + 5);
}

// Null before the first sheet. A closed sheet is still asked, because it stays in place until the
// next one is added.
const TXlsxMergedRange* TxrXlsxDocument::SheetMergedCell(int Index) const
{
    return sheet_ ? sheet_->MergedCell(Index) : nullptr;
}

int TxrXlsxDocument::Col() const
{
    return sheet_ ? sheet_->Col() : -1;
}

int TxrXlsxDocument::Row() const
{
    return sheet_ ? sheet_->Row() : -1;
}

// Has to run before the first AddSheet and before WriteFooter, which both use the package without
// testing for it. Until then AddImage answers -1, as there are no drawings to add to.
void TxrXlsxDocument::WriteHeader()
{
    package_ = std::make_unique<xlsx::TPackage>();
    package_->Open(tempFolder_);
    // Read back because the package picks a private folder when the caller named none;
    // TempFolder() then gives the folder really in use.
    tempFolder_ = package_->Folder();
    drawings_ = std::make_unique<xlsx::TDrawings>(*package_);
    package_->Write(QStringLiteral("_rels/.rels"), xlsx::PackageRelationshipsXml());
    created_ = rtl::Now();
}

void TxrXlsxDocument::AddSheet(const QString& SheetName, int PaperSize, bool IsLandscape, float LeftMargin,
                               float RightMargin, float TopMargin, float BottomMargin)
{
    // The previous sheet is closed before the new one enters the list, so its drawing is still
    // looked up under its own number.
    if (sheet_ && sheet_->IsOpen())
        closeSheet();
    TXlsxSheet sheet;
    sheet.Name = SheetName;
    sheet.PaperSize = PaperSize;
    sheet.IsLandscape = IsLandscape;
    sheet.LeftMargin = LeftMargin;
    sheet.RightMargin = RightMargin;
    sheet.TopMargin = TopMargin;
    sheet.BottomMargin = BottomMargin;
    sheet.FirstDataRow = 0;
    sheets_.push_back(sheet);
    // The options are collected anew for each sheet, so a setter called after this point counts
    // only from the next sheet on.
    xlsx::TWorksheetOptions options;
    options.UseMemoryStream = useMemoryStream_;
    options.MemoryStreamFlushSize = memoryStreamFlushSize_;
    options.RowBufferSize = rowBufferSize_;
    options.UseRawData = useRawData_;
    options.AutoFilterAll = autoFilterAll_;
    // The old sheet is destroyed first. Assigning alone would construct the new one while the old
    // still lives, and both work on the same used range.
    sheet_.reset();
    // The list already holds this sheet, so its size is the sheet's number, counted from 1. The
    // shared strings setting should stay unchanged from here to WriteFooter, which reads it again
    // for the relationships and content types.
    sheet_ = std::make_unique<xlsx::TWorksheet>(*package_, static_cast<int>(sheets_.size()), sheet, options,
                                                useSharedStrings_ ? sharedStrings_.get() : nullptr, *used_);
}

// Callers check beforehand that a sheet is open. The drawing is fetched by sheet number only now,
// when the pictures of the sheet have been added.
void TxrXlsxDocument::closeSheet()
{
    sheet_->Close(drawings_->DrawingOf(sheet_->Number()));
}

// Rows, cells and merged ranges answer -1 when no sheet is open, and column settings are then
// dropped silently.
int TxrXlsxDocument::AddRow(int Height, bool CustomHeight)
{
    return sheet_ && sheet_->IsOpen() ? sheet_->AddRow(Height, CustomHeight) : -1;
}

int TxrXlsxDocument::AddColData(const QString& DataVal, TxlsxDataType DataType, int StyleIndex, int RowHeight,
                                const QString& URL)
{
    return sheet_ && sheet_->IsOpen() ? sheet_->AddCell(DataVal, DataType, StyleIndex, RowHeight, URL) : -1;
}

int TxrXlsxDocument::AddMergedCell(int Row1, int Col1, int Row2, int Col2)
{
    return sheet_ && sheet_->IsOpen() ? sheet_->AddMergedCell(Row1, Col1, Row2, Col2) : -1;
}

void TxrXlsxDocument::AddColSetting(const TXlsxColSetting& Setting)
{
    if (sheet_ && sheet_->IsOpen())
        sheet_->AddColSetting(Setting);
}

// Needs no open sheet: the range is only kept here, and its sheet name is not compared with the
// sheets. WriteFooter sorts the ranges and writes them.
void TxrXlsxDocument::AddRange(const QString& RangeName, const QString& SheetName, int Row1, int Col1, int Row2,
                               int Col2)
{
    definedRanges_.push_back({RangeName, SheetName, Row1, Col1, Row2, Col2});
}

QString TxrXlsxDocument::PrepareCellText(const QString& Text) const
{
    return xlsx::PrepareCellText(Text, useRawData_);
}

int TxrXlsxDocument::AddImage(const rtl::TPicture* Graphic, int Col, int Row, int ImageWidth, int ImageHeight)
{
    if (!Graphic || Graphic->Empty() || !drawings_)
        return -1;
    QString extension;
    const QByteArray bytes = xlsx::MediaBytes(*Graphic, extension);
    return addPicture(drawings_->AddMedia(bytes, extension), Col, Row, ImageWidth, ImageHeight,
                      Graphic->Bitmap().Width(), Graphic->Bitmap().Height());
}

// Looks for an existing media file in two steps, first by the image and then by its pixels, and
// encodes a PNG only when both fail. A logo repeated on many pages thus shares one file, with a
// separate anchor for each place.
int TxrXlsxDocument::AddImage(const rtl::TBitmap* Graphic, int Col, int Row, int ImageWidth, int ImageHeight)
{
    if (!Graphic || Graphic->Empty() || !drawings_)
        return -1;
    QString file = drawings_->MediaOfImage(Graphic->Image());
    if (file.isEmpty()) {
        const QByteArray key = xlsx::PixelsKey(Graphic->Image());
        // An empty key means the pixels can't be compared: nothing is looked up or remembered
        // under it, though the image itself still is.
        file = key.isEmpty() ? QString() : drawings_->MediaOfPixels(key);
        if (file.isEmpty()) {
            // A bitmap goes in as PNG, as MediaBytes puts it.
            file = drawings_->AddMedia(PictureFileBytes(*Graphic, kPictureKindPng), QStringLiteral("png"));
            if (!key.isEmpty())
                drawings_->Remember(key, file);
        }
        // Also done when the pixels matched, so the same image is found by the first lookup next
        // time and needs no new key.
        drawings_->RememberImage(Graphic->Image(), file);
    }
    return addPicture(file, Col, Row, ImageWidth, ImageHeight, Graphic->Width(), Graphic->Height());
}

int TxrXlsxDocument::addPicture(const QString& file, int col, int row, int width, int height, int ownWidth,
                                int ownHeight)
{
    TXlsxMedia picture;
    picture.FileName = file;
    picture.Name = file.left(file.lastIndexOf(u'.'));
    // The picture belongs to the sheet added last, so it must be added before the next AddSheet.
    picture.SheetNum = static_cast<int>(sheets_.size());
    // Free objects may come at column or row -1; a drawing anchor starts at 0.
    picture.Col1 = picture.Col2 = std::max(0, col);
    picture.Row1 = picture.Row2 = std::max(0, row);
    // Only 0 by 0 asks for the bitmap's own size: a 120 by 40 bitmap then stays 120 by 40, while 0
    // by 30 is passed on unchanged.
    const bool ownSize = width == 0 && height == 0;
    picture.Width = ownSize ? ownWidth : width;
    picture.Height = ownSize ? ownHeight : height;
    // This anchor fixes only the top left cell and takes its extent from Width and Height, which
    // is why both corners above are the same cell.
    picture.Anchor = xiaOneCellAnchor;
    return drawings_->AddPicture(picture);
}

int TxrXlsxDocument::AddStyle(const TXlsxUsedParts& Used, const TXlsxFontStyle& FontStyle,
                              const TXlsxFillStyle& FillStyle, const TXlsxBorderStyle& BorderStyle,
                              const TxlsxNumberStyle& NumberStyle, const TXlsxCellAlignment& Alignment)
{
    return styles_->Add(Used, FontStyle, FillStyle, BorderStyle, NumberStyle, Alignment);
}

int TxrXlsxDocument::ChangeBorderStyle(int StyleIndex, const TXlsxBorderStyle& NewStyle)
{
    return styles_->ChangeBorder(StyleIndex, NewStyle);
}

int TxrXlsxDocument::ChangeFillStyle(int StyleIndex, const TXlsxFillStyle& NewStyle)
{
    return styles_->ChangeFill(StyleIndex, NewStyle);
}

TXlsxBorderStyle TxrXlsxDocument::GetBorderStyle(int StyleIndex) const
{
    return styles_->Border(StyleIndex);
}

TXlsxFillStyle TxrXlsxDocument::GetFillStyle(int StyleIndex) const
{
    return styles_->Fill(StyleIndex);
}

bool TxrXlsxDocument::SameFontStyle(const TXlsxFontStyle& A, const TXlsxFontStyle& B)
{
    return xlsx::SameFontStyle(A, B);
}

bool TxrXlsxDocument::SameFillStyle(const TXlsxFillStyle& A, const TXlsxFillStyle& B)
{
    return xlsx::SameFillStyle(A, B);
}

bool TxrXlsxDocument::SameBorderStyle(const TXlsxBorderStyle& A, const TXlsxBorderStyle& B)
{
    return xlsx::SameBorderStyle(A, B);
}

bool TxrXlsxDocument::SameNumberStyle(const TxlsxNumberStyle& A, const TxlsxNumberStyle& B)
{
    return xlsx::SameNumberStyle(A, B);
}

TXlsxFontStyle TxrXlsxDocument::DefaultFontStyle()
{
    return {};
}

TXlsxFillStyle TxrXlsxDocument::DefaultFillStyle()
{
    return {};
}

TXlsxBorderStyle TxrXlsxDocument::DefaultBorderStyle()
{
    return {};
}

TxlsxNumberStyle TxrXlsxDocument::DefaultNumberStyle()
{
    return {};
}

void TxrXlsxDocument::WriteFooter()
{
    // The last sheet has no following AddSheet to close it, so it is closed here, before the
    // drawings are finished and the folder is zipped.
    if (sheet_ && sheet_->IsOpen())
        closeSheet();
    if (!definedRanges_.empty())
        SortDefinedRanges(definedRanges_);
    xlsx::TPackage& package = *package_;
    package.Write(QStringLiteral("xl/styles.xml"), styles_->Xml());
    // The folder keeps its trailing slash: "out/report.xlsx" gives "out/". A bare file name gives
    // an empty folder, since -1 + 1 takes no characters.
    const QString folder = fileName_.left(fileName_.lastIndexOf(u'/') + 1);
    package.Write(QStringLiteral("xl/workbook.xml"), xlsx::WorkbookXml(folder, sheets_, definedRanges_));
    // Comes before the content types, which ask the drawings for their extensions and count.
    drawings_->Finish();
    const int sheets = static_cast<int>(sheets_.size());
    package.Write(QStringLiteral("xl/_rels/workbook.xml.rels"),
                  xlsx::WorkbookRelationshipsXml(sheets, useSharedStrings_));
    package.Write(QStringLiteral("docProps/app.xml"),
                  xlsx::AppPropertiesXml({company_, appVersion_}, sheets_, definedRanges_));
    package.Write(QStringLiteral("[Content_Types].xml"),
                  xlsx::ContentTypesXml({drawings_->Extensions(), sheets, useSharedStrings_, drawings_->Count()}));
    {
        // The block ends the part's life before zipping, so its file is closed and complete by
        // then.
        const std::unique_ptr<xlsx::TPartFile> part = package.Create(QStringLiteral("xl/sharedStrings.xml"));
        part->Xml.declaration();
        sharedStrings_->Write(*part);
        part->Close();
    }
    // Taken as late as possible, for the last part written. Zipping must stay the final step, as
    // it packs what the folder holds at that moment.
    modified_ = rtl::Now();
    package.Write(QStringLiteral("docProps/core.xml"),
                  xlsx::CorePropertiesXml({creator_, lastModifiedBy_, created_, modified_}));
    package.Zip(fileName_, output_);
}
