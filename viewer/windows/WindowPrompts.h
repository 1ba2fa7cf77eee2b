#pragma once
// The run's questions answered by a person through the viewer's dialogs: installed by
// tlyview when it has a display (outside unattended mode the run asks these).

#include "viewer/core/RunPrompts.h"

class TWindowPrompts : public IRunPrompts {
public:
    bool EnterValue(const QString& Caption, const QString& Prompt, QString& Value) override;
    bool Login(const QString& LastError, const QString& DBName, QString& UserName, QString& Password) override;
    bool ChooseDriver(const QStringList& Lines, int Selected, QString& Line) override;
    bool EditConnectionString(const QString& LastError, QString& ConnectionString) override;
    bool CheckStaticPassword(const QString& ReportPath, const QString& Password) override;
    bool EditSQLParam(TDBDrv DBDrv, TxrSQLParam& Param) override;
    bool ChoosePrinter(const QString& NotFound, const QStringList& Printers, int& Index) override;
};

// Makes the message dialog and the run's questions those of the windows, for the life
// of the program.
void InstallWindowPrompts();
