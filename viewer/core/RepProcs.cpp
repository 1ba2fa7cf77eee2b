#include "viewer/core/RepProcs.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "database/xrDBConnectionList.h"
#include "database/xrODBCUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/DataSet.h"
#include "platform/printing/Printer.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/ReportRunState.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/SQLMacros.h"
#include "viewer/core/UIServices.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrStrUtils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace {

// The host of the innermost scope: the one way in for the connection layer's and the
// dataset's callbacks, plain functions that carry no context.
IReportHost* ScopedHost = nullptr;

// The run's state for those callbacks.
TReportRunState& scopedRunState()
{
    if (!ScopedHost)
        throw std::logic_error("a report run without its host");
    return ScopedHost->RunState();
}

// The status text and the cursor of a connection attempt, put back however it ends.
class TOpeningStatus {
public:
    TOpeningStatus(IReportHost& Host, bool Show) : host_(Host), shown_(Show)
    {
        if (!shown_)
            return;
        saved_ = host_.StatusText();
        host_.SetStatusText(ViewerText(903));
        // Painted before the connection blocks.
        QCoreApplication::processEvents();
        BeginBusyProgress();
    }
    ~TOpeningStatus()
    {
        if (!shown_)
            return;
        EndBusyProgress(crDefault);
        host_.SetStatusText(saved_);
    }
    TOpeningStatus(const TOpeningStatus&) = delete;
    TOpeningStatus& operator=(const TOpeningStatus&) = delete;

private:
    IReportHost& host_;
    bool shown_;
    QString saved_;
};

// The callbacks of the connection layer and of the dataset: a person answers through
// the run's prompts, or nobody does and the question is answered Cancel.
void getConnectionParams(const TConnectionParamsRequest& Request, QString& UserName, QString& Password, bool&,
                         bool& Cancelled)
{
    const QString& LastErrorMessage = Request.LastErrorMessage;
    // Password holds the one just tried. Without a person, a login after the server
    // refused that password or failed otherwise would only try again; only a password
    // the server asked for when none was given is a value a person has.
    const auto* Connection = static_cast<const TCustomConnection*>(Request.DBObj);
    if (!LastErrorMessage.isEmpty() && !PersonAnswersPrompts() &&
        !(Password.isEmpty() && Connection && Connection->LoginFailed())) {
        scopedRunState().RefusedConnection = LastErrorMessage;
        Cancelled = true;
        return;
    }
    QString User = UserName;
    QString Typed;
    Cancelled = !RunPrompts().Login(LastErrorMessage, Request.DBName, User, Typed);
    if (Cancelled)
        return;
    UserName = User;
    Password = Typed;
}

void getUserADODriver(void*, int DriverListIndex, QString& SelectedDriver, bool& IsJetDriver, bool& Cancelled)
{
    rtl::TStringList Odbc;
    GetODBCDriverList(Odbc);
    rtl::TStringList Jet;
    GetISAMFormats(true, true, Jet);
    QStringList Lines;
    for (int i = 0; i < Odbc.Count(); ++i)
        Lines << QStringLiteral("ODBC:  ") + Odbc[i];
    for (int i = 0; i < Jet.Count(); ++i)
        Lines << QStringLiteral("Jet:   ") + Jet[i];
    QString Line;
    Cancelled = !RunPrompts().ChooseDriver(Lines, DriverListIndex, Line);
    if (Cancelled)
        return;
    SelectedDriver = Line;
    IsJetDriver = Lines.indexOf(Line) >= Odbc.Count();
}

void getUserADOConnectionString(void*, const QString& LastErrorMessage, QString& ConnectionString, bool& Cancelled)
{
    if (LastErrorMessage.contains(QLatin1String("architecture mismatch"))) {
        ShowPromptDlg(ViewerText(31) + QStringLiteral("\r\n\r\n") + LastErrorMessage + QStringLiteral("\r\n\r\n") +
                          ViewerText(118).replace(QLatin1String("%s"), QLatin1String("32")),
                      pbOK, piError);
        Cancelled = true;
        return;
    }
    // A connection string the server refused is not changed without a person.
    if (!LastErrorMessage.isEmpty() && !PersonAnswersPrompts()) {
        scopedRunState().RefusedConnection = LastErrorMessage;
        Cancelled = true;
        return;
    }
    QString Edited = ConnectionString;
    Cancelled = !RunPrompts().EditConnectionString(LastErrorMessage, Edited);
    if (!Cancelled)
        ConnectionString = Edited;
}

