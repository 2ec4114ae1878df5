// The numeric inputs every data board builds its panel from: the key
// filter, the change and Enter handlers and the writes into the shown row.

#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CurveFile.h"
#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/TypedResults.h"
#include "kovratest/testtypes/WaitingRowWrite.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QBitArray>
#include <QFocusEvent>
#include <QPalette>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace {

// Runs an input handler; a text that is no number ends it, reported only
// when the operator caused it (`shown` holds the report while it is on
// screen). True when the text was refused.
bool runInput(const std::function<void()> &handler, bool report, std::optional<QString> *shown = nullptr)
{
    // Both boards are there while the program runs; a test may leave one out.
    if (!handler || !AnalysisResult)
        return false;
    try {
        handler();
    } catch (const EConvertError &e) {
        if (report) {
            std::optional<QString> unused;
            std::optional<QString> &open = shown ? *shown : unused;
            open = e.message();
            const auto closed = qScopeGuard([&open] { open.reset(); });
            ShowConvertError(e);
        }
        return true;
    } catch (const RecordSetError &e) {
        if (report)
            ShowRecordSetError(e);
    }
    return false;
}

// What the inputs' handlers read as a value: an empty text is one.
bool isNumber(const QString &text)
{
    double value = 0;
    return text.isEmpty() || TryStrToFloat(text, value);
}

// A cell's text as an input's value: empty or no number counts as `empty`.
float inputValue(const QString &text, float empty)
{
    double value = 0;
    return !text.isEmpty() && TryStrToFloat(text, value) ? float(value) : empty;
}

// What the refusal of a text says.
QString refusalOf(const QString &text)
{
    try {
        (void)StrToFloat(text);
    } catch (const EConvertError &e) {
        return e.message();
    }
    return {};
}

// Calls back when the watched edit loses the focus, before the edit handles it.
class LeaveWatch : public QObject
{
public:
    LeaveWatch(QObject *edit, std::function<void()> left) : QObject(edit), left_(std::move(left))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            left_();
        return false;
    }

private:
    std::function<void()> left_;
};

// What an input's handlers change while the operator types into it: the
// row's cells and the results record as they stood at the first key, and
// which of them the handlers changed since. A refused text gives back
// exactly those; what another writer changed meanwhile stays.
class TypingTrace
{
public:
    void begin(const RecordSet *q)
    {
        cells_.clear();
        written_.clear();
        if (q && q->HasCurrentRow())
            for (int column = 0; column < q->FieldCount(); ++column)
                // No input writes the curve or the results record's column:
                // their bytes are never read here.
                if (!q->IsBlobField(column))
                    cells_.emplace(q->Fields(column).FieldName(), TDataBoardFrame::CellOf(q->Fields(column)));
        memory_ = recordBytes();
        changed_.fill(false, memory_.size());
    }

    // Runs what the input does, noting the cells it writes into the row and
    // the bytes of the results record it changes.
    void run(RecordSet *q, QObject *context, const std::function<void()> &what)
    {
        QMetaObject::Connection written;
        if (q)
            written = QObject::connect(q, &RecordSet::FieldChanged, context, [this, q](int column) {
                written_.insert(q->Fields(column).FieldName());
            });
        const QByteArray before = recordBytes();
        const auto noted = qScopeGuard([&] {
            QObject::disconnect(written);
            const QByteArray after = recordBytes();
            const qsizetype size = std::min({before.size(), after.size(), changed_.size()});
            for (qsizetype i = 0; i < size; ++i)
                if (before[i] != after[i])
                    changed_.setBit(i);
        });
        what();
    }

    // The cells the handlers wrote and the input's own column, where they
    // differ now from what they were at the first key.
    TDataBoardFrame::HeldCells written(RecordSet *q, const QString &own) const
    {
        std::set<QString> names = written_;
        if (q->FieldIndex(own) >= 0)
            names.insert(q->FieldByName(own).FieldName());
        TDataBoardFrame::HeldCells held;
        for (const QString &name : names) {
            const auto it = cells_.find(name);
            if (it == cells_.end() || q->FieldIndex(name) < 0)
                continue;
            const RecordField field = q->FieldByName(name);
            const TDataBoardFrame::StoredCell now = TDataBoardFrame::CellOf(field);
            if (now.null != it->second.null || now.text != it->second.text)
                held.emplace_back(field, it->second);
        }
        return held;
    }

