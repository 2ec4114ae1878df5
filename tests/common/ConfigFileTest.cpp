#include "common/ConfigFile.h"

#include "CalibrationLockHolder.h"
#include "SettingsTestSupport.h"
#include "common/Password.h"
#include "platform/MessageBox.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

namespace {

class ConfigFileTest : public SettingsFixture
{
protected:
    void SetUp() override { startUp(); }
    QString config(const QString &name) const { return folder.outside(name); }
};

QStringList keysOnly(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out << l.section('=', 0, 0);
    return out;
}

} // namespace

TEST_F(ConfigFileTest, ExportWritesTheSettingsKeysWithoutTheNetworkLine)
{
    owned.sys.bSendNetData = true;
    owned.sys.strIPAddr = "192.168.1.9";
    ASSERT_TRUE(WriteSysParaIni(records));
    ASSERT_TRUE(ExportConfigFile(config("a.ini"), records));

    QStringList settingsKeys = keysOnly(iniKeyLines(readGbkFile(folder.path("KovraTest.ini"))));
    settingsKeys.removeAll("System/bSendNetData");
    settingsKeys.removeAll("System/strIPAddr");
    const QStringList exported = iniKeyLines(readGbkFile(config("a.ini")));
    EXPECT_TRUE(sameLines(keysOnly(exported), settingsKeys));
    // Same values as the settings file.
    EXPECT_TRUE(exported.contains("Step/fAcSpeed=0.100000001490116"));
    EXPECT_TRUE(exported.contains("Load/MaxLoad1=600"));
}

TEST_F(ConfigFileTest, ExportReturnsWorkingCalibrationAndKeepsForeignKeysOfTheFile)
{
    writeGbkFile(config("b.ini"), "[System]\r\nMachineType=6\r\n[KovraDebug]\r\nSensor=3\r\n");
    owned.sys.CurUpAdjust[2] = 10111;
    ASSERT_TRUE(ExportConfigFile(config("b.ini"), records));
    EXPECT_EQ(owned.sys.LoadSensor[0].UpAdjust[2], 10111);
    IniFile ini(config("b.ini"));
    EXPECT_EQ(ini.ReadInteger("Load", "UpAdjust1_3", 0), 10111);
    EXPECT_EQ(ini.ReadInteger("System", "MachineType", 0), 6);
    EXPECT_EQ(ini.ReadInteger("KovraDebug", "Sensor", 0), 3);
}

TEST_F(ConfigFileTest, ExportThatCannotWriteFailsAndLeavesNoFile)
{
    EXPECT_FALSE(ExportConfigFile(folder.outside("missing/c.ini"), records));
    EXPECT_FALSE(QFileInfo::exists(folder.outside("missing/c.ini")));
}

TEST_F(ConfigFileTest, ImportReadsTheKeysTheFileHolds)
{
    writeGbkFile(config("d.ini"), "[拉伸试验]\r\n力值达到=55\r\n等速应力=bad\r\n"
                                  "[Load]\r\nLoadSensorIndex=1\r\nAddSymbol2=1\r\nMaxLoad2=3\r\n"
                                  "[System]\r\nMachineType=1\r\n数据板类型=7\r\n"
                                  "bOldTensionStandard=0\r\nbPaperboxCompressStandard=1\r\n");
    owned.test->fStressRate = 30;
    owned.sys.CurrentTestType = 3;
    owned.sys.bOldTensionStandard = true;
    owned.sys.bSimpleTensionStandard = true;
    NamedTestType named;
    ASSERT_TRUE(ImportConfigFile(config("d.ini"), records, {}, &named));
    EXPECT_EQ(owned.test->fTakeLoadValue, 55);
    EXPECT_EQ(owned.test->fStressRate, 100); // held but unreadable: the start-up default
    EXPECT_EQ(owned.sys.MachineType, 1);
    // The type and its variants stay with the board shown; the file names them.
    EXPECT_EQ(owned.sys.CurrentTestType, 3);
    EXPECT_TRUE(owned.sys.bOldTensionStandard);
    EXPECT_TRUE(owned.sys.bSimpleTensionStandard);
    EXPECT_FALSE(owned.sys.bPaperboxCompressStandard);
    EXPECT_EQ(named.CurrentTestType, 7);
    EXPECT_FALSE(named.bOldTensionStandard);
    EXPECT_TRUE(named.bSimpleTensionStandard); // not in the file: the records' value
    EXPECT_FALSE(named.bReHeTensionStandard);
    EXPECT_TRUE(named.bPaperboxCompressStandard);
    // The working copies follow the selected slot: 3 kN works in N.
    EXPECT_EQ(owned.sys.LoadSensorIndex, 1);
    EXPECT_EQ(owned.sys.CurMaxLoad, 3);
    EXPECT_EQ(owned.sys.LoadFullScale, 3000);
}

