#pragma once
// The round trip that proves an object DDL script on a real server: the objects are
// made in a scratch database, scripted through the connection layer's entry for the
// kind with every section but DROP, the script runs in a fresh database through the
// server's own client (stopping at the first error), and the server's own description
// of both databases is compared. What differs between servers sits in an adapter:
// making and dropping a database, running statements, describing a database and the
// dataset the generator reads through.

#include "DialectTestSupport.h"
#include "database/xrMetadata.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace roundtrip {

// What a client program printed and how it ended.
struct TClientRun {
    int ExitCode = -1;
    QString Output;
    QString Errors;
    bool Succeeded() const { return ExitCode == 0; }
};
TClientRun RunClient(const QString& Program, const QStringList& Args, const QByteArray& Input = {});

class TServerAdapter {
public:
    virtual ~TServerAdapter() = default;
    // The database kind whose entry writes the scripts.
    virtual TDBDrv Kind() const = 0;
    // A new, empty database named after Hint and unique to this process.
    virtual QString CreateDatabase(const QString& Hint) = 0;
    virtual void DropDatabase(const QString& Name) = 0;
    // Statements run by the server's client, stopping at the first error; Privileged
    // runs them as the server's superuser, else as the report's own login.
    virtual TClientRun Run(const QString& Database, const QString& Statements, bool Privileged,
                           const QStringList& ClientArgs = {}) = 0;
    // The separator an object's script is asked for with: where a script leaves the
    // end of a statement to the client (Firebird's procedures and triggers), the
    // terminator the client sets for it; ";" by default.
    virtual QString ScriptSeparator(const QString& /*ObjectType*/) const { return QStringLiteral(";"); }
    // An object's script made ready for the client as a whole, never cut (Firebird's
    // SET TERM around a script that leaves its terminator to the client); the script
    // itself by default.
    virtual QString ClientScript(const QString& /*ObjectType*/, const QString& Script) const { return Script; }
    // A script written for SourceDatabase, made to run in TargetDatabase: where a
    // server's scripts name their database (MySQL), the name is replaced; the script
    // itself by default.
    virtual QString Retargeted(const QString& Script, const QString& /*SourceDatabase*/,
                               const QString& /*TargetDatabase*/) const
    {
        return Script;
    }
    // The server's own description of the database's objects, with the lines that
    // differ from run to run (time stamps, random keys) left out.
    virtual QString Describe(const QString& Database) = 0;
    // A dataset on the database, as the report's own login or the superuser.
    virtual std::unique_ptr<dialecttest::ServerDataset> Dataset(const QString& Database, bool Privileged) = 0;
};

// "tly_" + the hint in lower case + this process and a counter: a database name no
// other test program takes.
QString ScratchDatabaseName(const QString& Hint);

// A database that lives as long as the object.
class TScratchDatabase {
public:
    TScratchDatabase(TServerAdapter& Adapter, const QString& Hint)
        : adapter_(Adapter), name_(Adapter.CreateDatabase(Hint))
    {
    }
    ~TScratchDatabase() { adapter_.DropDatabase(name_); }
    TScratchDatabase(const TScratchDatabase&) = delete;
    TScratchDatabase& operator=(const TScratchDatabase&) = delete;
    const QString& Name() const { return name_; }

private:
    TServerAdapter& adapter_;
    QString name_;
};

// One object to script: its type as the entry takes it, its name and schema, whether
// reading it and running its script need the superuser, and the sections of its own
// when the round trip's do not fit (a grant of one object to another runs only once
// both exist), and its id where the family finds objects by id (PostgreSQL's oid).
struct TObject {
    QString Type;
    QString Name;
    QString Schema;
    bool Privileged = false;
    std::optional<TDDLOptions> Options = std::nullopt;
    QString ObjectId = {};
};

// Every switch of a section on, DROP and its variants off, constraints in sections.
TDDLOptions AllSectionsButDrop();

// The two layouts of a table's constraints, each with every section but DROP: in
// sections of their own, and inside CREATE TABLE.
struct TLayout {
    const char* Name;
    TDDLOptions Options;
};
QVector<TLayout> BothLayouts();

// One object's script through the kind's entry (the connection layer's dispatch), with
// its attribute lines.
QString ScriptObject(TServerAdapter& Adapter, const QString& Database, const TObject& Object,
                     const TDDLOptions& Options, QStringList* Attributes = nullptr);

// The message of the error that scripting the object raises; empty when it raises none.
QString ScriptError(TServerAdapter& Adapter, const QString& Database, const TObject& Object,
                    const TDDLOptions& Options = AllSectionsButDrop());
// The same on a dataset of the caller's (another login's).
QString ScriptError(rtl::TDataSet& Dataset, TDBDrv Kind, const TObject& Object,
                    const TDDLOptions& Options = AllSectionsButDrop());

// The scripts of the objects, in order, run in Database: each object's script by the
// client as its Privileged says. Empty when all ran, else the client's errors and the
// scripts of the run that stopped.
QString RunScripts(TServerAdapter& Adapter, const QString& Database, const QVector<TObject>& Objects,
                   const QStringList& Scripts);

struct TRoundTrip {
    QStringList Scripts;     // one per object
    QString Failure;         // what the client said when a script stopped
    QString Source;          // the description of the source database
    QString Copy;            // the same of the fresh database, names replaced
};

// What a round trip is given besides the objects: statements that make the fresh
// database ready for the scripts (schemas the generator does not script), and names
// replaced in the copy's description.
struct TRoundTripSetup {
    QString Prelude;
    QMap<QString, QString> Renames;
    // Further checks on the fresh database after the scripts ran, before it is dropped.
    std::function<void(const QString& Copy)> AfterRun;
};

// Scripts the objects of Source, runs the scripts (retargeted) in a fresh database and
// describes both.
TRoundTrip RoundTrip(TServerAdapter& Adapter, const QString& Source, const QVector<TObject>& Objects,
                     const TDDLOptions& Options = AllSectionsButDrop(), const TRoundTripSetup& Setup = {});

// The lines of a description that differ, for a readable failure.
QString DescriptionDiff(const QString& Expected, const QString& Actual);

// Names that real schemas hold and that every family's scripts must write so that the
// server reads them back: case twins, a dot, quotes, " ON ", ":", ">", ";", "#", letters
// beyond ASCII and reserved words; an emoji where the server takes one in a name; last
// the name at the server's length limit. Each round trip makes its objects from them.
QStringList HostileNames(bool Emoji, const QString& AtLimit);
// The name cut to at most Limit bytes of UTF-8, whole characters kept.
QString CutToBytes(const QString& Name, int Limit);

} // namespace roundtrip
