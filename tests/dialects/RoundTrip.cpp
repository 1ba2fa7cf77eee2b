#include "RoundTrip.h"

#include "platform/rtl/rtlStringList.h"

#include <QCoreApplication>
#include <QProcess>
#include <atomic>

namespace roundtrip {

TClientRun RunClient(const QString& Program, const QStringList& Args, const QByteArray& Input)
{
    QProcess process;
    process.start(Program, Args);
    TClientRun run;
    if (!process.waitForStarted(30000)) {
        run.Errors = Program + QStringLiteral(" did not start");
        return run;
    }
    process.write(Input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString ScratchDatabaseName(const QString& Hint)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tly_%1_%2_%3").arg(Hint.toLower()).arg(QCoreApplication::applicationPid()).arg(++counter);
}

TDDLOptions AllSectionsButDrop()
{
    TDDLOptions options;
    options.IncludeCreate = true;
    options.IncludePartitions = true;
    options.IncludeData = true;
    options.IncludeGrants = true;
    options.IncludeComments = true;
    options.IncludeColumnComments = true;
    options.IncludeIndexes = true;
    options.IncludePrimaryKey = true;
    options.IncludeForeignKeys = true;
    options.IncludeCheckUnique = true;
    options.IncludeStorage = true;
    return options;
}

QString ScriptObject(TServerAdapter& Adapter, const QString& Database, const TObject& Object,
                     const TDDLOptions& Options, QStringList* Attributes)
{
    const TDialectServices* services = DialectServicesOf(Adapter.Kind());
    if (!services || !services->GetObjectDDL)
        return {};
    auto dataset = Adapter.Dataset(Database, Object.Privileged);
    rtl::TStringList attributes;
    TObjectDDLRequest request;
    request.Drv = Adapter.Kind();
    request.ObjectType = Object.Type;
    request.ObjectId = Object.ObjectId;
    request.SetObject(Object.Name, Object.Schema);
    request.Separator = QStringLiteral(";");
    request.Options = &Options;
    request.Attributes = &attributes;
    const QString script = services->GetObjectDDL(**dataset, request);
    if (Attributes)
        *Attributes = attributes.ToQStringList();
    return script;
}

QString RunScripts(TServerAdapter& Adapter, const QString& Database, const QVector<TObject>& Objects,
                   const QStringList& Scripts)
{
    for (qsizetype i = 0; i < Objects.size() && i < Scripts.size(); ++i) {
        const TClientRun run =
            Adapter.Run(Database, Adapter.ClientScript(Objects[i].Type, Scripts[i]), Objects[i].Privileged);
        if (!run.Succeeded())
            return Objects[i].Type + u' ' + Objects[i].Name + QStringLiteral(": ") + run.Errors + run.Output +
                   QStringLiteral("\n--- script ---\n") + Scripts[i];
    }
    return {};
}

TRoundTrip RoundTrip(TServerAdapter& Adapter, const QString& Source, const QVector<TObject>& Objects,
                     const TDDLOptions& Options, const TRoundTripSetup& Setup)
{
    TRoundTrip trip;
    for (const TObject& object : Objects)
        trip.Scripts << ScriptObject(Adapter, Source, object, object.Options.value_or(Options));
    const TScratchDatabase copy(Adapter, QStringLiteral("copy"));
    if (!Setup.Prelude.isEmpty()) {
        const TClientRun prelude = Adapter.Run(copy.Name(), Setup.Prelude, false);
        if (!prelude.Succeeded())
            trip.Failure = QStringLiteral("prelude: ") + prelude.Errors;
    }
    if (trip.Failure.isEmpty()) {
        QStringList scripts;
        for (const QString& script : trip.Scripts)
            scripts << Adapter.Retargeted(script, Source, copy.Name());
        trip.Failure = RunScripts(Adapter, copy.Name(), Objects, scripts);
    }
    if (trip.Failure.isEmpty() && Setup.AfterRun)
        Setup.AfterRun(copy.Name());
    trip.Source = Adapter.Describe(Source);
    trip.Copy = Adapter.Describe(copy.Name());
    for (auto rename = Setup.Renames.cbegin(); rename != Setup.Renames.cend(); ++rename)
        trip.Copy.replace(rename.key(), rename.value());
    return trip;
}

QString DescriptionDiff(const QString& Expected, const QString& Actual)
{
    const QStringList expected = Expected.split(u'\n');
    const QStringList actual = Actual.split(u'\n');
    QString diff;
    for (const QString& line : expected)
        if (!actual.contains(line))
            diff += QStringLiteral("- ") + line + u'\n';
    for (const QString& line : actual)
        if (!expected.contains(line))
            diff += QStringLiteral("+ ") + line + u'\n';
    return diff;
}

} // namespace roundtrip
