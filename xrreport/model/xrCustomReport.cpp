/*
 * Builds the report object with its options, parameters and bands, and gives the model its shared
 * services: update locking, undoable changes, name lookup, error raising and path expansion. A
 * property setter goes through ChangeModelProperty, which either assigns directly or hands the
 * change to RunUndoableChange, and then marks the report modified. FLockCount decides between the
 * two: above zero, a change bypasses the undo list. The name tables kept by NoteObjectName serve
 * both the lookups, as a quick test before objects are searched, and the numbering of new objects.
 * Undo steps hold shared references to objects, not bare pointers, so that a step can follow an
 * object that is deleted and made again.
 */
#include "xrreport/model/xrCustomReport.h"

#include "platform/graphics/TextWrap.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "xrcommon/xrObjectTextParser.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCommands.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Indexed by band index: createBands gives entry i to band i, so the order here must match the
// band index constants.
const char* const BandNames[xrBandCount] = {
    "PageHeaderBand", "ReportTitleBand",  "ColumnHeaderBand",    "GroupHeaderBand",     "DataBand",
    "GroupTotalsBand", "PageTotalsBand",  "TotalsBand",          "PageFooterBand",      "SubGroup1HeaderBand",
    "SubGroup2HeaderBand", "SubGroup1TotalsBand", "SubGroup2TotalsBand"};

// The screen's default font (Arial 8 pt) measures every new band: one line of text.
int screenTextHeight()
{
    static const int height = rtl::TFontMeasurer(rtl::TFont()).Height();
    return height;
}

// A name's trailing decimal number (no leading zero), or false.
bool splitNumberedName(const QString& name, QString& base, qint64& number)
{
    // Walks back over ASCII digits only; isDigit alone would also accept the decimal digits of
    // other scripts, which stay in the base.
    qsizetype i = name.size();
    while (i > 0 && name[i - 1].isDigit() && name[i - 1].unicode() < 128)
        --i;
    // The empty case must be tested first, because name[i] would then lie past the last character.
    // Eighteen digits is the longest run that fits qint64 whatever the digits are. "Label12"
    // splits into "label" and 12, while "Label" and "Label012" are refused.
    const qsizetype digits = name.size() - i;
    if (digits == 0 || digits > 18 || name[i] == u'0')
        return false;
    // Lower-cased to match the keys of numbered_, which FirstFreeNumber also looks up in lower
    // case.
    base = name.left(i).toLower();
    number = name.mid(i).toLongLong();
    return true;
}

// Turns backslashes into the forward slashes that Qt's file classes accept on every platform.
QString nativePath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

// Adds a slash only when the folder ends in neither kind, so a result of templateFolder, which
// keeps its last separator, is joined without doubling it.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace

// No creator function is registered, since the class has pure virtual methods and cannot be
// instantiated itself.
const rtl::TClassInfo& TXRCustomReport::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TXRCustomReport"), &rtl::TComponent::StaticClassInfo());
    return info;
}

// The comparison is made once here, and RecordsWithoutVisibleByte then only tests flags. The
// constructor fills the version without coming this way, so the flag stays false until a version
// is set.
void TXRCustomReport::SetEngineVersion(const QString& Value)
{
    engineVersion_ = Value;
    versionWithoutVisibleByte_ = CompareVersions(Value, QStringLiteral("2.1.2.0")) < 0;
}

// The page options must exist before createBands, which reads the screen resolution from them.
TXRCustomReport::TXRCustomReport(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), metrics_(DeviceMetrics()), engineVersion_(EngineVersionConst)
{
    dataOptions_ = new TxrReportDataOptions(this);
    reportOptions_ = new TxrReportReportOptions(this);
    pageOptions_ = new TxrReportPageOptions(this);
    parameters_ = new TxrParamList(nullptr);
    parameters_->FOwnReport = this;
    createBands();
    // SetModified returns at once until this is set, so building the bands leaves a new report
    // unmodified.
    initialized_ = true;
}

TXRCustomReport::~TXRCustomReport()
{
    // The objects go first, while the bands and options they read still exist.
    DestroyComponents();
    // The bands are created without an owner, so DestroyComponents does not reach them and they
    // are deleted by hand, before the options.
    for (TXRBand*& band : bands_) {
        delete band;
        band = nullptr;
    }
    delete parameters_;
    delete pageOptions_;
    delete reportOptions_;
    delete dataOptions_;
}

