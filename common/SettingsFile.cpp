/*
 * Reads, writes and copies the program's settings through one key table. buildKeys binds each key
 * to a record field, a default and optional hooks; ReadSettingsKeys walks the table in order,
 * WriteSettingsKeys follows the separate order of writeOrder, and CopySettingsFields pairs two
 * tables by position. ReadSysParaIni applies the selected sensors after its read, and
 * WriteSysParaIni copies the calibration back before it writes. The table points into the records
 * and a Scratch, so both must outlive it. Machine keys come from a list shared with the
 * configuration tool.
 */
#include "common/SettingsFile.h"

#include "common/CodeTables.h"
#include "common/InstallDir.h"
#include "common/Password.h"
#include "common/SettingsKeys.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace SettingsKeys;

namespace {

// Holds what the file exchanges with the main window during one pass.
struct Scratch
{
    // The window position has no field in the records, so its two keys are read into these and the
    // afterRead hooks pass them on to the window.
    int32_t mainLeft = 0;
    int32_t mainTop = 0;
};

// The same five keys serve several sections. Where a missing key takes its default, an absent
// section gives P 1, IFull 50 and 0 for the rest.
void addPid(KeyTable &t, const char *section, PIDPARA &pid)
{
    t.section(section);
    t.add("P", &pid.P, 1);
    t.add("I", &pid.I, 0);
    t.add("D", &pid.D, 0);
    t.add("IOff", &pid.IOff, 0);
    t.add("IFull", &pid.IFull, 50);
}

// Default of a range full scale before the working copies were ever derived
// (a fresh record holds 0): the full scale of range 1 of the selected slot.
double loadRangeDefault(const SYSPARA &s)
{
    // A positive LoadFullScale wins. Otherwise the index is bounded before it picks a slot, since
    // an index from the file may lie outside the array.
    if (s.LoadFullScale > 0)
        return s.LoadFullScale;
    return LoadFullScaleFor(s.LoadSensor[BoundedSensorSlot(s.LoadSensorIndex)].MaxLoad);
}

double deforRangeDefault(const SYSPARA &s)
{
    if (s.DeforFullScale > 0)
        return s.DeforFullScale;
    // With UseLargeDefor set no sensor slot takes part. Both large-range fields belong to section
    // System, which is read before 变形档位 asks for this default.
    return s.UseLargeDefor ? s.MaxLargeDefor : s.DeforSensor[BoundedSensorSlot(s.DeforSensorIndex)].MaxDefor;
}

// Every key of the file, in the order of the start-up read.
KeyTable buildKeys(const SettingsRecords &r, const MainWindowLink &link, Scratch &scratch)
{
    // The entries store pointers to fields, so building a table neither reads nor changes a
    // setting. The records must stay where they are as long as the table is used.
    SYSPARA &s = *r.sys;
    TESTPARAMETER &t = *r.test;
    ANALYSISPARA &a = *r.analysis;
    REPORTPARA &p = *r.report;
    constexpr Use RO = Use::ReadOnly;
    KeyTable k;

    // The control period is read between the two stepper speeds.
    k.section("Step");
    k.add("fAcSpeed", &t.fAcSpeed, 0.1);
    k.section("System");
    k.add("nCtrlPeriod", &s.nCtrlPeriod, 50);
    k.section("Step");
    k.add("fVoSpeed", &t.fVoSpeed, 10);

    k.section("System");
    // For a machine key the field, default and permitted use come from MachineKeys(); only its
    // place in the reading order is decided here.
    k.machine(s, "MachineType");
    k.machine(s, "CardType");
    k.machine(s, "Title");
    k.machine(s, "DebugPassword");
    // The writer leaves this key out, and AdjustAfterSettingsRead sets the field to 2 whatever the
    // file holds.
    k.add("采样", &s.SamplePeriod, 2, RO);
    k.machine(s, "CtrlMode");
    k.machine(s, "StrokeToDefor");
    k.add("MaxDeforToLu", &s.MaxDeforToLu, 0);
    k.add("ProLoadToLu", &s.ProLoadToLu, 0.005);
    k.add("SysErrorToLu", &s.SysErrorToLu, 0);
    k.add("SpringTCMode", &t.SpringTCMode, 2);
    k.add("LockInterfaceForTest", &s.LockInterfaceForTest, 1);
    k.add("LockInterfaceForUpDownReset", &s.LockInterfaceForUpDownReset, 1);
    k.machine(s, "PulseMode");
    k.add("SpringProLoadRate", &s.SpringProLoadRate, 0.005);
    k.add("StrokeRepair", &s.StrokeRepair, 0);
    // Read into the field; the writer stores the live displacement.
    k.add("InitialStroke", &s.InitialStroke, 0).writeValue = link.strokeValue;
    k.machine(s, "MaxLargeDefor");
    k.machine(s, "UseLargeDefor");
    k.machine(s, "LargeDeforPrecision");
    k.machine(s, "LargeDeforType");
    k.machine(s, "LargeDeforOnePerPulse");
    k.machine(s, "LargeDeforTwoPerPulse");
    k.machine(s, "LargeDeforStrokeAdjust");
    k.add("StrokeToDeforValue", &s.StrokeToDeforValue, 0.5);
    k.add("SaveLoadRange", &s.SaveLoadRange, 0);
    k.add("SaveDeforRange", &s.SaveDeforRange, 0);
    k.add("SaveLoadRangeIndex", &s.SaveLoadRangeIndex, 0);
    k.add("SaveDeforRangeIndex", &s.SaveDeforRangeIndex, 0);
    k.machine(s, "MotorType");
    k.machine(s, "权限管理");
    k.machine(s, "数值修约");
    k.machine(s, "修改数据");
    k.machine(s, "UpDownReverse");
    k.add("过载", &s.OverloadFactor, 1.03);
    k.add("fRunLoadValue", &s.fRunLoadValue, 20);
    k.add("bRunLoadValue", &s.bRunLoadValue, 0);
    k.add("ftmpLoadTarget", &s.ftmpLoadTarget, 100);
    k.add("btmpLoadTarget", &s.btmpLoadTarget, 0);
    k.add("fUnloadRate", &s.fUnloadRate, 10);
    k.add("bUnloadRate", &s.bUnloadRate, 0);
    k.add("拉压试验", &s.LoadDirection, 1);
    k.add("数据板类型", &s.CurrentTestType, 1);
    k.machine(s, "AutoZeroStroke");
    k.add("bAutoRunByValue", &s.bAutoRunByValue, 0);
    k.add("fAutoRunByValue", &s.fAutoRunByValue, 0);
    k.add("bShiftToNext", &s.bShiftToNext, 0);
    k.add("bShiftToDataPanel", &s.bShiftToDataPanel, 0);
    k.machine(s, "DoubleSpace");
    k.machine(s, "CompressDefor");
    k.machine(s, "CompressZeroLoad");
    k.machine(s, "RuptureToStop");
    k.add("bOldTensionStandard", &s.bOldTensionStandard, 0);
    k.add("bSimpleTensionStandard", &s.bSimpleTensionStandard, 0);
    k.add("bReHeTensionStandard", &s.bReHeTensionStandard, 0);
    k.add("bPaperboxCompressStandard", &s.bPaperboxCompressStandard, 0);
    k.machine(s, "bAreaEffective");
    k.machine(s, "nAeraPrecision");
    k.machine(s, "nAreaEffectiveNumber");
    k.add("bCurveCutSpine", &s.bCurveCutSpine, 0);
    k.add("bCurveSlipMean", &s.bCurveSlipMean, 0);
    k.add("bCurveInter", &s.bCurveInter, 0);
    k.add("bTelecontrol", &s.bTelecontrol, 0);
    k.machine(s, "SlippageStroke");
    k.add("bSendNetData", &s.bSendNetData, 0);
    k.text("strIPAddr", s.strIPAddr, QString());

    k.section("Curve");
    k.add("周期", &s.CurvePeriod, 400);
    k.add("高速", &s.CurveFastPeriod, 50);
    k.add("时间坐标", &s.CurveMaxTime, 600);
    k.add("MaxStroke", &s.MaxStroke, 100);
    k.add("坐标自适应", &s.AxisAutoFit, 1);
    k.add("自适应方式", &s.AxisAutoFitMode, 0);
    k.add("bHaveDrawCurveLoad", &s.bHaveDrawCurveLoad, 0);
    k.add("fDrawCurveLoad", &s.fDrawCurveLoad, 0);
    k.add("应力应变", &s.StressStrainCurve, 0);

    // Sensor slots. The in-use check of slots 2 to 4 runs right after each
    // flag, so the selection never rests on or beyond a slot not in use.
    k.section("Load");
    // The selection is read before the slot flags because the hook of a flag may correct it. Read
    // afterwards, the index from the file would overwrite that correction.
    k.add("LoadSensorIndex", &s.LoadSensorIndex, 0).form = Form::IndexAsFloat;
    for (int i = 1; i <= SensorSlotCount; ++i) {
        LOADSENSOR &slot = s.LoadSensor[i - 1];
        // The hook runs long after this loop, so i is captured by value. Capturing slot by
        // reference is fine, as it names the element of the record and not a local copy.
        Entry &flag = AddLoadSlotKeys(k, slot, i);
        if (i > 1)
            flag.afterRead = [&s, &slot, i](bool) {
                KeepSelectionOnSlotInUse(s.LoadSensorIndex, i, slot.AddSymbol);
            };
    }
    k.add("拉硬件零点", &s.TensionHardwareZero, 128);
    k.add("压硬件零点", &s.CompressHardwareZero, 128);
    // Key names count from 1 and the array from 0: 拉软件零点1 belongs to TensionSoftwareZero[0].
    for (int range = 1; range <= LoadRangeCount; ++range)
        k.add("拉软件零点" + QString::number(range), &s.TensionSoftwareZero[range - 1], 0);
    for (int range = 1; range <= LoadRangeCount; ++range)
        k.add("压软件零点" + QString::number(range), &s.CompressSoftwareZero[range - 1], 0);

    k.section("Defor");
    k.add("DeforSensorIndex", &s.DeforSensorIndex, 0).form = Form::IndexAsFloat;
    for (int i = 1; i <= SensorSlotCount; ++i) {
        DEFORSENSOR &slot = s.DeforSensor[i - 1];
        Entry &flag = AddDeforSlotKeys(k, slot, i);
        if (i > 1)
            flag.afterRead = [&s, &slot, i](bool) {
                KeepSelectionOnSlotInUse(s.DeforSensorIndex, i, slot.AddSymbol);
            };
    }
    k.add("硬件零点", &s.DeforHardwareZero, 128);
    for (int range = 1; range <= DeforRangeCount; ++range)
        k.add("软件零点" + QString::number(range), &s.DeforSoftwareZero[range - 1], 0);

    k.section("初始化");
    k.add("DA1", &s.DA1, 0);
    k.add("DA2", &s.DA2, 0);

    k.section("力档位");
    k.add("延时", &s.RangeSettleTime, 50);
    k.add("条件", &s.AutoRangeThreshold, 98);
    // The default is a function because it depends on the sensor keys read earlier in the same
    // pass. A number computed here would come from the record as it was before the read. The 0 is
    // not used while defaultNow is set.
    k.add("量程", &s.LoadRangeFullScale, 0).defaultNow = [&s] { return loadRangeDefault(s); };
    k.add("档位", &s.LoadRangeIndex, 1);
    k.add("自动换档", &s.LoadAutoRange, 0);

    k.section("变形档位");
    k.add("量程", &s.DeforRangeFullScale, 0).defaultNow = [&s] { return deforRangeDefault(s); };
    k.add("档位", &s.DeforRangeIndex, 1);
    k.add("自动换档", &s.DeforAutoRange, 0);

    k.section("显示");
    k.add("周期", &s.DisplayPeriod, 400);
    k.add("力精度", &s.LoadDecimals, 1);
    k.add("力精度自动", &s.LoadDecimalsAuto, 1);
    k.add("变形精度", &s.DeforDecimals, 1);
    k.add("变形精度自动", &s.DeforDecimalsAuto, 1);
    k.add("位移精度", &s.StrokeDecimals, 2);
    k.add("位移精度自动", &s.StrokeDecimalsAuto, 1);

    k.section("破型判断");
    k.add("有效", &s.RuptureCheck, 1);
    k.add("起始点", &s.RuptureStart, 20);
    k.add("方式", &s.RuptureMode, 1);
    k.add("条件1", &s.RuptureValue, 20);
    k.add("条件3", &s.RuptureValueTo, 2);
    k.add("条件2", &s.RuptureScale, 80);

    addPid(k, "位移PID", s.StrokePID);
    addPid(k, "负荷PID", s.LoadPID);
    addPid(k, "变形PID", s.DeforPID);
    k.section("StepPID");
    // These three gains sit in an array and have no IOff or IFull, so addPid does not fit them.
    k.add("P", &s.StepPID[0], 0.2);
    k.add("I", &s.StepPID[1], 0.01);
    k.add("D", &s.StepPID[2], 0);

    k.section("分析");
    // The position in this list is the number handed to markChecked: 0 asks for PmChecked and 7
    // for P2Checked. Reordering the names would store the boxes under the wrong keys.
    static const char *const marks[] = {"PmChecked", "PeHChecked", "PeLChecked", "PpChecked",
                                        "PtChecked", "PeChecked",  "P1Checked",  "P2Checked"};
    for (int i = 0; i < 8; ++i) {
        // The analysis board reads these itself; the writer stores its check boxes.
        Entry &e = k.add(marks[i], std::monostate{}, 1, Use::WriteOnly);
        // Without a markChecked function each mark is written as 1.
        e.writeValue = [check = link.markChecked, i] { return !check || check(i) ? 1.0 : 0.0; };
    }
    k.add("弹模计算", &a.ModulusMethod, 1);
    k.add("弹模第1点", &a.ModulusPoint1, 10);
    k.add("弹模第2点", &a.ModulusPoint2, 60);
    k.add("上屈服判定", &a.YieldStartPercent, 45);
    k.add("最大力判定", &a.MaxForcePercent, 15);
    k.add("ReH阀值", &a.ReHThreshold, 20);
    k.add("Rp", &a.Rp, 0.2);
    k.add("Rp1", &a.Rp1, 0.1);
    k.add("Rt", &a.Rt, 10);
    k.add("A间隔", &a.AInterval, 0.5);
    k.add("A结束", &a.AEndPercent, 70);

    k.section("报表");
    k.add("Left", &p.Left, 5);
    k.add("Top", &p.Top, 5);
    k.add("Width", &p.Width, 320);
    k.add("Height", &p.Height, 260);
    k.text("标题", p.ReportTitle, QString());
    k.text("副标题", p.ReportSubTitle, QString());
    k.add("Pm", &p.Pm, 1);
    k.add("PeH", &p.PeH, 0);
    k.add("PeL", &p.PeL, 0);
    k.add("Pp", &p.Pp, 0);
    k.add("Pt", &p.Pt, 0);
    k.add("E", &p.E, 0);
    k.add("A", &p.A, 0);
    k.add("Z", &p.Z, 0);
    k.add("曲线打印", &p.CurvePrint, 0);
    // The axis intervals and the two type choices are not part of REPORTPARA; the records carry a
    // pointer to each of them, so no address is taken here.
    k.add("X轴间距", r.xAxisInterval, 0.5);
    k.add("Y轴间距", r.yAxisInterval, 10);
    k.add("TypeForSingle", r.typeForSingle, 1);
    k.add("TypeForTestData", r.typeForTestData, 1);
    k.add("OfficePrintCurve", &p.OfficePrintCurve, 0);

    k.section("拉伸试验");
    k.add("预紧速度", &t.fPreloadSpeed, 5);
    k.add("等速应力", &t.fStressRate, 100);
    k.add("屈服保持点", &t.fYieldHoldPoint, 200);
    k.add("是否自动切换引伸计", &t.bAutoTakeDefor, 1);
    k.add("IndexOfAutoTakeDefor", &t.IndexOfAutoTakeDefor, 0);
    k.add("AutoTakeDeforToStroke", &t.AutoTakeDeforToStroke, 1);
    k.add("变形达到", &t.fTakeDeforValue, 6);
    k.add("力值达到", &t.fTakeLoadValue, 100);
    k.add("是否自动分离", &t.bAutoSplit, 1);
    k.add("自动分离方式", &t.nSplitMode, 1);
    k.add("分离后变形", &t.fSplitDefor, 10);
    k.add("分离后位移", &t.fSplitStroke, 5);
    k.add("分离速度", &t.fSplitSpeed, 20);

    k.section("Ctrol");
    k.machine(s, "最小位移速度");
    k.machine(s, "位移速度档位数");
    k.machine(s, "最大位移速度");
    k.machine(s, "最小力速度");
    k.machine(s, "力速度档位数");
    k.machine(s, "最大力速度");
    k.machine(s, "最小变形速度");
    k.machine(s, "变形速度档位数");
    k.machine(s, "最大变形速度");

    k.section("TestMethod");
    // Each row names a key and a member of SYSPARA, so a new flag needs only a new row in
    // TestMethodFlags. RO keeps the section out of the writer.
    for (const TestMethodFlag &flag : TestMethodFlags)
        k.add(flag.key, &(s.*flag.member), 1, RO);

    k.section("Stroke");
    k.machine(s, "StrokePerPulse");
    k.add("StrokeRateSoftwareAdjust", &s.StrokeRateSoftwareAdjust, 1);

    // The main window moves as the position is read.
    k.section("布局");
    Entry &left = k.add("主窗体左", &scratch.mainLeft, 0);
    // The window is moved only when the key was really read. In a pass that ignores missing keys
    // scratch still holds 0, and passing that on would push the window to the edge.
    left.afterRead = [&scratch, set = link.setLeft](bool taken) {
        if (taken && set)
            set(scratch.mainLeft);
    };
    // Writing asks the window and does not use scratch; with no function in the link the value is
    // 0.
    left.writeValue = [get = link.left] { return get ? get() : 0; };
    Entry &top = k.add("主窗体上", &scratch.mainTop, 0);
    top.afterRead = [&scratch, set = link.setTop](bool taken) {
        if (taken && set)
            set(scratch.mainTop);
    };
    top.writeValue = [get = link.top] { return get ? get() : 0; };

    k.section("TestData");
    k.add("nTensionSampleFormTypeIndex", &s.nTensionSampleFormTypeIndex, 0);
    k.add("nCompressionSampleFormTypeIndex", &s.nCompressionSampleFormTypeIndex, 0);

    k.section("MetalsCupping");
    k.add("AdjustToStroke", &s.AdjustToStroke, 0);
    k.add("AdjustToSpeed", &s.AdjustToSpeed, 5);
    k.add("AdjustZeroDelta", &s.AdjustZeroDelta, 0);
    k.add("Type", &s.Type, 0);
    return k;
}

// Keys of section System in the writer's order, before and after section Curve.
const char *const systemWriteOrder[] = {
    "MaxDeforToLu",
    "ProLoadToLu",
    "SysErrorToLu",
    "StrokeToDeforValue",
    "SpringTCMode",
    "SpringProLoadRate",
    "StrokeRepair",
    "InitialStroke",
    "权限管理",
    "数值修约",
    "修改数据",
    "过载",
    "fRunLoadValue",
    "bRunLoadValue",
    "ftmpLoadTarget",
    "btmpLoadTarget",
    "fUnloadRate",
    "bUnloadRate",
    "拉压试验",
    "数据板类型",
    "AutoZeroStroke",
    "SaveLoadRange",
    "SaveDeforRange",
    "SaveLoadRangeIndex",
    "SaveDeforRangeIndex",
    "bAutoRunByValue",
    "fAutoRunByValue",
    "bShiftToNext",
    "bShiftToDataPanel",
    "bOldTensionStandard",
    "bSimpleTensionStandard",
    "bReHeTensionStandard",
    "bPaperboxCompressStandard",
    "LockInterfaceForTest",
    "LockInterfaceForUpDownReset",
};
// System is written in two runs with Curve between them. A key added to System in buildKeys
// reaches the file only when one of these lists, or writeOrder itself, names it.
const char *const systemWriteOrderAfterCurve[] = {
    "bTelecontrol",   "bCurveCutSpine", "bCurveSlipMean", "bCurveInter",
    "SlippageStroke", "bSendNetData",   "strIPAddr",
};
// The names are listed because this order differs from the read order: AutoTakeDeforToStroke
// follows 力值达到 here, but stands before 变形达到 in buildKeys.
const char *const tensionWriteOrder[] = {
    "预紧速度",
    "等速应力",
    "屈服保持点",
    "是否自动切换引伸计",
    "IndexOfAutoTakeDefor",
    "变形达到",
    "力值达到",
    "AutoTakeDeforToStroke",
    "是否自动分离",
    "自动分离方式",
    "分离后变形",
    "分离后位移",
    "分离速度",
};

// The entries of the writer, in its order.
std::vector<const Entry *> writeOrder(const KeyTable &k)
{
    // The pointers lead into k, so the table must neither grow nor go away while the result is in
    // use.
    std::vector<const Entry *> out;
    auto key = [&](const char *section, const char *name) {
        // A listed name must exist in the table and be writable, because the writer dereferences
        // the pointer. The assertion checks this in debug builds.
        const Entry *e = k.find(QString::fromUtf8(section), QString::fromUtf8(name));
        Q_ASSERT(e && e->use != Use::ReadOnly);
        out.push_back(e);
    };
    // Takes the writable entries in table order, so a key added to such a section needs no further
    // list. Write-only entries pass too, which is how the marks of 分析 reach the file.
    auto wholeSection = [&](const char *section) {
        const QString name = QString::fromUtf8(section);
        for (const Entry &e : k.entries)
            if (e.section == name && e.use != Use::ReadOnly)
                out.push_back(&e);
    };
    key("Step", "fAcSpeed");
    key("System", "nCtrlPeriod");
    key("Step", "fVoSpeed");
    for (const char *name : systemWriteOrder)
        key("System", name);
    wholeSection("Curve");
    for (const char *name : systemWriteOrderAfterCurve)
        key("System", name);
    for (const char *section : {"Load", "Defor", "初始化", "力档位", "变形档位", "显示", "破型判断",
                                "位移PID", "负荷PID", "变形PID", "StepPID", "分析", "报表"})
        wholeSection(section);
    for (const char *name : tensionWriteOrder)
        key("拉伸试验", name);
    for (const char *section : {"Stroke", "布局", "TestData", "MetalsCupping"})
        wholeSection(section);
    return out;
}

// Keys a configuration file does not carry: the live network line.
bool excluded(const Entry &e, SettingsKeySet keySet)
{
    // Reading and writing both ask this, so a configuration file neither receives the two keys nor
    // changes them when it is loaded.
    return keySet == SettingsKeySet::ConfigFile && e.section == QLatin1String("System") &&
           (e.key == QLatin1String("bSendNetData") || e.key == QLatin1String("strIPAddr"));
}

bool readByKeySet(const Entry &e, SettingsKeySet keySet)
{
    // The keys KovraTest only reads describe the machine the card, the drive,
    // the windows and the menus were opened for: a file from another
    // installation never replaces them in the running program.
    if (keySet == SettingsKeySet::ConfigFile && e.use == Use::ReadOnly)
        return false;
    // Write-only entries are skipped for either key set, as they may have no field to read into.
    return e.use != Use::WriteOnly && !excluded(e, keySet);
}

int32_t truncatedToInt(double value, int32_t fallback)
{
    // The limits lie one beyond the integer range because the fraction is cut afterwards:
    // 2147483647.9 still gives 2147483647, while 2147483648 gives the fallback. Infinity and NaN
    // give the fallback too. Without this test the cast would be undefined for such values.
    if (!std::isfinite(value) || value <= double(std::numeric_limits<int32_t>::min()) - 1.0 ||
        value >= double(std::numeric_limits<int32_t>::max()) + 1.0)
        return fallback;
    return static_cast<int32_t>(std::trunc(value));
}

void readEntry(IniFile &ini, const Entry &e, bool writeBackDigest)
{
    // defaultNow is called at this moment, so it sees the fields that earlier entries have just
    // filled.
    const double def = e.defaultNow ? e.defaultNow() : e.numberDefault;
    // The file holds a floating number for an integer field: 12.7 reads as 12, and a number beyond
    // the integer range gives the default.
    if (e.form == Form::GainAsFloat) {
        *std::get<int32_t *>(e.field) = truncatedToInt(ini.ReadFloat(e.section, e.key, def), int32_t(def));
        return;
    }
    if (e.form == Form::Password) {
        QString &field = *std::get<QString *>(e.field);
        field = ini.ReadString(e.section, e.key, e.textDefault);
        // A plain old value is converted once; the built-in default stays as
        // it is so that a file without the key behaves as before.
        if (ini.ValueExists(e.section, e.key) && !IsHashedPassword(field)) {
            // The record holds the digest from here on, even when writeBackDigest is false and the
            // file keeps its old text.
            field = HashPassword(field);
            if (writeBackDigest)
                ini.WriteString(e.section, e.key, field);
        }
        return;
    }
    // IndexAsFloat reads as a plain integer: "2.5" is no integer and gives the default.
    std::visit(
        [&](auto field) {
            using P = decltype(field);
            // The pointer type of the field picks the reader. A number that does not narrow to
            // float gives the default, and an entry without a field matches no branch, so nothing
            // is read.
            if constexpr (std::is_same_v<P, int32_t *>)
                *field = ini.ReadInteger(e.section, e.key, int32_t(def));
            else if constexpr (std::is_same_v<P, bool *>)
                *field = ini.ReadBool(e.section, e.key, def != 0);
            else if constexpr (std::is_same_v<P, double *>)
                *field = ini.ReadFloat(e.section, e.key, def);
            else if constexpr (std::is_same_v<P, float *>)
                *field =
                    NarrowToFloat(ini.ReadFloat(e.section, e.key, def)).value_or(static_cast<float>(def));
            else if constexpr (std::is_same_v<P, QString *>)
                *field = ini.ReadString(e.section, e.key, e.textDefault);
        },
        e.field);
}

bool writeEntry(IniFile &ini, const Entry &e)
{
    // A writeValue function takes the place of the field, for values that live in a window or
    // change while the program runs. The field's type still decides the form: a flag for bool or
    // no field, an integer for a plain int32_t, a floating number otherwise.
    if (e.writeValue) {
        const double value = e.writeValue();
        if (std::holds_alternative<bool *>(e.field) || std::holds_alternative<std::monostate>(e.field))
            return ini.WriteBool(e.section, e.key, value != 0);
        if (std::holds_alternative<int32_t *>(e.field) && e.form == Form::Plain)
            return ini.WriteInteger(e.section, e.key, truncatedToInt(value, 0));
        return ini.WriteFloat(e.section, e.key, value);
    }
    return std::visit(
        [&](auto field) -> bool {
            using P = decltype(field);
            if constexpr (std::is_same_v<P, int32_t *>) {
                // Integers marked GainAsFloat or IndexAsFloat go out through WriteFloat; only
                // plain ones are written as integers.
                if (e.form == Form::Plain)
                    return ini.WriteInteger(e.section, e.key, *field);
                return ini.WriteFloat(e.section, e.key, double(*field));
            } else if constexpr (std::is_same_v<P, bool *>)
                return ini.WriteBool(e.section, e.key, *field);
            else if constexpr (std::is_same_v<P, double *>)
                return ini.WriteFloat(e.section, e.key, *field);
            else if constexpr (std::is_same_v<P, float *>)
                return ini.WriteFloat(e.section, e.key, double(*field)); // the float's exact digits
            else if constexpr (std::is_same_v<P, QString *>) {
                // A password reaches the file only as a digest; a digest is kept as it is.
                if (e.form == Form::Password && !IsHashedPassword(*field))
                    return ini.WriteString(e.section, e.key, HashPassword(*field));
                return ini.WriteString(e.section, e.key, *field);
            } else
                return true;
        },
        e.field);
}

} // namespace

