// The SQL scanner in every token mode and database kind, and the text services
// over it: statement kinds, comment removal, wrapping, ORDER BY stripping and the
// FOREIGN KEY clause. Every token of the whole text, kept with its blanks and
// comments, is the text itself at its offset.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrSQLParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto drv = static_cast<TDBDrv>(input.ConsumeIntegralInRange(0, DBDrvCount - 1));
    const auto mode = static_cast<TSQLTokensMode>(input.ConsumeIntegralInRange(0, 3));
    const char16_t tokenType = input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange<char16_t>(0, 9);
    const bool noDuplicates = input.ConsumeBool();
    const bool keepComments = input.ConsumeBool();
    const bool keepBlanks = input.ConsumeBool();
    const int maxCount = input.ConsumeIntegralInRange(0, 8);
    const QString sql = FuzzRestText(input);
    const int offset = sql.isEmpty() ? 0 : static_cast<int>(size % static_cast<size_t>(sql.size() + 1));
    try {
        const TSQLTokens tokens = GetSQLTokens(sql, drv,
                                               {.TokenType = tokenType,
                                                .NoDuplicates = noDuplicates,
                                                .KeepComments = keepComments,
                                                .KeepBlanks = keepBlanks,
                                                .Mode = mode,
                                                .Offset = offset,
                                                .MaxCount = maxCount});
        for (const TSQLToken& token : tokens)
            if (token.Offset < 0 || token.Offset > sql.size() + 1)
                __builtin_trap();  // an offset names a place in the text
    } catch (const rtl::Exception&) {
    }
    try {
        qsizetype at = 0;
        for (const TSQLToken& token : GetSQLTokens(sql, drv, {.KeepComments = true, .KeepBlanks = true})) {
            at += token.BlanksBeforeToken.size();
            if (token.Offset != at + 1 || sql.mid(at, token.TokenString.size()) != token.TokenString)
                __builtin_trap();
            at += token.TokenString.size();
        }
        // Only blanks (control characters included) follow the last token; the scanner
        // ends at a NUL character, as the platform's scanners do.
        const qsizetype end = sql.contains(QChar(0)) ? sql.indexOf(QChar(0)) : sql.size();
        if (at > end)
            __builtin_trap();
        for (qsizetype i = at; i < end; ++i)
            if (sql[i].unicode() > u' ')
                __builtin_trap();
    } catch (const rtl::Exception&) {
    }
    try {
        GetSQLStatementKind(sql, drv);
        RemoveSQLComments(sql, drv);
        StripSQLCommentMarkers(sql, drv);
        WrapSQLText(sql, drv);
        QString tail;
        StripOrderByClause(sql, drv, tail);
        QString columns, table, refColumns;
        ParseForeignKeyClause(sql, drv, columns, table, refColumns);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