void checkSQLParam(void*, TDBConnectionInfo* AddDataComponent, TDbEngine, TxrSQLParam& SQLParam, bool& Cancelled)
{
    TFieldType DataType = SQLParam.Datatype;
    QString Value;
    if (GetSystemVariableValue(SQLParam.Name, DataType, Value)) {
        SQLParam.Datatype = DataType;
        SQLParam.IsNull = Value == QLatin1String("NULL");
        SQLParam.Value = Value;
        // Without a person the value given stands: asking would only cancel the run
        // the command line gave the value for.
        if (!SQLParam.ValuePrompt || UnattendedMode())
            return;
    }
    const TDBDrv Drv = AddDataComponent ? AddDataComponent->DBDriver() : ddUnknown;
    Cancelled = !RunPrompts().EditSQLParam(Drv, SQLParam);
}

bool attrsEmpty(const TConnectionAttrs* Attrs)
{
    if (!Attrs)
        return true;
    for (int i = 0; i < Attrs->Count(); ++i)
        if (!Attrs->Items(i)->StoredValue().isEmpty())
            return false;
    return true;
}

// Comments go only where the driver cannot read them: Access, Jet and ACE files and the
// desktop formats.
bool removesComments(const TDBConnectionInfo& Item, TDbEngine Engine, const QString& SQL)
{
    if (!SQL.contains(QLatin1String("/*")))
        return false;
    const TDBDrv Drv = Item.DBDriver();
    if (Engine == dbtFireDAC)
        return Drv == ddACCESS;
    if (Engine != dbtADO)
        return false;
    const QString ConStr = Item.ConnectionString().toLower();
    return ConStr.contains(QLatin1String(".jet.")) || ConStr.contains(QLatin1String(".ace.")) ||
           Drv == ddDBASE || Drv == ddPDOX || Drv == ddTXT || Drv == ddHTML || Drv == ddACCESS ||
           Drv == ddLotus || Drv == ddExcel;
}

// Every macro of SQL replaced by its value. A token that gets none (no option gave one,
// the prompt was cancelled) stays as written: "<<" and ">>" are shift operators in
// several dialects, so "1<<x>>1" may be valid SQL, and where it is not the server's own
// error names the mistake.
void substituteMacros(QString& SQL, TDBDrv Drv)
{
    const QString Text = SQL;
    for (const TSQLToken& Token : GetSQLTokens(Text, ddBdeStd, {.TokenType = sqlMarker, .NoDuplicates = true})) {
        const QString& Marker = Token.TokenString;
        if (Marker.size() <= 4 || !Marker.startsWith(QLatin1String("<<")) || !Marker.endsWith(QLatin1String(">>")))
            continue;
        const QString Name = Marker.mid(2, Marker.size() - 4);
        if (Name.startsWith(QLatin1Char('<')) || Name.endsWith(QLatin1Char('>')))
            continue;
        QString Value;
        if (GetSQLMacroValue(Drv, Name, Value))
            SQL = ReplaceAllText(SQL, QStringLiteral("<<") + Name + QStringLiteral(">>"), Value, true);
    }
}

rtl::TDataSetEngineTag engineTag(TDbEngine Engine)
{
    switch (Engine) {
    case dbtFireDAC: return rtl::TDataSetEngineTag::FireDAC;
    case dbtIB: return rtl::TDataSetEngineTag::IBX;
    default: return rtl::TDataSetEngineTag::ADO;
    }
}

// A file table of a folder connection is named without its extension unless the
// driver knows it under its file name.
QString folderTableName(TDBConnectionInfo& Item, TADOConnection& Connection, const QString& Name)
{
    if (Name.indexOf(QLatin1Char('.'), 1) < 1 || Item.ConnectionAttrs()->DBKind() != dntFolder)
        return Name;
    const QString Folder = Item.DBName();
    if (!QFileInfo(Folder).isDir() || !QFileInfo::exists(QDir(Folder).filePath(Name)) ||
        ADOTableExists(Connection, Name, QString()))
        return Name;
    return Name.left(Name.lastIndexOf(QLatin1Char('.')));
}