void TXRCustomReport::createBands()
{
    BeginUpdate();
    for (int i = 0; i < xrBandCount; ++i) {
        auto* band = new TXRBand(nullptr);
        bands_[i] = band;
        band->SetOwnReport(this);
        band->SetBandIndex(i);
        band->SetName(QString::fromLatin1(BandNames[i]));
        // One text line plus three pixels, converted to millimetres. If the line is 14 pixels high
        // and there are 4 pixels to the millimetre, the height is 17 / 4 = 4.25 mm, and the title
        // band gets 6.25 mm.
        float height = float((screenTextHeight() + 3) / double(pageOptions_->ScreenPixInMMy()));
        if (i == ReportTitleBandIndex)
            height += 2;
        band->SetHeightMM(height);
        // Bands that start hidden are still created, so that all indexes have a band object and
        // lookups need no null test.
        band->SetVisible(i == ReportTitleBandIndex || i == ColumnHeaderBandIndex || i == DataBandIndex ||
                         i == PageFooterBandIndex);
    }
    bands_[PageHeaderBandIndex]->SetOnFirstPage(false);
    bands_[ReportTitleBandIndex]->SetOnLastPage(false);
    bands_[DataBandIndex]->SetAutoStretch(true);
    EndUpdate();
}

// Follows the owner chain to its end, however deep. A printable answers with its own report
// pointer instead, and if that is null the chain is not tried.
TXRCustomReport* TXRCustomReport::ReportOf(const rtl::TComponent* Component)
{
    if (!Component)
        return nullptr;
    if (auto* report = dynamic_cast<TXRCustomReport*>(const_cast<rtl::TComponent*>(Component)))
        return report;
    if (auto* printable = dynamic_cast<const TXRPrintable*>(Component))
        return printable->OwnReport();
    for (rtl::TComponent* owner = Component->Owner(); owner; owner = owner->Owner())
        if (auto* report = dynamic_cast<TXRCustomReport*>(owner))
            return report;
    return nullptr;
}

void TXRCustomReport::RaiseWhileFormatting() const
{
    if (formatting_)
        throw rtl::Exception(FormattingInProgressMessage);
}

TXRBand* TXRCustomReport::Bands(int Index) const
{
    if (Index < 0 || Index >= xrBandCount)
        throw rtl::EListError(QString::fromLatin1(rtl::msg::ListIndexError).replace(QLatin1String("%d"), QString::number(Index)));
    return bands_[Index];
}

// Calls nest: two BeginUpdate calls need two EndUpdate calls. The count is a public field, so a
// negative value is first brought back to a single lock.
void TXRCustomReport::BeginUpdate()
{
    if (FLockCount < 0)
        FLockCount = 1;
    else
        ++FLockCount;
}

// Stops at zero, so a surplus call cannot cancel a later lock. Nothing is fired on unlocking:
// changes made under the lock are not announced afterwards.
void TXRCustomReport::EndUpdate()
{
    if (FLockCount > 0)
        --FLockCount;
}

void TXRCustomReport::SetModified(bool Value)
{
    // Only a change of the flag gets past this line. A second edit in a row therefore fires
    // nothing here, which is why RunUndoableChange calls OnChange itself.
    if (!initialized_ || loading_ || Value == modified_)
        return;
    modified_ = Value;
    if (OnChange && !static_ && !inPreview_ && FLockCount <= 0)
        OnChange(this);
}

