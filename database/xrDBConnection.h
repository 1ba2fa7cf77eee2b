#pragma once
// The parameter set of a database connection: typed parameters found by their key
// texts (case ignored), the templates each engine and driver kind starts from, the
// checks and listings over a whole set, its text and tag forms, and the path of the
// protected password through component streaming (the hidden PassKey attribute).
// A password is held protected (xrCrypt) and never written anywhere in the clear.

#include "platform/components/Classes.h"
#include "platform/rtl/rtlEncoding.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace rtl {
class TStream;
class TStringList;
}

class TConnectionAttrs;

// Gives the display name of a kind of parameter.
using TOnTranslateConnectionAttrNameEvent = std::function<void(TConnectionParameter Param, QString& AName)>;

class TConnectionAttr : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TConnectionAttr(rtl::TCollection* Collection);

    // Copies everything but ValueTemplate; a protected password is copied as it is.
    void Assign(const rtl::TPersistent* Source) override;

    TConnectionParameter Parameter() const { return parameter_; }
    void SetParameter(TConnectionParameter Value);
    // The stored text; for the password the plain text, empty when it cannot be opened.
    QString Value() const;
    // Writes the text (a password is protected first) and marks the set modified; EOSError
    // when a password cannot be protected, with nothing changed.
    void SetValue(const QString& Value);
    // The text as stored: for the password its protected form.
    const QString& StoredValue() const { return value_; }
    void SetStoredValue(const QString& Value);

    // Key text "=" value (a password in plain text: for lists kept in memory only).
    QString AsString() const;
    void SetAsString(const QString& Text);
    // The tag form; a password's value is never written into it.
    QString AsXML() const;
    void SetAsXML(const QString&) {}
    void GetPossibleValues(rtl::TStringList& List) const;
    // Parameter and Value are streamed only for a non-empty value that is no password.
    bool IsParameterStored() const;

    QString ParameterClientName;
    bool Required = false;
    bool Hidden = false;
    QString DefaultValue;
    QString PossibleValues;
    bool IsCustom = false;
    bool ReadOnly = false;
    QString ValueTemplate;

private:
    TConnectionAttrs* owner() const;

    TConnectionParameter parameter_ = cprUnknown;
    QString value_;
};

struct TConnectionAttrDiff {
    TConnectionParameter Parameter = cprUnknown;
    QString Value1;
    QString Value2;
};
using TConnectionAttrDiffs = QVector<TConnectionAttrDiff>;

// Which attributes a listing of the set shows, and under which names.
struct TConnectionAttrListOptions {
    bool ClientNames = false;  // the client name, where one is set, in place of the key
    bool IncludeBlank = false;
    bool IncludePassword = false;
    bool IncludeDriverID = false;
    bool IncludeReadOnly = false;
    bool IncludeApp = false;
    bool IncludeTechnical = false;
};

// Which of the attributes a comparison could leave out it compares too.
struct TConnectionAttrDiffOptions {
    bool IncludeName = false;
    bool IncludePassword = false;
    bool IncludeDriverID = false;
    bool IncludeReadOnly = false;
    bool IncludeApp = false;
};

