#pragma once
// The shared database types and their stored key texts: database kinds, engines,
// kinds of database names and connection parameters, with their readers and writers
// and the classification questions about a database kind; and the records that carry
// column definitions, object attributes and query parameters between the layers.
// The enumerations are stored by their texts, never by ordinal, but the ordinals are
// fixed because the classification rules are written in terms of them.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrStrUtils.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

using rtl::TFieldType;

namespace rtl {
class TStream;
class TStringList;
}

// ---- Database kinds and key texts ------------------------------------------------

enum TDBDrv : int {
    ddBdeStd, ddUnknown, ddDBASE, ddPDOX, ddASCII, ddTXT, ddHTML, ddSQL, ddACCESS, ddIB,
    ddFB, ddPGSQL, ddRedshift, ddIngres, ddSQLBase, ddPervasive, ddORA, ddMSSQL, ddMSSQLCE, ddMYSQL,
    ddMariaDB, ddSYBASE, ddINFORMIX, ddDB2, ddSQLite, ddDBISAM, ddAbsDB, ddTeradata, ddSQLAnywhere,
    ddAdvantageDB, ddLotus, ddExcelXlsx, ddExcelXML, ddExcel, ddExcelOLE, ddSylk, ddOds, ddWordOLE,
    ddXML, ddCSV, ddDBASESimple, ddFoxPro, ddVFoxPro, ddRTF, ddPDF, ddJSON, ddCustom
};
inline constexpr int DBDrvCount = ddCustom + 1;

enum TDbEngine : int { dbtADO, dbtFireDAC, dbtIB, dbtBDE, dbtFileSystem, dbtUnknown };

enum TDbKind : int { dntFile, dntFolder, dntAlias, dntConString, dntUnknown };

enum TConnectionParameter : int {
    cprUnknown, cprDatabase, cprServer, cprPort, cprApplication, cprCharSet, cprUserName,
    cprPassword, cprOSAuthent, cprCompress, cprPassKey, cprVendorLib, cprVendorHomePath,
    cprProtocol, cprAuthMode, cprSystemDB, cprReadOnly, cprOpenMode, cprStringFormat,
    cprSharedCache, cprLockingMode, cprSynchronous, cprForeignKeys, cprGUIDFormat,
    cprDateTimeFormat, cprExtensions, cprSQLiteAdvanced, cprMetaDefCatalog, cprBusyTimeout,
    cprEncrypt, cprNewPassword, cprDriverID, cprName, cprNameAlt, cprDbType, cprDbEngine,
    cprDbKind, cprConnectionString, cprTableNames, cprSchemaFiles, cprSQLFiles, cprReportFiles,
    cprSpecificFormat, cprScriptSeparator, cprTemporary, cprUnknownFormat, cprDataSource
};
inline constexpr int ConnectionParameterCount = cprDataSource + 1;

QString DBDrvToStr(TDBDrv Drv);
QString DBDrvToDisplayName(TDBDrv Drv);
TDBDrv StrToDBDrv(const QString& Text);
QString DbEngineToStr(TDbEngine Engine);
TDbEngine StrToDbEngine(const QString& Text);
QString DbKindToStr(TDbKind Kind);
TDbKind StrToDbKind(const QString& Text);
QString ConnectionParameterToStr(TConnectionParameter Parameter);
TConnectionParameter StrToConnectionParameter(const QString& Text);
void ExtractDbKindPrefix(QString& DatabaseName, TDbKind& Kind);

QString FieldTypeToStr(TFieldType FieldType);
TFieldType SQLTypeToFieldType(const QString& SQLType, TDBDrv Drv);
bool SQLTypeTakesSize(TDBDrv Drv, const QString& SQLType);
bool IsStringFieldType(TFieldType FieldType);

bool IsSQLDBDrv(TDBDrv Drv);
bool IsDatabaseDBDrv(TDBDrv Drv);
bool IsReadOnlyDBDrv(TDBDrv Drv);
bool DBDrvNeedsUserName(TDBDrv Drv);
bool DBDrvHasSchemas(TDBDrv Drv);
bool DBDrvSupportsWithClause(TDBDrv Drv);
bool DBDrvHasColumnComments(TDBDrv Drv);
// 0: a name that differs from its lower-case form needs quotes; 1: from its upper-case
// form; 2: letter case never forces quotes.
int GetIdentifierCase(TDBDrv Drv);
TQuoteStyle GetIdentifierQuoteStyle(TDBDrv Drv, int ObjectKind);

// A text as a string literal of the kind's SQL: quotes doubled, and backslashes made
// literal where the kind's strings read them as escapes (MySQL, MariaDB, Redshift;
// PostgreSQL through its E'' form, which reads the same whatever the server's setting).
// The one escaper of every literal that SQL text or a script carries.
QString SQLStringLiteral(const QString& Text, TDBDrv Drv);

// ---- Sequence options and default literals -------------------------------------------

// The eight options of an identity column or a sequence, each empty when not given;
// Order and Cycle are "N" (or empty) for no and any other text for yes.
struct TSequenceOptions {
    QString MinValue;
    QString MaxValue;
    QString Increment;
    QString Start;
    QString Restart;
    QString Cache;
    QString Order;
    QString Cycle;

