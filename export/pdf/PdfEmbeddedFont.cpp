/*
 * Embeds an installed font face in a PDF as a composite font whose character codes are the face's
 * own glyph ids. FindFaceFile picks the file, TPdfFontFace reads it through HarfBuzz, and
 * TPdfEmbeddedFont writes texts as glyph ids while noting in used_ which glyphs it has shown.
 * Objects turns that record into the five PDF objects of the font, among them the subset file and
 * the map back to Unicode. It has to be called after the last ShowText: a glyph first shown later
 * would be missing from the subset, the widths and the map.
 */
#include "export/pdf/PdfEmbeddedFont.h"

#include "export/pdf/HarfBuzzSubsetLibrary.h"
#include "export/pdf/PdfObjects.h"
#include "export/pdf/PdfSyntax.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlMath.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

namespace xrpdf {

namespace {

[[noreturn]] void raiseMissingFace(const QString& family, bool bold, bool italic)
{
    QString face = family;
    if (bold)
        face += QStringLiteral(" Bold");
    if (italic)
        face += QStringLiteral(" Italic");
    throw rtl::EInvalidGraphic(QStringLiteral("The font \"%1\" is not installed.").arg(face));
}

int thousandths(int units, int unitsPerEm)
{
    // PDF states glyph metrics in thousandths of the em: 1229 units of 2048 become 600.
    return int(rtl::Round(double(units) * 1000 / unitsPerEm));
}

QByteArray hex4(unsigned value)
{
    // The extra bit keeps the leading zeros: 0x41 becomes 10041, and dropping the first digit
    // leaves 0041. The value must fit in 16 bits, or its upper part is lost.
    return QByteArray::number(value | 0x10000, 16).mid(1).toUpper();
}

QByteArray utf16Hex(char32_t c)
{
    if (c < 0x10000)
        return hex4(c);
    // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives D83D
    // and DE00.
    const char32_t v = c - 0x10000;
    return hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
}

// The process's subsetter, loaded by the first embedded font.
const THarfBuzzSubsetLibrary& subsetter()
{
    const auto& loaded = rtl::LoadLibraryOnce(LoadHarfBuzzSubsetLibrary, HarfBuzzSubsetLibraryName);
    // The failure is raised here, so callers of subsetter() never work with a table that failed to
    // load.
    if (!loaded.Failure.isEmpty())
        throw rtl::EInvalidGraphic(loaded.Failure);
    return loaded.Library;
}

} // namespace

QString LiberationFamily(const QString& pdfName)
{
    // Testing the start of the name covers the styled variants too, such as Courier-Bold. Any name
    // that is neither Courier nor Times gets the sans face.
    if (pdfName.startsWith(QLatin1String("Courier")))
        return QStringLiteral("Liberation Mono");
    if (pdfName.startsWith(QLatin1String("Times")))
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

// Asks fontconfig for its best match and accepts it only when family, weight and slant are exactly
// those asked for. It either returns a path or throws, so callers need no check for an empty name.
QString FindFaceFile(const QString& family, bool bold, bool italic)
{
    const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const int slant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray familyUtf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    // Matching expects a pattern that has been through both substitutions; they fill in the
    // configured rules and the properties left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString file;
    if (match) {
        // These strings belong to the match, so the file name is copied into a QString before the
        // match is destroyed.
        FcChar8* matchFamily = nullptr;
        FcChar8* matchFile = nullptr;
        int matchWeight = -1, matchSlant = -1;
        // fontconfig offers the nearest face of another family rather than none;
        // only the face itself has the metrics the layout was made with.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matchFile) == FcResultMatch &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &matchWeight) == FcResultMatch &&
            FcPatternGetInteger(match, FC_SLANT, 0, &matchSlant) == FcResultMatch &&
            QString::fromUtf8(reinterpret_cast<const char*>(matchFamily)) == family && matchWeight == weight &&
            matchSlant == slant)
            file = QString::fromUtf8(reinterpret_cast<const char*>(matchFile));
        FcPatternDestroy(match);
    }
    // Raised only after both patterns are freed, so the exception leaks neither.
    if (file.isEmpty())
        raiseMissingFace(family, bold, italic);
    return file;
}

TPdfFontFace::TPdfFontFace(const QString& fileName)
{
    blob_ = hb_blob_create_from_file_or_fail(fileName.toLocal8Bit().constData());
    if (!blob_)
        throw rtl::EInvalidGraphic(QStringLiteral("The font file \"%1\" cannot be read.").arg(fileName));
    face_ = hb_face_create(blob_, 0);
    // HarfBuzz does not fail on data that is no font but returns a face without glyphs, so the
    // count is the test. The destructor does not run when a constructor throws, hence the releases
    // by hand.
    if (hb_face_get_glyph_count(face_) == 0) {
        hb_face_destroy(face_);
        hb_blob_destroy(blob_);
        throw rtl::EInvalidGraphic(QStringLiteral("The font file \"%1\" cannot be read.").arg(fileName));
    }
    // No scale is set, so this font measures in the face's own units; Advance and the metrics have
    // to be divided by unitsPerEm_ to mean anything in points.
    font_ = hb_font_create(face_);
    unitsPerEm_ = int(hb_face_get_upem(face_));
}

TPdfFontFace::~TPdfFontFace()
{
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

unsigned TPdfFontFace::Glyph(char32_t character) const
{
    hb_codepoint_t glyph = 0;
    // A character the face lacks becomes glyph 0, the face's "missing" glyph, so the text is still
    // written and measured.
    if (!hb_font_get_nominal_glyph(font_, character, &glyph))
        return 0;
    return glyph;
}

int TPdfFontFace::Advance(unsigned glyph) const
{
    return int(hb_font_get_glyph_h_advance(font_, glyph));
}

QByteArray TPdfFontFace::PostScriptName() const
{
    // The zeroed buffer makes a face without this name return an empty array; a name longer than
    // 127 bytes is cut.
    char name[128] = {};
    unsigned size = sizeof name;
    hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    return QByteArray(name);
}

// Returns a font file holding only the outlines of the given glyphs, still under their old ids.
// Throws when the subsetter cannot be loaded or cannot handle the face.
QByteArray TPdfFontFace::Subset(const QVector<unsigned>& glyphs) const
{
    const THarfBuzzSubsetLibrary& hb = subsetter();
    hb_subset_input_t* input = hb.hb_subset_input_create_or_fail();
    if (!input)
        throw rtl::EOutOfMemory(QString::fromLatin1(rtl::msg::OutOfMemory));
    // The set belongs to the input and is freed with it, so it is not destroyed here.
    hb_set_t* set = hb.hb_subset_input_glyph_set(input);
    // Glyph 0 is kept whatever the list holds, as it stands for the characters the face lacks.
    hb_set_add(set, 0);
    for (const unsigned g : glyphs)
        hb_set_add(set, g);
    // The content streams already hold the face's glyph ids, and the font object maps codes to
    // glyphs unchanged. Renumbering the glyphs would make every text show the wrong ones.
    hb.hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb.hb_subset_or_fail(face_, input);
    // Released before the result is tested, so the failing path frees it too.
    hb.hb_subset_input_destroy(input);
    if (!subset)
        throw rtl::EInvalidGraphic(QStringLiteral("The font \"%1\" cannot be subset.")
                                       .arg(QString::fromLatin1(PostScriptName())));
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // A deep copy, as the data goes away with the blob released next.
    const QByteArray bytes(data, int(length));
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    return bytes;
}

TPdfFontFace::Metrics TPdfFontFace::FontMetrics() const
{
    Metrics m;
    hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(head, &length));
    // The box is four signed big-endian 16-bit numbers in bytes 36 to 43, in the order /FontBBox
    // wants them. The cast to qint16 keeps the sign: bytes FE 00 are -512, which is -250
    // thousandths at 2048 units per em.
    if (length >= 44)
        for (int i = 0; i < 4; ++i)
            m.BBox[i] = thousandths(qint16((data[36 + 2 * i] << 8) | data[37 + 2 * i]), unitsPerEm_);
    hb_blob_destroy(head);
    hb_position_t value = 0;
    // A metric the face does not supply leaves its member at its initial value.
    if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value))
        m.Ascent = thousandths(value, unitsPerEm_);
    if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value))
        m.Descent = thousandths(value, unitsPerEm_);
    if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &value))
        m.CapHeight = thousandths(value, unitsPerEm_);
    // Rounded to whole degrees, so a slant of less than half a degree counts as upright in the
    // descriptor's flags.
    m.ItalicAngle = int(rtl::Round(hb_style_get_value(font_, HB_STYLE_TAG_SLANT_ANGLE)));
    return m;
}

