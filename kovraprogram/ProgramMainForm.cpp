/*
 * Edits control programs as a grid with one row per step, backed by the records in testPara.
 * Loading reads a file into testPara and fillRow turns the records into text; the cell dialogs
 * write straight into the records, after which the cell is worded again. While editing, the grid's
 * row count is the number of steps, and saveProgram turns it into testPara->Count before writing.
 * Rows count from 1 in this class and from 0 in the table widget and in stepRecords.
 * bProgramChanged marks unsaved edits and shownName_ names the program they belong to, so
 * offerSave has to run before another program replaces them.
 */
#include "kovraprogram/ProgramMainForm.h"

#include "common/ControlProgramFile.h"
#include "kovraprogram/CtrlParaForm.h"
#include "kovraprogram/DialogRunner.h"
#include "kovraprogram/EditorSettings.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/LoopCtrlForm.h"
#include "kovraprogram/ProgramNames.h"
#include "kovraprogram/ProgramSteps.h"
#include "kovraprogram/SpringJumpConditionForm.h"
#include "kovraprogram/tmpDlgForm.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <new>

TProgramMain *ProgramMain = nullptr;

namespace {

const QString stopName = QStringLiteral("停止");
const QString changedQuestion = QStringLiteral("程序已经改变，是否保存");

void warn(const QString &text)
{
    MessageBox(text, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

// The layout comes first because FormCreate already works on BrowseStringGrid.
TProgramMain::TProgramMain(QWidget *parent) : QWidget(parent)
{
    buildLayout();
    FormCreate();
}

TProgramMain::~TProgramMain() = default;

// ---------------------------------------------------------------------------
// Start-up and close

void TProgramMain::FormCreate()
{
    // The nothrow form gives null instead of an exception. The window still opens then, and the
    // handlers test recordsAllocated() before they touch a record.
    sysPara.reset(new (std::nothrow) SYSPARA{});
    if (!sysPara)
        warn(QStringLiteral("内存不够！试验结果\r\n关闭无用程序!"));
    testPara.reset(new (std::nothrow) TESTPARAMETER{});
    if (!testPara)
        MessageBox(QStringLiteral("内存不够!"), QStringLiteral("警告"));

    const QStringList headers{QStringLiteral("步骤"),     QStringLiteral("控制模式"),
                              QStringLiteral("控制参数"), QStringLiteral("跳转条件"),
                              QStringLiteral("循环"),     QStringLiteral("说明")};
    BrowseStringGrid->setHorizontalHeaderLabels(headers);
    BrowseStringGrid->horizontalHeader()->setFixedHeight(20);
    BrowseStringGrid->setColumnWidth(0, 30);
    for (int col = 1; col < 6; ++col)
        BrowseStringGrid->setColumnWidth(col, 170);
    showEmptyGrid();
    bProgramChanged = false;
}

void TProgramMain::showEvent(QShowEvent *event)
{
    // Qt sends a show event each time the window is shown again, not just at the start. Without
    // the flag a later one would reload the program and drop unsaved edits.
    if (!formShown_)
        FormShow();
    QWidget::showEvent(event);
}

void TProgramMain::FormShow()
{
    formShown_ = true;
    if (!recordsAllocated())
        return;
    // The list is filled first so that showName below can find the remembered name in it.
    rebuildProgramList();
    ReadEditorSettings(*sysPara);
    // The name becomes a file name: one that could leave the folder Control is not taken up.
    QString name = sysPara->CurrentProgram;
    if (!ProgramNameError(name).isEmpty())
        name.clear();
    showName(name);
    if (name.isEmpty()) {
        setProgramButtonsEnabled(false);
        showEmptyGrid();
    }
    // Needs the machine type read above, and must precede loadProgram: it puts the test mode box
    // on entry 0, which would otherwise replace the mode loaded from the program.
    applyMachineVariant();
    loadProgram(name);
    // Comes after loadProgram, which refills testPara. On plain machines saveProgram forces the
    // same 1 while DoubleSpace is set.
    if (sysPara->DoubleSpace) {
        testPara->LoadPlusDirect = 1;
        LaYaModeGroupBox->hide();
    }
}

void TProgramMain::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// False keeps the window open, which happens when the user asks for a save and it fails. Answering
// no closes and drops the edits. The current name is stored before the question, so it is
// remembered either way, and a failed settings write does not hold up closing.
bool TProgramMain::FormClose()
{
    if (!recordsAllocated())
        return true;
    const QString name = programName();
    // A name that would not come back from the settings file is not stored.
    sysPara->CurrentProgram = StorableProgramNameError(name).isEmpty() ? name : QString();
    WriteCurrentProgram(sysPara->CurrentProgram);
    if (bProgramChanged && !name.isEmpty() &&
        MessageBox(changedQuestion, QStringLiteral("提示"), MsgButtons::YesNo, MsgIcon::Question) ==
            MsgAnswer::Yes)
        return saveProgram(name);
    return true;
}

// ---------------------------------------------------------------------------
// Grid

int32_t TProgramMain::machineType() const
{
    // Without sysPara the type reads as 0, so callers need no null test of their own.
    return sysPara ? sysPara->MachineType : 0;
}

bool TProgramMain::editsSteps() const
{
    // A machine type that is neither plain nor spring has no editable steps: its grid stays empty
    // and the step commands return at once.
    return recordsAllocated() &&
           (IsPlainProgramMachine(machineType()) || IsSpringProgramMachine(machineType()));
}

// Takes a step index from 0 and needs testPara to exist. The span refers to the records inside
// testPara, so writing through it changes the program itself. Callers take an empty span as a step
// that has no records.
std::span<TestStep> TProgramMain::stepRecords(int step)
{
    return StepRecords(*testPara, machineType(), step);
}

int TProgramMain::stepCount() const
{
    return BrowseStringGrid->rowCount();
}

// Takes the row from 1, so row 3 reads table row 2. A cell without an item reads as empty text.
QString TProgramMain::cellText(int col, int row) const
{
    const QTableWidgetItem *item = BrowseStringGrid->item(row - 1, col);
    return item ? item->text() : QString();
}

void TProgramMain::setCell(int col, int row, const QString &text)
{
    QTableWidgetItem *item = BrowseStringGrid->item(row - 1, col);
    // Rows added to a QTableWidget start without items, so the item is created on first use and
    // the table then owns it.
    if (!item) {
        item = new QTableWidgetItem;
        if (col == 0) {
            // Enabled alone means neither selectable nor editable; with the button colour the
            // number column looks like a row header.
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(BrowseStringGrid->palette().button());
        }
        BrowseStringGrid->setItem(row - 1, col, item);
    }
    item->setText(text);
}

void TProgramMain::setRowCount(int rows)
{
    BrowseStringGrid->setRowCount(rows);
    // Rows that were already there keep their old items, so their texts are blanked as well.
    for (int row = 1; row <= rows; ++row)
        for (int col = 0; col < 6; ++col)
            setCell(col, row, QString());
}

void TProgramMain::renumberRows()
{
    for (int row = 1; row <= stepCount(); ++row)
        setCell(0, row, QString::number(row));
}

// Words the whole row from its records. The form goes on to the jump and loop texts, which are
// worded differently after loading and after editing.
void TProgramMain::fillRow(int row, StepTextForm form)
{
    const std::span<TestStep> step = stepRecords(row - 1);
    // Leaves the row as it is when the step has no records.
    if (step.empty())
        return;
    const int32_t type = machineType();
    setCell(0, row, QString::number(row));
    setCell(1, row, StepModeName(step[0].ControlMode, type));
    setCell(2, row, StepParameterText(step, type, sysPara->DoubleSpace, testPara->LoadPlusDirect));
    setCell(3, row, StepJumpText(step, type, form));
    // The loop belongs to plain machines; on spring machines the cell is kept empty.
    setCell(4, row, IsPlainProgramMachine(type) ? StepLoopText(step[0], form) : QString());
    setCell(5, row, step[0].Memo);
}

// The record of the step must already hold its defaults, because the parameter text is read from
// it. A row one past the end appends: with 4 steps, row 5 becomes insertRow(4).
void TProgramMain::newStepRow(int row)
{
    BrowseStringGrid->insertRow(row - 1);
    for (int col = 0; col < 6; ++col)
        setCell(col, row, QString());
    const int32_t type = machineType();
    setCell(1, row, StepModeName(ControlModeOpenLoop, type));
    // A new step reads as its default record does; on the torsion-spring
    // machine always "左旋" until the program is loaded again.
    const int32_t direction = type == TorsionSpringMachineType ? 1 : testPara->LoadPlusDirect;
    setCell(2, row, StepParameterText(stepRecords(row - 1), type, sysPara->DoubleSpace, direction));
    // Rows below the new one have moved down and still carry their old numbers.
    renumberRows();
}

void TProgramMain::showEmptyGrid()
{
    // The mode chooser floats over a cell and is not part of the table, so it would stay on screen
    // after the rows are gone. The records in testPara are left alone.
    ControlModeComboBox->hide();
    BrowseStringGrid->setRowCount(0);
}

// ---------------------------------------------------------------------------
// Program list and name

void TProgramMain::setProgramButtonsEnabled(bool enabled)
{
    // The button for a new program is not among these, so one can still be started while no
    // program is open.
    for (QToolButton *b : {SaveSpeedBtn, DelSpeedBtn, RenSpeedBtn, AddSpeedBtn, InsertSpeedBtn, MoveSpeedBtn})
        b->setEnabled(enabled);
}

void TProgramMain::rebuildProgramList()
{
    // Clearing the box and adding items both change its text, the first item added becoming
    // current, so the text is saved here and put back at the end.
    const QString shown = programName();
    NameComboBox->clear();
    NameComboBox->addItems(ListControlPrograms(ControlFolder()));
    showName(shown);
}

// Shows a name whether or not it is listed. The index must be set first: for an unlisted name it
// is -1, which empties the edit, and the text is then written over that.
void TProgramMain::showName(const QString &name)
{
    NameComboBox->setCurrentIndex(NameComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    NameComboBox->setEditText(name);
}

QString TProgramMain::programName() const
{
    return NameComboBox->currentText();
}

// Asks the list and the disk, since a file may have appeared after the list was built. A name
// without a path counts as taken.
bool TProgramMain::nameIsFree(const QString &name) const
{
    if (NameComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return false;
    const QString path = ControlProgramPath(name);
    return !path.isEmpty() && !QFile::exists(path);
}

// True means refused, with the message already shown, so callers simply return.
bool TProgramMain::refuseName(const QString &name)
{
    if (const QString error = StorableProgramNameError(name); !error.isEmpty()) {
        warn(error);
        return true;
    }
    if (!nameIsFree(name)) {
        MessageBox(QStringLiteral("同名程序文件已存在"), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Machine-type variants

void TProgramMain::applyMachineVariant()
{
    // Fits labels, test mode box, direction panel and loop column to the machine type. The
    // torsion-spring machine shares the tension and compression radios and renames them to left
    // and right rotation.
    const int32_t type = machineType();
    const bool spring = type == SpringMachineType;
    const bool torsion = type == TorsionSpringMachineType;
    TestModeLabel->setVisible(spring || torsion);
    SpringTestModeComboBox->setVisible(spring);
    TorsionSpringTestModeComboBox->setVisible(torsion);
    directionStack_->setCurrentWidget(spring ? static_cast<QWidget *>(SpringPanel) : CurrencyPanel);
    TensionRadioBtn->setText(torsion ? QStringLiteral("左旋") : QStringLiteral("拉伸"));
    CompressRadioBtn->setText(torsion ? QStringLiteral("右旋") : QStringLiteral("压缩"));
    if (QComboBox *box = testModeBox())
        box->setCurrentIndex(0);
    const bool loopColumn = !(spring || torsion);
    // The column is emptied as well as hidden, so no loop text remains in cells that are out of
    // sight.
    if (!loopColumn)
        for (int row = 1; row <= stepCount(); ++row)
            setCell(4, row, QString());
    BrowseStringGrid->setColumnHidden(4, !loopColumn);
}

// Null on machines without a test mode; callers have to check.
QComboBox *TProgramMain::testModeBox() const
{
    switch (machineType()) {
    case SpringMachineType:
        return SpringTestModeComboBox;
    case TorsionSpringMachineType:
        return TorsionSpringTestModeComboBox;
    default:
        return nullptr;
    }
}

// Gives -1 on machines without a test mode. With nothing selected it falls back to the stored
// mode: if the program holds 9 and the box has 4 entries, the index is -1 and the result is 9.
int32_t TProgramMain::selectedTestMode() const
{
    const QComboBox *box = testModeBox();
    if (!box)
        return -1;
    return box->currentIndex() >= 0 ? box->currentIndex() : storedTestMode_;
}

void TProgramMain::testModeChosen()
{
    // Picking the mode the program already has does not count as a change.
    if (recordsAllocated() && selectedTestMode() != testPara->SpringTestMode) {
        testPara->SpringTestMode = selectedTestMode();
        bProgramChanged = true;
    }
}

// ---------------------------------------------------------------------------
// Loading and saving

bool TProgramMain::offerSave()
{
    // True means that the caller may go on, which includes the answer no, where the edits are
    // given up. False comes only from a failed save. The save goes to shownName_ because the name
    // box may already show the program being switched to.
    if (!bProgramChanged || shownName_.isEmpty())
        return true;
    if (MessageBox(changedQuestion, QStringLiteral("提示"), MsgButtons::YesNo, MsgIcon::Question) !=
        MsgAnswer::Yes)
        return true;
    return saveProgram(shownName_);
}

void TProgramMain::NameComboBoxChange()
{
    if (!recordsAllocated())
        return;
    // Taken before offerSave, because a save of an unlisted program writes that program's name
    // into the box.
    const QString name = programName();
    if (!offerSave()) {
        // The grid still holds the old program, so the box has to name it again.
        showName(shownName_);
        return;
    }
    loadProgram(name);
}

bool TProgramMain::NameComboBoxKeyPress(QChar)
{
    return false;
}

// Replaces the records and the grid without asking, and clears the change mark; a caller with
// unsaved edits must go through offerSave first. An empty name leaves an empty grid with the
// program buttons disabled.
void TProgramMain::loadProgram(const QString &name)
{
    shownName_ = name;
    bProgramChanged = false;
    if (name.isEmpty()) {
        setProgramButtonsEnabled(false);
        showEmptyGrid();
        return;
    }
    setProgramButtonsEnabled(true);
    // Rows of the previous program go before reading, so they do not linger on a machine type that
    // returns early below.
    showEmptyGrid();
    // A name without a file reads as an empty program.
    ReadControlProgram(*testPara, name, EditorMissingSpringTCMode);
    // A value other than 1 or 2 leaves the radios as they were.
    if (testPara->LoadPlusDirect == 1)
        TensionRadioBtn->setChecked(true);
    else if (testPara->LoadPlusDirect == 2)
        CompressRadioBtn->setChecked(true);
    if (testPara->SpringTCMode == 1)
        SpringTensionRadioBtn->setChecked(true);
    else if (testPara->SpringTCMode == 2)
        SpringCompressRadioBtn->setChecked(true);

    if (!editsSteps())
        return;
    const int32_t type = machineType();
    // A test mode the box does not list stays as stored: the box shows none and
    // a save writes the stored value back.
    storedTestMode_ = testPara->SpringTestMode;
    if (QComboBox *box = testModeBox())
        box->setCurrentIndex(storedTestMode_ >= 0 && storedTestMode_ < box->count() ? storedTestMode_ : -1);
    // The count comes from the file, so it is limited to the records that exist before it is used.
    // The division then drops an incomplete last step: were a step 3 records, 10 records would
    // give 3 rows.
    const int32_t count = std::clamp(testPara->Count, 0, MaxTestSteps);
    int rows = count / RecordsPerStep(type);
    // A program that is too long is cut to the first steps, with a warning. The rest is not shown,
    // and a later save stores the shown number of rows as the count.
    if (rows > MaxProgramSteps(type)) {
        rows = MaxProgramSteps(type);
        warn(QStringLiteral("控制程序[%1]超过%2步，只读入前%2步!").arg(name).arg(rows));
    }
    setRowCount(rows);
    for (int row = 1; row <= stepCount(); ++row)
        fillRow(row, StepTextForm::Loaded);
}

// Gathers what the window holds into testPara, then writes the file. False means that nothing was
// saved and the user has been told; bProgramChanged keeps its value, so the save can be tried
// again.
bool TProgramMain::saveProgram(const QString &name)
{
    if (const QString error = StorableProgramNameError(name); !error.isEmpty()) {
        warn(error);
        return false;
    }
    const int32_t type = machineType();
    if (IsPlainProgramMachine(type)) {
        testPara->Count = stepCount();
        // With neither radio checked, the direction already in the record stays.
        if (sysPara->DoubleSpace || TensionRadioBtn->isChecked())
            testPara->LoadPlusDirect = 1;
        else if (CompressRadioBtn->isChecked())
            testPara->LoadPlusDirect = 2;
    } else if (IsSpringProgramMachine(type)) {
        // Count is in records, not steps, so the row count is multiplied here; loadProgram divides
        // it again.
        testPara->Count = SpringRecordsPerStep * stepCount();
        testPara->SpringTestMode = selectedTestMode();
        if (type == SpringMachineType) {
            if (SpringTensionRadioBtn->isChecked())
                testPara->SpringTCMode = 1;
            else if (SpringCompressRadioBtn->isChecked())
                testPara->SpringTCMode = 2;
        } else if (TensionRadioBtn->isChecked()) {
            testPara->LoadPlusDirect = 1;
        } else if (CompressRadioBtn->isChecked()) {
            testPara->LoadPlusDirect = 2;
        }
    }
    if (!WriteControlProgram(*testPara, name)) {
        warn(QStringLiteral("控制程序[%1]保存失败!").arg(name));
        return false;
    }
    // A program saved for the first time is not listed yet. Adding an item may change the text of
    // the box, hence showName after it.
    if (NameComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        NameComboBox->addItem(name);
        showName(name);
    }
    // Reached only after a successful write. A failure to store the name in the settings does not
    // turn the save into a failure.
    sysPara->CurrentProgram = name;
    WriteCurrentProgram(name);
    bProgramChanged = false;
    return true;
}

// ---------------------------------------------------------------------------
// Program file commands

void TProgramMain::NewSpeedBtnClick()
{
    if (!recordsAllocated())
        return;
    nInputMode = InputProgramName;
    TtmpDlg dlg(nInputMode, nSelStep + 1, this);
    dlg.setWindowTitle(QStringLiteral("新建程序文件"));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    InputName = dlg.InputName;
    const QString name = InputName;
    // The name is checked first, so a refused name does not lead to a save question. A failed save
    // of the old program also ends here, with that program still open.
    if (refuseName(name) || !offerSave())
        return;
    showName(name);
    shownName_ = name;
    // Zero rows make the new program empty. Old records remain in testPara, but AddSpeedBtnClick
    // resets a step's records before it shows them.
    showEmptyGrid();
    setProgramButtonsEnabled(true);
    // Not on disk until saved: closing or switching must offer the save.
    bProgramChanged = true;
}

void TProgramMain::SaveSpeedBtnClick()
{
    if (!recordsAllocated())
        return;
    // Saves under the text in the name box, which then becomes the name that later save questions
    // refer to.
    if (saveProgram(programName()))
        shownName_ = programName();
}

void TProgramMain::DelSpeedBtnClick()
{
    if (!recordsAllocated())
        return;
    const QString name = programName();
    if (MessageBox(QStringLiteral("是否删除控制程序[%1]?").arg(name), QStringLiteral("提示"),
                   MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    const QString path = ControlProgramPath(name);
    // A program that was never saved has no file, so nothing is removed and the window is still
    // cleared. When an existing file cannot be removed, the program stays open as it was.
    if (ProgramNameError(name).isEmpty() && QFile::exists(path) && !QFile::remove(path)) {
        warn(QStringLiteral("控制程序[%1]删除失败!").arg(name));
        return;
    }
    // Rebuilding puts the old name back into the box, so it has to be emptied afterwards.
    rebuildProgramList();
    showName(QString());
    shownName_.clear();
    setProgramButtonsEnabled(false);
    showEmptyGrid();
    // Nothing is left that a save could write.
    bProgramChanged = false;
}

void TProgramMain::RenSpeedBtnClick()
{
    if (!recordsAllocated())
        return;
    nInputMode = InputProgramName;
    TtmpDlg dlg(nInputMode, nSelStep + 1, this);
    dlg.setWindowTitle(QStringLiteral("重命名"));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    InputName = dlg.InputName;
    const QString name = InputName;
    // The new name must be free before the file is touched, so a rename does not land on another
    // program.
    if (refuseName(name))
        return;
    const QString oldName = programName();
    const QString oldPath = ControlProgramPath(oldName);
    // A program without a file just takes the new name. Edits stay in memory with their change
    // mark, and the next save writes them under the new name.
    if (ProgramNameError(oldName).isEmpty() && QFile::exists(oldPath) &&
        !QFile::rename(oldPath, ControlProgramPath(name))) {
        warn(QStringLiteral("控制程序[%1]重命名失败!").arg(oldName));
        return;
    }
    // The new name goes into the box first because rebuildProgramList keeps the text it finds and
    // looks it up in the new list.
    showName(name);
    rebuildProgramList();
    shownName_ = name;
}

// ---------------------------------------------------------------------------
// Step commands

void TProgramMain::AddSpeedBtnClick()
{
    if (!editsSteps())
        return;
    const int32_t type = machineType();
    const int steps = stepCount();
    // Tested before any record is touched, so a full program stays unchanged.
    if (steps >= MaxProgramSteps(type)) {
        warn(StepLimitMessage(type));
        return;
    }
    // Index and row differ by one: with 4 steps the new step is record index 4 and row 5. The
    // defaults come first because newStepRow reads them.
    SetDefaultStep(stepRecords(steps), type);
    newStepRow(steps + 1);
    bProgramChanged = true;
}

void TProgramMain::InsertSpeedBtnClick()
{
    if (!editsSteps())
        return;
    nInputMode = InputInsertPosition;
    TtmpDlg dlg(nInputMode, nSelStep + 1, this);
    dlg.setWindowTitle(QStringLiteral("插入步骤"));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    InsertPos = dlg.InsertPos;
    const int32_t type = machineType();
    const int steps = stepCount();
    const int pos = InsertPos;
    // The position must be that of an existing step, whose place the new one takes. An empty
    // program has none, so its first step comes from AddSpeedBtnClick.
    if (pos < 1 || pos > steps) {
        warn(QStringLiteral("超出范围!"));
        return;
    }
    // Makes room in the records before the grid changes, so row and record stay paired. With 5
    // steps and position 3, index 2 is opened and reset, and the old row 3 becomes row 4.
    if (!OpenStepRow(*testPara, type, steps, pos - 1)) {
        warn(StepLimitMessage(type));
        return;
    }
    SetDefaultStep(stepRecords(pos - 1), type);
    newStepRow(pos);
    bProgramChanged = true;
}

void TProgramMain::MoveSpeedBtnClick()
{
    if (!editsSteps())
        return;
    if (MessageBox(QStringLiteral("是否移除步骤<%1>?").arg(nSelStep + 1), QStringLiteral("提示"),
                   MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    const int row = BrowseStringGrid->currentRow() + 1;
    const int steps = stepCount();
    // The first step is never removed.
    if (row > 1 && row <= steps && CloseStepRow(*testPara, machineType(), steps, row - 1)) {
        // Runs only after CloseStepRow has closed the gap in the records; removing the row alone
        // would pair the later rows with the wrong steps.
        BrowseStringGrid->removeRow(row - 1);
        renumberRows();
        bProgramChanged = true;
    }
    if (stepCount() == 1)
        ControlModeComboBox->hide();
}

// ---------------------------------------------------------------------------
// Directions

void TProgramMain::setFromRadio(const QRadioButton *radio, int32_t TESTPARAMETER::*field, int32_t value)
{
    // Clicking the direction that is already set changes nothing and leaves the program unmarked.
    if (recordsAllocated() && radio->isChecked() && (*testPara).*field != value) {
        (*testPara).*field = value;
        bProgramChanged = true;
    }
}

// Open-loop rows are worded again after a change of direction, which is one of the inputs of their
// parameter text.
void TProgramMain::rewordOpenLoopRows()
{
    const int32_t type = machineType();
    if (!IsPlainProgramMachine(type))
        return;
    for (int row = 1; row <= stepCount(); ++row) {
        const std::span<TestStep> step = stepRecords(row - 1);
        if (!step.empty() && step[0].ControlMode == ControlModeOpenLoop)
            setCell(2, row, StepParameterText(step, type, sysPara->DoubleSpace, testPara->LoadPlusDirect));
    }
}

void TProgramMain::TensionRadioBtnClick()
{
    // The field is set first, since the new wording is read from it.
    setFromRadio(TensionRadioBtn, &TESTPARAMETER::LoadPlusDirect, 1);
    rewordOpenLoopRows();
}

void TProgramMain::CompressRadioBtnClick()
{
    setFromRadio(CompressRadioBtn, &TESTPARAMETER::LoadPlusDirect, 2);
    rewordOpenLoopRows();
}

void TProgramMain::SpringTensionRadioBtnClick()
{
    setFromRadio(SpringTensionRadioBtn, &TESTPARAMETER::SpringTCMode, 1);
}

void TProgramMain::SpringCompressRadioBtnClick()
{
    setFromRadio(SpringCompressRadioBtn, &TESTPARAMETER::SpringTCMode, 2);
}

// ---------------------------------------------------------------------------
// Cells

void TProgramMain::fillModeChooser(int row)
{
    // The position of a name is what ControlModeComboBoxChange gets to see. On plain machines it
    // is used directly as the control mode, so the list must run without gaps from
    // ControlModeOpenLoop, which has to be 0. On spring machines 0 is open loop and 1 is stop.
    const int32_t type = machineType();
    QStringList names;
    if (IsSpringProgramMachine(type)) {
        names << StepModeName(ControlModeOpenLoop, type);
        if (row > 1)
            names << stopName;
    } else {
        // The first step starts from rest: open loop or displacement only.
        const int32_t last = row == 1 ? ControlModeStroke : ControlModeStop;
        for (int32_t mode = ControlModeOpenLoop; mode <= last; ++mode)
            names << StepModeName(mode, type);
    }
    ControlModeComboBox->clear();
    ControlModeComboBox->addItems(names);
    // Leaves no entry preselected; ControlModeComboBoxChange ignores an index below 0.
    ControlModeComboBox->setCurrentIndex(-1);
}

void TProgramMain::runCtrlPara(int row)
{
    // The dialog is given the mode name as the grid shows it, so cell 1 must be up to date before
    // this call.
    TCtrlPara dlg(stepRecords(row - 1), machineType(), cellText(1, row), this);
    dlg.setWindowTitle(QStringLiteral("控制参数(步骤%1)").arg(row));
    if (RunDialog(dlg) == QDialog::Accepted)
        bProgramChanged = true;
}

void TProgramMain::ControlModeComboBoxChange()
{
    if (!editsSteps())
        return;
    const int row = BrowseStringGrid->currentRow() + 1;
    const int chosen = ControlModeComboBox->currentIndex();
    const std::span<TestStep> step = stepRecords(row - 1);
    if (row < 1 || row > stepCount() || chosen < 0 || step.empty())
        return;
    const int32_t type = machineType();
    TestStep &first = step[0];
    bool cleared = false;
    if (IsPlainProgramMachine(type)) {
        setCell(1, row, StepModeName(chosen, type));
        first.ControlMode = chosen;
        // Lock and stop take no parameters, so what an earlier mode left in the record and in
        // columns 2 to 4 is cleared. The memo cell stays.
        cleared = chosen == ControlModeOpenLoopLock || chosen == ControlModeStop;
    } else {
        setCell(1, row, ControlModeComboBox->currentText());
        first.ControlMode = chosen == 0 ? ControlModeOpenLoop : ControlModeStop;
        cleared = chosen != 0;
    }
    if (cleared) {
        ClearForHoldOrStop(first);
        for (int col = 2; col <= 4; ++col)
            setCell(col, row, QString());
    }
    // The mode is already stored and marked as changed here, so cancelling the parameter dialog
    // below does not undo it.
    ControlModeComboBox->hide();
    bProgramChanged = true;
    if (first.ControlMode >= ControlModeOpenLoop && first.ControlMode <= ControlModeStrain)
        runCtrlPara(row);
    // Worded again whether the dialog was accepted, cancelled or not opened, because the mode
    // itself has changed.
    setCell(2, row, StepParameterText(step, type, sysPara->DoubleSpace, testPara->LoadPlusDirect));
}

// Opens the editor that belongs to the clicked column; ARow counts from 1. Column 1 shows the mode
// chooser, and the later columns run a dialog on the step's records and then word the cell again.
void TProgramMain::BrowseStringGridSelectCell(int ACol, int ARow)
{
    if (!editsSteps() || ARow < 1 || ARow > stepCount())
        return;
    nSelStep = ARow - 1;
    // ControlModeComboBoxChange and MoveSpeedBtnClick take their row from the table's current
    // cell, so it must follow the click.
    BrowseStringGrid->setCurrentCell(ARow - 1, ACol);
    fillModeChooser(ARow);
    const int32_t type = machineType();
    const std::span<TestStep> step = stepRecords(nSelStep);
    if (step.empty())
        return;
    TestStep &first = step[0];
    // Decided by the text in the mode cell. A stop step opens neither the jump nor the loop
    // dialog.
    const bool stopStep = cellText(1, ARow) == stopName;
    switch (ACol) {
    case 1: {
        // The chooser is laid over the mode cell and raised, so that it covers the cell it edits.
        const QRect cell = BrowseStringGrid->visualRect(BrowseStringGrid->model()->index(ARow - 1, 1));
        ControlModeComboBox->setGeometry(cell.left() + 2, cell.top() + 2, cell.width() + 1,
                                         cell.height() + 1);
        ControlModeComboBox->show();
        ControlModeComboBox->raise();
        break;
    }
    case 2:
        ControlModeComboBox->hide();
        // Modes outside this range have no parameters to ask for.
        if (first.ControlMode >= ControlModeOpenLoop && first.ControlMode <= ControlModeStrain)
            runCtrlPara(ARow);
        setCell(2, ARow, StepParameterText(step, type, sysPara->DoubleSpace, testPara->LoadPlusDirect));
        break;
    case 3: {
        if (stopStep)
            break;
        ControlModeComboBox->hide();
        const QString caption = QStringLiteral("跳转条件(步骤%1)").arg(ARow);
        int result = QDialog::Rejected;
        // A plain step keeps its condition in its first record, while the spring dialog gets all
        // records of the step, along with the test mode and directions.
        if (IsPlainProgramMachine(type)) {
            TJumpCondition dlg(&first, this);
            dlg.setWindowTitle(caption);
            result = RunDialog(dlg);
        } else {
            TSpringJumpCondition dlg(step, type, selectedTestMode(), testPara->SpringTCMode,
                                     testPara->LoadPlusDirect, this);
            dlg.setWindowTitle(caption);
            result = RunDialog(dlg);
        }
        if (result == QDialog::Accepted)
            bProgramChanged = true;
        setCell(3, ARow, StepJumpText(step, type, StepTextForm::Edited));
        break;
    }
    case 4: {
        if (stopStep || !IsPlainProgramMachine(type))
            break;
        // The dialog holds a reference to the record and writes to it on confirmation, so only the
        // change mark and the cell text are left to do here.
        TLoopCtrl dlg(first, this);
        dlg.setWindowTitle(QStringLiteral("循环(步骤%1)").arg(ARow));
        if (RunDialog(dlg) == QDialog::Accepted)
            bProgramChanged = true;
        setCell(4, ARow, StepLoopText(first, StepTextForm::Edited));
        break;
    }
    case 5: {
        ControlModeComboBox->hide();
        nInputMode = InputStepMemo;
        TtmpDlg dlg(nInputMode, nSelStep + 1, this);
        dlg.setWindowTitle(QStringLiteral("程序编辑"));
        // Cancelling leaves both the memo in the record and its cell untouched.
        if (RunDialog(dlg) != QDialog::Accepted)
            break;
        InputMemo = dlg.InputMemo;
        setCell(5, ARow, InputMemo);
        first.Memo = InputMemo;
        bProgramChanged = true;
        break;
    }
    default:
        break;
    }
}