// Reduces the expression's text to a number: empty or "false" gives 0, "true" gives 1, and other
// text is parsed, so "2.5" gives 2.5.
double TXRCustomReport::ParseCondition(const QString& Condition, const rtl::TComponent* Component)
{
    const QString value = ExpressionValue(Condition, Component).trimmed();
    if (value.isEmpty() || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0;
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return 1;
    try {
        return rtl::StrToFloat(value);
    } catch (const rtl::Exception& e) {
        // Raised again with the component's name added, so the user can tell which object holds
        // the bad condition. The call does not return, so no value is needed after it.
        RaiseReportError(AddComponentNameToError(e.Message(), Component, this));
    }
}

void TXRCustomReport::RaiseReportError(const QString& Message)
{
    deactivateForError();
    throw rtl::Exception(Message);
}

// The body calls the free function of the same name through the :: prefix; without the prefix the
// method would call itself endlessly.
void TXRCustomReport::RaiseInvalidReportStructure(qint64 Offset)
{
    deactivateForError();
    ::RaiseInvalidReportStructure(Offset);
}

void TXRCustomReport::deactivateForError()
{
    // A database dataset is left open here. File rows and text lines are dropped, so the next
    // ActivateDataset builds them afresh instead of taking a partial list as complete.
    if (dataOptions_->DataSourceType() != rdstDB)
        dataOptions_->DeactivateDataset();
    DeactivateDataSource();
}

// Searches in a fixed order, ignoring case for the options and bands: the three option objects,
// the report's own components, the bands, then the objects inside the bands. An earlier match
// hides a later one, and null means no match.
rtl::TComponent* TXRCustomReport::FindReportObject(const QString& Name) const
{
    const QString lower = Name.toLower();
    if (lower == QLatin1String("reportoptions"))
        return reportOptions_;
    if (lower == QLatin1String("pageoptions"))
        return pageOptions_;
    if (lower == QLatin1String("dataoptions"))
        return dataOptions_;
    if (names_.contains(lower)) {
        if (rtl::TComponent* c = FindComponent(Name))
            return c;
    }
    // Bands are compared without asking names_, so a band is found even when its name was not
    // noted there.
    for (TXRBand* band : bands_) {
        if (band->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return band;
    }
    if (!names_.contains(lower))
        return nullptr;
    for (TXRBand* band : bands_)
        if (rtl::TComponent* c = band->FindComponent(Name))
            return c;
    return nullptr;
}

// Narrower than FindReportObject: options and bands are not returned. When two bands hold the same
// name, the object in the band with the lower index wins.
rtl::TComponent* TXRCustomReport::FindComponentByName(const QString& Name) const
{
    if (Name.isEmpty() || !names_.contains(Name.toLower()))
        return nullptr;
    if (rtl::TComponent* c = FindComponent(Name))
        return c;
    for (TXRBand* band : bands_)
        if (rtl::TComponent* c = band->FindComponent(Name))
            return c;
    return nullptr;
}

void TXRCustomReport::DeleteObject(rtl::TComponent* Object, rtl::TComponent* Parent)
{
    if (!Object)
        return;
    // Taking the entry out matters as much as clearing the pointer: a later object allocated at
    // the same address would otherwise inherit this one's reference. When no step holds the
    // reference, lock gives null and nothing is left to clear.
    if (const TxrObjectReferencePtr reference = references_.take(Object).lock())
        reference->Object = nullptr;
    if (Parent)
        Parent->RemoveComponent(Object);
    delete Object;
}

void TXRCustomReport::ClearUndoRedo()
{
    undoRedoManager_.Clear();
    references_.clear();
}

// The table keeps weak pointers, so a reference lives only as long as something such as an undo
// step holds it. An expired or new slot gets a fresh one.
TxrObjectReferencePtr TXRCustomReport::ObjectReference(rtl::TComponent* Object)
{
    std::weak_ptr<TxrObjectReference>& slot = references_[Object];
    TxrObjectReferencePtr reference = slot.lock();
    if (!reference) {
        reference = std::make_shared<TxrObjectReference>(TxrObjectReference{Object});
        slot = reference;
    }
    return reference;
}

// Holders share the reference rather than the pointer, so this one assignment redirects all of
// them. Reference must not be null.
void TXRCustomReport::AttachObjectReference(const TxrObjectReferencePtr& Reference, rtl::TComponent* Object)
{
    Reference->Object = Object;
    references_[Object] = Reference;
}

void TXRCustomReport::SetObjectZOrder(TXRPrintable* Object, int Index)
{
    rtl::TComponent* const parent = Object ? Object->Owner() : nullptr;
    if (!parent)
        return;
    if (!FUseUndoRedo || FLockCount > 0) {
        Object->SetZOrder(Index);
        return;
    }
    // Only printable children are counted, so Index is a position among them and not among all the
    // parent's components.
    QVector<TXRPrintable*> objects;
    for (int i = 0; i < parent->ComponentCount(); ++i)
        if (auto* printable = dynamic_cast<TXRPrintable*>(parent->Components(i)))
            objects << printable;
    const qsizetype from = objects.indexOf(Object);
    // With four objects, 9 becomes 3 and -1 becomes 0. An object already in its place returns
    // below without recording a step.
    const qsizetype to = qBound<qsizetype>(0, qsizetype(Index), objects.size() - 1);
    if (from == to)
        return;
    QVector<TXRPrintable*> reordered = objects;
    // Shifts the objects in between: A B C D with a move from 0 to 2 becomes B C A D.
    reordered.move(from, to);

    // Each object's delete and re-create share its reference, so steps recorded before
    // follow it to the object made from its text.
    qint32 ran = 0;
    {
        undoRedoManager_.BeginTransaction();
        // Closes the transaction on every exit, also when a command or the text conversion throws.
        const rtl::TScopeGuard endTransaction([this] { undoRedoManager_.EndTransaction(); });
        // An empty text marks a deletion, a full text a creation. The second loop still reads the
        // live objects to get their text, so the deletions queued here must not run before
        // ExecCommandGroup.
        for (auto it = objects.crbegin(); it != objects.crend(); ++it)
            undoRedoManager_.ExecCommand(std::make_shared<TCreateDeleteObjectCommand>(
                this, *it, QString(), parent, TCreateDeleteOptions{}, (*it)->Name(), (*it)->ClassName()));
        for (TXRPrintable* object : reordered)
            undoRedoManager_.ExecCommand(std::make_shared<TCreateDeleteObjectCommand>(
                this, object, ComponentToText(*object), parent, TCreateDeleteOptions{}, object->Name(),
                object->ClassName()));
        ran = undoRedoManager_.ExecCommandGroup();
    }
    if (ran > 0) {
        if (OnChange && FLockCount <= 0)
            OnChange(this);
        SetModified(true);
    }
}

// Treats a rename as giving up the old name and then taking the new one. An empty OldName stands
// for an object just named, an empty NewName for one that gives up its name.
void TXRCustomReport::NoteObjectName(rtl::TComponent* Object, const QString& OldName, const QString& NewName)
{
    Q_UNUSED(Object);
    QString base;
    qint64 number = 0;
    if (!OldName.isEmpty()) {
        // Templates may hold one name twice (in two bands): its number is free again
        // only when the last object holding it goes.
        const QString lower = OldName.toLower();
        bool lastHolder = false;
        auto it = names_.find(lower);
        if (it != names_.end() && --it.value() <= 0) {
            names_.erase(it);
            lastHolder = true;
        }
        if (lastHolder && splitNumberedName(OldName, base, number)) {
            auto entry = numbered_.find(base);
            if (entry != numbered_.end()) {
                entry->used.erase(number);
                // With Label1 to Label3 in use the lowest free number is 4; releasing Label2
                // lowers it to 2.
                if (number < entry->firstFree)
                    entry->firstFree = number;
            }
        }
    }
    if (!NewName.isEmpty()) {
        ++names_[NewName.toLower()];
        if (splitNumberedName(NewName, base, number)) {
            NumberedNames& entry = numbered_[base];
            entry.used.insert(number);
            // Moves past numbers already taken: when Label2 comes back, the mark goes from 2 over
            // 3 to 4.
            while (entry.used.count(entry.firstFree))
                ++entry.firstFree;
        }
    }
}

// A base that itself ends in a digit has no entry and gets 1, which is only a first number to try:
// "Item1" plus 1 is "Item11", and that name is noted under "item".
qint64 TXRCustomReport::FirstFreeNumber(const QString& Base) const
{
    auto it = numbered_.find(Base.toLower());
    return it == numbered_.end() ? 1 : it->firstFree;
}

namespace {

// Keeps the final separator: "C:\rep\a.txt" gives "C:\rep\". A bare file name gives an empty
// folder, which callers take as no template folder known.
QString templateFolder(const QString& templateFileName)
{
    const QString name = templateFileName.trimmed();
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

QString expandMacros(const QString& name, const QString& folder)
{
    QString s = name;
    s.replace(QStringLiteral("<CURRENT_DIR>"), QDir::currentPath(), Qt::CaseInsensitive);
    s.replace(QStringLiteral("<TEMPLATE_DIR>"), folder, Qt::CaseInsensitive);
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return s;
}

bool folderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(nativePath(path)).isDir();
}

bool fileExists(const QString& path)
{
    const QFileInfo info(nativePath(path));
    return !path.isEmpty() && info.exists() && !info.isDir();
}

} // namespace

QString TXRCustomReport::DatasetFieldStringVal(const QString& FieldName)
{
    // Without this test the data options would raise their no-dataset message instead of the
    // field-not-found one.
    if (dataOptions_->DataSourceType() == rdstDB && !dataOptions_->Dataset())
        throw rtl::EDatabaseError(FieldNotFoundMessage.arg(FieldName));
    return dataOptions_->DatasetFieldStringVal(FieldName);
}

rtl::TFieldType TXRCustomReport::DatasetFieldDataType(const QString& FieldName)
{
    // The data options would raise an error here, while callers of this method expect an answer.
    if (dataOptions_->DataSourceType() == rdstDB && !dataOptions_->Dataset())
        return rtl::ftUnknown;
    return dataOptions_->DatasetFieldDataType(FieldName);
}

QString TXRCustomReport::ExpandFolderPath(const QString& Name) const
{
    const QString folder = templateFolder(templateFileName_);
    if (Name.startsWith(QLatin1String("..\\")) || Name.startsWith(QLatin1String("../"))) {
        if (folder.isEmpty())
            return Name;
        QString rest = Name;
        QString base = nativePath(folder);
        // Each leading step up drops three characters from the name and one level from the folder:
        // "C:/a/b/" with "..\..\data" goes to "C:/a/", then "C:/", and gives "C:/data". A base of
        // "/" stays at the root.
        while (rest.startsWith(QLatin1String("..\\")) || rest.startsWith(QLatin1String("../"))) {
            rest.remove(0, 3);
            while (base.size() > 1 && base.endsWith(u'/'))
                base.chop(1);
            base = base.left(base.lastIndexOf(u'/') + 1);
        }
        const QString candidate = nativePath(joinPath(base, rest));
        return folderExists(candidate) ? candidate : Name;
    }
    // Tried in order: the name as given, the name with its macros filled in, then that result
    // under the template's folder. If none exists the name comes back unchanged, so the caller's
    // error can show it.
    if (folderExists(Name))
        return Name;
    const QString candidate = expandMacros(Name, folder);
    if (folderExists(candidate))
        return nativePath(candidate);
    if (!folder.isEmpty() && folderExists(joinPath(folder, candidate)))
        return nativePath(joinPath(folder, candidate));
    return Name;
}

// Same order as for folders, but leading "../" steps are not worked out by hand; they stay in the
// joined path for the file system to resolve.
QString TXRCustomReport::ExpandFilePath(const QString& Name) const
{
    if (fileExists(Name))
        return Name;
    const QString folder = templateFolder(templateFileName_);
    const QString candidate = expandMacros(Name, folder);
    if (fileExists(candidate))
        return nativePath(candidate);
    if (!folder.isEmpty() && fileExists(joinPath(folder, candidate)))
        return nativePath(joinPath(folder, candidate));
    return Name;
}

void ChangeModelProperty(TXRCustomReport* Report, rtl::TPersistent* Sender, const char* PropertyName,
                         const std::function<void()>& Assign, bool MarkModified)
{
    if (!Report || Report->LockCount() > 0 || !Report->UseUndoRedo())
        Assign();
    else
        Report->RunUndoableChange(Sender, PropertyName, Assign);
    // Comes after the change, so an exception from the assignment leaves the flag as it was.
    if (Report && MarkModified)
        Report->SetModified(true);
}

void TXRCustomReport::RunUndoableChange(rtl::TPersistent* Sender, const char* PropertyName,
                                        const std::function<void()>& Assign)
{
    // The cast gives null for a sender that is not a component. A null command means the change
    // cannot be recorded.
    const IxrUndoRedoCommandPtr command = CreatePropertyChangeCommand(
        this, dynamic_cast<rtl::TComponent*>(Sender), QString::fromLatin1(PropertyName), Assign);
    if (command) {
        undoRedoManager_.ExecCommand(command);
    } else {
        // The value is still set, only without a step. The lock keeps property setters reached
        // from Assign from recording steps of their own.
        TReportUpdate lock(this);
        Assign();
    }
    if (OnChange && FLockCount <= 0)
        OnChange(Sender);
}

void TXRCustomReport::Undo()
{
    if (undoRedoManager_.UndoList().isEmpty())
        return;
    undoRedoManager_.Undo(1);
    // Relies on the manager moving the undone step to the end of the redo list; Redo relies on the
    // reverse.
    stepDone(undoRedoManager_.RedoList().constLast());
}

void TXRCustomReport::Redo()
{
    if (undoRedoManager_.RedoList().isEmpty())
        return;
    undoRedoManager_.Redo(1);
    stepDone(undoRedoManager_.UndoList().constLast());
}

// Fires regardless of the update lock and leaves the modified flag alone.
void TXRCustomReport::stepDone(const IxrUndoRedoCommandPtr& Step)
{
    if (OnUndoRedo)
        OnUndoRedo(this, Step->GetData());
    if (OnChange)
        OnChange(this);
}

// The default handlers leave their output parameters untouched; a derived report overrides them to
// supply functions.
void TXRCustomReport::GetFunctionParamCount(TXrCalculator*, const QString&, int&, TFunctionParamDefs&) {}

void TXRCustomReport::GetFunctionValue(TXrCalculator*, const QString&, const TFunctionParams&, TFunctionValue&,
                                       bool&, QString&)
{
}
