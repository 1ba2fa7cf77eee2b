#pragma once
// What the report run tests share: a host that records what the run asks of it, prompts
// that answer as a test scripts them, templates written through the report object, and
// standard error caught while a run writes to it.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/ReportRunState.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace runtest {

// Records the run's calls; the connection components belong to Owner.
class TRecordingHost : public IReportHost {
public:
    ~TRecordingHost() override
    {
        FreeReportConnections(*this);
        runState.Connections.Clear();
    }
    TXRReport& Report() override { return report; }
    void ApplyPageOptions() override { calls << QStringLiteral("ApplyPageOptions"); }
    bool FormatReport(const TXRDeviceMetrics&, const rtl::TStringList*) override
    {
        calls << QStringLiteral("FormatReport");
        if (onFormat)
            onFormat();
        return true;
    }
    QString StatusText() const override { return status; }
    void SetStatusText(const QString& Text) override
    {
        status = Text;
        statuses << Text;
    }
    void SetPrintCaptions(const QString& Caption) override { captions << Caption; }
    rtl::TComponent* ConnectionOwner() override { return &owner; }
    TReportRunState& RunState() override { return runState; }

    // The report file the next run opens, and the run of it with the command-line state.
    void setPath(const QString& Path) { path = Path; }
    TRunOutcome run() { return RunReportFile(path, runState.CommandLine, *this); }

    TXRReport report;
    rtl::TComponent owner;
    TReportRunState runState;
    QString path;
    QString status = QStringLiteral("Ready");
    QStringList calls;
    QStringList statuses;
    QStringList captions;
    // What formatting does besides, such as failing as a window's formatting fails.
    std::function<void()> onFormat;
    // The callbacks reach this host while it lives, as they reach a command-line run's.
    TReportHostScope scope{*this};
};

// Answers as the test says; every question is recorded as "<kind>|<what it shows>".
class TScriptedPrompts : public TUnattendedPrompts {
public:
    TScriptedPrompts() { SetRunPrompts(this); }
    ~TScriptedPrompts() override { SetRunPrompts(nullptr); }
    bool EnterValue(const QString& Caption, const QString& Prompt, QString& Value) override
    {
        asked << QStringLiteral("value|") + Caption + u'|' + Prompt;
        if (!value)
            return false;
        Value = *value;
        return true;
    }
    bool Login(const QString& LastError, const QString& DBName, QString& UserName, QString& Password) override
    {
        asked << QStringLiteral("login|") + DBName + u'|' + UserName + u'|' + Password + u'|' + LastError;
        if (logins.isEmpty())
            return false;
        UserName = logins.first().first;
        Password = logins.takeFirst().second;
        return true;
    }
    bool CheckStaticPassword(const QString& ReportPath, const QString& Password) override
    {
        asked << QStringLiteral("static|") + ReportPath;
        return staticTyped && *staticTyped == Password;
    }
    bool EditSQLParam(TDBDrv DBDrv, TxrSQLParam& Param) override
    {
        asked << QStringLiteral("param|%1|%2|%3|%4").arg(Param.Name).arg(int(Param.Datatype)).arg(Param.Value).arg(int(DBDrv));
        if (paramFails)
            throw rtl::EDatabaseError(QStringLiteral("The dialog failed"));
        if (!paramValue)
            return false;
        Param.Value = *paramValue;
        if (paramType)
            Param.Datatype = *paramType;
        return true;
    }

    QStringList asked;
    std::optional<QString> value;
    QList<QPair<QString, QString>> logins;
    std::optional<QString> staticTyped;
    std::optional<QString> paramValue;
    std::optional<TFieldType> paramType;
    bool paramFails = false;  // the parameter dialog raises
};

// Writes a template of a database source on the connection AttrsOf describes; its
// query parameters ask for their values unless Prompt is false.
void writeTemplate(const QString& path, TxrDatasetType type, const QString& text,
                   const std::function<void(TConnectionAttrs&)>& attrsOf, bool prompt = true);

// The rows of the report's dataset, cells joined by "|".
QStringList rowsOf(TXRReport& report);

// What the callable wrote to standard error.
using tlytest::standardErrorOf;

// The message of what the callable raises, "" when it returns.
QString errorOf(const std::function<void()>& run);

} // namespace runtest