class TConnectionAttrs : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    explicit TConnectionAttrs(const rtl::TClassInfo& ConnectionAttrClass = TConnectionAttr::StaticClassInfo(),
                              rtl::TCollectionItemFactory Factory = rtl::CollectionItemFactory<TConnectionAttr>());

    bool Modified = false;
    TOnTranslateConnectionAttrNameEvent OnTranslateConnectionAttrName;

    TConnectionAttr* Items(int Index) const;
    TConnectionAttr* Add();
    TConnectionAttr* Add(TConnectionParameter AParameter, const QString& AParameterClientName, bool ARequired,
                         bool AHidden, const QString& AValue, const QString& ADefaultValue,
                         const QString& APossibleValues, bool AIsCustom, bool AReadOnly,
                         const QString& AValueTemplate);

    using rtl::TCollection::Assign;
    void Assign(const rtl::TPersistent* Source) override;
    // Lines "key=value"; a password line is taken as an already protected text.
    void Assign(const rtl::TStringList& Source);
    // Appends copies of the source's attributes whose key texts this set lacks.
    void MergeFrom(const TConnectionAttrs& Source);

    int IndexOfParameterName(const QString& ParameterName) const;
    TConnectionAttr* AttrByName(const QString& ParameterName) const;
    TConnectionAttr* AttrByParam(TConnectionParameter Parameter) const;
    TConnectionAttr* AttrByClientName(const QString& ParameterClientName) const;
    void DeleteParam(TConnectionParameter Parameter);
    // The value read through Value; the Database value without its kind prefix.
    QString GetParamValue(TConnectionParameter Parameter) const;
    void SetParamValue(TConnectionParameter Parameter, const QString& Value);

    // The template of an engine and a driver kind (ADnt only tells the ODBC data-source
    // case: ddUnknown with dntAlias).
    void Initialize(TDbEngine ADbEngine, TDBDrv ADrv, TDbKind ADnt);

    void PreparePasswordForSerializing();
    void UnPreparePasswordForSerializing();
    void PreparePasswordAfterDeSerializing();

    TConnectionAttrsCheckResultInd Check() const;
    void GetProperties(rtl::TStringList& List, const TConnectionAttrListOptions& Options) const;
    QString GetAsList(const QString& NameValueSeparator, const TConnectionAttrListOptions& Options) const;
    void GetDifferences(const TConnectionAttrs& OtherConnectionAttrs, const TConnectionAttrDiffOptions& Options,
                        TConnectionAttrDiffs& Diffs) const;
    void ExportToList(rtl::TStringList& AList, bool VisibleOnly) const;
    void FillValuesFromList(const rtl::TStringList& AList, bool All, bool ForceCreate);
    static QString GetParamValueFromList(TConnectionParameter Param, const QString& ParamsAsString);
    void TranslateConnectionAttrNames();

    QString Name() const { return GetParamValue(cprName); }
    QString DBName() const { return GetParamValue(cprDatabase); }
    QString User_Name() const { return GetParamValue(cprUserName); }
    QString Password() const { return GetParamValue(cprPassword); }
    QString ConnectionString() const { return GetParamValue(cprConnectionString); }
    QString DBDriverString() const { return DBDrvToDisplayName(DBDriver()); }
    TDBDrv DBDriver() const { return StrToDBDrv(GetParamValue(cprDbType)); }
    TDbEngine DBInterface() const;
    TDbKind DBKind() const;
    bool IsUnicodeBased() const;

    // Attributes each followed by CR; writing clears the set and reads the lines.
    QString AsString() const;
    void SetAsString(const QString& Text);
    // Tag texts each followed by CR LF; writing changes nothing.
    QString AsXML() const;
    void SetAsXML(const QString&) {}

    // The tag form with the encoding's byte-order mark (UTF-8 when none is given).
    void SaveToStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt) const;
    void SaveToFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt) const;
    // Reads the rest of the stream; the tag form is not read back, the set stays as it was.
    void LoadFromStream(rtl::TStream& Stream, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
    void LoadFromFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);

protected:
    void Update(rtl::TCollectionItem* Item) override;

private:
    friend class TConnectionAttr;
    // A report asks for the engine on every record: it is read from the parameters
    // again only after an attribute's kind or value or the set itself has changed.
    void parametersChanged() { ++revision_; }
    quint64 revision_ = 0;
    mutable quint64 engineRevision_ = ~quint64(0);
    mutable TDbEngine engine_ = dbtUnknown;

    struct AttrRow {
        bool Required = false;
        bool Hidden = false;
        bool IsCustom = false;
        bool ReadOnly = false;
        QString Value;
        QString DefaultValue;
        QString PossibleValues;
        QString ValueTemplate;
    };
    // Appends one attribute of a template row.
    void addRow(TConnectionParameter Parameter, const AttrRow& Row);
    void addDriverBlock(TDBDrv Drv);
    bool isListed(const TConnectionAttr& Attr, const TConnectionAttrListOptions& Options, QString& Value) const;
};
