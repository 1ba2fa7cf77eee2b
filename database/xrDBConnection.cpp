/*
 * Keeps the parameters of one database connection as a collection of attributes, fills a starting
 * set from driver templates, checks it, and turns it into lists, text and tags. Lookups go by the
 * parameter's key and take the first match. A password is held sealed: Value() opens it and
 * SetValue() seals it, while StoredValue() and SetStoredValue() pass the sealed form through
 * untouched. The parameter must therefore be set before the value. Setters report to the owning
 * set through parametersChanged(), because DBInterface() keeps the engine it parsed last.
 * Streaming a password needs the prepare calls before writing and after reading.
 */
#include "database/xrDBConnection.h"

#include "database/xrCrypt.h"
#include "database/xrDbRegistryInfo.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"

#include <QFileInfo>

namespace {

// The enumeration identifiers of the parameter kinds, as component streams hold them.
const QStringList ParameterIdentifiers = {
    QStringLiteral("cprUnknown"), QStringLiteral("cprDatabase"), QStringLiteral("cprServer"),
    QStringLiteral("cprPort"), QStringLiteral("cprApplication"), QStringLiteral("cprCharSet"),
    QStringLiteral("cprUserName"), QStringLiteral("cprPassword"), QStringLiteral("cprOSAuthent"),
    QStringLiteral("cprCompress"), QStringLiteral("cprPassKey"), QStringLiteral("cprVendorLib"),
    QStringLiteral("cprVendorHomePath"), QStringLiteral("cprProtocol"), QStringLiteral("cprAuthMode"),
    QStringLiteral("cprSystemDB"), QStringLiteral("cprReadOnly"), QStringLiteral("cprOpenMode"),
    QStringLiteral("cprStringFormat"), QStringLiteral("cprSharedCache"), QStringLiteral("cprLockingMode"),
    QStringLiteral("cprSynchronous"), QStringLiteral("cprForeignKeys"), QStringLiteral("cprGUIDFormat"),
    QStringLiteral("cprDateTimeFormat"), QStringLiteral("cprExtensions"), QStringLiteral("cprSQLiteAdvanced"),
    QStringLiteral("cprMetaDefCatalog"), QStringLiteral("cprBusyTimeout"), QStringLiteral("cprEncrypt"),
    QStringLiteral("cprNewPassword"), QStringLiteral("cprDriverID"), QStringLiteral("cprName"),
    QStringLiteral("cprNameAlt"), QStringLiteral("cprDbType"), QStringLiteral("cprDbEngine"),
    QStringLiteral("cprDbKind"), QStringLiteral("cprConnectionString"), QStringLiteral("cprTableNames"),
    QStringLiteral("cprSchemaFiles"), QStringLiteral("cprSQLFiles"), QStringLiteral("cprReportFiles"),
    QStringLiteral("cprSpecificFormat"), QStringLiteral("cprScriptSeparator"), QStringLiteral("cprTemporary"),
    QStringLiteral("cprUnknownFormat"), QStringLiteral("cprDataSource")};

QString keyOf(TConnectionParameter parameter)
{
    return ConnectionParameterToStr(parameter);
}

// Letter case is ignored, so a name taken from a list or typed by hand matches the key however it
// is written.
bool sameKey(TConnectionParameter parameter, const QString& name)
{
    return rtl::AnsiSameText(keyOf(parameter), name);
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString element(const char* tag, const QString& content)
{
    const QString name = QString::fromLatin1(tag);
    return u'<' + name + u'>' + content + QStringLiteral("</") + name + u'>';
}

// A CR-separated text read as a strict string list.
void readLines(const QString& text, rtl::TStringList& lines)
{
    lines.SetDelimiter(u'\r');
    // Without strict mode a space would split the text as well, and a value such as "My Server"
    // would fall into two lines.
    lines.SetStrictDelimiter(true);
    lines.SetDelimitedText(text);
}

// One row of a driver's template: flags R(equired) H(idden); value / default / choices.
struct TemplateRow {
    TConnectionParameter parameter;
    // Check() reports such a row as missing while its value is empty.
    bool required;
    // ExportToList() leaves such a row out when only the visible ones are asked for.
    bool hidden;
    const char* value;
    // Becomes the attribute's DefaultValue and does not fill an empty value: the Informix
    // character set starts empty although its default is "en_US.CP1252".
    const char* defaultValue;
    // Choices separated by semicolons; an empty text sets no limit. Check() compares them with the
    // value of required rows only.
    const char* possibleValues;
};

// The template shared by one or more drivers: the DriverID text, then the rows in the order in
// which they are added to the set.
struct DriverBlock {
    // An initializer_list does not own its elements. These live as long as DriverBlocks because
    // the table is brace-initialised in place; a block filled from a function's local list would
    // be left dangling.
    std::initializer_list<TDBDrv> drivers;
    const char* driverId;
    std::initializer_list<TemplateRow> rows;
};

const char* const NoYes = "No;Yes";
const char* const FalseTrue = "False;True";
const char* const StringFormats = "Choose;Unicode;ANSI";
// One text serves the cprApplication rows both as the value and as the single choice.
const char* const AppName = "%AppName% %AppVersion%";

// Only what differs by driver stands here; Initialize() adds the name, engine, client library,
// login and separator rows around it. For ddFB the set receives the DriverID "FB", then server,
// port "3050", database and so on. The row order shows in every list made from the set. A driver
// belongs in one block only, since the search stops at the first that names it.
const DriverBlock DriverBlocks[] = {
    {{ddACCESS}, "MSAcc",
     {{cprDatabase, true, false, "", "", ""},
      {cprSystemDB, false, false, "", "", ""},
      {cprReadOnly, false, false, "False", "False", FalseTrue},
      {cprStringFormat, false, false, "Choose", "Choose", StringFormats}}},
    {{ddIB}, "IB",
     {{cprServer, false, false, "", "", ""},
      {cprPort, false, false, "", "", ""},
      {cprDatabase, true, false, "", "", ""},
      {cprOSAuthent, true, false, "No", "No", NoYes},
      {cprCharSet, false, false, "UTF8", "", ""}}},
    {{ddFB}, "FB",
     {{cprServer, false, false, "", "", ""},
      {cprPort, false, false, "3050", "3050", ""},
      {cprDatabase, true, false, "", "", ""},
      {cprOSAuthent, true, false, "No", "No", NoYes},
      {cprProtocol, false, false, "TCPIP", "TCPIP", "Local;NetBEUI;SPX;TCPIP"},
      {cprCharSet, true, false, "UTF8", "", ""}}},
    {{ddPGSQL, ddRedshift}, "PG",
     {{cprServer, true, false, "", "", ""},
      {cprPort, true, false, "5432", "5432", ""},
      {cprDatabase, false, false, "", "", ""},
      {cprUnknownFormat, true, true, "BYTEA", "BYTEA", "BYTEA;Error"},
      {cprApplication, false, false, AppName, "", AppName},
      {cprCharSet, false, false, "UTF8", "", ""}}},
    {{ddORA}, "Ora",
     {{cprDatabase, true, false, "", "", ""},
      {cprOSAuthent, true, false, "No", "No", NoYes},
      {cprAuthMode, true, false, "Normal", "Normal", "Normal;SysDBA;SysOper;SysASM;SysBackup;SysDG;SysKM"},
      {cprApplication, false, false, AppName, "", AppName},
      {cprCharSet, false, false, "", "", ""}}},
    {{ddMSSQL}, "MSSQL",
     {{cprServer, true, false, "", "", ""},
      {cprDatabase, false, false, "", "", ""},
      {cprOSAuthent, true, false, "No", "No", NoYes},
      {cprApplication, false, false, AppName, "", AppName}}},
    {{ddMYSQL}, "MySQL",
     {{cprServer, true, false, "", "", ""},
      {cprPort, true, false, "3306", "3306", ""},
      {cprDatabase, false, false, "", "", ""},
      {cprCompress, false, false, "False", "False", FalseTrue},
      {cprCharSet, false, false, "UTF8", "", ""}}},
    {{ddINFORMIX}, "Infx",
     {{cprServer, true, false, "", "", ""},
      {cprDatabase, true, false, "", "", ""},
      {cprCharSet, false, false, "", "en_US.CP1252", ""},
      {cprStringFormat, false, false, "Choose", "Choose", StringFormats}}},
    {{ddDB2}, "DB2",
     {{cprServer, true, false, "", "", ""},
      {cprPort, true, false, "", "", ""},
      {cprDatabase, true, false, "", "", ""},
      {cprProtocol, true, false, "TCPIP", "TCPIP", ""}}},
    {{ddSQLite}, "SQLite",
     {{cprDatabase, true, false, "", "", ""},
      {cprSharedCache, false, false, "True", "True", FalseTrue},
      {cprLockingMode, false, false, "Exclusive", "Exclusive", "Exclusive;Normal"},
      {cprOpenMode, false, false, "ReadWrite", "ReadWrite", "ReadWrite;ReadOnly"},
      {cprStringFormat, false, false, "Choose", "Choose", StringFormats},
      {cprGUIDFormat, false, false, "String", "String", "String;Binary"},
      {cprDateTimeFormat, false, false, "String", "String", "String;Binary;DateTime"},
      {cprSynchronous, false, false, "Off", "Off", "Off;Normal;Full"},
      {cprForeignKeys, false, false, "On", "On", "On;Off"},
      {cprExtensions, false, false, "False", "False", FalseTrue},
      {cprSQLiteAdvanced, false, false, "", "", ""}}},
    {{ddSQLAnywhere}, "ASA",
     {{cprServer, true, false, "", "", ""},
      {cprDatabase, false, false, "", "", ""},
      {cprOSAuthent, true, false, "No", "No", NoYes},
      {cprCompress, false, false, "False", "False", FalseTrue}}},
    {{ddAdvantageDB}, "ADS",
     {{cprServer, true, false, "", "", ""},
      {cprPort, true, false, "", "", ""},
      {cprDatabase, true, false, "", "", ""},
      {cprProtocol, false, false, "TCPIP", "TCPIP", "IPX;TCPIP;TLS;UDP"}}},
};

// A driver without a case of its own takes ";", the same text that Initialize() gives the
// separator row as its default.
QString scriptSeparatorOf(TDBDrv drv)
{
    switch (drv) {
    case ddIB:
    case ddFB: return QStringLiteral("^");
    case ddORA: return QStringLiteral("<sqlplus>");
    case ddMSSQL: return QStringLiteral("<mssqlgo>");
    default: return QStringLiteral(";");
    }
}

} // namespace

// ---- TConnectionAttr --------------------------------------------------------------

const rtl::TClassInfo& TConnectionAttr::StaticClassInfo()
{
    // Built once, on first use. Both properties hang on the same condition, so an attribute writes
    // its parameter and value together or neither. ParameterIdentifiers supplies the names of the
    // enumeration's ordinals, so a new parameter needs its identifier at the matching place in
    // that list.
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TConnectionAttr"), &rtl::TCollectionItem::StaticClassInfo());
        rtl::TPropertyDeclarer<TConnectionAttr>(i)
            .Ordinal(QStringLiteral("Parameter"), rtl::TPropKind::Enumeration, &TConnectionAttr::Parameter,
                     &TConnectionAttr::SetParameter, std::nullopt, ParameterIdentifiers)
            .StoredIf(&TConnectionAttr::IsParameterStored)
            .String(QStringLiteral("Value"), &TConnectionAttr::Value, &TConnectionAttr::SetValue)
            .StoredIf(&TConnectionAttr::IsParameterStored);
        return i;
    }();
    return info;
}

