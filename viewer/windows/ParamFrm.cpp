/*
 * Asks for one query parameter and hands the answer back as text, a field type and a null flag.
 * EditSQLParam fills the dialog before it runs, the first show builds the value list for the type,
 * and the result is read from the controls after OK. The value box is both list and free entry:
 * its text is the value, and word entries are turned into real dates or times a moment after they
 * are picked. Changing the type rebuilds the list and clears the text.
 */
#include "viewer/windows/ParamFrm.h"

#include "viewer/core/UIServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

namespace {

// TypeCombo's items, in its order; the names are the data types' own, never translated.
const char* const TypeNames[] = {"Boolean", "Currency", "Date", "DateTime", "Float",
                                 "Integer", "SmallInt", "String", "Time",     "Word"};
// Runs parallel to TypeNames: the same index must mean the same type in both, as 7 is "String" and
// ftString. A type added to one has to be added at the same place in the other.
const TFieldType TypeFields[] = {rtl::ftBoolean, rtl::ftCurrency, rtl::ftDate, rtl::ftDateTime, rtl::ftFloat,
                                 rtl::ftInteger, rtl::ftSmallint, rtl::ftString, rtl::ftTime, rtl::ftWord};

QDate boundaryDate(int Kind)
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    rtl::DecodeDate(GetMonthBoundaryDate(Kind), Year, Month, Day);
    return QDate(Year, Month, Day);
}

QString shortDate(const QDate& Date)
{
    return QLocale().toString(Date, QLocale::ShortFormat);
}

QString shortDateTime(const QDateTime& Moment)
{
    return QLocale().toString(Moment, QLocale::ShortFormat);
}

} // namespace

int ParamTypeIndex(TFieldType Type)
{
    // The dialog itself gives InterBase and Firebird strings as wide strings: shown
    // again, they are "String", not a parameter without a type.
    if (Type == rtl::ftWideString)
        Type = rtl::ftString;
    // The position found here is used directly as TypeCombo's index, and the -1 for an unknown
    // type leaves the combo box without a selection.
    for (int I = 0; I < int(std::size(TypeFields)); ++I)
        if (TypeFields[I] == Type)
            return I;
    return -1;
}

TFieldType ParamTypeOfIndex(int Index, TDBDrv DBDrv)
{
    // OkBtnClick refuses to confirm without a type, so this fallback is for an index from
    // elsewhere.
    if (Index < 0 || Index >= int(std::size(TypeFields)))
        return rtl::ftBoolean;
    // With ddFB, index 7 gives ftWideString, and ParamTypeIndex turns that back into 7 the next
    // time the parameter is shown.
    if (TypeFields[Index] == rtl::ftString && (DBDrv == ddIB || DBDrv == ddFB))
        return rtl::ftWideString;
    return TypeFields[Index];
}

TParamFrm::TParamFrm(QWidget* Parent)
    : TDialogForm(Parent)
{
    setWindowTitle(ViewerText(20282));
    Label3 = MakeBoldLabel();
    Label2 = new QLabel(ViewerText(20284), this);
    TypeCombo = new QComboBox(this);
    for (const char* Name : TypeNames)
        TypeCombo->addItem(QString::fromLatin1(Name));
    // Filling an empty combo box selects its first item, which would pass for a choice of
    // "Boolean".
    TypeCombo->setCurrentIndex(-1);
    Label2->setBuddy(TypeCombo);
    Label1 = new QLabel(ViewerText(20283), this);
    ValueCombo = new QComboBox(this);
    ValueCombo->setEditable(true);
    ValueCombo->setInsertPolicy(QComboBox::NoInsert);
    ValueCombo->setMinimumWidth(233);
    // The filter watches both the combo box and its line edit, so a key is checked whichever of
    // them receives it.
    ValueCombo->installEventFilter(this);
    ValueCombo->lineEdit()->installEventFilter(this);
    Label1->setBuddy(ValueCombo);
    NullCheck = new QCheckBox(ViewerText(20285), this);
    OkBtn = MakeOkButton(QStringLiteral("OK"), false);
    CancelBtn = MakeCancelButton();
    WordTimer = new QTimer(this);
    // The word is replaced from the event loop, after the combo box has finished handling the
    // selection; changing the text inside its own signal would interfere with that.
    WordTimer->setSingleShot(true);
    WordTimer->setInterval(90);

    // activated comes only from the user's choice. Setting the index in code does not rebuild the
    // list, so the value that EditSQLParam has put in survives until FormActivate.
    connect(TypeCombo, &QComboBox::activated, this, &TParamFrm::TypeComboChange);
    // One change may send both signals; the second merely restarts the timer.
    connect(ValueCombo, &QComboBox::editTextChanged, this, &TParamFrm::ValueComboChange);
    connect(ValueCombo, &QComboBox::currentTextChanged, this, &TParamFrm::ValueComboChange);
    connect(WordTimer, &QTimer::timeout, this, &TParamFrm::ReplaceWordEntry);
    connect(NullCheck, &QCheckBox::toggled, this, &TParamFrm::NullCheckClick);
    connect(OkBtn, &QPushButton::clicked, this, &TParamFrm::OkBtnClick);

    auto* Fields = new QGridLayout;
    Fields->addWidget(Label2, 0, 0);
    Fields->addWidget(TypeCombo, 0, 1);
    Fields->addWidget(Label1, 1, 0);
    Fields->addWidget(ValueCombo, 1, 1);
    Fields->addWidget(NullCheck, 2, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label3);
    Layout->addLayout(Fields);
    Layout->addStretch(1);
    Layout->addLayout(ButtonRow({OkBtn, CancelBtn}));
}

