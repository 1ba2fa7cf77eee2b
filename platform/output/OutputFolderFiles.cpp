#include "platform/output/OutputFolderFiles.h"

namespace rtl {

QString OutputFolderFileName(qint64 Number, bool Png)
{
    return QStringLiteral("xrrepexp%1").arg(Number, 6, 10, QLatin1Char('0')) +
           (Png ? QLatin1String(".png") : QLatin1String(".jpg"));
}

bool IsOutputFolderFileName(const QByteArray& Name)
{
    constexpr char prefix[] = "xrrepexp";
    constexpr qsizetype prefixSize = sizeof prefix - 1;
    if (!Name.startsWith(prefix) || !(Name.endsWith(".png") || Name.endsWith(".jpg")))
        return false;
    const QByteArray digits = Name.mid(prefixSize, Name.size() - prefixSize - 4);
    if (digits.size() < 6)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace rtl
