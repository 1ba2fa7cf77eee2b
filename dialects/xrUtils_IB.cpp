#include "dialects/xrUtils_IB.h"

#include "dialects/xrDialectNames.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QHash>

// Both members of the family test reserved words with the InterBase list.
QString IBMakeSafeName(const QString& Name)
{
    return MakeSafeName(Name, u'T', rtl::UpperCase, ddIB, u"$");
}

QString IBPrivilegeName(const QString& Letter)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("R"), QStringLiteral("REFERENCES")}, {QStringLiteral("I"), QStringLiteral("INSERT")},
        {QStringLiteral("U"), QStringLiteral("UPDATE")},     {QStringLiteral("D"), QStringLiteral("DELETE")},
        {QStringLiteral("S"), QStringLiteral("SELECT")},     {QStringLiteral("X"), QStringLiteral("EXECUTE")}};
    return words.value(Letter);
}

QString IBNormalizeTypeName(const QString& TypeName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("DOUBLE"), QStringLiteral("DOUBLE PRECISION")},
        {QStringLiteral("VARYING"), QStringLiteral("VARCHAR")},
        {QStringLiteral("SHORT"), QStringLiteral("SMALLINT")},
        {QStringLiteral("LONG"), QStringLiteral("INTEGER")},
        {QStringLiteral("TEXT"), QStringLiteral("CHAR")},
        {QStringLiteral("DATE"), QStringLiteral("DATE /*TIMESTAMP*/")}};
    const QString upper = rtl::UpperCase(TypeName);
    return names.value(upper, upper);
}
