#include "kovratest/shell/MainFrameForm.h"

#include "common/CodeTables.h"
#include "common/InstallDir.h"
#include "common/MasterPassword.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/CurveTimer.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/boards/ValueBoardsTick.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/machine/CardFault.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/OverloadDialogs.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/ConfigFileCommands.h"
#include "kovratest/shell/ExternalButtonHandlers.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/shell/MainRecords.h"
#include "kovratest/shell/ScreenSaver.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/SpringBoards.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/NetLine.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TMainFrame *MainFrame = nullptr;
bool bStarted = false;
int32_t nUserRight = 0;
int32_t nLoginResult = 0;

namespace {

StartupHooks withDefaults(StartupHooks hooks)
{
    if (!hooks.allocateRecords)
        hooks.allocateRecords = AllocateMainRecords;
    if (!hooks.startTick)
        hooks.startTick = StartSampleTimer;
    if (!hooks.stopTick)
        hooks.stopTick = KillSampleTimer;
    if (!hooks.quitProgram)
        hooks.quitProgram = [] { QCoreApplication::exit(0); };
    return hooks;
}

void warn(const QString &text)
{
    MessageBox(text, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// The handlers of the test-type items, index for index with TestDataMenuItems.
using Handler = void (TMainFrame::*)();
const std::array<Handler, 23> TestDataHandlers{
    &TMainFrame::TensionTestDataSubMenuClick,
    &TMainFrame::OldTensionTestDataSubMenuClick,
    &TMainFrame::CompressionTestDataSubMenuClick,
    &TMainFrame::BendTestDataSubMenuClick,
    &TMainFrame::ShearTestDataSubMenuClick,
    &TMainFrame::WheelCompressionTestDataSubMenuClick,
    &TMainFrame::PeelTestDataSubMenuClick,
    &TMainFrame::SteelStrandTestDataSubMenuClick,
    &TMainFrame::SteelWireStrandTestDataSubMenuClick,
    &TMainFrame::VehicleWireTestDataSubMenuClick,
    &TMainFrame::SimpleTensionTestDataSubMenuClick,
    &TMainFrame::TearTestDataSubMenuClick,
    &TMainFrame::RubberTensionTestDataSubMenuClick,
    &TMainFrame::AdhesiveShearTestDataSubMenuClick,
    &TMainFrame::MetalScaffoldingTestDataSubMenuClick,
    &TMainFrame::SteelBarsTestDataSubMenuClick,
    &TMainFrame::HuiTanTestDataSubMenuClick,
    &TMainFrame::SpringTestDataSubMenuClick,
    &TMainFrame::SlippageTestDataSubMenuClick,
    &TMainFrame::MetalsCuppingTestDataSubMenuClick,
    &TMainFrame::PressboardPresspaperTestDataSubMenuClick,
    &TMainFrame::ReHeTensionTestDataSubMenuClick,
    &TMainFrame::PaperboxCompressTestDataSubMenuClick,
};

QWidget *topLevelNamed(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void showAndPlace(QWidget *board, const QPoint &at)
{
    if (!board)
        return;
    board->move(at);
    board->show();
}

void closeBoard(QWidget *board)
{
    if (board)
        board->close();
}

} // namespace

TMainFrame::TMainFrame(QWidget *parent, StartupHooks hooks)
    : QWidget(parent), hooks_(withDefaults(std::move(hooks))), pump_(std::make_unique<TickRequestPump>())
{
    MainFrame = this;
    SetMainWindowLink([this] { return settingsLink(); });
    buildLayout();
    CtrlComm = new TComm;
    CtrlComm->SetParity(TParity::Even);
    RLComm = new TComm;
    CompressDeforComm = new TComm;
    SlippageComm = new TComm;
    ClientSocket = new NetLineClient(this);
    clientSocketPort = NetLinePort;
    connectClientSocket();
    // The display timer's overload and jog-limit alarms come as messages.
    testRunHooks().postOverload = [this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_OVERLOAD)));
    };
    testRunHooks().postJogLimit = [this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_JOG_LIMIT)));
    };
    // The window answers its function keys whichever of its controls has the
    // focus, and F6 in every window of the program.
    qApp->installEventFilter(this);
    // While the machine moves, a message that only informs blocks nothing.
    SetInformAsNotice(&TestOrHandMoveRuns);
    termination_ = new TerminationSignals([this] { QuitWithoutQuestions(); }, this);
    connectHandlers();
    installTickHandlers();
    // The alarm of an overload or a jog limit, after the log (LogOverload).
    showOverLoadMessage = [this] {
        TOverLoadMessage alarm(this);
        ShowModal(alarm);
    };
    created_ = FormCreate();
}