    bool IsEmpty() const;
};

// The options as Name + Separator + value items ("MINVALUE", "MAXVALUE", "INCREMENT",
// "START", "RESTART", "CACHE", "ORDER", "CYCLE", in this order, only those given),
// joined by ", " or, with LineBreaks, by CR LF. The column readers use " = ".
QString SequenceOptionsToStr(const TSequenceOptions& Options, const QString& Separator, bool LineBreaks);
// Reads that text back: blanks removed, items split as a comma text (commas and line
// breaks), names compared in upper case, the first item of a name winning.
TSequenceOptions StrToSequenceOptions(const QString& Text);
TSequenceOptions ParseSequenceOptionList(const rtl::TStringList& Items);
// The option clause of a database kind, without leading or trailing blank: Firebird's
// START WITH / RESTART WITH, SQL Server's "seed, step", nothing for MySQL, and the
// MINVALUE ... CACHE clause of Oracle, PostgreSQL and the rest.
QString SequenceOptionsToDDL(const QString& Text, TDBDrv Drv);
// Where a default's text comes from: the catalog of the kind it is written for, or
// another kind's reader, whose text means what it means in that dialect.
enum class TDefaultOrigin { OwnCatalog, OtherDialect };

// A column default as it follows DEFAULT: texts of character, memo and (MySQL) enum
// columns, and non-numbers of an unknown type, become the kind's string literal; a
// default already in single quotes, the NULL keyword (any case, blanks around), for
// InterBase and Firebird from their own catalog a context variable, number, truth value
// or literal of the server's own forms (CURRENT_USER, 007, _UTF8 X'78', ...), and any
// other, is returned as it stands.
QString QuoteDefaultValue(const QString& Default, TFieldType FieldType, const QString& SQLType, TDBDrv Drv,
                          TDefaultOrigin Origin = TDefaultOrigin::OwnCatalog);

// What the connection layer tells its host when it asks for a login.
struct TConnectionParamsRequest {
    void* Sender = nullptr;
    void* DBObj = nullptr;  // the connection component
    QString DBDescr;
    TDbEngine DBE = dbtUnknown;
    TDBDrv Drv = ddUnknown;
    TDbKind Dnt = dntUnknown;
    QString DBServer;
    QString DBName;
    QString LastErrorMessage;  // empty on the first attempt
    bool NeedRelog = false;    // an earlier login failed
    bool AllowSaveDBPassword = false;
};

// The connection layer asks its host for a login through this event; the host answers
// in the in-out UserName, Password, SaveDBPassword and Cancelled. They stay the caller's
// own variables so that a password is never copied into a record and back.
using TOnGetConnectionParamsEvent =
    std::function<void(const TConnectionParamsRequest& Request, QString& UserName, QString& Password,
                       bool& SaveDBPassword, bool& Cancelled)>;

// ---- Records shared by the connection layer, metadata services and report model ----

using TStringArray = QStringList;
using TStringMatrix = QVector<TStringArray>;
using TIntArray = QVector<qint32>;

struct TInterval {
    qint32 x1 = 0;
    qint32 x2 = 0;
};
using TIntervals = QVector<TInterval>;

enum TSortDirection : int { sdAscending, sdDescending, sdNone };

enum TSortStyle : int {
    ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU, ssShortDateUS,
    ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages, ssBoolean
};
using TSortStyles = QVector<TSortStyle>;

struct TxrGridSortItem {
    qint32 Col = 0;
    TSortDirection SortDirection = sdAscending;
    static TxrGridSortItem Create(qint32 ACol, TSortDirection ASortDirection)
    {
        return TxrGridSortItem{ACol, ASortDirection};
    }
};
using TxrGridSortItems = QVector<TxrGridSortItem>;

enum TWatermarkType : int {
    wmtComment, wmtLeftLeft, wmtLeftCenter, wmtLeftRight, wmtTopLeft, wmtTopCenter, wmtTopRight,
    wmtRightLeft, wmtRightCenter, wmtRightRight, wmtBottomLeft, wmtBottomCenter, wmtBottomRight
};

enum TxrDatasetType : int { rdstQuery, rdstTable, rdstXmlDescription, rdstUnknown };

enum TConnectionAttrsCheckResult : int { chrOk, chrMissingValue, chrInvalidValue };

struct TConnectionAttrsCheckResultInd {
    qint32 AttrIndex = 0;
    QString AttrName;
    TConnectionParameter Parameter = cprUnknown;
    TConnectionAttrsCheckResult Result = chrOk;
};

struct TDBIndexAttr {
    QString IndexName;
    QString ColNames;
    QString Expression;
    bool PrimaryKey = false;
    bool Unique = false;
    bool Descending = false;
    bool CaseInsensitive = false;
};
using TDBIndexAttrs = QVector<TDBIndexAttr>;

struct TDBConstraintAttr {
    QString ConstraintName;
    QString ConstraintType;
    QString Expression;
    QString Columns;
    bool Enabled = false;
    QString Deferrable;
    QString Deferred;
    QString FKRefTable;
    QString FKRefColumns;
    QString FKModifyAction;
    QString FKDeleteAction;
};
using TDBConstraintAttrs = QVector<TDBConstraintAttr>;

