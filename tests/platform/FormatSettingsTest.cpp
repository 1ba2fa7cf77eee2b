/*
 * Checks that a scoped change to the shared format settings is undone when an exception leaves the
 * scope, that a settings field can be set from text by its name, and that exceptions report their
 * class name and message when caught as a base class.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(FormatSettings, ScopeRestoresOnException)
{
    const QChar before = FormatSettings().DecimalSeparator;
    try {
        // Has to exist before the separator is changed: it is destroyed while the throw unwinds
        // the block, and that is what brings the old separator back.
        ScopedFormatSettings scope;
        FormatSettings().DecimalSeparator = u'#';
        throw EConvertError(QStringLiteral("x"));
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, before);
}

TEST(FormatSettings, SetFieldByName)
{
    TFormatSettings s;
    EXPECT_TRUE(SetFormatSettingsField(s, QStringLiteral("DecimalSeparator"), QStringLiteral(",")));
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_TRUE(SetFormatSettingsField(s, QStringLiteral("ShortDayNames"),
                                       QStringLiteral("Нд,Пн,Вт,Ср,Чт,Пт,Сб")));
    EXPECT_EQ(s.ShortDayNames[1], QStringLiteral("Пн"));
    // A name list of the wrong length, a separator of two characters and an unknown field are
    // answered with false, not with an exception.
    EXPECT_FALSE(SetFormatSettingsField(s, QStringLiteral("ShortDayNames"), QStringLiteral("a,b")));
    EXPECT_FALSE(SetFormatSettingsField(s, QStringLiteral("DecimalSeparator"), QStringLiteral("ab")));
    EXPECT_FALSE(SetFormatSettingsField(s, QStringLiteral("NoSuchField"), QStringLiteral("1")));
}

TEST(Exceptions, ClassNamesAndHierarchy)
{
    try {
        throw EZeroDivide(QString::fromLatin1(msg::ZeroDivide));
    } catch (const EMathError& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EZeroDivide"));
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    try {
        RaiseConvertError(msg::InvalidInteger, QStringLiteral("12x"));
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12x' is not a valid integer value"));
    }
}