TMainFrame::~TMainFrame()
{
    RemoveOnlyOneHook();
    SetInformAsNotice(nullptr);
    for (TComm **comm : {&CtrlComm, &RLComm, &CompressDeforComm, &SlippageComm}) {
        delete *comm;
        *comm = nullptr;
    }
    ClientSocket = nullptr;
    if (MainFrame == this) {
        MainFrame = nullptr;
        SetMainWindowLink(nullptr);
    }
    // The test run's hooks that reach this window.
    TestRunHooks &h = testRunHooks();
    h.formWindow = nullptr;
    h.postOverload = nullptr;
    h.postJogLimit = nullptr;
    h.reopenDataBoard = nullptr;
}

void TMainFrame::connectHandlers()
{
    auto onClick = [this](QToolButton *button, Handler handler) {
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    // A menu item's tick is its handler's business, as a click in code would
    // leave it: the tick Qt flips on a click is put back first.
    auto onTrigger = [this](QAction *action, Handler handler) {
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            if (action->isCheckable())
                action->setChecked(!checked);
            (this->*handler)();
        });
    };
    onClick(QuitSpeedBtn, &TMainFrame::QuitSpeedBtnClick);
    onClick(QuitToolBtn, &TMainFrame::QuitToolBtnClick);
    onClick(TestToolButton, &TMainFrame::TestToolButtonClick);
    onClick(AnalyseToolButton, &TMainFrame::AnalyseToolButtonClick);
    onClick(TestDataToolButton, &TMainFrame::TestDataToolButtonClick);
    onClick(LeftToolButton, &TMainFrame::LeftToolButtonClick);
    onClick(RightToolButton, &TMainFrame::RightToolButtonClick);

    const std::pair<QAction *, Handler> items[] = {
        {TestSubMenu, &TMainFrame::TestToolButtonClick},
        {AnalyseSubMenu, &TMainFrame::AnalyseToolButtonClick},
        {ExitSubMenu, &TMainFrame::ExitSubMenuClick},
        {SelectLoadSensorSubMenu, &TMainFrame::SelectLoadSensorSubMenuClick},
        {SelectDeforSensorSubMenu, &TMainFrame::SelectDeforSensorSubMenuClick},
        {SetSysSubMenu, &TMainFrame::SetSysSubMenuClick},
        {AnalysisParaSubMenu, &TMainFrame::AnalysisParaSubMenuClick},
        {PIDParaSubMenu, &TMainFrame::PIDParaSubMenuClick},
        {LoadConfigFileSubMenu, &TMainFrame::LoadConfigFileSubMenuClick},
        {SaveConfigFileSubMenu, &TMainFrame::SaveConfigFileSubMenuClick},
        {N4, &TMainFrame::N4Click},
        {N13, &TMainFrame::N13Click},
        {LoadAdjustSubMenu, &TMainFrame::LoadAdjustSubMenuClick},
        {DeforAdjustSubMenu, &TMainFrame::DeforAdjustSubMenuClick},
        {StrokeAdjustSubMenu, &TMainFrame::StrokeAdjustSubMenuClick},
        {StrokeRateAdjustSubMenu, &TMainFrame::StrokeRateAdjustSubMenuClick},
        {PIDAdjustSubMenu, &TMainFrame::PIDAdjustSubMenuClick},
        {StepAdjustSubMenu, &TMainFrame::StepAdjustSubMenuClick},
        {ComplexReportSubMenu, &TMainFrame::ComplexReportSubMenuClick},
        {CompactDbSubMenu, &TMainFrame::CompactDbSubMenuClick},
        {CtrParaSeeSubMenu, &TMainFrame::CtrParaSeeSubMenuClick},
        {N6, &TMainFrame::N6Click},
        {LockSubMenu, &TMainFrame::LockSubMenuClick},
        {UnlockSubMenu, &TMainFrame::UnlockSubMenuClick},
        {AutoArraySubMenu, &TMainFrame::AutoArraySubMenuClick},
        {N11, &TMainFrame::N11Click},
        {N9, &TMainFrame::N9Click},
        {AboutSubMenu, &TMainFrame::AboutSubMenuClick},
        {HelpSubMenu, &TMainFrame::HelpSubMenuClick},
    };
    for (const auto &[action, handler] : items)
        onTrigger(action, handler);
    for (size_t i = 0; i < TestDataMenuItems.size(); ++i)
        onTrigger(TestDataItem(TestDataMenuItems[i].item), TestDataHandlers[i]);

    connect(DispTimer, &QTimer::timeout, this, &TMainFrame::DispTimerTimer);
    connect(CurveTimer, &QTimer::timeout, this, &TMainFrame::CurveTimerTimer);
    // Queued: the analysis at the end of a test runs after the board's save
    // has asked for its status refresh, and the notice is to stay after it.
    connect(
        Analysis(), &AnalysisSession::statusShown, this,
        [this](const QString &text) { SetStatusPanel(0, text); }, Qt::QueuedConnection);
}

