// The yardstick of the example run: a bare Qt program that starts on the offscreen
// platform and ends; with the argument "fonts" it loads the Liberation fonts the
// reports use first.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    if (argc < 2 || QByteArrayView(argv[1]) != "fonts")
        return 0;
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
    int loaded = 0;
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        if (QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0)
            ++loaded;
    return loaded > 0 ? 0 : 1;
}
