// The name routines and statement builders of the dialect services, each by its own
// name with its arguments in order; out values are printed TAB-separated and DDL
// options are given as switch names (see DialectProbeArgs.h).

#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

using probe::ddlOptionsArg;
using probe::optionsPtr;

// ---- Oracle ----
XRPROBE(OraNeedsQuoting) { return OraNeedsQuoting(args.text(0)); }
// The probe and the routine it calls share one name, so renaming the routine renames the probe
// that callers ask for.
XRPROBE(OraQuoteName) { return OraQuoteName(args.text(0), args.boolean(1)); }
// Name, default owner, unquote: object, owner.
XRPROBE(OraSplitObjectName)
{
    // The routine hands its parts back through these variables, and the returned list fixes the
    // printed order. Both start as null strings, so a part the routine leaves alone prints as
    // empty text.
    QString object, owner;
    OraSplitObjectName(args.text(0), args.text(1), args.boolean(2), object, owner);
    return QStringList{object, owner};
}
XRPROBE(OraSafeName) { return OraSafeName(args.text(0)); }
XRPROBE(OraNormalizeIdentifier) { return OraNormalizeIdentifier(args.text(0)); }
XRPROBE(OraDropStatement)
{
    // Arguments keep the parameter order of the routine, so the switch names stand at 2, ahead of
    // the last text at 3. A caller without options still has to hold place 2, or the last text
    // would be read as switch names.
    const auto options = ddlOptionsArg(args, 2);
    return OraDropStatement(args.text(0), args.text(1), optionsPtr(options), args.text(3));
}
XRPROBE(OraSchedulerDropJobBlock) { return OraSchedulerDropJobBlock(args.text(0), args.text(1)); }
XRPROBE(OraCommentOnTable)
{
    return OraCommentOnTable(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4));
}

// ---- InterBase and Firebird ----
XRPROBE(IBMakeSafeName) { return IBMakeSafeName(args.text(0)); }
XRPROBE(IBPrivilegeName) { return IBPrivilegeName(args.text(0)); }
XRPROBE(IBNormalizeTypeName) { return IBNormalizeTypeName(args.text(0)); }
// The Firebird probes take the same single name as their InterBase counterparts, so one argument
// list can be given to both and the two outputs compared.
XRPROBE(FBMakeSafeName) { return FBMakeSafeName(args.text(0)); }
XRPROBE(FBPrivilegeName) { return FBPrivilegeName(args.text(0)); }
XRPROBE(FBNormalizeTypeName) { return FBNormalizeTypeName(args.text(0)); }

// ---- SQL Server ----
XRPROBE(MSSQLMakeIdentifier) { return MSSQLMakeIdentifier(args.text(0)); }
XRPROBE(MSSQLSafeName) { return MSSQLSafeName(args.text(0)); }
XRPROBE(MSSQLNeedsQuoting) { return MSSQLNeedsQuoting(args.text(0)); }
// A second text comes before the flag here, so the flag is argument 2, while OraQuoteName has it
// at 1. The MySQL and PostgreSQL quoting probes use this same layout.
XRPROBE(MSSQLQuoteName) { return MSSQLQuoteName(args.text(0), args.text(1), args.boolean(2)); }
// Name, schema, unquote (no dataset): object, schema, database.
XRPROBE(MSSQLSplitObjectName)
{
    QString object, schema, database;
    // The null pointer stands in the dataset's place, so there is no connection to ask. The
    // routine has only the name, the given schema and the flag to work from, and the probe needs
    // no engine, driver or database arguments.
    MSSQLSplitObjectName(args.text(0), args.text(1), nullptr, args.boolean(2), object, schema, database);
    return QStringList{object, schema, database};
}
// Qualified name, object, schema, comment, separator, drop, update (no dataset).
XRPROBE(MSSQLTableCommentStatement)
{
    // The null dataset takes a parameter place but no probe argument. From there on the probe
    // index is one behind the parameter position: counting from 0, argument 5 (drop) fills
    // parameter 6 and argument 6 (update) fills parameter 7.
    return MSSQLTableCommentStatement(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4), nullptr,
                                      args.boolean(5), args.boolean(6));
}
// Qualified name, object, schema, column, comment, separator, drop, update.
XRPROBE(MSSQLColumnCommentStatement)
{
    // The column name adds one text to the table form, so the null dataset is parameter 6 and the
    // flags at arguments 6 and 7 fill parameters 7 and 8.
    return MSSQLColumnCommentStatement(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4),
                                       args.text(5), nullptr, args.boolean(6), args.boolean(7));
}
XRPROBE(MSSQLDropStatement)
{
    const auto options = ddlOptionsArg(args, 2);
    return MSSQLDropStatement(args.text(0), args.text(1), optionsPtr(options), args.text(3));
}

