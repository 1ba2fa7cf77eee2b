#pragma once
// Undo and redo for the report model: commands that can be executed, undone and redone,
// a group of commands that is one step, and the manager that keeps the steps in an undo
// and a redo list and opens nested transactions. Commands are shared: a command lives as
// long as a list or a group holds it.

#include <QChar>
#include <QList>
#include <QString>
#include <memory>

class IxrUndoRedoCommand {
public:
    virtual ~IxrUndoRedoCommand() = default;
    virtual qint32 Execute() = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual QString GetData() = 0;
};

using IxrUndoRedoCommandPtr = std::shared_ptr<IxrUndoRedoCommand>;
using TUndoRedoCommandList = QList<IxrUndoRedoCommandPtr>;

class IxrUndoRedoCommandGroup : public IxrUndoRedoCommand {
public:
    virtual const TUndoRedoCommandList& GetUndoRedoCommands() const = 0;
    virtual void Add(const IxrUndoRedoCommandPtr& Command) = 0;
};

using IxrUndoRedoCommandGroupPtr = std::shared_ptr<IxrUndoRedoCommandGroup>;

// The texts of the manager's failures.
inline constexpr const char* UndoAlreadyCalledText = "TUndoRedoCommandGroup.Undo already called";
inline constexpr const char* RedoBeforeUndoText = "Must call TUndoRedoCommandGroup.Undo before calling Redo.";
inline constexpr const char* UnmatchedTransactionText = "Unmatched TUndoRedoManager.BeginTransaction and EndTransaction";
inline constexpr const char* UndoInTransactionText = "Cannot undo while in Transaction";
inline constexpr const char* RedoInTransactionText = "Cannot Redo while in Transaction";

// Executed, undone and redone as one step. Undo and Redo must alternate (starting with
// Undo), since each command swaps the stored value with the current one.
class TUndoRedoCommandGroup : public IxrUndoRedoCommandGroup {
public:
    // Calls every command in order; the number of commands called.
    qint32 Execute() override;
    void Redo() override;
    void Undo() override;
    // The commands' trimmed texts, the empty ones left out, joined by DataDelimiter.
    QString GetData() override;
    const TUndoRedoCommandList& GetUndoRedoCommands() const override { return FList; }
    void Add(const IxrUndoRedoCommandPtr& Command) override { FList.append(Command); }

    const TUndoRedoCommandList& UndoRedoCommands() const { return FList; }
    QChar DataDelimiter() const { return FDataDelimiter; }
    void SetDataDelimiter(QChar Value) { FDataDelimiter = Value; }

private:
    TUndoRedoCommandList FList;
    bool FCanRedo = false;
    QChar FDataDelimiter = u'|';
};

class TUndoRedoManager {
public:
    // Empties both lists and drops an open transaction without recording it.
    void Clear();
    // Nested calls share the outermost call's group.
    void BeginTransaction();
    // The outermost call records the group as one undo step (when it holds a command)
    // and empties the redo list.
    void EndTransaction();
    // Appends to the open transaction's group.
    void AddCommand(const IxrUndoRedoCommandPtr& Command);
    // Inside a transaction the command is only recorded (ExecCommandGroup runs it);
    // outside one it is executed as an undo step of its own, recorded even when it fails.
    void ExecCommand(const IxrUndoRedoCommandPtr& Command);
    // Executes the open transaction's group.
    qint32 ExecCommandGroup();
    // Each step is moved to the other list before it is undone (redone), so a step that
    // fails stays moved. A count of 0 or below does nothing.
    void Undo(qint32 UndoCount);
    void Redo(qint32 RedoCount);

    bool InTransaction() const { return FTransactLevel > 0; }
    const TUndoRedoCommandList& UndoList() const { return FUndoList; }
    const TUndoRedoCommandList& RedoList() const { return FRedoList; }

private:
    IxrUndoRedoCommandGroup& openTransaction() const;
    static void moveSteps(TUndoRedoCommandList& From, TUndoRedoCommandList& To, qint32 Count,
                          void (IxrUndoRedoCommand::*Call)());

    TUndoRedoCommandList FRedoList;
    TUndoRedoCommandList FUndoList;
    qint32 FTransactLevel = 0;
    IxrUndoRedoCommandGroupPtr FTransaction;
};
