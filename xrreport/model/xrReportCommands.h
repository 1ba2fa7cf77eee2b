#pragma once
// The undoable commands of the report model: those that change one property of a
// report object, and the one that deletes or creates a printed object. Each swaps its
// stored value (or text) with the current one, so Execute, Undo and Redo are one
// toggling operation. A property is reached by name through the component's registered
// class (names compared without regard to case) and written while the report is locked,
// so the object's own setter assigns directly.

#include "xrreport/model/xrObjectReference.h"
#include "xrreport/model/xrUndoRedo.h"

#include <QString>
#include <functional>

namespace rtl {
class TComponent;
struct TPropInfo;
}
class TXRCustomReport;
class TXRPrintable;

class TxrReportPropertyCommand : public IxrUndoRedoCommand {
public:
    void Redo() override { Execute(); }
    void Undo() override { Execute(); }
    // "Type=<type>;ComponentName=<name>;PropertyName=<property>", the component part
    // only when there is a component.
    QString GetData() override;

protected:
    TxrReportPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, QString TypeName,
                             QString PropertyName);
    // The property on the component's registered class; published ones only unless
    // IncludePublic. EClassNotFound or EPropertyError when there is none.
    const rtl::TPropInfo& property(bool IncludePublic = false) const;
    // None when the command has no component or its object is deleted.
    rtl::TComponent* component() const;

    TXRCustomReport* FReport;
    TxrObjectReferencePtr FComponent;
    QString FPropertyName;

private:
    QString typeName_;
};

class TChangeStringPropertyCommand : public TxrReportPropertyCommand {
public:
    TChangeStringPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, const QString& PropertyName,
                                 const QString& Value);
    qint32 Execute() override;

private:
    QString FValue;
};

// Renames a printed object through ChangeName, so the report's name index follows.
class TChangeNamePropertyCommand : public TxrReportPropertyCommand {
public:
    TChangeNamePropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, const QString& Value);
    qint32 Execute() override;

private:
    QString FValue;
};

// Also reaches the public, unstreamed integer properties (the pixel geometry).
class TChangeIntegerPropertyCommand : public TxrReportPropertyCommand {
public:
    TChangeIntegerPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, const QString& PropertyName,
                                  qint32 Value);
    qint32 Execute() override;

private:
    qint32 FValue;
};

class TChangeSinglePropertyCommand : public TxrReportPropertyCommand {
public:
    TChangeSinglePropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, const QString& PropertyName,
                                 float Value);
    qint32 Execute() override;

private:
    float FValue;
};

// An enumerated property swapped as its ordinal; the classes below fix the property.
class TChangeOrdinalPropertyCommand : public TxrReportPropertyCommand {
public:
    qint32 Execute() override;

protected:
    TChangeOrdinalPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component, const QString& TypeName,
                                  const QString& PropertyName, qint32 Value);

private:
    qint32 FValue;
};

#define XR_ORDINAL_PROPERTY_COMMAND(Class, TypeName, PropertyName)                                        \
    class Class : public TChangeOrdinalPropertyCommand {                                                  \
    public:                                                                                               \
        Class(TXRCustomReport* Report, rtl::TComponent* Component, qint32 Value)                          \
            : TChangeOrdinalPropertyCommand(Report, Component, QStringLiteral(TypeName),                  \
                                            QStringLiteral(PropertyName), Value)                          \
        {                                                                                                 \
        }                                                                                                 \
    };

XR_ORDINAL_PROPERTY_COMMAND(TChangeDataSourceTypePropertyCommand, "ChangeDataSourceTypeProperty", "DataSourceType")
XR_ORDINAL_PROPERTY_COMMAND(TChangeDatasetTypePropertyCommand, "ChangeDatasetTypeProperty", "DatasetType")
XR_ORDINAL_PROPERTY_COMMAND(TChangeImageTypePropertyCommand, "ChangeImageTypeProperty", "ImageType")
XR_ORDINAL_PROPERTY_COMMAND(TChangeDuplexModePropertyCommand, "ChangeDuplexModeProperty", "DuplexMode")
XR_ORDINAL_PROPERTY_COMMAND(TChangeReportFormatPropertyCommand, "ChangeReportFormatProperty", "Format")
XR_ORDINAL_PROPERTY_COMMAND(TChangeCheckboxTypePropertyCommand, "ChangeCheckboxTypeProperty", "CheckboxType")
#undef XR_ORDINAL_PROPERTY_COMMAND

// A string-list property (the report options' Variables) swapped as the list's whole
// text; nothing happens when the property holds no string list.
class TChangeStringListPropertyCommand : public TxrReportPropertyCommand {
public:
    TChangeStringListPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                     const QString& PropertyName, const QString& Value);
    qint32 Execute() override;

private:
    QString FValue;
};

class TInvertBooleanPropertyCommand : public TxrReportPropertyCommand {
public:
    TInvertBooleanPropertyCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                  const QString& PropertyName);
    qint32 Execute() override;
};

// The command that makes a setter's change undoable: Assign is run once while the report
// is locked to learn the new value, the old value is put back, and the command that
// writes the new value is returned for the undo manager to execute. Empty when the
// property is not one of the kinds above (the caller then assigns directly).
IxrUndoRedoCommandPtr CreatePropertyChangeCommand(TXRCustomReport* Report, rtl::TComponent* Component,
                                                  const QString& PropertyName, const std::function<void()>& Assign);

// Deletes a printed object keeping its component text, or creates it from the text;
// each run does the other. A pasted object is named, moved and held inside its parent
// at its first creation (the three flags are acted on once).
// What the first creation of a pasted object does besides.
struct TCreateDeleteOptions {
    bool AddToOldParent = false;  // keep the object inside the parent it was copied from
    bool UpdateBounds = false;    // move it by PasteOffset
    bool CheckName = false;       // give it a free name when its own is taken or missing
};

class TCreateDeleteObjectCommand : public IxrUndoRedoCommand {
public:
    // Object may be none: the object is then created from ObjectText at the first run.
    // A given object that is later deleted by another command sharing its reference is
    // created from ObjectText too (the report's reordering relies on it).
    TCreateDeleteObjectCommand(TXRCustomReport* Report, rtl::TComponent* Object, const QString& ObjectText,
                               rtl::TComponent* Parent, const TCreateDeleteOptions& Options,
                               const QString& ObjectName, const QString& ObjectClassName);
    qint32 Execute() override;
    void Redo() override { Execute(); }
    void Undo() override { Execute(); }
    // "Type=CreateDeleteObject;ComponentName=<report>;ClassName=<class>;Parent=<parent>".
    QString GetData() override;

    // None while the object is deleted.
    rtl::TComponent* Object() const { return FObject ? FObject->Object : nullptr; }
    const QString& ObjectText() const { return FObjectText; }

    // How far a pasted object moves right and down from the one it copies.
    static constexpr qint32 PasteOffset = 8;

private:
    void deleteObject(rtl::TComponent* Object);
    void createObject();
    // The text with a name that no object of the report has, when its own is taken or
    // missing.
    QString textWithFreeName(const QString& HeaderClassName) const;
    void holdInsideParent(TXRPrintable& Object) const;

    TXRCustomReport* FReport;
    QString FClassName;
    rtl::TComponent* FParent;
    TxrObjectReferencePtr FObject;
    QString FObjectText;
    bool FAddToOldParent;
    bool FUpdateBounds;
    bool FCheckName;
    QString FObjectName;
    QString FObjectClassName;
};
