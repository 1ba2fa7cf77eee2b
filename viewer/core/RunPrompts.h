#pragma once
// The questions a report run asks a person. The program with windows installs its
// dialogs here; without them, or while unattended, every question is answered Cancel,
// its "<caption>: <what is asked>" line goes to standard error and it is counted.
// No answer and no line ever carries a password.

#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

// A question the run cannot go on without (the printer choice) answered Cancel: the
// operation ends silently, and a command-line run ends as for any question the person
// cancelled, not as a failure.
class EQuestionCancelled : public rtl::EAbort {
public:
    using EAbort::EAbort;
    QString ClassName() const override { return QStringLiteral("EQuestionCancelled"); }
};

class IRunPrompts {
public:
    virtual ~IRunPrompts() = default;
    // One value: Caption and Prompt shown, Value edited; false for Cancel.
    virtual bool EnterValue(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    // A database login after LastError (may be empty): UserName edited, Password typed
    // (it starts empty); false for Cancel.
    virtual bool Login(const QString& LastError, const QString& DBName, QString& UserName, QString& Password) = 0;
    // One line of Lines, Selected preselected when 0 or more; false for Cancel.
    virtual bool ChooseDriver(const QStringList& Lines, int Selected, QString& Line) = 0;
    // A connection string (without its passwords) edited after LastError (may be empty).
    virtual bool EditConnectionString(const QString& LastError, QString& ConnectionString) = 0;
    // The password of a static report: true once the person typed Password exactly.
    virtual bool CheckStaticPassword(const QString& ReportPath, const QString& Password) = 0;
    // A query parameter's value, type and null flag; false for Cancel.
    virtual bool EditSQLParam(TDBDrv DBDrv, TxrSQLParam& Param) = 0;
    // A printer of Printers, chosen from their list after NotFound (the line that says
    // which named printer was not found): Index receives the chosen one; false for
    // Cancel.
    virtual bool ChoosePrinter(const QString& NotFound, const QStringList& Printers, int& Index) = 0;
};

// The answers without a person: each question answered Cancel, its line written and
// counted (AnswerUnattended); a macro's value only said, since its token then stays in
// the SQL and the run goes on.
class TUnattendedPrompts : public IRunPrompts {
public:
    bool EnterValue(const QString& Caption, const QString& Prompt, QString& Value) override;
    bool Login(const QString& LastError, const QString& DBName, QString& UserName, QString& Password) override;
    bool ChooseDriver(const QStringList& Lines, int Selected, QString& Line) override;
    bool EditConnectionString(const QString& LastError, QString& ConnectionString) override;
    bool CheckStaticPassword(const QString& ReportPath, const QString& Password) override;
    bool EditSQLParam(TDBDrv DBDrv, TxrSQLParam& Param) override;
    bool ChoosePrinter(const QString& NotFound, const QStringList& Printers, int& Index) override;
};

// The installed prompts, or the unattended answers when none is installed or the
// program runs unattended. The caller keeps ownership of what it installs.
IRunPrompts& RunPrompts();
// True when a person answers the run's questions (prompts installed, not unattended).
bool PersonAnswersPrompts();
void SetRunPrompts(IRunPrompts* Prompts);