TConnectionAttr::TConnectionAttr(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

// Null when the attribute is in no collection or in one of another type, so callers test the
// result before they use it.
TConnectionAttrs* TConnectionAttr::owner() const
{
    return dynamic_cast<TConnectionAttrs*>(Collection());
}

// Copies the attribute's fields directly instead of through the setters, so the kind prefix of a
// database name is not evaluated and Modified is not set here. A source of another class is left
// to the base class.
void TConnectionAttr::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TConnectionAttr*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    rtl::TCollectionUpdate bracket(Collection());
    parameter_ = source->parameter_;
    ParameterClientName = source->ParameterClientName;
    Required = source->Required;
    Hidden = source->Hidden;
    // Taken in stored form: a sealed password moves over without being opened and sealed again.
    value_ = source->value_;
    DefaultValue = source->DefaultValue;
    PossibleValues = source->PossibleValues;
    IsCustom = source->IsCustom;
    ReadOnly = source->ReadOnly;
    // The fields were written past the setters, so the set has to be told here that its parameters
    // changed.
    TConnectionAttrs* attrs = owner();
    if (attrs)
        attrs->parametersChanged();
    // A client name that came with the source is kept; the handler is asked only when there is
    // none.
    if (ParameterClientName.isEmpty() && attrs && attrs->OnTranslateConnectionAttrName)
        attrs->OnTranslateConnectionAttrName(parameter_, ParameterClientName);
}

