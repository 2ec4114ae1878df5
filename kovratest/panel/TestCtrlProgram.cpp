// The program page of the control panel: choosing and listing a control
// program, starting it, the operator's next step, the editor, and the form
// side of the tick's step advance.

#include "kovratest/panel/TestCtrlForm.h"

#include "common/ControlProgramFile.h"
#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/ProgramList.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int RowPitch = 64;
constexpr int LabelHeight = 14;

const QColor clSilver(192, 192, 192), clGray(128, 128, 128), clWhite(255, 255, 255);
const QColor clBlack(0, 0, 0), clAqua(0, 255, 255), clGreen(0, 128, 0);

void paintLabel(QLabel *label, const QColor &colour, const QColor &font)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, font);
    label->setPalette(p);
    // Under the panel's style sheet a label is drawn by the sheet's style,
    // not from its palette: the label's own sheet gives the colours shown.
    // The palette stays set for whatever reads it.
    label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                             .arg(colour.name(), font.name()));
}

// Spring-board texts of the program's kind and method.
struct SpringRecordTexts
{
    QString manner, method, title;
};

std::optional<SpringRecordTexts> springTexts(int32_t machineType, int32_t tcMode, int32_t testMode,
                                             int32_t loadDirection)
{
    SpringRecordTexts t;
    // The title as every writer of the kind or direction words it.
    if (const auto title = MachineTitle(machineType, tcMode, loadDirection))
        t.title = *title;
    if (machineType == SpringMachineType) {
        if (tcMode == 1)
            t.manner = QStringLiteral("拉伸");
        else if (tcMode == 2)
            t.manner = QStringLiteral("压缩");
        switch (testMode) {
        case 1:
            t.method = QStringLiteral("设力值求对应点的变形");
            break;
        case 2:
            t.method = QStringLiteral("设高度求对应点的力值");
            break;
        case 3:
            t.method = QStringLiteral("设变形求对应点的力值");
            break;
        default:
            t.method = QStringLiteral("设力值求对应点的高度");
            break;
        }
        return t;
    }
    if (machineType == TorsionSpringMachineType) {
        if (loadDirection == 1)
            t.manner = QStringLiteral("左旋");
        else if (loadDirection == 2)
            t.manner = QStringLiteral("右旋");
        t.method =
            testMode == 1 ? QStringLiteral("设角度求对应点的扭距") : QStringLiteral("设扭距求对应点的角度");
        return t;
    }
    return std::nullopt;
}

// The program's manner and method written into the open row, then the main
// title and the board's method switch, as a choice writes an untested row.
void writeProgramRecord(TTestCtrl &panel, const SpringRecordTexts &texts)
{
    std::vector<std::pair<QString, QString>> fields;
    if (!texts.manner.isEmpty())
        fields.emplace_back(QStringLiteral("试验方式"), texts.manner);
    fields.emplace_back(QStringLiteral("试验方法"), texts.method);
    if (panel.writeSpecimenFields && panel.writeSpecimenFields(fields)) {
        if (!texts.manner.isEmpty() && panel.setMainTitle)
            panel.setMainTitle(texts.title);
        if (panel.springMethodChanged)
            panel.springMethodChanged();
    }
}

// A machine whose program choice holds direction 1 (two test spaces, the
// spring machine) keeps it through the start: a header written elsewhere
// would otherwise negate the force and take the compression calibration.
int32_t programStartDirection(int32_t machineType, bool doubleSpace, int32_t loadPlusDirect)
{
    const bool twoSpaces = (machineType == 0 || machineType == 8) && doubleSpace;
    return twoSpaces || machineType == SpringMachineType ? 1 : loadPlusDirect;
}

} // namespace

void TTestCtrl::listPrograms(const QString &chosen)
{
    // Refilling the list is no choice of the operator's.
    const QSignalBlocker quiet(NameComboBox);
    NameComboBox->clear();
    NameComboBox->addItems(ControlProgramNames(
        QDir(InstallPath(QStringLiteral("Control"))).entryList(QDir::Files, QDir::Unsorted)));
    // Filled, the box would show its first entry as if it had been chosen.
    NameComboBox->setCurrentIndex(chosen.isEmpty() ? -1 : NameComboBox->findText(chosen));
}

void TTestCtrl::showProgramList()
{
    // A show chooses nothing and reads nothing: a running test keeps its
    // program, and between tests the choice stays while its file is listed.
    // The program read last, the direction and the spring kind stay as they are.
    listPrograms(TestRunOrEndStoring() ? programName_ : NameComboBox->currentText());
}

