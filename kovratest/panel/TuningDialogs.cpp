/*
 * Builds the tuning windows and carries their numbers between the widgets and the control. Each
 * window loads its values when it is shown. TPIDPara and TAdjustStepMotor collect typed numbers
 * into locals and hand them on only once all have converted, while the scroll-bar windows write a
 * field at every bar movement. PID sets and the control period are changed by taking a copy from
 * ControlTuningView, editing it and giving it back whole through SetControlTuning; speeds, ramp
 * and drive orders travel in a ControlCommand. Saving to the settings file is a separate step
 * behind the replaceable saveSettings function.
 */
#include "kovratest/panel/TuningDialogs.h"

#include "common/SettingsFile.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/panel/EditNumbers.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QPushButton *Button(QWidget *parent, const char *name, const char *caption, const char *hint = nullptr)
{
    auto *b = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// Limits the text to ten characters and turns the input method off, so that no composed text
// enters a number field.
QLineEdit *Edit(QWidget *parent, const char *name, const char *text = "")
{
    auto *e = Named(new QLineEdit(QString::fromUtf8(text), parent), name);
    e->setMaxLength(10);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

} // namespace

bool WriteSettingsWithTuning()
{
    SettingsRecords records = GlobalSettingsRecords();
    if (!records.sys)
        return false;
    // The tuning is laid over a local copy, and only the local records structure is pointed at it.
    // The copy has to stay alive until WriteSysParaIni returns, so it must not move into a
    // narrower scope.
    SYSPARA copy = *records.sys;
    ApplyTuning(copy, ControlTuningView());
    records.sys = &copy;
    return WriteSysParaIni(records, GlobalMainWindowLink());
}

// ---- TPIDPara

TPIDPara::TPIDPara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PIDPara"));
    setWindowTitle(QStringLiteral("PID参数"));
    auto *grid = new QGridLayout;
    // The row order here must match PidSets and the column order PidFields: loading and saving
    // pair edits with fields by index alone.
    static const char *const rows[] = {"位移：", "负荷：", "变形："};
    static const char *const rowNames[] = {"Stroke", "Load", "Defor"};
    static const char *const columns[] = {"P:", "I:", "D:", "IOff", "IFull"};
    static const char *const columnNames[] = {"P", "I", "D", "IOff", "IFull"};
    static const char *const hints[] = {nullptr, nullptr, nullptr, "积分分离值", "抗积分饱和值"};
    for (int c = 0; c < 5; ++c) {
        auto *caption = new QLabel(QString::fromUtf8(columns[c]), this);
        if (hints[c])
            caption->setToolTip(QString::fromUtf8(hints[c]));
        grid->addWidget(caption, 0, c + 1);
    }
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r]), this), r + 1, 0);
        for (int c = 0; c < 5; ++c) {
            // Row 1, column 3 gives "LoadIOffEdit". The byte array is a named local because Edit
            // receives only a pointer into it.
            const QByteArray name = QByteArray(rowNames[r]) + columnNames[c] + "Edit";
            edits[r][c] = Edit(this, name.constData());
            grid->addWidget(edits[r][c], r + 1, c + 1);
        }
    }
    SaveBitBtn = Button(this, "SaveBitBtn", "确定", "使修改的参数生效");
    CancelBitBtn = Button(this, "CancelBitBtn", "取消");
    SaveBitBtn->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBitBtn);
    buttons->addWidget(CancelBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(SaveBitBtn, &QPushButton::clicked, this, &TPIDPara::SaveBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// The pointers lead into the caller's object, so they may be used only while that object lives.
// The order is that of the edit columns.
std::array<double *, 5> PidFields(PIDPARA &p)
{
    return {&p.P, &p.I, &p.D, &p.IOff, &p.IFull};
}

// Also pointers into the argument, in the order of the edit rows; pass a named ControlTuning that
// outlives the result.
std::array<PIDPARA *, 3> PidSets(ControlTuning &t)
{
    return {&t.StrokePID, &t.LoadPID, &t.DeforPID};
}

} // namespace

void TPIDPara::FormShow()
{
    ControlTuning tuning = ControlTuningView();
    const auto sets = PidSets(tuning);
    for (int r = 0; r < 3; ++r) {
        const auto fields = PidFields(*sets[r]);
        // Fixed notation with three decimals: a gain of 1.23456 is shown as 1.235.
        for (int c = 0; c < 5; ++c)
            edits[r][c]->setText(QString::number(*fields[c], 'f', 3));
    }
}

void TPIDPara::SaveBitBtnClick()
{
    // Starting from the current tuning keeps what this window does not show, such as nCtrlPeriod,
    // at its present value.
    ControlTuning tuning = ControlTuningView();
    const auto sets = PidSets(tuning);
    for (int r = 0; r < 3; ++r) {
        const auto fields = PidFields(*sets[r]);
        for (int c = 0; c < 5; ++c) {
            const auto value = NumberIn(edits[r][c]);
            // Leaves the dialog open. The numbers read so far went into the local tuning only, so
            // the control still has its old set.
            if (!value)
                return;
            *fields[c] = *value;
        }
    }
    SetControlTuning(tuning);
    accept();
}

void TPIDPara::showEvent(QShowEvent *event)
{
    // Reloads at every show, so texts left over from a cancelled edit are replaced by the values
    // in force.
    FormShow();
    QDialog::showEvent(event);
}

// ---- Scroll-bar dialogs

PidBarDialog::PidBarDialog(QWidget *parent, const QStringList &pages) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PID参数调整"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    PIDPageControl = Named(new QTabWidget(this), "PIDPageControl");
    for (const QString &page : pages) {
        auto *sheet = new QWidget(PIDPageControl);
        // addBar casts the sheet's layout to QGridLayout without a check, so every page needs this
        // grid. A page's position in the list is the index addBar takes.
        sheet->setLayout(new QGridLayout);
        PIDPageControl->addTab(sheet, page);
    }
    SaveBitBtn = Button(this, "SaveBitBtn", "确定", "使修改的参数生效");
    CancelBitBtn = Button(this, "CancelBitBtn", "取消");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBitBtn);
    buttons->addWidget(CancelBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PIDPageControl);
    layout->addLayout(buttons);
    connect(SaveBitBtn, &QPushButton::clicked, this, &PidBarDialog::SaveBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &PidBarDialog::CancelBitBtnClick);
}

