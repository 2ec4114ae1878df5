// The numeric inputs every data board builds its panel from: the key
// filter, the change and Enter handlers and the writes into the shown row.

#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QCoreApplication>
#include <QPalette>

#include <memory>
#include <utility>

namespace {

// A conversion the input handlers do not catch themselves: the application's error report.
void showConversionError(const EConvertError &error)
{
    MessageBox(error.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
}

// Runs an input handler; a text that is no number ends it, reported only
// when the operator caused it.
void runInput(const std::function<void()> &handler, bool report)
{
    // Both boards are there while the program runs; a test may leave one out.
    if (!handler || !AnalysisResult)
        return;
    try {
        handler();
    } catch (const EConvertError &e) {
        if (report)
            showConversionError(e);
    } catch (const RecordSetError &e) {
        if (report)
            ShowRecordSetError(e);
    }
}

} // namespace

struct TDataBoardFrame::InputHandlers
{
    QPointer<DbEdit> edit;
    std::function<void()> changed, entered, typed;
    // The row the operator typed into since the Enter action last ran
    // (0: nothing typed since).
    qint64 untakenRow = 0;

    // Left, or taken by a way out of the row: the edit has written the typed
    // text into the row before this runs. Once per typed text: Enter has
    // computed already (its leave signal follows it), so has a leave before
    // (a refusal's message box takes the focus), or the text was typed into
    // a row the board has left since: nothing.
    void take()
    {
        const qint64 row = std::exchange(untakenRow, 0);
        if (row != 0 && row == rowIdentity())
            runInput(entered, true);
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
    input->edit = edit;
    input->changed = std::move(changed);
    input->entered = std::move(entered);
    input->typed = std::move(typed);
    inputs_.push_back(input);
    if (input->changed)
        connect(edit, &QLineEdit::textChanged, this, [this, input] {
            if (rebinding_ == 0)
                runInput(input->changed, false);
        });
    // The operator's typing: what the change keeps in memory is checked
    // aloud, then what the typing writes into the row.
    connect(edit, &QLineEdit::textEdited, this, [input] {
        input->untakenRow = rowIdentity();
        runInput(input->typed ? input->typed : input->changed, true);
    });
    if (!input->entered)
        return;
    connect(edit, &QLineEdit::returnPressed, this, [input] {
        input->untakenRow = 0;
        // The typed text into the row first, so nothing written after it replaces it.
        input->edit->UpdateRecord();
        runInput(input->entered, true);
    });
    // The edit is left also while the board is taken down: nothing here
    // reaches the board itself.
    connect(edit, &QLineEdit::editingFinished, this, [input] { input->take(); });
}

void TDataBoardFrame::forgetUntakenInputs()
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_)
        input->untakenRow = 0;
}

void TDataBoardFrame::retypeInput(const QString &column)
{
    for (const std::shared_ptr<InputHandlers> &input : inputs_) {
        if (!input->edit || input->edit->DataField().compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Also when the row held the text already and no change handler ran.
        runInput(input->typed ? input->typed : input->changed, false);
        runInput(input->entered, false);
        return;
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

bool TDataBoardFrame::RowWritable()
{
    const RecordSet *q = Query();
    return q && q->Active() && !q->IsEmpty();
}

void TDataBoardFrame::WriteRow(const std::function<void()> &write)
{
    if (!RowWritable())
        return;
    RecordSet *q = Query();
    try {
        q->Edit();
        write();
    } catch (const RecordSetError &e) {
        try {
            q->Cancel();
        } catch (const RecordSetError &) {
        }
        ShowRecordSetError(e);
    }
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
    SetMainStatus(1, QStringLiteral("试样面积:") + text + QStringLiteral("mm^2"));
}