void TMainFrame::installTickHandlers()
{
    TickRequestPump &pump = *pump_;
    InstallSampleTickHandlers(pump);
    InstallNetLineHandler(pump, *ClientSocket);
    InstallExternalButtonHandlers(pump);
    // The range change has settled: the displays and the curve go on.
    // Only when no newer range change waits for its own settle time.
    pump.setHandler(TickRequestKind::RangeSettled, [this](const TickRequest &request) {
        if (!RangeSettleIsLatest(request.arg))
            return;
        DispTimer->start();
        CurveTimer->start();
    });
}

// ---- Creation

bool TMainFrame::FormCreate()
{
    // A second start is answered from now on, even while the hardware comes up.
    SetOnlyOneHook([this] { OnlyOneHook(); });
    KeepScreenSaverOff();

    if (const QString failure = hooks_.allocateRecords(); !failure.isEmpty()) {
        warn(failure);
        bStarted = false;
        return false;
    }
    // The results record: the tick reads the specimen's area and gauge length from it.
    if (!CreateAnalysisResult()) {
        bStarted = false;
        return false;
    }
    SetLiveControlDefaults(*TestPara);

    ReadSysParaIni(GlobalSettingsRecords(), settingsLink());
    ConvertMasterPasswordSetting();
    AdjustAfterSettingsRead(*SysPara, *TestPara);

    if (!bringUpCard()) {
        bStarted = false;
        return false;
    }
    OpenMachineSerialLines(*SysPara);
    if (IsMotorDrivenMachine(SysPara->MachineType))
        DriveToRest();
    return true;
}

MainWindowLink TMainFrame::settingsLink()
{
    MainWindowLink link;
    link.setLeft = [this](int32_t left) { move(left, y()); };
    link.setTop = [this](int32_t top) { move(x(), top); };
    link.left = [this] { return int32_t(x()); };
    link.top = [this] { return int32_t(y()); };
    link.strokeValue = [] { return double(fStrokeValue.load()); };
    link.markChecked = [](int point) {
        return point < 0 || point >= BoardPointCount ||
               Analysis()->PointIncluded(static_cast<BoardPoint>(point));
    };
    return link;
}

bool TMainFrame::WriteSysParaIni()
{
    return ::WriteSysParaIni(GlobalSettingsRecords(), settingsLink());
}

bool TMainFrame::bringUpCard()
{
    const CardLibrary &card = hooks_.card;
    const int32_t type = SysPara->CardType;
    if (type == 4 || type == 5) {
        switch (OpenPciCard(card)) {
        case PciOpen::Opened:
            break;
        case PciOpen::NoDevice:
            warn(NoCardText);
            return false;
        case PciOpen::NoIoBase:
            // Without its base every register would land on ports 0 to 15:
            // the program runs as without a card.
            warn(NoIoBaseText);
            card.closeDevice(0);
            SysPara->CardType = 0;
            break;
        }
    }
    if (const QString failure = card.openPortIo(SysPara->CardType); !failure.isEmpty()) {
        QApplication::beep();
        warn(failure);
    }
    InitCardPorts();
    ResetStartupCounters(SysPara->CardType);
    return true;
}

// ---- Show

void TMainFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per run, and after the window is on screen: the show opens modal
    // dialogs and posts the demonstration notice behind itself.
    if (!showQueued_) {
        showQueued_ = true;
        QMetaObject::invokeMethod(this, &TMainFrame::FormShow, Qt::QueuedConnection);
    }
}

