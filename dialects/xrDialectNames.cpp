/*
 * Recognises, strips, cleans, joins and splits identifiers, with the quote characters, extra
 * characters and folding passed in by the caller. UnencloseName relies on IsEnclosedName to accept
 * only properly doubled quotes, and MakeSafeName relies on IsNameChar for its replacements.
 * JoinNameParts writes the database first, while SplitNameParts returns the object first.
 */
#include "dialects/xrDialectNames.h"

#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrSQLReservedWords.h"

bool IsEnclosedName(const QString& Text, QChar Open, QChar Close)
{
    if (Text.size() < 2 || Text.front() != Open || Text.back() != Close)
        return false;
    const qsizetype last = Text.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        if (Text[i] != Close)
            continue;
        // A closing quote inside must be followed by its twin before the final quote. Thus "a""b"
        // passes, while "a"."b" fails at its second quote and is not mistaken for one name.
        if (i + 1 >= last || Text[i + 1] != Close)
            return false;
        ++i;
    }
    return true;
}

QString UnencloseName(const QString& Text, QChar Open, QChar Close)
{
    if (!IsEnclosedName(Text, Open, Close))
        return Text;
    return Text.mid(1, Text.size() - 2).replace(QString(2, Close), QString(Close));
}

bool IsNameChar(QChar Ch, QStringView Extra)
{
    const char16_t u = Ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           Extra.contains(Ch);
}

bool HasCharOutside(const QString& Text, QStringView Extra)
{
    for (QChar c : Text)
        if (!IsNameChar(c, Extra))
            return true;
    return false;
}

bool StartsWithDigit(const QString& Text)
{
    return !Text.isEmpty() && Text[0] >= u'0' && Text[0] <= u'9';
}

QString MakeSafeName(const QString& Name, QChar Prefix, TNameFold Fold, TDBDrv ReservedIn, QStringView Extra)
{
    QString result = Name;
    if (StartsWithDigit(Name) || Name != Fold(Name) || IsSQLReservedWord(Name, ReservedIn))
        result = Prefix + Fold(Name);
    for (QChar& c : result)
        if (!IsNameChar(c, Extra))
            c = u'_';
    return result;
}

QString JoinNameParts(const QString& Object, const QString& Owner, const QString& Database, TPartQuote Quote)
{
    QString result = Quote(Object);
    if (!Owner.isEmpty())
        result = Quote(Owner) + u'.' + result;
    if (!Database.isEmpty())
        result = Quote(Database) + u'.' + result;
    return result;
}

QStringList SplitNameParts(const QString& Name, TDBDrv Drv, int MaxParts)
{
    QStringList parts(MaxParts);
    auto firstEmpty = [&]() -> int {
        for (int i = 0; i < MaxParts; ++i)
            if (parts[i].isEmpty())
                return i;
        return -1;
    };
    const TSQLTokens tokens = GetSQLTokens(Name, Drv, {.KeepBlanks = true});
    QString collected;
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const TSQLToken& token = tokens[i];
        if (token.TokenString != u".") {
            // The walk runs backwards, so each token goes in front of the text collected so far,
            // with its blanks.
            collected = token.BlanksBeforeToken + token.TokenString + collected;
            continue;
        }
        const int slot = firstEmpty();
        if (slot < 0)
            continue;
        parts[slot] = collected;
        if (slot < MaxParts - 1)
            collected.clear();
    }
    // For db.own.tab and three parts, tab and own were stored at the dots and db is stored here.
    // With two parts both slots are full by now, so db is dropped.
    if (!collected.isEmpty())
        if (const int slot = firstEmpty(); slot >= 0)
            parts[slot] = collected;
    return parts;
}
