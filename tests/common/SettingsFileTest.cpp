/*
 * Checks that the settings file is read into the program's records and written back without loss.
 * The table from readKeys pairs a key with its default and its field, and drives both the test
 * without a file and the test with a hand-made one; newFileKeys lists the complete output for the
 * opposite direction. Most tests write a GBK file into the fixture's temporary folder, call
 * ReadSysParaIni on records, and look at the result in owned. A second OwnedRecords plays the part
 * of the next program start. Passwords, the window position and the sensor selection have tests of
 * their own.
 */
#include "common/SettingsFile.h"

#include "ScopedValue.h"
#include "SettingsTestSupport.h"
#include "common/Password.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QMap>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

// Form of a key as the file holds it.
enum class Form {
    // Text that is no whole 32-bit number gives the default: 2.5, "fast", an empty value and
    // 2147483648 all do.
    Int,
    Bool,
    // Accepts an exponent such as 1.1E0; unreadable text and values beyond the range of a double
    // give the default.
    Double,
    Float32, // a float field: read through double, written widened
    Gain,    // written as float text, read truncated toward zero
    Text,
};

// One row of the key table. A row fills either number or text and leaves the other empty, and
// calling an empty std::function throws, so look at form before choosing which to call.
struct KeyCase
{
    QString section;
    QString key;
    Form form;
    // For a Float32 row, compare with this value narrowed to float and widened again, since 0.1 as
    // a double is not the 0.1f the field holds. Text rows put 0 here and do not use it.
    double def;
    std::function<double(OwnedRecords &)> number; // the field (numeric forms)
    std::function<QString(OwnedRecords &)> text;  // the field (Text)
};

// Widening to double lets one function type serve integers, flags, floats and doubles; a double
// holds any 32-bit integer and any float exactly. The lambda captures nothing, so fields indexed
// by a loop variable need a lambda written out in full.
#define NUM(expr) [](OwnedRecords &r) -> double { return double(r.expr); }
#define TXT(expr) [](OwnedRecords &r) -> QString { return r.expr; }