const std::vector<MachineKey> &SettingsKeys::MachineKeys()
{
    // Each row has two defaults because the programs differ: a missing MachineType means 2 in
    // KovraTest and 0 in the configuration tool, and 最小位移速度 is 0.0005 against 0.005. RW marks rows
    // KovraTest also writes; its write order has to cover them as well.
    constexpr Use RW = Use::ReadWrite;
    // clang-format off
    static const std::vector<MachineKey> keys{
        // section, key, field, KovraTest's default, the configuration tool's default
        {"System", "MachineType", &SYSPARA::MachineType, 2, 0},
        {"System", "CardType", &SYSPARA::CardType, 2, 2},
        {"System", "Title", &SYSPARA::Title, 0, 0},
        {"System", "DebugPassword", &SYSPARA::DebugPassword, 0, 0, Use::ReadOnly, Form::Password, DefaultDebugPassword},
        {"System", "CtrlMode", &SYSPARA::CtrlMode, 0, 0},
        {"System", "StrokeToDefor", &SYSPARA::StrokeToDefor, 0, 0},
        {"System", "MotorType", &SYSPARA::MotorType, 0, 0},
        {"System", "PulseMode", &SYSPARA::PulseMode, 0, 0},
        {"System", "MaxLargeDefor", &SYSPARA::MaxLargeDefor, 100, 100},
        {"System", "UseLargeDefor", &SYSPARA::UseLargeDefor, 0, 0},
        {"System", "LargeDeforPrecision", &SYSPARA::LargeDeforPrecision, 2, 2},
        {"System", "LargeDeforType", &SYSPARA::LargeDeforType, 0, 0},
        {"System", "LargeDeforOnePerPulse", &SYSPARA::LargeDeforOnePerPulse, 0.01, 0.01},
        {"System", "LargeDeforTwoPerPulse", &SYSPARA::LargeDeforTwoPerPulse, 0.01, 0.01},
        {"System", "LargeDeforStrokeAdjust", &SYSPARA::LargeDeforStrokeAdjust, 10000, 10000},
        {"System", "权限管理", &SYSPARA::RightsManagement, 1, 1, RW},
        {"System", "数值修约", &SYSPARA::NumericRounding, 1, 1, RW},
        {"System", "修改数据", &SYSPARA::AllowModifyData, 0, 1, RW},
        {"System", "AutoZeroStroke", &SYSPARA::AutoZeroStroke, 0, 0, RW},
        {"System", "DoubleSpace", &SYSPARA::DoubleSpace, 0, 0},
        {"System", "CompressDefor", &SYSPARA::CompressDefor, 0, 0},
        {"System", "CompressZeroLoad", &SYSPARA::CompressZeroLoad, 0, 0},
        {"System", "RuptureToStop", &SYSPARA::RuptureToStop, 0, 0},
        {"System", "bAreaEffective", &SYSPARA::bAreaEffective, 1, 1},
        {"System", "nAeraPrecision", &SYSPARA::nAeraPrecision, 2, 2},
        {"System", "nAreaEffectiveNumber", &SYSPARA::nAreaEffectiveNumber, 4, 4},
        {"System", "UpDownReverse", &SYSPARA::UpDownReverse, 0, 0},
        {"System", "SlippageStroke", &SYSPARA::SlippageStroke, 0, 0, RW},
        {"Ctrol", "最小位移速度", &SYSPARA::MinStrokeSpeed, 0.0005, 0.005},
        {"Ctrol", "位移速度档位数", &SYSPARA::StrokeSpeedSteps, 16, 16},
        {"Ctrol", "最大位移速度", &SYSPARA::MaxStrokeSpeed, 500, 500},
        {"Ctrol", "最小力速度", &SYSPARA::MinLoadSpeed, 0.005, 0.005},
        {"Ctrol", "力速度档位数", &SYSPARA::LoadSpeedSteps, 16, 16},
        {"Ctrol", "最大力速度", &SYSPARA::MaxLoadSpeed, 500, 500},
        {"Ctrol", "最小变形速度", &SYSPARA::MinDeforSpeed, 0.005, 0.005},
        {"Ctrol", "变形速度档位数", &SYSPARA::DeforSpeedSteps, 16, 16},
        {"Ctrol", "最大变形速度", &SYSPARA::MaxDeforSpeed, 500, 500},
        {"Stroke", "StrokePerPulse", &SYSPARA::StrokePerPulse, 0.0001, 0.0001, RW},
    };
    // clang-format on
    return keys;
}

