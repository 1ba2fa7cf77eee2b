#pragma once
// The report as the model sees it: the members of the report object that the printable
// objects, the options and the parameters call, its thirteen bands and its options.
// The engine's report derives from it and supplies the calculator (ExpressionValue and
// its handlers) and the printer.

#include "platform/components/Classes.h"
#include "platform/data/FieldTypes.h"
#include "xrcommon/xrCalculator.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrObjectReference.h"
#include "xrreport/model/xrReportErrors.h"
#include "xrreport/model/xrReportTypes.h"
#include "xrreport/model/xrUndoRedo.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <set>

namespace rtl {
class TDataSet;
class TStream;
}
class TXRBand;
class TXRPrintable;
class TxrParamList;
class TxrReportDataOptions;
class TxrReportPageOptions;
class TxrReportReportOptions;

// A recorded text whose value needs the page count: where its length field lies in
// the page stream, and the object that recorded it.
struct TDoublePassAnchor {
    qint64 StreamPos = 0;
    TXRPrintable* Component = nullptr;
};

using TNotifyEvent = std::function<void(rtl::TPersistent* Sender)>;


using TxrReportUndoRedoEvent = std::function<void(rtl::TPersistent* Sender, const QString& Data)>;

class TXRCustomReport;

// The one path of every model property setter, after the caller has found the value
// changed: without a report, while the report is locked or while its undo is off the
// value is assigned directly; otherwise the change runs as an undoable step and the
// report's OnChange fires. Then the report is marked modified (unless told not to).
void ChangeModelProperty(TXRCustomReport* Report, rtl::TPersistent* Sender, const char* PropertyName,
                         const std::function<void()>& Assign, bool MarkModified = true);

// A setter's whole rule for a field whose change needs nothing more.
template <class V, class W>
void SetModelField(TXRCustomReport* Report, rtl::TPersistent* Sender, const char* PropertyName, V& Field,
                   const W& Value)
{
    if (Field == Value)
        return;
    ChangeModelProperty(Report, Sender, PropertyName, [&] { Field = Value; });
}

// For properties that are never undoable: the field takes a changed value and the
// report (when there is one) is marked modified.
template <class V, class W>
void SetPlainModelField(TXRCustomReport* Report, V& Field, const W& Value);

class TXRCustomReport : public rtl::TComponent {
    RTL_DECLARE_CLASS()
public:
    explicit TXRCustomReport(rtl::TComponent* AOwner = nullptr);
    ~TXRCustomReport() override;

    // The report that owns a component: itself, its owner or its owner's owner.
    static TXRCustomReport* ReportOf(const rtl::TComponent* Component);

    void BeginUpdate();
    void EndUpdate();

    // The report's run state, changed only through a TReportStateGuard: whether it
    // reads a template (and into which band, -1 for none) and whether its formatting
    // run lasts.
    bool TemplateLoading() const { return loading_; }
    int LoadingBandIndex() const { return loadingBandIndex_; }
    void SetLoadingBandIndex(int Index) { loadingBandIndex_ = Index; }
    bool FormattingInProgress() const { return formatting_; }
    // Raises FormattingInProgressMessage while a run writes this report's pages.
    void RaiseWhileFormatting() const;

    // The device metrics the report's geometry is computed from: the process's when
    // the report is made, then those its formatting run is handed.
    const TXRDeviceMetrics& Metrics() const { return metrics_; }
    void SetMetrics(const TXRDeviceMetrics& Value) { metrics_ = Value; }
    qint32 LockCount() const { return FLockCount; }
    bool UseUndoRedo() const { return FUseUndoRedo; }
    bool Modified() const { return modified_; }
    void SetModified(bool Value);

