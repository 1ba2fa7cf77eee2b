/*
 * Scripts objects of a source database, replays the scripts in a fresh scratch database and
 * describes both, so that a caller can compare them. RoundTrip drives the path: scriptOn asks the
 * kind's dialect services for each object's text, the adapter retargets it, RunScripts feeds it to
 * the server's client in batches, and the adapter describes source and copy. The source
 * connections are closed before a client runs, and the copy is dropped when RoundTrip ends. What a
 * client rejects comes back as text in the result, while an exception from the generator passes
 * through to the caller.
 */
#include "RoundTrip.h"

#include "platform/rtl/rtlStringList.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>

namespace roundtrip {

TClientRun RunClient(const QString& Program, const QStringList& Args, const QByteArray& Input)
{
    QProcess process;
    process.start(Program, Args);
    TClientRun run;
    // A client that does not start leaves ExitCode at its initial -1, so Succeeded() is false.
    // Both waits are in milliseconds: 30 seconds to start, five minutes to finish.
    if (!process.waitForStarted(30000)) {
        run.Errors = Program + QStringLiteral(" did not start");
        return run;
    }
    process.write(Input);
    // Closing the channel gives the client its end of input; without it, a client reading
    // statements from standard input would go on waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(300000);
    // A crashed process has no meaningful exit code, so it is mapped to -1 and cannot pass for
    // success.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString ScratchDatabaseName(const QString& Hint)
{
    static std::atomic<int> counter{0};
    // Hint "Copy" in process 4711 gives tly_copy_4711_1 on the first call, and the next call in
    // that process ends in _2. The counter is atomic, so calls from several threads get different
    // names.
    return QStringLiteral("tly_%1_%2_%3").arg(Hint.toLower()).arg(QCoreApplication::applicationPid()).arg(++counter);
}

TDDLOptions AllSectionsButDrop()
{
    // Switches not named here keep the defaults of TDDLOptions, so a section switch added there
    // has to be set here too before the round trips are sure to cover it.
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

QVector<TLayout> BothLayouts()
{
    TDDLOptions inlined = AllSectionsButDrop();
    inlined.InlineConstraints = true;
    return {{"constraints in sections", AllSectionsButDrop()}, {"constraints inside CREATE TABLE", inlined}};
}

namespace {

// One object's script through the kind's entry on a dataset of the source.
QString scriptOn(rtl::TDataSet& Dataset, TDBDrv Kind, const TObject& Object, const TDDLOptions& Options,
                 QStringList* Attributes, const QString& Separator = QStringLiteral(";"))
{
    // A kind without a generator gives an empty script and leaves Attributes untouched; no error
    // is raised.
    const TDialectServices* services = DialectServicesOf(Kind);
    if (!services || !services->GetObjectDDL)
        return {};
    rtl::TStringList attributes;
    TObjectDDLRequest request;
    request.Drv = Kind;
    request.ObjectType = Object.Type;
    request.ObjectId = Object.ObjectId;
    request.SetObject(Object.Name, Object.Schema);
    request.Separator = Separator;
    // The request holds only pointers to the options and the attribute list, so both must outlive
    // the GetObjectDDL call.
    request.Options = &Options;
    request.Attributes = &attributes;
    const QString script = services->GetObjectDDL(Dataset, request);
    if (Attributes)
        *Attributes = attributes.ToQStringList();
    return script;
}

} // namespace

QString ScriptObject(TServerAdapter& Adapter, const QString& Database, const TObject& Object,
                     const TDDLOptions& Options, QStringList* Attributes)
{
    auto dataset = Adapter.Dataset(Database, Object.Privileged);
    return scriptOn(**dataset, Adapter.Kind(), Object, Options, Attributes);
}

QString ScriptError(TServerAdapter& Adapter, const QString& Database, const TObject& Object,
                    const TDDLOptions& Options)
{
    // The dataset is opened outside the other overload's try block, so a failed connection is
    // thrown to the caller and not returned as a scripting error.
    auto dataset = Adapter.Dataset(Database, Object.Privileged);
    return ScriptError(**dataset, Adapter.Kind(), Object, Options);
}

QString ScriptError(rtl::TDataSet& Dataset, TDBDrv Kind, const TObject& Object, const TDDLOptions& Options)
{
    try {
        scriptOn(Dataset, Kind, Object, Options, nullptr);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString RunScripts(TServerAdapter& Adapter, const QString& Database, const QVector<TObject>& Objects,
                   const QStringList& Scripts)
{
    // The scripts of consecutive objects read and run alike go to the client at once: a
    // client started for each of many objects would take most of the time.
    const qsizetype count = std::min(Objects.size(), Scripts.size());
    // Flags yes, yes, no, yes make three runs: objects 0 and 1, then 2, then 3. Objects are not
    // regrouped by login, because a later one may need an earlier one. The inner loop takes at
    // least one object, so the outer loop moves on each time.
    for (qsizetype first = 0; first < count;) {
        qsizetype end = first;
        QString batch;
        QStringList names;
        for (; end < count && Objects[end].Privileged == Objects[first].Privileged; ++end) {
            batch += Adapter.ClientScript(Objects[end].Type, Scripts[end]);
            names << Objects[end].Type + u' ' + Objects[end].Name;
        }
        const TClientRun run = Adapter.Run(Database, batch, Objects[first].Privileged);
        // The first failing run ends the work. The message names the whole batch, since the exit
        // code does not tell which of its objects failed.
        if (!run.Succeeded())
            return names.join(QStringLiteral(", ")) + QStringLiteral(": ") + run.Errors + run.Output +
                   QStringLiteral("\n--- scripts ---\n") + batch;
        first = end;
    }
    return {};
}

TRoundTrip RoundTrip(TServerAdapter& Adapter, const QString& Source, const QVector<TObject>& Objects,
                     const TDDLOptions& Options, const TRoundTripSetup& Setup)
{
    TRoundTrip trip;
    {
        // One dataset of each login serves all objects, as one connection serves the
        // connection layer's requests.
        std::unique_ptr<dialecttest::ServerDataset> datasets[2];
        for (const TObject& object : Objects) {
            // Slot 0 is the report's login, slot 1 the superuser. Each is opened on first use, so
            // objects that need no privilege never cause a superuser connection.
            std::unique_ptr<dialecttest::ServerDataset>& dataset = datasets[object.Privileged ? 1 : 0];
            if (!dataset)
                dataset = Adapter.Dataset(Source, object.Privileged);
            // An object's own options replace the common ones entirely; they are not merged. The
            // separator has to come from the same adapter whose ClientScript later wraps the text,
            // as with Firebird's "^" and SET TERM.
            trip.Scripts << scriptOn(**dataset, Adapter.Kind(), object, object.Options.value_or(Options), nullptr,
                                     Adapter.ScriptSeparator(object.Type));
        }
    }
    // Made only after the block above has closed the source datasets. Its destructor drops the
    // database, also when something below throws.
    const TScratchDatabase copy(Adapter, QStringLiteral("copy"));
    if (!Setup.Prelude.isEmpty()) {
        const TClientRun prelude = Adapter.Run(copy.Name(), Setup.Prelude, false);
        if (!prelude.Succeeded())
            trip.Failure = QStringLiteral("prelude: ") + prelude.Errors;
    }
    if (trip.Failure.isEmpty()) {
        QStringList scripts;
        // Only the local list is retargeted; trip.Scripts keeps the text as generated for the
        // source.
        for (const QString& script : trip.Scripts)
            scripts << Adapter.Retargeted(script, Source, copy.Name());
        trip.Failure = RunScripts(Adapter, copy.Name(), Objects, scripts);
    }
    if (trip.Failure.isEmpty() && Setup.AfterRun)
        Setup.AfterRun(copy.Name());
    // Both databases are described even after a failure, so the caller can see how far the copy
    // got.
    trip.Source = Adapter.Describe(Source);
    trip.Copy = Adapter.Describe(copy.Name());
    // These are plain text replacements over the whole description, made in key order, so a later
    // key also matches text an earlier one put in: a to b and then b to c turns a into c.
    for (auto rename = Setup.Renames.cbegin(); rename != Setup.Renames.cend(); ++rename)
        trip.Copy.replace(rename.key(), rename.value());
    return trip;
}

QString DescriptionDiff(const QString& Expected, const QString& Actual)
{
    const QStringList expected = Expected.split(u'\n');
    const QStringList actual = Actual.split(u'\n');
    // Lines are compared by presence alone, so order and repeats do not show: "a, b, b" against
    // "b, a", one letter to a line, gives an empty diff. Equality has to be tested on the
    // descriptions themselves.
    QString diff;
    for (const QString& line : expected)
        if (!actual.contains(line))
            diff += QStringLiteral("- ") + line + u'\n';
    for (const QString& line : actual)
        if (!expected.contains(line))
            diff += QStringLiteral("+ ") + line + u'\n';
    return diff;
}

QStringList HostileNames(bool Emoji, const QString& AtLimit)
{
    QStringList names{QStringLiteral("Order"),  QStringLiteral("order"),   QStringLiteral("ORDER"),
                      QStringLiteral("t.d"),    QStringLiteral("q\"t"),    QStringLiteral("it's"),
                      QStringLiteral("a ON b"), QStringLiteral("c:d"),     QStringLiteral("e>f"),
                      QStringLiteral("g;h"),    QStringLiteral("h#i"),     QStringLiteral("Z\u00e4hler \u00c4rger"),
                      QStringLiteral("VALUE"),  QStringLiteral("DEFAULT"), QStringLiteral("select")};
    if (Emoji)
        names << QStringLiteral("\U0001F3AC film");
    names << AtLimit;
    return names;
}

QString CutToBytes(const QString& Name, int Limit)
{
    QString cut;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        // A surrogate pair is taken as one step, so a cut never leaves half a character.
        const qsizetype width = Name[i].isHighSurrogate() && i + 1 < Name.size() ? 2 : 1;
        const QString next = cut + Name.mid(i, width);
        // With a limit of 2, "Zäh" gives "Z", because "Zä" already takes 3 bytes. Stopping at the
        // first character that does not fit keeps the result a true prefix of the name.
        if (next.toUtf8().size() > Limit)
            break;
        cut = next;
        i += width - 1;
    }
    return cut;
}

} // namespace roundtrip