struct TDBTablePartitionAttr {
    QString ObjID;
    QString ObjName;
    QString ObjSchemaName;
    QString ObjNameNew;
    QString ObjSchemaNameNew;
    QString ParentName;
    QString ParentSchemaName;
    QString PartitionDef;
};
using TDBTablePartitionAttrs = QVector<TDBTablePartitionAttr>;

// Attributes of one item of a list of database objects; type bits 1 system, 2 view,
// 4 external table.
class TDBObjectAttrs {
public:
    QString ObjectID;
    qint32 ObjectType = 0;
    QString ObjectTypeStr;
    qint32 ObjectStatus = 0;
    qint32 ObjectStatusSpec = 0;
    QString ObjectOwner;
    QString ObjectIdentityData;
    QString AddData;
    qint32 SchemaNo = 0;

    void Assign(const TDBObjectAttrs& Source) { *this = Source; }
};

struct TxrSQLParam {
    QString Name;
    qint32 Index = 0;
    TFieldType Datatype = rtl::ftUnknown;
    bool IsNull = false;
    bool ValuePrompt = false;
    QString Value;
    QString PromptText;
    QString PossibleValues;
};
using TxrSQLParams = QVector<TxrSQLParam>;

class TxrColDefs;

// The fields of one column as the metadata services read it, in the order they are
// published and streamed; a column reader fills the ones it knows and leaves the rest
// empty, 0 and false.
struct TxrColDefFields {
    QString Name;
    TFieldType DataType = rtl::ftUnknown;
    QString SQLType;
    QString SQLTypeFull;
    qint32 Size = 0;
    qint32 Scale = 0;
    bool Required = false;
    QString DefaultValue;
    QString Computed;
    bool ComputedStored = false;
    bool PrimaryFlag = false;
    QString Comment;
    QString Charset;
    QString Collation;
    QString IdentityType;
    QString IdentityParams;
};

// One column of a table: its fields are the published properties.
class TxrColDef : public rtl::TCollectionItem, public TxrColDefFields {
    RTL_DECLARE_CLASS()
public:
    explicit TxrColDef(rtl::TCollection* Collection);

    // From another TxrColDef: all its fields; any other class fails with the
    // framework's assignment error. The owning collection is in update state meanwhile.
    void Assign(const rtl::TPersistent* Source) override;
    void Assign(const TxrColDef& Source) { Assign(static_cast<const rtl::TPersistent*>(&Source)); }
    // From a field definition: name, type, size and the required attribute; every
    // other property back to its empty value.
    void Assign(const rtl::TFieldDef& Source);
    void AssignFieldDef(const QString& FieldName, TFieldType FieldDataType, qint32 FieldSize,
                        bool FieldRequired);
};

// The column definitions of one table, tagged with the database kind they were read for.
class TxrColDefs : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TxrColDefs(const rtl::TClassInfo& ItemClass = TxrColDef::StaticClassInfo(),
                        rtl::TCollectionItemFactory Factory = rtl::CollectionItemFactory<TxrColDef>());

    TDBDrv DBDrv = ddUnknown;

    TxrColDef* Add();
    TxrColDef* AddItem(const TxrColDefFields& Fields);
    // 0-based; EListError "List index out of bounds (%d)" outside the items.
    TxrColDef* GetItem(int Index) const;

    // From another TxrColDefs: the items; DBDrv keeps the target's value.
    void Assign(const rtl::TPersistent* Source) override;
    void Assign(const TxrColDefs& Source) { Assign(static_cast<const rtl::TPersistent*>(&Source)); }
    // The names, quoted for DBDrv, separated by ", "; a line that has reached LineSize
    // (its trailing ", " counted) is ended with CR LF before the next name.
    QString GetCommaSeparated(bool IncludeComputed, qint32 LineSize) const;
    bool NeedIdentityInsert() const;
    bool HasComputed() const;
    TxrColDef* ColDefByName(const QString& FieldName) const;

    // The binary component stream of a TxrColDefsWrapper pointing at the items. Loading
    // replaces the items and keeps DBDrv; stream and file errors pass to the caller.
    void SaveToStream(rtl::TStream& S) const;
    void LoadFromStream(rtl::TStream& S);
    void SaveToFile(const QString& FileName) const;
    void LoadFromFile(const QString& FileName);
};

// Lets a TxrColDefs be written and read as a component stream; it does not own the
// collection it points to.
class TxrColDefsWrapper : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    explicit TxrColDefsWrapper(rtl::TComponent* Owner = nullptr) : rtl::TComponent(Owner) {}

    TxrColDefs* ColDefs() { return colDefs_; }
    void SetColDefs(TxrColDefs* Value) { colDefs_ = Value; }

private:
    TxrColDefs* colDefs_ = nullptr;
};

using rtl::EAssertionFailed;

// Inserts Value at Index (0 to the length; the length appends); EAssertionFailed for an
// Index outside that range, before anything changes.
void InsertIntArrayItem(TIntArray& Items, int Index, qint32 Value);