    virtual QString ExpressionValue(const QString& Expression, const rtl::TComponent* Component) = 0;
    double ParseCondition(const QString& Condition, const rtl::TComponent* Component);
    // Deactivates a non-database data source first; never returns.
    [[noreturn]] void RaiseReportError(const QString& Message);
    // The same for XRR-00004 at a place in the page stream (-1: no place known).
    [[noreturn]] void RaiseInvalidReportStructure(qint64 Offset);
    rtl::TComponent* FindReportObject(const QString& Name) const;
    rtl::TComponent* FindComponentByName(const QString& Name) const;
    // Also points the undo steps' reference to the object at nothing.
    void DeleteObject(rtl::TComponent* Object, rtl::TComponent* Parent);
    QString ExpandFolderPath(const QString& Name) const;
    QString ExpandFilePath(const QString& Name) const;
    virtual void ApplyPrinterSettings(TDuplexMode DuplexMode, const QString& PaperSourceName) = 0;
    virtual void GetFunctionParamCount(TXrCalculator* Sender, const QString& FunctionName,
                                       int& FunctionParamCount, TFunctionParamDefs& FunctionParamDefs);
    virtual void GetFunctionValue(TXrCalculator* Sender, const QString& FunctionName,
                                  const TFunctionParams& FunctionParams, TFunctionValue& FunctionValue,
                                  bool& CancelCalcExpression, QString& ErrMsg);

    // The current record's field readers, answered by the data options. A database
    // source without a dataset has no field: the text raises the field-not-found error
    // and the type is unknown.
    virtual QString DatasetFieldStringVal(const QString& FieldName);
    virtual rtl::TFieldType DatasetFieldDataType(const QString& FieldName);

    rtl::TStream* Stream() const { return stream_; }
    void SetStream(rtl::TStream* Value)
    {
        stream_ = Value;
        WrittenPagesSize = -1;
    }
    bool Static() const { return static_; }
    void SetStatic(bool Value) { static_ = Value; }
    const QString& EngineVersion() const { return engineVersion_; }
    void SetEngineVersion(const QString& Value);
    // Whether the records of the pages carry no visible byte (static reports before
    // 2.1.2.0); kept with the version, since every record read asks.
    bool RecordsWithoutVisibleByte() const { return static_ && versionWithoutVisibleByte_; }
    bool InPreview() const { return inPreview_; }
    const QString& TemplateFileName() const { return templateFileName_; }
    void SetTemplateFileName(const QString& Value) { templateFileName_ = Value; }
    // Where the page being written starts in the page stream (-1 while none is open):
    // its size field holds only a placeholder until the page is closed.
    qint64 OpenPageStreamPos = -1;
    // The stream's size when this program's page writer finished it, -1 when it did
    // not (a static report's pages, a run that has not finished): a stream of that size
    // holds the cell table the writer made from the very records it wrote.
    qint64 WrittenPagesSize = -1;
    // A static report's password: plain in memory only, scrambled in the file, never
    // logged or shown.
    QString StaticPassword;
    bool DrawBool = false;
    // The dataset a run hands in (not owned): its cursor is the current record that
    // data-bound check boxes and pictures read.
    rtl::TDataSet* FDataset = nullptr;

    TxrReportDataOptions* DataOptions() const { return dataOptions_; }
    TxrReportReportOptions* ReportOptions() const { return reportOptions_; }
    TxrReportPageOptions* PageOptions() const { return pageOptions_; }
    TxrParamList* Parameters() const { return parameters_; }
    TXRBand* Bands(int Index) const;  // EListError outside 0..12

    TUndoRedoManager& UndoRedoManager() { return undoRedoManager_; }
    // Empties the undo and redo lists and forgets the objects' references: whenever a
    // template is loaded or the report is emptied, so no step outlives its objects.
    void ClearUndoRedo();
    // The one reference that the undo steps share for a live object.
    TxrObjectReferencePtr ObjectReference(rtl::TComponent* Object);
    // Points a reference at an object re-created in place of the one it named.
    void AttachObjectReference(const TxrObjectReferencePtr& Reference, rtl::TComponent* Object);
    // Moves a printed object to Index (clamped) among its parent's objects; with undo in
    // use, as one undo step that deletes the parent's objects and re-creates them in the
    // new order.
    void SetObjectZOrder(TXRPrintable* Object, int Index);
    // Undo (redo) the last step, when there is one: its text goes to OnUndoRedo, then
    // OnChange fires.
    void Undo();
    void Redo();

