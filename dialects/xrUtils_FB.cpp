/*
 * Passes Firebird calls on to the InterBase family's routines, naming the Firebird family where
 * the routine takes one and calling the plain InterBase routine where it does not. Only the engine
 * version probe and the test built on it have code of their own.
 */
#include "dialects/xrUtils_FB.h"

#include "dialects/xrDialectQuery.h"
#include "dialects/xrUtils_IB.h"
#include "xrcommon/xrUtils.h"

QString FBMakeSafeName(const QString& Name)
{
    return IBMakeSafeName(Name);
}

QString FBPrivilegeName(const QString& Letter)
{
    return IBPrivilegeName(Letter);
}

QString FBNormalizeTypeName(const QString& TypeName)
{
    return IBNormalizeTypeName(TypeName);
}

QString FBGetEngineVersion(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset,
                           QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database;"), {},
                           TTrim::Right);
}

bool FBIsVersion3OrLater(rtl::TDataSet& Dataset)
{
    // The probe opens and closes the dataset it is given, so it must run before the caller opens
    // its own query there, as IBFamilyGetTableColDefs does.
    const QString version = FBGetEngineVersion(Dataset);
    // "3.0.11" gives 3 and passes, "2.5.9" gives 2 and does not. A wrong yes would make the column
    // query name RDB$IDENTITY_TYPE, which older catalogs lack.
    return !version.isEmpty() && GetMajorVersion(version) >= 3;
}

QString FBColumnTypeText(const TIBColumnType& Column)
{
    return IBFamilyColumnTypeText(Column, TIBFamily::Firebird);
}

QString FBGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                          QStringList* ColumnNames)
{
    return IBFamilyGetTableColDefs(Dataset, TableName, ColDefs, ColumnNames, TIBFamily::Firebird);
}

QString FBGetTableConstraints(rtl::TDataSet& Dataset, const TIBConstraintRequest& Request,
                              TDBConstraintAttrs* Constraints)
{
    return IBGetTableConstraints(Dataset, Request, Constraints);
}

QString FBGetTableIndexes(rtl::TDataSet& Dataset, const TIBIndexRequest& Request, TDBIndexAttrs* Indexes)
{
    return IBGetTableIndexes(Dataset, Request, Indexes);
}

QString FBGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    return IBFamilyGenerateObjectDDL(Dataset, Request, TIBFamily::Firebird);
}

QString FBGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    return IBFamilyGetObjectDDL(Dataset, Request, TIBFamily::Firebird);
}
