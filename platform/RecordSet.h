#pragma once
// A record set over the results database with the cursor the forms rely on:
// the rows of a query (or of a whole table in stored order) are fixed when it
// opens, so a row that stops matching the query after an edit stays in the
// set; First/Last/Next/Prior/MoveBy walk them, an end sets Bof or Eof and the
// cursor stays on the end row; RecNo is 1-based and -1 for an empty set.
// Append/Edit/Post/Cancel change one row at a time, a move posts a pending
// change, and Delete leaves the cursor on the next row (the new last row when
// the last one went).
//
// Every column is read and written as text; the numeric setter stores the
// shortest text that reads back as the same number ("100", not "100.0"). NULL
// reads as the empty text. Columns declared as bytes (curve, analysis) are not
// read when the set opens: their bytes are fetched when asked for, so the
// memory of an open set does not grow with them.
//
// Rows can be changed when the statement is "select * from <table> ..." or the
// set was opened on a table by name; other statements give read-only rows.
// Used on the GUI thread only; every failure is a RecordSetError.

#include "platform/RecordSetConnection.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RecordSet;

// The shortest decimal text that reads back as the same double: 100 for 100.0,
// 0 for 0.0, 12.5, 0.1.
QString ShortestNumberText(double value);

// One column of the record set, as TField: reads the current row, writes into
// the pending change.
class RecordField
{
public:
    RecordField(RecordSet *set, int index) : set_(set), index_(index) {}

    int Index() const { return index_; }
    QString FieldName() const;
    bool IsBlob() const;
    // A column of a numeric type; the specimen tables' columns are text.
    bool IsNumeric() const;

    QString AsString() const;
    void SetAsString(const QString &text) const;
    // StrToFloat/StrToInt of the text: an empty or non-numeric text raises.
    double AsFloat() const;
    void SetAsFloat(double value) const;
    int AsInteger() const;
    void SetAsInteger(int value) const;
    bool IsNull() const;
    void Clear() const;

    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &bytes) const;
    // The row being edited or inserted holds a value of its own for the
    // field, not yet posted; and that value dropped, the field reading what
    // the table holds again (nothing to do when there is none).
    bool IsChanged() const;
    void Revert() const;
    // The bytes of a file, unchanged; and back.
    void LoadFromFile(const QString &fileName) const;
    void SaveToFile(const QString &fileName) const;

private:
    RecordSet *set_;
    int index_;
};

class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit RecordSet(QObject *parent = nullptr);
    ~RecordSet() override;

    void SetConnection(DbConnection *connection);
    DbConnection *Connection() const { return connection_; }

    // The statement (closes an open set and forgets bound values), or the
    // table to open whole in stored order. Setting one clears the other.
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }
    void SetTableName(const QString &table);
    const QString &TableName() const { return tableName_; }
    // A value for ":name" in the statement, bound when it runs.
    void SetParameter(const QString &name, const QVariant &value);

    void Open();
    // Posts a pending change first, so nothing typed is lost.
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State GetState() const { return state_; }
    // Runs the statement without reading rows; returns the rows it changed.
    int ExecSQL();

    // ---- Cursor
    void First();
    void Last();
    void Next();
    void Prior();
    // Returns how many rows the cursor moved (negative backwards).
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecNo() const;
    // Moves to a row by its record number, as a grid click does.
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // The stored key of the current row: the same row keeps it while the set
    // is reopened or walked. 0 without a current row, while a row is being
    // inserted, or for rows that cannot be changed (they have no key).
    qint64 Bookmark() const;
    // Moves to the row that holds the stored key (as SetRecNo would); false,
    // without moving, when the set has no such row.
    bool GotoBookmark(qint64 key);

    // ---- The owner's say before the current row is left
    // While the row of `key` is the current row, leaving it (First, Last,
    // Next, Prior, MoveBy or SetRecNo to another row, Append, Close, also
    // through SetSQL and SetTableName) asks `gate` first; a false answer
    // refuses the leave with RecordSetLeaveRefused and nothing moves or is
    // posted. Inside a transaction, and while the gate is answering, a leave
    // is refused without asking. Key 0 or an empty gate: none.
    void SetLeaveGate(qint64 key, std::function<bool()> gate);
    qint64 LeaveGateKey() const { return leaveKey_; }
    // Asks the gate now, as a leave of the current row would: a walk asks
    // before it opens a transaction or starts to move. False when refused.
    bool AskLeave();
    // Open with a row to read and write: the cursor on a row, or a row being
    // inserted.
    bool HasCurrentRow() const { return Active() && (state_ == State::Insert || current_ >= 0); }

    // ---- Changes
    void Append();
    // Nothing to do in edit or insert state. A set without a current row
    // raises: only Append makes a row, so none is ever stored without its key.
    void Edit();
    // Edit() for writers that may find no row: false, with nothing changed,
    // on a set without a current row.
    bool EditCurrent();
    void Post();
    void Cancel();
    void Delete();
    bool CanModify() const { return !table_.isEmpty(); }

    // ---- Columns
    int FieldCount() const { return int(columns_.size()); }
    QStringList FieldNames() const;
    // -1 when the set has no such column (names compare without letter case).
    int FieldIndex(const QString &name) const;
    RecordField Fields(int index) const
    {
        checkActive();
        if (index < 0 || index >= FieldCount())
            fieldIndexError(index);
        return RecordField(const_cast<RecordSet *>(this), index);
    }
    RecordField FieldByName(const QString &name) const;

    // A cell of any row without moving the cursor (0-based row), for grids;
    // the pending change shows on its row.
    QString CellText(int row, int column) const;
    // The bytes of a cell of any row without moving the cursor (0-based
    // row), bytes columns included; the pending change shows on its row.
    QByteArray CellBytes(int row, int column) const;
    bool IsBlobField(int column) const
    {
        return column >= 0 && column < FieldCount() && columns_[std::size_t(column)].blob;
    }

