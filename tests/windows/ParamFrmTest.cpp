/*
 * Drives the query parameter dialog as a user would and checks what ends up in the TxrSQLParam.
 * Each test builds a parameter, hands edit() a callback that types, clicks and closes the dialog,
 * then looks at the result and the parameter. The callback runs inside the dialog's own modal
 * loop, so what it reads from the widgets is copied to locals and compared after edit() has
 * returned. Prompts go to a handler that stores their text in Messages and answers at once, so no
 * message box waits for a person.
 */
#include "WidgetsApplication.h"

#include "viewer/core/UIServices.h"
#include "viewer/windows/ParamFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ParamDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C locale fixes the short date format the tests compare with, whatever the machine is
        // set to.
        QLocale::setDefault(QLocale::c());
        SetUnattendedMode(false);
        // A prompt raised by the OK button arrives while the callback is still inside click().
        // Answering mrOk at once lets that click return. The text is kept and the other arguments
        // are ignored.
        SetPromptDlgHandler([this](const QString& Msg, int, int, int, const QString&) {
            Messages << Msg;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The handler captures this, so it has to go before the fixture does.
        SetPromptDlgHandler(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Runs EditSQLParam; Answer gets the dialog once it shows and must close it.
    bool edit(TxrSQLParam& Param, TDBDrv DBDrv, const std::function<void(TParamFrm&)>& Answer)
    {
        // Queued before EditSQLParam blocks; the timer fires once the dialog's modal loop runs.
        // Capturing by reference works because this function does not return until that loop has
        // ended.
        QTimer::singleShot(0, [&] {
            if (auto* Dialog = dynamic_cast<TParamFrm*>(QApplication::activeModalWidget()))
                Answer(*Dialog);
        });
        return EditSQLParam(nullptr, DBDrv, Param);
    }

    QStringList Messages;
};

// Index counts from zero: 0 shows in the dialog's title as "(1)".
TxrSQLParam parameter(const QString& Name, int Index, TFieldType Type, const QString& Value)
{
    TxrSQLParam Param;
    Param.Name = Name;
    Param.Index = Index;
    Param.Datatype = Type;
    Param.Value = Value;
    Param.PromptText = QStringLiteral("Customer number");
    return Param;
}

QStringList offeredValues(const QComboBox* Values)
{
    QStringList Result;
    for (int I = 0; I < Values->count(); ++I)
        Result << Values->itemText(I);
    return Result;
}

// Typed is the key sequence sent to the value box, Value what the parameter must hold after OK.
struct TypedCase {
    TFieldType Type;
    const char* Typed;
    const char* Value;
};

TEST_F(ParamDialog, NumberTypesTakeOnlyTheirCharacters)
{
    // A signed type keeps one minus wherever it is typed: "7x-" gives "7-", and the second minus
    // of "-1a2-3.5 " is dropped with the letter, point and space. A float also keeps its first
    // point, so "-1.2.5e" gives "-1.25". ftWord keeps digits alone.
    const TypedCase Cases[] = {
        {rtl::ftInteger, "-1a2-3.5 ", "-1235"},
        {rtl::ftSmallint, "7x-", "7-"},
        {rtl::ftFloat, "-1.2.5e", "-1.25"},
        {rtl::ftWord, "-7 8.", "78"},
        {rtl::ftString, "-a b.", "-a b."},
    };
    for (const TypedCase& Case : Cases) {
        SCOPED_TRACE(FieldTypeToStr(Case.Type).toStdString());
        TxrSQLParam Param = parameter(QStringLiteral("ID"), 0, Case.Type, QString());
        QString Title;
        const bool Confirmed = edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
            Title = Dialog.windowTitle();
            QTest::keyClicks(Dialog.ValueCombo, QString::fromUtf8(Case.Typed));
            Dialog.OkBtn->click();
        });
        EXPECT_TRUE(Confirmed);
        EXPECT_EQ(Title, QStringLiteral("Query parameter (1): ID"));
        EXPECT_EQ(Param.Value, QString::fromUtf8(Case.Value));
        EXPECT_EQ(Param.Datatype, Case.Type);
        EXPECT_FALSE(Param.IsNull);
    }
}

TEST_F(ParamDialog, CancelLeavesTheParameterAlone)
{
    TxrSQLParam Param = parameter(QStringLiteral("CITY"), 1, rtl::ftString, QStringLiteral("Lviv"));
    // The dialog opens with the null box unchecked although IsNull is set, so IsNull still being
    // true afterwards shows that Cancel wrote nothing back.
    Param.IsNull = true;
    QString Shown;
    bool NullChecked = true;
    const bool Confirmed = edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
        Shown = Dialog.ValueCombo->currentText();
        NullChecked = Dialog.NullCheck->isChecked();
        // Changes the text first, so the old value at the end is due to Escape and not to an
        // untouched box.
        QTest::keyClicks(Dialog.ValueCombo, QStringLiteral("x"));
        QTest::keyClick(Dialog.ValueCombo, Qt::Key_Escape);
    });
    EXPECT_FALSE(Confirmed);
    EXPECT_EQ(Shown, QStringLiteral("Lviv"));
    EXPECT_FALSE(NullChecked);
    EXPECT_EQ(Param.Value, QStringLiteral("Lviv"));
    EXPECT_TRUE(Param.IsNull);
    EXPECT_EQ(Param.Datatype, rtl::ftString);
}

