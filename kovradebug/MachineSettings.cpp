#include "kovradebug/MachineSettings.h"

#include "common/CodeTables.h"
#include "common/SettingsFile.h"
#include "platform/IniFile.h"

using namespace SettingsKeys;

KeyTable MachineSettingsKeys(SYSPARA &s)
{
    KeyTable k;
    k.section("System");
    k.add("MachineType", &s.MachineType, 0);
    k.add("CardType", &s.CardType, 2);
    k.text("Title", s.Title, QString());
    k.text("DebugPassword", s.DebugPassword, DefaultDebugPassword).form = Form::Password;
    k.add("CtrlMode", &s.CtrlMode, 0);
    k.add("StrokeToDefor", &s.StrokeToDefor, 0);
    k.add("MotorType", &s.MotorType, 0);
    k.add("PulseMode", &s.PulseMode, 0);
    k.add("MaxLargeDefor", &s.MaxLargeDefor, 100);
    k.add("UseLargeDefor", &s.UseLargeDefor, 0);
    k.add("LargeDeforPrecision", &s.LargeDeforPrecision, 2);
    k.add("LargeDeforType", &s.LargeDeforType, 0);
    k.add("LargeDeforOnePerPulse", &s.LargeDeforOnePerPulse, 0.01);
    k.add("LargeDeforTwoPerPulse", &s.LargeDeforTwoPerPulse, 0.01);
    k.add("LargeDeforStrokeAdjust", &s.LargeDeforStrokeAdjust, 10000);
    k.add("权限管理", &s.RightsManagement, 1);
    k.add("数值修约", &s.NumericRounding, 1);
    k.add("修改数据", &s.AllowModifyData, 1);
    k.add("AutoZeroStroke", &s.AutoZeroStroke, 0);
    k.add("DoubleSpace", &s.DoubleSpace, 0);
    k.add("CompressDefor", &s.CompressDefor, 0);
    k.add("CompressZeroLoad", &s.CompressZeroLoad, 0);
    k.add("RuptureToStop", &s.RuptureToStop, 0);
    k.add("bAreaEffective", &s.bAreaEffective, 1);
    k.add("nAeraPrecision", &s.nAeraPrecision, 2);
    k.add("nAreaEffectiveNumber", &s.nAreaEffectiveNumber, 4);
    k.add("UpDownReverse", &s.UpDownReverse, 0);
    k.add("SlippageStroke", &s.SlippageStroke, 0);

    k.section("Ctrol");
    k.add("最小位移速度", &s.MinStrokeSpeed, 0.005);
    k.add("位移速度档位数", &s.StrokeSpeedSteps, 16);
    k.add("最大位移速度", &s.MaxStrokeSpeed, 500);
    k.add("最小力速度", &s.MinLoadSpeed, 0.005);
    k.add("力速度档位数", &s.LoadSpeedSteps, 16);
    k.add("最大力速度", &s.MaxLoadSpeed, 500);
    k.add("最小变形速度", &s.MinDeforSpeed, 0.005);
    k.add("变形速度档位数", &s.DeforSpeedSteps, 16);
    k.add("最大变形速度", &s.MaxDeforSpeed, 500);

    k.section("Load");
    for (int i = 1; i <= SensorSlotCount; ++i)
        AddLoadSlotKeys(k, s.LoadSensor[i - 1], i);

    // Slot 1's coefficients have always been read as numbers with decimals and
    // truncated; the other slots' as whole numbers.
    k.section("Defor");
    for (int i = 1; i <= SensorSlotCount; ++i)
        AddDeforSlotKeys(k, s.DeforSensor[i - 1], i, i == 1 ? Form::GainAsFloat : Form::Plain);

    k.section("TestMethod");
    for (const TestMethodFlag &flag : TestMethodFlags)
        k.add(flag.key, &(s.*flag.member), 1);

    k.section("Stroke");
    k.add("StrokePerPulse", &s.StrokePerPulse, 0.0001);
    return k;
}

void ReadMachineSettingsFile(const QString &fileName, SYSPARA &sys)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini); // one read of the file for the whole pass
    for (const Entry &e : MachineSettingsKeys(sys).entries)
        ReadEntry(ini, e, false);
}

bool WriteMachineSettingsFile(const QString &fileName, SYSPARA &sys, QString *error)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini);
    bool ok = true;
    for (const Entry &e : MachineSettingsKeys(sys).entries)
        if (!WriteEntry(ini, e)) {
            ok = false;
            break;
        }
    ok = batch.commit() && ok;
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}
