// The yardstick of the example run: a bare Qt program that starts on the offscreen
// platform and ends; with the first argument "fonts" it loads the Liberation fonts the
// reports use first. It clears its arguments first thing, as tlyview takes its
// passwords out, so that the time before main shows on its command line too.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstring>

int main(int argc, char** argv)
{
    const bool loadFonts = argc >= 2 && QByteArrayView(argv[1]) == "fonts";
    for (int i = 1; i < argc; ++i)
        explicit_bzero(argv[i], std::strlen(argv[i]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    if (!loadFonts)
        return 0;
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
    int loaded = 0;
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        if (QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0)
            ++loaded;
    return loaded > 0 ? 0 : 1;
}
