#pragma once
// What a process leaves of a secret in its memory: a PostgreSQL login role of the test
// server with a password, gdb wrapped around a program to write its memory as it ends, and
// the places in that memory where the password still stands, in UTF-8 or UTF-16.

#include "database/xrDBConnection.h"
#include "support/TestSupport.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace tlytest {

// Creates (again) a login role of the test PostgreSQL server with that password;
// whether psql did.
inline bool createPgLogin(const QString& Role, const QByteArray& Password)
{
    int Status = -1;
    runProgram(QStringLiteral("su"),
               {QStringLiteral("postgres"), QStringLiteral("-c"),
                QStringLiteral("psql -h %1 -p %2 -At -c \"drop role if exists %3; create role %3 login "
                               "password '%4'\"")
                    .arg(serverSetting(QStringLiteral("PG"), QStringLiteral("SOCKET_DIR")),
                         serverSetting(QStringLiteral("PG"), QStringLiteral("PORT")), Role,
                         QString::fromLatin1(Password))},
               &Status);
    return Status == 0;
}

// A connection to the test PostgreSQL server as Role, with no password of its own: the
// run has to be given one.
inline void pgLoginAttrs(TConnectionAttrs& Attrs, const QString& Role)
{
    Attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
    Attrs.SetParamValue(cprDriverID, QStringLiteral("PG"));
    Attrs.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
    Attrs.SetParamValue(cprPort, serverSetting(QStringLiteral("PG"), QStringLiteral("PORT")));
    Attrs.SetParamValue(cprDatabase, serverSetting(QStringLiteral("PG"), QStringLiteral("DATABASE")));
    Attrs.SetParamValue(cprUserName, Role);
}

// The command line that runs a program (its path and arguments follow) under gdb and
// writes what its memory holds to Core when the program ends, after every destructor
// and handler of its own has run, or when a signal stops it first. gdb reads no symbols,
// which would take a sanitized program's start far longer than its run; every writable
// mapping goes in but the sanitizer's shadow and reserved spaces, which hold no data of
// the program's. The leak checker, which cannot work under a tracer, stays off. Folder
// receives gdb's script.
inline QStringList coreAtExit(const QString& Folder, const QString& Core)
{
    const QString Dump = QDir(Folder).filePath(QStringLiteral("dump.py"));
    writeFile(Dump, "import gdb\n"
                    "pid = gdb.selected_inferior().pid\n"
                    "with open('/proc/%d/mem' % pid, 'rb', 0) as memory, open('" + Core.toUtf8() + "', 'wb') as core:\n"
                    "    for line in open('/proc/%d/maps' % pid):\n"
                    "        span, perms = line.split()[:2]\n"
                    "        start, end = (int(x, 16) for x in span.split('-'))\n"
                    "        shadow = 0x7fff0000 <= start < 0x10007fff8000\n"
                    "        if perms.startswith('rw') and end - start < 1 << 36 and not shadow:\n"
                    "            try:\n"
                    "                memory.seek(start)\n"
                    "                core.write(memory.read(end - start))\n"
                    "            except OSError:\n"
                    "                pass\n");
    return {QStringLiteral("/usr/bin/env"),
            QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"),
            QStringLiteral("/usr/bin/gdb"),
            QStringLiteral("-nx"),
            QStringLiteral("-batch"),
            QStringLiteral("--readnever"),
            QStringLiteral("-ex"),
            QStringLiteral("catch syscall exit_group"),
            QStringLiteral("-ex"),
            QStringLiteral("run"),
            QStringLiteral("-ex"),
            QStringLiteral("source ") + Dump,
            QStringLiteral("-ex"),
            QStringLiteral("kill"),
            QStringLiteral("--args")};
}

// Each place in the core where the secret stands in UTF-8 or UTF-16, with the 64 bytes
// before it (what stands before a copy tells whose it is); "no core" when there is none.
inline QStringList copiesInCore(const QString& Core, const QByteArray& Secret)
{
    QFile Dump(Core);
    if (!Dump.open(QIODevice::ReadOnly))
        return {QStringLiteral("no core")};
    const uchar* Bytes = Dump.map(0, Dump.size());
    if (!Bytes)
        return {QStringLiteral("no core")};
    const QByteArrayView All(Bytes, Dump.size());
    const QString Text = QString::fromLatin1(Secret);
    const QByteArray Utf16(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    QStringList Found;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } Forms[] = {{"UTF-8", Secret}, {"UTF-16", Utf16}};
    for (const auto& [Name, Form] : Forms) {
        int InForm = 0;
        for (qsizetype At = All.indexOf(Form); At >= 0 && InForm < 8; At = All.indexOf(Form, At + 1), ++InForm) {
            const qsizetype From = std::max<qsizetype>(0, At - 64);
            QByteArray Context = All.sliced(From, At - From + Form.size()).toByteArray();
            for (char& Ch : Context)
                if (uchar(Ch) < 0x20 || uchar(Ch) > 0x7e)
                    Ch = '.';
            Found << QString::fromLatin1(Name) + QStringLiteral(" at ") + QString::number(At) + u' ' +
                         QString::fromLatin1(Context);
        }
    }
    return Found;
}

} // namespace tlytest
