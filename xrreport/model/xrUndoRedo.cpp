#include "xrreport/model/xrUndoRedo.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScopeGuard.h"

#include <QStringList>

namespace {

[[noreturn]] void raise(const char* text)
{
    throw rtl::Exception(QString::fromLatin1(text));
}

} // namespace

qint32 TUndoRedoCommandGroup::Execute()
{
    // A copy, so that a command which records further commands cannot upset the loop.
    const TUndoRedoCommandList commands = FList;
    for (const IxrUndoRedoCommandPtr& command : commands)
        command->Execute();
    return static_cast<qint32>(commands.size());
}

void TUndoRedoCommandGroup::Undo()
{
    if (FCanRedo)
        raise(UndoAlreadyCalledText);
    const TUndoRedoCommandList commands = FList;
    for (auto it = commands.crbegin(); it != commands.crend(); ++it)
        (*it)->Undo();
    FCanRedo = true;
}

void TUndoRedoCommandGroup::Redo()
{
    if (!FCanRedo)
        raise(RedoBeforeUndoText);
    const TUndoRedoCommandList commands = FList;
    for (const IxrUndoRedoCommandPtr& command : commands)
        command->Redo();
    FCanRedo = false;
}

QString TUndoRedoCommandGroup::GetData()
{
    QStringList texts;
    for (const IxrUndoRedoCommandPtr& command : FList) {
        const QString text = command->GetData().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(FDataDelimiter);
}

void TUndoRedoManager::Clear()
{
    FTransactLevel = 0;
    FTransaction.reset();
    FUndoList.clear();
    FRedoList.clear();
}

void TUndoRedoManager::BeginTransaction()
{
    if (FTransactLevel == 0)
        FTransaction = std::make_shared<TUndoRedoCommandGroup>();
    ++FTransactLevel;
}

void TUndoRedoManager::EndTransaction()
{
    if (FTransactLevel <= 0)
        raise(UnmatchedTransactionText);
    if (--FTransactLevel > 0)
        return;
    const IxrUndoRedoCommandGroupPtr group = std::move(FTransaction);
    if (!group->GetUndoRedoCommands().isEmpty()) {
        FRedoList.clear();
        FUndoList.append(group);
    }
}

// Without an open transaction there is no group to record into; that is the same
// mistake as an unmatched EndTransaction and is refused with its text.
IxrUndoRedoCommandGroup& TUndoRedoManager::openTransaction() const
{
    if (FTransactLevel <= 0 || !FTransaction)
        raise(UnmatchedTransactionText);
    return *FTransaction;
}

void TUndoRedoManager::AddCommand(const IxrUndoRedoCommandPtr& Command)
{
    openTransaction().Add(Command);
}

void TUndoRedoManager::ExecCommand(const IxrUndoRedoCommandPtr& Command)
{
    if (FTransactLevel > 0) {
        AddCommand(Command);
        return;
    }
    BeginTransaction();
    // A command that fails half-way may have changed something: it stays undoable.
    const rtl::TScopeGuard endTransaction([this] { EndTransaction(); });
    AddCommand(Command);
    Command->Execute();
}

qint32 TUndoRedoManager::ExecCommandGroup()
{
    return openTransaction().Execute();
}

// Each step is moved before it is called, so a step whose call fails stays moved.
void TUndoRedoManager::moveSteps(TUndoRedoCommandList& From, TUndoRedoCommandList& To, qint32 Count,
                                 void (IxrUndoRedoCommand::*Call)())
{
    for (qint32 i = 0; i < Count && !From.isEmpty(); ++i) {
        const IxrUndoRedoCommandPtr step = From.takeLast();
        To.append(step);
        ((*step).*Call)();
    }
}

void TUndoRedoManager::Undo(qint32 UndoCount)
{
    if (FTransactLevel != 0)
        raise(UndoInTransactionText);
    moveSteps(FUndoList, FRedoList, UndoCount, &IxrUndoRedoCommand::Undo);
}

void TUndoRedoManager::Redo(qint32 RedoCount)
{
    if (FTransactLevel != 0)
        raise(RedoInTransactionText);
    moveSteps(FRedoList, FUndoList, RedoCount, &IxrUndoRedoCommand::Redo);
}