// Makes the six capitals PDF puts before the name of a subset font, from an FNV-1a hash of the
// name and the glyph ids. The same name and glyphs in the same order give the same tag, so
// repeated exports agree.
QByteArray SubsetTag(const QByteArray& postScriptName, const QVector<unsigned>& glyphs)
{
    quint32 hash = 2166136261u;
    auto mix = [&hash](unsigned byte) { hash = (hash ^ (byte & 0xFF)) * 16777619u; };
    for (const char c : postScriptName)
        mix(unsigned(c));
    for (const unsigned g : glyphs) {
        // Two bytes per glyph are enough, as glyph ids are 16 bits here.
        mix(g);
        mix(g >> 8);
    }
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i) {
        // The hash is written in base 26, lowest digit first: 27 would give BBAAAA. Six letters do
        // not hold all 32 bits, so different subsets can, rarely, share a tag.
        tag[i] = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

QByteArray WidthsArray(const std::map<unsigned, int>& widths)
{
    QByteArray out;
    for (const auto& [glyph, width] : widths) {
        if (!out.isEmpty())
            out += ' ';
        // Each glyph gets a list of its own: glyph 36 with width 600 becomes "36 [600]".
        out += QByteArray::number(glyph) + " [" + QByteArray::number(width) + ']';
    }
    return out;
}

// Builds the map from glyph ids back to characters that lets a viewer search and copy the text.
// The code range has four digits because ShowText writes two bytes per glyph.
QByteArray ToUnicodeCMap(const std::map<unsigned, char32_t>& characters)
{
    QByteArray out;
    AddLine(out, "/CIDInit /ProcSet findresource begin");
    AddLine(out, "12 dict begin");
    AddLine(out, "begincmap");
    AddLine(out, "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def");
    AddLine(out, "/CMapName /Adobe-Identity-UCS def");
    AddLine(out, "/CMapType 2 def");
    AddLine(out, "1 begincodespacerange");
    AddLine(out, "<0000> <FFFF>");
    AddLine(out, "endcodespacerange");
    // A bfchar block holds at most 100 entries.
    auto it = characters.begin();
    while (it != characters.end()) {
        // 250 characters make blocks of 100, 100 and 50; an empty map makes none, as a block of
        // zero entries is never begun.
        const auto count = std::min<std::size_t>(100, std::size_t(std::distance(it, characters.end())));
        AddLine(out, QByteArray::number(qulonglong(count)) + " beginbfchar");
        for (std::size_t i = 0; i < count; ++i, ++it)
            AddLine(out, '<' + hex4(it->first) + "> <" + utf16Hex(it->second) + '>');
        AddLine(out, "endbfchar");
    }
    AddLine(out, "endcmap");
    AddLine(out, "CMapName currentdict /CMap defineresource pop");
    AddLine(out, "end");
    AddLine(out, "end");
    return out;
}

namespace {

// Latin, Greek, Cyrillic and their neighbours lie below this code.
constexpr char32_t LowCharacters = 0x800;

// The text's characters as QString::toUcs4 gives them (a surrogate without its pair
// is U+FFFD), without making the list.
template <typename Visit>
void forEachCharacter(const QString& text, Visit visit)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        // The bounds test comes first, so a high surrogate at the very end is not paired with a
        // character past the text but replaced below.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            visit(QChar::surrogateToUcs4(u, p[i + 1].unicode()));
            ++i;
        } else {
            visit(QChar::isSurrogate(u) ? char32_t(QChar::ReplacementCharacter) : char32_t(u));
        }
    }
}

} // namespace