    // The values of the results record the handlers changed, as they were.
    void restoreRecord() const
    {
        if (!AnalysisResult || changed_.count(true) == 0)
            return;
        QByteArray bytes = recordBytes();
        const qsizetype size = std::min({bytes.size(), memory_.size(), changed_.size()});
        for (qsizetype i = 0; i < size; ++i)
            if (changed_.testBit(i))
                bytes[i] = memory_[i];
        SetAnalysisResultBytes(*AnalysisResult, bytes);
    }

private:
    static QByteArray recordBytes()
    {
        return AnalysisResult ? AnalysisResultBytes(*AnalysisResult) : QByteArray();
    }

    std::map<QString, TDataBoardFrame::StoredCell> cells_;
    std::set<QString> written_;
    QByteArray memory_;
    QBitArray changed_;
};

} // namespace

struct TDataBoardFrame::InputHandlers
{
    TDataBoardFrame *board = nullptr;
    QPointer<DbEdit> edit;
    std::function<void()> changed, entered, typed;
    // The row the operator typed into since the input was last taken (0:
    // nothing typed since), what the input held before that typing began,
    // what the typed-values recorder held for it then, and whether the
    // typing was refused aloud already.
    qint64 untakenRow = 0;
    QString before;
    std::optional<TypedText> recordedBefore;
    bool refusalSaid = false;
    // The input's own handler runs: a message it shows takes the focus, and
    // that is not the operator leaving the field.
    bool running = false;
    // Enter refused the text: a leave signal that comes with the Enter key
    // is not the operator leaving the field either.
    bool enterRefused = false;
    // The refusal of the typing, while its box is open.
    std::optional<QString> refusalShown;
    // A leave signal was not the operator's: the edit may give none for the
    // operator's leave after it, which is watched for then.
    bool leaveSwallowed = false;
    // What the handlers change while the typing is open, and the input's
    // text colour before it.
    TypingTrace trace;
    QColor colourBefore;
    // The sizes the row's inputs gave before the typing: its change
    // handlers may move the results record's at each key, and a test end,
    // a crop or a stored record may hold others than the row's inputs give.
    SpecimenSizes sizesBefore;
    // A run holds the input: its Enter computes nothing.
    bool heldByRun = false;

    // True when the handler refused the text.
    bool run(const std::function<void()> &handler, bool report)
    {
        bool refused = false;
        {
            const QScopedValueRollback<bool> busy(running, true);
            refused = call(handler, report);
        }
        if (refused && report) {
            refusalSaid = true;
            // The operator goes on typing where the refusal was.
            if (edit && edit->isVisible() && edit->isEnabled()) {
                edit->activateWindow();
                edit->setFocus(Qt::OtherFocusReason);
            }
        }
        return refused;
    }

    // The operator's first key since the input was shown, entered or taken:
    // the value the row holds is what a refused text gives way to. Each key's
    // handlers write the row, so this is read before they run.
    void typing()
    {
        const qint64 row = rowIdentity();
        if (untakenRow == row)
            return;
        untakenRow = row;
        refusalSaid = false;
        enterRefused = false;
        const RecordSet *q = Query();
        const QString column = edit ? edit->DataField() : QString();
        before = row != 0 && q->FieldIndex(column) >= 0 ? q->FieldByName(column).AsString() : QString();
        recordedBefore = board->typedText(column);
        trace.begin(row != 0 ? q : nullptr);
        sizesBefore = board->ShownRowSizes();
        colourBefore = edit ? edit->palette().color(QPalette::Text) : QColor();
    }

    // A handler of the input; while the operator's typing is open on the
    // row, what it changes is noted for a put-back.
    bool call(const std::function<void()> &handler, bool report)
    {
        if (untakenRow == 0 || untakenRow != rowIdentity())
            return runInput(handler, report, &refusalShown);
        bool refused = false;
        trace.run(Query(), board, [&] { refused = runInput(handler, report, &refusalShown); });
        return refused;
    }