// Changes only what the attribute stands for. A value already held is not converted, so a plain
// value would stay unsealed if the attribute became a password afterwards; set the parameter first
// and the value second.
void TConnectionAttr::SetParameter(TConnectionParameter Value)
{
    if (Value == parameter_)
        return;
    parameter_ = Value;
    TConnectionAttrs* attrs = owner();
    if (attrs)
        attrs->parametersChanged();
    if (attrs && attrs->OnTranslateConnectionAttrName) {
        // The handler starts from an empty name and its answer replaces the old client name even
        // when it stays empty, since the old name belonged to the previous parameter.
        QString name;
        attrs->OnTranslateConnectionAttrName(Value, name);
        ParameterClientName = name;
    }
}

QString TConnectionAttr::Value() const
{
    if (parameter_ != cprPassword)
        return value_;
    // An empty stored value means that no password was given, and there is nothing to open.
    if (value_.isEmpty())
        return QString();
    try {
        return UnprotectString(value_, xrPasswordEntropy);
    } catch (const std::exception&) {
        // A password that does not open here (another user or machine, a damaged text)
        // reads as none, so that the user is asked for it.
        return QString();
    }
}

void TConnectionAttr::SetValue(const QString& Value)
{
    if (Value == value_)
        return;
    // An empty password is stored as empty and not sealed, so that emptiness can be tested on the
    // stored text without opening it, as IsParameterStored() and PreparePasswordForSerializing()
    // do.
    value_ = parameter_ == cprPassword && !Value.isEmpty() ? ProtectString(Value, xrPasswordEntropy) : Value;
    TConnectionAttrs* attrs = owner();
    if (!attrs)
        return;
    attrs->parametersChanged();
    attrs->Modified = true;
    if (parameter_ != cprDatabase)
        return;
    // Works on a copy: value_ keeps the prefix, and GetParamValue() takes it off when the name is
    // read.
    QString name = value_;
    TDbKind kind = dntUnknown;
    ExtractDbKindPrefix(name, kind);
    // The kind named by the prefix is carried over to the set's kind attribute if there is one;
    // none is created. The nested SetValue() ends at the cprDatabase test, so it goes no deeper.
    TConnectionAttr* kindAttr = kind != dntUnknown ? attrs->AttrByParam(cprDbKind) : nullptr;
    if (kindAttr)
        kindAttr->SetValue(DbKindToStr(kind));
}

// Takes the value exactly as stored. Nothing is sealed, no kind is derived from a database prefix
// and Modified stays as it was, which suits values that come from storage and not from the user.
void TConnectionAttr::SetStoredValue(const QString& Value)
{
    value_ = Value;
    if (TConnectionAttrs* attrs = owner())
        attrs->parametersChanged();
}

// Goes through Value(), so a password stands here in plain text; SetAsString() seals it again on
// the way back.
QString TConnectionAttr::AsString() const
{
    return keyOf(parameter_) + u'=' + Value();
}

void TConnectionAttr::SetAsString(const QString& Text)
{
    // Only the first "=" separates: "Key=a=b" gives the value "a=b". Text without "=" is taken as
    // a bare name and empties the value.
    const qsizetype eq = Text.indexOf(u'=');
    if (eq < 0) {
        SetParameter(StrToConnectionParameter(Text));
        SetValue(QString());
        return;
    }
    SetParameter(StrToConnectionParameter(Text.left(eq)));
    SetValue(Text.mid(eq + 1));
}