Entry &SettingsKeys::KeyTable::addMachine(SYSPARA &sys, const MachineKey &m)
{
    // The configuration tool may write each machine key, whatever testUse says, while KovraTest is
    // held to testUse. The visit turns the member pointer into the address of that field in sys
    // and keeps its type, which later picks the reader and writer.
    const bool tool = program_ == Program::KovraDebug;
    Entry &e = add(m.key, std::visit([&sys](auto member) -> Field { return &(sys.*member); }, m.field),
                   tool ? m.debugDefault : m.testDefault, tool ? Use::ReadWrite : m.testUse);
    e.form = m.form;
    e.textDefault = m.textDefault;
    return e;
}

Entry &SettingsKeys::KeyTable::machine(SYSPARA &sys, const char *key)
{
    // Only rows of the section set last are considered, so the matching section() call must come
    // first: StrokePerPulse is found under Stroke and nowhere else.
    for (const MachineKey &m : MachineKeys())
        if (section_ == QString::fromUtf8(m.section) && qstrcmp(m.key, key) == 0)
            return addMachine(sys, m);
    // A name outside the table is a slip in a key list, found by the tests.
    throw std::logic_error(std::string("no shared machine key ") + key);
}

void SettingsKeys::KeyTable::machineSection(SYSPARA &sys)
{
    // The rows are added in the order of the shared list. A section without rows adds nothing and,
    // unlike machine(), does not throw.
    for (const MachineKey &m : MachineKeys())
        if (section_ == QString::fromUtf8(m.section))
            addMachine(sys, m);
}