    // The row's sizes as they were before what is being taken was typed.
    SpecimenSizes sizesOfTyping() const
    {
        return untakenRow != 0 && untakenRow == rowIdentity() ? sizesBefore : board->ShownRowSizes();
    }

    // Enter, or the take that equals it: what follows the row's sizes
    // follows them from what they were before the typing.
    void enter(const SpecimenSizes &before)
    {
        if (!runEntered())
            board->inputTaken(before);
    }

    // The Enter's own handler: on a row whose results are typed, what it
    // writes keeps them.
    bool runEntered()
    {
        const TypedResultsKept keep(ShownRowResultsAreTyped());
        return run(entered, true);
    }

    // Left, or taken by a way out of the row: the edit has written the typed
    // text into the row before this runs. Once per typed text: Enter has
    // computed already (its leave signal follows it), or the text was typed
    // into a row the board has left since: nothing. The leave its own
    // message causes, or one that comes with a refused Enter, is none.
    void take()
    {
        if (running || (std::exchange(enterRefused, false) && edit && edit->hasFocus())) {
            leaveSwallowed = true;
            return;
        }
        leaveSwallowed = false;
        const qint64 row = untakenRow;
        if (row == 0 || row != rowIdentity() || !edit) {
            untakenRow = 0;
            return;
        }
        if (isNumber(edit->text())) {
            const SpecimenSizes before = sizesOfTyping();
            untakenRow = 0;
            enter(before);
        } else {
            // Still the typing's row while its refusal is on screen.
            restore();
            untakenRow = 0;
        }
    }

    // A text that is no number is never kept: said once, the typing is put
    // back whole. The input holds again what it held before it, and every
    // cell of the row and every value of the results record its handlers
    // changed since is as it was; nothing is computed from the text put back.
    void restore()
    {
        board->typingRefused_ = true;
        if (MessagesQuiet())
            sayDropped(refusalOf(edit->text()));
        else
            sayRefusal(edit->text());
        // A way out took the typing back while the refusal was on screen.
        if (untakenRow == 0)
            return;
        putBack();
    }

    // The refusal of the text, unless its typing or its Enter said it already
    // (the start of a number is said only once it is taken).
    void sayRefusal(const QString &text)
    {
        if (!refusalSaid)
            run([text] { (void)StrToFloat(text); }, true);
    }

    // A way out nobody answers gives the typing up: one line says so.
    void sayDropped(const QString &why) const
    {
        if (MessagesQuiet())
            WriteDropped(QStringLiteral("%1 “%2”").arg(edit->DataField(), edit->text()), why);
    }

    // A way out while the typing's refusal is on screen: the typing goes
    // back now, not when the box returns.
    void putBackRefused()
    {
        if (!refusalShown || !edit || untakenRow == 0 || untakenRow != rowIdentity())
            return;
        board->typingRefused_ = true;
        sayDropped(*refusalShown);
        putBack();
        untakenRow = 0;
    }

    // The row, the edit and the typed-values recorder as before the typing.
    void putBack()
    {
        const QString column = edit->DataField();
        RecordSet *q = Query();
        // What the put-back itself sets off (the change handlers of the
        // cells it writes) goes back with the rest.
        trace.run(q, board, [&] {
            if (RowWritable()) {
                const HeldCells held = trace.written(q, column);
                if (!held.empty())
                    WriteRow([&] { PutBack(held); });
            }
            if (edit->text() != before)
                edit->setText(before);
        });
        trace.restoreRecord();
        if (colourBefore.isValid() && edit->palette().color(QPalette::Text) != colourBefore) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, colourBefore);
            edit->setPalette(palette);
        }
        board->putTypedText(column, recordedBefore);
    }

    void retype()
    {
        // Also when the row held the text already and no change handler ran.
        runInput(typed ? typed : changed, false);
        runInput(entered, false);
    }
};

DbEdit *TDataBoardFrame::Edit(int number) const
{
    return Panel1->findChild<DbEdit *>(QStringLiteral("DBEdit1_%1").arg(number));
}