void TParamFrm::showEvent(QShowEvent* Event)
{
    TDialogForm::showEvent(Event);
    if (Activated)
        return;
    // Set on the first show, so that showing the dialog again neither shifts it once more nor
    // rebuilds the list.
    Activated = true;
    // Consecutive prompts do not cover each other exactly.
    if (Offset)
        move(pos() + QPoint(20, 20));
    FormActivate();
}

void TParamFrm::FormActivate()
{
    if (TypeCombo->currentIndex() < 0)
        return;
    // TypeComboChange clears the box, so the value given by the caller is kept and put back. An
    // empty value is not put back, which leaves the first of the possible values standing if there
    // are any.
    const QString Kept = ValueCombo->currentText();
    TypeComboChange();
    if (!Kept.isEmpty())
        ValueCombo->setEditText(Kept);
    if (!ValueCombo->hasFocus() && ValueCombo->isEnabled())
        ValueCombo->setFocus();
}

void TParamFrm::TypeComboChange()
{
    const QString Type = TypeCombo->currentText();
    // The parameter's own values apply only to its own data type; "A;B;C" becomes three entries.
    // Once another type is chosen, the general entries below are offered instead.
    if (!SQLParam.PossibleValues.isEmpty() && FieldTypeToStr(SQLParam.Datatype) == Type) {
        ValueCombo->clear();
        ValueCombo->addItems(SQLParam.PossibleValues.split(QLatin1Char(';')));
    } else {
        ValueCombo->clear();
        ValueCombo->setEditText(QString());
        if (Type == QLatin1String("Boolean")) {
            ValueCombo->addItems({QStringLiteral("True"), QStringLiteral("False")});
        } else if (Type == QLatin1String("Date") || Type == QLatin1String("DateTime")) {
            const bool WithTime = Type == QLatin1String("DateTime");
            // Four month boundary dates come first, at midnight for DateTime, followed by three
            // words. ReplaceWordEntry recognises the words by the same text numbers, so the two
            // places must agree.
            for (int Kind = 0; Kind < 4; ++Kind) {
                const QDate Date = boundaryDate(Kind);
                ValueCombo->addItem(WithTime ? shortDateTime(QDateTime(Date, QTime(0, 0))) : shortDate(Date));
            }
            ValueCombo->addItems({WithTime ? ViewerText(20289) : ViewerText(20286), ViewerText(20287), ViewerText(20288)});
        } else if (Type == QLatin1String("Time")) {
            ValueCombo->addItem(ViewerText(20289));
        }
        // Adding the entries has selected the first one; nothing is to be proposed here, so the
        // selection and the text are cleared.
        ValueCombo->setCurrentIndex(-1);
        ValueCombo->setEditText(QString());
    }
    if (ValueCombo->count() > 0 && isVisible()) {
        ValueCombo->setFocus();
        ValueCombo->showPopup();
    }
}

void TParamFrm::ValueComboChange()
{
    // Only text equal to a list entry can be a word to replace; other typing does not start the
    // timer.
    if (ValueCombo->findText(ValueCombo->currentText(), Qt::MatchExactly) >= 0)
        WordTimer->start();
}

