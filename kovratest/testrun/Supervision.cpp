/*
 * Judges one display-timer event from the shared live readings and turns what it finds into calls
 * on the sink, port writes and scale changes. Overload comes first, then the jog limit, load
 * target, automatic start, extensometer removal, peel end, rates, break and axis growth. The armed
 * flags in SupervisionState carry over from event to event, so a condition that persists is
 * reported once until something arms it again. The second half is plain formatting: codes and a
 * control snapshot become panel texts, and a force becomes a dial frame.
 */
#include "kovratest/testrun/Supervision.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/NumberFormat.h"

#include <QDateTime>

#include <cmath>
#include <numeric>

namespace {

using Extended = long double;

// Card types 1 to 3 and 4 differ in port, shadow and polarity; any other card type writes nothing.
// The mask passed names every bit but the overload one.
void setOverloadOutput(const SYSPARA &sp, bool on)
{
    // The protection output is active low on ISA cards, active high on PCI.
    if (sp.CardType >= 1 && sp.CardType <= 3)
        UpdateShadowPort(nPort302, Isa::OutputPort, uint8_t(~Isa::OverloadOutput),
                         on ? 0 : Isa::OverloadOutput);
    else if (sp.CardType == 4)
        UpdateShadowPort(nPortBase3, uint16_t(nIoBase + Pci::DriveControl), uint8_t(~Pci::OverloadOutput),
                         on ? Pci::OverloadOutput : 0);
}

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

// Shifts the window one place towards the front and drops the oldest: {1, 2, 3} with 4 becomes {2,
// 3, 4}. Readers rely on the newest value being last.
template <size_t N, typename T> void pushBack(std::array<T, N> &window, T value)
{
    for (size_t i = 0; i + 1 < N; ++i)
        window[i] = window[i + 1];
    window[N - 1] = value;
}

void overload(SupervisionState &s, const SYSPARA &sp, const SupervisionSink &sink, float load)
{
    // While cancelled, the output also keeps its last level. StartTest clears this flag, so each
    // run begins supervised.
    if (bOverloadCancelled.load())
        return;
    // With automatic ranging the limit follows the machine's full scale; with a fixed range it is
    // 3 % over that range, so 103 for a range of 100.
    const Extended limit = sp.LoadAutoRange ? Extended(sp.OverloadFactor) * Extended(sp.LoadFullScale)
                                            : Extended(1.03) * Extended(sp.LoadRangeFullScale);
    // A force exactly at the limit counts as overload. Zeroing the last value makes the next
    // overload a new one even when it repeats the same reading.
    if (Extended(std::fabs(load)) < limit) {
        setOverloadOutput(sp, false);
        s.fOverloadLast = 0;
        return;
    }
    // An unchanged reading neither stops again nor rewrites the record; each different reading
    // over the limit does both.
    if (load != s.fOverloadLast) {
        s.fOverloadLast = s.fOverloadForce = load;
        const QDateTime now = QDateTime::currentDateTime();
        s.strOverloadTime = DateToStr(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("hh:mm:ss"));
        s.fOverloadRecordFactor = float(sp.OverloadFactor);
        setOverloadOutput(sp, true);
        // Machine type 3 goes through the test stop even when no test runs; the others then get
        // the hand stop.
        if (sp.MachineType == 3 || bTestRunning.load())
            call(sink.stopTest);
        else
            call(sink.handStop);
    }
    // Disarmed before the message goes out, so later events over the limit stop the machine
    // without posting again.
    if (s.bOverloadArmed) {
        s.bOverloadArmed = false;
        call(sink.postOverload);
    }
}

void rates(SupervisionState &s, const SYSPARA &sp, const SupervisionSink &sink, float stroke, float load,
           float defor)
{
    if (!sink.panelVisible || !sink.panelVisible())
        return;
    // A rate point comes once the counted display periods exceed 999: with a period of 100 the
    // tenth event gives 1000 and samples.
    ++s.nRateTicks;
    if (int64_t(s.nRateTicks) * sp.DisplayPeriod <= 999)
        return;
    // The first point has nothing to compare with and only stores its readings. StartTest clears
    // this flag so that no rate spans two tests.
    if (s.bRateSampled) {
        const float fSo = AnalysisResult ? LoadShared(AnalysisResult->fSo) : 0.0f;
        const float fLo = AnalysisResult ? LoadShared(AnalysisResult->fLo) : 0.0f;
        // Points lie about a second apart, so the change times 60 is a rate per minute.
        s.fLiveStrokeRate = std::fabs(stroke - s.rateStroke) * 60;
        pushBack(s.loadChanges, std::fabs(load - s.rateLoad));
        // An area of 0.1 or less counts as 100, which also keeps the division away from zero.
        const double perArea = fSo <= 0.1f ? 0.01 : 1.0 / fSo;
        s.fLiveStressRate = float(ForceInKiloNewton(sp.CurMaxLoad) ? s.fLiveLoadRate * 1000 * perArea
                                                                   : s.fLiveLoadRate * perArea);
        s.fLiveDeforRate = std::fabs(defor - s.rateDefor);
        // A gauge length outside the range counts as 100, hence the factor 0.01.
        s.fLiveStrainRate = (fLo > 0.1f && fLo < 100000.0f) ? s.fLiveDeforRate / fLo : s.fLiveDeforRate * 0.01f;
        // The window starts with zeros and the divisor is fixed: steady changes of 10 show 2, 4,
        // 6, 8 and then 10.
        s.fLiveLoadRate = std::accumulate(s.loadChanges.begin(), s.loadChanges.end(), 0.0f) / 5;
        const float now[5] = {s.fLiveStrokeRate, s.fLiveLoadRate, s.fLiveStressRate, s.fLiveDeforRate,
                              s.fLiveStrainRate};
        // Fractions are cut off before storing, so 0.9 enters as 0. ObservationTexts reads the
        // windows by this same order.
        for (int k = 0; k < 5; ++k)
            pushBack(s.rateWindows[k], int32_t(now[k]));
        if ((sp.MachineType == 2 || sp.MachineType == 3) && sink.showLoadRate)
            sink.showLoadRate(QString::asprintf("%.1f", double(s.fLiveLoadRate)));
    } else {
        s.bRateSampled = true;
    }
    s.rateStroke = stroke;
    s.rateLoad = load;
    s.rateDefor = defor;
    s.nRateTicks = 0;
}

// A break counts only after the force has once exceeded RuptureStart percent of the range;
// otherwise the low force at the beginning of a test could pass for one. The arming then holds
// until an event finds no test running.
bool broken(SupervisionState &s, const SYSPARA &sp, float load)
{
    const Extended magnitude = std::fabs(load);
    const Extended range = sp.LoadRangeFullScale;
    if (magnitude > range * Extended(sp.RuptureStart) * Extended(0.01))
        s.bRuptureArmed = true;
    if (!s.bRuptureArmed)
        return false;
    const Extended peak = fLoadPeak.load();
    // Mode 0 looks for an absolute drop from the peak, mode 1 for a drop in percent of it, mode 2
    // for a fall to a fixed force. In mode 1 a peak of 50 with RuptureScale 20 breaks at 40 or
    // below.
    switch (sp.RuptureMode) {
    case 0:
        return peak - magnitude >= Extended(sp.RuptureValue);
    case 1:
        return peak - magnitude >= peak * Extended(sp.RuptureScale) * Extended(0.01);
    case 2:
        return magnitude <= Extended(sp.RuptureValueTo);
    default:
        return false;
    }
}

} // namespace