Entry &SettingsKeys::AddLoadSlotKeys(KeyTable &k, LOADSENSOR &slot, int i)
{
    // i counts from 1, as the key names do: slot 2 and range 1 give MaxLoad2, Amplify2_1 and
    // UpAdjust2_1.
    const QString n = QString::number(i);
    k.add("MaxLoad" + n, &slot.MaxLoad, 600);
    k.add("FilterData" + n, &slot.FilterData, 10);
    // The place of the flag is kept as an index, which stays right while further keys are added; a
    // reference taken now might not. The caller needs this entry to attach its afterRead hook.
    const size_t flag = k.entries.size();
    // The default is true for slot 1 alone, so without any flags in the file just one slot is in
    // use.
    k.add("AddSymbol" + n, &slot.AddSymbol, i == 1);
    k.add("Amplify" + n + "_1", &slot.Amplify, 0).form = Form::GainAsFloat;
    k.add("SelRange" + n, &slot.SelRange, 3);
    for (int range = 1; range <= LoadRangeCount; ++range)
        k.add("UpAdjust" + n + '_' + QString::number(range), &slot.UpAdjust[range - 1], 10000);
    for (int range = 1; range <= LoadRangeCount; ++range)
        k.add("DownAdjust" + n + '_' + QString::number(range), &slot.DownAdjust[range - 1], 10000);
    return k.entries[flag];
}