TPdfEmbeddedFont::TPdfEmbeddedFont(std::shared_ptr<TPdfFontFace> face) : face_(std::move(face)), low_(LowCharacters) {}

// Looks a character up in the face once and remembers its glyph and its advance in font units,
// also when the face lacks it. Low characters use a table indexed directly, the others a map.
// ShowText sets the Shown mark through the returned reference.
TPdfEmbeddedFont::GlyphInfo& TPdfEmbeddedFont::glyphOf(char32_t character)
{
    GlyphInfo& info = character < LowCharacters ? low_[character] : glyphs_[character];
    if (!info.Known) {
        info.Glyph = face_->Glyph(character);
        info.Advance = face_->Advance(info.Glyph);
        info.Known = true;
    }
    return info;
}

QByteArray TPdfEmbeddedFont::ShowText(const QString& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Four digits per UTF-16 unit and the two brackets are the most a text can need. A surrogate
    // pair reserves eight digits but writes four, so the array is cut to what was written.
    QByteArray out(text.size() * 4 + 2, Qt::Uninitialized);
    char* at = out.data();
    *at++ = '<';
    forEachCharacter(text, [&](char32_t c) {
        GlyphInfo& info = glyphOf(c);
        if (!info.Shown) {
            // emplace keeps an existing entry, so when two characters share a glyph, the one shown
            // first is what copied text will contain.
            used_.emplace(info.Glyph, c);
            info.Shown = true;
        }
        // Four digits: glyph ids are 16 bits.
        const unsigned glyph = info.Glyph;
        *at++ = digits[(glyph >> 12) & 0xF];
        *at++ = digits[(glyph >> 8) & 0xF];
        *at++ = digits[(glyph >> 4) & 0xF];
        *at++ = digits[glyph & 0xF];
    });
    *at++ = '>';
    out.truncate(at - out.constData());
    return out;
}

double TPdfEmbeddedFont::TextWidth(const QString& text, int fontSize)
{
    // Advances are added as whole font units and scaled once, which avoids rounding per character:
    // three of 1229 at size 10 and 2048 units per em make about 18 points. Measuring does not mark
    // glyphs as shown, so text that is only measured adds nothing to the subset.
    qint64 units = 0;
    forEachCharacter(text, [&](char32_t c) { units += glyphOf(c).Advance; });
    return double(units) * fontSize / face_->UnitsPerEm();
}