SupervisionState &supervisionState()
{
    // One state for the whole program: StartTest resets the rate counters through this same
    // object.
    static SupervisionState state;
    return state;
}

void DisplaySupervisionEvent(SupervisionState &s, SYSPARA &sp, const SupervisionSink &sink)
{
    // Read once, so that the steps below judge the same readings. bTestRunning is loaded anew at
    // each step, so a run ended by an earlier step is not stopped again by a later one.
    const float load = fLoadValue.load();
    const float defor = fDeforValue.load();
    const float stroke = fStrokeValue.load();
    const int32_t m = sp.MachineType;
    const Extended range = sp.LoadRangeFullScale;

    if ((m == 0 || m == 4 || m == 5 || m == 6) && bRunSymbol.load()) {
        if (sink.blinkRunSymbol)
            sink.blinkRunSymbol(s.bSymbolBlink);
        s.bSymbolBlink = !s.bSymbolBlink;
    }

    overload(s, sp, sink, load);

    const int32_t state = ControlView().nCtrlState;
    if ((state == CtrlStateJogUp || state == CtrlStateJogDown) && sp.bRunLoadValue &&
        Extended(std::fabs(load)) >= range * Extended(sp.fRunLoadValue) * Extended(0.01) && s.bJogLimitArmed) {
        // Machine types 2 and 3 get the message without the hand stop.
        if (m != 2 && m != 3)
            call(sink.handStop);
        s.bJogLimitArmed = false;
        call(sink.postJogLimit);
    }

    if (bTestRunning.load() && sp.btmpLoadTarget && m >= 0 && m <= 7 &&
        Extended(std::fabs(load)) >= range * Extended(sp.ftmpLoadTarget) * Extended(0.01))
        call(sink.stopTest);

    if ((m == 2 || m == 3) && sp.bAutoRunByValue && !bTestRunning.load()) {
        // The threshold is a percentage of the range and is compared with the signed force, unlike
        // the limits above: a negative force does not start a test.
        const Extended threshold = Extended(0.01) * range * Extended(sp.fAutoRunByValue);
        if (!bAutoRunLatch.load()) {
            if (Extended(load) >= threshold) {
                // Refused during the end's storing, the start zeroes nothing either.
                if (sp.CompressZeroLoad && sp.CurrentTestType == TestType::Compression &&
                    !TestRunOrEndStoring())
                    call(sink.zeroLoad);
                // Latched before the start is asked for, so a refused start is not repeated at
                // every event. The force must first fall below the threshold while no test runs.
                bAutoRunLatch.store(true);
                call(sink.autoStart);
            }
        } else if (Extended(load) < threshold) {
            bAutoRunLatch.store(false);
        }
    }

    if (bTestRunning.load() && bTakeDeforArmed.load() && !bDeforTaken.load() && TestPara) {
        bool take = false;
        switch (TestPara->IndexOfAutoTakeDefor) {
        case 0:
            take = defor >= TestPara->fTakeDeforValue;
            break;
        case 1:
            take = load >= TestPara->fTakeLoadValue;
            break;
        default:
            if (sink.liveProofFound && sink.liveProofFound()) {
                take = true;
                if (sink.setDispPp && AnalysisResult)
                    sink.setDispPp(QStringLiteral("Fp = ") + FormatFloat(QStringLiteral("###0.0#"), AnalysisResult->fFp) +
                                   QStringLiteral("kN, Rp = ") +
                                   FormatFloat(QStringLiteral("###0.0#"), AnalysisResult->fRp) + QStringLiteral("MPa"));
            } else if (sink.setDispPp) {
                // The text is emptied at each event without a proof point, so no earlier result
                // stays in the label.
                sink.setDispPp(QString());
            }
            break;
        }
        if (take)
            call(sink.takeDefor);
    }

    if (sp.CurrentTestType == TestType::Peel && bTestRunning.load() && AnalysisResult &&
        AnalysisResult->fPeelEnd >= 0.00001f) {
        const float end = AnalysisResult->fPeelEnd;
        const int32_t type = AnalysisResult->nPeelType;
        if (type >= 0 && type <= 2) {
            // Type 0 runs to twice the end value: an end of 150 stops at a stroke of 300, types 1
            // and 2 at 150.
            const float target = type == 0 ? std::fabs(2 * end) : std::fabs(end);
            if (stroke >= target)
                call(sink.stopTest);
        }
    }

    rates(s, sp, sink, stroke, load, defor);

    if (!bTestRunning.load()) {
        // Each run has to rise past the arming force again.
        s.bRuptureArmed = false;
    } else if (sp.RuptureCheck && broken(s, sp, load)) {
        call(sink.stopTest);
        // Pulls the active-low overload bit on ISA cards as an overload would. It stays so until a
        // later event's overload step finds the force below the limit.
        if ((m == 2 || m == 3) && sp.RuptureToStop && sp.CardType >= 1 && sp.CardType <= 3)
            UpdateShadowPort(nPort302, Isa::OutputPort, uint8_t(~Isa::OverloadOutput), 0);
    }

    if (bTestRunning.load()) {
        const Extended span = sink.timeAxisSpan ? sink.timeAxisSpan() : 0.0f;
        // The time axis goes first; deformation is looked at only while time is below 90 % of its
        // span. Growth needs an earlier event with both below 90 %, and disarms itself: a full
        // scale of 10 reached at 9 becomes 20, and the next reading below 18 arms it again.
        if (Extended(fCurveTime.load()) < Extended(0.9) * span) {
            if (Extended(defor) < Extended(0.9) * Extended(sp.DeforFullScale)) {
                s.bAxisGrowArmed = true;
            } else if (s.bAxisGrowArmed) {
                s.bAxisGrowArmed = false;
                sp.DeforFullScale *= 2;
                call(sink.rebuildCurveAxes);
            }
        } else if (s.bAxisGrowArmed) {
            s.bAxisGrowArmed = false;
            sp.CurveMaxTime *= 2;
            call(sink.rebuildCurveAxes);
        }
    }
}

