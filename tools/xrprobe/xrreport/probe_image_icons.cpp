// Probes of file icons: the icon a file icon object draws for a path and an index, and
// the single-image icon files cut from icon files and Windows programs.

#include "tools/xrprobe/Probe.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrIconResources.h"

// Path, IconIndex, output PNG path (optional): the icon's "WxH" ("0x0" for none).
XRPROBE(FileIconBitmap)
{
    const rtl::TBitmap bitmap = FileIconBitmap(args.text(0), int(args.integer(1)));
    if (args.has(2) && !bitmap.Empty() && !bitmap.Image().save(args.text(2), "PNG"))
        throw rtl::EWriteError(QStringLiteral("Cannot write %1").arg(args.text(2)));
    return QStringLiteral("%1x%2").arg(bitmap.Width()).arg(bitmap.Height());
}

// File path, index: the one-image icon file of the index-th image (hex; empty for none).
XRPROBE(IconFileImage)
{
    rtl::TMemoryStream file;
    file.LoadFromFile(args.text(0));
    return IconFileImage(file.Data(), int(args.integer(1)));
}

// File path, index: the one-image icon file of the index-th icon group (hex; empty for none).
XRPROBE(ProgramIconGroupImage)
{
    rtl::TMemoryStream file;
    file.LoadFromFile(args.text(0));
    return ProgramIconGroupImage(file.Data(), int(args.integer(1)));
}
