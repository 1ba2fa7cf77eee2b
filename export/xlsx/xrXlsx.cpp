#include "export/xlsx/xrXlsx.h"

#include "export/xlsx/XlsxXml.h"
#include "platform/ZipArchive.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlTempFolder.h"
#include "xrcommon/myutils.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <string>
#include <algorithm>

using xlsx::XmlWriter;

namespace {

// Bytes a part's text may gather before it goes to the file.
constexpr std::size_t kPartBlock = 1 << 16;
// The longest text a cell holds.
constexpr int kMaxCellText = 32767;
// The start of the private folders' names in the temporary folder.
const QString kTempFolderPrefix = QStringLiteral("_xrxlsx");
// The product title written as the application of the package.
const char* const kApplicationTitle = "Tallyra Viewer";

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Calls f(code unit or pair) for every character XML 1.0 allows.
template <typename F>
void forEachAllowed(QStringView text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 32 && c != 9 && c != 10 && c != 13)
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        if (isHighSurrogate(c)) {
            if (i + 1 < n && isLowSurrogate(text[i + 1].unicode())) {
                f(c, text[i + 1].unicode());
                ++i;
            }
            continue;
        }
        if (isLowSurrogate(c))
            continue;
        f(c, char16_t(0));
    }
}

void closeChecked(std::unique_ptr<rtl::TFileStream>& stream)
{
    if (!stream)
        return;
    // A full disk shows first when buffered bytes are written out.
    std::unique_ptr<rtl::TFileStream> closing = std::move(stream);
    closing->Flush();
}

void writeBytes(rtl::TFileStream& stream, const char* data, std::size_t size)
{
    if (size > 0)
        stream.WriteBuffer(data, static_cast<qint64>(size));
}

} // namespace

// ---- XML text ---------------------------------------------------------------------

namespace xlsx {

void appendUtf8(std::string& out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (isHighSurrogate(static_cast<char16_t>(c)) && i + 1 < n && isLowSurrogate(text[i + 1].unicode())) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1].unicode() - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

void appendEscaped(std::string& out, QStringView text, bool escapeQuotes)
{
    forEachAllowed(text, [&](char16_t c, char16_t low) {
        switch (c) {
        case u'&': out += "&amp;"; return;
        case u'<': out += "&lt;"; return;
        case u'>': out += "&gt;"; return;
        case u'"':
            if (escapeQuotes) {
                out += "&quot;";
                return;
            }
            break;
        default: break;
        }
        const char16_t pair[2] = {c, low};
        appendUtf8(out, QStringView(pair, low ? 2 : 1));
    });
}

XmlWriter& XmlWriter::textElement(QStringView escaped)
{
    const bool edges = !escaped.isEmpty() && (escaped.front().isSpace() || escaped.back().isSpace());
    out += edges ? "<t xml:space=\"preserve\">" : "<t>";
    appendUtf8(out, escaped);
    out += "</t>";
    return *this;
}

} // namespace xlsx

// ---- routines ---------------------------------------------------------------------

QString XmlEscape(const QString& S, bool EscapeQuotes)
{
    QString result;
    result.reserve(S.size());
    forEachAllowed(S, [&](char16_t c, char16_t low) {
        switch (c) {
        case u'&': result += QLatin1String("&amp;"); return;
        case u'<': result += QLatin1String("&lt;"); return;
        case u'>': result += QLatin1String("&gt;"); return;
        case u'"':
            if (EscapeQuotes) {
                result += QLatin1String("&quot;");
                return;
            }
            break;
        default: break;
        }
        result += QChar(c);
        if (low)
            result += QChar(low);
    });
    return result;
}

QString XlsxColumnName(int N)
{
    int n = N - 1;
    if (n < 0 || n > 16383)
        return {};
    QString name(QChar(u'A' + n % 26));
    while (n > 25) {
        n = n / 26 - 1;
        name.prepend(QChar(u'A' + n % 26));
    }
    return name;
}

QString XlsxCellRef(int Row, int Col, bool Absolute)
{
    const QString dollar = Absolute ? QStringLiteral("$") : QString();
    return dollar + XlsxColumnName(Col + 1) + dollar + QString::number(qint64(Row) + 1);
}

QString XlsxRangeRef(int Row1, int Col1, int Row2, int Col2, bool Absolute)
{
    if (Row1 < 0 || Col1 < 0 || Row2 < 0 || Col2 < 0 || Row1 > 1048575 || Row2 > 1048575 || Col1 > 16383 ||
        Col2 > 16383)
        return {};
    const int top = std::min(Row1, Row2), bottom = std::max(Row1, Row2);
    const int left = std::min(Col1, Col2), right = std::max(Col1, Col2);
    if (top == bottom && left == right)
        return XlsxCellRef(top, left, false);
    return XlsxCellRef(top, left, Absolute) + u':' + XlsxCellRef(bottom, right, Absolute);
}

float XlsxColumnWidth(int Pixels)
{
    if (Pixels < 13)
        return 0.67f;
    return static_cast<float>((Pixels - 12) / 6.0 + 0.67);
}

QString XlsxFloatToStr(double X)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, X, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString XlsxDateTimeToW3C(rtl::TDateTime T)
{
    // Spreadsheet readers take the "Z" at its word: the local time goes to UTC.
    const QDateTime local = rtl::ToQDateTime(T);
    if (!local.isValid())
        return {};
    const QDateTime utc = local.toUTC();
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(utc.date().year())
        .arg(utc.date().month(), 2, 10, QChar(u'0'))
        .arg(utc.date().day(), 2, 10, QChar(u'0'))
        .arg(utc.time().hour(), 2, 10, QChar(u'0'))
        .arg(utc.time().minute(), 2, 10, QChar(u'0'))
        .arg(utc.time().second(), 2, 10, QChar(u'0'));
}