void TTestCtrl::NameComboBoxDropDown()
{
    listPrograms(NameComboBox->currentText());
    // Between tests opening the list reads the chosen program again, as an
    // edit in the editor may have changed it; a running test keeps its own.
    if (!TestRunOrEndStoring())
        readChosenProgram();
}

void TTestCtrl::NameComboBoxChange()
{
    if (RefusedWhileRunOwnsRow(QStringLiteral("更换控制程序"))) {
        const QSignalBlocker quiet(NameComboBox);
        NameComboBox->setCurrentIndex(NameComboBox->findText(programName_));
        return;
    }
    readChosenProgram();
}

bool TTestCtrl::readChosenProgram()
{
    // With no program chosen the one read last, the direction and the spring
    // kind stay in force.
    if (NameComboBox->currentIndex() < 0)
        return false;
    if (!program_)
        program_ = std::make_unique<TESTPARAMETER>();
    TESTPARAMETER &p = *program_;
    p = TESTPARAMETER{};
    programName_ = NameComboBox->currentText();
    // An empty choice or a missing file reads as an empty program.
    ReadControlProgram(p, programName_, KovraTestMissingSpringTCMode);

    SYSPARA &sp = *SysPara;
    switch (sp.MachineType) {
    case 0:
    case 8:
        if (sp.DoubleSpace) {
            SetLoadDirection(1);
            if (hideUpDownButton)
                hideUpDownButton();
        } else {
            SetLoadDirection(p.LoadPlusDirect);
        }
        break;
    case 4:
    case SpringMachineType:
        SetLoadDirection(1);
        break;
    case TorsionSpringMachineType:
        SetLoadDirection(p.LoadPlusDirect);
        break;
    default:
        break;
    }

    buildProgramList();

    if (const auto texts = springTexts(sp.MachineType, p.SpringTCMode, p.SpringTestMode, sp.LoadDirection)) {
        if (OpenRecordTested()) {
            // A tested row keeps the manner and method it was tested with;
            // the program is still the next test's, and the start writes it.
            if (!texts->manner.isEmpty() && setMainTitle)
                setMainTitle(texts->title);
        } else {
            writeProgramRecord(*this, *texts);
        }
    }

    const ProgramCopy copy = CopyOfProgram(p);
    StoreSpringRatedPoints(copy, sp.MachineType);
    // The program goes to the tick whole; the tick writes it into the record.
    ControlCommand command;
    command.program = copy;
    PostControlCommand(command);
    return true;
}

void TTestCtrl::buildProgramList()
{
    for (QLabel *label : programLabels_)
        delete label;
    programLabels_.clear();
    if (!programRows_) {
        programRows_ = new QWidget;
        programRows_->setObjectName(QStringLiteral("ProgramRows"));
        ProgramScrollBox->setWidget(programRows_);
    }
    ProgramListMachine machine;
    machine.machineType = SysPara->MachineType;
    machine.doubleSpace = SysPara->DoubleSpace;
    machine.loadDirection = SysPara->LoadDirection;
    machine.curMaxLoad = SysPara->CurMaxLoad;
    const std::vector<ProgramRowText> rows = ProgramListRows(*program_, machine);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int top = RowPitch * int(r);
        const struct
        {
            const QString &text;
            int left, top, width;
        } cells[4] = {{rows[r].title, 0, top, 262},
                      {rows[r].mode, 2, top + 16, 260},
                      {rows[r].jump, 2, top + 30, 260},
                      {rows[r].loop, 2, top + 44, 260}};
        for (const auto &cell : cells) {
            auto *label = new QLabel(cell.text, programRows_);
            label->setAutoFillBackground(true);
            label->setGeometry(cell.left, cell.top, cell.width, LabelHeight);
            label->show();
            programLabels_.push_back(label);
        }
        colourProgramRow(int(r), false);
    }
    programRows_->setFixedSize(262, RowPitch * int(rows.size()));
}

void TTestCtrl::colourProgramRow(int row, bool running)
{
    if (row < 0 || size_t(row) * 4 + 3 >= programLabels_.size())
        return; // no row for this step (machine types 4 and 8, or no program)
    QLabel **labels = &programLabels_[size_t(row) * 4];
    paintLabel(labels[0], running ? clGray : clSilver, running ? clAqua : clBlack);
    for (int i = 1; i < 4; ++i)
        paintLabel(labels[i], clWhite, running ? clGreen : clBlack);
}

void TTestCtrl::setLoopText(int row, const QString &text)
{
    if (row >= 0 && size_t(row) * 4 + 3 < programLabels_.size())
        programLabels_[size_t(row) * 4 + 3]->setText(text);
}

void TTestCtrl::BrushSpeedBtnClick()
{
    NameComboBoxChange();
}

