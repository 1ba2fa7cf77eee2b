#pragma once
// Measuring and breaking text as the platform's text output does: integer advances
// per character (no kerning), lines broken at line breaks and, with word break, at
// blanks; a word wider than the box stays whole. Band heights and page breaks are
// decided here, so this is our own code over QFontMetrics, not Qt's text layout.

#include "platform/graphics/Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QVector>
#include <vector>

namespace rtl {

class TFontMeasurer {
public:
    explicit TFontMeasurer(const TFont& font);

    const TFont& Font() const { return font_; }
    const QFont& QtFont() const { return qfont_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int ExternalLeading() const { return externalLeading_; }
    int AveCharWidth() const { return aveCharWidth_; }
    // Where a prefix underline goes: pixels below the baseline, and its thickness.
    int UnderlineOffset() const { return underlineOffset_; }
    int UnderlineThickness() const { return underlineThickness_; }

    // Advance of the code unit at index (a surrogate pair's advance sits on its first unit).
    QVector<int> Advances(const QString& text);
    int Width(const QString& text);

private:
    int advanceOf(const QString& cluster);
    // The advance of the character at Index: a surrogate pair's, Index then moved to
    // its second unit.
    int advanceAt(const QString& text, qsizetype& Index);

    // Single code units below this (Latin, Greek, Cyrillic and more) are found by
    // index: every character of every text is measured, and hashing a text of one
    // unit each time was most of a long run's measuring.
    static constexpr char16_t DirectUnits = 0x800;

    TFont font_;
    QFont qfont_;
    QFontMetricsF metrics_;
    int ascent_ = 0;
    int descent_ = 0;
    int externalLeading_ = 0;
    int aveCharWidth_ = 0;
    int underlineOffset_ = 1;
    int underlineThickness_ = 1;
    QHash<QString, int> cache_;
    std::vector<int> direct_;  // DirectUnits entries, -1 until measured
};

struct TTextLine {
    QString text;
    QVector<int> advances;  // tabs already expanded
    int width = 0;
    int underlined = -1;  // the character that a prefix "&" marks, or -1
};

struct TTextLayout {
    QVector<TTextLine> lines;
    int lineHeight = 0;
    int width = 0;  // the widest line
    int height() const { return int(lines.size()) * lineHeight; }
};

// Breaks text for the DrawText formats (DT_WORDBREAK, DT_SINGLELINE, DT_EXPANDTABS,
// DT_TABSTOP, DT_NOPREFIX, DT_EXTERNALLEADING) into lines for a box of the given width.
TTextLayout LayoutText(const QString& text, unsigned format, int width, TFontMeasurer& measurer);

// The text without its prefix characters: "&&" is one "&", a single "&" is dropped.
// marks (when given) receives the indices, in the result, of the characters that
// a single "&" stood before.
QString StripPrefix(const QString& text, QVector<qsizetype>* marks = nullptr);

} // namespace rtl