// The database file of a connection that opens one on this machine (no server named),
// else empty.
QString localDatabaseFile(const TConnectionAttrs& Attrs)
{
    if (Attrs.DBKind() != dntFile || !Attrs.GetParamValue(cprServer).trimmed().isEmpty())
        return {};
    return Attrs.GetParamValue(cprDatabase).trimmed();
}

// A database file the template names relatively is the one in the current folder when
// the report runs. Named by its whole path, it is not taken for a file of the same name
// in another folder, whose connection an earlier report left open.
void anchorDatabaseFile(TConnectionAttrs& Attrs)
{
    const QString Database = localDatabaseFile(Attrs);
    if (Database.isEmpty() || Database.startsWith(QLatin1Char('/')) ||
        rtl::FileKindOf(Database) != rtl::TFileKind::File)
        return;
    Attrs.SetParamValue(cprDatabase, rtl::AbsoluteFileName(Database));
}

// A database file that is a FIFO, a device or a socket is refused before a client opens
// it (SQLite's open of a FIFO waits for a writer), in the interface language.
void refuseIrregularDatabaseFile(const TConnectionAttrs& Attrs)
{
    const QString Database = localDatabaseFile(Attrs);
    if (!Database.isEmpty() && rtl::FileKindOf(Database) == rtl::TFileKind::Other)
        throw rtl::EDatabaseError(ViewerText(40831) + QLatin1Char(' ') + rtl::ShownFileName(Database));
}

// A client's message that quotes the database's name (Firebird's "for file "PATH"")
// shows it as every name from outside is shown, its line breaks and tabs escaped.
QString withDatabaseShown(const QString& Message, const TConnectionAttrs& Attrs)
{
    const QString Name = Attrs.GetParamValue(cprDatabase);
    const QString Shown = rtl::EscapeControlCharacters(Name, false);
    return Shown == Name ? Message : QString(Message).replace(Name, Shown);
}

// Loads the report at Path. What its content raises ("XRR-00004: Invalid report
// structure.") names no file: the report's name goes before it. A file that cannot be
// opened is named by its own message.
template <typename Load>
void loadNamed(const QString& Path, Load&& Loading)
{
    const auto named = [&Path](const rtl::Exception& E) {
        return rtl::Format(ViewerText(40805), {rtl::ShownFileName(Path)}) + QStringLiteral("\r\n\r\n") + E.Message();
    };
    try {
        Loading();
    } catch (const rtl::EFOpenError&) {
        throw;
    } catch (const rtl::EStreamError& E) {
        throw rtl::EReadError(named(E));
    } catch (const rtl::EParserError& E) {
        throw rtl::EReadError(named(E));
    }
}

// Frees every component of class T that Owner owns, closed first.
template <typename T>
void freeOwned(rtl::TComponent& Owner)
{
    QVector<T*> Owned;
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        if (auto* Component = dynamic_cast<T*>(Owner.Components(i)))
            Owned << Component;
    for (T* Component : Owned) {
        if (Component->Connected())
            Component->Close();
        delete Component;
    }
}

void freeRunDataset(IReportHost& Host)
{
    std::unique_ptr<rtl::TDataSet>& Dataset = Host.RunState().Dataset;
    if (!Dataset)
        return;
    if (Host.Report().DataOptions()->Dataset() == Dataset.get())
        Host.Report().DataOptions()->SetDataset(nullptr);
    Dataset.reset();
}

} // namespace

TReportHostScope::TReportHostScope(IReportHost& Host) : previous_(ScopedHost)
{
    ScopedHost = &Host;
}

TReportHostScope::~TReportHostScope()
{
    ScopedHost = previous_;
}

IReportHost* TReportHostScope::Current()
{
    return ScopedHost;
}

const TCommandLineState* ScopedCommandLine()
{
    return ScopedHost ? &ScopedHost->RunState().CommandLine : nullptr;
}

