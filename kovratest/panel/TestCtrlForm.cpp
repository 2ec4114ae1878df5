/*
 * Runs the operator's control panel, turning presses, scroll moves and typed texts into
 * ControlCommand objects for PostControlCommand. The three rate pages share one set of routines,
 * which reach a page's widgets, table and interval through parts() and holdParts(). A typed rate
 * passes enteredRate and then applyRate; a preset or scroll move writes the rate edit first and
 * sends what that text says. Red text marks a value typed but not applied. The constructor builds
 * the layout, connects the handlers and only then runs FormCreate, which presses buttons through
 * those handlers.
 */
#include "kovratest/panel/TestCtrlForm.h"

#include "kovratest/control/ExternalButtons.h"

#include "common/CodeTables.h"
#include "common/ControlProgramFile.h"
#include "common/InputChecks.h"
#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/TensionStages.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/HoldTargets.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/settings/StrokeRateAdjustForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <optional>

TTestCtrl *TestCtrl = nullptr;

// The number in an edit, or the conversion error shown and nothing.
std::optional<double> EditNumber(const QString &text)
{
    // StrToFloat throws on text that is no number; the exception is shown to the operator and ends
    // here, so callers test for an empty result and must not treat it as 0.
    try {
        return StrToFloat(text);
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        return std::nullopt;
    }
}

namespace {

const QChar Enter(13);

// An empty edit reads as 0 where a run starts from the edits as they stand.
std::optional<double> EditNumberOrZero(const QString &text)
{
    return text.isEmpty() ? std::optional<double>(0) : EditNumber(text);
}

// The colour is read back as state: TypedNotApplied tests for this exact red and
// typedFieldsRefused acts on it, so another shade here would make typed values go unnoticed there.
void SetTextColor(QLineEdit *edit, bool applied)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, applied ? Qt::black : Qt::red);
    edit->setPalette(palette);
}

// The next keys go to a refused field, whichever window was active.
void FocusRefused(QWidget *field)
{
    field->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

// Typed but not applied: the edit shows red.
bool TypedNotApplied(const QLineEdit *edit)
{
    return edit->palette().color(QPalette::Text) == QColor(Qt::red);
}

// A text one edit's apply writes into the other edit of its page: a value in
// force, no longer the operator's own.
void ShowApplied(QLineEdit *edit, const QString &text)
{
    // setText does not raise textEdited, so writing the partner edit neither marks it as typed nor
    // starts another conversion.
    edit->setText(text);
    SetTextColor(edit, true);
}

// The key filter of an edit applied on Enter (digits, one point, no sign):
// true on Enter; a refused key becomes 0.
bool EnterPassesFilter(QLineEdit *edit, QChar &key)
{
    if (key == Enter)
        return true;
    if (!EditKeyAccepted(key, *edit, false))
        key = QChar(0);
    return false;
}

bool KiloNewton()
{
    return ForceInKiloNewton(SysPara->CurMaxLoad);
}

int MachineType()
{
    return SysPara ? SysPara->MachineType : -1;
}

} // namespace

// Gathers what one rate page owns. The reference members are bound to the panel's own fields, so
// writing p.low, p.high or p.table through a local copy changes the panel.
struct TTestCtrl::RatePageParts
{
    QFrame *panel;
    std::array<QToolButton *, PresetButtonCount> &buttons;
    SpeedTable &table;
    float &low;
    float &high;
    int &presetCount;
    QLineEdit *rateEdit;
    QLineEdit *secondEdit; // stress or strain; null on the displacement page
    QScrollBar *scrollBar;
    QToolButton *lock;
    QToolButton *run;
    QScrollBar *preRateBar; // null on the displacement page
};

struct TTestCtrl::HoldParts
{
    QLabel *valueLabel;
    QLineEdit *valueEdit;
    QCheckBox *timeBox;
    QLineEdit *timeEdit;
    QToolButton *apply;
    bool &valueChanged;
    bool &timeChanged;
};

// The values follow the order of the struct's members, so a member added there must be added in
// all three lists. Deformation is returned after the switch, which leaves no path without a
// result. The widgets must exist already, so buildLayout has to run first.
TTestCtrl::RatePageParts TTestCtrl::parts(RatePage page)
{
    switch (page) {
    case RatePage::Stroke:
        return {StrokeRatePanel,       StrokeAdjFreSpeedBtn,   StrokeSpeedTable,  StrokeRateLow,
                StrokeRateHigh,        StrokePresetCount,      StrokeAdjFreEdit,  nullptr,
                StrokeAdjFreScrollBar, StrokeCtrlLockSpeedBtn, StrokeRunSpeedBtn, nullptr};
    case RatePage::Load:
        return {LoadRatePanel,       LoadAdjFreSpeedBtn,   LoadSpeedTable,  LoadRateLow,
                LoadRateHigh,        LoadPresetCount,      LoadAdjFreEdit,  StressAdjFreEdit,
                LoadAdjFreScrollBar, LoadCtrlLockSpeedBtn, LoadRunSpeedBtn, LoadPreRateScrollBar};
    case RatePage::Defor:
        break;
    }
    return {DeforRatePanel,       DeforAdjFreSpeedBtn,   DeforSpeedTable,  DeforRateLow,
            DeforRateHigh,        DeforPresetCount,      DeforAdjFreEdit,  StrainAdjFreEdit,
            DeforAdjFreScrollBar, DeforCtrlLockSpeedBtn, DeforRunSpeedBtn, DeforPreRateScrollBar};
}

TTestCtrl::HoldParts TTestCtrl::holdParts(RatePage page)
{
    switch (page) {
    case RatePage::Stroke:
        return {StrokeHoldValueLabel,    StrokeHoldValueEdit,     StrokeHoldTimeCheckBox, StrokeHoldTimeEdit,
                StrokeHoldApplySpeedBtn, bStrokeHoldValueChanged, bStrokeHoldTimeChanged};
    case RatePage::Load:
        return {LoadHoldValueLabel,    LoadHoldValueEdit,     LoadHoldTimeCheckBox, LoadHoldTimeEdit,
                LoadHoldApplySpeedBtn, bLoadHoldValueChanged, bLoadHoldTimeChanged};
    case RatePage::Defor:
        break;
    }
    return {DeforHoldValueLabel,    DeforHoldValueEdit,     DeforHoldTimeCheckBox, DeforHoldTimeEdit,
            DeforHoldApplySpeedBtn, bDeforHoldValueChanged, bDeforHoldTimeChanged};
}

TTestCtrl::TTestCtrl(QWidget *parent) : QWidget(parent)
{
    buildLayout();
    connectHandlers();
    new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    FormCreate();
    SetExternalButtonPanel(this);
    // The panel shows So, Lo and Le of the program's results record.
    connect(Analysis(), &AnalysisSession::recordReplaced, this, [this] {
        // Only the panel held in TestCtrl follows a new record; a null record clears the three
        // pointers, and the conversions then use their fallback area and gauge length.
        if (TestCtrl != this)
            return;
        ANALYSISRESULT *r = AnalysisSession::Record();
        setSpecimenFields(r ? &r->fSo : nullptr, r ? &r->fLo : nullptr, r ? &r->fLe : nullptr);
    });
}

// Both registrations are withdrawn only where they still name this panel, so destroying an older
// panel does not disconnect a newer one.
TTestCtrl::~TTestCtrl()
{
    if (ExternalButtonPanelInUse() == this) {
        testCtrlVisible.store(false);
        SetExternalButtonPanel(nullptr);
    }
    if (TestCtrl == this)
        TestCtrl = nullptr;
}

// Keeps pointers into the record, not values, so later changes of So and Lo are seen at the next
// conversion. The record must stay alive until new pointers or nulls are set here.
void TTestCtrl::setSpecimenFields(float *so, float *lo, float *le)
{
    fSo_ = so;
    fLo_ = lo;
    fLe_ = le;
}

float TTestCtrl::specimenArea() const
{
    // Without a record the area is 0, which the stress conversions take as 100 mm²: they use an
    // area only above 0.1.
    return fSo_ ? *fSo_ : 0.0f;
}

float TTestCtrl::specimenGaugeLength() const
{
    return fLo_ ? *fLo_ : 0.0f;
}

