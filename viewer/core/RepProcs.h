#pragma once
// The report run: from the path of a report file to a report ready to be formatted.
// A static report is read with its header (and password); a template is loaded, in a
// command-line run with the command line's connection overrides, its database opened
// through the connection layer, its SQL macros substituted, its query parameters bound
// (asking a person where needed) and its dataset opened and handed to the report. The
// connections stay open in the host's run state for later reports until the host
// frees them.

#include "database/xrConnectDatabase.h"
#include "xrcommon/xrTypes.h"

#include <QVector>
#include <QString>
#include <QStringList>
#include <memory>

class IReportHost;
class TXRReport;
struct TWarningDescr;
struct TRunOptions;
struct TCommandLineState;
class TDBConnectionInfoList;
class TxrParamList;
class TxrReportDataOptions;

namespace rtl {
class TComponent;
class TDataSet;
}

// The one way in to the run's host for the connection layer's and the dataset's
// callbacks, plain functions that carry no context: a run installs its host for as long
// as it goes and removes it after (RunReportFile does, and so does a command-line run
// around its batch actions). An inner scope's host holds until that scope ends.
class TReportHostScope {
public:
    explicit TReportHostScope(IReportHost& Host);
    ~TReportHostScope();
    TReportHostScope(const TReportHostScope&) = delete;
    TReportHostScope& operator=(const TReportHostScope&) = delete;
    // The host of the innermost scope; none outside every scope.
    static IReportHost* Current();

private:
    IReportHost* previous_;
};

// The command-line state of the innermost scope's host, for the callbacks; none
// outside every scope.
const TCommandLineState* ScopedCommandLine();

// A command-line run's connection overrides: the first "/changedbname=", "/changedb=",
// "/changedbserver=" and "/changedbport=" of Arguments ("-" or "/"), then the run
// options' user name and password; each that is not empty replaces its parameter.
void ApplyConnectionOverrides(TConnectionAttrs& Attrs, const TRunOptions& Options, const QStringList& Arguments);

// What one run of a report file ended with.
enum class TRunOutcome {
    // Loaded, its data opened, and formatted.
    Formatted,
    // Loaded, but the formatting stopped: the report's handlers or the host aborted it.
    NotFormatted,
    // A person cancelled a question on the way (the static report's password, a login,
    // a value): the report is loaded, nothing is formatted.
    Cancelled,
};

// Runs one report file up to formatting for the host, installed for the callbacks while
// it runs: a static report read with its password, a template loaded (with the command
// line's connection overrides when Options is a command-line run; a database file it
// names relatively taken from the current folder by its whole path), its data opened,
// the report's page options applied and the device metrics read once, then formatted
// by the host. Errors reach the caller (status text and cursor restored first).
TRunOutcome RunReportFile(const QString& Path, TCommandLineState& Options, IReportHost& Host);

// Opens the database of the data options on the host's connections and builds their
// dataset (the one passed in freed first); false when a person cancelled. The new
// dataset is the caller's.
bool CreateReportDataset(IReportHost& Host, TxrReportDataOptions& DataOptions, rtl::TDataSet*& Dataset);
// Checks the attributes, shows the status on the host and connects, the connection owned
// by the host and listed in its connections; false when a person cancelled, the
// connection layer's error text raised.
bool OpenReportDatabase(IReportHost& Host, QString UserName, QString Password, TConnectionAttrs* Attrs,
                        bool NeedCreate, bool MoveDBToTopInList, QString& DBName, int& DBInfoListIndex);
// Binds the report's query parameters (merged with the host's command line's in a
// command-line run); false when a person cancelled.
bool OpenDatasetWithParams(IReportHost& Host, rtl::TDataSet* Dataset, TxrParamList& ParamList,
                           int DBInfoListIndex);
// A query parameter's value from the command line's parameters (a command-line run of
// the innermost scope's host) or a system name ("<<SYSTEM_YEAR>>"...).
bool GetSystemVariableValue(const QString& Name, TFieldType& DataType, QString& Value);

// Closes and frees the host's connections and its run's dataset, once, when it goes.
void FreeReportConnections(IReportHost& Host);
// What a host does when it goes, with or without a window: the report's preview
// unloaded, the command line's variables and parameters freed, the run's dataset and
// connections closed (a failure to close has nobody left to tell), the warnings
// (when given) emptied and the report object freed.
void ReleaseReportHost(IReportHost& Host, std::unique_ptr<TXRReport>& Report, QVector<TWarningDescr>* Warnings);
// Disconnects one connection component (transactions committed first); false when none
// is given.
bool CloseConnectionObject(TDbEngine DBE, rtl::TComponent* Connection);
// Closes and frees one list item's connection and its child connections.
void CloseConnectionInfo(TDBConnectionInfoList& List, int Index);