void ApplyConnectionOverrides(TConnectionAttrs& Attrs, const TRunOptions& Options, const QStringList& Arguments)
{
    const struct {
        TConnectionParameter Parameter;
        QString Value;
    } Overrides[] = {
        {cprName, CommandLineOptionValue(Arguments, QStringLiteral("changedbname="), false)},
        {cprDatabase, CommandLineOptionValue(Arguments, QStringLiteral("changedb="), false)},
        {cprServer, CommandLineOptionValue(Arguments, QStringLiteral("changedbserver="), false)},
        {cprPort, CommandLineOptionValue(Arguments, QStringLiteral("changedbport="), false)},
        {cprUserName, Options.UserName},
        {cprPassword, Options.Password},
    };
    for (const auto& Override : Overrides)
        if (!Override.Value.isEmpty())
            Attrs.SetParamValue(Override.Parameter, Override.Value);
}

TRunOutcome RunReportFile(const QString& Path, TCommandLineState& Options, IReportHost& Host)
{
    const TReportHostScope Scope(Host);
    TXRReport& Report = Host.Report();
    const bool Static = QFileInfo(Path).suffix().toLower() == QLatin1String("srq");
    if (Static) {
        Report.Clear();
        loadNamed(Path, [&] { Report.HeaderFromFile(Path); });
        const bool Given = Options.CommandLineRun && Options.RunOptions.StaticPassword == Report.StaticPassword;
        if (!Report.StaticPassword.isEmpty() && !Given &&
            !RunPrompts().CheckStaticPassword(Path, Report.StaticPassword)) {
            Options.CommandLineRun = false;
            return TRunOutcome::Cancelled;
        }
    } else {
        Report.Clear();
        loadNamed(Path, [&] { Report.LoadFromFile(Path); });
        // The load goes on past a block it cannot read; a command-line run says what
        // it left out, as warnings that leave the status alone.
        if (Options.CommandLineRun)
            for (int i = 0; i < Report.LastLoadingErrros().Count(); ++i)
                WriteStandardError(ViewerText(40742) + QStringLiteral(": ") + Report.LastLoadingErrros().Get(i));
        if (Options.CommandLineRun)
            ApplyConnectionOverrides(*Report.DataOptions()->ConnectionAttrs(), Options.RunOptions,
                                     Options.ProgramArguments);
        anchorDatabaseFile(*Report.DataOptions()->ConnectionAttrs());
        Report.SetModified(false);
        TxrReportDataOptions& Data = *Report.DataOptions();
        if (Data.DataSourceType() == rdstDB) {
            std::unique_ptr<rtl::TDataSet>& RunDataset = Host.RunState().Dataset;
            rtl::TDataSet* Dataset = RunDataset.release();
            const bool Built = CreateReportDataset(Host, Data, Dataset);
            RunDataset.reset(Dataset);
            if (!Built)
                return TRunOutcome::Cancelled;
            // Datasets run without a time limit on every engine: the data-access layer
            // sets none for them.
            {
                BeginBusyProgress();
                const rtl::TScopeGuard NotBusy([] { EndBusyProgress(crDefault); });
                Dataset->Open();
            }
            Data.SetDataset(Dataset);
        }
    }
    // A static report's pages were laid out when it was written: a run without a window
    // that does not print it needs no printer, and asks no scheduler (it is formatted on
    // the metrics of no printer, which change nothing of its pages).
    const bool NeedsPrinter =
        !Static || !Options.CommandLineRun || !UnattendedMode() || Options.RunOptions.PrintRequested;
    TXRDeviceMetrics Metrics;
    if (NeedsPrinter) {
        Host.ApplyPageOptions();
        // The metrics this run formats on, read once the report's printer and paper are set.
        Metrics = InitDeviceMetrics();
        rtl::TPrinter& Printer = rtl::Printer();
        Printer.SetCopies(Options.CommandLineRun && Options.RunOptions.Copies > 0
                              ? Options.RunOptions.Copies
                              : Report.ReportOptions()->PrinterCopies());
        QString Caption = ViewerText(40736);
        if (!Printer.PrinterName().isEmpty())
            Caption += QStringLiteral(" (") + Printer.PrinterName() + QLatin1Char(')');
        Host.SetPrintCaptions(Caption);
    }
    // Taken before: a window ends the command line's run when formatting fails.
    const TRunOptions& Run = Options.RunOptions;
    const bool ForExport = Options.CommandLineRun && Run.ExportRequested && !Run.ExportToFile.isEmpty();
    try {
        return Host.FormatReport(Metrics, Options.RunVariables.get()) ? TRunOutcome::Formatted
                                                                       : TRunOutcome::NotFormatted;
    } catch (const rtl::EWriteError& E) {
        // The pages are a working file of the export the command line asked for: that
        // file is named first, as an export's own working files are, window or none.
        if (!ForExport)
            throw;
        rtl::RaiseWriteErrorFor(Run.ExportToFile, E);
    }
}