Entry &SettingsKeys::AddDeforSlotKeys(KeyTable &k, DEFORSENSOR &slot, int i, Form adjustForm)
{
    const QString n = QString::number(i);
    k.add("MaxDefor" + n, &slot.MaxDefor, 50);
    k.add("FilterData" + n, &slot.FilterData, 10);
    const size_t flag = k.entries.size();
    k.add("AddSymbol" + n, &slot.AddSymbol, i == 1);
    k.add("Range" + n + "_1", &slot.Range, 50);
    k.add("Amplify" + n + "_1", &slot.Amplify, 0).form = Form::GainAsFloat;
    k.add("SelRange" + n, &slot.SelRange, 3);
    // adjustForm touches only these calibration keys, so a caller can choose how they are stored
    // without changing the rest of the slot.
    for (int range = 1; range <= DeforRangeCount; ++range)
        k.add("Adjust" + n + '_' + QString::number(range), &slot.Adjust[range - 1], 10000).form = adjustForm;
    return k.entries[flag];
}

// Gives callers with a table of their own the same conversions as ReadSettingsKeys. It runs no
// afterRead hook, so a caller whose entries have one must call it.
void SettingsKeys::ReadEntry(IniFile &ini, const Entry &entry, bool writeBackDigest)
{
    readEntry(ini, entry, writeBackDigest);
}