QString TConnectionAttr::AsXML() const
{
    // The tag form is written to files: a password stays out of it.
    const QString value = parameter_ == cprPassword ? QString() : Value();
    return element("name", keyOf(parameter_)) + element("required", flag(Required)) +
           element("hidden", flag(Hidden)) + element("iscustom", flag(IsCustom)) +
           element("readonly", flag(ReadOnly)) + element("value", value) +
           element("defaultvalue", DefaultValue) + element("possiblevalues", PossibleValues);
}

void TConnectionAttr::GetPossibleValues(rtl::TStringList& List) const
{
    List.SetDelimiter(u';');
    // The strict mode keeps a choice with a space whole: "No;Yes" gives two choices, "%AppName%
    // %AppVersion%" gives one.
    List.SetStrictDelimiter(true);
    List.SetDelimitedText(PossibleValues);
}

// Keeps blank attributes and the password out of component streams. The password travels in the
// cprPassKey attribute instead, which PreparePasswordForSerializing() adds.
bool TConnectionAttr::IsParameterStored() const
{
    return !value_.isEmpty() && parameter_ != cprPassword;
}

// ---- TConnectionAttrs -------------------------------------------------------------

const rtl::TClassInfo& TConnectionAttrs::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TConnectionAttrs"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TConnectionAttrs::TConnectionAttrs(const rtl::TClassInfo& ConnectionAttrClass, rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(ConnectionAttrClass, std::move(Factory))
{
}

// Hears of changes to the collection itself, such as added or deleted items, which do not pass
// through an attribute's setter.
void TConnectionAttrs::Update(rtl::TCollectionItem* Item)
{
    parametersChanged();
    rtl::TCollection::Update(Item);
}

TDbEngine TConnectionAttrs::DBInterface() const
{
    // Within an update, attributes may have come or gone without word yet.
    if (UpdateCount() > 0)
        return StrToDbEngine(GetParamValue(cprDbEngine));
    // The engine is parsed again only when revision_ has moved on since the last parse. Code that
    // changes an attribute without calling parametersChanged() would leave an outdated engine
    // here.
    if (engineRevision_ != revision_) {
        engine_ = StrToDbEngine(GetParamValue(cprDbEngine));
        engineRevision_ = revision_;
    }
    return engine_;
}

TConnectionAttr* TConnectionAttrs::Items(int Index) const
{
    // The unchecked cast relies on the class and factory given to the constructor: they must make
    // TConnectionAttr objects or descendants.
    return static_cast<TConnectionAttr*>(rtl::TCollection::Items(Index));
}

TConnectionAttr* TConnectionAttrs::Add()
{
    return static_cast<TConnectionAttr*>(rtl::TCollection::Add());
}

// Adds without looking for an existing attribute of the same parameter. SetParamValue() is the
// call that keeps one attribute per parameter.
TConnectionAttr* TConnectionAttrs::Add(TConnectionParameter AParameter, const QString& AParameterClientName,
                                       bool ARequired, bool AHidden, const QString& AValue,
                                       const QString& ADefaultValue, const QString& APossibleValues,
                                       bool AIsCustom, bool AReadOnly, const QString& AValueTemplate)
{
    TConnectionAttr* attr = Add();
    // Must come before SetValue(), which looks at the parameter to decide on sealing and on the
    // kind prefix.
    attr->SetParameter(AParameter);
    // Replaces whatever name the translation handler supplied during SetParameter(), even when the
    // given name is empty.
    attr->ParameterClientName = AParameterClientName;
    attr->Required = ARequired;
    attr->Hidden = AHidden;
    attr->SetValue(AValue);
    attr->DefaultValue = ADefaultValue;
    attr->PossibleValues = APossibleValues;
    attr->IsCustom = AIsCustom;
    attr->ReadOnly = AReadOnly;
    attr->ValueTemplate = AValueTemplate;
    return attr;
}

void TConnectionAttrs::Assign(const rtl::TPersistent* Source)
{
    // Without this test Clear() would empty the source before it is copied.
    if (Source == this)
        return;
    const auto* source = dynamic_cast<const TConnectionAttrs*>(Source);
    if (!source) {
        rtl::TCollection::Assign(Source);
        return;
    }
    rtl::TCollectionUpdate bracket(this);
    Clear();
    // Set before the items are copied, because each item's Assign() asks this handler when its
    // source has no client name.
    OnTranslateConnectionAttrName = source->OnTranslateConnectionAttrName;
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}

// Rebuilds the set from "name=value" lines in stored form: a password in the list must already be
// sealed. Lines without a name are skipped. SetAsString() is the counterpart for plain values.
void TConnectionAttrs::Assign(const rtl::TStringList& Source)
{
    rtl::TCollectionUpdate bracket(this);
    Clear();
    for (int i = 0; i < Source.Count(); ++i) {
        const QString name = Source.Names(i);
        if (name.isEmpty())
            continue;
        TConnectionAttr* attr = Add();
        attr->SetParameter(StrToConnectionParameter(name));
        attr->SetStoredValue(Source.Values(name));
    }
}

// Adds what is missing and overwrites nothing. If the source holds a parameter twice, only its
// first attribute arrives, because the second already finds the key in this set.
void TConnectionAttrs::MergeFrom(const TConnectionAttrs& Source)
{
    rtl::TCollectionUpdate bracket(this);
    for (int i = 0; i < Source.Count(); ++i) {
        const TConnectionAttr* attr = Source.Items(i);
        if (IndexOfParameterName(keyOf(attr->Parameter())) < 0)
            Add()->Assign(attr);
    }
}