int XlsxPaperSize(const QString& Name)
{
    struct Paper {
        int number;
        const char* names[2];
    };
    static const Paper papers[] = {
        {1, {"Letter", nullptr}}, {2, {"Letter Small", nullptr}}, {3, {"Tabloid", nullptr}},
        {4, {"Ledger", nullptr}}, {5, {"Legal", nullptr}}, {6, {"Statement", nullptr}},
        {7, {"Executive", nullptr}}, {8, {"A3", nullptr}}, {9, {"A4", nullptr}},
        {10, {"A4 small", nullptr}}, {11, {"A5", nullptr}}, {12, {"B4", nullptr}},
        {13, {"B5", nullptr}}, {14, {"Folio", nullptr}}, {15, {"Quarto", nullptr}},
        {16, {"10x14", nullptr}}, {17, {"10x17", nullptr}}, {18, {"Note", nullptr}},
        {19, {"#9 Envelope", "Envelope #9"}}, {20, {"#10 Envelope", "Envelope #10"}},
        {21, {"#11 Envelope", "Envelope #11"}}, {22, {"#12 Envelope", "Envelope #12"}},
        {23, {"#14 Envelope", "Envelope #14"}}, {24, {"C Size Sheet", "C Sheet"}},
        {25, {"D Size Sheet", "D Sheet"}}, {26, {"E Size Sheet", "E Sheet"}},
        {27, {"DL Envelope", "Envelope DL"}}, {28, {"C5 Envelope", "Envelope C5"}},
        {29, {"C3 Envelope", "Envelope C3"}}, {30, {"C4 Envelope", "Envelope C4"}},
        {31, {"C6 Envelope", "Envelope C6"}}, {32, {"C65 Envelope", "Envelope C65"}},
        {33, {"B4 Envelope", "Envelope B4"}}, {34, {"B5 Envelope", "Envelope B5"}},
        {35, {"B6 Envelope", "Envelope B6"}}, {36, {"Italy Envelope", "Envelope Invite"}},
        {37, {"Monarch Envelope", "Envelope Monarch"}}, {38, {"6 3/4 Envelope", "Envelope 6 3/4"}},
        {39, {"US Standard Fanfold", "US Std Fanfold"}}, {40, {"German Std. Fanfold", "German Std Fanfold"}},
        {41, {"German Legal Fanfold", nullptr}},
    };
    for (const Paper& p : papers)
        for (const char* name : p.names)
            if (name && Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return p.number;
    return 0;
}

QString XlsxColor(rtl::TColor Color)
{
    const rtl::TColor rgb = rtl::ColorToRGB(Color);
    return QStringLiteral("FF%1%2%3")
        .arg(rtl::GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(rtl::GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(rtl::GetBValue(rgb), 2, 16, QChar(u'0'))
        .toUpper();
}

void DeleteFolderTree(const QString& Folder)
{
    rtl::RemoveTree(Folder);
}

int RemoveAbandonedXlsxTempFolders()
{
    return rtl::RemoveAbandonedProcessFolders(GetTempFolder(), kTempFolderPrefix);
}

void SortDefinedRanges(std::vector<TXlsxDefinedRange>& Ranges)
{
    std::stable_sort(Ranges.begin(), Ranges.end(), [](const TXlsxDefinedRange& a, const TXlsxDefinedRange& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

TXlsxColSetting TXlsxColSetting::Create(int StartIndex, int EndIndex, int Width, int ActualMaxCharWidth,
                                        bool CustomWidth)
{
    TXlsxColSetting s;
    s.StartIndex = StartIndex;
    s.EndIndex = EndIndex;
    s.Width = static_cast<float>(Width);
    s.ActualMaxCharWidth = ActualMaxCharWidth;
    s.CustomWidth = CustomWidth;
    return s;
}

// ---- the document -----------------------------------------------------------------

// The shared strings of a large sheet are millions of texts: they go to a scratch file
// (their UTF-16 code units), and a table of 8-byte entries (a hash and the text's
// number) finds a text again. A hash that matches is checked against the text itself.
// The newest texts are kept in memory as well, in two blocks of fixed size, the one
// being filled and the one before: a text that repeats mostly repeats soon (a column's
// few values, a row's neighbours), and those are then checked without the file. An
// older text is read back (see readBack), and kept in a small cache of texts found
// again (a heading that comes back on every page).
class TxrXlsxDocument::TSharedStrings {
public:
    TSharedStrings() : file_(std::make_unique<rtl::TScratchFile>()), table_(1024), cache_(CacheSize)
    {
        offsets_.push_back(0);
        current_.reserve(BlockSize);
    }

    int Count() const { return int(offsets_.size()) - 1; }

    // The number of the text, added when it is new.
    int Add(const QString& Text)
    {
        const quint32 hash = quint32(qHash(QStringView(Text), 0x5A17u));
        const std::size_t mask = table_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const TEntry entry = table_[slot];
            if (entry.Number == 0)
                break;
            if (entry.Hash == hash && same(entry.Number - 1, hash, Text))
                return int(entry.Number - 1);
        }
        const int number = Count();
        append(Text);
        offsets_.push_back(offsets_.back() + quint64(Text.size()));
        insert(TEntry{hash, quint32(number) + 1});
        if (std::size_t(Count()) * 2 > table_.size())
            grow();
        return number;
    }

    // Every text in its order.
    template <typename Visit>
    void ForEach(Visit visit)
    {
        writeCurrent();
        file_->SetPosition(0);
        QString text;
        for (int i = 0; i < Count(); ++i) {
            text.resize(qsizetype(offsets_[i + 1] - offsets_[i]));
            file_->ReadBuffer(text.data(), text.size() * qint64(sizeof(QChar)));
            visit(text);
        }
    }

private:
    struct TEntry {
        quint32 Hash = 0;
        quint32 Number = 0;  // the text's number + 1; 0 for a free slot
    };
    struct TCached {
        int Number = -1;
        bool Used = false;  // found here since it last kept its place
        QString Text;
    };
    static constexpr std::size_t CacheSize = 1 << 16;
    // Code units a block holds before it goes to the file (a longer text makes its
    // block longer).
    static constexpr std::size_t BlockSize = std::size_t(1) << 20;
    // Code units a stretch reads back from the file at once.
    static constexpr std::size_t ReadBackSize = 4096;

    void insert(TEntry Entry)
    {
        const std::size_t mask = table_.size() - 1;
        std::size_t slot = Entry.Hash & mask;
        while (table_[slot].Number != 0)
            slot = (slot + 1) & mask;
        table_[slot] = Entry;
    }

    void grow()
    {
        std::vector<TEntry> old(table_.size() * 2);
        old.swap(table_);
        for (const TEntry& entry : old)
            if (entry.Number != 0)
                insert(entry);
    }

    // The text goes after the others: into the block being filled, which goes to the
    // file first when it is full and is then kept as the block before.
    void append(const QString& Text)
    {
        if (!current_.empty() && current_.size() + std::size_t(Text.size()) > BlockSize) {
            writeCurrent();
            previous_.swap(current_);
            previousStart_ = currentStart_;
            current_.clear();
            currentStart_ = written_;
        }
        const auto* units = reinterpret_cast<const char16_t*>(Text.constData());
        current_.insert(current_.end(), units, units + Text.size());
    }

    // Hands the block being filled to the file; it stays in memory as well.
    void writeCurrent()
    {
        const quint64 end = currentStart_ + quint64(current_.size());
        if (end == written_)
            return;
        const std::size_t from = std::size_t(written_ - currentStart_);
        file_->WriteBuffer(current_.data() + from, qint64(current_.size() - from) * qint64(sizeof(char16_t)));
        written_ = end;
    }

    // The code units of the text at Start, Length long, when memory holds them.
    const char16_t* inMemory(quint64 Start, qsizetype Length) const
    {
        if (Start >= currentStart_)
            return current_.data() + (Start - currentStart_);
        if (Start >= previousStart_ && Start + quint64(Length) <= previousStart_ + quint64(previous_.size()))
            return previous_.data() + (Start - previousStart_);
        return nullptr;
    }

    bool same(quint32 Number, quint32 Hash, const QString& Text)
    {
        const qsizetype length = qsizetype(offsets_[Number + 1] - offsets_[Number]);
        if (length != Text.size())
            return false;
        if (length == 0)
            return true;
        const auto* units = reinterpret_cast<const char16_t*>(Text.constData());
        if (const char16_t* held = inMemory(offsets_[Number], length))
            return std::char_traits<char16_t>::compare(held, units, std::size_t(length)) == 0;
        // A text has two places in the cache, side by side.
        TCached* const places[] = {&cache_[Hash % CacheSize], &cache_[(Hash % CacheSize) ^ 1]};
        for (TCached* cached : places) {
            if (cached->Number == int(Number)) {
                cached->Used = true;
                return cached->Text == Text;
            }
        }
        if (std::char_traits<char16_t>::compare(readBack(offsets_[Number], length), units, std::size_t(length)) != 0)
            return false;
        // A text found in the cache lately keeps its place once: a run of texts that
        // each come back only now and then must not push out those that come back all
        // the time.
        for (TCached* cached : places) {
            if (!cached->Used) {
                *cached = TCached{int(Number), false, Text};
                return true;
            }
        }
        for (TCached* cached : places)
            cached->Used = false;
        return true;
    }

    // The code units of an older text at Start, Length long, from a stretch read back
    // from the file before or from a new stretch that begins with it: older texts that
    // come back tend to come back in the order they came, a few runs side by side (a
    // table's columns), and one read serves a run of them.
    const char16_t* readBack(quint64 Start, qsizetype Length)
    {
        ++readBackClock_;
        TStretch* oldest = &stretches_[0];
        for (TStretch& stretch : stretches_) {
            if (Start >= stretch.Start && Start + quint64(Length) <= stretch.Start + quint64(stretch.Units.size())) {
                stretch.LastUsed = readBackClock_;
                return stretch.Units.data() + (Start - stretch.Start);
            }
            if (stretch.LastUsed < oldest->LastUsed)
                oldest = &stretch;
        }
        const std::size_t count =
            std::size_t(std::min(std::max(quint64(ReadBackSize), quint64(Length)), written_ - Start));
        oldest->Units.resize(count);
        oldest->Start = Start;
        oldest->LastUsed = readBackClock_;
        file_->ReadAt(qint64(Start) * qint64(sizeof(char16_t)), oldest->Units.data(),
                      qint64(count * sizeof(char16_t)));
        return oldest->Units.data();
    }

    std::unique_ptr<rtl::TScratchFile> file_;
    // Where each text begins, in code units; the last entry is the end of the last.
    std::vector<quint64> offsets_;
    std::vector<TEntry> table_;
    std::vector<TCached> cache_;
    // The newest texts: the block being filled and the one before, each with where it
    // begins; and how many code units the file has.
    std::vector<char16_t> current_;
    std::vector<char16_t> previous_;
    quint64 currentStart_ = 0;
    quint64 previousStart_ = 0;
    quint64 written_ = 0;
    // The stretches of the file read back last, each with where it begins.
    struct TStretch {
        std::vector<char16_t> Units;
        quint64 Start = 0;
        quint64 LastUsed = 0;
    };
    TStretch stretches_[8];
    quint64 readBackClock_ = 0;
};

TxrXlsxDocument::TxrXlsxDocument() = default;

TxrXlsxDocument::~TxrXlsxDocument()
{
    stream_.reset();
    sheetStream_.reset();
    if (deleteTempFolder_ && !tempFolder_.isEmpty())
        DeleteFolderTree(tempFolder_);
}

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
    appVersion_ = version.left(version.indexOf(u'.') + 5);
}

QString TxrXlsxDocument::partPath(const QString& relative) const
{
    return QDir(tempFolder_).filePath(relative);
}

void TxrXlsxDocument::createPartFile(const QString& relative, bool writeDeclaration, bool addToFiles)
{
    closeChecked(stream_);
    const QString path = partPath(relative);
    stream_ = std::make_unique<rtl::TFileStream>(path, rtl::TFileMode::fmCreate);
    if (writeDeclaration) {
        XmlWriter xml;
        xml.declaration();
        writeBytes(*stream_, xml.out.data(), xml.out.size());
    }
    if (addToFiles)
        files_ << path;
}

void TxrXlsxDocument::flushLarge(xlsx::XmlWriter& xml)
{
    // Lists that grow with the sheet are written out in blocks, never held whole.
    if (xml.out.size() >= kPartBlock) {
        writeBytes(*stream_, xml.out.data(), xml.out.size());
        xml.out.clear();
    }
}

void TxrXlsxDocument::writePart(const QString& relative, const std::string& xml)
{
    createPartFile(relative, false, true);  // the text starts with its declaration
    writeBytes(*stream_, xml.data(), xml.size());
    closeChecked(stream_);
}

void TxrXlsxDocument::WriteHeader()
{
    if (!tempFolder_.isEmpty()) {
        QDir().mkpath(tempFolder_);
    } else {
        // A private folder made atomically: nobody else can have made it first. It
        // carries this process's number, so that a later run removes it should this
        // one be killed; the folders of runs killed before go first.
        RemoveAbandonedXlsxTempFolders();
        tempFolder_ = rtl::CreateProcessTempFolder(GetTempFolder(), kTempFolderPrefix);
        deleteTempFolder_ = true;
    }
    QDir folder(tempFolder_);
    folder.mkpath(QStringLiteral("_rels"));
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    xml.open("Relationship").attr("Id", "rId3").attr("Type", xlsx::relType("extended-properties"))
        .attr("Target", "docProps/app.xml").empty();
    xml.open("Relationship").attr("Id", "rId2")
        .attr("Type", std::string(xlsx::nsPkgRels) + "/metadata/core-properties")
        .attr("Target", "docProps/core.xml").empty();
    xml.open("Relationship").attr("Id", "rId1").attr("Type", xlsx::relType("officeDocument"))
        .attr("Target", "xl/workbook.xml").empty();
    xml.end("Relationships");
    createPartFile(QStringLiteral("_rels/.rels"), false, true);
    writeBytes(*stream_, xml.out.data(), xml.out.size());
    closeChecked(stream_);
    folder.mkpath(QStringLiteral("docProps"));
    folder.mkpath(QStringLiteral("xl/worksheets"));
    created_ = rtl::Now();
}

// ---- sheets, rows and cells ----------------------------------------------------------

void TxrXlsxDocument::AddSheet(const QString& SheetName, int PaperSize, bool IsLandscape, float LeftMargin,
                               float RightMargin, float TopMargin, float BottomMargin)
{
    if (sheetOpened_)
        closeSheet();
    openSheet(SheetName, PaperSize, IsLandscape, LeftMargin, RightMargin, TopMargin, BottomMargin);
}

void TxrXlsxDocument::openSheet(const QString& name, int paperSize, bool landscape, float left, float right,
                                float top, float bottom)
{
    ++currentSheet_;
    row_ = -1;
    col_ = -1;
    currentSheetTempFileName_ = partPath(QStringLiteral("xl/worksheets/_sheet%1.xml").arg(currentSheet_));
    sheetStream_ = std::make_unique<rtl::TFileStream>(currentSheetTempFileName_, rtl::TFileMode::fmCreate);
    TXlsxSheet sheet;
    sheet.Name = name;
    sheet.PaperSize = paperSize;
    sheet.IsLandscape = landscape;
    sheet.LeftMargin = left;
    sheet.RightMargin = right;
    sheet.TopMargin = top;
    sheet.BottomMargin = bottom;
    sheet.FirstDataRow = 0;
    sheets_.push_back(sheet);
    memoryStream_.clear();
    memoryStreamOpen_ = useMemoryStream_;
    sheetOpened_ = true;
}

void TxrXlsxDocument::writeRowBytes(const char* data, std::size_t size)
{
    if (memoryStreamOpen_) {
        memoryStream_.append(data, size);
        if (memoryStream_.size() >= static_cast<std::size_t>(std::max(1, memoryStreamFlushSize_)))
            flushMemoryStream();
    } else {
        writeBytes(*sheetStream_, data, size);
    }
}

void TxrXlsxDocument::flushMemoryStream()
{
    writeBytes(*sheetStream_, memoryStream_.data(), memoryStream_.size());
    memoryStream_.clear();
}

int TxrXlsxDocument::AddRow(int Height, bool CustomHeight)
{
    if (row_ >= 0)
        closeRow();
    ++row_;
    col_ = -1;
    currentRow_.r = row_;
    currentRow_.Height = Height > 0 ? Height : 1;
    currentRow_.MaxHeight = currentRow_.Height;
    currentRow_.CustomHeight = CustomHeight;
    currentRow_.Data.clear();
    currentRow_.Data.reserve(static_cast<std::size_t>(std::max(0, rowBufferSize_)));
    if (minRowIndex_ == -1)
        minRowIndex_ = 0;
    maxRowIndex_ = std::max(maxRowIndex_, row_);
    return row_;
}

QString TxrXlsxDocument::PrepareCellText(const QString& Text) const
{
    QString text = useRawData_ ? Text : XmlEscape(Text, false);
    if (text.size() > kMaxCellText) {
        // Never leave half of a surrogate pair at the end.
        text.truncate(isHighSurrogate(text[kMaxCellText - 1].unicode()) ? kMaxCellText - 1 : kMaxCellText);
        const qsizetype amp = text.lastIndexOf(u'&');
        if (amp > kMaxCellText - 5 && text.indexOf(u';', amp) < 0)
            text.truncate(amp);
    }
    return text;
}

int TxrXlsxDocument::AddColData(const QString& DataVal, TxlsxDataType DataType, int StyleIndex, int RowHeight,
                                const QString& URL)
{
    if (row_ == -1)
        AddRow(0, false);
    ++col_;
    if (!DataVal.isEmpty() || StyleIndex > 0) {
        if (DataType == xdtText && !useSharedStrings_)
            DataType = xdtInlineText;
        std::string& out = currentRow_.Data;
        out += "<c r=\"";
        xlsx::appendUtf8(out, XlsxColumnName(col_ + 1));
        xlsx::appendNumber(out, qint64(row_) + 1);
        out += '"';
        if (StyleIndex > 0) {
            out += " s=\"";
            xlsx::appendNumber(out, StyleIndex);
            out += '"';
        }
        static const char* const letters[] = {nullptr, "s", "inlineStr", "n", "n", "b", "d"};
        if (const char* letter = letters[DataType]) {
            out += " t=\"";
            out += letter;
            out += '"';
        }
        out += '>';
        XmlWriter cell;
        cell.out.swap(out);
        if (DataType == xdtInlineText) {
            cell.out += "<is>";
            // Short texts cannot reach the cut even when every character becomes an entity.
            if (!useRawData_ && DataVal.size() <= kMaxCellText / 6) {
                const bool edges = !DataVal.isEmpty() && (DataVal.front().isSpace() || DataVal.back().isSpace());
                cell.out += edges ? "<t xml:space=\"preserve\">" : "<t>";
                xlsx::appendEscaped(cell.out, DataVal, false);
                cell.out += "</t>";
            } else {
                cell.textElement(PrepareCellText(DataVal));
            }
            cell.out += "</is>";
        } else if (DataType == xdtText) {
            cell.out += "<v>";
            xlsx::appendNumber(cell.out, addSharedString(PrepareCellText(DataVal)));
            cell.out += "</v>";
        } else {
            cell.out += "<v>";
            xlsx::appendUtf8(cell.out, DataVal);
            cell.out += "</v>";
        }
        cell.out += "</c>";
        out.swap(cell.out);
        if (!URL.isEmpty())
            hyperlinks_.push_back({XlsxCellRef(row_, col_, false), URL});
    }
    currentRow_.MaxHeight = std::max(currentRow_.MaxHeight, RowHeight);
    if (minColIndex_ == -1)
        minColIndex_ = 0;
    maxColIndex_ = std::max(maxColIndex_, col_);
    return col_;
}

int TxrXlsxDocument::addSharedString(const QString& text)
{
    ++sharedStringCount_;
    if (!sharedStrings_)
        sharedStrings_ = std::make_unique<TSharedStrings>();
    return sharedStrings_->Add(text);
}

void TxrXlsxDocument::closeRow()
{
    if (currentRow_.Height < currentRow_.MaxHeight) {
        currentRow_.Height = currentRow_.MaxHeight;
        currentRow_.CustomHeight = true;
    }
    std::string head = "<row r=\"";
    xlsx::appendNumber(head, qint64(currentRow_.r) + 1);
    head += '"';
    if (currentRow_.CustomHeight)
        head += " customHeight=\"1\"";
    if (currentRow_.Height > 0) {
        head += " ht=\"";
        xlsx::appendNumber(head, currentRow_.Height);
        head += '"';
    }
    head += '>';
    writeRowBytes(head.data(), head.size());
    writeRowBytes(currentRow_.Data.data(), currentRow_.Data.size());
    writeRowBytes("</row>", 6);
    currentRow_.Data.clear();
}

// ---- merged ranges, columns, names --------------------------------------------------

namespace {

int topOf(const TXlsxMergedRange& m)
{
    return std::min(m.Row1, m.Row2);
}

} // namespace

bool TxrXlsxDocument::mergeOverlaps(int row1, int col1, int row2, int col2) const
{
    const int top = std::min(row1, row2), bottom = std::max(row1, row2);
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    const long long from = static_cast<long long>(top) - tallestMerge_;
    auto it = std::lower_bound(mergesByTop_.begin(), mergesByTop_.end(), from, [&](int index, long long row) {
        return topOf(sheetMergedCells_[static_cast<std::size_t>(index)]) < row;
    });
    for (; it != mergesByTop_.end(); ++it) {
        const TXlsxMergedRange& m = sheetMergedCells_[static_cast<std::size_t>(*it)];
        if (topOf(m) > bottom)
            break;
        if (std::max(m.Row1, m.Row2) >= top && std::max(m.Col1, m.Col2) >= left && std::min(m.Col1, m.Col2) <= right)
            return true;
    }
    return false;
}

int TxrXlsxDocument::AddMergedCell(int Row1, int Col1, int Row2, int Col2)
{
    if (mergeOverlaps(Row1, Col1, Row2, Col2))
        return -1;
    const int index = static_cast<int>(sheetMergedCells_.size());
    const TXlsxMergedRange range{Row1, Col1, Row2, Col2};
    sheetMergedCells_.push_back(range);
    // Ranges mostly come in row order, so this is nearly always an append.
    const auto at = std::upper_bound(mergesByTop_.begin(), mergesByTop_.end(), topOf(range), [&](int row, int i) {
        return row < topOf(sheetMergedCells_[static_cast<std::size_t>(i)]);
    });
    mergesByTop_.insert(at, index);
    tallestMerge_ = std::max(tallestMerge_, std::abs(Row2 - Row1));
    return index;
}

void TxrXlsxDocument::AddColSetting(const TXlsxColSetting& Setting)
{
    sheetColSettings_.push_back(Setting);
}

void TxrXlsxDocument::AddRange(const QString& RangeName, const QString& SheetName, int Row1, int Col1, int Row2,
                               int Col2)
{
    definedRanges_.push_back({RangeName, SheetName, Row1, Col1, Row2, Col2});
}

// ---- closing a sheet ------------------------------------------------------------------

int TxrXlsxDocument::writeSheetRels()
{
    bool hasDrawing = false;
    for (const TXlsxDrawing& d : drawings_)
        hasDrawing = hasDrawing || d.SheetNum == currentSheet_;
    if (hyperlinks_.empty() && !hasDrawing)
        return 0;
    QDir(tempFolder_).mkpath(QStringLiteral("xl/worksheets/_rels"));
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    int id = 0;
    for (const TXlsxHyperlink& link : hyperlinks_) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(++id)).attr("Type", xlsx::relType("hyperlink"))
            .attr("Target", link.URL).attr("TargetMode", "External").empty();
    }
    int drawingId = 0;
    for (std::size_t d = 0; d < drawings_.size(); ++d) {
        if (drawings_[d].SheetNum != currentSheet_)
            continue;
        drawingId = ++id;
        xml.open("Relationship").attr("Id", "rId" + std::to_string(drawingId))
            .attr("Type", xlsx::relType("drawing"))
            .attr("Target", "../drawings/drawing" + std::to_string(d + 1) + ".xml").empty();
    }
    xml.end("Relationships");
    writePart(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(currentSheet_), xml.out);
    return drawingId;
}

void TxrXlsxDocument::closeSheet()
{
    if (row_ >= 0)
        closeRow();
    if (memoryStreamOpen_) {
        flushMemoryStream();
        memoryStreamOpen_ = false;
        std::string().swap(memoryStream_);
    }
    closeChecked(sheetStream_);
    const int drawingId = writeSheetRels();
    const TXlsxSheet& sheet = sheets_.back();

    createPartFile(QStringLiteral("xl/worksheets/sheet%1.xml").arg(currentSheet_), true, true);
    XmlWriter xml;
    xml.open("worksheet").attr("xmlns", xlsx::nsMain).attr("xmlns:r", xlsx::nsR).attr("xmlns:mc", xlsx::nsMc)
        .attr("mc:Ignorable", "x14ac").attr("xmlns:x14ac", xlsx::nsX14ac).close();
    const bool unused = minRowIndex_ == -1 && minColIndex_ == -1 && maxRowIndex_ == -1 && maxColIndex_ == -1;
    xml.open("dimension")
        .attr("ref", unused ? QStringLiteral("A1")
                            : XlsxRangeRef(minRowIndex_, minColIndex_, maxRowIndex_, maxColIndex_, false))
        .empty();
    xml.open("sheetViews").close().open("sheetView");
    if (currentSheet_ == 1)
        xml.attr("tabSelected", "1");
    xml.attr("workbookViewId", "0").empty().end("sheetViews");
    xml.open("sheetFormatPr").attr("defaultRowHeight", "15").attr("x14ac:dyDescent", "0.25").empty();
    XmlWriter cols;
    for (const TXlsxColSetting& s : sheetColSettings_) {
        const double w = (s.ActualMaxCharWidth * 7.0 + 5) / 7;
        if (w > 0) {
            cols.open("col").attr("min", s.StartIndex).attr("max", s.EndIndex).attr("width", XlsxFloatToStr(w))
                .attr("customWidth", s.CustomWidth ? "1" : "0").empty();
        }
    }
    if (!cols.out.empty()) {
        xml.open("cols").close();
        xml.out += cols.out;
        xml.end("cols");
    }
    const int colSettingCount = static_cast<int>(sheetColSettings_.size());
    sheetColSettings_.clear();
    xml.open("sheetData").close();
    writeBytes(*stream_, xml.out.data(), xml.out.size());
    xml.out.clear();

    // The rows, copied in fixed blocks: the row file is never read whole.
    {
        QFile rows(currentSheetTempFileName_);
        if (!rows.open(QIODevice::ReadOnly))
            throw rtl::EFOpenError(rtl::Format(QString::fromLatin1(rtl::msg::FOpenError),
                                               {currentSheetTempFileName_, rows.errorString()}));
        std::string block(1 << 16, '\0');
        for (;;) {
            const qint64 got = rows.read(block.data(), static_cast<qint64>(block.size()));
            if (got < 0)
                throw rtl::EReadError(QStringLiteral("Stream read error: ") + currentSheetTempFileName_);
            if (got == 0)
                break;
            writeBytes(*stream_, block.data(), static_cast<std::size_t>(got));
        }
    }
    xml.end("sheetData");
    const long long filterRow = static_cast<long long>(sheet.FirstDataRow) + 1;
    if (autoFilterAll_ && filterRow >= 1 && filterRow <= 999999) {
        xml.open("autoFilter")
            .attr("ref", QStringLiteral("A%1:%2%1").arg(filterRow).arg(XlsxColumnName(colSettingCount)))
            .empty();
    }
    if (!sheetMergedCells_.empty()) {
        xml.open("mergeCells").attr("count", static_cast<long long>(sheetMergedCells_.size())).close();
        for (const TXlsxMergedRange& m : sheetMergedCells_) {
            xml.open("mergeCell").attr("ref", XlsxRangeRef(m.Row1, m.Col1, m.Row2, m.Col2, false)).empty();
            flushLarge(xml);
        }
        xml.end("mergeCells");
        sheetMergedCells_.clear();
        mergesByTop_.clear();
        tallestMerge_ = 0;
    }
    if (!hyperlinks_.empty()) {
        xml.open("hyperlinks").close();
        int i = 0;
        for (const TXlsxHyperlink& link : hyperlinks_) {
            xml.open("hyperlink").attr("ref", link.Ref).attr("r:id", "rId" + std::to_string(++i)).empty();
            flushLarge(xml);
        }
        xml.end("hyperlinks");
    }
    xml.open("pageMargins").attr("left", XlsxFloatToStr(sheet.LeftMargin))
        .attr("right", XlsxFloatToStr(sheet.RightMargin)).attr("top", XlsxFloatToStr(sheet.TopMargin))
        .attr("bottom", XlsxFloatToStr(sheet.BottomMargin)).attr("header", "0.3").attr("footer", "0.3").empty();
    if (sheet.IsLandscape || sheet.PaperSize != 9) {
        xml.open("pageSetup").attr("paperSize", sheet.PaperSize);
        if (sheet.IsLandscape)
            xml.attr("orientation", "landscape");
        xml.empty();
    }
    if (drawingId > 0)
        xml.open("drawing").attr("r:id", "rId" + std::to_string(drawingId)).empty();
    xml.end("worksheet");
    writeBytes(*stream_, xml.out.data(), xml.out.size());
    closeChecked(stream_);

    QFile::remove(currentSheetTempFileName_);
    hyperlinks_.clear();
    sheetOpened_ = false;
}

// ---- the footer ---------------------------------------------------------------------------

void TxrXlsxDocument::WriteFooter()
{
    if (sheetOpened_)
        closeSheet();
    if (!definedRanges_.empty())
        SortDefinedRanges(definedRanges_);
    writeStyles();
    writeWorkbook();
    writeDrawings();
    writeWorkbookRels();
    writeAppProperties();
    writeContentTypes();
    writeSharedStrings();
    modified_ = rtl::Now();
    writeCoreProperties();
    closeChecked(stream_);
    closeChecked(sheetStream_);
    zipPackage();
}

void TxrXlsxDocument::writeWorkbook()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("workbook").attr("xmlns", xlsx::nsMain).attr("xmlns:r", xlsx::nsR).attr("xmlns:mc", xlsx::nsMc)
        .attr("mc:Ignorable", "x15").attr("xmlns:x15", xlsx::nsX15).close();
    xml.open("fileVersion").attr("appName", "xl").attr("lastEdited", "6").attr("lowestEdited", "6")
        .attr("rupBuild", "14420").empty();
    xml.open("workbookPr").attr("defaultThemeVersion", "153222").empty();
    const QString folder = fileName_.left(fileName_.lastIndexOf(u'/') + 1);
    xml.open("mc:AlternateContent").attr("xmlns:mc", xlsx::nsMc).close();
    xml.open("mc:Choice").attr("Requires", "x15").close();
    xml.open("x15ac:absPath").attr("url", folder).attr("xmlns:x15ac", xlsx::nsX15ac).empty();
    xml.end("mc:Choice").end("mc:AlternateContent");
    xml.open("bookViews").close();
    xml.open("workbookView").attr("xWindow", "0").attr("yWindow", "0").attr("windowWidth", "15315")
        .attr("windowHeight", "4635").empty();
    xml.end("bookViews");
    xml.open("sheets").close();
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        xml.open("sheet").attr("name", sheets_[i].Name).attr("sheetId", static_cast<long long>(i + 1))
            .attr("r:id", "rId" + std::to_string(i + 1)).empty();
    }
    xml.end("sheets");
    if (!definedRanges_.empty()) {
        xml.open("definedNames").close();
        for (const TXlsxDefinedRange& r : definedRanges_) {
            xml.open("definedName").attr("name", r.Name).close();
            xlsx::appendEscaped(xml.out, r.SheetName + u'!' + XlsxRangeRef(r.Row1, r.Col1, r.Row2, r.Col2, true),
                                false);
            xml.end("definedName");
        }
        xml.end("definedNames");
    }
    xml.open("calcPr").attr("calcId", "152511").empty();
    xml.open("extLst").close();
    xml.open("ext").attr("uri", "{140A7094-0E35-4892-8432-C4D2E57EDEB5}").attr("xmlns:x15", xlsx::nsX15).close();
    xml.open("x15:workbookPr").attr("chartTrackingRefBase", "1").empty();
    xml.end("ext").end("extLst").end("workbook");
    writePart(QStringLiteral("xl/workbook.xml"), xml.out);
}