// Adds one line of caption, value label and bar to a page, and ties the bar to the field that the
// callable returns. The callable is asked again at every use, so it may follow a pointer or a
// member whose content changes later; what it refers to must exist whenever a bar moves or is
// placed.
void PidBarDialog::addBar(int page, const char *caption, const char *barName, const char *labelName,
                          int maximum, double scale, std::function<double &()> field, const char *initial)
{
    QWidget *sheet = PIDPageControl->widget(page);
    auto *grid = static_cast<QGridLayout *>(sheet->layout());
    // Taken before anything is added, so bars stack downwards in the order of the calls.
    const int row = grid->rowCount();
    auto *bar = Named(new QScrollBar(Qt::Horizontal, sheet), barName);
    bar->setRange(0, maximum);
    bar->setPageStep(10);
    bar->setMinimumWidth(200);
    auto *value = Named(new QLabel(QString::fromUtf8(initial), sheet), labelName);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), sheet), row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(bar, row, 2);
    bars_.push_back(Bar{bar, value, scale, std::move(field)});
    // The handler keeps an index instead of a reference because a later push_back may reallocate
    // bars_ and leave a reference dangling. Entries must therefore never be removed or reordered.
    const size_t index = bars_.size() - 1;
    connect(bar, &QScrollBar::valueChanged, this, [this, index](int position) {
        // placeBars also triggers this signal. Without the guard, opening the window would round
        // fields to bar steps: 1.25 at scale 0.1 sits at position 12 and would be written back as
        // 1.2.
        if (placing_)
            return;
        Bar &b = bars_[index];
        double &field = b.field();
        // Position 125 at scale 0.1 stores 12.5. The field is set before fieldChanged runs, since
        // the override passes on the stored values.
        field = position * b.scale;
        b.label->setText(QString::number(field, 'g', 7));
        fieldChanged();
    });
}

void PidBarDialog::placeBars()
{
    placing_ = true;
    for (Bar &b : bars_) {
        const double field = b.field();
        // The bar takes the whole step below a positive field, while the label shows the field
        // itself. Limiting happens in double, before the conversion to int, because a large
        // quotient might not fit an int: 5000 at scale 0.1 gives 50000 and is held at a maximum of
        // 10000.
        const double position = std::trunc(field / b.scale);
        b.bar->setValue(int(std::clamp(position, double(b.bar->minimum()), double(b.bar->maximum()))));
        b.label->setText(QString::number(field, 'g', 7));
    }
    placing_ = false;
}