// Every key the start-up read fills from the file, with its default, except
// those with a rule of their own (the sensor indices, DebugPassword, the two
// range full scales, the window position), tested separately.
std::vector<KeyCase> readKeys()
{
    std::vector<KeyCase> k;
    // Both helpers capture this by reference and file a row under the section set last. Keep the
    // rows of a section together: the hand-made file starts a new header whenever the section
    // changes, so a split section would get two headers.
    QString sec;
    auto add = [&](const QString &key, Form form, double def, std::function<double(OwnedRecords &)> f) {
        k.push_back({sec, key, form, def, f, {}});
    };
    auto text = [&](const QString &key, std::function<QString(OwnedRecords &)> f) {
        k.push_back({sec, key, Form::Text, 0, {}, f});
    };
    using enum Form;

    sec = "Step";
    add("fAcSpeed", Float32, 0.1, NUM(test->fAcSpeed));
    add("fVoSpeed", Float32, 10, NUM(test->fVoSpeed));

    sec = "System";
    add("nCtrlPeriod", Int, 50, NUM(sys.nCtrlPeriod));
    add("MachineType", Int, 2, NUM(sys.MachineType));
    add("CardType", Int, 2, NUM(sys.CardType));
    text("Title", TXT(sys.Title));
    add("采样", Int, 2, NUM(sys.SamplePeriod));
    add("CtrlMode", Int, 0, NUM(sys.CtrlMode));
    add("StrokeToDefor", Bool, 0, NUM(sys.StrokeToDefor));
    add("MaxDeforToLu", Bool, 0, NUM(sys.MaxDeforToLu));
    add("ProLoadToLu", Double, 0.005, NUM(sys.ProLoadToLu));
    add("SysErrorToLu", Float32, 0, NUM(sys.SysErrorToLu));
    // The section does not tell which record holds the field: this key stands under System but
    // fills the test record.
    add("SpringTCMode", Int, 2, NUM(test->SpringTCMode));
    add("LockInterfaceForTest", Bool, 1, NUM(sys.LockInterfaceForTest));
    add("LockInterfaceForUpDownReset", Bool, 1, NUM(sys.LockInterfaceForUpDownReset));
    add("PulseMode", Int, 0, NUM(sys.PulseMode));
    add("SpringProLoadRate", Float32, 0.005, NUM(sys.SpringProLoadRate));
    add("StrokeRepair", Double, 0, NUM(sys.StrokeRepair));
    add("InitialStroke", Double, 0, NUM(sys.InitialStroke));
    add("MaxLargeDefor", Double, 100, NUM(sys.MaxLargeDefor));
    add("UseLargeDefor", Bool, 0, NUM(sys.UseLargeDefor));
    add("LargeDeforPrecision", Int, 2, NUM(sys.LargeDeforPrecision));
    add("LargeDeforType", Int, 0, NUM(sys.LargeDeforType));
    add("LargeDeforOnePerPulse", Double, 0.01, NUM(sys.LargeDeforOnePerPulse));
    add("LargeDeforTwoPerPulse", Double, 0.01, NUM(sys.LargeDeforTwoPerPulse));
    add("LargeDeforStrokeAdjust", Int, 10000, NUM(sys.LargeDeforStrokeAdjust));
    add("StrokeToDeforValue", Float32, 0.5, NUM(sys.StrokeToDeforValue));
    add("SaveLoadRange", Bool, 0, NUM(sys.SaveLoadRange));
    add("SaveDeforRange", Bool, 0, NUM(sys.SaveDeforRange));
    add("SaveLoadRangeIndex", Int, 0, NUM(sys.SaveLoadRangeIndex));
    add("SaveDeforRangeIndex", Int, 0, NUM(sys.SaveDeforRangeIndex));
    add("MotorType", Int, 0, NUM(sys.MotorType));
    add("权限管理", Bool, 1, NUM(sys.RightsManagement));
    add("数值修约", Bool, 1, NUM(sys.NumericRounding));
    add("修改数据", Bool, 0, NUM(sys.AllowModifyData));
    add("UpDownReverse", Bool, 0, NUM(sys.UpDownReverse));
    add("过载", Double, 1.03, NUM(sys.OverloadFactor));
    add("fRunLoadValue", Double, 20, NUM(sys.fRunLoadValue));
    add("bRunLoadValue", Bool, 0, NUM(sys.bRunLoadValue));
    add("ftmpLoadTarget", Double, 100, NUM(sys.ftmpLoadTarget));
    add("btmpLoadTarget", Bool, 0, NUM(sys.btmpLoadTarget));
    add("fUnloadRate", Double, 10, NUM(sys.fUnloadRate));
    add("bUnloadRate", Bool, 0, NUM(sys.bUnloadRate));
    add("拉压试验", Int, 1, NUM(sys.LoadDirection));
    add("数据板类型", Int, 1, NUM(sys.CurrentTestType));
    add("AutoZeroStroke", Bool, 0, NUM(sys.AutoZeroStroke));
    add("bAutoRunByValue", Bool, 0, NUM(sys.bAutoRunByValue));
    add("fAutoRunByValue", Float32, 0, NUM(sys.fAutoRunByValue));
    add("bShiftToNext", Bool, 0, NUM(sys.bShiftToNext));
    add("bShiftToDataPanel", Bool, 0, NUM(sys.bShiftToDataPanel));
    add("DoubleSpace", Bool, 0, NUM(sys.DoubleSpace));
    add("CompressDefor", Bool, 0, NUM(sys.CompressDefor));
    add("CompressZeroLoad", Bool, 0, NUM(sys.CompressZeroLoad));
    add("RuptureToStop", Bool, 0, NUM(sys.RuptureToStop));
    add("bOldTensionStandard", Bool, 0, NUM(sys.bOldTensionStandard));
    add("bSimpleTensionStandard", Bool, 0, NUM(sys.bSimpleTensionStandard));
    add("bReHeTensionStandard", Bool, 0, NUM(sys.bReHeTensionStandard));
    add("bPaperboxCompressStandard", Bool, 0, NUM(sys.bPaperboxCompressStandard));
    add("bAreaEffective", Bool, 1, NUM(sys.bAreaEffective));
    add("nAeraPrecision", Int, 2, NUM(sys.nAeraPrecision));
    add("nAreaEffectiveNumber", Int, 4, NUM(sys.nAreaEffectiveNumber));
    add("bCurveCutSpine", Bool, 0, NUM(sys.bCurveCutSpine));
    add("bCurveSlipMean", Bool, 0, NUM(sys.bCurveSlipMean));
    add("bCurveInter", Bool, 0, NUM(sys.bCurveInter));
    add("bTelecontrol", Bool, 0, NUM(sys.bTelecontrol));
    add("SlippageStroke", Bool, 0, NUM(sys.SlippageStroke));
    add("bSendNetData", Bool, 0, NUM(sys.bSendNetData));
    text("strIPAddr", TXT(sys.strIPAddr));

    sec = "Curve";
    add("周期", Int, 400, NUM(sys.CurvePeriod));
    add("高速", Int, 50, NUM(sys.CurveFastPeriod));
    add("时间坐标", Int, 600, NUM(sys.CurveMaxTime));
    add("MaxStroke", Double, 100, NUM(sys.MaxStroke));
    add("坐标自适应", Bool, 1, NUM(sys.AxisAutoFit));
    add("自适应方式", Int, 0, NUM(sys.AxisAutoFitMode));
    add("bHaveDrawCurveLoad", Bool, 0, NUM(sys.bHaveDrawCurveLoad));
    add("fDrawCurveLoad", Float32, 0, NUM(sys.fDrawCurveLoad));
    add("应力应变", Bool, 0, NUM(sys.StressStrainCurve));

    sec = "Load";
    // Key names count slots and ranges from 1, the arrays from 0: UpAdjust3_5 fills
    // LoadSensor[2].UpAdjust[4]. The lambdas capture i and j by value because they run long after
    // the loops have ended; a reference would dangle.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        add("MaxLoad" + n, Double, 600, [i](OwnedRecords &r) { return r.sys.LoadSensor[i].MaxLoad; });
        add("FilterData" + n, Int, 10,
            [i](OwnedRecords &r) { return double(r.sys.LoadSensor[i].FilterData); });
        // Slot 1 is in use by default and the other three are not.
        add("AddSymbol" + n, Bool, i == 0,
            [i](OwnedRecords &r) { return double(r.sys.LoadSensor[i].AddSymbol); });
        add("Amplify" + n + "_1", Gain, 0,
            [i](OwnedRecords &r) { return double(r.sys.LoadSensor[i].Amplify); });
        add("SelRange" + n, Int, 3, [i](OwnedRecords &r) { return double(r.sys.LoadSensor[i].SelRange); });
        for (int j = 0; j < 6; ++j)
            add("UpAdjust" + n + "_" + QString::number(j + 1), Int, 10000,
                [i, j](OwnedRecords &r) { return double(r.sys.LoadSensor[i].UpAdjust[j]); });
        for (int j = 0; j < 6; ++j)
            add("DownAdjust" + n + "_" + QString::number(j + 1), Int, 10000,
                [i, j](OwnedRecords &r) { return double(r.sys.LoadSensor[i].DownAdjust[j]); });
    }
    add("拉硬件零点", Int, 128, NUM(sys.TensionHardwareZero));
    add("压硬件零点", Int, 128, NUM(sys.CompressHardwareZero));
    for (int j = 0; j < 6; ++j)
        add("拉软件零点" + QString::number(j + 1), Int, 0,
            [j](OwnedRecords &r) { return double(r.sys.TensionSoftwareZero[j]); });
    for (int j = 0; j < 6; ++j)
        add("压软件零点" + QString::number(j + 1), Int, 0,
            [j](OwnedRecords &r) { return double(r.sys.CompressSoftwareZero[j]); });

    sec = "Defor";
    // Names such as FilterData1 and AddSymbol1 occur under Load as well, so a key is identified by
    // its section and name together. A deformation sensor has four adjustment factors where a load
    // sensor has six in each direction.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        add("MaxDefor" + n, Double, 50, [i](OwnedRecords &r) { return r.sys.DeforSensor[i].MaxDefor; });
        add("FilterData" + n, Int, 10,
            [i](OwnedRecords &r) { return double(r.sys.DeforSensor[i].FilterData); });
        add("AddSymbol" + n, Bool, i == 0,
            [i](OwnedRecords &r) { return double(r.sys.DeforSensor[i].AddSymbol); });
        add("Range" + n + "_1", Double, 50, [i](OwnedRecords &r) { return r.sys.DeforSensor[i].Range; });
        add("Amplify" + n + "_1", Gain, 0,
            [i](OwnedRecords &r) { return double(r.sys.DeforSensor[i].Amplify); });
        add("SelRange" + n, Int, 3, [i](OwnedRecords &r) { return double(r.sys.DeforSensor[i].SelRange); });
        for (int j = 0; j < 4; ++j)
            add("Adjust" + n + "_" + QString::number(j + 1), Int, 10000,
                [i, j](OwnedRecords &r) { return double(r.sys.DeforSensor[i].Adjust[j]); });
    }
    add("硬件零点", Int, 128, NUM(sys.DeforHardwareZero));
    for (int j = 0; j < 4; ++j)
        add("软件零点" + QString::number(j + 1), Int, 0,
            [j](OwnedRecords &r) { return double(r.sys.DeforSoftwareZero[j]); });

    sec = "初始化";
    add("DA1", Int, 0, NUM(sys.DA1));
    add("DA2", Int, 0, NUM(sys.DA2));

    sec = "力档位";
    add("延时", Double, 50, NUM(sys.RangeSettleTime));
    add("条件", Double, 98, NUM(sys.AutoRangeThreshold));
    add("档位", Int, 1, NUM(sys.LoadRangeIndex));
    add("自动换档", Bool, 0, NUM(sys.LoadAutoRange));
    sec = "变形档位";
    add("档位", Int, 1, NUM(sys.DeforRangeIndex));
    add("自动换档", Bool, 0, NUM(sys.DeforAutoRange));

    sec = "显示";
    add("周期", Int, 400, NUM(sys.DisplayPeriod));
    add("力精度", Int, 1, NUM(sys.LoadDecimals));
    add("力精度自动", Bool, 1, NUM(sys.LoadDecimalsAuto));
    add("变形精度", Int, 1, NUM(sys.DeforDecimals));
    add("变形精度自动", Bool, 1, NUM(sys.DeforDecimalsAuto));
    add("位移精度", Int, 2, NUM(sys.StrokeDecimals));
    add("位移精度自动", Bool, 1, NUM(sys.StrokeDecimalsAuto));

    sec = "破型判断";
    add("有效", Bool, 1, NUM(sys.RuptureCheck));
    add("起始点", Double, 20, NUM(sys.RuptureStart));
    add("方式", Int, 1, NUM(sys.RuptureMode));
    add("条件1", Double, 20, NUM(sys.RuptureValue));
    // The numbers in these names do not follow the fields: 条件3 fills RuptureValueTo and 条件2 fills
    // RuptureScale.
    add("条件3", Double, 2, NUM(sys.RuptureValueTo));
    add("条件2", Double, 80, NUM(sys.RuptureScale));

    sec = "位移PID";
    add("P", Double, 1, NUM(sys.StrokePID.P));
    add("I", Double, 0, NUM(sys.StrokePID.I));
    add("D", Double, 0, NUM(sys.StrokePID.D));
    add("IOff", Double, 0, NUM(sys.StrokePID.IOff));
    add("IFull", Double, 50, NUM(sys.StrokePID.IFull));
    sec = "负荷PID";
    add("P", Double, 1, NUM(sys.LoadPID.P));
    add("I", Double, 0, NUM(sys.LoadPID.I));
    add("D", Double, 0, NUM(sys.LoadPID.D));
    add("IOff", Double, 0, NUM(sys.LoadPID.IOff));
    add("IFull", Double, 50, NUM(sys.LoadPID.IFull));
    sec = "变形PID";
    add("P", Double, 1, NUM(sys.DeforPID.P));
    add("I", Double, 0, NUM(sys.DeforPID.I));
    add("D", Double, 0, NUM(sys.DeforPID.D));
    add("IOff", Double, 0, NUM(sys.DeforPID.IOff));
    add("IFull", Double, 50, NUM(sys.DeforPID.IFull));
    // Held as an array of three values, without the IOff and IFull that the other three
    // controllers have.
    sec = "StepPID";
    add("P", Double, 0.2, NUM(sys.StepPID[0]));
    add("I", Double, 0.01, NUM(sys.StepPID[1]));
    add("D", Double, 0, NUM(sys.StepPID[2]));

    sec = "分析";
    add("弹模计算", Int, 1, NUM(analysis.ModulusMethod));
    add("弹模第1点", Int, 10, NUM(analysis.ModulusPoint1));
    add("弹模第2点", Int, 60, NUM(analysis.ModulusPoint2));
    add("上屈服判定", Int, 45, NUM(analysis.YieldStartPercent));
    add("最大力判定", Int, 15, NUM(analysis.MaxForcePercent));
    add("ReH阀值", Double, 20, NUM(analysis.ReHThreshold));
    add("Rp", Double, 0.2, NUM(analysis.Rp));
    add("Rp1", Double, 0.1, NUM(analysis.Rp1));
    add("Rt", Double, 10, NUM(analysis.Rt));
    add("A间隔", Double, 0.5, NUM(analysis.AInterval));
    add("A结束", Double, 70, NUM(analysis.AEndPercent));

    sec = "报表";
    add("Left", Int, 5, NUM(report.Left));
    add("Top", Int, 5, NUM(report.Top));
    add("Width", Int, 320, NUM(report.Width));
    add("Height", Int, 260, NUM(report.Height));
    text("标题", TXT(report.ReportTitle));
    text("副标题", TXT(report.ReportSubTitle));
    add("Pm", Bool, 1, NUM(report.Pm));
    add("PeH", Bool, 0, NUM(report.PeH));
    add("PeL", Bool, 0, NUM(report.PeL));
    add("Pp", Bool, 0, NUM(report.Pp));
    add("Pt", Bool, 0, NUM(report.Pt));
    add("E", Bool, 0, NUM(report.E));
    add("A", Bool, 0, NUM(report.A));
    add("Z", Bool, 0, NUM(report.Z));
    add("曲线打印", Int, 0, NUM(report.CurvePrint));
    // The two axis intervals and the two report types below are held directly in OwnedRecords, not
    // in the report record.
    add("X轴间距", Float32, 0.5, NUM(xAxisInterval));
    add("Y轴间距", Float32, 10, NUM(yAxisInterval));
    add("TypeForSingle", Int, 1, NUM(typeForSingle));
    add("TypeForTestData", Int, 1, NUM(typeForTestData));
    add("OfficePrintCurve", Bool, 0, NUM(report.OfficePrintCurve));

    sec = "拉伸试验";
    add("预紧速度", Double, 5, NUM(test->fPreloadSpeed));
    add("等速应力", Double, 100, NUM(test->fStressRate));
    add("屈服保持点", Double, 200, NUM(test->fYieldHoldPoint));
    add("是否自动切换引伸计", Bool, 1, NUM(test->bAutoTakeDefor));
    add("IndexOfAutoTakeDefor", Int, 0, NUM(test->IndexOfAutoTakeDefor));
    add("AutoTakeDeforToStroke", Bool, 1, NUM(test->AutoTakeDeforToStroke));
    add("变形达到", Double, 6, NUM(test->fTakeDeforValue));
    add("力值达到", Double, 100, NUM(test->fTakeLoadValue));
    add("是否自动分离", Bool, 1, NUM(test->bAutoSplit));
    add("自动分离方式", Int, 1, NUM(test->nSplitMode));
    add("分离后变形", Double, 10, NUM(test->fSplitDefor));
    add("分离后位移", Double, 5, NUM(test->fSplitStroke));
    add("分离速度", Double, 20, NUM(test->fSplitSpeed));

    // The keys of this section and of TestMethod are read but have no rows in newFileKeys: the
    // writer does not produce them, and values edited by hand stay in the file.
    sec = "Ctrol";
    add("最小位移速度", Double, 0.0005, NUM(sys.MinStrokeSpeed));
    add("位移速度档位数", Int, 16, NUM(sys.StrokeSpeedSteps));
    add("最大位移速度", Double, 500, NUM(sys.MaxStrokeSpeed));
    add("最小力速度", Double, 0.005, NUM(sys.MinLoadSpeed));
    add("力速度档位数", Int, 16, NUM(sys.LoadSpeedSteps));
    add("最大力速度", Double, 500, NUM(sys.MaxLoadSpeed));
    add("最小变形速度", Double, 0.005, NUM(sys.MinDeforSpeed));
    add("变形速度档位数", Int, 16, NUM(sys.DeforSpeedSteps));
    add("最大变形速度", Double, 500, NUM(sys.MaxDeforSpeed));

    sec = "TestMethod";
    add("Tension", Bool, 1, NUM(sys.Tension));
    add("OldTension", Bool, 1, NUM(sys.OldTension));
    add("Compress", Bool, 1, NUM(sys.Compress));
    add("Bend", Bool, 1, NUM(sys.Bend));
    add("Shear", Bool, 1, NUM(sys.Shear));
    add("WheelCompress", Bool, 1, NUM(sys.WheelCompress));
    add("Peel", Bool, 1, NUM(sys.Peel));
    add("SteelStrand", Bool, 1, NUM(sys.SteelStrand));
    add("SteelWireStrand", Bool, 1, NUM(sys.SteelWireStrand));
    add("VehicleWire", Bool, 1, NUM(sys.VehicleWire));
    add("SimpleTension", Bool, 1, NUM(sys.SimpleTension));
    add("Tear", Bool, 1, NUM(sys.Tear));
    add("RubberTension", Bool, 1, NUM(sys.RubberTension));
    add("AdhesiveShear", Bool, 1, NUM(sys.AdhesiveShear));
    add("MetalScaffolding", Bool, 1, NUM(sys.MetalScaffolding));
    add("SteelBars", Bool, 1, NUM(sys.SteelBars));
    add("HuiTan", Bool, 1, NUM(sys.HuiTan));
    add("Spring", Bool, 1, NUM(sys.Spring));
    add("Slippage", Bool, 1, NUM(sys.Slippage));
    add("MetalsCupping", Bool, 1, NUM(sys.MetalsCupping));
    add("PressboardPresspaper", Bool, 1, NUM(sys.PressboardPresspaper));
    add("ReHe", Bool, 1, NUM(sys.ReHe));
    add("PaperboxCompress", Bool, 1, NUM(sys.PaperboxCompress));

    sec = "Stroke";
    add("StrokePerPulse", Double, 0.0001, NUM(sys.StrokePerPulse));
    add("StrokeRateSoftwareAdjust", Double, 1, NUM(sys.StrokeRateSoftwareAdjust));

    sec = "TestData";
    add("nTensionSampleFormTypeIndex", Int, 0, NUM(sys.nTensionSampleFormTypeIndex));
    add("nCompressionSampleFormTypeIndex", Int, 0, NUM(sys.nCompressionSampleFormTypeIndex));

    sec = "MetalsCupping";
    add("AdjustToStroke", Float32, 0, NUM(sys.AdjustToStroke));
    add("AdjustToSpeed", Float32, 5, NUM(sys.AdjustToSpeed));
    add("AdjustZeroDelta", Float32, 0, NUM(sys.AdjustZeroDelta));
    add("Type", Int, 0, NUM(sys.Type));
    return k;
}