TEST_F(ConfigFileTest, ImportOfAnExportKeepsTheMachineKeysOfTheRecords)
{
    // An export never holds the keys the configuration tool maintains.
    ASSERT_TRUE(ExportConfigFile(config("e.ini"), records));

    // The machine this program was opened for differs from every default.
    owned.sys.MachineType = 0;
    owned.sys.CardType = 5;
    owned.sys.CtrlMode = 2;
    owned.sys.Title = "电子万能机";
    owned.sys.DebugPassword = HashPassword("1357", 1000);
    owned.sys.MotorType = 1;
    owned.sys.UseLargeDefor = true;
    owned.sys.MaxLargeDefor = 700;
    owned.sys.DoubleSpace = true;
    owned.sys.MaxStrokeSpeed = 250;
    owned.sys.Peel = false;
    owned.sys.nAreaEffectiveNumber = 3;
    const QString password = owned.sys.DebugPassword;

    ASSERT_TRUE(ImportConfigFile(config("e.ini"), records));
    EXPECT_EQ(owned.sys.MachineType, 0);
    EXPECT_EQ(owned.sys.CardType, 5);
    EXPECT_EQ(owned.sys.CtrlMode, 2);
    EXPECT_EQ(owned.sys.Title, "电子万能机");
    EXPECT_EQ(owned.sys.DebugPassword, password);
    EXPECT_EQ(owned.sys.MotorType, 1);
    EXPECT_TRUE(owned.sys.UseLargeDefor);
    EXPECT_EQ(owned.sys.MaxLargeDefor, 700);
    EXPECT_EQ(owned.sys.DeforFullScale, 700); // derived with the large-deformation pick-up
    EXPECT_TRUE(owned.sys.DoubleSpace);
    EXPECT_EQ(owned.sys.MaxStrokeSpeed, 250);
    EXPECT_FALSE(owned.sys.Peel);
    EXPECT_EQ(owned.sys.nAreaEffectiveNumber, 3);
}

TEST_F(ConfigFileTest, ImportOfACompleteSettingsFileRestoresTheMachineKeys)
{
    writeGbkFile(config("full.ini"), "[System]\r\nMachineType=7\r\nCardType=0\r\nTitle=杯突\r\n"
                                     "[Ctrol]\r\n最大位移速度=80\r\n[TestMethod]\r\nSpring=0\r\n");
    ASSERT_TRUE(ImportConfigFile(config("full.ini"), records));
    EXPECT_EQ(owned.sys.MachineType, 7);
    EXPECT_EQ(owned.sys.CardType, 0);
    EXPECT_EQ(owned.sys.Title, "杯突");
    EXPECT_EQ(owned.sys.MaxStrokeSpeed, 80);
    EXPECT_FALSE(owned.sys.Spring);
}

TEST_F(ConfigFileTest, ImportLeavesPulseModeAndTheNetworkLine)
{
    owned.sys.PulseMode = 1;
    owned.sys.bSendNetData = true;
    owned.sys.strIPAddr = "10.0.0.2";
    writeGbkFile(config("f.ini"), "[System]\r\nPulseMode=0\r\nbSendNetData=0\r\nstrIPAddr=10.9.9.9\r\n");
    ASSERT_TRUE(ImportConfigFile(config("f.ini"), records));
    EXPECT_EQ(owned.sys.PulseMode, 1);
    EXPECT_TRUE(owned.sys.bSendNetData);
    EXPECT_EQ(owned.sys.strIPAddr, "10.0.0.2");
}