// Gives the first match or -1. Every lookup and deletion by parameter rests on it, so a second
// attribute with the same key stays out of reach until the first is gone.
int TConnectionAttrs::IndexOfParameterName(const QString& ParameterName) const
{
    for (int i = 0; i < Count(); ++i)
        if (sameKey(Items(i)->Parameter(), ParameterName))
            return i;
    return -1;
}

TConnectionAttr* TConnectionAttrs::AttrByName(const QString& ParameterName) const
{
    const int index = IndexOfParameterName(ParameterName);
    return index < 0 ? nullptr : Items(index);
}

TConnectionAttr* TConnectionAttrs::AttrByParam(TConnectionParameter Parameter) const
{
    return AttrByName(keyOf(Parameter));
}

// Client names go first over the whole set; only then is the text tried as a parameter key.
TConnectionAttr* TConnectionAttrs::AttrByClientName(const QString& ParameterClientName) const
{
    for (int i = 0; i < Count(); ++i)
        if (rtl::AnsiSameText(Items(i)->ParameterClientName, ParameterClientName))
            return Items(i);
    return AttrByName(ParameterClientName);
}

void TConnectionAttrs::DeleteParam(TConnectionParameter Parameter)
{
    const int index = IndexOfParameterName(keyOf(Parameter));
    if (index >= 0)
        Delete(index);
}

// An absent attribute and an empty one both read as empty; use AttrByParam() where the difference
// matters.
QString TConnectionAttrs::GetParamValue(TConnectionParameter Parameter) const
{
    const TConnectionAttr* attr = AttrByParam(Parameter);
    if (!attr)
        return QString();
    QString value = attr->Value();
    if (Parameter == cprDatabase) {
        TDbKind kind = dntUnknown;
        // Called for its effect on value, which loses the prefix; the kind itself is dropped.
        // DBKind() reads the attribute directly because it needs that prefix.
        ExtractDbKindPrefix(value, kind);
    }
    return value;
}

// Updates the first attribute of the parameter or appends a new one. The parameter is set before
// the value so that a new password attribute seals what it is given.
void TConnectionAttrs::SetParamValue(TConnectionParameter Parameter, const QString& Value)
{
    TConnectionAttr* attr = AttrByParam(Parameter);
    if (!attr) {
        attr = Add();
        attr->SetParameter(Parameter);
    }
    attr->SetValue(Value);
}

// Finds the kind in steps, the first answer winning: the kind attribute, the engine with its
// driver, the prefix of the database name, and last what lies on disk under that name. FireDAC
// always gets an answer in the second step: ddSQLite gives dntFile, ddPGSQL gives dntAlias.
TDbKind TConnectionAttrs::DBKind() const
{
    TDbKind kind = StrToDbKind(GetParamValue(cprDbKind));
    if (kind == dntUnknown) {
        const TDbEngine engine = DBInterface();
        const TDBDrv drv = DBDriver();
        if (engine == dbtFireDAC)
            kind = drv == ddACCESS || drv == ddIB || drv == ddFB || drv == ddSQLite ? dntFile : dntAlias;
        else if (engine == dbtIB)
            kind = dntFile;
    }
    if (kind != dntUnknown)
        return kind;
    const TConnectionAttr* database = AttrByParam(cprDatabase);
    QString name = database ? database->Value() : QString();
    ExtractDbKindPrefix(name, kind);
    // An empty name ends the search here, before the file system is asked.
    if (kind != dntUnknown || name.isEmpty())
        return kind;
    // The disk is looked at on each call, so the answer can change when the file or folder appears
    // or goes, though no parameter did.
    const QFileInfo info(name);
    if (info.isDir())
        return dntFolder;
    return info.isFile() ? dntFile : dntUnknown;
}

// Searches the text for "utf" or "unicode": the character set "UTF8" becomes "utf8" and matches.
// For ADO the whole connection string is searched, so a match anywhere in it counts. Other engines
// leave the text empty and give false.
bool TConnectionAttrs::IsUnicodeBased() const
{
    QString text;
    switch (DBInterface()) {
    case dbtADO: text = ConnectionString().toLower(); break;
    case dbtFireDAC:
    case dbtIB: text = GetParamValue(cprCharSet).toLower(); break;
    default: break;
    }
    return text.contains(u"utf") || text.contains(u"unicode");
}

// ---- Templates --------------------------------------------------------------------

void TConnectionAttrs::addRow(TConnectionParameter Parameter, const AttrRow& Row)
{
    Add(Parameter, QString(), Row.Required, Row.Hidden, Row.Value, Row.DefaultValue, Row.PossibleValues, Row.IsCustom,
        Row.ReadOnly, Row.ValueTemplate);
}

// Adds the rows of the first block that names the driver, with the hidden DriverID row ahead of
// them. A driver without a block, ddUnknown among them, adds nothing.
void TConnectionAttrs::addDriverBlock(TDBDrv Drv)
{
    for (const DriverBlock& block : DriverBlocks) {
        if (std::find(block.drivers.begin(), block.drivers.end(), Drv) == block.drivers.end())
            continue;
        addRow(cprDriverID, {.Required = true, .Hidden = true, .Value = QString::fromLatin1(block.driverId)});
        for (const TemplateRow& row : block.rows)
            addRow(row.parameter, {.Required = row.required,
                                   .Hidden = row.hidden,
                                   .Value = QString::fromLatin1(row.value),
                                   .DefaultValue = QString::fromLatin1(row.defaultValue),
                                   .PossibleValues = QString::fromLatin1(row.possibleValues)});
        return;
    }
}