void TMainFrame::FormShow()
{
    if (!created_ || startupDone_)
        return;

    // 1. The tick and the timers.
    nSampleTimerPeriod = SysPara->SamplePeriod;
    tickRunning_ = hooks_.startTick();
    if (!tickRunning_) {
        warn(NoTickText);
        endStartup();
        return;
    }
    DispTimer->setInterval(SysPara->DisplayPeriod);
    DispTimer->start();
    CurveTimer->start();
    nCurvePeriod = SysPara->CurvePeriod;

    // 2. The run state the tick shares with the windows; 4. the curve arrays.
    resetRunState();
    for (float *curve : {LoadCurve, DeforCurve, TimeCurve, StrokeCurve, PrevLoadCurve, PrevDeforCurve,
                         PrevTimeCurve, PrevStrokeCurve})
        std::fill(curve, curve + CurveBufferSize, 0.0f);

    // 3. The last test's results go; 5. the specimen defaults.
    ClearResults(*AnalysisResult);
    StoreShared(AnalysisResult->fSo, 100);
    StoreShared(AnalysisResult->fLo, 50);
    AnalysisResult->fLe = float(SysPara->CurGaugeLength);

    // 6. The results database.
    if (!ConnectMainDataModule()) { // says why itself
        endStartup();
        return;
    }
    bStarted = true;

    // 8. Login, or everybody is administrator.
    if (SysPara->RightsManagement) {
        UserManageSubMenu->setVisible(true);
        runLogin();
    } else {
        applyRightsOff();
    }

    // 9. The data board of the stored type is prepared, then the test mode.
    wireControlPanel();
    wireTestRun();
    if (nLoginResult == 1) {
        TestDataToolButtonClick();
        TestToolButton->setChecked(true);
        AnalyseToolButton->setChecked(false);
        TestToolButton->click();
    } else if (nLoginResult == 2) {
        bStarted = false;
        endStartup();
        return;
    }

    // 10. Without a card the operator is told the readings are made up.
    if (SysPara->CardType == 0)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_DEMO_NOTICE)));

    // 11, 12. What the machine type and the test methods offer.
    applyShowRules();
    startupDone_ = true;
}

void TMainFrame::resetRunState()
{
    nLoginResult = 0;
    bBoardsLocked = false;
    bAutoRunLatch = false;
    WaitingTest::End();
    bOverloadArmed = true;
    supervisionState().bOverloadArmed = true;
    fReturnTarget = 0;
    nReturnDir = 0;
    bDeforTaken = false;
    bTakeDeforArmed = false;
    bOverloadCancelled = false;
    for (auto *count : {&nLoadAD, &nDeforAD, &nStrokeZero, &nDemoIndex, &nRLTicks, &nSettleTicks})
        count->store(0);
    for (auto *value : {&fLoadValue, &fLoadPeak, &fDeforValue, &fStrokeValue, &fCurveTime})
        value->store(0);
    bRangeChanged = false;
    ResetSimulatedReadings();
}

void TMainFrame::applyRightsOff()
{
    nUserRight = 2;
    nLoginResult = 1;
    UserManageSubMenu->setVisible(false);
    const int32_t machine = SysPara->MachineType;
    if (const auto title = ShowTitle(machine, TestPara->SpringTCMode))
        FrontMainLabel->setText(*title);
    if (const auto help = ShowHelpItems(machine)) {
        HelpLine->setVisible(*help);
        HelpSubMenu->setVisible(*help);
    }
    for (const char *name : RightsOffHidden(machine))
        setComponentVisible(name, false);
    if (machine == 6)
        LoadAdjustSubMenu->setText(QStringLiteral("扭距传感器检定(&L)..."));
}

