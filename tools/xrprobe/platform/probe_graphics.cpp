// Probes of the canvas layer and the graphics utilities.

#include "tools/xrprobe/Probe.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TextWrap.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QFileInfo>

XRPROBE(HtmlToColor)
{
    return qint64(HtmlToColor(args.text(0)));
}

XRPROBE(ColorToHtml)
{
    return ColorToHtml(rtl::TColor(args.integer(0)));
}

// File path: prints the class name and the prefix length.
XRPROBE(GetGraphicClassFromStream)
{
    rtl::TFileStream stream(args.text(0), rtl::TFileMode::fmOpenRead);
    int prefix = 0;
    const rtl::TGraphicClass kind = GetGraphicClassFromStream(stream, prefix);
    return QStringList{rtl::GraphicClassName(kind), QString::number(prefix)};
}

// Input picture (recognised by its content), output path, kind.
XRPROBE(SavePictureToFile)
{
    rtl::TMemoryStream stream;
    stream.LoadFromFile(args.text(0));
    int prefix = 0;
    const rtl::TGraphicClass kind = GetGraphicClassFromStream(stream, prefix);
    rtl::TPicture picture;
    picture.LoadFromBytes(stream.Data().mid(prefix), kind);
    SavePictureToFile(picture, args.text(1), int(args.integer(2)));
    return QFileInfo(args.text(1)).size();
}

// Font name, size in points, style bits, width, text: the lines and the height.
XRPROBE(DrawTextCalc)
{
    rtl::TFont font;
    font.Name = args.text(0);
    font.SetSize(int(args.integer(1)));
    font.Style = int(args.integer(2));
    rtl::TFontMeasurer measurer(font);
    const rtl::TTextLayout layout =
        rtl::LayoutText(args.text(4), rtl::DT_WORDBREAK | rtl::DT_EXPANDTABS | rtl::DT_NOPREFIX,
                        int(args.integer(3)), measurer);
    QStringList result;
    for (const rtl::TTextLine& line : layout.lines)
        result << line.text;
    result << QString::number(layout.height());
    return result;
}