QString ControlModeText(int32_t mode)
{
    static const char *const texts[] = {"开环等速位移", "等速位移", "等速力",   "等速应力", "等速变形", "等速应变",
                                        "开环锁定",     "停止",     "自动程控", "模式转换", "无控制"};
    // An unknown mode gives an empty text, which ObservationTexts takes as leave the panel alone.
    return mode >= 0 && mode <= 10 ? QString::fromUtf8(texts[mode]) : QString();
}

QString JumpOptionText(int32_t option)
{
    static const char *const texts[] = {"按保持时间",   "按位移达到...", "按负荷达到...", "按应力达到...",
                                        "按变形达到...", "按应变达到...", "按负荷峰降"};
    return option >= 0 && option <= 6 ? QString::fromUtf8(texts[option]) : QStringLiteral("无");
}

QString StepStateText(int32_t state)
{
    static const char *const texts[] = {"正在运行", "正在保持", "完成"};
    return state >= 0 && state <= 2 ? QString::fromUtf8(texts[state]) : QString();
}

QString RunStateText(int32_t state)
{
    static const char *const texts[] = {"停止", "试验初始/预紧", "试验中", "返回(复位)", "手动上升", "手动下降"};
    return state >= 0 && state <= 5 ? QString::fromUtf8(texts[state]) : QString();
}

