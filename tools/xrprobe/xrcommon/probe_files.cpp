// File, path and text-encoding helpers. Encodings print as "UTF-8", "UTF-16LE",
// "UTF-16BE", "ASCII", "ANSI", or the empty text for none.

#include "tools/xrprobe/Probe.h"
#include "xrcommon/myutils.h"

namespace {

QString encodingName(rtl::TTextEncoding e)
{
    switch (e) {
    case rtl::TTextEncoding::Utf8: return QStringLiteral("UTF-8");
    case rtl::TTextEncoding::Utf16LE: return QStringLiteral("UTF-16LE");
    case rtl::TTextEncoding::Utf16BE: return QStringLiteral("UTF-16BE");
    case rtl::TTextEncoding::Ascii: return QStringLiteral("ASCII");
    case rtl::TTextEncoding::Ansi: break;
    }
    return QStringLiteral("ANSI");
}

} // namespace

XRPROBE(DetectTextEncoding)
{
    const auto e = DetectTextEncoding(args.text(0));
    return e ? encodingName(*e) : QString();
}

// Name: prints the encoding and the name after the call.
XRPROBE(EncodingByName)
{
    QString name = args.text(0);
    const rtl::TTextEncoding e = EncodingByName(name);
    return QStringList{encodingName(e), name};
}

XRPROBE(ReadTextFile) { return ReadTextFile(args.text(0)); }
XRPROBE(GetTempFolder) { return GetTempFolder(); }
XRPROBE(GetSystemTempPath) { return GetSystemTempPath(); }
XRPROBE(GetFileVersionString) { return GetFileVersionString(args.text(0)); }
XRPROBE(GetFileSizeOf) { return GetFileSizeOf(args.text(0)); }
XRPROBE(IsFolder) { return IsFolder(args.text(0)); }
XRPROBE(AddTrailingBackslash) { return AddTrailingBackslash(args.text(0)); }
XRPROBE(RemoveTrailingBackslash) { return RemoveTrailingBackslash(args.text(0)); }
XRPROBE(AppendPathPart) { return AppendPathPart(args.text(0), args.text(1)); }

// Folder, BaseName, Extension, PrependFolder, AppendExtension, MaxLength
XRPROBE(MakeUniqueFileName)
{
    return MakeUniqueFileName(args.text(0), args.text(1), args.text(2), args.boolean(3), args.boolean(4),
                              int(args.integer(5)));
}