// ---- MySQL ----
XRPROBE(MySQLMakeIdentifier) { return MySQLMakeIdentifier(args.text(0)); }
XRPROBE(MySQLSafeName) { return MySQLSafeName(args.text(0)); }
XRPROBE(MySQLNeedsQuoting) { return MySQLNeedsQuoting(args.text(0)); }
XRPROBE(MySQLQuoteName) { return MySQLQuoteName(args.text(0), args.text(1), args.boolean(2)); }
// Name, database, unquote (no dataset): object, database, leftmost part.
XRPROBE(MySQLSplitObjectName)
{
    QString object, database, leftmost;
    // The third value is the leftmost part, not a database as in the SQL Server and PostgreSQL
    // probes; here the database comes second. Code that reads the printed fields by position must
    // allow for this.
    MySQLSplitObjectName(args.text(0), args.text(1), nullptr, args.boolean(2), object, database, leftmost);
    return QStringList{object, database, leftmost};
}
XRPROBE(MySQLTableCommentStatement)
{
    return MySQLTableCommentStatement(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4));
}
XRPROBE(MySQLDropStatement)
{
    const auto options = ddlOptionsArg(args, 2);
    return MySQLDropStatement(args.text(0), args.text(1), optionsPtr(options), args.text(3));
}
XRPROBE(MySQLIfNotExists)
{
    // The options are the only input, so the switch names start at argument 0.
    const auto options = ddlOptionsArg(args, 0);
    return MySQLIfNotExists(optionsPtr(options));
}

// ---- PostgreSQL ----
XRPROBE(PGNeedsQuoting) { return PGNeedsQuoting(args.text(0)); }
XRPROBE(PGQuoteName) { return PGQuoteName(args.text(0), args.text(1), args.boolean(2)); }
XRPROBE(PGRoleNeedsQuoting) { return PGRoleNeedsQuoting(args.text(0)); }
// The role routines take the name alone, with no counterpart to the second text and flag of
// PGQuoteName.
XRPROBE(PGQuoteRoleName) { return PGQuoteRoleName(args.text(0)); }
XRPROBE(PGSafeName) { return PGSafeName(args.text(0)); }
// Name, default schema, unquote (no dataset): object, schema, database.
XRPROBE(PGSplitObjectName)
{
    QString object, schema, database;
    // Argument 1 supplies a default for the schema only. No argument gives a database, and with a
    // null dataset there is no connection to ask for one.
    PGSplitObjectName(args.text(0), args.text(1), nullptr, args.boolean(2), object, schema, database);
    return QStringList{object, schema, database};
}
// Job id, object name, object type, options, terminator, foreign.
XRPROBE(PGDropStatement)
{
    // Three texts come before the options here, so the switch names are at 3, not at 2 as in the
    // other drop probes, and the terminator and the foreign flag move to 4 and 5.
    const auto options = ddlOptionsArg(args, 3);
    return PGDropStatement(args.text(0), args.text(1), args.text(2), optionsPtr(options), args.text(4),
                           args.boolean(5));
}
XRPROBE(PGIfNotExists)
{
    const auto options = ddlOptionsArg(args, 0);
    return PGIfNotExists(optionsPtr(options));
}
XRPROBE(PGCommentStatement)
{
    return PGCommentStatement(args.text(0), args.text(1), args.text(2), args.text(3), args.text(4), args.text(5));
}
XRPROBE(PGCronUnscheduleStatement) { return PGCronUnscheduleStatement(args.text(0), args.text(1)); }
XRPROBE(PGPublishOption)
{
    // Designated initializers have to follow the declaration order of the members, so the argument
    // order is tied to that of the struct. True, False, True, False sets Insert and Delete and
    // clears the other two.
    return PGPublishOption({.Insert = args.boolean(0),
                            .Update = args.boolean(1),
                            .Delete = args.boolean(2),
                            .Truncate = args.boolean(3)});
}
XRPROBE(PGForeignKeyActionText) { return PGForeignKeyActionText(args.text(0)); }
XRPROBE(PGFormatRoutineSignature) { return PGFormatRoutineSignature(args.text(0)); }
