#include "platform/rtl/rtlExceptions.h"

namespace rtl {

Exception::Exception(const QString& message)
    : message_(message), utf8_(message.toUtf8())
{
}

void Exception::SetMessage(const QString& message)
{
    message_ = message;
    utf8_ = message.toUtf8();
}

void RaiseConvertError(const char* pattern, const QString& text)
{
    throw EConvertError(QString::fromUtf8(pattern).replace(QLatin1String("%s"), text));
}

QString ParserErrorMessage(const QString& message, int line)
{
    // Both filled at once, so that a "%2" inside the message stays as it is.
    return QStringLiteral("%1 on line %2").arg(message, QString::number(line));
}

void RaiseParserError(const QString& message, int line, int column)
{
    throw EParserError(ParserErrorMessage(message, line), line, column);
}

} // namespace rtl
