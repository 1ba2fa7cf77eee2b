// xrprobe NAME: runs the system's routine NAME on cases read from standard input,
// one case a line with the arguments separated by TAB, and prints one line per case.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/output/RuntimeFolder.h"
#include "viewer/core/StartUp.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Runs one named routine over a batch of cases and answers them on standard output. The command
// line is settled first: options change the shared format settings or the numbering, and the one
// remaining word selects the routine. Each input line then becomes an argument list, goes through
// the routine, and comes back as rendered text or, when the routine throws a handled exception, as
// an error line. Such a failure does not end the run or change its exit code; code 2 reports a bad
// command line.
void printLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
}

// The visitor picks the form by the type the value holds. Strings are escaped before they are
// joined, so that a raw TAB separates cells and a raw newline separates rows: the rows (a, b) and
// (c) become two output lines, the first with two cells.
QString render(const probe::Value& value)
{
    struct Visitor {
        QString operator()(const QString& s) const { return probe::escape(s); }
        QString operator()(const QStringList& list) const
        {
            QStringList escaped;
            for (const QString& s : list)
                escaped << probe::escape(s);
            return escaped.join(u'\t');
        }
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(double d) const { return probe::formatNumber(d); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(const QByteArray& bytes) const { return QString::fromLatin1(bytes.toHex().toUpper()); }
        QString operator()(const probe::Lines& lines) const
        {
            QStringList rendered;
            for (const QStringList& row : lines.rows)
                rendered << (*this)(row);
            return rendered.join(u'\n');
        }
    };
    return std::visit(Visitor{}, value);
}

int usage()
{
    std::fputs("usage: xrprobe [--set FIELD=VALUE]... [--numbered] NAME < cases\n"
               "       xrprobe --list\n"
               "Each input line is one case: the routine's arguments separated by TAB\n"
               "(\\\\, \\t, \\n, \\r and \\0 stand for backslash, TAB, newline, CR and NUL).\n"
               "--numbered starts each printed line with its case's number and a TAB.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures and fonts need a GUI application; the probe never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rtl::UsePrivateRuntimeFolder();
    QGuiApplication app(argc, argv);
    const TProcessServices services;

    QStringList args = app.arguments().mid(1);
    QString name;
    // A routine that prints several lines for a case: the number tells whose they are,
    // so that one process can run many such cases.
    bool numbered = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--list") {
            for (const QString& n : probe::names())
                printLine(n);
            return 0;
        }
        if (a == u"--numbered") {
            numbered = true;
            continue;
        }
        if (a == u"--set" && i + 1 < args.size()) {
            const QString assignment = args[++i];
            // The first "=" splits the pair, so a value may contain another: "A=b=c" gives field A
            // the value "b=c". The setting stays in force for all cases of the run.
            const qsizetype eq = assignment.indexOf(u'=');
            if (eq < 0 || !rtl::SetFormatSettingsField(rtl::FormatSettings(), assignment.left(eq),
                                                       assignment.mid(eq + 1))) {
                std::fprintf(stderr, "xrprobe: bad setting '%s'\n", qPrintable(assignment));
                return 2;
            }
            continue;
        }
        if (!name.isEmpty())
            return usage();
        name = a;
    }
    if (name.isEmpty())
        return usage();
    const probe::Fn* fn = probe::find(name);
    if (!fn) {
        std::fprintf(stderr, "xrprobe: no routine called '%s' (xrprobe --list names them)\n",
                     qPrintable(name));
        return 2;
    }

    std::string raw;
    qint64 number = 0;
    while (std::getline(std::cin, raw)) {
        ++number;
        // getline removes the newline only; without this, input with CRLF line ends would leave a
        // CR on the last argument.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Splitting comes before unescaping, so an escaped TAB stays inside its argument. An empty
        // line is still a case, with one empty argument.
        QStringList items;
        for (const QString& field : QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).split(u'\t'))
            items << probe::unescape(field);
        QString line;
        try {
            line = render((*fn)(probe::Args(items)));
        } catch (const rtl::Exception& e) {
            // The leading "!" and the class name set an error apart from a result; the message is
            // escaped to keep it in one cell.
            line = u'!' + e.ClassName() + QStringLiteral(": ") + probe::escape(e.Message());
            // A stream error names where it happened, when it knows.
            if (const auto* stream = dynamic_cast<const rtl::EStreamError*>(&e); stream && stream->Offset() >= 0)
                line += QStringLiteral("\toffset=") + QString::number(stream->Offset());
        } catch (const std::exception& e) {
            line = QStringLiteral("!Exception: ") + probe::escape(QString::fromUtf8(e.what()));
        }
        // Each row of a multi-line result gets the number: case 3 with rows "a" and "b" prints
        // "3", TAB, "a", then "3", TAB, "b".
        if (numbered)
            line = QString::number(number) + u'\t' + line.replace(u'\n', QStringLiteral("\n%1\t").arg(number));
        printLine(line);
        // Piped output is normally buffered in blocks; flushing here lets a caller read one answer
        // before sending the next case.
        std::fflush(stdout);
    }
    return 0;
}
