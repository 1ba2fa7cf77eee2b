// The icon readers of icon files and of Windows programs' resource sections: any
// bytes give an icon file of one image or nothing, and what they give decodes or is
// refused by the picture layer.

#include "fuzz/support/FuzzPictures.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrIconResources.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietSmallPictures();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (int index = 0; index < 3; ++index) {
        for (const QByteArray& icon : {ProgramIconGroupImage(bytes, index), IconFileImage(bytes, index)}) {
            if (icon.isEmpty())
                continue;
            // One image, its entry pointing right behind the directory.
            if (icon.size() < 22 || icon.at(4) != 1 || icon.at(18) != 22)
                __builtin_trap();
            try {
                rtl::TPicture picture;
                picture.LoadFromBytes(icon, rtl::TGraphicClass::Icon);
            } catch (const rtl::Exception&) {
            }
        }
    }
    return 0;
}
