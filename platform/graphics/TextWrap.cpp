#include "platform/graphics/TextWrap.h"

#include <QtMath>
#include <cmath>

namespace rtl {

TFontMeasurer::TFontMeasurer(const TFont& font)
    : font_(font), qfont_(ToQFont(font)), metrics_(qfont_)
{
    // Whole pixels as the platform's text metrics give them: the cell reaches up to
    // the rounded-up ascent and down to the rounded-up descent.
    ascent_ = int(std::ceil(metrics_.ascent() - 0.01));
    descent_ = int(std::ceil(metrics_.descent() - 0.01));
    externalLeading_ = qMax(0, qRound(metrics_.leading()));
    aveCharWidth_ = qMax(1, qRound(metrics_.averageCharWidth()));
    underlineThickness_ = qMax(1, qRound(metrics_.lineWidth()));
    // Kept inside the character cell, so that the underline is drawn where the text is.
    underlineOffset_ = qBound(1, qRound(metrics_.underlinePos()), qMax(1, descent_ - underlineThickness_));
}

int TFontMeasurer::advanceOf(const QString& cluster)
{
    auto it = cache_.constFind(cluster);
    if (it != cache_.constEnd())
        return it.value();
    int advance = 0;
    if (!(cluster.size() == 1 && cluster.at(0).unicode() < 0x20))
        advance = qRound(metrics_.horizontalAdvance(cluster));
    cache_.insert(cluster, advance);
    return advance;
}

int TFontMeasurer::advanceAt(const QString& text, qsizetype& Index)
{
    const QChar c = text.at(Index);
    if (c.unicode() < DirectUnits) {
        if (direct_.empty())
            direct_.assign(DirectUnits, -1);
        int& advance = direct_[c.unicode()];
        if (advance < 0)
            advance = advanceOf(QString(c));
        return advance;
    }
    if (c.isHighSurrogate() && Index + 1 < text.size() && text.at(Index + 1).isLowSurrogate()) {
        const int advance = advanceOf(text.mid(Index, 2));
        ++Index;
        return advance;
    }
    return advanceOf(QString(c));
}

QVector<int> TFontMeasurer::Advances(const QString& text)
{
    QVector<int> result(text.size(), 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        result[at] = advanceAt(text, i);
    }
    return result;
}

int TFontMeasurer::Width(const QString& text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        width += advanceAt(text, i);
    return width;
}

QString StripPrefix(const QString& text, QVector<qsizetype>* marks)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                result += u'&';
                ++i;
            } else if (marks && i + 1 < text.size()) {
                marks->append(result.size());
            }
            continue;
        }
        result += text.at(i);
    }
    return result;
}

namespace {

struct Paragraph {
    QString text;
    QVector<int> advances;  // before tab expansion
    qsizetype start = 0;    // where it begins in the text without prefixes
};

// Advances of a line with tabs moved to the next tab stop, counted from the line's start.
QVector<int> expandTabs(const QString& text, const QVector<int>& raw, int tabWidth)
{
    QVector<int> result = raw;
    if (tabWidth <= 0)
        return result;
    int x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\t')
            result[i] = (x / tabWidth + 1) * tabWidth - x;
        x += result[i];
    }
    return result;
}

// A line that begins at start of the text; of the prefix marks inside it, the last
// one is the character that gets underlined.
TTextLine makeLine(const QString& text, const QVector<int>& raw, int tabWidth, qsizetype start,
                   const QVector<qsizetype>& marks)
{
    TTextLine line;
    line.text = text;
    line.advances = expandTabs(text, raw, tabWidth);
    for (int a : line.advances)
        line.width += a;
    for (qsizetype mark : marks)
        if (mark >= start && mark < start + text.size())
            line.underlined = int(mark - start);
    return line;
}

bool isBlank(QChar c) { return c == u' '; }

// Breaks one paragraph (no line breaks inside) at blanks for the width.
void breakParagraph(const Paragraph& p, int width, int tabWidth, const QVector<qsizetype>& marks,
                    QVector<TTextLine>& out)
{
    const QString& s = p.text;
    const qsizetype n = s.size();
    qsizetype pos = 0;
    do {
        const QString rest = s.mid(pos);
        const QVector<int> adv = expandTabs(rest, p.advances.mid(pos), tabWidth);
        int x = 0;
        qsizetype fit = 0;
        while (fit < rest.size() && x + adv[fit] <= width) {
            x += adv[fit];
            ++fit;
        }
        if (fit >= rest.size()) {
            out.append(makeLine(rest, p.advances.mid(pos), tabWidth, p.start + pos, marks));
            return;
        }
        // The last blank at or before the overflowing character ends the line.
        qsizetype breakAt = -1;
        for (qsizetype k = fit; k > 0; --k) {
            if (isBlank(rest.at(k))) {
                breakAt = k;
                break;
            }
        }
        qsizetype end = breakAt;
        if (breakAt < 0) {
            // No blank: the word stays whole and runs past the box.
            end = fit;
            while (end < rest.size() && !isBlank(rest.at(end)))
                ++end;
        }
        qsizetype lineEnd = end;
        while (lineEnd > 0 && isBlank(rest.at(lineEnd - 1)))
            --lineEnd;
        out.append(makeLine(rest.left(lineEnd), p.advances.mid(pos, lineEnd), tabWidth, p.start + pos, marks));
        pos += end;
        while (pos < n && isBlank(s.at(pos)))
            ++pos;
    } while (pos < n);
}

} // namespace

TTextLayout LayoutText(const QString& source, unsigned format, int width, TFontMeasurer& measurer)
{
    TTextLayout layout;
    layout.lineHeight = measurer.Height() + ((format & DT_EXTERNALLEADING) ? measurer.ExternalLeading() : 0);

    QString text = source;
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    QVector<qsizetype> marks;
    if (!(format & DT_NOPREFIX))
        text = StripPrefix(text, &marks);
    if (text.isEmpty())
        return layout;

    int tabWidth = 0;
    if (format & DT_EXPANDTABS) {
        const int chars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
        tabWidth = (chars > 0 ? chars : 8) * measurer.AveCharWidth();
    }

    QVector<Paragraph> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.append({text, measurer.Advances(text), 0});
    } else {
        qsizetype start = 0;
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n') {
                const QString part = text.mid(start, i - start);
                paragraphs.append({part, measurer.Advances(part), start});
                if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    ++i;
                start = ++i;
                continue;
            }
            ++i;
        }
        // A break at the very end does not open another line.
        if (start < text.size()) {
            const QString part = text.mid(start);
            paragraphs.append({part, measurer.Advances(part), start});
        }
    }

    const bool wordBreak = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (const Paragraph& p : paragraphs) {
        if (wordBreak && !p.text.isEmpty())
            breakParagraph(p, width, tabWidth, marks, layout.lines);
        else
            layout.lines.append(makeLine(p.text, p.advances, tabWidth, p.start, marks));
    }
    for (const TTextLine& line : layout.lines)
        layout.width = qMax(layout.width, line.width);
    return layout;
}

} // namespace rtl