// Looks at neither the use of the entry nor a key set: a read-only entry passed here is written.
bool SettingsKeys::WriteEntry(IniFile &ini, const Entry &entry)
{
    return writeEntry(ini, entry);
}

SettingsRecords GlobalSettingsRecords()
{
    // These are pointers to the program's own records and variables, so a read through them
    // changes the running settings in place.
    return {SysPara,         AnalysisPara,    ReportPara,     TestPara,
            &fXAxisInterval, &fYAxisInterval, &TypeForSingle, &TypeForTestData};
}

namespace {
std::function<MainWindowLink()> &mainWindowLink()
{
    // Being local to a function, the variable is constructed at the first call, whichever caller
    // comes first.
    static std::function<MainWindowLink()> link;
    return link;
}
} // namespace

std::function<MainWindowLink()> SetMainWindowLink(std::function<MainWindowLink()> link)
{
    // The previous function is returned, so a caller that replaces it for a while can put it back.
    return std::exchange(mainWindowLink(), std::move(link));
}

MainWindowLink GlobalMainWindowLink()
{
    // The function is asked at each call, so the link fits the window of that moment. With none
    // set the link is empty: a read moves no window, and a write stores 0 for its position.
    const std::function<MainWindowLink()> &link = mainWindowLink();
    return link ? link() : MainWindowLink{};
}

