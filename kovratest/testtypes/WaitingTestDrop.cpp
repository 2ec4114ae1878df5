// The answer no to a waiting test: what the test wrote into its row goes
// back to what the table holds, and what the operator typed into the row
// and has not stored is typed again over it, so that the row holds what it
// would hold had the operator typed the same inputs on the stored row with
// no test waiting.

#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/analysis/SpringEvaluation.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <map>

namespace {

// Every column a test writes into its row on a board of the type: the
// curve, its results record and state, the end's cupping value and wood
// start and end times, the writers' results, the rebound ratios and the spring evaluation.
std::vector<QString> columnsOfTest(int32_t testType)
{
    std::vector<QString> columns = ResultColumns(testType);
    for (const char *column : {"curve", "analysis", "试验状态", "杯突值", "试验开始时间", "试验结束时间"})
        columns.push_back(QString::fromUtf8(column));
    if (testType == TestType::HuiTan)
        for (const QString &column : AnalysisSession::ReboundRatioColumns)
            columns.push_back(column);
    for (const QString &column : SpringEvaluationColumnNames(testType))
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    // Dragging the peel marks moves these with the marks.
    if (testType == TestType::Peel)
        for (const char *column : {"剥离开始点", "剥离结束点"})
            columns.push_back(QString::fromUtf8(column));
    return columns;
}

} // namespace

// A child of the board, so that what an edit writes while the board is
// being taken down still finds it whole.
class TDataBoardFrame::TypedRow : public QObject
{
public:
    using QObject::QObject;

    // What the operator typed into the current row and has not stored or
    // cancelled: column and text written, in the order typed.
    std::vector<TypedText> texts;

    void noteTyped()
    {
        if (auto *edit = qobject_cast<DbEdit *>(sender()))
            note(edit->DataField());
    }

    void note(const QString &field, bool storedAtOnce = false)
    {
        RecordSet *q = Query();
        const int index = q && q->Active() ? q->FieldIndex(field) : -1;
        if (index < 0)
            return;
        if (set_ != q) {
            if (set_)
                disconnect(set_.data(), nullptr, this, nullptr);
            texts.clear();
            set_ = q;
            connect(q, &RecordSet::StateChanged, this, &TypedRow::forgetOnceDone);
        }
        const QString column = q->Fields(index).FieldName();
        // Typed again, it counts where it was typed last.
        std::erase_if(texts, [&column](const TypedText &typed) { return typed.column == column; });
        texts.push_back({column, q->Fields(index).AsString(), storedAtOnce});
    }

private:
    void forgetOnceDone()
    {
        // Posted, cancelled, deleted or closed: nothing typed is pending any more.
        if (set_ && set_->GetState() != RecordSet::State::Edit &&
            set_->GetState() != RecordSet::State::Insert)
            texts.clear();
    }

    QPointer<RecordSet> set_;
};

void TDataBoardFrame::NoteSetByOperator(const QString &column, bool storedAtOnce)
{
    const std::vector<QString> ofTest = columnsOfTest(testType_);
    if (std::any_of(ofTest.begin(), ofTest.end(),
                    [&column](const QString &c) { return c.compare(column, Qt::CaseInsensitive) == 0; }))
        return;
    if (!typedRow_)
        typedRow_ = new TypedRow(this);
    typedRow_->note(column, storedAtOnce);
}

void TDataBoardFrame::WriteResultsRecord()
{
    if (AnalysisResult)
        Query()->FieldByName(QStringLiteral("analysis")).SetAsBytes(AnalysisResultBytes(*AnalysisResult));
}

void TDataBoardFrame::DropWaitingTest()
{
    takeTypedValues();
    // A wait a size input began is that size's change: given up, every size
    // input goes back with the test, and what else was typed on the row is
    // typed again as after any other wait.
    const bool byInput = WaitingTest::BegunByInput();
    WaitingTest::Drop();
    std::vector<QString> columns = columnsOfTest(testType_);
    if (byInput) {
        const std::vector<QString> sizeInputs = SizeInputs();
        columns.insert(columns.end(), sizeInputs.begin(), sizeInputs.end());
        if (typedRow_)
            std::erase_if(typedRow_->texts, [&sizeInputs](const TypedText &typed) {
                return std::any_of(sizeInputs.begin(), sizeInputs.end(), [&typed](const QString &column) {
                    return column.compare(typed.column, Qt::CaseInsensitive) == 0;
                });
            });
    }
    RecordSet *q = Query();
    if (!q || !q->Active() || q->IsEmpty() || !AnalysisResult)
        return;
    // A move of the board's own: the board takes the row once it is done.
    {
        const QScopedValueRollback<int> own(ownMoves_, ownMoves_ + 1);
        const std::vector<TypedText> typed = typedRow_ ? typedRow_->texts : std::vector<TypedText>();
        SpecimenSizes storedSizes;
        if (guarded([&] {
                const std::map<QString, StoredCell> stored = StoredCells();
                storedSizes = StoredRowSizes(stored);
                restoreStoredResults(stored, columns);
            })) {
            // The curve, marks and results the row holds; then what was typed
            // computes from them as on the stored row.
            ShowRecord();
            reenterInputs(typed);
            // Sizes typed during the wait are a change of the stored row: its
            // own curve is derived on them and its results follow, pending
            // in the row for the move that asked to post, as their Enter on
            // the stored row and a save would store them. After a size given
            // up, what else was typed takes the row's record with it, as its
            // Enter there does.
            if ((byInput && !typed.empty()) || !(ShownRowSizes() == storedSizes))
                followSizes(storedSizes, false);
        }
    }
    if (ownMoves_ == 0)
        takeRow();
}