QScrollBar *PidBarDialog::bar(const char *name) const
{
    return findChild<QScrollBar *>(QString::fromLatin1(name));
}

QLabel *PidBarDialog::label(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

void PidBarDialog::SaveBitBtnClick()
{
    // Calling an empty std::function would throw, so a cleared saveSettings simply skips the
    // writing. Nothing is collected from the bars here, as each movement has already stored its
    // field.
    if (saveSettings)
        saveSettings();
    close();
}

void PidBarDialog::CancelBitBtnClick()
{
    close();
}

TPIDParaAdjust::TPIDParaAdjust(QWidget *parent)
    : PidBarDialog(parent, {QStringLiteral("位移"), QStringLiteral("负荷"), QStringLiteral("变形")})
{
    setObjectName(QStringLiteral("PIDParaAdjust"));
    // One line of the bar table. The two member pointers choose a PID set and a gain inside it
    // without naming an object, which lets the table be static.
    struct Row
    {
        int page;
        const char *caption, *bar, *label;
        int maximum;
        double scale;
        PIDPARA ControlTuning::*set;
        double PIDPARA::*field;
        const char *initial;
    };
    static const Row rows[] = {
        {0, "P:", "StrokePScrollBar", "StrokePLabel", 10000, 0.1, &ControlTuning::StrokePID, &PIDPARA::P,
         "1.000"},
        {0, "I:", "StrokeIScrollBar", "StrokeILabel", 1000, 0.001, &ControlTuning::StrokePID, &PIDPARA::I,
         "0"},
        {0, "D:", "StrokeDScrollBar", "StrokeDLabel", 1000, 0.1, &ControlTuning::StrokePID, &PIDPARA::D, "0"},
        {1, "P:", "LoadPScrollBar", "LoadPLabel", 10000, 0.1, &ControlTuning::LoadPID, &PIDPARA::P, "1.000"},
        {1, "I:", "LoadIScrollBar", "LoadILabel", 10000, 0.001, &ControlTuning::LoadPID, &PIDPARA::I, "0"},
        {1, "D:", "LoadDScrollBar", "LoadDLabel", 10000, 0.1, &ControlTuning::LoadPID, &PIDPARA::D, "0"},
        {2, "P:", "DeforPScrollBar", "DeforPLabel", 10000, 0.1, &ControlTuning::DeforPID, &PIDPARA::P,
         "1.000"},
        {2, "I:", "DeforIScrollBar", "DeforILabel", 10000, 0.001, &ControlTuning::DeforPID, &PIDPARA::I, "0"},
        {2, "D:", "DeforDScrollBar", "DeforDLabel", 10000, 0.1, &ControlTuning::DeforPID, &PIDPARA::D, "0"},
    };
    // The lambda copies the member pointers and resolves them against this dialog's tuning_, so
    // the bars work on that copy and not on the control's own values.
    for (const Row &r : rows)
        addBar(
            r.page, r.caption, r.bar, r.label, r.maximum, r.scale,
            [this, set = r.set, field = r.field]() -> double & { return (tuning_.*set).*field; }, r.initial);
}

void TPIDParaAdjust::FormShow()
{
    // Must come before placeBars, which reads tuning_ through the callables. IOff, IFull and the
    // control period are loaded too and go back unchanged with every bar movement.
    tuning_ = ControlTuningView();
    placeBars();
}

void TPIDParaAdjust::FormActivate()
{
    int page = 0;
    if (TestCtrl) {
        const int index = TestCtrl->ModePageControl->currentIndex();
        // The upper bound matches the three pages built in the constructor. A panel page with
        // index 3 or more, an index of -1 or no panel at all leads to page 0.
        if (index >= 0 && index < 3)
            page = index;
    }
    PIDPageControl->setCurrentIndex(page);
}

void TPIDParaAdjust::showEvent(QShowEvent *event)
{
    FormShow();
    FormActivate();
    QDialog::showEvent(event);
}

void TPIDParaAdjust::fieldChanged()
{
    // Runs at every step of a bar, so the control receives a new gain while the bar is still being
    // dragged.
    SetControlTuning(tuning_);
}

TStepMotorPIDParaAdjust::TStepMotorPIDParaAdjust(QWidget *parent)
    : PidBarDialog(parent, {QStringLiteral("步进电机")})
{
    setObjectName(QStringLiteral("StepMotorPIDParaAdjust"));
    static const char *const captions[] = {"P:", "I:", "D:"};
    static const char *const barNames[] = {"StepPScrollBar", "StepIScrollBar", "StepDScrollBar"};
    static const char *const labelNames[] = {"StepPLabel", "StepILabel", "StepDLabel"};
    static const double scales[] = {0.1, 0.01, 0.1};
    static const char *const initial[] = {"1.000", "0", "0"};
    // SysPara is followed at each use and not captured, so it need not be set when the dialog is
    // built, but must be by the time it is shown. The ranges come to 100 for P and D and 10 for I.
    for (int i = 0; i < 3; ++i)
        addBar(
            0, captions[i], barNames[i], labelNames[i], 1000, scales[i],
            [i]() -> double & { return SysPara->StepPID[size_t(i)]; }, initial[i]);
}

void TStepMotorPIDParaAdjust::FormShow()
{
    placeBars();
}

void TStepMotorPIDParaAdjust::showEvent(QShowEvent *event)
{
    FormShow();
    PIDPageControl->setCurrentIndex(0); // its only page
    QDialog::showEvent(event);
}

// ---- TAdjustStepMotor

TAdjustStepMotor::TAdjustStepMotor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdjustStepMotor"));
    setWindowTitle(QStringLiteral("步进电机调试"));
    // These texts are starting values. FormShow replaces them at every show except the one in
    // VoSpeedEdit, which keeps what was last typed.
    InitSpeedEdit = Edit(this, "InitSpeedEdit", "0.0");
    TargetSpeedEdit = Edit(this, "TargetSpeedEdit", "100.0");
    AcSpeedEdit = Edit(this, "AcSpeedEdit", "0.11");
    CtrlPeriodEdit = Edit(this, "CtrlPeriodEdit", "50");
    VoSpeedEdit = Edit(this, "VoSpeedEdit", "20.0");
    ApplayBitBtn = Button(this, "ApplayBitBtn", "生效");
    BitBtn1 = Button(this, "BitBtn1", "运行");
    auto tool = [this](const char *name, const char *caption) {
        auto *b = Named(new QToolButton(this), name);
        b->setText(QString::fromUtf8(caption));
        return b;
    };
    SpeedButton1 = tool("SpeedButton1", "上升");
    SpeedButton3 = tool("SpeedButton3", "下降");
    SpeedButton2 = tool("SpeedButton2", "停止");
    SpeedButton4 = tool("SpeedButton4", "保存");

    auto *grid = new QGridLayout;
    // The target grid is a parameter because the same line layout serves the main grid and the one
    // inside the test group.
    auto row = [&](int r, const char *caption, QLineEdit *edit, const char *unit, QGridLayout *g) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        g->addWidget(edit, r, 1);
        g->addWidget(new QLabel(QString::fromUtf8(unit), this), r, 2);
    };
    row(0, "初始速度:", InitSpeedEdit, "mm/min", grid);
    row(1, "目标速度:", TargetSpeedEdit, "mm/min", grid);
    row(2, "加载速度:", AcSpeedEdit, "Hz", grid);
    row(3, "控制间隔:", CtrlPeriodEdit, "ms", grid);
    auto *test = new QGroupBox(QStringLiteral("测试"), this);
    auto *testGrid = new QGridLayout(test);
    row(0, "启动速度:", VoSpeedEdit, "mm/min", testGrid);
    testGrid->addWidget(BitBtn1, 1, 1);
    auto *buttons = new QHBoxLayout;
    // The element type is spelled out because the list mixes QPushButton and QToolButton pointers,
    // from which no common type could be deduced. The order puts stop after up and down.
    for (QWidget *w : std::initializer_list<QWidget *>{ApplayBitBtn, SpeedButton1, SpeedButton3, SpeedButton2,
                                                       SpeedButton4})
        buttons->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(test);
    layout->addLayout(buttons);

    connect(ApplayBitBtn, &QPushButton::clicked, this, &TAdjustStepMotor::ApplayBitBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TAdjustStepMotor::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TAdjustStepMotor::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TAdjustStepMotor::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TAdjustStepMotor::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TAdjustStepMotor::SpeedButton4Click);
}