void TDataBoardFrame::numeric(int number, std::function<void()> changed, std::function<void()> entered,
                              std::function<void()> typed)
{
    numeric(Edit(number), std::move(changed), std::move(entered), std::move(typed));
}

void TDataBoardFrame::numeric(DbEdit *edit, std::function<void()> changed, std::function<void()> entered,
                              std::function<void()> typed)
{
    NumericKeyFilter::install(edit, true, true);
    auto input = std::make_shared<InputHandlers>();
    input->board = this;
    input->edit = edit;
    input->changed = std::move(changed);
    input->entered = std::move(entered);
    input->typed = std::move(typed);
    inputs_.push_back(input);
    if (input->changed)
        connect(edit, &QLineEdit::textChanged, this, [this, input] {
            if (rebinding_ == 0)
                input->call(input->changed, false);
        });
    // A result the writers rewrite from the record: on a row whose results
    // are typed, the record holds what the operator typed.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        if (rebinding_ == 0)
            mirrorTypedResult(edit);
    });
    // The operator's typing: what the change keeps in memory is checked
    // aloud, then what the typing writes into the row.
    connect(edit, &QLineEdit::textEdited, this, [input] {
        input->typing();
        // The start of a number is no refusal yet: the next key may make it one.
        input->run(input->typed ? input->typed : input->changed, !IsNumberStart(input->edit->text()));
    });
    connect(edit, &QLineEdit::returnPressed, this, [input] {
        // A read-only edit still gives its Enter: the run's values stay as
        // they are, nothing is computed from them anew.
        if (input->heldByRun)
            return;
        // A refused text is still the operator's to correct or to leave.
        input->enterRefused = !isNumber(input->edit->text());
        const SpecimenSizes before = input->sizesOfTyping();
        if (input->enterRefused)
            QTimer::singleShot(0, input->edit, [input] { input->enterRefused = false; });
        else
            input->untakenRow = 0;
        // The typed text into the row first, so nothing written after it replaces it.
        input->edit->UpdateRecord();
        // A refused text computes from what the input held; its typing goes back whole.
        if (input->enterRefused) {
            const QString typed = input->edit->text();
            input->runEntered();
            input->sayRefusal(typed);
        } else
            input->enter(before);
    });
    // The edit is left also while the board is taken down: nothing here
    // reaches the board itself.
    connect(edit, &QLineEdit::editingFinished, this, [input] { input->take(); });
    new LeaveWatch(edit, [input] {
        if (input->leaveSwallowed && !input->running)
            emit input->edit->editingFinished();
    });
}

void TDataBoardFrame::EnterIn(int number)
{
    if (DbEdit *edit = Edit(number))
        emit edit->returnPressed();
}

void TDataBoardFrame::forgetUntakenInputs()
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_)
        input->untakenRow = 0;
}

void TDataBoardFrame::holdInputs(bool held)
{
    // Measured on the specimen after fracture, and what it gives; values no
    // result reads.
    static const QStringList open{QStringLiteral("断后标距"), QStringLiteral("断后伸长率"),
                                  QStringLiteral("断后面积"), QStringLiteral("断面收缩率"),
                                  QStringLiteral("含水率"),   QStringLiteral("分离速度"),
                                  QStringLiteral("试验速度")};
    std::set<QString> columns;
    for (const std::shared_ptr<InputHandlers> &input : inputs_) {
        const bool holds = input->edit && !open.contains(input->edit->DataField());
        input->heldByRun = held && holds;
        if (holds)
            columns.insert(input->edit->DataField());
    }
    // A column may show on more than one page (the spring boards' methods).
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        if (columns.count(edit->DataField()))
            edit->SetReadOnly(held);
}

void TDataBoardFrame::putBackRefusedTyping()
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_)
        input->putBackRefused();
}

bool TDataBoardFrame::PutBackTyping(const DbEdit *edit)
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_) {
        if (input->edit == edit && input->untakenRow != 0 && input->untakenRow == rowIdentity()) {
            input->putBack();
            return true;
        }
    }
    return false;
}

void TDataBoardFrame::retypeInput(const QString &column)
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_) {
        if (input->edit && input->edit->DataField().compare(column, Qt::CaseInsensitive) == 0) {
            input->retype();
            return;
        }
    }
}