bool CreateReportDataset(IReportHost& Host, TxrReportDataOptions& DataOptions, rtl::TDataSet*& Dataset)
{
    const bool IsQuery = DataOptions.DatasetType() == rdstQuery;
    TConnectionAttrs* Attrs = DataOptions.ConnectionAttrs();
    QString DBName;
    int Index = -1;
    if (!OpenReportDatabase(Host, Attrs->User_Name(), Attrs->Password(), Attrs, true, true, DBName, Index))
        return false;
    TDBConnectionInfoList& List = Host.RunState().Connections;
    // A connect that leaves nothing to query (the folder engine, a data description)
    // cannot feed a database report.
    if (Index < 0 || Index >= List.Count() || !List.Items(Index)->ConnectionObjects()->Connection())
        throw rtl::EDatabaseError(ViewerText(156));
    TDBConnectionInfo& Item = *List.Items(Index);
    const TDbEngine Engine = Item.DBInterface();
    rtl::TComponent* Component = Item.ConnectionObjects()->Connection();
    TCustomConnection* Connection = nullptr;
    if (Engine == dbtFireDAC)
        Connection = dynamic_cast<TFDConnection*>(Component);
    else if (Engine == dbtIB)
        Connection = dynamic_cast<TIBDatabase*>(Component);
    else
        Connection = dynamic_cast<TADOConnection*>(Component);
    if (!Connection || !Connection->Connected())
        return false;
    if (Dataset) {
        try {
            if (Dataset == DataOptions.Dataset())
                DataOptions.SetDataset(nullptr);
            delete Dataset;
        } catch (...) {
            // The old dataset is gone either way; a failure closing it changes nothing.
        }
        Dataset = nullptr;
    }

    QString SQL;
    if (Engine != dbtBDE || IsQuery)
        SQL = !IsQuery && (Engine == dbtFireDAC || Engine == dbtIB)
                  ? QStringLiteral("select * from ") + DataOptions.DatasetText()
                  : DataOptions.DatasetText();
    if (removesComments(Item, Engine, SQL))
        SQL = RemoveSQLComments(SQL, Item.DBDriver());
    substituteMacros(SQL, Item.DBDriver());

    auto Built = std::make_unique<rtl::TDataSet>();
    {
        // The connection the dataset was being built on is given up with it when the
        // building fails; the list item must not keep referring to it.
        rtl::TScopeGuard GiveUpConnection([&] {
            Built.reset();
            Item.ConnectionObjects()->SetConnection(nullptr);
            delete Connection;
        });
        Built->SetEngine(engineTag(Engine));
        Built->SetConnection(Connection->SQLConnection());
        const bool Table = !IsQuery && Engine != dbtFireDAC && Engine != dbtIB;
        if (Table) {
            Built->SetKind(rtl::TDataSetKind::Table);
            Built->SetTableName(
                folderTableName(Item, static_cast<TADOConnection&>(*Connection), DataOptions.DatasetText().trimmed()));
        } else {
            Built->SetKind(rtl::TDataSetKind::Query);
            Built->SetSQL(SQL);
            if (!OpenDatasetWithParams(Host, Built.get(), *DataOptions.ParamList(), Index)) {
                GiveUpConnection.Dismiss();
                return false;
            }
        }
        GiveUpConnection.Dismiss();
    }
    Built->BeforeOpen = [IsQuery](rtl::TDataSet& Opening) {
        if (!IsQuery)
            Opening.FieldDefs().Update();
    };
    Dataset = Built.release();
    return true;
}