// Replaces the whole set with the template for an engine and driver; values entered earlier are
// lost. ADnt serves only to recognise an ODBC data source and is not stored.
void TConnectionAttrs::Initialize(TDbEngine ADbEngine, TDBDrv ADrv, TDbKind ADnt)
{
    Clear();
    // An alias without a known driver stands for an ODBC data source. Such a set has no database
    // type row, and under FireDAC it gets the ODBC DriverID and a required data source.
    const bool odbcDataSource = ADrv == ddUnknown && ADnt == dntAlias;
    addRow(cprName, {.Required = true, .IsCustom = true});
    addRow(cprDbEngine,
           {.Required = true, .Hidden = true, .IsCustom = true, .ReadOnly = true, .Value = DbEngineToStr(ADbEngine)});
    if (ADbEngine != dbtFileSystem && !odbcDataSource)
        addRow(cprDbType, {.Required = true, .IsCustom = true, .ReadOnly = true, .Value = DBDrvToStr(ADrv)});

    switch (ADbEngine) {
    case dbtFireDAC:
        if (odbcDataSource) {
            addRow(cprDriverID, {.Required = true, .Hidden = true, .Value = QStringLiteral("ODBC")});
            addRow(cprDataSource, {.Required = true});
        }
        // Oracle is set up by a home folder, the other drivers by a client library. Access gets
        // neither row.
        if (ADrv == ddORA) {
            rtl::TStringList homes;
            GetOracleHomes(homes);
            // The first home found is preset and all of them are offered as choices. Joining with
            // ";" matches the separator that GetPossibleValues() splits at. With no home found,
            // both texts stay empty.
            const QString first = homes.Count() > 0 ? homes[0] : QString();
            addRow(cprVendorHomePath, {.IsCustom = true,
                                       .Value = first,
                                       .PossibleValues = homes.ToQStringList().join(u';'),
                                       .ValueTemplate = GetDBClientLibraryName(ADrv)});
        } else if (ADrv != ddUnknown && ADrv != ddACCESS) {
            addRow(cprVendorLib, {.IsCustom = true,
                                  .Value = GetDBClientLibraryPath(ADrv),
                                  .ValueTemplate = GetDBClientLibraryName(ADrv)});
        }
        // Adds nothing for an ODBC data source, whose driver is ddUnknown; its rows were added
        // above.
        addDriverBlock(ADrv);
        break;
    case dbtIB:
        addRow(cprServer, {.Required = true});
        addRow(cprDatabase, {.Required = true});
        addRow(cprCharSet, {.Value = QStringLiteral("UTF8")});
        break;
    case dbtFileSystem:
        addRow(cprDatabase, {.Required = true});
        break;
    default:
        // These engines get an explicit kind row, since Check() insists on a kind for them unless
        // DBKind() gives dntAlias.
        addRow(cprDatabase, {.Required = true});
        addRow(cprDbKind, {});
        break;
    }

    // Login rows come after the driver's own. Access and SQLite can have a password without a user
    // name, so they get that row alone.
    if (DBDrvNeedsUserName(ADrv)) {
        addRow(cprUserName, {});
        addRow(cprPassword, {});
    } else if (ADrv == ddACCESS || ADrv == ddSQLite) {
        addRow(cprPassword, {});
    }
    addRow(cprScriptSeparator,
           {.IsCustom = true, .Value = scriptSeparatorOf(ADrv), .DefaultValue = QStringLiteral(";")});
}

// ---- The password through component streaming -------------------------------------

void TConnectionAttrs::PreparePasswordForSerializing()
{
    // Moves a copy of the password into a form that streams: cprPassword is held back by
    // IsParameterStored(), cprPassKey is not. Call it before writing and
    // UnPreparePasswordForSerializing() afterwards, so that the extra attribute does not stay in
    // the set.
    const TConnectionAttr* password = AttrByParam(cprPassword);
    if (!password || password->StoredValue().isEmpty())
        return;
    const QString sealed = password->StoredValue();
    // An earlier pass key is removed first, because addRow() always appends and lookups would find
    // the old one.
    DeleteParam(cprPassKey);
    // The sealed text is taken over as it is, since SetValue() seals only for cprPassword.
    addRow(cprPassKey, {.Hidden = true, .IsCustom = true, .Value = sealed});
}

void TConnectionAttrs::UnPreparePasswordForSerializing()
{
    DeleteParam(cprPassKey);
}

// Turns a pass key that was read back into the password attribute. Without a filled pass key the
// password present stays as it is; the pass key itself is removed in either case.
void TConnectionAttrs::PreparePasswordAfterDeSerializing()
{
    const TConnectionAttr* passKey = AttrByParam(cprPassKey);
    if (passKey && !passKey->StoredValue().isEmpty()) {
        const QString sealed = passKey->StoredValue();
        DeleteParam(cprPassword);
        TConnectionAttr* password = Add();
        password->SetParameter(cprPassword);
        // SetValue() would seal the text a second time, and Value() would then give back sealed
        // data instead of the password.
        password->SetStoredValue(sealed);
    }
    DeleteParam(cprPassKey);
}

// ---- Checks and listings ----------------------------------------------------------