void TxrXlsxDocument::writeWorkbookRels()
{
    QDir(tempFolder_).mkpath(QStringLiteral("xl/_rels"));
    XmlWriter xml;
    xml.declaration();
    xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
    const std::size_t sheets = sheets_.size();
    for (std::size_t i = 1; i <= sheets; ++i) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(i)).attr("Type", xlsx::relType("worksheet"))
            .attr("Target", "worksheets/sheet" + std::to_string(i) + ".xml").empty();
    }
    xml.open("Relationship").attr("Id", "rId" + std::to_string(sheets + 1)).attr("Type", xlsx::relType("styles"))
        .attr("Target", "styles.xml").empty();
    if (useSharedStrings_) {
        xml.open("Relationship").attr("Id", "rId" + std::to_string(sheets + 2))
            .attr("Type", xlsx::relType("sharedStrings")).attr("Target", "sharedStrings.xml").empty();
    }
    xml.end("Relationships");
    writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), xml.out);
}

void TxrXlsxDocument::writeAppProperties()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Properties").attr("xmlns", xlsx::nsEp).attr("xmlns:vt", xlsx::nsVt).close();
    xml.element("Application", QString::fromLatin1(kApplicationTitle));
    xml.element("DocSecurity", "0");
    xml.element("ScaleCrop", "false");
    const bool names = !definedRanges_.empty();
    xml.open("HeadingPairs").close();
    xml.open("vt:vector").attr("size", names ? "4" : "2").attr("baseType", "variant").close();
    xml.open("vt:variant").close().element("vt:lpstr", "Worksheets").end("vt:variant");
    xml.open("vt:variant").close().element("vt:i4", static_cast<long long>(sheets_.size())).end("vt:variant");
    if (names) {
        xml.open("vt:variant").close().element("vt:lpstr", "Named Ranges").end("vt:variant");
        xml.open("vt:variant").close().element("vt:i4", static_cast<long long>(definedRanges_.size()))
            .end("vt:variant");
    }
    xml.end("vt:vector").end("HeadingPairs");
    xml.open("TitlesOfParts").close();
    xml.open("vt:vector").attr("size", static_cast<long long>(sheets_.size() + definedRanges_.size()))
        .attr("baseType", "lpstr").close();
    for (const TXlsxSheet& s : sheets_)
        xml.element("vt:lpstr", s.Name);
    for (const TXlsxDefinedRange& r : definedRanges_)
        xml.element("vt:lpstr", r.Name);
    xml.end("vt:vector").end("TitlesOfParts");
    xml.element("Company", company_);
    xml.element("LinksUpToDate", "false");
    xml.element("SharedDoc", "false");
    xml.element("HyperlinksChanged", "false");
    xml.element("AppVersion", appVersion_);
    xml.end("Properties");
    writePart(QStringLiteral("docProps/app.xml"), xml.out);
}