void TAdjustStepMotor::FormShow()
{
    const auto fmt = [](double v) { return FormatFloat(QStringLiteral("###0.0###"), v); };
    // The values come from three places: the speeds from one control snapshot, the ramp figure
    // from TestPara and the period from the tuning.
    const ControlSnapshot view = ControlView();
    InitSpeedEdit->setText(fmt(view.fInitSpeed));
    TargetSpeedEdit->setText(fmt(view.fTargetSpeed));
    AcSpeedEdit->setText(fmt(TestPara->fAcSpeed));
    CtrlPeriodEdit->setText(QString::number(ControlTuningView().nCtrlPeriod));
}

void TAdjustStepMotor::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Reads all five edits first and stores afterwards, so a bad entry in the last one leaves
// TestPara, the tuning and the ramp untouched. The jog buttons use the result to decide whether
// the drive may start.
bool TAdjustStepMotor::ApplayBitBtnClick()
{
    const auto init = NumberIn(InitSpeedEdit);
    if (!init)
        return false;
    const auto target = NumberIn(TargetSpeedEdit);
    if (!target)
        return false;
    const auto ac = NumberIn(AcSpeedEdit);
    if (!ac)
        return false;
    const auto period = IntegerIn(CtrlPeriodEdit);
    if (!period)
        return false;
    // The tick takes a period outside these bounds as 10 ms: refuse it here
    // rather than run at a period the edit does not show.
    if (BoundedCtrlPeriod(*period) != *period) {
        MessageBox(QStringLiteral("控制间隔应在2到999毫秒之间!"), QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
        CtrlPeriodEdit->setFocus();
        return false;
    }
    const auto vo = NumberIn(VoSpeedEdit);
    if (!vo)
        return false;

    // No return lies between here and the end: every value has been checked, so the stores below
    // happen together.
    TestPara->fAcSpeed = float(*ac);
    TestPara->fVoSpeed = float(*vo);
    // The tuning is read afresh so that only the period changes and the PID sets stay as they are.
    ControlTuning tuning = ControlTuningView();
    tuning.nCtrlPeriod = *period;
    SetControlTuning(tuning);
    ControlCommand c;
    c.fInitSpeed = float(*init);
    c.fTargetSpeed = float(*target);
    // The ramp is built from the same four values that are stored, and goes out in one command
    // with its speeds and an index of 0. An index left from the former ramp would enter the new
    // table partway.
    c.sineRamp = BuildSineTable(float(*init), float(*target), float(*ac), *period);
    c.nSineIndex = 0;
    PostControlCommand(c);
    return true;
}

void TAdjustStepMotor::BitBtn1Click()
{
    // Only the trial speed is read. It goes straight to the drive and is not stored in TestPara;
    // the other edits are neither checked nor applied.
    const auto vo = NumberIn(VoSpeedEdit);
    if (!vo)
        return;
    // No control state: the drive runs until stopped, so it is driven here;
    // the tick runs no control step that could meet it.
    Drive &drive = CardDrive();
    // Direction and speed are set before the start, so the motor does not begin with those of an
    // earlier run. Direction 1 is also what the up button uses.
    drive.SetMotorDirection(1);
    drive.SetMotorSpeed(float(*vo));
    drive.MotorRun();
}

// Applies the edits, then starts the drive in the given direction: 1 for up, 2 for down. A refused
// entry ends it before anything is posted.
void TAdjustStepMotor::jog(int direction)
{
    if (!ApplayBitBtnClick())
        return;
    ControlCommand c;
    c.nSineIndex = 0;
    c.motorDirection = direction;
    // The apply step has just stored the text of VoSpeedEdit here, so the jog runs at the speed
    // shown.
    c.motorSpeed = TestPara->fVoSpeed;
    c.drive = DriveGate::Run;
    // The start is posted first and the jog flag raised after it. Any direction other than 1 would
    // raise bJogDown.
    PostControlCommand(c);
    (direction == 1 ? bJogUp : bJogDown).store(true);
}

void TAdjustStepMotor::SpeedButton1Click()
{
    jog(1);
}

void TAdjustStepMotor::SpeedButton3Click()
{
    jog(2);
}

void StopDriveOutsideControl()
{
    // Both flags are cleared whichever way the drive was going. A run started by BitBtn1Click
    // raises neither, and the posted stop covers that case as well.
    bJogUp.store(false);
    bJogDown.store(false);
    ControlCommand c;
    c.nSineIndex = 0;
    c.drive = DriveGate::Stop;
    PostControlCommand(c);
}

void TAdjustStepMotor::SpeedButton2Click()
{
    StopDriveOutsideControl();
}

void TAdjustStepMotor::SpeedButton4Click()
{
    // Edits typed but not yet applied are not part of what the default function writes, since only
    // ApplayBitBtnClick stores them.
    if (saveSettings)
        saveSettings();
}