// A value for key number i that differs from its default, as text and as the
// field should hold it.
struct SampleValue
{
    // What goes into the file after the equals sign; number or str is what the field must hold
    // after reading, and the two can differ, as with "1.9" and 1 for a gain.
    QString text;
    double number;
    QString str;
};

// The number i enters most values, so a key read into a neighbour's field tends to show up. The
// writing and the checking loop must pass the same i for the same row.
SampleValue sampleValue(const KeyCase &entry, int i)
{
    switch (entry.form) {
    case Form::Int:
        // For example nCtrlPeriod is row 2 with default 50, which gives 50 + 2 + 1 = 53.
        return {QString::number(int(entry.def) + i + 1), entry.def + i + 1, {}};
    case Form::Bool:
        // Any integer but 0 is true.
        return {entry.def != 0 ? "0" : QString::number(1 + i % 3), entry.def != 0 ? 0.0 : 1.0, {}};
    case Form::Double: {
        const double v = entry.def + (i + 1) * 0.25;
        return {FloatToStr(v), v, {}};
    }
    case Form::Float32: {
        const double v = entry.def + (i + 1) * 0.1;
        // The field stores the nearest float, so the expected number is narrowed in the same way:
        // row 0 writes 0.2 and expects 0.2f widened, about 0.20000000298.
        return {FloatToStr(v), double(float(v)), {}};
    }
    case Form::Gain:
        // The .9 tells truncation from rounding: 0.9 must give 0 and 1.9 must give 1.
        return {QString::number(i % 2) + ".9", double(i % 2), {}};
    case Form::Text:
        // Chinese letters and an inner blank must survive the GBK file and the parser.
        return {"文本 " + QString::number(i), 0, "文本 " + QString::number(i)};
    }
    return {};
}