signals:
    // Opened or closed: the columns may differ.
    void ActiveChanged();
    // The cursor moved, or the current row's values changed.
    void RecordChanged();
    // A value of the current row was set.
    void FieldChanged(int column);
    // A row was added or deleted.
    void RowsChanged();
    void StateChanged();
    // Before a pending change is written: bound controls hand over what was typed.
    void UpdateRecord();

protected:
    bool event(QEvent *event) override;

private:
    friend class RecordField;
    struct Column
    {
        QString name;
        bool blob = false;
        bool numeric = false;
    };
    struct PendingValue
    {
        bool set = false;
        bool null = false;
        QString text;
        QByteArray bytes;
    };
    class Rows;

    // Every move and cell read checks its thread: after one full check,
    // comparing the caller's id with the owner's found then is enough.
    void checkThread() const
    {
        if (QThread::currentThreadId() != checkedThread_)
            checkOwnerThread();
    }
    void checkOwnerThread() const;
    void checkActive() const
    {
        checkThread();
        if (state_ == State::Inactive)
            inactiveError();
    }
    [[noreturn]] void inactiveError() const;
    [[noreturn]] void fieldIndexError(int index) const;
    void checkBrowseRow() const;
    [[noreturn]] void error(const QString &text) const;
    [[noreturn]] void rethrow(const RecordSetError &e) const;
    void setState(State state);
    void checkBrowseMode();
    void moveTo(int index);
    // A leave of the current row towards index `target` (-1: off every row)
    // passes the gate or throws RecordSetLeaveRefused.
    void checkLeave(int target)
    {
        if (leaveKey_ != 0 && target != current_ && onGatedRow())
            passGate();
    }
    bool onGatedRow() const;
    void passGate();
    void resetFlags(bool bof, bool eof);
    qint64 currentKey() const;
    QString selectList() const;
    void fetchInto(Rows &rows, DbStatement &statement, bool keyed);
    void rereadRow(int index, qint64 key);
    void bindParameters(DbStatement &statement) const;

    QString fieldText(int column) const;
    bool fieldNull(int column) const;
    void setFieldText(int column, const QString &text, bool null);
    QByteArray fieldBytes(int column) const;
    QByteArray storedBytes(int row, int column) const;
    void setFieldBytes(int column, const QByteArray &bytes);
    bool fieldChanged(int column) const;
    void revertField(int column);

    QPointer<DbConnection> connection_;
    QString sql_;
    QString tableName_;
    std::vector<std::pair<QString, QVariant>> parameters_;

    State state_ = State::Inactive;
    QString table_; // the table rows are changed in; empty for read-only rows
    std::vector<Column> columns_;
    QHash<QString, int> exactNames_;
    std::unique_ptr<Rows> rows_;
    int current_ = -1; // 0-based; -1 when empty
    int beforeInsert_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<PendingValue> pending_;
    mutable Qt::HANDLE checkedThread_ = nullptr; // the owner's thread at the last full check
    qint64 leaveKey_ = 0;
    std::function<bool()> leaveGate_;
    bool askingGate_ = false;
};
