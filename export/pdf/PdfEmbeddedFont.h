#pragma once
// The fonts a text needs beyond windows-1252: a Liberation face (the metric twin of
// the standard font that the entry stands for) embedded as a subset of the glyphs
// drawn, as a Type0 font with Identity-H over a CIDFontType2 descendant and a
// ToUnicode map, so that viewers show and copy every character. Text is written as
// glyph ids, so the subset keeps the face's glyph ids.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace xrpdf {

// "Liberation Mono" for Courier, "Liberation Serif" for Times, "Liberation Sans" else.
QString LiberationFamily(const QString& pdfName);
// The face's file through fontconfig; raises naming the face when it is missing.
QString FindFaceFile(const QString& family, bool bold, bool italic);

class TPdfFontFace {
public:
    // Raises when the file is not a font.
    explicit TPdfFontFace(const QString& fileName);
    ~TPdfFontFace();
    TPdfFontFace(const TPdfFontFace&) = delete;
    TPdfFontFace& operator=(const TPdfFontFace&) = delete;

    unsigned Glyph(char32_t character) const;  // 0 (.notdef) when the face lacks it
    int Advance(unsigned glyph) const;          // font units
    int UnitsPerEm() const { return unitsPerEm_; }
    QByteArray PostScriptName() const;
    // The face cut down to the glyphs given (and .notdef), glyph ids kept.
    QByteArray Subset(const QVector<unsigned>& glyphs) const;

    struct Metrics {
        int BBox[4] = {0, 0, 0, 0};
        int Ascent = 0, Descent = 0, CapHeight = 0;
        int ItalicAngle = 0;
    };
    Metrics FontMetrics() const;  // in thousandths of an em

private:
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    int unitsPerEm_ = 1000;
};

// A subset's name prefix: six capitals from the glyphs it holds, so that two
// subsets of one face get different names and the same subset the same name.
QByteArray SubsetTag(const QByteArray& postScriptName, const QVector<unsigned>& glyphs);
// "/W" array body: "g [w]" for each glyph, widths in thousandths of an em.
QByteArray WidthsArray(const std::map<unsigned, int>& widths);
// The ToUnicode CMap from glyph ids to the characters they were drawn for.
QByteArray ToUnicodeCMap(const std::map<unsigned, char32_t>& characters);

// One embedded font entry: the glyphs its texts use, and its objects.
class TPdfEmbeddedFont {
public:
    explicit TPdfEmbeddedFont(std::shared_ptr<TPdfFontFace> face);

    // "<gggg...>" of the text's glyph ids; notes the glyphs for the subset.
    QByteArray ShowText(const QString& text);
    // The text's width in points at the size, from the face's advances.
    double TextWidth(const QString& text, int fontSize);

    static constexpr int kExtraObjects = 4;  // descendant, descriptor, font file, ToUnicode
    // The Type0 font as fontNo and its other objects as firstNo .. firstNo + 3.
    QVector<std::pair<int, QByteArray>> Objects(int fontNo, int firstNo, bool compress) const;

private:
    struct GlyphInfo {
        unsigned Glyph = 0;
        int Advance = 0;
        bool Known = false;
        // Whether a text has shown the character.
        bool Shown = false;
    };
    GlyphInfo& glyphOf(char32_t character);

    std::shared_ptr<TPdfFontFace> face_;
    // The characters of the alphabets most texts are in by their code, the others
    // hashed: every character of every text is looked up here.
    std::vector<GlyphInfo> low_;
    QHash<char32_t, GlyphInfo> glyphs_;
    std::map<unsigned, char32_t> used_;  // glyph -> the first character drawn with it
};

} // namespace xrpdf