TConnectionAttrsCheckResultInd TConnectionAttrs::Check() const
{
    // Index -1 and an empty name go with chrOk. The required attributes are tested in set order
    // and the first failure is returned, so later ones show up only when the check is repeated.
    TConnectionAttrsCheckResultInd result{-1, QString(), cprUnknown, chrOk};
    for (int i = 0; i < Count(); ++i) {
        const TConnectionAttr* attr = Items(i);
        if (!attr->Required)
            continue;
        const QString value = attr->Value();
        // An alias needs no database type, so an empty type passes there. A password that cannot
        // be opened reads as empty and counts as missing if it is required.
        if (value.isEmpty() && !(attr->Parameter() == cprDbType && DBKind() == dntAlias))
            return {i, keyOf(attr->Parameter()), attr->Parameter(), chrMissingValue};
        if (attr->PossibleValues.isEmpty())
            continue;
        // Invalid until a choice matches. Case is ignored: "no" passes against "No;Yes", "maybe"
        // does not.
        result = {i, keyOf(attr->Parameter()), attr->Parameter(), chrInvalidValue};
        rtl::TStringList choices;
        attr->GetPossibleValues(choices);
        for (int c = 0; c < choices.Count(); ++c)
            if (rtl::AnsiSameText(choices[c], value)) {
                result = {-1, QString(), attr->Parameter(), chrOk};
                break;
            }
        if (result.Result != chrOk)
            return result;
    }
    // Without its attribute the driver or engine counts as unknown for the test that follows.
    const TDBDrv drv = AttrByParam(cprDbType) ? DBDriver() : ddUnknown;
    const TDbEngine engine = AttrByParam(cprDbEngine) ? DBInterface() : dbtUnknown;
    // A file system needs no kind, and a known driver under FireDAC or IB settles it. What remains
    // must either name the kind or be an alias.
    if (engine == dbtFileSystem || (drv != ddUnknown && (engine == dbtFireDAC || engine == dbtIB)))
        return result;
    // A kind that DBKind() could derive from a prefix or from the disk does not satisfy this test;
    // apart from an alias it has to be given. The index is -1 when the set has no kind attribute.
    if (rtl::Trim(GetParamValue(cprDbKind)).isEmpty() && DBKind() != dntAlias)
        return {IndexOfParameterName(keyOf(cprDbKind)), QStringLiteral("DatabaseKind"), cprDbKind, chrMissingValue};
    return result;
}

// The common filter of GetProperties() and GetAsList(). Value is filled before any test, so it is
// set even when the answer is false.
bool TConnectionAttrs::isListed(const TConnectionAttr& Attr, const TConnectionAttrListOptions& Options,
                                QString& Value) const
{
    Value = Attr.Value();
    switch (Attr.Parameter()) {
    case cprPassword: if (!Options.IncludePassword) return false; break;
    case cprDriverID: if (!Options.IncludeDriverID) return false; break;
    case cprReadOnly: if (!Options.IncludeReadOnly) return false; break;
    case cprApplication: if (!Options.IncludeApp) return false; break;
    case cprScriptSeparator: if (!Options.IncludeTechnical) return false; break;
    default: break;
    }
    // An unopened password reads as empty and so falls under the blank rule, even with
    // IncludePassword set.
    return Options.IncludeBlank || !Value.isEmpty();
}

// Appends to the list and leaves earlier lines in place, unlike ExportToList(), which clears it
// first.
void TConnectionAttrs::GetProperties(rtl::TStringList& List, const TConnectionAttrListOptions& Options) const
{
    for (int i = 0; i < Count(); ++i) {
        const TConnectionAttr* attr = Items(i);
        QString value;
        if (!isListed(*attr, Options, value))
            continue;
        // An attribute without a client name falls back to its key, so a listing by client names
        // can hold both sorts.
        const QString name = Options.ClientNames && !attr->ParameterClientName.isEmpty()
                                 ? attr->ParameterClientName
                                 : keyOf(attr->Parameter());
        List.Add(name + u'=' + value);
    }
}

// Every entry ends with a line break, the last one too; no entries give an empty text.
QString TConnectionAttrs::GetAsList(const QString& NameValueSeparator, const TConnectionAttrListOptions& Options) const
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        const TConnectionAttr* attr = Items(i);
        QString value;
        if (!isListed(*attr, Options, value))
            continue;
        const QString name = Options.ClientNames && !attr->ParameterClientName.isEmpty()
                                 ? attr->ParameterClientName
                                 : keyOf(attr->Parameter());
        text += name + NameValueSeparator + value + QStringLiteral("\r\n");
    }
    return text;
}

void TConnectionAttrs::GetDifferences(const TConnectionAttrs& OtherConnectionAttrs,
                                      const TConnectionAttrDiffOptions& Options, TConnectionAttrDiffs& Diffs) const
{
    const auto wanted = [&](TConnectionParameter p) {
        switch (p) {
        case cprName: return Options.IncludeName;
        case cprPassword: return Options.IncludePassword;
        case cprDriverID: return Options.IncludeDriverID;
        case cprReadOnly: return Options.IncludeReadOnly;
        case cprApplication: return Options.IncludeApp;
        default: return true;
        }
    };
    // Two passes: first this set's attributes against the other set, then those found only in the
    // other. No parameter missing here is thus lost, and none present here is reported by the
    // second pass.
    Diffs.clear();
    for (int i = 0; i < Count(); ++i) {
        const TConnectionAttr* attr = Items(i);
        const QString value1 = attr->Value();
        // A parameter absent from the other set reads as empty, so an empty attribute here makes
        // no difference. Passwords are compared after opening, not by their sealed texts.
        const QString value2 = OtherConnectionAttrs.GetParamValue(attr->Parameter());
        if (value1 != value2 && wanted(attr->Parameter()))
            Diffs.append({attr->Parameter(), value1, value2});
    }
    for (int i = 0; i < OtherConnectionAttrs.Count(); ++i) {
        const TConnectionAttr* attr = OtherConnectionAttrs.Items(i);
        if (IndexOfParameterName(keyOf(attr->Parameter())) >= 0)
            continue;
        const QString value = attr->Value();
        // An empty attribute that exists only in the other set is no difference either, which
        // matches the first pass.
        if (!value.isEmpty() && wanted(attr->Parameter()))
            Diffs.append({attr->Parameter(), QString(), value});
    }
}