class SettingsFileTest : public SettingsFixture
{
protected:
    // The path belongs to the fixture's own folder and stays the same when a test points the
    // installation elsewhere, which the test of the failed write relies on.
    QString iniPath() const { return folder.path("KovraTest.ini"); }
    // Reads the disk at each call, so a text fetched before a write does not show what that write
    // changed.
    QString iniText() const { return readGbkFile(iniPath()); }
};

} // namespace

TEST_F(SettingsFileTest, FileLiesInTheInstallationFolder)
{
    // The other tests prepare their files at iniPath, so they mean something only while the
    // program looks in the same place.
    EXPECT_EQ(SettingsFilePath(), iniPath());
}

TEST_F(SettingsFileTest, MissingFileGivesEveryDefaultAndCreatesNothing)
{
    ReadSysParaIni(records);
    // Reading must not leave an empty or default file behind.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    for (const KeyCase &entry : readKeys()) {
        const std::string where = (entry.section + "/" + entry.key).toStdString();
        if (entry.form == Form::Text)
            EXPECT_EQ(entry.text(owned), "") << where;
        else if (entry.form == Form::Float32)
            EXPECT_EQ(entry.number(owned), double(float(entry.def))) << where;
        else
            EXPECT_EQ(entry.number(owned), entry.def) << where;
    }
    // The next fields have no row in readKeys because their values depend on more than one key or
    // on a rule.
    EXPECT_EQ(owned.sys.LoadSensorIndex, 0);
    EXPECT_EQ(owned.sys.DeforSensorIndex, 0);
    EXPECT_EQ(owned.sys.DebugPassword, "846");
    EXPECT_TRUE(CheckPassword("846", owned.sys.DebugPassword));
    // Derived: slot 1 in use with 600 kN (kN display) and a 50 mm extensometer
    // of gauge length 50 mm; all calibration factors 10000.
    EXPECT_EQ(owned.sys.CurMaxLoad, 600);
    EXPECT_EQ(owned.sys.LoadFullScale, 600);
    EXPECT_EQ(owned.sys.DeforFullScale, 50);
    EXPECT_EQ(owned.sys.CurGaugeLength, 50);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(owned.sys.CurUpAdjust[k], 10000);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(owned.sys.CurDeforAdjust[k], 10000);
    // At the very first start the range full scales are those of range 1.
    EXPECT_EQ(owned.sys.LoadRangeFullScale, 600);
    EXPECT_EQ(owned.sys.DeforRangeFullScale, 50);
}

TEST_F(SettingsFileTest, HandMadeFileFillsEveryFieldFromItsKey)
{
    const std::vector<KeyCase> keys = readKeys();
    // Keys with rules of their own, put at the head of their sections; section
    // and key names match without regard to letter case.
    const QMap<QString, QString> extra{{"Load", "loadsensorindex=2\r\n"},
                                       {"Defor", "DEFORSENSORINDEX=3\r\n"},
                                       {"力档位", "量程=123.5\r\n"},
                                       {"变形档位", "量程=7.25\r\n"}};
    QString text;
    QString section;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].section != section) {
            section = keys[i].section;
            // Lower-casing changes just the Latin letters of the header. The extra lines go
            // straight after it, and a section without an entry in the map adds an empty text.
            text += "[" + section.toLower() + "]\r\n" + extra.value(section);
        }
        text += keys[i].key + "=" + sampleValue(keys[i], int(i)).text + "\r\n";
    }
    writeGbkFile(iniPath(), text);

    ReadSysParaIni(records);
    // Walks the table in the order used for writing, so that sampleValue gives the same value for
    // the same row.
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyCase &entry = keys[i];
        const SampleValue v = sampleValue(entry, int(i));
        const std::string where = (entry.section + "/" + entry.key + "=" + v.text).toStdString();
        if (entry.form == Form::Text)
            EXPECT_EQ(entry.text(owned), v.str) << where;
        else
            EXPECT_EQ(entry.number(owned), v.number) << where;
    }
    // Slots 2 to 4 are in use in the sample, so the selections stand.
    EXPECT_EQ(owned.sys.LoadSensorIndex, 2);
    // Index 3 means slot 4, since the index counts from 0. AddSymbol2 to AddSymbol4 default to 0,
    // so sampleValue turns them on; without that the selection would be pulled down.
    EXPECT_EQ(owned.sys.DeforSensorIndex, 3);
    EXPECT_EQ(owned.sys.LoadRangeFullScale, 123.5);
    EXPECT_EQ(owned.sys.DeforRangeFullScale, 7.25);
    // The working copies follow the selected slots.
    EXPECT_EQ(owned.sys.CurMaxLoad, owned.sys.LoadSensor[2].MaxLoad);
    EXPECT_EQ(owned.sys.CurUpAdjust[5], owned.sys.LoadSensor[2].UpAdjust[5]);
    // The gauge length comes from the key Range4_1, not from MaxDefor4.
    EXPECT_EQ(owned.sys.CurGaugeLength, owned.sys.DeforSensor[3].Range);
}

TEST_F(SettingsFileTest, SingleValuesReadInTheirForm)
{
    // One small file, one field to look at and the value it must hold after the read.
    struct Case
    {
        const char *lines;
        std::function<double(OwnedRecords &)> field;
        double expected;
    };
    // The gain -1.9 gives -1, toward zero, where rounding down would give -2; 1E300 fits no
    // integer and gives 0. The two bad LoadSensorIndex cases mark slots 2 and 3 as in use, so
    // their result 0 comes from the default and not from the in-use check. 3.40282346638529E38 is
    // the largest float in fifteen digits and is accepted, while 3.4028234663853E38 is just beyond
    // it and gives the default 0.5.
    const Case cases[] = {
        {"[拉伸试验]\r\n是否自动分离=0\r\n", NUM(test->bAutoSplit), 0},
        {"[拉伸试验]\r\n", NUM(test->bAutoSplit), 1},
        {"[Load]\r\nFilterData3=5\r\nFilterData4=7\r\n", NUM(sys.LoadSensor[3].FilterData), 7},
        {"[Load]\r\nAmplify2_1=1.9\r\n", NUM(sys.LoadSensor[1].Amplify), 1},
        {"[Defor]\r\nAmplify1_1=-1.9\r\n", NUM(sys.DeforSensor[0].Amplify), -1},
        {"[Defor]\r\nAmplify1_1=1E300\r\n", NUM(sys.DeforSensor[0].Amplify), 0},
        {"[Load]\r\nLoadSensorIndex=2.5\r\nAddSymbol2=1\r\nAddSymbol3=1\r\n", NUM(sys.LoadSensorIndex), 0},
        {"[Load]\r\nLoadSensorIndex=abc\r\nAddSymbol2=1\r\nAddSymbol3=1\r\n", NUM(sys.LoadSensorIndex), 0},
        {"[Curve]\r\n周期=\r\n", NUM(sys.CurvePeriod), 400},
        {"[Curve]\r\n周期=fast\r\n", NUM(sys.CurvePeriod), 400},
        {"[System]\r\n过载=1.1E0\r\n", NUM(sys.OverloadFactor), 1.1},
        {"[System]\r\n过载=oops\r\n", NUM(sys.OverloadFactor), 1.03},
        {"[Step]\r\nfAcSpeed=0.100000001490116\r\n", NUM(test->fAcSpeed), double(0.1f)},
        {"[System]\r\nbTelecontrol=-3\r\n", NUM(sys.bTelecontrol), 1},
        // Beyond its field's type a value is unreadable and takes the default;
        // the largest values as they are written still read back.
        {"[Step]\r\nfAcSpeed=1e39\r\n", NUM(test->fAcSpeed), double(0.1f)},
        {"[Step]\r\nfVoSpeed=-1e39\r\n", NUM(test->fVoSpeed), 10},
        {"[System]\r\nStrokeToDeforValue=3.40282346638529E38\r\n", NUM(sys.StrokeToDeforValue),
         double(std::numeric_limits<float>::max())},
        {"[System]\r\nStrokeToDeforValue=3.4028234663853E38\r\n", NUM(sys.StrokeToDeforValue), 0.5},
        {"[System]\r\n过载=1.79769313486232E308\r\n", NUM(sys.OverloadFactor),
         std::numeric_limits<double>::max()},
        {"[System]\r\n过载=1.79769313486233E308\r\n", NUM(sys.OverloadFactor), 1.03},
        {"[Curve]\r\n周期=2147483648\r\n", NUM(sys.CurvePeriod), 400},
    };
    // The same records serve all the cases, so a missing or unreadable key must overwrite what an
    // earlier case left: after 1.1 the text "oops" has to bring back 1.03.
    for (const Case &c : cases) {
        writeGbkFile(iniPath(), QString::fromUtf8(c.lines));
        ReadSysParaIni(records);
        EXPECT_EQ(c.field(owned), c.expected) << c.lines;
    }
}