void TParamFrm::ReplaceWordEntry()
{
    const QString Type = TypeCombo->currentText();
    const QString Text = ValueCombo->currentText();
    // The clock is read once for all branches. On the first of a month, adding -1 day gives the
    // last day of the month before.
    const QDateTime Now = QDateTime::currentDateTime();
    QString Value;
    if (Type == QLatin1String("Date")) {
        const QDate Today = Now.date();
        if (Text == ViewerText(20286))
            Value = shortDate(Today);
        else if (Text == ViewerText(20287))
            Value = shortDate(Today.addDays(-1));
        else if (Text == ViewerText(20288))
            Value = shortDate(Today.addDays(1));
    } else if (Type == QLatin1String("DateTime")) {
        if (Text == ViewerText(20289))
            Value = shortDateTime(Now);
        else if (Text == ViewerText(20287))
            Value = shortDateTime(Now.addDays(-1));
        else if (Text == ViewerText(20288))
            Value = shortDateTime(Now.addDays(1));
    } else if (Type == QLatin1String("Time") && Text == ViewerText(20289)) {
        Value = QLocale().toString(Now.time(), QLocale::ShortFormat);
    }
    // Entries that are no words, such as "True" or a listed date, end here and stay as they are.
    if (Value.isEmpty())
        return;
    // The word is deselected before its value goes in. Should the value equal a listed date, the
    // timer runs once more and finds no word.
    ValueCombo->setCurrentIndex(-1);
    ValueCombo->setEditText(Value);
    ValueCombo->lineEdit()->selectAll();
}

bool TParamFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    if ((Watched != ValueCombo && Watched != ValueCombo->lineEdit()) || Event->type() != QEvent::KeyPress)
        return TDialogForm::eventFilter(Watched, Event);
    const QString Type = TypeCombo->currentText();
    const bool Float = Type == QLatin1String("Float");
    const bool Word = Type == QLatin1String("Word");
    // Only these four number types are filtered; for the others each key passes.
    if (!Float && !Word && Type != QLatin1String("Integer") && Type != QLatin1String("SmallInt"))
        return false;
    const QString Typed = static_cast<QKeyEvent*>(Event)->text();
    if (Typed.size() != 1)
        return false;
    const QChar Char = Typed[0];
    const ushort Code = Char.unicode();
    // Control keys pass; printable characters of the first 256 and letters are checked.
    if (!(Code >= 32 && Code <= 255 && Code != 127) && !Char.isLetter())
        return false;
    const QString Text = ValueCombo->currentText();
    const QString Point = QLocale().decimalPoint();
    // Digits always pass, a minus once and not for Word, the locale's decimal point once and only
    // for Float. With "1.5" in the box and a point as separator, a second point is refused.
    // Returning true swallows the key.
    const bool Accepted = (Char >= QLatin1Char('0') && Char <= QLatin1Char('9')) ||
                          (Char == QLatin1Char('-') && !Word && !Text.contains(QLatin1Char('-'))) ||
                          (Float && Typed == Point && !Text.contains(Point));
    return !Accepted;
}

void TParamFrm::NullCheckClick()
{
    // The text stays in the disabled box, so it is still handed back along with the null flag.
    const bool Enabled = !NullCheck->isChecked();
    ValueCombo->setEnabled(Enabled);
    if (Enabled && isVisible())
        ValueCombo->setFocus();
}

void TParamFrm::OkBtnClick()
{
    if (TypeCombo->currentIndex() < 0) {
        ShowPromptDlg(ViewerText(100), pbOK, piError);
        TypeCombo->setFocus();
        return;
    }
    accept();
}

bool EditSQLParam(QWidget* Owner, TDBDrv DBDrv, TxrSQLParam& Param)
{
    TParamFrm Dialog(Owner);
    Dialog.SQLParam = Param;
    // Index 0 is shown as number 1 and opens unshifted, index 1 as number 2 and opens shifted,
    // index 2 unshifted again.
    Dialog.Offset = (Param.Index + 1) % 2 == 0;
    Dialog.setWindowTitle(Dialog.windowTitle() + QStringLiteral(" (") + QString::number(Param.Index + 1) +
                          QStringLiteral("): ") + Param.Name);
    Dialog.Label3->setText(Param.PromptText);
    Dialog.ValueCombo->setEditText(Param.Value);
    if (Dialog.TypeCombo->currentIndex() < 0)
        Dialog.TypeCombo->setCurrentIndex(ParamTypeIndex(Param.Datatype));
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    // Param is written only from here on, after the confirmation.
    Param.Value = Dialog.ValueCombo->currentText();
    Param.Datatype = ParamTypeOfIndex(Dialog.TypeCombo->currentIndex(), DBDrv);
    Param.IsNull = Dialog.NullCheck->isChecked();
    return true;
}
