// Probes of the text encodings and the extended float form.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"

namespace {

// An empty code page argument means the process-wide setting.
QString codePageArgument(const probe::Args& args, int i)
{
    const QString codePage = args.text(i);
    return codePage.isEmpty() ? rtl::AnsiCodePage() : codePage;
}

} // namespace

XRPROBE(AnsiToBytes)
{
    return rtl::AnsiFromString(args.textOr(1, QString()), codePageArgument(args, 0));
}

XRPROBE(BytesToAnsi)
{
    return rtl::StringFromAnsi(args.bytes(1), codePageArgument(args, 0));
}

XRPROBE(IsValidUtf8)
{
    return rtl::IsValidUtf8(args.bytes(0));
}

XRPROBE(DecodeText)
{
    return rtl::DecodeText(args.bytes(0));
}

XRPROBE(DoubleToExtended)
{
    unsigned char out[10];
    rtl::DoubleToExtended(args.number(0), out);
    return QByteArray(reinterpret_cast<const char*>(out), sizeof out);
}

XRPROBE(ExtendedToDouble)
{
    const QByteArray bytes = args.bytes(0);
    if (bytes.size() != 10)
        throw rtl::EArgumentException(QStringLiteral("an extended value has 10 bytes, not %1").arg(bytes.size()));
    return rtl::ExtendedToDouble(reinterpret_cast<const unsigned char*>(bytes.constData()));
}

// Codeset, locale name: the system code page and the Windows code page.
XRPROBE(CodePagesOfLocale)
{
    const rtl::TLocaleCodePages pages = rtl::CodePagesOfLocale(args.text(0), args.textOr(1, QString()));
    return QStringList{pages.Ansi, pages.Windows};
}

// No arguments: the code pages of the locale the environment selects.
XRPROBE(EnvironmentCodePages)
{
    const rtl::TLocaleCodePages pages = rtl::EnvironmentCodePages();
    return QStringList{pages.Ansi, pages.Windows};
}