TEST_F(SettingsFileTest, InUseCheckRunsAfterEachSlotFlag)
{
    // The outcome is the smaller of the index read and the index just before the first unused slot
    // among slots 2 to 4. With index 3 and slot 3 unused, the first unused index is 2, so 1 is
    // selected although slot 4 is in use.
    struct Case
    {
        // Counts from 0, while the slot flags below are named from 1: index 3 selects slot 4.
        int index;
        bool slot2, slot3, slot4;
        int expected;
    };
    const Case cases[] = {
        {3, true, true, false, 2},                               // slot 4 not in use
        {2, false, true, true, 0},                               // slot 2 not in use: even though slot 3 is
        {3, true, false, true, 1},                               // stops at the first slot not in use
        {1, true, false, false, 1},                              // before the slots not in use
        {3, true, true, true, 3},   {0, false, false, false, 0}, // slot 1 is never checked
    };
    // Load and deformation sensors follow the same rule, so one table of cases serves both.
    for (const char *section : {"Load", "Defor"}) {
        const QString indexKey = QString(section) == "Load" ? "LoadSensorIndex" : "DeforSensorIndex";
        for (const Case &c : cases) {
            // AddSymbol1 is 0 in all the cases, so index 0 is accepted even though its slot is
            // marked unused; there is nothing lower to fall back to.
            writeGbkFile(iniPath(), QString("[%1]\r\n%2=%3\r\nAddSymbol1=0\r\nAddSymbol2=%4\r\n"
                                            "AddSymbol3=%5\r\nAddSymbol4=%6\r\n")
                                        .arg(section, indexKey)
                                        .arg(c.index)
                                        .arg(int(c.slot2))
                                        .arg(int(c.slot3))
                                        .arg(int(c.slot4)));
            ReadSysParaIni(records);
            const int got =
                QString(section) == "Load" ? owned.sys.LoadSensorIndex : owned.sys.DeforSensorIndex;
            EXPECT_EQ(got, c.expected) << section << " index " << c.index;
        }
    }
}

TEST_F(SettingsFileTest, RangeFullScalesDefaultToWhatTheRecordHoldsWhenRead)
{
    // Slot 2 selected, 3 kN (N display, full scale 3000); 20 mm extensometer.
    writeGbkFile(iniPath(), "[Load]\r\nLoadSensorIndex=1\r\nAddSymbol2=1\r\nMaxLoad2=3\r\n"
                            "[Defor]\r\nDeforSensorIndex=1\r\nAddSymbol2=1\r\nMaxDefor2=20\r\n");
    // Records already derived (a later read): the current content is the default,
    // not the full scale derived from this file.
    owned.sys.LoadFullScale = 1000;
    owned.sys.DeforFullScale = 25;
    ReadSysParaIni(records);
    // The file has no 量程 key, so its default applies. That default is taken from the full scale in
    // the record before the new one is derived, which is why 1000 stands here beside the 3000 two
    // lines below.
    EXPECT_EQ(owned.sys.LoadRangeFullScale, 1000);
    EXPECT_EQ(owned.sys.DeforRangeFullScale, 25);
    EXPECT_EQ(owned.sys.LoadFullScale, 3000);
    EXPECT_EQ(owned.sys.DeforFullScale, 20);

    // Fresh records: range 1 of the selected sensors.
    OwnedRecords fresh;
    ReadSysParaIni(fresh.records());
    EXPECT_EQ(fresh.sys.LoadRangeFullScale, 3000);
    EXPECT_EQ(fresh.sys.DeforRangeFullScale, 20);

    // With the large-deformation pick-up its full scale counts.
    writeGbkFile(iniPath(), "[System]\r\nUseLargeDefor=1\r\nMaxLargeDefor=400\r\n");
    // Again new records: those used above already hold a full scale, and that would serve as the
    // default in place of 400.
    OwnedRecords large;
    ReadSysParaIni(large.records());
    EXPECT_EQ(large.sys.DeforRangeFullScale, 400);
    EXPECT_EQ(large.sys.DeforFullScale, 400);
}

TEST_F(SettingsFileTest, WindowPositionIsSetAsReadAndStoredFromTheWindow)
{
    writeGbkFile(iniPath(), "[布局]\r\n主窗体左=120\r\n主窗体上=-4\r\n");
    int left = -1, top = -1;
    MainWindowLink link;
    // Reading calls setLeft and setTop, writing calls left and top. The link is filled in two
    // stages here, and the first read works without the two getters.
    link.setLeft = [&](int32_t v) { left = v; };
    link.setTop = [&](int32_t v) { top = v; };
    ReadSysParaIni(records, link);
    EXPECT_EQ(left, 120);
    // A negative position is passed on as it is, without being moved to 0.
    EXPECT_EQ(top, -4);

    link.left = [] { return 300; };
    link.top = [] { return 40; };
    // The getters now answer differently from the file, so the stored 300 and 40 can come only
    // from the window.
    ASSERT_TRUE(WriteSysParaIni(records, link));
    IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("布局", "主窗体左", ""), "300");
    EXPECT_EQ(ini.ReadString("布局", "主窗体上", ""), "40");

    // Without the keys the window goes to the top left corner.
    QFile::remove(iniPath());
    ReadSysParaIni(records, link);
    // The variables still held 120 and -4 from the first read, so 0 shows that the setters are
    // called even when the keys are missing.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
}

TEST_F(SettingsFileTest, GlobalWriteGoesThroughTheMainWindowsLinkWhileOneIsSet)
{
    // WriteGlobalSysParaIni takes no arguments and works on the records installed for the whole
    // program, so this object must stay alive until the last call.
    InstalledRecords installed;
    MainWindowLink link;
    link.left = [] { return 250; };
    link.top = [] { return 18; };
    bool withWindow = false;
    {
        // The link is in force until the closing brace. The result of the write is carried out of
        // the block and checked once the link is gone.
        const ScopedValue window(SetMainWindowLink, [&] { return link; });
        withWindow = WriteGlobalSysParaIni();
    }
    ASSERT_TRUE(withWindow);
    EXPECT_EQ(IniFile(iniPath()).ReadString("布局", "主窗体左", ""), "250");
    EXPECT_EQ(IniFile(iniPath()).ReadString("布局", "主窗体上", ""), "18");

    // Once the window is gone a dialog on its own stores position 0.
    ASSERT_TRUE(WriteGlobalSysParaIni());
    EXPECT_EQ(IniFile(iniPath()).ReadString("布局", "主窗体左", ""), "0");
    EXPECT_EQ(IniFile(iniPath()).ReadString("布局", "主窗体上", ""), "0");
}