bool WriteGlobalSysParaIni()
{
    return WriteSysParaIni(GlobalSettingsRecords(), GlobalMainWindowLink());
}

QString SettingsFilePath()
{
    return InstallPath(QStringLiteral("KovraTest.ini"));
}

void ReadSettingsKeys(IniFile &ini, const SettingsRecords &records, const MainWindowLink &link,
                      SettingsKeySet keySet, MissingKey missing, bool writeBackDigest)
{
    Scratch scratch;
    const KeyTable k = buildKeys(records, link, scratch);
    // The order of the table counts, because later defaults and hooks use fields that earlier
    // entries have filled.
    for (const Entry &e : k.entries) {
        if (!readByKeySet(e, keySet))
            continue;
        // With MissingKey::Default an absent key resets its field to the default; otherwise the
        // field keeps the value it had.
        const bool taken = missing == MissingKey::Default || ini.ValueExists(e.section, e.key);
        if (taken)
            readEntry(ini, e, writeBackDigest);
        // The hook also runs for a key that was not taken. A file holding only the selected index
        // must still have it checked against the slot flags already in the record.
        if (e.afterRead)
            e.afterRead(taken);
    }
}

bool WriteSettingsKeys(IniFile &ini, const SettingsRecords &records, const MainWindowLink &link,
                       SettingsKeySet keySet)
{
    Scratch scratch;
    const KeyTable k = buildKeys(records, link, scratch);
    for (const Entry *e : writeOrder(k)) {
        if (excluded(*e, keySet))
            continue;
        // The first failure ends the pass. The entries before it have already gone to ini, and
        // WriteSysParaIni still commits them.
        if (!writeEntry(ini, *e))
            return false;
    }
    return true;
}