bool OpenReportDatabase(IReportHost& Host, QString UserName, QString Password, TConnectionAttrs* Attrs,
                        bool NeedCreate, bool MoveDBToTopInList, QString& DBName, int& DBInfoListIndex)
{
    const QString Unknown = ViewerText(155);
    if (DBInfoListIndex < 0 && attrsEmpty(Attrs))
        throw rtl::EDatabaseError(QString(Unknown).replace(QLatin1String("%s"), QString()));
    if (Attrs->DBInterface() != dbtFireDAC) {
        const QString Database = Attrs->GetParamValue(cprDatabase).trimmed();
        if (Database.isEmpty())
            throw rtl::EDatabaseError(QString(Unknown).replace(QLatin1String("%s"), Database));
        Attrs->SetParamValue(cprDatabase, Database);
    }
    refuseIrregularDatabaseFile(*Attrs);
    const TOpeningStatus Status(Host, NeedCreate);
    Attrs->Modified = false;
    rtl::TComponent* Owner = Host.ConnectionOwner();
    QString& Refused = Host.RunState().RefusedConnection;
    const TConnectDatabaseOptions Options{.Obj = Owner,
                                          .OnGetConnectionParamsEvent = &getConnectionParams,
                                          .OnGetADODriverEvent = &getUserADODriver,
                                          .OnGetADOConnectionStringEvent = &getUserADOConnectionString,
                                          .ConnectionOwner = Owner,
                                          .DBList = &Host.RunState().Connections,
                                          .MoveDBToTopInList = MoveDBToTopInList,
                                          .NeedCreate = NeedCreate};
    TConnectDatabaseState State{.DBUserName = UserName, .DBPassword = Password, .DBName = DBName};
    TCustomConnection* DBObj = nullptr;
    Refused.clear();
    bool Connected = false;
    {
        const TReportHostScope Scope(Host);
        Connected = ConnectDatabase(Options, *Attrs, DBObj, State);
    }
    DBInfoListIndex = State.DBInfoListIndex;
    DBName = State.DBName;
    if (Connected)
        return true;
    // A signal came while the connection waited (on a server, on a FIFO named as the
    // database file): the run stops for it, and what ended the wait is no failure of
    // the database's to report.
    rtl::CheckInterrupted();
    if (!State.ErrorMsg.isEmpty())
        throw rtl::EDatabaseError(withDatabaseShown(State.ErrorMsg, *Attrs));
    if (!Refused.isEmpty()) {
        const QString Message = StripDriverTags(Refused).trimmed();
        Refused.clear();
        throw rtl::EDatabaseError(withDatabaseShown(Message, *Attrs));
    }
    return false;
}

bool OpenDatasetWithParams(IReportHost& Host, rtl::TDataSet* Dataset, TxrParamList& ParamList, int DBInfoListIndex)
{
    TxrSQLParams Params = ParamList.GetSQLParams();
    const TCommandLineState& State = Host.RunState().CommandLine;
    if (State.CommandLineRun && !State.RunSQLParams.isEmpty())
        MergeSQLParamValues(Params, State.RunSQLParams);
    TDBConnectionInfoList& List = Host.RunState().Connections;
    TDBConnectionInfo* Item =
        DBInfoListIndex >= 0 && DBInfoListIndex < List.Count() ? List.Items(DBInfoListIndex) : nullptr;
    const TDbEngine Engine = Item ? Item->DBInterface() : GetDatasetEngine(Dataset);
    const TDBDrv Drv = Item ? Item->DBDriver() : ddUnknown;
    const TReportHostScope Scope(Host);
    return BindQueryParams(Item, Engine, Drv, Dataset, Params, &checkSQLParam);
}