// The keys of a file created by the first write, in the writer's order, with
// the values a start without a file gives.
QStringList newFileKeys(const QString &initialStroke, const QStringList &marks, int left, int top)
{
    // The rows stand in the order in which the writer touches the keys, so Step, System and Load
    // come up more than once. A new key goes to the end of its section, and groupedBySection
    // brings this list into the same form before the comparison.
    QStringList k;
    auto sec = [&](const QString &section, const QStringList &pairs) {
        for (const QString &p : pairs)
            k << section + "/" + p;
    };
    // A float field is written with the digits of its widened value, hence not 0.1.
    sec("Step", {"fAcSpeed=0.100000001490116"});
    sec("System", {"nCtrlPeriod=50"});
    sec("Step", {"fVoSpeed=10"});
    // ProLoadToLu and SpringProLoadRate both default to 0.005; the first is a double and keeps its
    // short text, the second is a float and shows 0.00499999988824129.
    sec("System", {"MaxDeforToLu=0",
                   "ProLoadToLu=0.005",
                   "SysErrorToLu=0",
                   "StrokeToDeforValue=0.5",
                   "SpringTCMode=2",
                   "SpringProLoadRate=0.00499999988824129",
                   "StrokeRepair=0",
                   "InitialStroke=" + initialStroke,
                   "权限管理=1",
                   "数值修约=1",
                   "修改数据=0",
                   "过载=1.03",
                   "fRunLoadValue=20",
                   "bRunLoadValue=0",
                   "ftmpLoadTarget=100",
                   "btmpLoadTarget=0",
                   "fUnloadRate=10",
                   "bUnloadRate=0",
                   "拉压试验=1",
                   "数据板类型=1",
                   "AutoZeroStroke=0",
                   "SaveLoadRange=0",
                   "SaveDeforRange=0",
                   "SaveLoadRangeIndex=0",
                   "SaveDeforRangeIndex=0",
                   "bAutoRunByValue=0",
                   "fAutoRunByValue=0",
                   "bShiftToNext=0",
                   "bShiftToDataPanel=0",
                   "bOldTensionStandard=0",
                   "bSimpleTensionStandard=0",
                   "bReHeTensionStandard=0",
                   "bPaperboxCompressStandard=0",
                   "LockInterfaceForTest=1",
                   "LockInterfaceForUpDownReset=1"});
    sec("Curve", {"周期=400", "高速=50", "时间坐标=600", "MaxStroke=100", "坐标自适应=1", "自适应方式=0",
                  "bHaveDrawCurveLoad=0", "fDrawCurveLoad=0", "应力应变=0"});
    // An empty text is still written, as a key with nothing after the equals sign.
    sec("System", {"bTelecontrol=0", "bCurveCutSpine=0", "bCurveSlipMean=0", "bCurveInter=0",
                   "SlippageStroke=0", "bSendNetData=0", "strIPAddr="});
    sec("Load", {"LoadSensorIndex=0"});
    // Here i counts from 1, as the key names do, unlike in readKeys.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        sec("Load",
            {"MaxLoad" + n + "=600", "FilterData" + n + "=10", "AddSymbol" + n + (i == 1 ? "=1" : "=0"),
             "Amplify" + n + "_1=0", "SelRange" + n + "=3"});
        // The six upward factors of a slot come before its six downward ones; merging the two
        // loops would change the expected order.
        for (int r = 1; r <= 6; ++r)
            sec("Load", {"UpAdjust" + n + "_" + QString::number(r) + "=10000"});
        for (int r = 1; r <= 6; ++r)
            sec("Load", {"DownAdjust" + n + "_" + QString::number(r) + "=10000"});
    }
    sec("Load", {"拉硬件零点=128", "压硬件零点=128"});
    for (int r = 1; r <= 6; ++r)
        sec("Load", {"拉软件零点" + QString::number(r) + "=0"});
    for (int r = 1; r <= 6; ++r)
        sec("Load", {"压软件零点" + QString::number(r) + "=0"});
    sec("Defor", {"DeforSensorIndex=0"});
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        sec("Defor",
            {"MaxDefor" + n + "=50", "FilterData" + n + "=10", "AddSymbol" + n + (i == 1 ? "=1" : "=0"),
             "Range" + n + "_1=50", "Amplify" + n + "_1=0", "SelRange" + n + "=3"});
        for (int r = 1; r <= 4; ++r)
            sec("Defor", {"Adjust" + n + "_" + QString::number(r) + "=10000"});
    }
    sec("Defor", {"硬件零点=128", "软件零点1=0", "软件零点2=0", "软件零点3=0", "软件零点4=0"});
    sec("初始化", {"DA1=0", "DA2=0"});
    // 量程 has no fixed default: 600 here and 50 in the next section are the full scales of the
    // default sensors.
    sec("力档位", {"延时=50", "条件=98", "量程=600", "档位=1", "自动换档=0"});
    sec("变形档位", {"量程=50", "档位=1", "自动换档=0"});
    sec("显示", {"周期=400", "力精度=1", "力精度自动=1", "变形精度=1", "变形精度自动=1", "位移精度=2",
                 "位移精度自动=1"});
    sec("破型判断", {"有效=1", "起始点=20", "方式=1", "条件1=20", "条件3=2", "条件2=80"});
    // Three controllers share one set of defaults; StepPID differs and follows on its own.
    for (const char *pid : {"位移PID", "负荷PID", "变形PID"})
        sec(pid, {"P=1", "I=0", "D=0", "IOff=0", "IFull=50"});
    sec("StepPID", {"P=0.2", "I=0.01", "D=0"});
    // The position in this list is the number passed to markChecked, so the order must not change.
    // These keys have no row in readKeys.
    const char *markKeys[] = {"PmChecked", "PeHChecked", "PeLChecked", "PpChecked",
                              "PtChecked", "PeChecked",  "P1Checked",  "P2Checked"};
    // marks must hold eight entries, one for each key above.
    for (int i = 0; i < 8; ++i)
        sec("分析", {QString(markKeys[i]) + "=" + marks[i]});
    sec("分析", {"弹模计算=1", "弹模第1点=10", "弹模第2点=60", "上屈服判定=45", "最大力判定=15", "ReH阀值=20",
                 "Rp=0.2", "Rp1=0.1", "Rt=10", "A间隔=0.5", "A结束=70"});
    sec("报表", {"Left=5",
                 "Top=5",
                 "Width=320",
                 "Height=260",
                 "标题=",
                 "副标题=",
                 "Pm=1",
                 "PeH=0",
                 "PeL=0",
                 "Pp=0",
                 "Pt=0",
                 "E=0",
                 "A=0",
                 "Z=0",
                 "曲线打印=0",
                 "X轴间距=0.5",
                 "Y轴间距=10",
                 "TypeForSingle=1",
                 "TypeForTestData=1",
                 "OfficePrintCurve=0"});
    // AutoTakeDeforToStroke comes after 力值达到 here, although readKeys lists it earlier. Order
    // matters in this list, because the file is compared line by line.
    sec("拉伸试验", {"预紧速度=5", "等速应力=100", "屈服保持点=200", "是否自动切换引伸计=1",
                     "IndexOfAutoTakeDefor=0", "变形达到=6", "力值达到=100", "AutoTakeDeforToStroke=1",
                     "是否自动分离=1", "自动分离方式=1", "分离后变形=10", "分离后位移=5", "分离速度=20"});
    sec("Stroke", {"StrokePerPulse=0.0001", "StrokeRateSoftwareAdjust=1"});
    // The window position comes from the link's getters, or is 0 when there is no window.
    sec("布局", {"主窗体左=" + QString::number(left), "主窗体上=" + QString::number(top)});
    sec("TestData", {"nTensionSampleFormTypeIndex=0", "nCompressionSampleFormTypeIndex=0"});
    sec("MetalsCupping", {"AdjustToStroke=0", "AdjustToSpeed=5", "AdjustZeroDelta=0", "Type=0"});
    return k;
}

TEST_F(SettingsFileTest, FirstWriteCreatesExactlyTheWriterKeysInOrder)
{
    startUp();
    MainWindowLink link;
    link.left = [] { return 12; };
    link.top = [] { return 34; };
    // The stroke shown by the window takes the place of the field InitialStroke. As a widened
    // float, 12.3 is written as 12.3000001907349.
    link.strokeValue = [] { return double(12.3f); };
    // Marks 1 and 6 are off, which matches the two "0" entries in the list handed to newFileKeys
    // below.
    link.markChecked = [](int i) { return i != 1 && i != 6; };
    ASSERT_TRUE(WriteSysParaIni(records, link));
    const QString text = iniText();
    // Compares the complete list, so an additional, missing or displaced key fails the test, not
    // just a wrong value.
    EXPECT_TRUE(sameLines(
        iniKeyLines(text),
        groupedBySection(newFileKeys("12.3000001907349", {"1", "0", "1", "1", "1", "1", "0", "1"}, 12, 34))));
    // fVoSpeed is written after nCtrlPeriod and still stands under the first Step header: a later
    // key joins its existing section and does not open a second one.
    EXPECT_TRUE(text.startsWith("[Step]\r\nfAcSpeed=0.100000001490116\r\nfVoSpeed=10\r\n"
                                "[System]\r\nnCtrlPeriod=50\r\nMaxDeforToLu=0\r\n"));
    EXPECT_TRUE(messages.texts().isEmpty());

    // Without a main window: the field InitialStroke, checked marks, position 0.
    QFile::remove(iniPath());
    // The file was removed first, because existing keys keep their places and the order would then
    // not show what a first write does.
    owned.sys.InitialStroke = 2.5;
    ASSERT_TRUE(WriteSysParaIni(records));
    EXPECT_TRUE(
        sameLines(iniKeyLines(iniText()), groupedBySection(newFileKeys("2.5", QStringList(8, "1"), 0, 0))));
}

