// Connection strings as templates and users write them: the ADO, OLE DB and ODBC
// key searches, the connection layer's name=value parameter lines, and the database
// kind prefixes.

#include "database/xrADOUtils.h"
#include "database/xrDBConnection.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrTypes.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool setUser = input.ConsumeBool();
    const bool setPassword = input.ConsumeBool();
    const auto parameter = static_cast<TConnectionParameter>(input.ConsumeIntegralInRange(0, ConnectionParameterCount - 1));
    const QString key = FuzzText(input);
    const QString user = FuzzText(input);
    const QString password = FuzzText(input);
    const QString text = FuzzRestText(input);
    // A "File Name=" string names a file to read; that reader has its own target, and
    // a name from the input must not reach the machine's files.
    if (text.trimmed().startsWith(QStringLiteral("file name"), Qt::CaseInsensitive))
        return 0;
    try {
        GetConStrValue(text, key);
        GetConStrValue(text, QStringLiteral("Extended Properties="));
        GetConStrUserName(text);
        GetConStrPassword(text);
        SetConStrUserPassword(text, user, password, setUser, setPassword);
        QString deleted = text;
        DeleteConStrKey(key, deleted);
        DBDrvFromText(text);
        GetConStrDriverName(text);
        GetConStrDriver(text);
        TConnectionAttrs::GetParamValueFromList(parameter, text);
        TConnectionAttrs attrs;
        attrs.SetAsString(text);
        attrs.AsString();
        QString database = text;
        TDbKind kind = dntUnknown;
        ExtractDbKindPrefix(database, kind);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
