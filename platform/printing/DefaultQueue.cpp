/*
 * Works out which print queue the user's environment or CUPS option files name, without contacting
 * a scheduler. NamedDefaultQueue tries its sources in order of precedence and returns at the first
 * that names a queue, together with that source. Nothing is cached, so a later call sees changed
 * variables and files.
 */
#include "platform/printing/DefaultQueue.h"

#include "platform/rtl/rtlRegularFile.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace rtl {

namespace {

QString withoutInstance(const QString& Name)
{
    // A name without a slash comes back whole; "office/draft" gives "office".
    return Name.section(u'/', 0, 0);
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    // getpwuid's result lies in static storage that a later call may overwrite, so the path is
    // copied out here.
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
}

// A line of a CUPS configuration file without its comment, "\#" read as "#".
QByteArray withoutComment(const QByteArray& Line)
{
    QByteArray kept;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (Line[i] == '\\' && i + 1 < Line.size() && Line[i + 1] == '#') {
            kept += '#';
            // Steps over the escaped "#", which would otherwise end the line on the next pass.
            ++i;
        } else if (Line[i] == '#') {
            break;
        } else {
            kept += Line[i];
        }
    }
    return kept;
}

} // namespace

QString LpoptionsDefault(const QString& Path)
{
    // A regular file only: a FIFO under that name would hold the program.
    QFile file;
    if (!OpenRegularFile(file, Path))
        return {};
    while (!file.atEnd()) {
        // simplified() also removes the line end and turns tabs into single spaces, so split(' ')
        // yields no empty words between fields.
        const QList<QByteArray> words = withoutComment(file.readLine()).simplified().split(' ');
        if (words.size() >= 2 && words[0].compare("Default", Qt::CaseInsensitive) == 0)
            return withoutInstance(QString::fromUtf8(words[1]));
    }
    return {};
}

TNamedDefault NamedDefaultQueue()
{
    // A variable set to nothing names nothing.
    const QString destination = qEnvironmentVariable("LPDEST");
    if (!destination.isEmpty())
        return {withoutInstance(destination), QStringLiteral("LPDEST")};
    const QString printer = qEnvironmentVariable("PRINTER");
    // Only PRINTER is passed over for "lp"; LPDEST set to "lp" counts.
    if (!printer.isEmpty() && printer != u"lp")
        return {withoutInstance(printer), QStringLiteral("PRINTER")};
    QStringList files;
    if (const QString home = homeFolder(); !home.isEmpty())
        files << home + QStringLiteral("/.cups/lpoptions");
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT");
    files << (serverRoot.isEmpty() ? QStringLiteral("/etc/cups") : serverRoot) + QStringLiteral("/lpoptions");
    for (const QString& path : std::as_const(files)) {
        const QString named = LpoptionsDefault(path);
        if (!named.isEmpty())
            return {named, path};
    }
    return {};
}

} // namespace rtl
