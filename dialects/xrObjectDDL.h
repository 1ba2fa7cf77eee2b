#pragma once
// The shape that the object DDL generators of every server family take: the object
// being scripted with what the prologue made of it, a table from object type to the
// family's branch, the prologue that every generator runs before its branch, and the
// entries' check whether a TABLE is a view, with the family's queries as data.

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <span>

namespace rtl {
class TStringList;
}

// One object being scripted: the request and what the prologue made of it. Each
// family's working values derive from it.
struct TDDLObject {
    TDDLObject(rtl::TDataSet& ObjectDataset, const TObjectDDLRequest& ObjectRequest)
        : Dataset(ObjectDataset), Request(ObjectRequest)
    {
    }
    rtl::TDataSet& Dataset;
    const TObjectDDLRequest& Request;
    // The type as the family's branch table knows it.
    QString ObjectType;
    // The target is the source: no data is copied, and catalog names are kept. Each
    // family compares the names by its own rule.
    bool SameName = false;

    bool On(bool TDDLOptions::*Switch) const { return DDLOptionOn(Request.Options, Switch); }
    // Appends NAME=VALUE when the caller gave a list.
    void Attribute(const QString& Name, const QString& Value) const;
};

// How a family reads the object type it is asked for: Oracle, InterBase and Firebird
// in upper case, the others as given, letter case and all.
enum class TObjectTypeCase { AsGiven, Upper };

// The type a generator scripts: in the family's case, and a VIEW as a TABLE when the
// options ask for ViewAsTable.
QString DDLObjectType(const TObjectDDLRequest& Request, TObjectTypeCase Case);

// One row of a family's table from object type to branch; a last row without a type
// takes every other type.
template <class TObject>
struct TDDLBranch {
    const char16_t* ObjectType;
    QString (*Script)(TObject& Object);
};

// A family's generator: how it reads the type, its branches by type, and the step
// that prepares the names (split, quoted, SameName) before a branch runs.
template <class TObject>
struct TDDLGenerator {
    TObjectTypeCase TypeCase;
    std::span<const TDDLBranch<TObject>> Branches;
    void (*PrepareNames)(TObject& Object);
};

template <class TObject>
const TDDLBranch<TObject>* FindBranch(const TDDLGenerator<TObject>& Generator, const QString& ObjectType)
{
    for (const TDDLBranch<TObject>& branch : Generator.Branches)
        if (!branch.ObjectType || ObjectType == QStringView(branch.ObjectType))
            return &branch;
    return nullptr;
}

// The prologue of every generator, then the branch of the type. A type without a
// branch has no script, and no query is sent for it.
template <class TObject>
QString GenerateObjectDDL(TObject& Object, const TDDLGenerator<TObject>& Generator)
{
    Object.ObjectType = DDLObjectType(Object.Request, Generator.TypeCase);
    const TDDLBranch<TObject>* branch = FindBranch(Generator, Object.ObjectType);
    if (!branch)
        return {};
    Generator.PrepareNames(Object);
    return branch->Script(Object);
}

// An object that the catalog does not hold under the name asked for has no script: the
// caller is told so, with the type and the name as the generator looked them up,
// instead of being handed an empty script.
[[noreturn]] void RaiseObjectNotFound(const QString& ObjectType, const QString& Name);

// The queries of an entry's check whether a TABLE is a view: a row of ViewSQL makes it
// one; where TableSQL is given, only when that finds no table of the name.
struct TViewProbe {
    QString TableSQL;
    QString ViewSQL;
    TBoundParams Params;
};

// "VIEW" when ObjectType is "TABLE" and the probe finds a view, with the attribute
// line TYPE=VIEW set (replacing one before); otherwise ObjectType as it is. A failing
// query leaves the type as it was (the entries run the generator all the same); a
// failed connection reaches the caller.
QString TableOrView(rtl::TDataSet& Dataset, const QString& ObjectType, const TViewProbe& Probe,
                    rtl::TStringList* Attributes);