TEST_F(SettingsFileTest, FloatFieldsAreWrittenWithTheirOwnDigitsAndReadBackEqual)
{
    startUp();
    // Most of these values have no exact binary form, so their widened text is long. The 0.5 of
    // the axis interval is exact and stays short.
    owned.test->fAcSpeed = 0.1f;
    owned.test->fVoSpeed = 0.7f;
    owned.sys.SysErrorToLu = 0.3f;
    owned.sys.AdjustToSpeed = 2.2f;
    owned.xAxisInterval = 0.5f;
    owned.yAxisInterval = 1.1f;
    owned.sys.ProLoadToLu = 0.1; // a double: its shortest text
    ASSERT_TRUE(WriteSysParaIni(records));
    IniFile ini(iniPath());
    // Read as text, since reading as a number would hide how many digits were written.
    EXPECT_EQ(ini.ReadString("Step", "fAcSpeed", ""), "0.100000001490116");
    EXPECT_EQ(ini.ReadString("Step", "fVoSpeed", ""), "0.699999988079071");
    EXPECT_EQ(ini.ReadString("System", "SysErrorToLu", ""), "0.300000011920929");
    EXPECT_EQ(ini.ReadString("MetalsCupping", "AdjustToSpeed", ""), "2.20000004768372");
    EXPECT_EQ(ini.ReadString("报表", "X轴间距", ""), "0.5");
    EXPECT_EQ(ini.ReadString("报表", "Y轴间距", ""), "1.10000002384186");
    EXPECT_EQ(ini.ReadString("System", "ProLoadToLu", ""), "0.1");

    OwnedRecords back;
    ReadSysParaIni(back.records());
    // Exact equality is right here: nine significant digits are enough to recover a float, and
    // fifteen are written.
    EXPECT_EQ(back.test->fAcSpeed, 0.1f);
    EXPECT_EQ(back.test->fVoSpeed, 0.7f);
    EXPECT_EQ(back.sys.SysErrorToLu, 0.3f);
    EXPECT_EQ(back.sys.AdjustToSpeed, 2.2f);
    EXPECT_EQ(back.yAxisInterval, 1.1f);
}

TEST_F(SettingsFileTest, SensorIndexAndGainsAreWrittenAsFloatText)
{
    startUp();
    // Slots 2 and 3 must be in use, or the next read would pull index 2 down to 0 and the final
    // check would fail.
    owned.sys.LoadSensor[1].AddSymbol = true;
    owned.sys.LoadSensor[2].AddSymbol = true;
    owned.sys.LoadSensorIndex = 2;
    owned.sys.LoadSensor[2].Amplify = 1;
    ASSERT_TRUE(WriteSysParaIni(records));
    const QStringList lines = iniKeyLines(iniText());
    // A whole number in float form has no decimal point, so the integer reader, which refuses 2.5,
    // still accepts it.
    EXPECT_TRUE(lines.contains("Load/LoadSensorIndex=2"));
    EXPECT_TRUE(lines.contains("Load/Amplify3_1=1"));
    OwnedRecords back;
    ReadSysParaIni(back.records());
    EXPECT_EQ(back.sys.LoadSensorIndex, 2);
    EXPECT_EQ(back.sys.LoadSensor[2].Amplify, 1);
}

TEST_F(SettingsFileTest, KeysKovraTestNeverWritesSurviveItsWrites)
{
    const QString foreign = "[System]\r\n"
                            "MachineType=5\r\n"
                            "CardType=4\r\n"
                            "Title=弹簧机\r\n"
                            "CurrentProgram=压簧\r\n"
                            "PulseMode=1\r\n"
                            "MaxLargeDefor=800\r\n"
                            "[Ctrol]\r\n"
                            "最大位移速度=250\r\n"
                            "[TestMethod]\r\n"
                            "Peel=0\r\n"
                            "[COMPRESS_Templates]\r\n"
                            "ReportCount=1\r\n"
                            "Template1=压缩.frf\r\n"
                            "[ComplexReport]\r\n"
                            "Curve=3\r\n";
    writeGbkFile(iniPath(), foreign);
    startUp();
    // Shows that the start-up did take in the foreign value before the field is changed.
    EXPECT_EQ(owned.sys.MachineType, 5);
    owned.sys.MachineType = 0; // changed in memory: still not written
    owned.sys.Peel = true;
    // Repeated writes must neither drop a foreign line nor add a second copy of one.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(WriteSysParaIni(records));
    const QStringList lines = iniKeyLines(iniText());
    for (const char *kept :
         {"System/MachineType=5", "System/CardType=4", "System/Title=弹簧机", "System/CurrentProgram=压簧",
          "System/PulseMode=1", "System/MaxLargeDefor=800", "Ctrol/最大位移速度=250", "TestMethod/Peel=0",
          "COMPRESS_Templates/ReportCount=1", "COMPRESS_Templates/Template1=压缩.frf",
          "ComplexReport/Curve=3"})
        EXPECT_TRUE(lines.contains(kept)) << kept;
    // New keys of a section go to its end: the foreign keys lead section System.
    EXPECT_EQ(lines.first(), "System/MachineType=5");
    // One line is left after three writes, and it holds the file's 5 and not the 0 in memory.
    EXPECT_EQ(lines.count("System/MachineType=5"), 1);
}

TEST_F(SettingsFileTest, WriteReturnsWorkingCalibrationToTheSelectedSlots)
{
    startUp();
    // The Cur arrays are working copies of the selected slot. With index 0 selected, the write
    // copies them back to slot 1, so element 4 ends up in UpAdjust1_5.
    owned.sys.CurUpAdjust[4] = 10234; // a calibration of range 5
    owned.sys.CurDownAdjust[0] = 9876;
    owned.sys.CurDeforAdjust[3] = 10050;
    ASSERT_TRUE(WriteSysParaIni(records));
    IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadInteger("Load", "UpAdjust1_5", 0), 10234);
    // The neighbouring factor keeps its default, so the copy is not shifted by one.
    EXPECT_EQ(ini.ReadInteger("Load", "UpAdjust1_6", 0), 10000);
    EXPECT_EQ(ini.ReadInteger("Load", "DownAdjust1_1", 0), 9876);
    EXPECT_EQ(ini.ReadInteger("Defor", "Adjust1_4", 0), 10050);
    OwnedRecords back;
    ReadSysParaIni(back.records());
    // The next read fills the slot from the file and then the working copy from the slot, which
    // closes the circle.
    EXPECT_EQ(back.sys.CurUpAdjust[4], 10234);
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheFileAndSaysSo)
{
    writeGbkFile(iniPath(), "[System]\r\nnCtrlPeriod=20\r\n");
    startUp();
    // Differs from the 20 in the file, so the last check can tell whether anything was written.
    owned.sys.nCtrlPeriod = 40;
    // The file cannot be replaced while a directory stands in the way of its
    // temporary twin; simplest: point the installation at a missing folder.
    TempInstallFolder elsewhere;
    // Creating elsewhere made it the installation folder; with the folder itself removed, the
    // write has no place to put its file.
    QDir(elsewhere.path("")).removeRecursively();
    EXPECT_FALSE(WriteSysParaIni(records));
    // Exactly one message is expected, and the test must stop here if there is none, because the
    // next lines use the first entry.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("Unable to write to "));
    EXPECT_TRUE(messages.shown[0].text.contains("KovraTest.ini"));
    // iniPath still names the file in the fixture's folder, which has to be as it was.
    EXPECT_EQ(IniFile(iniPath()).ReadInteger("System", "nCtrlPeriod", 0), 20);
}

TEST_F(SettingsFileTest, PlainDebugPasswordIsStoredAsADigestOnce)
{
    writeGbkFile(iniPath(), "[System]\r\nDebugPassword=2718\r\n");
    ReadSysParaIni(records);
    // The read itself replaces the plain value in the file; no call of the writer is needed for
    // it.
    const QString stored = IniFile(iniPath()).ReadString("System", "DebugPassword", "");
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_NE(stored, "2718");
    EXPECT_FALSE(iniKeyLines(iniText()).contains("System/DebugPassword=2718"));
    // The record takes the digest as well, so the plain text is kept neither on disk nor in the
    // record.
    EXPECT_EQ(owned.sys.DebugPassword, stored);
    EXPECT_TRUE(CheckPassword("2718", owned.sys.DebugPassword));
    EXPECT_FALSE(CheckPassword("846", owned.sys.DebugPassword));

    // The next start reads the digest as it is.
    OwnedRecords again;
    ReadSysParaIni(again.records());
    // Hashing again would draw a new salt and give another text, so equality proves that the
    // digest was left alone.
    EXPECT_EQ(again.sys.DebugPassword, stored);
    EXPECT_EQ(IniFile(iniPath()).ReadString("System", "DebugPassword", ""), stored);

    // The settings writer never writes the key.
    ASSERT_TRUE(WriteSysParaIni(again.records()));
    EXPECT_EQ(IniFile(iniPath()).ReadString("System", "DebugPassword", ""), stored);
}