TEST_F(ConfigFileTest, ImportedPeriodsAndSpeedsAreBoundedForTheTick)
{
    owned.test->fInitSpeed = 5;
    owned.test->fTargetSpeed = 80;
    writeGbkFile(config("g.ini"), "[Step]\r\nfAcSpeed=0\r\nfVoSpeed=500\r\n"
                                  "[System]\r\nnCtrlPeriod=0\r\n采样=0\r\nMachineType=3\r\n拉压试验=2\r\n");
    ASSERT_TRUE(ImportConfigFile(config("g.ini"), records));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 10);
    EXPECT_EQ(owned.sys.SamplePeriod, 2);
    EXPECT_EQ(owned.test->fAcSpeed, 0.1f);
    EXPECT_EQ(owned.test->fVoSpeed, 10);
    EXPECT_EQ(owned.test->fInitSpeed, 0);
    EXPECT_EQ(owned.test->fTargetSpeed, 0);
    EXPECT_EQ(owned.sys.LoadDirection, 1); // hydraulic machine

    writeGbkFile(config("h.ini"), "[System]\r\nnCtrlPeriod=200\r\n[Step]\r\nfAcSpeed=0.5\r\n");
    ASSERT_TRUE(ImportConfigFile(config("h.ini"), records));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 200);
    EXPECT_EQ(owned.test->fAcSpeed, 0.1f); // a control period of 100 ms or more
}

TEST_F(ConfigFileTest, ImportMovesTheMainWindowOnlyToAStoredPosition)
{
    std::optional<int> left, top;
    MainWindowLink link;
    link.setLeft = [&](int32_t v) { left = v; };
    link.setTop = [&](int32_t v) { top = v; };
    writeGbkFile(config("i.ini"), "[布局]\r\n主窗体左=64\r\n主窗体上=48\r\n");
    ASSERT_TRUE(ImportConfigFile(config("i.ini"), records, link));
    EXPECT_EQ(left, 64);
    EXPECT_EQ(top, 48);

    left.reset();
    top.reset();
    writeGbkFile(config("j.ini"), "[System]\r\nMachineType=2\r\n");
    ASSERT_TRUE(ImportConfigFile(config("j.ini"), records, link));
    EXPECT_FALSE(left.has_value());
    EXPECT_FALSE(top.has_value());
}

TEST_F(ConfigFileTest, ImportConvertsAPlainPasswordWithoutTouchingTheFile)
{
    writeGbkFile(config("k.ini"), "[System]\r\nDebugPassword=9999\r\n");
    ASSERT_TRUE(ImportConfigFile(config("k.ini"), records));
    EXPECT_TRUE(IsHashedPassword(owned.sys.DebugPassword));
    EXPECT_TRUE(CheckPassword("9999", owned.sys.DebugPassword));
    EXPECT_EQ(IniFile(config("k.ini")).ReadString("System", "DebugPassword", ""), "9999");
}

TEST_F(ConfigFileTest, ImportOfAFileThatCannotBeReadChangesNothing)
{
    owned.sys.nCtrlPeriod = 40;
    EXPECT_FALSE(ImportConfigFile(config("none.ini"), records));
    QDir().mkpath(config("dir.ini"));
    EXPECT_FALSE(ImportConfigFile(config("dir.ini"), records));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 40);
}

// The import and the start-up read write the running records as one hand-over
// under the calibration lock: while a conversion holds it, they wait.
TEST_F(ConfigFileTest, ImportAndSettingsReadWaitForTheConversionInProgress)
{
    ASSERT_TRUE(ExportConfigFile(config("lock.cfg"), records));
    {
        CalibrationLockHolder conversion;
        ASSERT_TRUE(ImportConfigFile(config("lock.cfg"), records));
        EXPECT_TRUE(conversion.released.load()) << "the import did not wait for the conversion";
    }
    {
        CalibrationLockHolder conversion;
        ReadSysParaIni(records);
        EXPECT_TRUE(conversion.released.load()) << "the settings read did not wait for the conversion";
    }
}
