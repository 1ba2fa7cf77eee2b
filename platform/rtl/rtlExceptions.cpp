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

} // namespace rtl
