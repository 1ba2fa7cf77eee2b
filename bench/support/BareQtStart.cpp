// The yardstick of the example run: a bare Qt program that starts on the offscreen
// platform and ends. With the first argument "fonts" it loads the Liberation fonts the
// reports use first; with "must" it does what every run of a report must before its
// own work: it measures a text in the reports' default font (which fills the font
// database from the system's font configuration) and asks the print scheduler for its
// default queue through the print library, loaded then as tlyview links it. It clears
// its arguments first thing, as tlyview takes its passwords out, so that the time
// before main shows on its command line too.

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cstring>
#include <dlfcn.h>

namespace {

bool askPrintScheduler()
{
    // Loaded here, not linked: the program's other modes stay bare.
    void* cups = dlopen("libcups.so.2", RTLD_NOW);
    if (!cups)
        return false;
    using GetNamedDest = void* (*)(void*, const char*, const char*);
    using FreeDests = void (*)(int, void*);
    const auto getNamedDest = reinterpret_cast<GetNamedDest>(dlsym(cups, "cupsGetNamedDest"));
    const auto freeDests = reinterpret_cast<FreeDests>(dlsym(cups, "cupsFreeDests"));
    if (!getNamedDest || !freeDests)
        return false;
    // No scheduler answering is an answer too: the run then lays out without a printer.
    if (void* dest = getNamedDest(nullptr, nullptr, nullptr))
        freeDests(1, dest);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Copied: the arguments are cleared next.
    const QByteArray mode = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    for (int i = 1; i < argc; ++i)
        explicit_bzero(argv[i], std::strlen(argv[i]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    if (mode == "must") {
        const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 10));
        return metrics.horizontalAdvance(QStringLiteral("Orders by region")) > 0 && askPrintScheduler() ? 0 : 1;
    }
    if (mode != "fonts")
        return 0;
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
    int loaded = 0;
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        if (QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0)
            ++loaded;
    return loaded > 0 ? 0 : 1;
}
