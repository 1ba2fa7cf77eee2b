#include "TestSupport.h"

#include <QDir>
#include <QProcess>

namespace tlytest {

QString fixturePath(const QString& relative)
{
    return QDir(QStringLiteral(TLY_FIXTURES_DIR)).filePath(relative);
}

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(TLY_SOURCE_DIR)).filePath(relative);
}

QString runProgram(const QString& program, const QStringList& args, int* exitCode,
                   const QByteArray& input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted(30000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList runProbe(const QString& name, const QStringList& cases, const QStringList& extraArgs)
{
    QByteArray input;
    for (const QString& c : cases)
        input += c.toUtf8() + '\n';
    const QString out =
        runProgram(QStringLiteral(TLY_XRPROBE), QStringList(extraArgs) << name, nullptr, input);
    QStringList lines = out.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString serverSetting(const QString& kind, const QString& key)
{
    const QByteArray var = QStringLiteral("TLY_TEST_%1_%2").arg(kind.toUpper(), key.toUpper()).toLatin1();
    return qEnvironmentVariable(var.constData());
}

bool serversRequired()
{
    return qEnvironmentVariable("TLY_REQUIRE_SERVERS") == u"1";
}

} // namespace tlytest