void CopySettingsFields(const SettingsRecords &from, const SettingsRecords &to, SettingsKeySet keySet)
{
    Scratch fromScratch, toScratch;
    // One builder makes both tables, so entry i is the same key with the same field type on both
    // sides, and std::get<P> fits. No hook runs during the copy, so a selection is taken over
    // unchecked.
    const KeyTable source = buildKeys(from, {}, fromScratch);
    const KeyTable target = buildKeys(to, {}, toScratch);
    for (size_t i = 0; i < source.entries.size(); ++i) {
        const Entry &e = source.entries[i];
        // The entries of 布局 point into the two scratch objects and not into the records, so
        // copying them would achieve nothing.
        if (!readByKeySet(e, keySet) || e.section == QLatin1String("布局"))
            continue;
        std::visit(
            [&](auto src) {
                using P = decltype(src);
                // readByKeySet has already skipped entries without a field, but this branch must
                // still drop out at compile time, as a monostate cannot be dereferenced.
                if constexpr (!std::is_same_v<P, std::monostate>)
                    *std::get<P>(target.entries[i].field) = *src;
            },
            e.field);
    }
}

void ReadSysParaIni(const SettingsRecords &records, const MainWindowLink &link)
{
    // The records are read in place: the tick, should it run, converts before
    // or after the whole read.
    CalibrationLock calibration;
    IniFile ini(SettingsFilePath());
    {
        IniFile::Batch batch(ini); // one read of the file, one write for a converted password
        ReadSettingsKeys(ini, records, link, SettingsKeySet::SettingsFile, MissingKey::Default, true);
    }
    // The sensors are applied after the whole read, when the selection and the slot values are
    // final, and still under the lock, so the tick does not meet new records with sensors not yet
    // applied.
    ApplyLoadSensor(*records.sys);  // R1 with R2
    ApplyDeforSensor(*records.sys); // R3
}

bool WriteSysParaIni(const SettingsRecords &records, const MainWindowLink &link)
{
    // This works on the record the writer takes its values from, so it has to come before
    // WriteSettingsKeys.
    CopyBackCalibration(*records.sys); // R6
    IniFile ini(SettingsFilePath());
    IniFile::Batch batch(ini);
    bool ok = WriteSettingsKeys(ini, records, link, SettingsKeySet::SettingsFile);
    // commit stands on the left so that it runs even after an entry has failed; either failure
    // makes the result false and shows the message.
    ok = batch.commit() && ok;
    if (!ok)
        MessageBox(ini.errorString(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
    return ok;
}

void AdjustAfterSettingsRead(SYSPARA &sys, TESTPARAMETER &test)
{
    // The field is fixed here, so a value read under 采样 has no effect past this point.
    sys.SamplePeriod = 2;
    // Values from 2 to 999 are kept. This comes before the fAcSpeed check, which uses the result:
    // 1000 becomes 10 and leaves fAcSpeed alone, while 500 stays and forces fAcSpeed to 0.1.
    if (sys.nCtrlPeriod <= 1 || sys.nCtrlPeriod >= 1000)
        sys.nCtrlPeriod = 10;
    // The negated comparison catches NaN along with zero and negative speeds; infinity needs its
    // own test.
    if (!(test.fAcSpeed > 0) || !std::isfinite(test.fAcSpeed) || sys.nCtrlPeriod >= 100)
        test.fAcSpeed = 0.1f;
    // Both 0 and 100 are allowed. NaN fails the comparisons and gives 10.
    if (!(test.fVoSpeed >= 0 && test.fVoSpeed <= 100))
        test.fVoSpeed = 10;
    // No key of the table fills these two speeds, so they are set to 0 here.
    test.fInitSpeed = 0;
    test.fTargetSpeed = 0;
    // For these machine types the direction read from 拉压试验 is replaced by 1; the others keep what
    // the file gave.
    if (sys.MachineType == 2 || sys.MachineType == 3 || sys.MachineType == 5)
        sys.LoadDirection = 1;
}
