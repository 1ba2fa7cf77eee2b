/*
 * Turns a filter text split at "|" into Qt name filters, taking the pieces two at a time: the even
 * ones are descriptions, the odd ones pattern lists. Each pair is cleaned separately, then joined
 * as "description (patterns)".
 */
#include "viewer/core/DialogFilters.h"

namespace {

// The description as the person reads it, without the patterns it names itself.
QString descriptionWithoutPatterns(const QString& Description)
{
    QString Text = Description.trimmed();
    if (Text.endsWith(QLatin1Char(')'))) {
        // Searching from the end keeps an earlier parenthesis: "Reports (old) (*.drq)" gives
        // "Reports (old)".
        const qsizetype Open = Text.lastIndexOf(QLatin1Char('('));
        if (Open >= 0)
            Text = Text.left(Open).trimmed();
    }
    return Text;
}

QString qtPatterns(const QString& Patterns)
{
    QStringList Result;
    for (const QString& Pattern : Patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString Trimmed = Pattern.trimmed();
        if (Trimmed.isEmpty())
            continue;
        Result << (Trimmed == QLatin1String("*.*") ? QStringLiteral("*") : Trimmed);
    }
    // The fallback covers lists such as ";" or " ; ", so the parentheses never end up empty.
    return Result.isEmpty() ? QStringLiteral("*") : Result.join(QLatin1Char(' '));
}

} // namespace

QStringList DialogFilter(const QString& Filter)
{
    QStringList Filters;
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < Parts.size(); i += 2) {
        const QString Patterns = i + 1 < Parts.size() ? qtPatterns(Parts[i + 1]) : QStringLiteral("*");
        const QString Description = descriptionWithoutPatterns(Parts[i]);
        // Drops the empty piece after a closing "|", and the single one of an empty Filter.
        if (Description.isEmpty() && i + 1 >= Parts.size())
            continue;
        Filters << (Description.isEmpty() ? Patterns : Description) + QStringLiteral(" (") + Patterns +
                       QLatin1Char(')');
    }
    return Filters;
}
