#include "kovratest/testrun/TestRun.h"

#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/NetLine.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t nCurveDrawn;
float fDeforAtProLoad;

namespace {

constexpr int ProgramPageIndex = 4;

bool endStoring = false;
// Runs begun and ends that stored, for the questions that stood meanwhile.
quint64 runsBegunOrStored = 0;

bool isHydraulic(int32_t machineType)
{
    return machineType == 2 || machineType == 3;
}

void sendRL(const SYSPARA &sp, char command)
{
    if (sp.CardType >= 6 && sp.CardType <= 8 && RLComm && RLComm->GetPortOpen())
        RLComm->OutputString(QByteArray(1, command));
}

float specimen(float ANALYSISRESULT::*field)
{
    return AnalysisResult ? LoadShared(AnalysisResult->*field) : 0.0f;
}

// A text to the remote station; only over a connected client.
void sendRemote(const SYSPARA &sp, const char *text)
{
    if (text && sp.bTelecontrol && ClientSocket && ClientSocket->isActive())
        ClientSocket->sendText(QString::fromLatin1(text));
}

TestRunSteps noStrokeSteps()
{
    TestRunSteps s;
    s.askArea = true;
    s.recordCheckAlways = true;
    s.lockAlways = true;
    s.controlResets = false;
    s.pageControl = false;
    s.zoomBeforeGauge = true;
    s.clearCurveAlways = true;
    s.stepperRamp = false;
    s.panelAndDrive = false;
    s.analysisBeforeSave = true;
    s.elongationAlways = true;
    s.wheelAreaToFall = true;
    s.machineEndSteps = false;
    s.withoutSpringBoards = true;
    s.returnAfter = false;
    s.startText = "StartTest";
    s.stopText = "StopTest";
    return s;
}

bool isProgramMachine(int32_t m)
{
    return m == 0 || m == 5 || m == 6 || m == 7;
}

// The machines whose start checks the open record's state.
bool recordCheckMachine(const SYSPARA &sp, const TestRunSteps &steps)
{
    const int32_t m = sp.MachineType;
    return steps.recordCheckAlways || isProgramMachine(m) || m == 1 || m == 2 || m == 4;
}

// A box closed by the end of the program answered nothing: what follows it
// does not act.
bool programEnded()
{
    const TestRunHooks &h = testRunHooks();
    return h.programEnded && h.programEnded();
}

bool askRedo()
{
    return MessageBox(QStringLiteral("本试样测试已经完成,是否重做?"), QStringLiteral("试验开始"),
                      MsgButtons::YesNo, MsgIcon::Information) == MsgAnswer::Yes;
}

// The run's curve starts in a window that holds it: a zoom or a scroll left
// after the last run (its end keeps them) goes first, every lower bound back
// at 0, and the start zoom narrows from there.
void startCurveWindows(const SYSPARA &sp)
{
    const TestRunHooks &h = testRunHooks();
    if (h.restoreCurveAxes)
        h.restoreCurveAxes();
    if (sp.AxisAutoFit && h.startCurveZoom)
        h.startCurveZoom();
}

} // namespace

bool OpenRecordTested()
{
    const TestRunHooks &h = testRunHooks();
    const std::optional<QString> state =
        h.readRecordField ? h.readRecordField(QStringLiteral("试验状态")) : std::nullopt;
    return state && *state == QStringLiteral("已完成");
}

const TestRunSteps ControlPanelSteps{};
const TestRunSteps NoStrokePanelSteps = noStrokeSteps();

int WheelAreaPointCount(const std::vector<float> &force, bool toFall)
{
    const int n = int(force.size());
    if (!toFall)
        return std::max(n - 1, 0);
    if (n == 0)
        return 0;
    const float peak = *std::max_element(force.begin(), force.end());
    bool peakReached = false;
    for (int i = 0; i < n; ++i) {
        peakReached = peakReached || force[size_t(i)] >= peak;
        if (peakReached && double(force[size_t(i)]) <= 0.7 * double(peak))
            return i + 1;
    }
    return n;
}

int32_t BoardStatusMessage(int32_t testType)
{
    return DataBoardUpdateStatusMessage(testType);
}