void TDataBoardFrame::SetTextColour(int number, const QColor &colour)
{
    DbEdit *edit = Edit(number);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

float TDataBoardFrame::EditValue(int number) const
{
    return DimensionValue(Edit(number)->text());
}

float TDataBoardFrame::RowValue(const char *column, bool strict)
{
    const QString text = Query()->FieldByName(QString::fromUtf8(column)).AsString();
    return text.isEmpty() && !strict ? 0.0f : float(StrToFloat(text));
}

float TDataBoardFrame::RowInput(const QString &column, float empty)
{
    return inputValue(Query()->FieldByName(column).AsString(), empty);
}

TDataBoardFrame::SpecimenSizes TDataBoardFrame::AreaAndGaugeLengths(const RowCells &cells)
{
    return {CellValue(cells, "面积"), CellValue(cells, "原始标距"),
            CellValue(cells, "引伸计标距", SysPara ? float(SysPara->CurGaugeLength) : 0.0f)};
}

TDataBoardFrame::SpecimenSizes TDataBoardFrame::RowSizes(const RowCells &cells) const
{
    SpecimenSizes sizes;
    for (const SpecimenInput &input : constants_.inputs) {
        std::optional<float> *size = input.slot == &ANALYSISRESULT::fSo   ? &sizes.so
                                     : input.slot == &ANALYSISRESULT::fLo ? &sizes.lo
                                     : input.slot == &ANALYSISRESULT::fLe ? &sizes.le
                                                                          : nullptr;
        if (size)
            *size = CellValue(cells, input.column);
    }
    return sizes;
}

std::vector<QString> TDataBoardFrame::SizeInputs() const
{
    std::vector<QString> columns = SizeSources();
    // The columns RowSizes reads are those it asks a row for.
    (void)RowSizes([&columns](const QString &column) {
        columns.push_back(column);
        return QString();
    });
    return columns;
}

TDataBoardFrame::SpecimenSizes TDataBoardFrame::ShownRowSizes() const
{
    return RowSizes([](const QString &column) {
        const RecordSet *q = Query();
        return q && q->HasCurrentRow() && q->FieldIndex(column) >= 0 ? q->FieldByName(column).AsString()
                                                                     : QString();
    });
}

std::optional<float> TDataBoardFrame::ShownRowGaugeLength() const
{
    const RecordSet *q = Query();
    if (!q || !q->HasCurrentRow())
        return std::nullopt;
    try {
        return ShownRowSizes().lo.value_or(0.0f);
    } catch (const RecordSetError &) {
        return std::nullopt;
    }
}

TDataBoardFrame::SpecimenSizes
TDataBoardFrame::StoredRowSizes(const std::map<QString, StoredCell> &stored) const
{
    return RowSizes([&stored](const QString &column) {
        for (const auto &[name, cell] : stored)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return cell.text;
        return QString();
    });
}

void TDataBoardFrame::StoreSizes(const SpecimenSizes &sizes)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    if (sizes.so)
        StoreShared(r.fSo, *sizes.so);
    if (sizes.lo)
        StoreShared(r.fLo, *sizes.lo);
    if (sizes.le)
        StoreShared(r.fLe, *sizes.le);
}

float TDataBoardFrame::CellValue(const RowCells &cells, const char *column, float empty)
{
    return inputValue(cells(QString::fromUtf8(column)), empty);
}

namespace {

bool sameSize(const std::optional<float> &a, const std::optional<float> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return std::abs(*a - *b) <= 1e-5f * std::max(std::abs(*a), std::abs(*b));
}

} // namespace

bool TDataBoardFrame::SpecimenSizes::operator==(const SpecimenSizes &other) const
{
    return sameSize(so, other.so) && sameLengths(other);
}

bool TDataBoardFrame::SpecimenSizes::sameLengths(const SpecimenSizes &other) const
{
    return sameSize(lo, other.lo) && sameSize(le, other.le);
}

void TDataBoardFrame::inputTaken(const SpecimenSizes &before)
{
    followSizes(before, true);
}