// Acts as a click made by code: setChecked alone raises no clicked signal, so the signal is
// emitted by hand. It reaches the handlers even when the button is disabled, as the lock buttons
// are after FormCreate.
void TTestCtrl::Press(QAbstractButton *button)
{
    if (button->isCheckable())
        button->setChecked(true);
    else
        button->setDown(true);
    emit button->clicked(button->isChecked());
    if (!button->isCheckable())
        button->setDown(false);
}

void TTestCtrl::connectHandlers()
{
    auto onClick = [this](QAbstractButton *button, void (TTestCtrl::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onImage = [this](ImageControl *image, void (TTestCtrl::*handler)()) {
        connect(image, &ImageControl::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onEnterKey = [this](QLineEdit *edit, void (TTestCtrl::*handler)(QChar &)) {
        // returnPressed stands in for the key event, so the handler gets a local key that holds
        // Enter; what it writes to the key goes nowhere.
        connect(edit, &QLineEdit::returnPressed, this, [this, handler] {
            QChar key = Enter;
            (this->*handler)(key);
        });
    };
    auto onChange = [this](QLineEdit *edit, void (TTestCtrl::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };

    for (QToolButton *b : StrokeAdjFreSpeedBtn)
        onClick(b, &TTestCtrl::StrokeAdjFreSpeedBtn1Click);
    for (QToolButton *b : LoadAdjFreSpeedBtn)
        onClick(b, &TTestCtrl::LoadAdjFreSpeedBtn1Click);
    for (QToolButton *b : DeforAdjFreSpeedBtn)
        onClick(b, &TTestCtrl::DeforAdjFreSpeedBtn1Click);

    // OnScroll: user moves only; the handlers' own position changes stay quiet.
    auto onScroll = [this](QScrollBar *bar, void (TTestCtrl::*handler)(int)) {
        // When actionTriggered arrives, sliderPosition already has the new place while value still
        // has the old one, so the position is what must be read. setValue from code does not raise
        // this signal, which lets presetClick and applyRate move the bar without posting a second
        // command.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar, handler](int) { (this->*handler)(bar->sliderPosition()); });
    };
    onScroll(StrokeAdjFreScrollBar, &TTestCtrl::StrokeAdjFreScrollBarScroll);
    onScroll(LoadAdjFreScrollBar, &TTestCtrl::LoadAdjFreScrollBarScroll);
    onScroll(DeforAdjFreScrollBar, &TTestCtrl::DeforAdjFreScrollBarScroll);
    // These bars act on valueChanged, which also follows changes made by code: the handlers only
    // refresh a label, and runPage reads the bar's value when a run starts.
    connect(LoadPreRateScrollBar, &QAbstractSlider::valueChanged, this,
            [this] { LoadPreRateScrollBarChange(); });
    connect(DeforPreRateScrollBar, &QAbstractSlider::valueChanged, this,
            [this] { DeforPreRateScrollBarChange(); });

    onEnterKey(StrokeAdjFreEdit, &TTestCtrl::StrokeAdjFreEditKeyPress);
    onEnterKey(LoadAdjFreEdit, &TTestCtrl::LoadAdjFreEditKeyPress);
    onEnterKey(StressAdjFreEdit, &TTestCtrl::StressAdjFreEditKeyPress);
    onEnterKey(DeforAdjFreEdit, &TTestCtrl::DeforAdjFreEditKeyPress);
    onEnterKey(StrainAdjFreEdit, &TTestCtrl::StrainAdjFreEditKeyPress);
    // A typed rate shows red until Enter applies it.
    for (QLineEdit *edit :
         {StrokeAdjFreEdit, LoadAdjFreEdit, StressAdjFreEdit, DeforAdjFreEdit, StrainAdjFreEdit})
        connect(edit, &QLineEdit::textEdited, this, [edit] { SetTextColor(edit, false); });

    onClick(StrokeCtrlLockSpeedBtn, &TTestCtrl::StrokeCtrlLockSpeedBtnClick);
    onClick(StrokeRunSpeedBtn, &TTestCtrl::StrokeRunSpeedBtnClick);
    onClick(LoadCtrlLockSpeedBtn, &TTestCtrl::LoadCtrlLockSpeedBtnClick);
    onClick(LoadRunSpeedBtn, &TTestCtrl::LoadRunSpeedBtnClick);
    onClick(DeforCtrlLockSpeedBtn, &TTestCtrl::DeforCtrlLockSpeedBtnClick);
    onClick(DeforRunSpeedBtn, &TTestCtrl::DeforRunSpeedBtnClick);
    // toggled also fires when code changes the box, so CtrlModeCheckBoxClick blocks signals while
    // it puts the switch back.
    connect(CtrlModeCheckBox, &QCheckBox::toggled, this, [this] { CtrlModeCheckBoxClick(); });

    onChange(StrokeHoldValueEdit, &TTestCtrl::StrokeHoldValueEditChange);
    onChange(StrokeHoldTimeEdit, &TTestCtrl::StrokeHoldTimeEditChange);
    onChange(LoadHoldValueEdit, &TTestCtrl::LoadHoldValueEditChange);
    onChange(LoadHoldTimeEdit, &TTestCtrl::LoadHoldTimeEditChange);
    onChange(DeforHoldValueEdit, &TTestCtrl::DeforHoldValueEditChange);
    onChange(DeforHoldTimeEdit, &TTestCtrl::DeforHoldTimeEditChange);
    onEnterKey(StrokeHoldValueEdit, &TTestCtrl::StrokeHoldValueEditKeyPress);
    onEnterKey(StrokeHoldTimeEdit, &TTestCtrl::StrokeHoldTimeEditKeyPress);
    onEnterKey(LoadHoldValueEdit, &TTestCtrl::LoadHoldValueEditKeyPress);
    onEnterKey(LoadHoldTimeEdit, &TTestCtrl::LoadHoldTimeEditKeyPress);
    onEnterKey(DeforHoldValueEdit, &TTestCtrl::DeforHoldValueEditKeyPress);
    onEnterKey(DeforHoldTimeEdit, &TTestCtrl::DeforHoldTimeEditKeyPress);
    onClick(StrokeHoldApplySpeedBtn, &TTestCtrl::StrokeHoldApplySpeedBtnClick);
    onClick(LoadHoldApplySpeedBtn, &TTestCtrl::LoadHoldApplySpeedBtnClick);
    onClick(DeforHoldApplySpeedBtn, &TTestCtrl::DeforHoldApplySpeedBtnClick);
    connect(StrokeHoldTimeCheckBox, &QCheckBox::toggled, this, [this] { StrokeHoldTimeCheckBoxClick(); });
    connect(LoadHoldTimeCheckBox, &QCheckBox::toggled, this, [this] { LoadHoldTimeCheckBoxClick(); });
    connect(DeforHoldTimeCheckBox, &QCheckBox::toggled, this, [this] { DeforHoldTimeCheckBoxClick(); });

    // A page change is recorded in both cases, but ModePageControlChange, which may lock the
    // control, runs only for a change by the operator; setActivePage raises pageSetInCode_ to hold
    // it back.
    connect(ModePageControl, &QTabWidget::currentChanged, this, [this](int page) {
        activeModePage.store(page);
        tabSheetShow(page);
        if (!pageSetInCode_)
            ModePageControlChange();
    });

    onImage(AutoRunImage, &TTestCtrl::AutoRunImageClick);
    onImage(AutoStopImage, &TTestCtrl::AutoStopImageClick);
    onImage(HandAdjustImage, &TTestCtrl::HandAdjustImageClick);
    onImage(UpImage, &TTestCtrl::UpImageClick);
    onImage(DownImage, &TTestCtrl::DownImageClick);
    onImage(HandStopImage, &TTestCtrl::HandStopImageClick);
    onImage(ResetImage, &TTestCtrl::ResetImageClick);
    onClick(TensionOneSpeedBtn, &TTestCtrl::TensionOneSpeedBtnClick);
    onClick(TensionTwoSpeedBtn, &TTestCtrl::TensionTwoSpeedBtnClick);
    onClick(TensionThreeSpeedBtn, &TTestCtrl::TensionThreeSpeedBtnClick);
    onChange(TensionStressAdjFreEdit, &TTestCtrl::TensionStressAdjFreEditChange);
    onChange(TensionLoadHoldTargetEdit, &TTestCtrl::TensionLoadHoldTargetEditChange);
    onChange(SplitStrokeGoSpeedEdit, &TTestCtrl::SplitStrokeGoSpeedEditChange);
    onEnterKey(TensionStressAdjFreEdit, &TTestCtrl::TensionStressAdjFreEditKeyPress);
    onEnterKey(TensionLoadHoldTargetEdit, &TTestCtrl::TensionLoadHoldTargetEditKeyPress);
    onEnterKey(SplitStrokeGoSpeedEdit, &TTestCtrl::SplitStrokeGoSpeedEditKeyPress);
    onClick(MoreCtrParaSpeedBtn, &TTestCtrl::MoreCtrParaSpeedBtnClick);
    onClick(AutoTakeDeforSpeedBtn, &TTestCtrl::AutoTakeDeforSpeedBtnClick);
    connect(NameComboBox, &QComboBox::currentIndexChanged, this, [this] { NameComboBoxChange(); });
    onClick(BrushSpeedBtn, &TTestCtrl::BrushSpeedBtnClick);
    onClick(NextStepSpeedBtn, &TTestCtrl::NextStepSpeedBtnClick);
    onClick(ProgramSpeedBtn, &TTestCtrl::ProgramSpeedBtnClick);
    onClick(PCSpeedBtn, &TTestCtrl::PCSpeedBtnClick);
    onClick(ApplyWoodAutoCtrlBitBtn, &TTestCtrl::ApplyWoodAutoCtrlBitBtnClick);

    // The panel previews F5 whichever of its controls has the focus; F6 is
    // the main window's in every window.
    auto *start = new QShortcut(QKeySequence(Qt::Key_F5), this);
    start->setContext(Qt::WindowShortcut);
    connect(start, &QShortcut::activated, this, [this] { FormKeyDown(116); });
}

// ---- Creation, show, activation, page change

void TTestCtrl::FormCreate()
{
    TestCtrl = this;

    LoadPanelDial(*LoadShockwaveFlash, *LoadRateHintLabel, *SysPara);

    // The tables must be filled before the presets are pressed further down, since presetClick
    // takes its interval and rate from them.
    buildPresetTables();

    // Puts the control into a defined idle state: no mode, target finished, speed 0. The preset
    // presses below then post their speeds on top, so this command must come before them.
    ControlCommand defaults;
    defaults.nCtrlState = CtrlStateIdle;
    defaults.nCtrlMode = ControlModeNone;
    defaults.fTarget = 1.0;
    defaults.LoadPlusDirect = 1;
    defaults.nCurStep = 1;
    defaults.Count = 1;
    defaults.fCurPreloadSpeed = 0;
    defaults.fPreloadEnd = 0;
    defaults.fRampStep = 0;
    defaults.nTargetState = TargetFinished;
    defaults.nNextCtrlMode = ControlModeNone;
    defaults.fSpeed = 0;
    defaults.nJumpOption = 0;
    defaults.fJumpValue = 1.0;
    defaults.bAutoJump = false;
    PostControlCommand(defaults);

    bJogUp = false;
    bJogDown = false;
    bReturnRun = false;
    bTestRunning = false;
    bHandRun = false;
    bRunSymbol = false;
    nReturnDir = 0;

    // The panel starts locked: the lock buttons show pressed, and lock and run are disabled.
    // lockPage enables those of the pages other than its own.
    for (QToolButton *lock : {StrokeCtrlLockSpeedBtn, LoadCtrlLockSpeedBtn, DeforCtrlLockSpeedBtn})
        lock->setChecked(true);
    for (QToolButton *b : {StrokeCtrlLockSpeedBtn, StrokeRunSpeedBtn, LoadCtrlLockSpeedBtn, LoadRunSpeedBtn,
                           DeforCtrlLockSpeedBtn, DeforRunSpeedBtn})
        b->setEnabled(false);
    // Pressing the first preset goes through the full click path, so interval, edits, scroll bar
    // and control command agree from the start. Each press posts a speed, which leaves the
    // deformation page's as the last one posted.
    Press(StrokeAdjFreSpeedBtn[0]);
    Press(LoadAdjFreSpeedBtn[0]);
    Press(DeforAdjFreSpeedBtn[0]);

    const bool kN = KiloNewton();
    LoadRateUnitLabel->setText(kN ? QStringLiteral("kN/s") : QStringLiteral("N/s"));
    LoadRateTitleLabel->setText(kN ? QStringLiteral("力速度(kN/s)") : QStringLiteral("力速度(N/s)"));

    QDir().mkpath(InstallPath(QStringLiteral("Control")));
}

// Feeds each page's minimum, step count and maximum through BuildPresetTable and spreads the
// result over buttons, panel height, table and typed range. A failed build still yields a filled
// table, so after the warning the page is set up like the others.
void TTestCtrl::buildPresetTables()
{
    MasterSpeedSeries = MakeMasterSpeedSeries();
    struct Settings
    {
        RatePage page;
        double min;
        int steps;
        double max;
    } const pages[] = {
        {RatePage::Stroke, SysPara->MinStrokeSpeed, SysPara->StrokeSpeedSteps, SysPara->MaxStrokeSpeed},
        {RatePage::Load, SysPara->MinLoadSpeed, SysPara->LoadSpeedSteps, SysPara->MaxLoadSpeed},
        {RatePage::Defor, SysPara->MinDeforSpeed, SysPara->DeforSpeedSteps, SysPara->MaxDeforSpeed},
    };
    for (const Settings &s : pages) {
        RatePageParts p = parts(s.page);
        // The captions on the buttons go in because a failed build reads its table back from them.
        PresetCaptions captions;
        for (int k = 0; k < PresetButtonCount; ++k)
            captions[k] = p.buttons[k]->text();
        const PresetBuild build =
            BuildPresetTable(s.page, MasterSpeedSeries, s.min, s.steps, s.max, captions);
        for (int k = 0; k < PresetButtonCount; ++k) {
            p.buttons[k]->setText(build.captions[k]);
            p.buttons[k]->setVisible(k < build.buttonsShown);
        }
        p.panel->setFixedHeight(build.panelHeight);
        p.table = build.table;
        p.presetCount = build.buttonsShown;
        if (!build.ok)
            MessageBox(build.failMessage, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        // These limits are what enteredRate checks typed rates against. The displacement maximum
        // is kept in the panel; the other limits go to TestPara.
        switch (s.page) {
        case RatePage::Stroke:
            TestPara->fMinStrokeSpeed = build.minSpeed;
            fMaxStrokeSpeed = build.maxSpeed;
            break;
        case RatePage::Load:
            TestPara->fMinLoadSpeed = build.minSpeed;
            TestPara->fMaxLoadSpeed = build.maxSpeed;
            break;
        case RatePage::Defor:
            TestPara->fMinDeforSpeed = build.minSpeed;
            TestPara->fMaxDeforSpeed = build.maxSpeed;
            break;
        }
    }
    for (RatePage page : {RatePage::Stroke, RatePage::Load, RatePage::Defor}) {
        RatePageParts p = parts(page);
        p.low = p.table[0];
        p.high = p.table[1];
    }
}

void TTestCtrl::showEvent(QShowEvent *event)
{
    // The remote-box poll acts only while the panel is on screen.
    testCtrlVisible.store(true);
    FormShow();
    QWidget::showEvent(event);
    // currentChanged is not raised when the page stays the same, so the page on display is
    // recorded here as well.
    tabSheetShow(ModePageControl->currentIndex());
}

void TTestCtrl::hideEvent(QHideEvent *event)
{
    testCtrlVisible.store(false);
    QWidget::hideEvent(event);
}

void TTestCtrl::showTensionSettings()
{
    // The automatic removal of the extensometer is armed anew for each showing.
    bTakeDeforArmed.store(TestPara->bAutoTakeDefor);
    const auto fmt = [](double v) { return FormatFloat(QStringLiteral("###0.###"), v); };
    // The handlers of these edits turn them red on textChanged, setText included; the colour can
    // therefore be set back to black only after the texts are in.
    TensionStressAdjFreEdit->setText(fmt(TestPara->fStressRate));
    TensionLoadHoldTargetEdit->setText(fmt(TestPara->fYieldHoldPoint));
    SplitStrokeGoSpeedEdit->setText(fmt(TestPara->fSplitSpeed));
    for (QLineEdit *edit : {TensionStressAdjFreEdit, TensionLoadHoldTargetEdit, SplitStrokeGoSpeedEdit})
        SetTextColor(edit, true);

    // Stresses are shown as forces in the tool tips: 10 over the fallback area of 100 is 1000 N,
    // or 1 kN after the factor 0.001.
    const double area = specimenArea() > 0.1 ? specimenArea() : 100;
    const bool kN = KiloNewton();
    const double stress = StrToFloatDef(TensionStressAdjFreEdit->text(), 0);
    const double yield = StrToFloatDef(TensionLoadHoldTargetEdit->text(), 0);
    TensionStressAdjFreEdit->setToolTip(
        kN ? QStringLiteral("力速度为") + fmt(stress * area * 0.001) + QStringLiteral("kN/s")
           : QStringLiteral("力速度为") + fmt(stress * area) + QStringLiteral("N/s"));
    TensionLoadHoldTargetEdit->setToolTip(
        kN ? QStringLiteral("力为") + fmt(yield * area * 0.001) + QStringLiteral("kN")
           : QStringLiteral("力为") + fmt(yield * area) + QStringLiteral("N"));
}

void TTestCtrl::FormShow()
{
    showTensionSettings();

    // LayoutForMachine decides by machine and card type. Unchanged leaves a widget's visibility
    // alone, names that match no child are skipped, and a widget named in both lists ends up shown
    // because the hidden list is worked off first.
    const MachineLayout layout = LayoutForMachine(SysPara->MachineType, SysPara->CardType);
    auto apply = [](QWidget *w, Visibility v) {
        if (v != Visibility::Unchanged)
            w->setVisible(v == Visibility::Shown);
    };
    apply(ModePageControl, layout.pages);
    apply(ClockPanel, layout.dial);
    apply(HandAdjustImage, layout.handAdjust);
    if (layout.activePage)
        setActivePage(*layout.activePage);
    for (int tab : layout.hiddenTabs)
        ModePageControl->setTabVisible(tab, false);
    for (const QString &name : layout.hidden)
        if (auto *w = findChild<QWidget *>(name))
            w->hide();
    for (const QString &name : layout.shown)
        if (auto *w = findChild<QWidget *>(name))
            w->show();
    for (const QString &name : layout.disabled)
        if (auto *w = findChild<QWidget *>(name))
            w->setEnabled(false);

    // The drive rests at a show between tests; a run shown again goes on.
    if (!TestRunOrEndStoring()) {
        ControlCommand stop;
        stop.drive = DriveGate::Stop;
        PostControlCommand(stop);
    }

    showProgramList();

    // Cleared so that applyHold ignores texts that changed before this show until the operator
    // edits them again.
    bStrokeHoldValueChanged = bStrokeHoldTimeChanged = false;
    bLoadHoldValueChanged = bLoadHoldTimeChanged = false;
    bDeforHoldValueChanged = bDeforHoldTimeChanged = false;

    if (const auto title = MachineTitle(SysPara->MachineType, TestPara->SpringTCMode, SysPara->LoadDirection);
        title && setMainTitle)
        setMainTitle(*title);
    // A torsion spring machine works in angle and turning speed, so the displacement page is
    // relabelled and the hand control pictures are swapped for its own set. EnsureRes supplies the
    // picture store even if no other form has needed it yet.
    if (SysPara->MachineType == TorsionSpringMachineType) {
        ModePageControl->setTabText(StrokePageIndex, QStringLiteral("角度"));
        StrokeHoldValueLabel->setText(QStringLiteral("角度保持目标：无"));
        StrokeAdjFreLabel->setText(QStringLiteral("r/min"));
        StrokeRateTitleLabel->setText(QStringLiteral("转速(r/min)"));
        TRes *res = EnsureRes();
        HandAdjustImage->setPicture(res->TorsionSpringHandAdjustUpImage->picture());
        UpImage->setPicture(res->TorsionSpringHandUpUpImage->picture());
        DownImage->setPicture(res->TorsionSpringHandDownUpImage->picture());
    }
}

void TTestCtrl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // ActivationChange also arrives when the window loses activation; the second test keeps only
    // the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TTestCtrl::FormActivate()
{
    const auto status = ActivationStatus(MachineType(), ModePageControl->currentIndex());
    if (!status)
        return;
    if (setMainStatus)
        setMainStatus(*status);
    PostMessage(this, WM_CTRL_NOTIFY);
}

void TTestCtrl::ModePageControlChange()
{
    // While a test runs, moving to another page can press the lock button that
    // PageChangeDuringTest names, which runs lockPage and puts the control into open-loop lock.
    // Outside a test the page change has no such effect.
    if (!bTestRunning)
        return;
    const PageChange change = PageChangeDuringTest(MachineType(), ModePageControl->currentIndex());
    if (change.lock)
        Press(parts(*change.lock).lock);
    if (change.status && setMainStatus)
        setMainStatus(*change.status);
}

void TTestCtrl::setActivePage(int page)
{
    // setCurrentIndex raises currentChanged before it returns, so the flag covers exactly that
    // handler run.
    pageSetInCode_ = true;
    ModePageControl->setCurrentIndex(page);
    pageSetInCode_ = false;
}

// Records the page on display in SysPara->ModePageIndex through the page's own handler; an index
// outside the five pages changes nothing.
void TTestCtrl::tabSheetShow(int page)
{
    switch (page) {
    case StrokePageIndex:
        StrokeTabSheetShow();
        break;
    case LoadPageIndex:
        LoadTabSheetShow();
        break;
    case DeforPageIndex:
        DeforTabSheetShow();
        break;
    case TensionPageIndex:
        TensionTabSheetShow();
        break;
    case AutoCtrlPageIndex:
        AutoCtrlTabSheetShow();
        break;
    default:
        break;
    }
}

void TTestCtrl::StrokeTabSheetShow()
{
    SysPara->ModePageIndex = StrokePageIndex;
}

void TTestCtrl::LoadTabSheetShow()
{
    SysPara->ModePageIndex = LoadPageIndex;
}

void TTestCtrl::DeforTabSheetShow()
{
    SysPara->ModePageIndex = DeforPageIndex;
}

void TTestCtrl::TensionTabSheetShow()
{
    SysPara->ModePageIndex = TensionPageIndex;
}

void TTestCtrl::AutoCtrlTabSheetShow()
{
    SysPara->ModePageIndex = AutoCtrlPageIndex;
}

// ---- Messages and the title strip

bool TTestCtrl::event(QEvent *event)
{
    // The WM_ values are event numbers of the program, not members of QEvent's own list, hence the
    // switch on int. Returning true ends their handling; other events must reach QWidget or the
    // panel stops painting and reacting.
    switch (static_cast<int>(event->type())) {
    case WM_CTRL_NOTIFY:
        WMCtrlNotify();
        return true;
    case WM_CTRL_RETURN:
        WMCtrlReturn();
        return true;
    case WM_CTRL_HAND:
        WMCtrlHand();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TTestCtrl::WMCtrlNotify() {}

// Replays two picture button clicks, hand adjust before reset. The two spring machine types then
// show the automatic page, selected through setActivePage so that no lock is pressed.
void TTestCtrl::WMCtrlReturn()
{
    HandAdjustImageClick();
    ResetImageClick();
    if (MachineType() == SpringMachineType || MachineType() == TorsionSpringMachineType)
        setActivePage(AutoCtrlPageIndex);
}

void TTestCtrl::WMCtrlHand()
{
    HandAdjustImageClick();
}

int TTestCtrl::WMNCHitTest(const QPoint &screenPoint) const
{
    return TitleStripHitTest(*this, *TitleImage, screenPoint, boardsLocked && boardsLocked());
}

// The numbers are virtual key codes: 116 is F5 and 117 is F6. F5 starts; F6 stops, by way of the
// hand stop when bHandRun is set and the automatic stop otherwise.
void TTestCtrl::FormKeyDown(int key)
{
    if (key == 116)
        AutoRunImageClick();
    else if (key == 117) {
        if (bHandRun)
            HandStopImageClick();
        else
            AutoStopImageClick();
    }
}

void TTestCtrl::notifyControlChanged()
{
    PostMessage(this, WM_CTRL_NOTIFY);
}

// ---- Rate pages

void TTestCtrl::setPageSpeed(RatePage page, double speed, ControlCommand &command)
{
    // Fills the speed fields of a command and leaves the posting to the caller. A displacement
    // speed is reached along a sine table from the speed now in force, so ControlView must be read
    // before the command is posted; force and deformation rates carry just a per-second ramp step.
    const int32_t period = SysPara->nCtrlPeriod;
    command.fSpeed = speed;
    if (page == RatePage::Stroke) {
        const float previous = static_cast<float>(ControlView().fSpeed);
        command.fInitSpeed = previous;
        command.fRampStep = PerMinuteRampStep(period, speed);
        command.fTargetSpeed = static_cast<float>(speed);
        command.sineRamp = BuildSineTable(previous, static_cast<float>(speed));
    } else {
        command.fRampStep = PerSecondRampStep(period, speed);
    }
}

void TTestCtrl::presetClick(RatePage page)
{
    RatePageParts p = parts(page);
    // Buttons beyond the preset count are hidden. The displacement page leaves them out of the
    // search; the other pages look through all 17.
    const int searched = page == RatePage::Stroke ? p.presetCount : PresetButtonCount;
    int pressed = -1;
    for (int k = 0; k < searched; ++k) {
        if (p.buttons[k]->isChecked()) {
            pressed = k;
            break;
        }
    }
    // The pressed preset and its right neighbour form the interval for the scroll bar. With no
    // button checked the former interval stays. The table has 30 entries, so pressed + 1 stays
    // inside it.
    if (pressed >= 0) {
        p.low = p.table[pressed];
        p.high = p.table[pressed + 1];
    }
    p.scrollBar->setValue(0);
    p.rateEdit->setText(PresetRateText(p.low));
    SetTextColor(p.rateEdit, true);
    // The last preset is the page's maximum and has no preset above it to scroll towards.
    p.scrollBar->setEnabled(pressed != p.presetCount - 1);
    // The speed is read back from the edit, so the command carries the number the operator sees,
    // rounding included.
    const auto speed = EditNumber(p.rateEdit->text());
    if (!speed)
        return;

    ControlCommand command;
    setPageSpeed(page, *speed, command);
    showSecondRate(page, *speed);
    PostControlCommand(command);

    // Serial cards are also told the preset by its caption; a caption without a code sends
    // nothing.
    if (page == RatePage::Stroke && pressed >= 0 && CardFamilyOf(SysPara->CardType) == CardFamily::Serial) {
        if (const auto code = rlSpeedCommand(p.buttons[pressed]->text()))
            sendRLCommand(*code);
    }
    notifyControlChanged();
}

void TTestCtrl::StrokeAdjFreSpeedBtn1Click()
{
    presetClick(RatePage::Stroke);
    if (StrokeRateAdjust) // its actual speed follows the preset, shown or not
        StrokeRateAdjust->StrokeRateRealEdit->setText(TStrokeRateAdjust::SpeedText(ControlView().fSpeed));
}

void TTestCtrl::LoadAdjFreSpeedBtn1Click()
{
    presetClick(RatePage::Load);
}

void TTestCtrl::DeforAdjFreSpeedBtn1Click()
{
    presetClick(RatePage::Defor);
}

// Moves the rate within the interval set by the last preset or typed rate, then takes the same
// path as a preset: text, black colour, speed read back, second edit, command. The preset button
// stays checked.
void TTestCtrl::scrollRate(RatePage page, int position)
{
    RatePageParts p = parts(page);
    p.rateEdit->setText(ScrollRateText(page, p.low, p.high, position));
    SetTextColor(p.rateEdit, true);
    const auto speed = EditNumber(p.rateEdit->text());
    if (!speed)
        return;
    ControlCommand command;
    setPageSpeed(page, *speed, command);
    showSecondRate(page, *speed);
    PostControlCommand(command);
    notifyControlChanged();
}

void TTestCtrl::StrokeAdjFreScrollBarScroll(int position)
{
    scrollRate(RatePage::Stroke, position);
}

void TTestCtrl::LoadAdjFreScrollBarScroll(int position)
{
    scrollRate(RatePage::Load, position);
}

void TTestCtrl::DeforAdjFreScrollBarScroll(int position)
{
    scrollRate(RatePage::Defor, position);
}

void TTestCtrl::rateKeyPress(RatePage page, QLineEdit *edit, QChar &key)
{
    if (EnterPassesFilter(edit, key))
        applyTypedRate(page, edit);
}

// Keeps the stress or strain edit in step with the page's rate, using the current specimen. The
// displacement page has no second edit.
void TTestCtrl::showSecondRate(RatePage page, double rate)
{
    if (page == RatePage::Load)
        ShowApplied(StressAdjFreEdit, StressRateText(rate, KiloNewton(), specimenArea()));
    else if (page == RatePage::Defor)
        ShowApplied(StrainAdjFreEdit, StrainRateText(rate, specimenGaugeLength()));
}

std::optional<float> TTestCtrl::enteredRate(RatePage page, QLineEdit *edit)
{
    const auto typed = EditNumber(edit->text());
    if (!typed)
        return std::nullopt;
    // Narrowed to float before the check, so the rate compared is the very one that is applied.
    float rate = static_cast<float>(*typed);
    // From here on the rate is in the page's own unit, whichever edit it came from. On a kN
    // machine with 100 mm², a typed stress rate of 20 becomes 2 kN/s, and that is compared with
    // the force limits.
    if (edit == StressAdjFreEdit)
        rate = static_cast<float>(ForceRateFromStress(rate, KiloNewton(), specimenArea()));
    else if (edit == StrainAdjFreEdit)
        rate = static_cast<float>(DeforRateFromStrain(rate, specimenGaugeLength()));

    double minSpeed = 0, maxSpeed = 0;
    switch (page) {
    case RatePage::Stroke:
        minSpeed = TestPara->fMinStrokeSpeed;
        maxSpeed = fMaxStrokeSpeed;
        break;
    case RatePage::Load:
        minSpeed = TestPara->fMinLoadSpeed;
        maxSpeed = TestPara->fMaxLoadSpeed;
        break;
    case RatePage::Defor:
        minSpeed = TestPara->fMinDeforSpeed;
        maxSpeed = TestPara->fMaxDeforSpeed;
        break;
    }
    if (!RateInRange(rate, minSpeed, maxSpeed)) {
        MessageBox(QStringLiteral("超出有效范围!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    return rate;
}

// Expects a rate already in the page's unit and range. The edit typed into keeps the operator's
// text and the other one is rewritten from the rate, so the two do not convert each other back and
// forth.
void TTestCtrl::applyRate(RatePage page, QLineEdit *edit, float rate)
{
    RatePageParts p = parts(page);
    ControlCommand command;
    if (edit == p.secondEdit)
        ShowApplied(p.rateEdit, RateEditText(rate));
    setPageSpeed(page, rate, command);
    if (edit == p.rateEdit)
        showSecondRate(page, rate);
    PostControlCommand(command);

    // Brings the presets in line: with entries 1 and 2, a rate of 1.5 checks the button for 1 and
    // sets the bar to 50. setChecked and setValue raise neither clicked nor actionTriggered, so
    // the exact typed rate stays in force. Outside the intervals, as at the maximum, button and
    // bar stay as they were.
    if (const auto follow = FollowPreset(p.table, rate)) {
        p.buttons[follow->index]->setChecked(true);
        p.low = p.table[follow->index];
        p.high = p.table[follow->index + 1];
        p.scrollBar->setValue(follow->scrollPosition);
    }
    SetTextColor(edit, true);
    notifyControlChanged();
}

void TTestCtrl::applyTypedRate(RatePage page, QLineEdit *edit)
{
    if (const auto rate = enteredRate(page, edit))
        applyRate(page, edit, *rate);
}

void TTestCtrl::StrokeAdjFreEditKeyPress(QChar &key)
{
    rateKeyPress(RatePage::Stroke, StrokeAdjFreEdit, key);
}

void TTestCtrl::LoadAdjFreEditKeyPress(QChar &key)
{
    rateKeyPress(RatePage::Load, LoadAdjFreEdit, key);
}

void TTestCtrl::StressAdjFreEditKeyPress(QChar &key)
{
    rateKeyPress(RatePage::Load, StressAdjFreEdit, key);
}

void TTestCtrl::DeforAdjFreEditKeyPress(QChar &key)
{
    rateKeyPress(RatePage::Defor, DeforAdjFreEdit, key);
}

void TTestCtrl::StrainAdjFreEditKeyPress(QChar &key)
{
    rateKeyPress(RatePage::Defor, StrainAdjFreEdit, key);
}

// The label follows the bar on machine types 0, 1, 4 and 7 and is left alone on the others.
void TTestCtrl::LoadPreRateScrollBarChange()
{
    const int machine = MachineType();
    if (machine == 0 || machine == 1 || machine == 4 || machine == 7)
        LoadPreRateLabel->setText(QString::number(LoadPreRateScrollBar->value()) + QStringLiteral(" mm/min"));
}

void TTestCtrl::DeforPreRateScrollBarChange()
{
    DeforPreRateLabel->setText(QString::number(DeforPreRateScrollBar->value()) + QStringLiteral(" mm/min"));
}

// Undoes what runPage did to the panel: the page's pre-rate bar is usable again and the tabs are
// set for the machine. The control goes into open-loop lock, one of the two modes from which
// readRunInputs lets a new run start.
void TTestCtrl::lockPage(RatePage page)
{
    ControlCommand command;
    command.nCtrlMode = ControlModeOpenLoopLock;
    PostControlCommand(command);
    for (RatePage other : {RatePage::Stroke, RatePage::Load, RatePage::Defor}) {
        if (other == page)
            continue;
        parts(other).lock->setEnabled(true);
        parts(other).run->setEnabled(true);
    }
    if (QScrollBar *bar = parts(page).preRateBar)
        bar->setEnabled(true);
    for (const auto &[tab, shown] : TabsAfterLock(page, MachineType()))
        ModePageControl->setTabVisible(tab, shown);
    notifyControlChanged();
}

void TTestCtrl::StrokeCtrlLockSpeedBtnClick()
{
    lockPage(RatePage::Stroke);
}

void TTestCtrl::LoadCtrlLockSpeedBtnClick()
{
    lockPage(RatePage::Load);
}

void TTestCtrl::DeforCtrlLockSpeedBtnClick()
{
    lockPage(RatePage::Defor);
}

void TTestCtrl::setRunSymbol(int direction)
{
    // The displacement board shows the direction symbol while bRunSymbol is
    // set; it takes RunUpImage or RunDownImage of the image store by direction.
    if (const auto &symbol = testRunHooks().runSymbol)
        symbol(direction);
}

// Outcome of reading a start's edits. A false runs and a set failed are different answers: the
// first means a mode is already active and nothing was read, the second that a text could not be
// converted.
struct TTestCtrl::RunInputs
{
    bool runs = false; // the control mode lets the run act
    double speed = 0;
    double target = 0;
    double holdTime = 0;
    QLineEdit *failed = nullptr; // the first edit read that holds no number
};

TTestCtrl::RunInputs TTestCtrl::readRunInputs(RatePage page)
{
    RunInputs in;
    // A run begins only from no mode or from open-loop lock. In another mode the edits are not
    // even read, so no conversion message appears for a press that would do nothing anyway.
    const int32_t mode = ControlView().nCtrlMode;
    if (mode != ControlModeNone && mode != ControlModeOpenLoopLock)
        return in;
    in.runs = true;
    RatePageParts p = parts(page);
    HoldParts hold = holdParts(page);
    const auto speed = EditNumberOrZero(p.rateEdit->text());
    if (!speed) {
        in.failed = p.rateEdit;
        return in;
    }
    in.speed = *speed;
    // The open-loop displacement run holds nothing.
    if (page == RatePage::Stroke && !CtrlModeCheckBox->isChecked())
        return in;
    // The hold time is read whether its box is on or not.
    QLineEdit *reading = hold.valueEdit;
    // reading moves on to the time edit once the target has converted, so the catch can tell which
    // of the two texts failed.
    try {
        in.target = HoldTargetOrNone(page, hold.valueEdit->text(), *SysPara);
        reading = hold.timeEdit;
        in.holdTime = HoldTimeOrNone(hold.timeEdit->text());
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        in.failed = reading;
    }
    return in;
}

// A check ahead of a start: it starts nothing, reports whether a text would stop runPage and sets
// the focus there. A disabled time edit cannot take the focus, so its check box gets it, from
// where the edit can be enabled.
bool TTestCtrl::runInputsRefused(RatePage page)
{
    const RunInputs in = readRunInputs(page);
    if (!in.failed)
        return false;
    HoldParts hold = holdParts(page);
    QWidget *focus = in.failed;
    if (in.failed == hold.timeEdit && !hold.timeEdit->isEnabled())
        focus = hold.timeBox;
    FocusRefused(focus);
    return true;
}

bool TTestCtrl::typedFieldsRefused(int page)
{
    // Where both edits of a rate page were typed, the rate edit's own value
    // is the one run and the second edit shows it converted.
    std::vector<QLineEdit *> fields;
    if (page == TensionPageIndex)
        fields = {TensionStressAdjFreEdit, TensionLoadHoldTargetEdit, SplitStrokeGoSpeedEdit};
    else if (page >= StrokePageIndex && page <= DeforPageIndex) {
        // The tab numbers of the three rate pages double as RatePage values, so the casts here
        // hold only while both keep the same order.
        const RatePageParts p = parts(static_cast<RatePage>(page));
        // The rate edit goes last on purpose: when both were typed, the erase further down keeps
        // the last entry.
        fields = {p.secondEdit, p.rateEdit};
    }
    std::vector<std::pair<QLineEdit *, double>> checked;
    // Edits in black are in force already and are skipped, as is the missing second edit of the
    // displacement page. The first refused value ends the check with nothing applied.
    for (QLineEdit *edit : fields) {
        if (!edit || !TypedNotApplied(edit))
            continue;
        std::optional<double> value;
        if (page == TensionPageIndex)
            value = enteredTensionValue(edit);
        else if (const auto rate = enteredRate(static_cast<RatePage>(page), edit))
            value = *rate;
        if (!value) {
            FocusRefused(edit);
            return true;
        }
        checked.emplace_back(edit, *value);
    }
    // Every field is checked before any is applied. Either edit of a rate
    // page rewrites the other when applied, so only the rate edit is applied
    // where both were typed.
    if (page != TensionPageIndex && checked.size() > 1)
        checked.erase(checked.begin(), checked.end() - 1);
    for (const auto &[edit, value] : checked) {
        if (page == TensionPageIndex)
            applyTensionValue(edit, value);
        else
            applyRate(static_cast<RatePage>(page), edit, static_cast<float>(value));
    }
    return false;
}

void TTestCtrl::runPage(RatePage page)
{
    // The edits are read again at the start itself; a text that fails here has already been
    // reported, and nothing is posted.
    const RunInputs in = readRunInputs(page);
    if (!in.runs || in.failed)
        return;
    RatePageParts p = parts(page);

    ControlCommand command;
    command.Count = 1;
    command.nCurStep = 1;
    command.bAutoJump = false;
    command.fSpeed = in.speed;
    switch (page) {
    case RatePage::Stroke:
        // The closed loop gets target and hold time and begins in the preload state; the open loop
        // goes straight to running with neither.
        if (CtrlModeCheckBox->isChecked()) {
            command.nCtrlMode = ControlModeStroke;
            command.fTarget = in.target;
            command.fStrokeHoldTime = in.holdTime;
            command.nCtrlState = CtrlStatePreload;
        } else {
            const int32_t direction = StrokeRunDirection(*SysPara);
            if (direction) {
                command.motorDirection = direction;
                setRunSymbol(direction);
            }
            command.nCtrlMode = ControlModeOpenLoop;
            command.nCtrlState = CtrlStateRunning;
            // Motor type 0 gets its speed as a magnitude, as the direction travels in
            // motorDirection: -5 and 5 both give 5.
            if (SysPara->MotorType == 0)
                command.motorSpeed = static_cast<float>(std::fabs(in.speed));
        }
        command.nNextCtrlMode = command.nCtrlMode;
        command.LoadPlusDirect = SysPara->LoadDirection;
        break;
    case RatePage::Load:
        command.fCurPreloadSpeed = p.preRateBar->value();
        // The preload ends at 1 % of the load range: a full scale of 100 gives 1.
        command.fPreloadEnd = SysPara->LoadRangeFullScale * 0.01;
        command.fTarget = in.target;
        command.fLoadHoldTime = in.holdTime;
        command.nCtrlState = CtrlStatePreload;
        command.nCtrlMode = ControlModeLoad;
        command.nNextCtrlMode = ControlModeLoad;
        command.LoadPlusDirect = SysPara->DoubleSpace ? 2 : SysPara->LoadDirection;
        break;
    case RatePage::Defor:
        command.fCurPreloadSpeed = p.preRateBar->value();
        // For deformation it ends at 0.1 % of the range: a full scale of 10 gives 0.01.
        command.fPreloadEnd = SysPara->DeforRangeFullScale * 0.001;
        command.fTarget = in.target;
        command.fDeforHoldTime = in.holdTime;
        command.nCtrlState = CtrlStatePreload;
        command.nCtrlMode = ControlModeDefor;
        command.nNextCtrlMode = ControlModeDefor;
        command.LoadPlusDirect = SysPara->LoadDirection;
        break;
    }
    // Each kind of run starts its preload and ramp anew, whatever the last run left behind.
    command.bPreloadStarted = 0;
    command.nTargetState = TargetRamping;
    PostControlCommand(command);
    bRunSymbol = true;

    // The preload speed was taken into the command above, so the bar is closed during the run;
    // lockPage opens it again.
    if (p.preRateBar)
        p.preRateBar->setEnabled(false);
    for (int tab : TabsHiddenByRun(page))
        ModePageControl->setTabVisible(tab, false);
    notifyControlChanged();
}

void TTestCtrl::StrokeRunSpeedBtnClick()
{
    runPage(RatePage::Stroke);
}

void TTestCtrl::LoadRunSpeedBtnClick()
{
    runPage(RatePage::Load);
}

void TTestCtrl::DeforRunSpeedBtnClick()
{
    runPage(RatePage::Defor);
}

void TTestCtrl::CtrlModeCheckBoxClick()
{
    const bool closedLoop = CtrlModeCheckBox->isChecked();
    // While a test runs the switch changes the control: every text its
    // command uses is read first and a refused one leaves the switch, the
    // tick's flag, the hold controls and the control as they were. An empty
    // rate is refused too: the switch must not command a running machine to
    // speed 0 on a field being retyped.
    const bool running = bTestRunning;
    ControlCommand command;
    if (running) {
        std::optional<double> speed = EditNumber(StrokeAdjFreEdit->text());
        if (speed && closedLoop) {
            try {
                command.fTarget = HoldTargetOrNone(RatePage::Stroke, StrokeHoldValueEdit->text(), *SysPara);
            } catch (const EConvertError &error) {
                ShowConvertError(error);
                speed.reset();
            }
        }
        if (!speed) {
            // Without the blocker, putting the box back would raise toggled and run this method
            // again with the opposite state.
            const QSignalBlocker keep(CtrlModeCheckBox);
            CtrlModeCheckBox->setChecked(!closedLoop);
            return;
        }
        command.fSpeed = *speed;
    }
    // Reached outside a test too, where the switch just sets the flag and shows or hides the hold
    // controls.
    ctrlModeChecked.store(closedLoop);
    for (const QString &name : StrokeHoldControls())
        if (auto *w = findChild<QWidget *>(name))
            w->setVisible(closedLoop);
    if (!running)
        return;

    command.bAutoJump = false;
    command.nCurStep = 1;
    command.Count = 1;
    if (closedLoop) {
        command.nCtrlMode = ControlModeStroke;
        command.nCtrlState = CtrlStatePreload;
    } else {
        // The open-loop run the switch continues, in the displacement run's direction.
        if (const int32_t direction = StrokeRunDirection(*SysPara)) {
            command.motorDirection = direction;
            setRunSymbol(direction);
        }
        command.nCtrlMode = ControlModeOpenLoop;
        command.nCtrlState = CtrlStateRunning;
    }
    command.bPreloadStarted = 0;
    command.nTargetState = TargetRamping;
    command.nNextCtrlMode = command.nCtrlMode;
    PostControlCommand(command);
    if (!closedLoop)
        bRunSymbol = true;
    notifyControlChanged();
}

// ---- Hold targets

void TTestCtrl::holdEditChanged(RatePage page, bool target)
{
    // Target and time are marked separately so that applyHold sends just what changed: a new time
    // alone does not clear the hold ticks, which a changed target text does.
    HoldParts hold = holdParts(page);
    (target ? hold.valueChanged : hold.timeChanged) = true;
    hold.apply->setEnabled(true);
}

void TTestCtrl::StrokeHoldValueEditChange()
{
    holdEditChanged(RatePage::Stroke, true);
}

void TTestCtrl::StrokeHoldTimeEditChange()
{
    holdEditChanged(RatePage::Stroke, false);
}

void TTestCtrl::LoadHoldValueEditChange()
{
    holdEditChanged(RatePage::Load, true);
}

void TTestCtrl::LoadHoldTimeEditChange()
{
    holdEditChanged(RatePage::Load, false);
}

void TTestCtrl::DeforHoldValueEditChange()
{
    holdEditChanged(RatePage::Defor, true);
}

void TTestCtrl::DeforHoldTimeEditChange()
{
    holdEditChanged(RatePage::Defor, false);
}

void TTestCtrl::holdKeyPress(RatePage page, QLineEdit *edit, QChar &key)
{
    // Unlike in the rate edits a sign is accepted here (the last argument), which lets a negative
    // target be typed.
    if (key == Enter) {
        applyHold(page);
        return;
    }
    if (!EditKeyAccepted(key, *edit, true))
        key = QChar(0);
}

void TTestCtrl::StrokeHoldValueEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Stroke, StrokeHoldValueEdit, key);
}

void TTestCtrl::StrokeHoldTimeEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Stroke, StrokeHoldTimeEdit, key);
}

void TTestCtrl::LoadHoldValueEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Load, LoadHoldValueEdit, key);
}

void TTestCtrl::LoadHoldTimeEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Load, LoadHoldTimeEdit, key);
}

void TTestCtrl::DeforHoldValueEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Defor, DeforHoldValueEdit, key);
}

void TTestCtrl::DeforHoldTimeEditKeyPress(QChar &key)
{
    holdKeyPress(RatePage::Defor, DeforHoldTimeEdit, key);
}

// Sends target and time as two commands, target first, each only if its text changed. Both are
// handled in one try block: a text that does not convert is reported and ends the method, and
// whatever was posted before it stays in force.
void TTestCtrl::applyHold(RatePage page)
{
    HoldParts hold = holdParts(page);
    try {
        if (hold.valueChanged) {
            const HoldTargetApply target = ApplyHoldTarget(page, hold.valueEdit->text(), *SysPara);
            // A refused target keeps its changed mark, so the next apply tries it again, and a
            // changed time waits with it.
            if (!target.refusal.isEmpty()) {
                MessageBox(target.refusal, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
                return;
            }
            ControlCommand command;
            if (target.setTarget) {
                command.fTarget = target.target;
                command.bPreloadStarted = 0;
                command.nTargetState = TargetRamping;
            }
            // The hold count restarts from 0 with a changed target text, also where setTarget is
            // false and the target itself is left alone.
            command.nHoldTicks = 0;
            PostControlCommand(command);
            if (target.label)
                hold.valueLabel->setText(*target.label);
            hold.valueChanged = false;
            hold.apply->setEnabled(false);
        }
        if (hold.timeChanged) {
            const HoldTimeApply time = ApplyHoldTime(hold.timeEdit->text());
            ControlCommand command;
            switch (page) {
            case RatePage::Stroke:
                command.fStrokeHoldTime = time.holdTime;
                break;
            case RatePage::Load:
                command.fLoadHoldTime = time.holdTime;
                break;
            case RatePage::Defor:
                command.fDeforHoldTime = time.holdTime;
                break;
            }
            PostControlCommand(command);
            hold.timeBox->setText(time.caption);
            hold.apply->setEnabled(false);
            hold.timeChanged = false;
        }
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        return;
    }
    notifyControlChanged();
}

void TTestCtrl::StrokeHoldApplySpeedBtnClick()
{
    applyHold(RatePage::Stroke);
}

void TTestCtrl::LoadHoldApplySpeedBtnClick()
{
    applyHold(RatePage::Load);
}

void TTestCtrl::DeforHoldApplySpeedBtnClick()
{
    applyHold(RatePage::Defor);
}

// Switches the timed hold on or off for one page; the time itself is not sent here but by
// applyHold or a start. Unticking keeps the text, and a closed-loop start still converts it.
void TTestCtrl::holdTimeCheckBoxClick(RatePage page)
{
    HoldParts hold = holdParts(page);
    const bool on = hold.timeBox->isChecked();
    hold.timeEdit->setEnabled(on);
    ControlCommand command;
    switch (page) {
    case RatePage::Stroke:
        command.bStrokeHoldTime = on;
        break;
    case RatePage::Load:
        command.bLoadHoldTime = on;
        break;
    case RatePage::Defor:
        command.bDeforHoldTime = on;
        break;
    }
    PostControlCommand(command);
}

void TTestCtrl::StrokeHoldTimeCheckBoxClick()
{
    holdTimeCheckBoxClick(RatePage::Stroke);
}

void TTestCtrl::LoadHoldTimeCheckBoxClick()
{
    holdTimeCheckBoxClick(RatePage::Load);
}

void TTestCtrl::DeforHoldTimeCheckBoxClick()
{
    holdTimeCheckBoxClick(RatePage::Defor);
}

// ---- Handlers the later parts of the control core complete

// ---- Tension page

void TTestCtrl::showTensionStage(int stage)
{
    // One hint per stage, read with stage - 1; stages outside 1 to 3 leave through the default
    // branch before the index is used.
    static const char *const hints[] = {
        "拉伸控制第一阶段，等速应力阶段，可以手动切换到屈服固定阶段",
        "拉伸控制第二阶段，试样已经屈服，可以手动切换到等速分离阶段",
        "拉伸控制第三阶段，等速分离控制，满足破型条件自动停机",
    };
    switch (stage) {
    case 1:
        // The tension page stays the only page while the test runs.
        for (int tab : {StrokePageIndex, LoadPageIndex, DeforPageIndex, AutoCtrlPageIndex})
            ModePageControl->setTabVisible(tab, false);
        for (QWidget *w : std::initializer_list<QWidget *>{TensionStressAdjFreEdit, TensionLoadHoldTargetEdit,
                                                           SplitStrokeGoSpeedEdit, MoreCtrParaSpeedBtn})
            w->setEnabled(false);
        TensionHintGroupBox->show();
        TensionHintLabel->show();
        break;
    case 2:
        TensionOneSpeedBtn->setEnabled(false);
        break;
    case 3:
        // Stage 3 can be pressed directly, so it hides the rate pages itself and does not count on
        // stage 1 having done it.
        for (int tab : {LoadPageIndex, DeforPageIndex, StrokePageIndex})
            ModePageControl->setTabVisible(tab, false);
        TensionTwoSpeedBtn->setEnabled(false);
        break;
    default:
        return;
    }
    TensionHintLabel->setText(QString::fromUtf8(hints[stage - 1]));
    notifyControlChanged();
}

void TTestCtrl::TensionOneSpeedBtnClick()
{
    // The command is posted before the panel changes, as in the two other stages. The area is read
    // at this moment; a specimen set later has no effect on this command.
    PostControlCommand(TensionStageOneCommand(*TestPara, *SysPara, specimenArea()));
    showTensionStage(1);
    bRunSymbol.store(true);
}

void TTestCtrl::TensionTwoSpeedBtnClick()
{
    PostControlCommand(TensionStageTwoCommand());
    showTensionStage(2);
}

void TTestCtrl::TensionThreeSpeedBtnClick()
{
    PostControlCommand(TensionStageThreeCommand(*TestPara, *SysPara));
    setRunSymbol(TensionStageThreeDirection(*SysPara));
    bRunSymbol.store(true);
    showTensionStage(3);
}

void TTestCtrl::InstallTensionRequestHandlers(TickRequestPump &pump)
{
    // The tick has set the stage's control fields already: only the button
    // goes down here, so a late request never hands an older stage back.
    pump.setHandler(TensionStageEntered, [this](const TickRequest &r) {
        // setChecked raises no clicked signal, so the stage buttons' handlers do not run and no
        // command is posted.
        if (r.arg == 2)
            TensionTwoSpeedBtn->setChecked(true);
        else if (r.arg == 3)
            TensionThreeSpeedBtn->setChecked(true);
        showTensionStage(r.arg);
    });
}

void TTestCtrl::TensionStressAdjFreEditChange()
{
    SetTextColor(TensionStressAdjFreEdit, false);
}

void TTestCtrl::TensionLoadHoldTargetEditChange()
{
    SetTextColor(TensionLoadHoldTargetEdit, false);
}

void TTestCtrl::SplitStrokeGoSpeedEditChange()
{
    SetTextColor(SplitStrokeGoSpeedEdit, false);
}

// Checks one tension edit in the unit its limit is kept in but returns the number as typed: a
// stress stays a stress, because applyTensionValue stores it that way. An empty result means the
// operator has been told why.
std::optional<double> TTestCtrl::enteredTensionValue(QLineEdit *edit)
{
    const auto value = EditNumber(edit->text());
    if (!value)
        return std::nullopt;
    const bool kN = KiloNewton();
    if (edit == TensionStressAdjFreEdit) {
        // With 100 mm² on a kN machine, 20 becomes 2 kN/s; this figure goes into the tool tip and
        // is compared with the force page's limits. A refusal empties the tool tip again.
        const double forceRate = ForceRateFromStress(*value, kN, specimenArea());
        edit->setToolTip(QStringLiteral("力速度为") + RateEditText(forceRate) +
                         (kN ? QStringLiteral("kN/s") : QStringLiteral("N/s")));
        if (!RateInRange(static_cast<float>(forceRate), TestPara->fMinLoadSpeed, TestPara->fMaxLoadSpeed)) {
            MessageBox(QStringLiteral("超出有效范围!"), QStringLiteral("警告"), MsgButtons::Ok,
                       MsgIcon::Warning);
            edit->setToolTip(QString());
            return std::nullopt;
        }
    } else if (edit == TensionLoadHoldTargetEdit) {
        // The same conversion as a rate: stress times area, in kN on kN machines.
        const double force = ForceRateFromStress(*value, kN, specimenArea());
        edit->setToolTip(QStringLiteral("力为") + RateEditText(force) +
                         (kN ? QStringLiteral("kN") : QStringLiteral("N")));
        // Compared as the edits show them, so the full scale itself is accepted.
        if (static_cast<float>(force) > static_cast<float>(SysPara->LoadFullScale)) {
            MessageBox(QStringLiteral("目标值不能大于最大量程!"), QStringLiteral("警告"), MsgButtons::Ok,
                       MsgIcon::Warning);
            edit->setToolTip(QString());
            return std::nullopt;
        }
    } else if (!RateInRange(static_cast<float>(*value), TestPara->fMinStrokeSpeed, fMaxStrokeSpeed)) {
        MessageBox(QStringLiteral("超出有效范围!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    return value;
}

// Stores into TestPara and posts no command; the commands of stages one and three are built from
// TestPara when their button is pressed. An edit that is neither of the first two is taken as the
// separation speed.
void TTestCtrl::applyTensionValue(QLineEdit *edit, double value)
{
    if (edit == TensionStressAdjFreEdit)
        TestPara->fStressRate = value;
    else if (edit == TensionLoadHoldTargetEdit)
        TestPara->fYieldHoldPoint = value;
    else
        TestPara->fSplitSpeed = value;
    SetTextColor(edit, true);
}

void TTestCtrl::tensionKeyPress(QLineEdit *edit, QChar &key)
{
    if (!EnterPassesFilter(edit, key))
        return;
    if (const auto value = enteredTensionValue(edit))
        applyTensionValue(edit, *value);
}

void TTestCtrl::TensionStressAdjFreEditKeyPress(QChar &key)
{
    tensionKeyPress(TensionStressAdjFreEdit, key);
}

void TTestCtrl::TensionLoadHoldTargetEditKeyPress(QChar &key)
{
    tensionKeyPress(TensionLoadHoldTargetEdit, key);
}

void TTestCtrl::SplitStrokeGoSpeedEditKeyPress(QChar &key)
{
    tensionKeyPress(SplitStrokeGoSpeedEdit, key);
}

void TTestCtrl::PCSpeedBtnClick()
{
    // Only serial cards use this link, and RLComm may be null; in both cases the button has no
    // effect beyond its own look.
    if (CardFamilyOf(SysPara->CardType) != CardFamily::Serial || !RLComm)
        return;
    // The button's checked state is the wanted port state: pressed opens it, released closes it.
    RLComm->SetPortOpen(PCSpeedBtn->isChecked());
}