void TxrXlsxDocument::writeContentTypes()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("Types").attr("xmlns", xlsx::nsCt).close();
    QStringList extensions;
    for (const TXlsxMedia& m : medias_) {
        const QString ext = QFileInfo(m.FileName).suffix().toLower();
        if (!extensions.contains(ext))
            extensions << ext;
    }
    for (const QString& ext : extensions)
        xml.open("Default").attr("Extension", ext).attr("ContentType", QStringLiteral("image/") + ext).empty();
    xml.open("Default").attr("Extension", "rels")
        .attr("ContentType", "application/vnd.openxmlformats-package.relationships+xml").empty();
    xml.open("Default").attr("Extension", "xml").attr("ContentType", "application/xml").empty();
    xml.open("Override").attr("PartName", "/xl/workbook.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml").empty();
    for (std::size_t i = 1; i <= sheets_.size(); ++i) {
        xml.open("Override").attr("PartName", "/xl/worksheets/sheet" + std::to_string(i) + ".xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")
            .empty();
    }
    xml.open("Override").attr("PartName", "/xl/styles.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml").empty();
    if (useSharedStrings_) {
        xml.open("Override").attr("PartName", "/xl/sharedStrings.xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml")
            .empty();
    }
    for (std::size_t d = 1; d <= drawings_.size(); ++d) {
        xml.open("Override").attr("PartName", "/xl/drawings/drawing" + std::to_string(d) + ".xml")
            .attr("ContentType", "application/vnd.openxmlformats-officedocument.drawing+xml").empty();
    }
    xml.open("Override").attr("PartName", "/docProps/core.xml")
        .attr("ContentType", "application/vnd.openxmlformats-package.core-properties+xml").empty();
    xml.open("Override").attr("PartName", "/docProps/app.xml")
        .attr("ContentType", "application/vnd.openxmlformats-officedocument.extended-properties+xml").empty();
    xml.end("Types");
    writePart(QStringLiteral("[Content_Types].xml"), xml.out);
}