void TMainFrame::applyShowRules()
{
    const int32_t machine = SysPara->MachineType;
    const int32_t card = SysPara->CardType;
    for (const char *name : {"AdjustToolBtn"})
        if (const Vis v = ShowRuleFor(name, machine, card); v != Vis::Keep)
            setComponentVisible(name, v == Vis::Show);
    for (const MachineRule &rule : ShowRules)
        if (const Vis v = ShowRuleFor(rule.component, machine, card); v != Vis::Keep)
            setComponentVisible(rule.component, v == Vis::Show);
    if (machine == 7)
        DeforAdjustSubMenu->setText(QStringLiteral("压力检定(&D)..."));
    if (machine >= 0 && machine <= 7) {
        const bool dropDown = DataButtonDropsDown(machine);
        TestDataToolButton->setMenu(dropDown ? TestDataPopupMenu : nullptr);
        TestDataToolButton->setPopupMode(dropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
    for (size_t i = 0; i < TestMethodFlags.size(); ++i)
        TestDataItem(TestDataMenuItems[i].item)->setVisible(SysPara->*TestMethodFlags[i].member);
}

void TMainFrame::setComponentVisible(const char *name, bool visible)
{
    const QString objectName = QString::fromLatin1(name);
    // The pages of the control panel (a window of its own under this one): their tabs.
    if (TestCtrl)
        if (auto *page = TestCtrl->findChild<QWidget *>(objectName)) {
            const int index = TestCtrl->ModePageControl->indexOf(page);
            if (index >= 0)
                TestCtrl->ModePageControl->setTabVisible(index, visible);
            return;
        }
    if (auto *action = findChild<QAction *>(objectName))
        action->setVisible(visible);
    else if (auto *widget = findChild<QWidget *>(objectName))
        widget->setVisible(visible);
}

void TMainFrame::wireControlPanel()
{
    if (DispLoadValue) {
        DispLoadValue->boardsLocked = [this] { return bBoardsLocked; };
        DispLoadValue->disableDispTimer = [this] { DispTimer->stop(); };
        DispLoadValue->useLedFrames(LoadLedFrame, PeakLedFrame, DeforLedFrame);
    }
    if (DispStroke) {
        DispStroke->boardsLocked = [this] { return bBoardsLocked; };
        DispStroke->useLedFrame(StrokeLedFrame);
    }
    if (AnalyzeData)
        AnalyzeData->boardsLocked = [this] { return bBoardsLocked; };
    if (TestCtrlNoStroke) {
        TestCtrlNoStroke->boardsLocked = [this] { return bBoardsLocked; };
        TestCtrlNoStroke->setMainStatus = [this](const QString &text) { SetStatusPanel(0, text); };
        TestCtrlNoStroke->writeSpecimenFields = WriteOpenRecordFields;
    }
    if (!TestCtrl)
        return;
    TestCtrl->setMainStatus = [this](const QString &text) { SetStatusPanel(0, text); };
    TestCtrl->setMainTitle = [this](const QString &text) { FrontMainLabel->setText(text); };
    TestCtrl->boardsLocked = [this] { return bBoardsLocked; };
    // Written on the GUI thread: the tick's values reach it through the request queue.
    TestCtrl->writeSpecimenFields = WriteOpenRecordFields;
    TestCtrl->springMethodChanged = [] {
        if (SysPara)
            RunSpringMethodSwitch(SysPara->MachineType);
    };
    TestCtrl->hideUpDownButton = [] {
        if (DispLoadValue)
            DispLoadValue->HideUpDownButton();
    };
    TestCtrl->showLoopsDone = [](int32_t loops) {
        if (CtrlParaSee)
            CtrlParaSee->ShowLoopsDone(loops);
    };
    // The wood run's hardness results land in the record before the test
    // end's analysis and save, which come later through the same queue.
    TestCtrl->storeWoodResult = [](int32_t item, float value) {
        if (!AnalysisResult)
            return;
        if (item == WoodBrinellItem)
            AnalysisResult->fBrinellDepth = value;
        else if (item == WoodHardnessItem)
            AnalysisResult->fHardnessForce = value;
    };
    TestCtrl->setSpecimenFields(&AnalysisResult->fSo, &AnalysisResult->fLo, &AnalysisResult->fLe);
    TickRequestPump &pump = *pump_;
    TestCtrl->InstallProgramRequestHandlers(pump);
    TestCtrl->InstallTensionRequestHandlers(pump);
    TestCtrl->InstallTestRunRequestHandlers(pump);
}

void TMainFrame::wireTestRun()
{
    TestRunHooks &h = testRunHooks();
    h.formWindow = [this](LockForm form) -> QObject * {
        switch (form) {
        case LockForm::MainFrame:
            return this;
        case LockForm::DispLoadValue:
            return DispLoadValue;
        case LockForm::DispStroke:
            return DispStroke;
        case LockForm::DispCurve:
            return DispCurve;
        }
        return nullptr;
    };
    h.zeroLoad = [] {
        if (DispLoadValue)
            DispLoadValue->ZeroLoadAdSpeedBtnClick();
    };
    h.zeroDeforAd = [] {
        if (DispLoadValue)
            DispLoadValue->ZeroDeforAdSpeedBtnClick();
    };
    h.pressFreshDeforTake = [](bool down) {
        if (!DispLoadValue)
            return;
        DispLoadValue->FreshDeforTakeSpeedBtn->setChecked(down);
        DispLoadValue->FreshDeforTakeSpeedBtnClick();
    };
    h.setRunTip = [](const QString &text) {
        if (DispStroke)
            DispStroke->RunTipLabel->setText(text);
    };
    h.runSymbol = [](int32_t symbol) {
        if (!DispStroke)
            return;
        ImageControl *image = DispStroke->RunUpDownSymbolImage;
        if (symbol == 0 || !Res) {
            image->hide();
            return;
        }
        image->setPicture((symbol == 1 ? Res->RunUpImage : Res->RunDownImage)->picture());
        image->show();
    };
    if (DispLoadValue)
        DispLoadValue->resetCurveAxes = [] {
            if (DispCurve)
                DispCurve->ResetCurveAxes();
        };
    // After a test: the automatic analysis, as the analysis board's button runs it.
    h.autoCalculate = [] { Analysis()->AutoAnalyze(); };
    h.evaluateSpring = [](int32_t machineType) {
        if (machineType == 5)
            Analysis()->EvaluateSpringTest();
        else if (machineType == 6)
            Analysis()->EvaluateTorsionSpringTest();
    };
    h.storeResults = [] {
        // A test its save could not store waits with its results in the row:
        // stored by the operator's yes, given up by a no.
        if (!MainDataModule || !AnalysisResult || bDataUnsaved)
            return;
        StoreAnalysisIntoRecord(MainDataModule->testADOQuery, *AnalysisResult);
        PostPendingEdit(MainDataModule->testADOQuery);
    };
    // A finished test brings its board back as the analysis mode does: the
    // data button where that names the board (wood, torsion spring, the
    // spring machine), elsewhere the entry of its type as the data button
    // picks it: the tension variant its flags name, the standard compression
    // entry for compression.
    h.reopenDataBoard = [this](int32_t) {
        if (AnalysisReopenSwitch(*SysPara).viaDataButton)
            TestDataToolButtonClick();
        else if (const char *item = DataButtonSwitch(*SysPara))
            triggerTestDataItem(item);
    };
    ConnectCurveBoard();
}

void TMainFrame::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainFrame::FormActivate()
{
    if (!startupDone_)
        return;
    // A settings dialog may have changed the period while the window was inactive.
    if (DispTimer->interval() != SysPara->DisplayPeriod) {
        DispTimer->stop();
        DispTimer->setInterval(SysPara->DisplayPeriod);
        DispTimer->start();
    }
    if (SysPara->MachineType >= 0 && SysPara->MachineType <= 7) {
        SetStatusPanel(1, QString());
        // The shown row's specimen text stays for the test that follows.
        if (TDataBoardFrame *board = DataBoardOf(SysPara->CurrentTestType))
            board->ShowSpecimenTextOfShownRow();
    }
}

void TMainFrame::ShowDemoNotice()
{
    MessageBox(DemoNoticeText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
}

void TMainFrame::OnlyOneHook()
{
    // Nothing is shown once the program is on its way out.
    if (closing_ || ended_ || quiet_)
        return;
    // The notice waits for nobody: the stop, the external buttons and every
    // board keep working while it stands. A further start brings back the
    // one standing.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The notice takes no keyboard focus: the keys stay where the operator was.
    if (!onlyOneNotice_)
        onlyOneNotice_ = ShowNotice(this, AlreadyRunningText, QStringLiteral("信息"), MsgIcon::Information);
    if (onlyOneNotice_)
        onlyOneNotice_->raise();
}

// ---- Timers

void TMainFrame::DispTimerTimer()
{
    ShowValueBoards();
    ShowSerialLinkFaults();
    DispTimerSupervision(); // the card-fault message first
}

void TMainFrame::CurveTimerTimer()
{
    if (bStorePaused || !DispCurve)
        return;
    CurveTimerStep(*DispCurve, nCurveDrawn);
}

// ---- Ways out

void TMainFrame::StopForExit()
{
    DispTimer->stop();
    CurveTimer->stop();
    if (tickRunning_) {
        hooks_.stopTick();
        tickRunning_ = false;
    }
    if (SysPara && IsMotorDrivenMachine(SysPara->MachineType))
        DriveToRest();
    CloseMachineSerialLines();
    if (ClientSocket)
        ClientSocket->close();
}

void TMainFrame::endStartup()
{
    StopForExit();
    bStarted = false;
    close();
}

// ---- Modes and board placement

QWidget *TMainFrame::BoardWindow(Board board) const
{
    switch (board) {
    case Board::DispLoadValue:
        return DispLoadValue;
    case Board::DispStroke:
        return DispStroke;
    case Board::DispCurve:
        return DispCurve;
    case Board::TestCtrl:
        return TestCtrl;
    case Board::TestCtrlNoStroke:
        return topLevelNamed(QStringLiteral("TestCtrlNoStroke"));
    case Board::AnalyzeData:
        return topLevelNamed(QStringLiteral("AnalyzeData"));
    case Board::DataBoard:
        return SysPara ? DataBoardWindow(SysPara->CurrentTestType) : nullptr;
    }
    return nullptr;
}

QWidget *TMainFrame::DataBoardWindow(int32_t testType)
{
    return topLevelNamed(DataBoardName(testType));
}

BoardSizes TMainFrame::boardSizes() const
{
    auto size = [this](Board b) {
        const QWidget *w = BoardWindow(b);
        return w ? w->frameGeometry().size() : QSize();
    };
    return {size(Board::DispLoadValue), size(Board::DispCurve), size(Board::AnalyzeData)};
}

void TMainFrame::place(const std::vector<Placement> &layout)
{
    for (const Placement &p : layout)
        if (QWidget *w = BoardWindow(p.board))
            w->move(p.topLeft);
}

void TMainFrame::placeLayout()
{
    if (nBoardMode == 0)
        place(TestLayout(frameGeometry(), boardSizes(), SysPara->MachineType));
    else if (nBoardMode == 1)
        place(AnalysisLayout(frameGeometry(), boardSizes()));
}

void TMainFrame::TestToolButtonClick()
{
    TestSubMenu->setChecked(true);
    AnalyseSubMenu->setChecked(false);
    TestToolButton->setChecked(true);
    AnalyseToolButton->setChecked(false);
    nBoardMode = 0;
    for (const Placement &p : TestLayout(frameGeometry(), boardSizes(), SysPara->MachineType))
        showAndPlace(BoardWindow(p.board), p.topLeft);
    closeBoard(BoardWindow(Board::AnalyzeData));
    closeBoard(BoardWindow(Board::DataBoard));
}

void TMainFrame::AnalyseToolButtonClick()
{
    AnalyseSubMenu->setChecked(true);
    TestSubMenu->setChecked(false);
    TestToolButton->setChecked(false);
    AnalyseToolButton->setChecked(true);
    nBoardMode = 1;
    showAndPlace(BoardWindow(Board::AnalyzeData), QPoint(x(), y() + frameGeometry().height()));
    // The analysis board is higher than the value board: the curve board goes below it.
    for (const Placement &p : AnalysisLayout(frameGeometry(), boardSizes()))
        if (p.board == Board::DispCurve)
            place({p});
    closeBoard(DispLoadValue);
    closeBoard(DispStroke);
    closeBoard(BoardWindow(SysPara->MachineType == 3 ? Board::TestCtrlNoStroke : Board::TestCtrl));
    const ReopenSwitch reopen = AnalysisReopenSwitch(*SysPara);
    if (reopen.viaDataButton)
        TestDataToolButtonClick();
    else if (reopen.item)
        reopenTestDataItem(reopen.item);
}

void TMainFrame::TestDataToolButtonClick()
{
    const int32_t machine = SysPara->MachineType;
    if (const auto single = SingleTypeOfMachine(machine)) {
        SysPara->CurrentTestType = *single;
        QWidget *board = DataBoardWindow(*single);
        QWidget *left = BoardWindow(nBoardMode == 0 ? Board::DispLoadValue : Board::AnalyzeData);
        if (board && board->isHidden())
            board->show();
        if (board && left)
            board->move(DataBoardPlace(frameGeometry(), left->frameGeometry()));
        const QString title = *DataBoardTitle(machine, ControlView().SpringTCMode, SysPara->LoadDirection);
        FrontMainLabel->setText(SysPara->RightsManagement ? title + RoleSuffix(nUserRight) : title);
    } else if (machine >= 0 && machine <= 3) {
        if (const char *item = DataButtonSwitch(*SysPara))
            reopenTestDataItem(item);
    }
}

void TMainFrame::N11Click()
{
    placeLayout();
}

void TMainFrame::N9Click()
{
    move(0, 0);
    N11Click();
}

void TMainFrame::AutoArraySubMenuClick()
{
    AutoArraySubMenu->setChecked(!AutoArraySubMenu->isChecked());
}

int TMainFrame::WMNCHitTest(const QPoint &screenPoint)
{
    const HitResult hit =
        MainFrameHitTest(mapFromGlobal(screenPoint), AutoArraySubMenu->isChecked(), TitleImage->geometry());
    if (hit.placeBoards)
        placeLayout();
    return hit.code;
}

void TMainFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && WMNCHitTest(event->globalPosition().toPoint()) == HTCAPTION) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TMainFrame::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (dragging_)
        move(global - dragOffset_);
    // The window system asks for the hit test whenever the pointer moves.
    WMNCHitTest(global);
    QWidget::mouseMoveEvent(event);
}

void TMainFrame::mouseReleaseEvent(QMouseEvent *event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

// ---- Test-type switches

void TMainFrame::triggerTestDataItem(const char *item)
{
    if (QAction *action = TestDataItem(item))
        action->trigger();
}

void TMainFrame::reopenTestDataItem(const char *item)
{
    // The plain entry these buttons pick would be another entry than the
    // run's (a paper-box run is compression's variant): during a run they
    // choose the entry in use again, which only shows its board.
    if (TestRunOrEndStoring())
        if (const char *inUse = EntryInUse(*SysPara))
            item = inUse;
    triggerTestDataItem(item);
}

void TMainFrame::TensionTestDataSubMenuClick()
{
    switchTestType("TensionTestDataSubMenu");
}
void TMainFrame::OldTensionTestDataSubMenuClick()
{
    switchTestType("OldTensionTestDataSubMenu");
}
void TMainFrame::CompressionTestDataSubMenuClick()
{
    switchTestType("CompressionTestDataSubMenu");
}
void TMainFrame::BendTestDataSubMenuClick()
{
    switchTestType("BendTestDataSubMenu");
}
void TMainFrame::ShearTestDataSubMenuClick()
{
    switchTestType("ShearTestDataSubMenu");
}
void TMainFrame::WheelCompressionTestDataSubMenuClick()
{
    switchTestType("WheelCompressionTestDataSubMenu");
}
void TMainFrame::PeelTestDataSubMenuClick()
{
    switchTestType("PeelTestDataSubMenu");
}
void TMainFrame::SteelStrandTestDataSubMenuClick()
{
    switchTestType("SteelStrandTestDataSubMenu");
}
void TMainFrame::SteelWireStrandTestDataSubMenuClick()
{
    switchTestType("SteelWireStrandTestDataSubMenu");
}
void TMainFrame::VehicleWireTestDataSubMenuClick()
{
    switchTestType("VehicleWireTestDataSubMenu");
}
void TMainFrame::SimpleTensionTestDataSubMenuClick()
{
    switchTestType("SimpleTensionTestDataSubMenu");
}
void TMainFrame::TearTestDataSubMenuClick()
{
    switchTestType("TearTestDataSubMenu");
}
void TMainFrame::RubberTensionTestDataSubMenuClick()
{
    switchTestType("RubberTensionTestDataSubMenu");
}
void TMainFrame::AdhesiveShearTestDataSubMenuClick()
{
    switchTestType("AdhesiveShearTestDataSubMenu");
}
void TMainFrame::MetalScaffoldingTestDataSubMenuClick()
{
    switchTestType("MetalScaffoldingTestDataSubMenu");
}
void TMainFrame::SteelBarsTestDataSubMenuClick()
{
    switchTestType("SteelBarsTestDataSubMenu");
}
void TMainFrame::HuiTanTestDataSubMenuClick()
{
    switchTestType("HuiTanTestDataSubMenu");
}
void TMainFrame::SpringTestDataSubMenuClick()
{
    switchTestType("SpringTestDataSubMenu");
}
void TMainFrame::SlippageTestDataSubMenuClick()
{
    switchTestType("SlippageTestDataSubMenu");
}
void TMainFrame::MetalsCuppingTestDataSubMenuClick()
{
    switchTestType("MetalsCuppingTestDataSubMenu");
}
void TMainFrame::PressboardPresspaperTestDataSubMenuClick()
{
    switchTestType("PressboardPresspaperTestDataSubMenu");
}
void TMainFrame::ReHeTensionTestDataSubMenuClick()
{
    switchTestType("ReHeTensionTestDataSubMenu");
}
void TMainFrame::PaperboxCompressTestDataSubMenuClick()
{
    switchTestType("PaperboxCompressTestDataSubMenu");
}

// ---- Commands

void TMainFrame::LoadConfigFileSubMenuClick()
{
    // The menus are those of the machine type this window was shown for.
    const int32_t machineType = SysPara->MachineType;
    NamedTestType named;
    if (!LoadConfigFileCommand(*OpenConfigFileDialog, GlobalSettingsRecords(), settingsLink(),
                               runConfigFileDialog, &named))
        return;
    // The sensors, ranges and panel values the file names, on every machine
    // and whatever becomes of its test type below.
    PutImportedSetUpInForce(named);
    // The file's test type comes in as the operator's choice of its entry, so
    // that the board shown, its record set and the type in use stay one: the
    // waiting test is asked about, and a refused or cancelled switch leaves
    // the type in use.
    const TestDataMenuItem *entry = NamedTestDataEntry(machineType, named);
    // A type kept without an entry (the single-type machines, or a type this
    // machine's menus lack) keeps the direction its item or program set.
    if (!entry)
        return;
    // Before the switch: a run may begin under its waiting test's question.
    SetLoadDirection(named.LoadDirection);
    if (!IsCurrentTestDataEntry(*SysPara, *entry))
        switchTestType(entry->item);
}

void TMainFrame::SaveConfigFileSubMenuClick()
{
    SaveConfigFileCommand(*SaveConfigFileDialog, GlobalSettingsRecords(), settingsLink(),
                          runConfigFileDialog);
}