// A digest's salt and hexadecimal are random: digits of the plain password
// may occur in them, and such a digest is still a digest.
TEST_F(SettingsFileTest, DigestHoldingThePlainDigitsIsKeptAsItIs)
{
    // Sixteen bytes whose hexadecimal text repeats 2718 eight times, so a search for the plain
    // digits in the stored text would find them.
    const QByteArray salt = QByteArray::fromHex("27182718271827182718271827182718");
    const QString digest =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "2718", salt, 1, 32).toHex();
    // Built by hand in the stored form: scheme, iteration count, salt and digest, separated by
    // dollar signs. CheckPassword takes the count from the text, so one iteration is enough here.
    const QString stored = "pbkdf2-sha256$1$" + salt.toHex() + '$' + digest;
    writeGbkFile(iniPath(), "[System]\r\nDebugPassword=" + stored + "\r\n");
    ReadSysParaIni(records);
    EXPECT_EQ(IniFile(iniPath()).ReadString("System", "DebugPassword", ""), stored);
    EXPECT_FALSE(iniKeyLines(iniText()).contains("System/DebugPassword=2718"));
    EXPECT_EQ(owned.sys.DebugPassword, stored);
    EXPECT_TRUE(CheckPassword("2718", owned.sys.DebugPassword));
}

TEST_F(SettingsFileTest, MissingDebugPasswordIsTheBuiltInOneAndAddsNoKey)
{
    writeGbkFile(iniPath(), "[System]\r\nMachineType=0\r\n");
    ReadSysParaIni(records);
    EXPECT_TRUE(CheckPassword("846", owned.sys.DebugPassword));
    // The missing key stands for the built-in password, not for an empty one that would let an
    // empty entry match.
    EXPECT_FALSE(CheckPassword("", owned.sys.DebugPassword));
    // A plain value in the file is replaced by a digest, but a missing one is not filled in.
    EXPECT_FALSE(IniFile(iniPath()).ValueExists("System", "DebugPassword"));
}

TEST(AdjustAfterSettingsRead, BoundsPeriodsAndStepperSpeeds)
{
    // The first four values go into the records before the call; the ones starting with exp are
    // what must be there afterwards.
    struct Case
    {
        int32_t ctrlPeriod;
        float acSpeed, voSpeed;
        int32_t machineType;
        int32_t expPeriod;
        float expAc, expVo;
        int32_t expDirection;
    };
    // A comparison with NaN is false, so a test for "zero or less" would let it through; the
    // condition has to be "not above 0".
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The period is bounded before the acceleration is judged by it: 1000 first becomes 10, so
    // fAcSpeed keeps 0.5, while 999 stands and resets fAcSpeed to 0.1. For fVoSpeed both 0 and 100
    // are still allowed, and values outside give 10. Machine types 2, 3 and 5 set the load
    // direction to 1; the other types listed leave it alone.
    const Case cases[] = {
        {50, 0.5f, 20, 0, 50, 0.5f, 20, 2}, // in range: unchanged
        {1, 0.5f, 20, 1, 10, 0.5f, 20, 2},  // 1 ms or less
        {0, 0.5f, 20, 4, 10, 0.5f, 20, 2},  // would divide by zero in the tick
        {-5, 0.5f, 20, 6, 10, 0.5f, 20, 2},
        {2, 0.5f, 20, 7, 2, 0.5f, 20, 2},
        {999, 0.5f, 20, 0, 999, 0.1f, 20, 2}, // 100 ms or more: fAcSpeed reset
        {1000, 0.5f, 20, 0, 10, 0.5f, 20, 2}, // 1000 ms or more
        {99, 0.5f, 20, 0, 99, 0.5f, 20, 2},
        {100, 0.5f, 20, 0, 100, 0.1f, 20, 2},
        {50, 0, 20, 0, 50, 0.1f, 20, 2}, // not above 0
        {50, -1, 20, 0, 50, 0.1f, 20, 2},
        {50, nan, 20, 0, 50, 0.1f, 20, 2},
        {50, std::numeric_limits<float>::infinity(), 20, 0, 50, 0.1f, 20, 2}, // not finite
        {50, 0.5f, -0.5f, 0, 50, 0.5f, 10, 2},                                // below 0
        {50, 0.5f, 100, 0, 50, 0.5f, 100, 2},
        {50, 0.5f, 100.5f, 0, 50, 0.5f, 10, 2}, // above 100
        {50, 0.5f, 0, 2, 50, 0.5f, 0, 1},       // hydraulic: tension
        {50, 0.5f, 0, 3, 50, 0.5f, 0, 1},
        {50, 0.5f, 0, 5, 50, 0.5f, 0, 1}, // spring machine
    };
    for (const Case &c : cases) {
        SYSPARA sys;
        auto test = std::make_unique<TESTPARAMETER>();
        sys.SamplePeriod = 0;
        sys.nCtrlPeriod = c.ctrlPeriod;
        sys.MachineType = c.machineType;
        // Starts at 2 so that a change to 1 can be seen.
        sys.LoadDirection = 2;
        test->fAcSpeed = c.acSpeed;
        test->fVoSpeed = c.voSpeed;
        // Both speeds start above 0, because the call has to clear them.
        test->fInitSpeed = 3;
        test->fTargetSpeed = 60;
        AdjustAfterSettingsRead(sys, *test);
        // ReadSysParaIni leaves this field as the file gives it, as the hand-made file shows; the
        // value 2 is set in this later step.
        EXPECT_EQ(sys.SamplePeriod, 2);
        EXPECT_EQ(sys.nCtrlPeriod, c.expPeriod) << c.ctrlPeriod;
        EXPECT_EQ(test->fAcSpeed, c.expAc) << c.ctrlPeriod << " " << c.acSpeed;
        EXPECT_EQ(test->fVoSpeed, c.expVo) << c.voSpeed;
        EXPECT_EQ(test->fInitSpeed, 0);
        EXPECT_EQ(test->fTargetSpeed, 0);
        EXPECT_EQ(sys.LoadDirection, c.expDirection) << c.machineType;
    }
}

TEST_F(SettingsFileTest, ALongLineIsReadOnceAndEveryKeyStillComesRight)
{
    // A value line of several megabytes before the keys (a pasted log, a
    // damaged file); every key lookup used to parse it again.
    const QString longLine = "Note=" + QString(8 * 1024 * 1024, QLatin1Char('x')) + "\r\n";
    // One wanted key follows the long line in the same section and another stands in a later one,
    // so the parser must find its way past the line.
    writeGbkFile(iniPath(), QString::fromUtf8("[System]\r\n") + longLine +
                                QString::fromUtf8("MachineType=5\r\n[Curve]\r\n周期=300\r\n"));
    ReadSysParaIni(records);
    EXPECT_EQ(owned.sys.MachineType, 5);
    EXPECT_EQ(owned.sys.CurvePeriod, 300);
    // A key that is not in the file still gives its default.
    EXPECT_EQ(owned.sys.nCtrlPeriod, 50);
    // The long value comes back whole, with all 8388608 characters, and is not cut at some buffer
    // size.
    EXPECT_EQ(IniFile(iniPath()).ReadString("System", "Note", "").size(), 8 * 1024 * 1024);
}

TEST_F(SettingsFileTest, ASettingsPathThatIsNoFileGivesTheDefaultsAtOnce)
{
    // A FIFO would block the start-up for ever; the read must not wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    // Shared between the test and the thread, so the promise lives until the later of the two has
    // finished with it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached so that the wait below can time out; a future from std::async would block in its
    // destructor until the read returned.
    std::thread([done, this] {
        ReadSysParaIni(records);
        done->set_value();
    }).detach();
    // Ten seconds are the limit that turns an endless wait into a failed test.
    const bool returned = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Opening the other end of the FIFO releases a read stuck in opening it. With O_NONBLOCK
        // this open fails at once if there is no reader, where a plain one would wait in its turn.
        // Closing it again gives the reader an end of file.
        const int fd = ::open(QFile::encodeName(iniPath()).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        // The thread uses the fixture's records through this, so the test must not return and
        // destroy them while it still runs.
        finished.wait();
    }
    ASSERT_TRUE(returned);
    // A path that is no regular file counts as a missing file, so the defaults apply.
    EXPECT_EQ(owned.sys.nCtrlPeriod, 50);
    EXPECT_EQ(owned.sys.CurvePeriod, 400);
}
