#pragma once
// The query parameter dialog: the value, data type and null flag of one parameter of a
// report's query, asked before the query runs. Picking a word entry ("Today", "Now")
// puts its value in the box.

#include "viewer/windows/DialogForm.h"
#include "xrcommon/xrTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;

class TParamFrm : public TDialogForm {
public:
    explicit TParamFrm(QWidget* Parent = nullptr);

    TxrSQLParam SQLParam;
    // Whether the dialog opens 20 pixels right of and below the centred place.
    bool Offset = false;

    QLabel* Label3;
    QLabel* Label2;
    QComboBox* TypeCombo;
    QLabel* Label1;
    QComboBox* ValueCombo;
    QCheckBox* NullCheck;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void TypeComboChange();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormActivate();
    void ValueComboChange();
    void NullCheckClick();
    void ReplaceWordEntry();
    QTimer* WordTimer;
    bool Activated = false;
};

// The parameter's data type as TypeCombo offers it; -1 for a type it does not offer.
int ParamTypeIndex(TFieldType Type);
// The field type of a TypeCombo item; strings are wide for the databases that need it.
TFieldType ParamTypeOfIndex(int Index, TDBDrv DBDrv);

// Shows the dialog for Param; true and Param updated when confirmed, false and Param
// unchanged when cancelled.
bool EditSQLParam(QWidget* Owner, TDBDrv DBDrv, TxrSQLParam& Param);
