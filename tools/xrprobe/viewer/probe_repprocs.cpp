// The report run's values that need no database: query parameters from system names,
// a command-line run's connection overrides, and the display test of the start-up.

#include "database/xrDBConnection.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/ViewerStartUp.h"

// (name): the data type and value of a system name ("<<SYSTEM_YEAR>>"...), or "not found".
XRPROBE(GetSystemVariableValue)
{
    TFieldType type = rtl::ftUnknown;
    QString value;
    if (!GetSystemVariableValue(args.text(0), type, value))
        return QStringLiteral("not found");
    return FieldTypeToStr(type) + u' ' + value;
}

// (arguments joined by blanks, user name, password): the connection parameters a
// template with name "n", database "d", server "s" and port "1" gets, name=value per
// changed parameter.
XRPROBE(ApplyConnectionOverrides)
{
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
    const TConnectionParameter kept[] = {cprName, cprDatabase, cprServer, cprPort, cprUserName, cprPassword};
    const QStringList before = {QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("1"),
                                QString(), QString()};
    for (int i = 0; i < 6; ++i)
        attrs.SetParamValue(kept[i], before[i]);
    TRunOptions options;
    options.UserName = args.text(1);
    options.Password = args.text(2);
    ApplyConnectionOverrides(attrs, options, args.text(0).split(u' ', Qt::SkipEmptyParts));
    const QStringList names = {QStringLiteral("Name"), QStringLiteral("Database"), QStringLiteral("Server"),
                               QStringLiteral("Port"), QStringLiteral("User_Name"), QStringLiteral("Password")};
    probe::Lines out;
    for (int i = 0; i < 6; ++i)
        if (attrs.GetParamValue(kept[i]) != before[i])
            out.add(QStringList{names[i] + u'=' + attrs.GetParamValue(kept[i])});
    return out;
}

// (DISPLAY, WAYLAND_DISPLAY): whether the program has a display ("True") or runs on
// the offscreen platform ("False").
XRPROBE(DisplayAvailable)
{
    return DisplayAvailable(args.text(0).toLocal8Bit(), args.text(1).toLocal8Bit()) ? QStringLiteral("True")
                                                                                      : QStringLiteral("False");
}