TEST_F(ParamDialog, StringsAreWideForInterBaseAndFirebird)
{
    const std::pair<TDBDrv, TFieldType> Cases[] = {
        {ddFB, rtl::ftWideString}, {ddIB, rtl::ftWideString}, {ddPGSQL, rtl::ftString}, {ddUnknown, rtl::ftString}};
    // The first pass may turn ftString into ftWideString; the second starts from that result,
    // which the type list must still show as "String".
    for (const auto& [DBDrv, Expected] : Cases) {
        TxrSQLParam Param = parameter(QStringLiteral("NAME"), 0, rtl::ftString, QStringLiteral("Ann"));
        EXPECT_TRUE(edit(Param, DBDrv, [](TParamFrm& Dialog) { Dialog.OkBtn->click(); }));
        EXPECT_EQ(Param.Datatype, Expected);
        // Asked again, the type it gave is shown and kept (without one, OK would wait
        // on its message: the test cancels instead and fails).
        QString Shown;
        EXPECT_TRUE(edit(Param, DBDrv, [&](TParamFrm& Dialog) {
            Shown = Dialog.TypeCombo->currentText();
            if (Shown.isEmpty())
                Dialog.CancelBtn->click();
            else
                Dialog.OkBtn->click();
        }));
        EXPECT_EQ(Shown, QStringLiteral("String"));
        EXPECT_EQ(Param.Datatype, Expected);
    }
}

TEST_F(ParamDialog, NullValueDisablesTheValue)
{
    TxrSQLParam Param = parameter(QStringLiteral("ID"), 0, rtl::ftInteger, QStringLiteral("5"));
    bool ValueEnabled = true;
    EXPECT_TRUE(edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
        Dialog.NullCheck->click();
        ValueEnabled = Dialog.ValueCombo->isEnabled();
        Dialog.OkBtn->click();
    }));
    EXPECT_FALSE(ValueEnabled);
    EXPECT_TRUE(Param.IsNull);
    // Null does not erase the value: "5" stays beside IsNull.
    EXPECT_EQ(Param.Value, QStringLiteral("5"));
}

TEST_F(ParamDialog, WithoutADataTypeOkAsksForOne)
{
    TxrSQLParam Param = parameter(QStringLiteral("P"), 0, rtl::ftUnknown, QStringLiteral("1"));
    bool OpenAfterOk = false;
    const bool Confirmed = edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
        Dialog.OkBtn->click();
        // Read between the two clicks, as the second OK closes the dialog.
        OpenAfterOk = Dialog.isVisible();
        Dialog.TypeCombo->setCurrentIndex(4);
        Dialog.OkBtn->click();
    });
    EXPECT_TRUE(OpenAfterOk);
    EXPECT_TRUE(Confirmed);
    EXPECT_EQ(Messages, QStringList({QStringLiteral("Data type required.")}));
    EXPECT_EQ(Param.Datatype, rtl::ftFloat);
}

TEST_F(ParamDialog, DatesOfferTheMonthBoundariesAndWordsBecomeDates)
{
    const QDate Today = QDate::currentDate();
    const QDate FirstOfMonth(Today.year(), Today.month(), 1);
    // addMonths crosses the year: from 1 January it gives 1 December of the year before.
    const QDate FirstOfPrevious = FirstOfMonth.addMonths(-1);
    // On 15 March the list is 1 March, 31 March, 1 February, the last of February, then the three
    // words.
    const QStringList Expected = {
        QLocale::c().toString(FirstOfMonth, QLocale::ShortFormat),
        QLocale::c().toString(FirstOfMonth.addMonths(1).addDays(-1), QLocale::ShortFormat),
        QLocale::c().toString(FirstOfPrevious, QLocale::ShortFormat),
        QLocale::c().toString(FirstOfMonth.addDays(-1), QLocale::ShortFormat),
        QStringLiteral("Today"), QStringLiteral("Yesterday"), QStringLiteral("Tomorrow")};
    TxrSQLParam Param = parameter(QStringLiteral("FROM"), 0, rtl::ftDate, QString());
    QStringList Offered;
    EXPECT_TRUE(edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
        Offered = offeredValues(Dialog.ValueCombo);
        Dialog.ValueCombo->hidePopup();
        // Entries 0 to 3 are dates and 4 is "Today", so 5 is "Yesterday".
        Dialog.ValueCombo->setCurrentIndex(5);
        // The word gives way to its date a moment after it was picked.
        const QString Yesterday = QLocale::c().toString(Today.addDays(-1), QLocale::ShortFormat);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.ValueCombo->currentText() == Yesterday; }, 10000));
        Dialog.OkBtn->click();
    }));
    EXPECT_EQ(Offered, Expected);
    EXPECT_EQ(Param.Value, QLocale::c().toString(Today.addDays(-1), QLocale::ShortFormat));
}

TEST_F(ParamDialog, PossibleValuesSplitAtSemicolonsOnly)
{
    TxrSQLParam Param = parameter(QStringLiteral("REGION"), 0, rtl::ftString, QString());
    // The comma and the spaces around South are part of the values, so this makes three entries.
    Param.PossibleValues = QStringLiteral("North; South ;East,West");
    QStringList Offered;
    EXPECT_TRUE(edit(Param, ddPGSQL, [&](TParamFrm& Dialog) {
        Offered = offeredValues(Dialog.ValueCombo);
        Dialog.ValueCombo->hidePopup();
        Dialog.ValueCombo->setCurrentIndex(1);
        Dialog.OkBtn->click();
    }));
    EXPECT_EQ(Offered, QStringList({QStringLiteral("North"), QStringLiteral(" South "), QStringLiteral("East,West")}));
    EXPECT_EQ(Param.Value, QStringLiteral(" South "));
}

} // namespace