// Attributes of cprUnknown are left out. The lines come from the attribute's AsString(), so a
// password is listed in plain text.
void TConnectionAttrs::ExportToList(rtl::TStringList& AList, bool VisibleOnly) const
{
    AList.Clear();
    for (int i = 0; i < Count(); ++i) {
        const TConnectionAttr* attr = Items(i);
        if (attr->Parameter() != cprUnknown && !(VisibleOnly && attr->Hidden))
            AList.Add(attr->AsString());
    }
}

// Updates the set from plain "name=value" lines and leaves parameters the list does not name
// alone. Without ForceCreate a parameter that the set lacks is skipped; with it, the attribute is
// added.
void TConnectionAttrs::FillValuesFromList(const rtl::TStringList& AList, bool All, bool ForceCreate)
{
    // The settings taken over when All is false. Name, database, user name and password are not
    // among them, so how to connect can be copied without changing where to or as whom.
    static const TConnectionParameter ConnectionSettings[] = {
        cprServer, cprPort, cprApplication, cprCharSet, cprOSAuthent,
        cprCompress, cprProtocol, cprAuthMode, cprReadOnly, cprOpenMode};
    for (int i = 0; i < AList.Count(); ++i) {
        const QString name = AList.Names(i);
        const TConnectionParameter parameter = StrToConnectionParameter(name);
        if (!All && std::find(std::begin(ConnectionSettings), std::end(ConnectionSettings), parameter) ==
                        std::end(ConnectionSettings))
            continue;
        const QString value = AList.Values(name);
        if (ForceCreate)
            SetParamValue(parameter, value);
        else if (TConnectionAttr* attr = AttrByName(name))
            attr->SetValue(value);
    }
}

// Reads one parameter straight from the CR-separated text without building a set, so a database
// name keeps its kind prefix. The first line with the key wins, and an absent key reads as empty.
QString TConnectionAttrs::GetParamValueFromList(TConnectionParameter Param, const QString& ParamsAsString)
{
    rtl::TStringList lines;
    readLines(ParamsAsString, lines);
    const QString key = keyOf(Param);
    for (int i = 0; i < lines.Count(); ++i)
        if (rtl::AnsiSameText(lines.Names(i), key))
            return lines.Values(lines.Names(i));
    return QString();
}

// Asks the handler again for the whole set, for example after the template rows were added with
// empty client names.
void TConnectionAttrs::TranslateConnectionAttrNames()
{
    if (!OnTranslateConnectionAttrName)
        return;
    for (int i = 0; i < Count(); ++i) {
        QString name;
        OnTranslateConnectionAttrName(Items(i)->Parameter(), name);
        // A name the handler leaves empty does not erase the one already there, unlike in
        // SetParameter().
        if (!name.isEmpty())
            Items(i)->ParameterClientName = name;
    }
}

// ---- Text and tag forms -----------------------------------------------------------

QString TConnectionAttrs::AsString() const
{
    // Each line ends with CR, so the text closes with an empty line that SetAsString() skips.
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += Items(i)->AsString() + u'\r';
    return text;
}

// Replaces the set with the parameters of the text. Values are taken as plain and go through
// SetParamValue(), which seals a password and keeps a repeated name to one attribute.
void TConnectionAttrs::SetAsString(const QString& Text)
{
    Clear();
    rtl::TStringList lines;
    readLines(Text, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        // An empty line (the one after the last CR) carries no parameter.
        if (lines[i].isEmpty())
            continue;
        const QString name = lines.Names(i);
        SetParamValue(StrToConnectionParameter(name), lines.Values(name));
    }
}

QString TConnectionAttrs::AsXML() const
{
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += Items(i)->AsXML() + QStringLiteral("\r\n");
    return text;
}

void TConnectionAttrs::SaveToStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding) const
{
    // UTF-8 is used when the caller names no encoding.
    Stream.WriteBytes(rtl::Encode(AsXML(), Encoding.value_or(rtl::TTextEncoding::Utf8), true));
}

void TConnectionAttrs::SaveToFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding) const
{
    rtl::TOutputFile stream(FileName);
    SaveToStream(stream, Encoding);
    // Reached only after the whole text was written; an exception in SaveToStream() leaves without
    // committing.
    stream.Commit();
}

void TConnectionAttrs::LoadFromStream(rtl::TStream& Stream, [[maybe_unused]] std::optional<rtl::TTextEncoding> Encoding)
{
    // The tag form is written for people and other programs; it is never read back into
    // a set, so reading only consumes the stream.
    rtl::TCollectionUpdate bracket(this);
    // The bytes are taken up to the end and dropped, and the attributes of the set stay as they
    // were.
    Stream.ReadBytes(Stream.Remaining());
}

void TConnectionAttrs::LoadFromFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding)
{
    rtl::TFileStream stream(FileName, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream, Encoding);
}