void TDataBoardFrame::followSizes(const SpecimenSizes &before, bool waits)
{
    RecordSet *q = Query();
    if (!AnalysisResult || !q || !q->HasCurrentRow() || bTestRunning.load())
        return;
    const SpecimenSizes sizes = ShownRowSizes();
    const bool changed = !(sizes == before);
    // The curve and the results go with the row's inputs as the row stores
    // them (an area as its cell holds it), as on every way to the row: they
    // never depend on which way the inputs came.
    if (changed)
        StoreSizes(sizes);
    const int32_t count = std::clamp(nCurveCount.load(), 0, CurveBufferSize);
    if (changed && count >= 2 && (!bDataUnsaved || WaitingTest::OnShownRow())) {
        const bool newCurve = WaitingTest::CurveIsNew();
        // A stored curve cut on loading stays as stored: its results follow alone.
        const bool cut = storedCurveCut_ && !newCurve;
        const bool derived = !cut && deriveCurveOnRow(count);
        // What the row stores: a new curve as the buffers hold it (the
        // save takes it from them); else the row's own measured curve on the
        // new sizes, whatever an analysis made of the buffers.
        QByteArray bytes;
        if (derived && !newCurve)
            bytes = rowCurveOnSizes(count);
        else if (derived && !waits)
            bytes = MeasuredCurveFileBytes(count);
        if (derived) {
            if (waits)
                WaitingTest::BeginInputChange(newCurve ? std::nullopt : std::optional<QByteArray>(bytes));
            // The force-deformation chart's scale follows the new So and Lo.
            if (DispCurve)
                DispCurve->SetupLoadDeforAxes();
            PlotCurve(count);
        }
        Analysis()->FollowInputs(!sizes.sameLengths(before));
        if (derived && waits)
            return;
        if (derived) {
            WriteRow([&] {
                if (!bytes.isEmpty())
                    q->FieldByName(QStringLiteral("curve")).SetAsBytes(bytes);
                WriteResultsRecord();
            });
            // The scratch file follows the row's curve, as after a save.
            if (!bytes.isEmpty())
                WriteCurveFile(CurveFilePath(), bytes);
            return;
        }
    }
    // With no test waiting the row is stored by whatever stores its columns
    // (a save, a move, the program's end): its record goes with them.
    if (!bDataUnsaved && !q->FieldByName(QStringLiteral("analysis")).AsBytes().isEmpty())
        WriteRow([] { WriteResultsRecord(); });
}

bool TDataBoardFrame::RowWritable()
{
    const RecordSet *q = Query();
    return q && q->Active() && !q->IsEmpty();
}

namespace {

bool writeShown(const std::function<void()> &write, WaitingTest::AfterWrite after)
{
    try {
        WaitingTest::WriteRow(write, after);
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

} // namespace

bool TDataBoardFrame::WriteRow(const std::function<void()> &write)
{
    return RowWritable() && writeShown(write, WaitingTest::AfterWrite::Keep);
}

bool TDataBoardFrame::PostRow(const std::function<void()> &write)
{
    return RowWritable() && writeShown(write, WaitingTest::AfterWrite::Post);
}

QString TDataBoardFrame::ForceCaption(const char *symbol)
{
    const bool kN = SysPara && SysPara->CurMaxLoad > 5;
    return QString::fromUtf8(symbol) + (kN ? QStringLiteral("(kN):") : QStringLiteral("(N):"));
}

void TDataBoardFrame::EnableForAllowModify(std::initializer_list<DbEdit *> edits)
{
    const bool allowed = SysPara && SysPara->AllowModifyData;
    for (DbEdit *edit : edits)
        edit->setEnabled(allowed);
}

void TDataBoardFrame::RunReported(const std::function<void()> &action)
{
    runInput(action, true);
}

void TDataBoardFrame::ShowAreaText(int areaEdit)
{
    if (!SysPara)
        return;
    const QString text = SettingsAreaText(LoadShared(AnalysisResult->fSo), *SysPara);
    WriteRow([&] { Query()->FieldByName(Edit(areaEdit)->DataField()).SetAsString(text); });
    // A row that cannot take it (none open) still shows what the dimensions give.
    if (Edit(areaEdit)->text() != text)
        Edit(areaEdit)->setText(text);
    ShowSpecimenText();
}