void TxrXlsxDocument::writeSharedStrings()
{
    createPartFile(QStringLiteral("xl/sharedStrings.xml"), true, true);
    XmlWriter xml;
    xml.open("sst").attr("xmlns", xlsx::nsMain).attr("count", sharedStringCount_)
        .attr("uniqueCount", static_cast<long long>(sharedStrings_ ? sharedStrings_->Count() : 0)).close();
    if (sharedStrings_)
        sharedStrings_->ForEach([&](const QString& text) {
            xml.out += "<si>";
            xml.textElement(text);
            xml.out += "</si>";
            flushLarge(xml);
        });
    sharedStrings_.reset();
    xml.end("sst");
    writeBytes(*stream_, xml.out.data(), xml.out.size());
    closeChecked(stream_);
}

void TxrXlsxDocument::writeCoreProperties()
{
    XmlWriter xml;
    xml.declaration();
    xml.open("cp:coreProperties").attr("xmlns:cp", xlsx::nsCp).attr("xmlns:dc", xlsx::nsDc)
        .attr("xmlns:dcterms", xlsx::nsDcterms).attr("xmlns:dcmitype", xlsx::nsDcmitype)
        .attr("xmlns:xsi", xlsx::nsXsi).close();
    xml.element("dc:creator", creator_);
    xml.element("cp:lastModifiedBy", lastModifiedBy_);
    xml.open("dcterms:created").attr("xsi:type", "dcterms:W3CDTF").close();
    xlsx::appendUtf8(xml.out, XlsxDateTimeToW3C(created_));
    xml.end("dcterms:created");
    xml.open("dcterms:modified").attr("xsi:type", "dcterms:W3CDTF").close();
    xlsx::appendUtf8(xml.out, XlsxDateTimeToW3C(modified_));
    xml.end("dcterms:modified");
    xml.end("cp:coreProperties");
    writePart(QStringLiteral("docProps/core.xml"), xml.out);
}

void TxrXlsxDocument::zipPackage()
{
    const QStringList first{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    if (output_) {
        rtl::ZipFolder(tempFolder_, *output_, fileName_, first);
        return;
    }
    rtl::TOutputFile output(fileName_);
    rtl::ZipFolder(tempFolder_, output, fileName_, first);
    output.Commit();
}