// Returns the font's objects paired with their numbers. The caller has to keep firstNo to firstNo
// + 3 free for them besides fontNo, since the objects refer to each other by these numbers.
QVector<std::pair<int, QByteArray>> TPdfEmbeddedFont::Objects(int fontNo, int firstNo, bool compress) const
{
    QVector<unsigned> glyphs;
    std::map<unsigned, int> widths;
    for (const auto& [glyph, character] : used_) {
        glyphs << glyph;
        widths[glyph] = thousandths(face_->Advance(glyph), face_->UnitsPerEm());
    }
    // This name goes into the font, its descendant and the descriptor, where it must be identical.
    const QByteArray baseFont = SubsetTag(face_->PostScriptName(), glyphs) + '+' + face_->PostScriptName();
    const int descendantNo = firstNo, descriptorNo = firstNo + 1, fileNo = firstNo + 2, toUnicodeNo = firstNo + 3;
    auto ref = [](int no) { return QByteArray::number(no) + " 0 R"; };
    QVector<std::pair<int, QByteArray>> objects;

    QByteArray type0 = ObjectHead(fontNo);
    AddLine(type0, "<< /Type /Font");
    AddLine(type0, "/Subtype /Type0");
    AddLine(type0, "/BaseFont /" + baseFont);
    // Identity-H takes each two-byte code as the character id, and /CIDToGIDMap /Identity below
    // takes that id as the glyph id. The digits written by ShowText select the right glyphs only
    // while both are in place.
    AddLine(type0, "/Encoding /Identity-H");
    AddLine(type0, "/DescendantFonts [ " + ref(descendantNo) + " ]");
    AddLine(type0, "/ToUnicode " + ref(toUnicodeNo));
    AddLine(type0, ">>");
    objects.append({fontNo, type0 + ObjectTail()});

    QByteArray descendant = ObjectHead(descendantNo);
    AddLine(descendant, "<< /Type /Font");
    AddLine(descendant, "/Subtype /CIDFontType2");
    AddLine(descendant, "/BaseFont /" + baseFont);
    AddLine(descendant, "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
    AddLine(descendant, "/FontDescriptor " + ref(descriptorNo));
    AddLine(descendant, "/CIDToGIDMap /Identity");
    // Every glyph shown is listed, since PDF gives an unlisted one a default width of 1000.
    AddLine(descendant, "/W [ " + WidthsArray(widths) + " ]");
    AddLine(descendant, ">>");
    objects.append({descendantNo, descendant + ObjectTail()});

    const TPdfFontFace::Metrics m = face_->FontMetrics();
    QByteArray descriptor = ObjectHead(descriptorNo);
    AddLine(descriptor, "<< /Type /FontDescriptor");
    AddLine(descriptor, "/FontName /" + baseFont);
    // Symbolic: the face holds characters outside the standard Latin set.
    AddLine(descriptor, "/Flags " + QByteArray::number(m.ItalicAngle != 0 ? 4 + 64 : 4));
    AddLine(descriptor, "/FontBBox [" + QByteArray::number(m.BBox[0]) + ' ' + QByteArray::number(m.BBox[1]) + ' ' +
                            QByteArray::number(m.BBox[2]) + ' ' + QByteArray::number(m.BBox[3]) + "]");
    AddLine(descriptor, "/ItalicAngle " + QByteArray::number(m.ItalicAngle));
    AddLine(descriptor, "/Ascent " + QByteArray::number(m.Ascent));
    AddLine(descriptor, "/Descent " + QByteArray::number(m.Descent));
    AddLine(descriptor, "/CapHeight " + QByteArray::number(m.CapHeight));
    AddLine(descriptor, "/StemV 80");
    AddLine(descriptor, "/FontFile2 " + ref(fileNo));
    AddLine(descriptor, ">>");
    objects.append({descriptorNo, descriptor + ObjectTail()});

    const QByteArray subset = face_->Subset(glyphs);
    QByteArray file = ObjectHead(fileNo);
    // /Length1 is the size of the font file before compression, so it is taken from the subset
    // whatever compress says. The dictionary is left open here for StreamTail to go on with.
    AddLine(file, "<< /Length1 " + QByteArray::number(subset.size()));
    file += StreamTail(subset, compress);
    objects.append({fileNo, file + ObjectTail()});

    QByteArray toUnicode = ObjectHead(toUnicodeNo);
    AddLine(toUnicode, "<<");
    toUnicode += StreamTail(ToUnicodeCMap(used_), compress);
    objects.append({toUnicodeNo, toUnicode + ObjectTail()});
    return objects;
}

} // namespace xrpdf