bool HasDataBoard(int32_t testType)
{
    return BoardStatusMessage(testType) != 0;
}

namespace {

// What each board's inputs give of the specimen's size: a start asks only
// about those, since nobody could answer a question about another. Wood
// keeps its area on every test item; the bend span is its gauge length. A
// type without a board is asked about both.
struct SpecimenSizeInputs
{
    bool area;
    bool gaugeLength;
};

SpecimenSizeInputs specimenSizeInputs(int32_t testType)
{
    switch (testType) {
    case TestType::Peel:
    case TestType::Tear:
    case TestType::MetalScaffolding:
    case TestType::Slippage:
    case TestType::HuiTan:
    case TestType::MetalsCupping:
    case TestType::Spring:
    case TestType::TorsionSpring:
        return {false, false};
    case TestType::Bend:
        return {false, true};
    case TestType::WheelCompression:
    case TestType::VehicleWire:
    case TestType::AdhesiveShear:
    case TestType::PressboardPresspaper:
    case TestType::Wood:
        return {true, false};
    default:
        return {true, true};
    }
}

} // namespace

std::optional<bool> CheckTestStart(const SYSPARA &sp, float fSo, float fLo, int activePage,
                                   const QString &programName, const TestRunSteps &steps)
{
    // During a run or its end's storing nothing starts and nothing is asked:
    // a question there would reach the waiting test the end is storing.
    if (TestRunOrEndStoring() || programEnded())
        return std::nullopt;
    const SpecimenSizeInputs given = specimenSizeInputs(sp.CurrentTestType);
    if (given.area && steps.askArea && fSo <= 0.0001f &&
        (MessageBox(QStringLiteral("试验之前，请先输入试样面积!"), QStringLiteral("试提示"),
                    MsgButtons::YesNo, MsgIcon::Information) == MsgAnswer::Yes ||
         programEnded()))
        return std::nullopt;
    const bool sizeMissing = (given.area && fSo <= 0.01f) || (given.gaugeLength && fLo <= 0.01f);
    if (sp.StressStrainCurve && sizeMissing &&
        (MessageBox(QStringLiteral("选择应力应变曲线后，开始试验之前必须输入试样面积和标距!"),
                    QStringLiteral("警告"), MsgButtons::YesNo, MsgIcon::Information) != MsgAnswer::Yes ||
         programEnded()))
        return std::nullopt;

    const int32_t m = sp.MachineType;
    const bool programMachine = isProgramMachine(m);
    const bool recordMachine = recordCheckMachine(sp, steps);
    if (!steps.recordCheckAlways && programMachine && activePage == ProgramPageIndex &&
        programName.isEmpty()) {
        MessageBox(QStringLiteral("请选择控制程序!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    // Machines without the record check keep the count while a record is open.
    bool keepCount = !recordMachine;
    if (recordMachine && OpenRecordTested()) {
        if (!askRedo() || programEnded())
            return std::nullopt;
        keepCount = true;
    }
    return keepCount;
}

bool StartTest(TestRunPanel &panel, const TestRunSteps &steps)
{
    // A start asked for while this one's questions are open (the automatic
    // start by force) would run beneath them.
    static bool starting = false;
    if (starting)
        return false;
    const QScopedValueRollback<bool> guard(starting, true);
    if (TestRunOrEndStoring() || programEnded())
        return false;
    SYSPARA &sp = *SysPara;
    TestRunHooks &h = testRunHooks();
    // What is typed into the shown row and not yet left is the row's, as the
    // focus a click on 开始 moves takes it; F5 and the machine's start key
    // move none. A text that is no number refuses the start.
    if (h.takeRowTyping && !h.takeRowTyping())
        return false;
    const int page = panel.activePage();
    // Each run measures over the row's gauge length as its show reads it,
    // never over a Lo an earlier run's end lengthened by its pre-load; a row
    // whose inputs give none measures over 0. Without a row, Lo stays.
    const auto rowGaugeLength = [&h] { return h.rowGaugeLength ? h.rowGaugeLength() : std::nullopt; };
    const float runLo = rowGaugeLength().value_or(specimen(&ANALYSISRESULT::fLo));
    std::optional<bool> keepCount =
        CheckTestStart(sp, specimen(&ANALYSISRESULT::fSo), runLo, page, panel.programName(), steps);
    if (!keepCount)
        return false;
    if (!isHydraulic(sp.MachineType)) {
        // The page's conversions read the run's Lo; a refused start leaves
        // the one in memory (a waiting test's) as it was.
        bool refused = false;
        if (AnalysisResult) {
            const float held = LoadShared(AnalysisResult->fLo);
            StoreShared(AnalysisResult->fLo, runLo);
            refused = panel.pageRefusesStart();
            StoreShared(AnalysisResult->fLo, held);
        } else {
            refused = panel.pageRefusesStart();
        }
        if (refused)
            return false;
    }
    if (programEnded())
        return false;
    // The new run would overwrite a test still waiting to be saved: it is
    // stored into its own row or given up on the operator's word first.
    if (bDataUnsaved.load() && h.askSaveWaiting) {
        if (!h.askSaveWaiting(sp.CurrentTestType) || programEnded())
            return false;
        // Stored, it made its row a finished test: the new run goes over it
        // only on the redo's yes. Where the record check kept the count, it
        // has asked already.
        if (!*keepCount && recordCheckMachine(sp, steps) && OpenRecordTested()) {
            if (!askRedo() || programEnded())
                return false;
            keepCount = true;
        }
    }
    // Before anything of the run reads Lo: the gauge length written below,
    // the tick's live strain, the end's pre-load.
    if (AnalysisResult)
        if (const std::optional<float> lo = rowGaugeLength())
            StoreShared(AnalysisResult->fLo, *lo);
    // Record state and the board's message.
    const bool recordOpen = h.readRecordField && h.readRecordField(QStringLiteral("试验状态")).has_value();
    if (!*keepCount || !recordOpen)
        nCurveCount.store(0);
    if (recordOpen && sp.CardType != 0) {
        RecordFields fields;
        if (sp.MachineType == 4) {
            fields.emplace_back(QStringLiteral("试验开始时间"), DateTimeToStr(QDateTime::currentDateTime()));
            fields.emplace_back(QStringLiteral("试验结束时间"), QString());
        }
        fields.emplace_back(QStringLiteral("试验状态"), QStringLiteral("未完成"));
        if (panel.writeRecord(fields)) {
            const int32_t message = BoardStatusMessage(sp.CurrentTestType);
            if (message && h.postBoardStatus)
                h.postBoardStatus(sp.CurrentTestType, message);
        }
    }

    panel.showRunning(true);
    if (sp.LockInterfaceForTest || steps.lockAlways) {
        SetInterfaceEnabled(false, sp.MachineType);
        panel.lockForTest();
    }

    // Live state a test accumulates, before the run flag.
    WaitingTest::End();
    if (h.hideDispPp)
        h.hideDispPp();
    if (h.decideLiveChart)
        h.decideLiveChart();
    if (steps.controlResets) {
        ControlCommand reset;
        reset.nSineIndex = 0;
        PostControlCommand(reset);
    }
    bStrokeDeforStarted.store(false);
    fDeforAtProLoad = 0;
    // The spring points an earlier test recorded are not this test's; the
    // program this start posts below records its own.
    nSpringPointsRecorded.store(0);
    // What the run before measured is not this run's: a hardness method's
    // start sets its own. The row's stored record keeps it until this test
    // is stored.
    if (AnalysisResult)
        PutBackMeasured(*AnalysisResult, {});
    if (steps.controlResets) {
        sp.CuppingAdjustPending = false;
        fCuppingValue.store(0);
    }
    bOverloadCancelled.store(false);
    // Where the extensometer comes off is this run's: none yet, or the start's
    // own take of 以位移代替变形, whose deformation is the crosshead's.
    BeginRunExtensometer(sp.StrokeToDefor);
    if (h.pressFreshDeforTake)
        h.pressFreshDeforTake(sp.StrokeToDefor);
    nSampleIndex.store(0, std::memory_order_release);
    // The run writes the buffers anew: the curve before it is measured no more.
    ForgetMeasuredCurve();
    nCurveDrawn = 0;
    nDemoIndex.store(0);
    nDeforAD.store(0);
    nLoadAD.store(0);
    supervisionState().nRateTicks = 0;
    supervisionState().bRateSampled = false;
    fCurveTime.store(0);
    // The peaks are this test's: the live proof point takes its fractions of
    // them on either chart.
    fLoadPeak.store(fLoadValue.load());
    fStressPeak.store(fStressValue.load());
    if (steps.controlResets) {
        fTestTime.store(0);
        if (h.setRunTip)
            h.setRunTip(QStringLiteral("程控"));
    } else {
        bRunSymbol.store(false);
        panel.setMainStatus(QStringLiteral("试验开始"));
    }
    if (steps.zoomBeforeGauge)
        startCurveWindows(sp);

    // Extensometer gauge length, written only into an open record.
    const int32_t type = sp.CurrentTestType;
    if (AnalysisResult &&
        (type == TestType::Tension || type == TestType::Compression || type == TestType::SteelStrand ||
         type == TestType::SteelWireStrand || type == TestType::SteelBars) &&
        recordOpen) {
        ANALYSISRESULT &r = *AnalysisResult;
        if (sp.StrokeToDefor)
            r.fLe = LoadShared(r.fLo);
        else if (type == TestType::Compression)
            r.fLe = float(sp.CurGaugeLength);
        panel.writeRecord({{QStringLiteral("引伸计标距"), FormatFloat(QStringLiteral("###.0#"), r.fLe)}});
    }

    if (steps.pageControl) {
        // Displacement zero and the return target.
        if (sp.MachineType < 5 && sp.AutoZeroStroke) {
            nStrokeZeroCount.store(nStrokeTotal.load());
            fStrokeValue.store(0);
            fStrokeCount.store(0);
            if (sp.StrokeToDefor && h.zeroDeforAd)
                h.zeroDeforAd();
        }
        fReturnTarget.store(ReturnPosition(sp, LiveReadings()));

        if (isHydraulic(sp.MachineType)) {
            bRunSymbol.store(false);
            panel.setMainStatus(QStringLiteral("试验开始"));
        } else if (sp.MachineType >= 0 && sp.MachineType <= 7) {
            bRunSymbol.store(true);
            panel.startPageControl(page);
        }

        if (sp.CardType >= 6 && sp.CardType <= 8)
            sendRL(sp, 'A');
    }

    if (!steps.zoomBeforeGauge)
        startCurveWindows(sp);
    if (h.clearCurveForStart)
        h.clearCurveForStart(steps.clearCurveAlways);

    const bool clearBuffers = sp.CardType != 0 || nCurveCount.load() <= 1;
    if (sp.CardType == 0)
        nDemoIndex.store(0);
    if (clearBuffers) {
        for (float *buffer : {LoadCurve, DeforCurve, StrokeCurve, TimeCurve})
            std::fill(buffer, buffer + CurveBufferSize, 0.0f);
        if (sp.CardType == 0) {
            ResetSimulatedReadings();
            nLoadAD.store(0);
            nDeforAD.store(0);
            fLoadValue.store(0);
            fDeforValue.store(0);
        }
    }

    if (steps.stepperRamp) {
        ControlCommand ramp;
        ramp.fInitSpeed = 0.0f;
        ramp.sineRamp = BuildSineTable(0.0f, ControlView().fTargetSpeed);
        PostControlCommand(ramp);
    }

    bTestRunning.store(true);
    if (h.holdRowInputs)
        h.holdRowInputs(true);
    ++runsBegunOrStored;
    sendRemote(sp, steps.startText);
    return true;
}

Elongation ElongationAfterFracture(const std::vector<float> &force, const std::vector<float> &defor,
                                   double proLoadToLu, bool maxDeforToLu, float sysErrorToLu, float fLo)
{
    Elongation e;
    e.fLo = fLo;
    for (size_t i = 0; i < force.size(); ++i) {
        if (force[i] >= proLoadToLu) {
            // A deformation curve shorter than the force curve abandons the rest.
            if (i >= defor.size())
                return e;
            e.fDeforAtProLoad = defor[i];
            break;
        }
    }
    // A row without a gauge length keeps Lo 0: no pre-load is added to a
    // length it does not have.
    e.fLo = fLo > 0 ? fLo + e.fDeforAtProLoad : fLo;
    if (maxDeforToLu) {
        if (defor.empty())
            return e;
        const float dmax = *std::max_element(defor.begin(), defor.end());
        if (e.fLo > 0.001f && e.fLo < 1000000.0f)
            e.fLu = dmax - e.fDeforAtProLoad + e.fLo - sysErrorToLu;
        else
            e.fLu = dmax - e.fDeforAtProLoad - sysErrorToLu;
    }
    return e;
}

bool StoreFinishedCurve(int32_t count)
{
    count = std::clamp(count, 0, CurveBufferSize);
    EnterMeasuredCurve(count, true);
    // The live stress and strain stand in for an area and a gauge length the
    // row does not give (100 mm², 1 mm); the curve of such a row has none,
    // as an import or a carry into it derives them.
    if (AnalysisResult) {
        if (!SpecimenStress(1, LoadShared(AnalysisResult->fSo), false))
            std::fill(StressCurve, StressCurve + count, 0.0f);
        if (!SpecimenStrain(1, LoadShared(AnalysisResult->fLo)))
            std::fill(StrainCurve, StrainCurve + count, 0.0f);
    }
    // The run's hardness values have landed in the record by now (the tick
    // requests before this end).
    CopyToPreviousTest(count);

    const CurveColumns columns{LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve};
    const QString path = CurveFilePath();
    if (WriteCurveFile(path, CurveFileBytes(columns, count)))
        return true;
    MessageBox(QStringLiteral("无法写入曲线文件") + QDir::toNativeSeparators(path) +
                   QStringLiteral("，本次试验曲线仍在内存中!"),
               QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

bool TestRunOrEndStoring()
{
    return bTestRunning.load() || endStoring;
}

quint64 RunsBegunOrStored()
{
    return runsBegunOrStored;
}

QString RunOwnsRowText(const QString &what)
{
    return QStringLiteral("试验进行中，不能") + what + QStringLiteral("!");
}

bool RefusedWhileRunOwnsRow(const QString &what)
{
    if (!TestRunOrEndStoring())
        return false;
    ShowNoticeOverActive(RunOwnsRowText(what), QStringLiteral("提示"), MsgIcon::Warning);
    return true;
}

bool EndTest(TestRunPanel &panel, const TestRunSteps &steps)
{
    if (!bTestRunning.exchange(false))
        return false;
    // The row stays the run's, and the inputs it holds with it, until the
    // storing is over, however the end leaves.
    struct Storing
    {
        QScopedValueRollback<bool> storing{endStoring, true};
        ~Storing()
        {
            if (const auto &hold = testRunHooks().holdRowInputs)
                hold(false);
        }
    };
    std::optional<Storing> storing(std::in_place);
    // However the end returns, the set it stored into may have moved.
    const auto stored = qScopeGuard([] { ++runsBegunOrStored; });
    WaitingTest::Begin();
    SYSPARA &sp = *SysPara;
    TestRunHooks &h = testRunHooks();

    // Panel and main window back to idle.
    panel.showRunning(false);
    bRunSymbol.store(false);
    if (h.runSymbol)
        h.runSymbol(0);
    panel.setMainStatus(QStringLiteral("试验停止"));
    SetInterfaceEnabled(true, sp.MachineType);
    if (steps.panelAndDrive) {
        bJogUp.store(false);
        bJogDown.store(false);
        bReturnRun.store(false);
    }
    nReturnDir.store(0);
    if (steps.panelAndDrive) {
        panel.idleAfterTest();
        // Control state and drive: the same command the tick gives at a stop step.
        PostControlCommand(TestEndCommand(sp.MotorType));
        sendRL(sp, 'T');
    }

    fCurveTime.store(0);
    const int32_t count = std::clamp(nSampleIndex.load(std::memory_order_acquire), 0, CurveBufferSize);
    nPrevCurveCount.store(count);
    StoreFinishedCurve(count);
    // After the program's end the way out has stored or given up the test,
    // brought the drive to rest and said what it had to: nothing of this end
    // follows a box it closed.
    if (programEnded())
        return true;
    // Kept or dropped, this test stays the one 导入上次试验数据 brings back.
    WaitingTest::HoldPreviousTest();

    const int32_t type = sp.CurrentTestType;
    // The spring boards' types have no next record or re-open on this panel.
    const bool springBoard =
        steps.withoutSpringBoards && (type == TestType::Wood || type == TestType::TorsionSpring);
    if (steps.analysisBeforeSave && h.autoCalculate)
        h.autoCalculate();
    if (programEnded())
        return true;
    if (type == 0)
        MessageBox(QStringLiteral("请打开一个数据板，以便于数据的分析和保存!"), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Warning);
    else if (HasDataBoard(type) && h.boardSave &&
             !(steps.withoutSpringBoards && type == TestType::TorsionSpring)) {
        // A curve too short to store waits quietly: the next way out asks.
        const WaitingTest::UnaskedSave unasked;
        h.boardSave(type);
    }
    if (programEnded())
        return true;

    const bool elongation = type == TestType::Tension || type == TestType::Compression ||
                            type == TestType::SteelStrand || type == TestType::SteelWireStrand ||
                            type == TestType::SteelBars;
    if (AnalysisResult && (elongation || steps.elongationAlways)) {
        const auto series = [&](int index, const float *buffer) {
            return h.seriesY ? h.seriesY(index) : std::vector<float>(buffer, buffer + count);
        };
        ANALYSISRESULT &r = *AnalysisResult;
        const Elongation e = ElongationAfterFracture(series(1, LoadCurve), series(2, DeforCurve), sp.ProLoadToLu,
                                                     sp.MaxDeforToLu, sp.SysErrorToLu, LoadShared(r.fLo));
        fDeforAtProLoad = e.fDeforAtProLoad;
        StoreShared(r.fLo, e.fLo);
        if (e.fLu)
            r.fLu = *e.fLu;
    }
    if (type == TestType::WheelCompression && h.fillWheelArea)
        h.fillWheelArea(steps.wheelAreaToFall);

    if (!steps.machineEndSteps) {
        // No wood end time, cupping value or spring evaluation on this panel.
    } else if (sp.MachineType == 4) {
        panel.writeRecord({{QStringLiteral("试验结束时间"), DateTimeToStr(QDateTime::currentDateTime())}});
    } else if (sp.MachineType == 7) {
        const float stroke = fStrokeValue.load();
        fCuppingValue.store(sp.Type == 1 ? stroke : stroke - sp.AdjustZeroDelta);
        panel.writeRecord({{QStringLiteral("杯突值"), FormatFloat(QStringLiteral("##0.0#"), fCuppingValue.load())}});
    }
    if (programEnded())
        return true;

    if (!steps.analysisBeforeSave && h.autoCalculate)
        h.autoCalculate();
    if (programEnded())
        return true;
    if (steps.machineEndSteps && (sp.MachineType == 5 || sp.MachineType == 6) && h.evaluateSpring)
        h.evaluateSpring(sp.MachineType);
    if (programEnded())
        return true;
    // The save stored the results record as it was before the analysis: the
    // row is stored once more with the analysis's record and result columns,
    // so that the finished test is whole in the database from here on.
    if (h.storeResults)
        h.storeResults();
    if (programEnded())
        return true;
    if (sp.bShiftToNext && HasDataBoard(type) && !springBoard && h.boardFindNext)
        h.boardFindNext(type);
    if (programEnded())
        return true;
    // The run is in its row: the re-open takes the board as the data button would.
    storing.reset();
    if (sp.bShiftToDataPanel && HasDataBoard(type) && !springBoard && h.reopenDataBoard)
        h.reopenDataBoard(type);
    if (programEnded())
        return true;
    if (steps.returnAfter) {
        if (sp.bUnloadRate)
            panel.postReturn();
        ControlCommand last;
        last.nSineIndex = 0;
        PostControlCommand(last);
        bRunSymbol.store(false);
        if (h.runSymbol)
            h.runSymbol(0);
    }
    sendRemote(sp, steps.stopText);
    return true;
}