QString ByteToText(int32_t value)
{
    // Only the low byte shows: 256 gives 0 and -1 gives 255.
    return QString::number(value & 0xFF);
}

std::vector<std::pair<QString, QString>> ObservationTexts(const ControlSnapshot &v, const SupervisionState &s,
                                                          float fTestTime)
{
    const auto f4 = [](double x) { return FormatFloat(QStringLiteral("###0.####"), x); };
    // Integer division, so a sum of 19 shows 1.
    const auto mean = [](const std::array<int32_t, 10> &w) {
        return std::accumulate(w.begin(), w.end(), int32_t(0)) / 10;
    };
    std::vector<std::pair<QString, QString>> t = {
        {QStringLiteral("CtrlErrorPanel"), f4(v.fCtrlError)},
        {QStringLiteral("CtrlRatePanel"), f4(v.fCtrlOutput)},
        {QStringLiteral("GivingPanel"), f4(v.fSetPoint)},
        {QStringLiteral("TrendStepPanel"), FormatFloat(QStringLiteral("###0.######"), v.fRampStep)},
        {QStringLiteral("StrokeRatePanel"), f4(mean(s.rateWindows[0]))},
        {QStringLiteral("LoadRatePanel"), f4(mean(s.rateWindows[1]))},
        {QStringLiteral("StressRatePanel"), f4(mean(s.rateWindows[2]))},
        {QStringLiteral("DeforRatePanel"), f4(mean(s.rateWindows[3]))},
        {QStringLiteral("StrainRatePanel"), f4(mean(s.rateWindows[4]))},
        {QStringLiteral("TotalStepPanel"), QString::number(v.Count)},
        {QStringLiteral("StepNoPanel"), QString::number(v.nCurStep)},
        {QStringLiteral("StepSpeedPanel"), f4(v.fSpeed)},
        {QStringLiteral("StepTargetPanel"), f4(v.fTarget)},
        {QStringLiteral("JumpValuePanel"), f4(v.fJumpValue)},
        {QStringLiteral("JumpFlagPanel"), ByteToText(v.bAutoJump)},
        {QStringLiteral("LoopFlagPanel"), ByteToText(v.bLoopFlag)},
        {QStringLiteral("RunTimesPanel"), QString::number(v.nRunTimes)},
        {QStringLiteral("ReturnStepPanel"), QString::number(v.nReturnStep - 1)},
        {QStringLiteral("JumpOptionPanel"), JumpOptionText(v.nJumpOption)},
    };
    // Unknown modes and states leave their panels as they were.
    if (const QString mode = ControlModeText(v.nCtrlMode); !mode.isEmpty()) {
        t.emplace_back(QStringLiteral("ControlModePanel"), mode);
        t.emplace_back(QStringLiteral("StepControlModePanel"), mode);
    }
    if (const QString step = StepStateText(v.nTargetState); !step.isEmpty())
        t.emplace_back(QStringLiteral("StepStatePanel"), step);
    if (const QString run = RunStateText(v.nCtrlState); !run.isEmpty())
        t.emplace_back(QStringLiteral("RunStatePanel"), run);
    t.emplace_back(QStringLiteral("TimePanel"), FormatFloat(QStringLiteral("###0.#"), fTestTime));
    return t;
}

int32_t DialFrame(int32_t totalFrames, float force, double rangeFullScale)
{
    // Without a range the dial rests at frame 0 instead of dividing by zero.
    if (rangeFullScale == 0)
        return 0;
    // Cut towards zero on both sides: 60 frames, force 55 and range 200 give 16.5 and so frame 16;
    // -55 gives -16.
    return int32_t(std::trunc(double(totalFrames) * double(force) / rangeFullScale));
}
