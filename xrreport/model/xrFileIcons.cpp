/*
 * Finds the icon of a file or folder and returns it as a bitmap. FileIconBitmap picks the source
 * by the index: negative values go to the icon theme, the others to the images held in the file,
 * and both routes end in onWhite. The themed route needs a theme name, so InstallFileIconTheme has
 * to run before it where the platform sets none.
 */
#include "xrreport/model/xrFileIcons.h"

#include "platform/graphics/Picture.h"
#include "xrreport/model/xrIconResources.h"
#include "xrreport/model/xrTemplateFiles.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStandardPaths>

namespace {

// An icon's pixels drawn on a white bitmap of its size, as the icon is drawn on the
// object's picture.
rtl::TBitmap onWhite(const QImage& image)
{
    rtl::TBitmap bitmap;
    if (image.isNull())
        return bitmap;
    rtl::TBitmap icon;
    icon.SetImage(image, rtl::TPixelFormat::pf32bit);
    bitmap.SetSize(icon.Width(), icon.Height());
    bitmap.Canvas().Draw(0, 0, icon);
    return bitmap;
}

rtl::TBitmap themeIcon(const QString& path, int side)
{
    QIcon icon;
    if (QFileInfo(path).isDir()) {
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        // The generic icon is only the fallback, used when the theme lacks the specific one.
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull())
        return {};
    // QIcon may return a pixmap smaller than requested, so the image is scaled to exactly the
    // asked size.
    return onWhite(icon.pixmap(QSize(side, side)).toImage().scaled(side, side));
}

rtl::TBitmap containedIcon(const QString& path, int index)
{
    const std::optional<QByteArray> bytes = ReadRegularFile(path);
    if (!bytes)
        return {};
    // A program starts with "MZ", which fails the icon file's test for a zero first word, so the
    // two readers cannot both accept the same bytes.
    QByteArray single = ProgramIconGroupImage(*bytes, index);
    if (single.isEmpty())
        single = IconFileImage(*bytes, index);
    if (single.isEmpty())
        return {};
    rtl::TPicture picture;
    try {
        picture.LoadFromBytes(single, rtl::TGraphicClass::Icon);
    } catch (const rtl::Exception&) {
        return {};
    }
    return onWhite(picture.Bitmap().Image());
}

} // namespace

rtl::TBitmap FileIconBitmap(const QString& Path, int IconIndex)
{
    const QFileInfo info(Path);
    if (!info.isDir() && !info.isFile())
        return {};
    if (IconIndex < -1)
        return themeIcon(Path, 16);
    if (IconIndex == -1)
        return themeIcon(Path, 32);
    return info.isFile() ? containedIcon(Path, IconIndex) : rtl::TBitmap();
}

void InstallFileIconTheme()
{
    if (!QIcon::themeName().isEmpty())
        return;
    // The data folders are appended, so search paths already set keep their precedence.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << folder + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}