bool GetSystemVariableValue(const QString& Name, TFieldType& DataType, QString& Value)
{
    const TCommandLineState* State = ScopedCommandLine();
    if (State && State->CommandLineRun)
        for (const TxrSQLParam& Param : State->RunSQLParams)
            if (Param.Name.compare(Name, Qt::CaseInsensitive) == 0) {
                Value = Param.Value;
                DataType = Param.Datatype;
                return true;
            }
    int Year = 0;
    int Month = 0;
    int Day = 0;
    rtl::DecodeDate(rtl::Date(), Year, Month, Day);
    QString Found;
    TFieldType Type = rtl::ftInteger;
    if (Name == QLatin1String("<<SYSTEM_DATE>>")) {
        Found = rtl::DateToStr(rtl::Date());
        Type = rtl::ftDate;
    } else if (Name == QLatin1String("<<SYSTEM_DATETIME>>")) {
        Found = rtl::DateTimeToStr(rtl::Now());
        Type = rtl::ftDateTime;
    } else if (Name == QLatin1String("<<SYSTEM_TIME>>")) {
        Found = rtl::TimeToStr(rtl::Time());
        Type = rtl::ftDateTime;
    } else if (Name == QLatin1String("<<SYSTEM_YEAR>>")) {
        Found = QString::number(Year);
    } else if (Name == QLatin1String("<<SYSTEM_MONTH>>")) {
        Found = QString::number(Month);
    } else if (Name == QLatin1String("<<SYSTEM_DAY>>")) {
        Found = QString::number(Day);
    }
    if (Found.isEmpty())
        return false;
    Value = Found;
    DataType = Type;
    return true;
}

void FreeReportConnections(IReportHost& Host)
{
    freeRunDataset(Host);
    FreeDriverLink(nullptr);
    TDBConnectionInfoList& List = Host.RunState().Connections;
    if (List.Count() > 0) {
        const int Last = List.Count() - 1;
        const bool Temporary = List.Items(Last)->Temporary();
        CloseConnectionInfo(List, Last);
        if (Temporary)
            List.Delete(Last);
    }
    if (rtl::TComponent* Owner = Host.ConnectionOwner()) {
        // Class by class: databases, then the generic connections.
        freeOwned<TIBDatabase>(*Owner);
        freeOwned<TFDConnection>(*Owner);
        freeOwned<TADOConnection>(*Owner);
    }
    for (int i = 0; i < List.Count(); ++i)
        List.Items(i)->ConnectionObjects()->SetConnection(nullptr);
}

void ReleaseReportHost(IReportHost& Host, std::unique_ptr<TXRReport>& Report, QVector<TWarningDescr>* Warnings)
{
    if (Report && Report->InPreview())
        Report->UnloadPreview();
    TCommandLineState& State = Host.RunState().CommandLine;
    State.RunVariables.reset();
    State.RunSQLParams.clear();
    try {
        FreeReportConnections(Host);
    } catch (...) {
        // The host is going: a connection that fails to close has nobody left to tell.
    }
    if (Warnings)
        Warnings->clear();
    Report.reset();
}

bool CloseConnectionObject(TDbEngine, rtl::TComponent* Connection)
{
    if (!Connection)
        return false;
    // The data-access layer commits every statement itself: there is no open
    // transaction to commit here, only the connection to close.
    if (auto* Custom = dynamic_cast<TCustomConnection*>(Connection))
        Custom->Close();
    return true;
}

void CloseConnectionInfo(TDBConnectionInfoList& List, int Index)
{
    if (Index < 0 || Index >= List.Count())
        return;
    TDBConnectionInfo& Item = *List.Items(Index);
    rtl::TComponent* Connection = Item.ConnectionObjects()->Connection();
    if (!Connection)
        return;
    try {
        const TDbEngine Engine = Item.DBInterface();
        if (CloseConnectionObject(Engine, Connection)) {
            Item.ConnectionObjects()->SetConnection(nullptr);
            delete Connection;
            QVector<TDbConnectionObjects*>& Children = Item.ChildConnections();
            // Every child is freed, so none stays in the list: a child that did not
            // close would otherwise be left there freed.
            while (!Children.isEmpty()) {
                TDbConnectionObjects* Child = Children.takeLast();
                if (CloseConnectionObject(Engine, Child->Connection())) {
                    delete Child->Trans();
                    Child->SetTrans(nullptr);
                    delete Child->Connection();
                    Child->SetConnection(nullptr);
                }
                delete Child;
            }
        }
    } catch (...) {
        // Closing at the end: a connection that fails to close has nothing left to tell.
    }
    Item.ConnectionObjects()->SetConnection(nullptr);
}