std::map<QString, TDataBoardFrame::StoredCell> TDataBoardFrame::StoredCells() const
{
    const RecordSet *q = Query();
    std::map<QString, StoredCell> stored;
    const qint64 key = q && q->Active() && !q->IsEmpty() ? q->Bookmark() : 0;
    // A row not stored yet holds nothing.
    if (key == 0)
        return stored;
    RecordSet table;
    table.SetConnection(q->Connection());
    table.SetSQL(QStringLiteral("select * from %1 where %2 = :row")
                     .arg(DbConnection::QuoteName(TableName()), DbConnection::RowKey()));
    table.SetParameter(QStringLiteral("row"), key);
    table.Open();
    if (table.RecordCount() == 1)
        for (int column = 0; column < table.FieldCount(); ++column) {
            const RecordField field = table.Fields(column);
            stored[field.FieldName()] = CellOf(field);
        }
    table.Close();
    return stored;
}

void TDataBoardFrame::restoreStoredResults(const std::map<QString, StoredCell> &stored,
                                           const std::vector<QString> &columns)
{
    RecordSet *q = Query();
    for (const QString &column : columns) {
        if (q->FieldIndex(column) < 0)
            continue;
        const auto it = stored.find(q->FieldByName(column).FieldName());
        const StoredCell cell = it == stored.end() ? StoredCell{} : it->second;
        const RecordField field = q->FieldByName(column);
        if (field.IsBlob()) {
            const StoredCell now = CellOf(field);
            if (now.null == cell.null && now.bytes == cell.bytes)
                continue;
        } else if (field.AsString() == cell.text) {
            continue;
        }
        q->Edit();
        PutCell(field, cell);
    }
}

TDataBoardFrame::StoredCell TDataBoardFrame::CellOf(const RecordField &field)
{
    // A blob is read once and as bytes only: the curve runs to megabytes,
    // which the table gives again on every read and which are no text. Only
    // an empty one needs asking whether it is null.
    if (field.IsBlob()) {
        QByteArray bytes = field.AsBytes();
        const bool null = bytes.isEmpty() && field.IsNull();
        return {null, QString(), std::move(bytes)};
    }
    return {field.IsNull(), field.AsString(), QByteArray()};
}

void TDataBoardFrame::PutCell(const RecordField &field, const StoredCell &cell)
{
    if (cell.null)
        field.Clear();
    else if (field.IsBlob())
        field.SetAsBytes(cell.bytes);
    else
        field.SetAsString(cell.text);
}

RecordField TDataBoardFrame::Hold(HeldCells &held, const RecordField &field)
{
    // What the table holds stays there: putting it back drops the write.
    StoredCell cell;
    if (field.IsChanged())
        cell = CellOf(field);
    else
        cell.unchanged = true;
    held.emplace_back(field, std::move(cell));
    return field;
}

void TDataBoardFrame::PutBack(const HeldCells &held)
{
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (it->second.unchanged)
            it->first.Revert();
        else
            PutCell(it->first, it->second);
    }
}

void TDataBoardFrame::reenterInputs(const std::vector<TypedText> &typed)
{
    RecordSet *q = Query();
    for (const TypedText &entered : typed) {
        if (q->FieldIndex(entered.column) < 0)
            continue;
        WriteRow([&] { q->FieldByName(entered.column).SetAsString(entered.text); });
        retypeInput(entered.column);
        // As when it was taken with no test waiting: stored now, the row's
        // record with it.
        if (entered.storedAtOnce)
            PostRow([] { WriteResultsRecord(); });
    }
}

void TDataBoardFrame::watchTyping(DbEdit *edit)
{
    if (!typedRow_)
        typedRow_ = new TypedRow(this);
    connect(edit, &DbEdit::TypedWritten, typedRow_, &TypedRow::noteTyped, Qt::UniqueConnection);
}

std::optional<TDataBoardFrame::TypedText> TDataBoardFrame::typedText(const QString &column) const
{
    if (typedRow_)
        for (const TypedText &typed : typedRow_->texts)
            if (typed.column.compare(column, Qt::CaseInsensitive) == 0)
                return typed;
    return std::nullopt;
}

void TDataBoardFrame::putTypedText(const QString &column, const std::optional<TypedText> &text)
{
    if (!typedRow_)
        return;
    auto &texts = typedRow_->texts;
    const auto it = std::find_if(texts.begin(), texts.end(), [&column](const TypedText &typed) {
        return typed.column.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (it == texts.end()) {
        if (text)
            texts.push_back(*text);
    } else if (text) {
        *it = *text;
    } else {
        texts.erase(it);
    }
}