    TNotifyEvent OnChange;
    TNotifyEvent OnUpdateColumnsState;
    TxrReportUndoRedoEvent OnUndoRedo;

    qint32 FLockCount = 0;
    bool FUseUndoRedo = false;
    qint32 FRecNo = 0;
    bool FRemoveFilterOnUnload = false;
    bool FDoublePass = false;
    bool FFinalPass = false;
    QVector<TXRPrintable*> FDoublePassComponents;
    QVector<TDoublePassAnchor> FDoublePassAnchors;

    // Runs a property change as one undoable step (the command sets the value again
    // while the report is locked), then fires OnChange with the sender.
    void RunUndoableChange(rtl::TPersistent* Sender, const char* PropertyName, const std::function<void()>& Assign);

    // The object names in use, kept for naming new objects in the lowest gap without
    // searching every object: the printable objects report their names here.
    void NoteObjectName(rtl::TComponent* Object, const QString& OldName, const QString& NewName);
    // The lowest number n from which Base + n may be free (every lower one is taken).
    qint64 FirstFreeNumber(const QString& Base) const;

protected:
    void setStatic(bool Value) { static_ = Value; }
    void setInPreview(bool Value) { inPreview_ = Value; }
    void setTemplateFileName(const QString& Value) { templateFileName_ = Value; }
    // A store that fires nothing (a copied report takes its source's state).
    void setModifiedPlain(bool Value) { modified_ = Value; }
    // Closes a file listing, text file or list source before an error is raised.
    virtual void DeactivateDataSource() {}
    bool initialized_ = false;

private:
    friend class TReportStateGuard;
    void setRunState(bool Loading, int BandIndex, bool Formatting)
    {
        loading_ = Loading;
        loadingBandIndex_ = BandIndex;
        formatting_ = Formatting;
    }

    struct NumberedNames {
        std::set<qint64> used;
        mutable qint64 firstFree = 1;
    };
    void createBands();
    // A file listing, text file or list source closed before an error is raised.
    void deactivateForError();
    // Tells OnUndoRedo and OnChange about the step just undone or redone.
    void stepDone(const IxrUndoRedoCommandPtr& Step);

    bool modified_ = false;
    bool loading_ = false;
    int loadingBandIndex_ = -1;
    bool formatting_ = false;
    TXRDeviceMetrics metrics_;
    TUndoRedoManager undoRedoManager_;
    rtl::TStream* stream_ = nullptr;
    bool static_ = false;
    QString engineVersion_;
    bool versionWithoutVisibleByte_ = false;
    bool inPreview_ = false;
    QString templateFileName_;
    TxrReportDataOptions* dataOptions_ = nullptr;
    TxrReportReportOptions* reportOptions_ = nullptr;
    TxrReportPageOptions* pageOptions_ = nullptr;
    TxrParamList* parameters_ = nullptr;
    std::array<TXRBand*, xrBandCount> bands_{};
    QHash<QString, int> names_;                    // lower-cased name: how many hold it
    QHash<QString, NumberedNames> numbered_;       // lower-cased base name
    QHash<const rtl::TComponent*, std::weak_ptr<TxrObjectReference>> references_;
};

// Keeps a report (when there is one) locked for a scope, and unlocks it on every exit.
class TReportUpdate {
public:
    explicit TReportUpdate(TXRCustomReport* report) : report_(report)
    {
        if (report_)
            report_->BeginUpdate();
    }
    ~TReportUpdate()
    {
        if (report_)
            report_->EndUpdate();
    }
    TReportUpdate(const TReportUpdate&) = delete;
    TReportUpdate& operator=(const TReportUpdate&) = delete;

private:
    TXRCustomReport* report_;
};

template <class V, class W>
void SetPlainModelField(TXRCustomReport* Report, V& Field, const W& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (Report)
        Report->SetModified(true);
}