void TTestCtrl::NextStepSpeedBtnClick()
{
    // Between tests the request would wait and skip the next test's first step.
    if (!bTestRunning.load() || ModePageControl->currentIndex() != AutoCtrlPageIndex)
        return;
    // The step advance belongs to the tick: it enters the next step at the
    // start of its next control period.
    ControlCommand command;
    command.nextProgramStep = true;
    PostControlCommand(command);
}

void TTestCtrl::ProgramSpeedBtnClick()
{
    const QString editor = InstallPath(QStringLiteral("KovraProgram"));
    if (QFileInfo(editor).isFile())
        QProcess::startDetached(editor, {});
}

bool TTestCtrl::StartControlProgram()
{
    for (int page = StrokePageIndex; page <= TensionPageIndex; ++page)
        ModePageControl->setTabVisible(page, false);
    NextStepSpeedBtn->setEnabled(true);
    if (!readChosenProgram() || program_->Count <= 0) {
        MessageBox(QStringLiteral("控制程序没有任何步骤，不能开始试验!"), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const TESTPARAMETER &p = *program_;
    SYSPARA &sp = *SysPara;
    const int32_t direction = programStartDirection(sp.MachineType, sp.DoubleSpace, p.LoadPlusDirect);
    SetLoadDirection(direction);
    if (sp.MachineType == SpringMachineType) {
        const auto texts = springTexts(sp.MachineType, p.SpringTCMode, p.SpringTestMode, sp.LoadDirection);
        // A redo's row was left as tested when the program was read: the run
        // writes its own manner and method into it.
        if (texts && OpenRecordTested())
            writeProgramRecord(*this, *texts);
        else if (texts && !texts->manner.isEmpty() && writeSpecimenFields &&
                 writeSpecimenFields({{QStringLiteral("试验方式"), texts->manner}}) && setMainTitle)
            setMainTitle(texts->title);
    } else if (sp.MachineType == TorsionSpringMachineType) {
        // The row names the method whose results the evaluation writes into it.
        writeProgramRecord(
            *this, *springTexts(sp.MachineType, p.SpringTCMode, p.SpringTestMode, sp.LoadDirection));
    }

    ProgramCopy copy = CopyOfProgram(p);
    // The tick drives and approaches closed-loop steps by the program's
    // direction: it must be the one the force is read with.
    copy.LoadPlusDirect = direction;
    StoreSpringStartLimits(copy, sp.MachineType);
    nSpringPoint = 0;
    int32_t symbol = 0;
    const ControlCommand start =
        ProgramStartCommand(copy, sp, LiveReadings(), ControlView().nJumpOption, symbol);
    colourProgramRow(0, true);
    if (symbol)
        setRunSymbol(symbol);
    bRunSymbol.store(true);
    BrushSpeedBtn->setEnabled(false);
    PostControlCommand(start);
    return true;
}

void TTestCtrl::InstallProgramRequestHandlers(TickRequestPump &pump)
{
    pump.setHandler(ProgramStepFinished, [this](const TickRequest &r) { colourProgramRow(r.arg, false); });
    pump.setHandler(ProgramStepRunning, [this](const TickRequest &r) { colourProgramRow(r.arg, true); });
    pump.setHandler(ProgramPointRows, [this](const TickRequest &r) {
        colourProgramRow(r.arg - 1, false);
        colourProgramRow(r.arg, true);
    });
    pump.setHandler(ProgramLoopRepeat, [this](const TickRequest &r) {
        setLoopText(r.arg, LoopRepeatText(int32_t(r.values[0]), int32_t(r.values[1])));
    });
    pump.setHandler(ProgramLoopState, [this](const TickRequest &r) {
        setLoopText(r.arg, LoopStateText(int32_t(r.values[0]), int32_t(r.values[1]), int32_t(r.values[2])));
    });
    pump.setHandler(ProgramLoopCount, [this](const TickRequest &r) {
        if (showLoopsDone)
            showLoopsDone(r.arg);
    });
    pump.setHandler(ProgramVehicleWireForce, [this](const TickRequest &r) {
        static const char *const fields[] = {"插入力1", "拔出力1", "拔出力10"};
        if (r.arg < 0 || r.arg > 2 || !writeSpecimenFields)
            return; // no record set open: nothing to write
        writeSpecimenFields(
            {{QString::fromUtf8(fields[r.arg]), FormatFloat(QStringLiteral("###0.0#"), r.values[0])}});
    });
    pump.setHandler(ProgramWoodResult, [this](const TickRequest &r) {
        if (storeWoodResult)
            storeWoodResult(r.arg, r.values[0]);
    });
}
