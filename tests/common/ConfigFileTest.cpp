/*
 * Checks the export of the running records to a configuration file and the import of such a file
 * into them. Each test starts from a fresh start-up, changes fields in `owned`, writes or exports
 * a file, calls the import or export through `records` and compares the fields afterwards. An
 * import takes the ordinary keys a file holds, but the machine's own keys stay as they are in the
 * records. The test type, load direction and ranges are not applied either: they come back in a
 * NamedTestType for the caller to act on. The last test checks that writing the records waits for
 * the calibration lock.
 */
#include "common/ConfigFile.h"

#include "CalibrationLockHolder.h"
#include "SettingsTestSupport.h"
#include "common/CodeTables.h"
#include "common/Password.h"
#include "common/SettingsKeys.h"
#include "platform/MessageBox.h"

#include <QFileInfo>
#include <QVariant>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

// Runs the start-up before each test, so the records hold start-up values that a test then
// changes. Files named through config() are kept apart from KovraTest.ini, which is reached with
// folder.path().
class ConfigFileTest : public SettingsFixture
{
protected:
    void SetUp() override { startUp(); }
    QString config(const QString &name) const { return folder.outside(name); }
};

// Cuts each line at its first '=', so "Load/MaxLoad1=600" becomes "Load/MaxLoad1" and two files
// can be compared by the keys they hold, whatever the values.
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
    // Both network fields hold real values, so their absence from the export cannot come from
    // their being unset.
    owned.sys.bSendNetData = true;
    owned.sys.strIPAddr = "192.168.1.9";
    ASSERT_TRUE(WriteSysParaIni(records));
    ASSERT_TRUE(ExportConfigFile(config("a.ini"), records));

    QStringList settingsKeys = keysOnly(iniKeyLines(readGbkFile(folder.path("KovraTest.ini"))));
    // After these two keys are taken out, the lists have to match in both directions: a key
    // missing from the export fails as much as an extra one.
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
    // CurUpAdjust is the working copy of the selected sensor's calibration. The export first
    // returns it to the sensor's slot and then writes it. Slots and points count from 0 in memory
    // and from 1 in the keys, so point 2 of slot 0 becomes UpAdjust1_3.
    owned.sys.CurUpAdjust[2] = 10111;
    ASSERT_TRUE(ExportConfigFile(config("b.ini"), records));
    EXPECT_EQ(owned.sys.LoadSensor[0].UpAdjust[2], 10111);
    IniFile ini(config("b.ini"));
    EXPECT_EQ(ini.ReadInteger("Load", "UpAdjust1_3", 0), 10111);
    // The 6 was in the file before and differs from what an export of the records would be
    // expected to touch: MachineType is not among the keys an export writes, so the old line
    // stays.
    EXPECT_EQ(ini.ReadInteger("System", "MachineType", 0), 6);
    EXPECT_EQ(ini.ReadInteger("KovraDebug", "Sensor", 0), 3);
}

TEST_F(ConfigFileTest, ExportThatCannotWriteFailsAndLeavesNoFile)
{
    // The parent folder does not exist, and the export must report that instead of creating the
    // folder.
    EXPECT_FALSE(ExportConfigFile(folder.outside("missing/c.ini"), records));
    EXPECT_FALSE(QFileInfo::exists(folder.outside("missing/c.ini")));
}

TEST_F(ConfigFileTest, ImportReadsTheKeysTheFileHolds)
{
    // The file mixes the kinds of key an import treats differently: a readable value, an
    // unreadable one, a change of force sensor, the machine's own type, and the test type with two
    // of its variants.
    writeGbkFile(config("d.ini"), "[拉伸试验]\r\n力值达到=55\r\n等速应力=bad\r\n"
                                  "[Load]\r\nLoadSensorIndex=1\r\nAddSymbol2=1\r\nMaxLoad2=3\r\n"
                                  "[System]\r\nMachineType=1\r\n数据板类型=7\r\n"
                                  "bOldTensionStandard=0\r\nbPaperboxCompressStandard=1\r\n");
    // 30 differs from the start-up default of 100, so the check below can tell a value reset to
    // its default from one left alone.
    owned.test->fStressRate = 30;
    owned.sys.CurrentTestType = 3;
    owned.sys.bOldTensionStandard = true;
    owned.sys.bSimpleTensionStandard = true;
    const int32_t machineType = owned.sys.MachineType;
    // If the machine type were 1 already, the same number as in the file, the check that the
    // import leaves it would prove nothing.
    ASSERT_NE(machineType, 1);
    NamedTestType named;
    ASSERT_TRUE(ImportConfigFile(config("d.ini"), records, {}, &named));
    EXPECT_EQ(owned.test->fTakeLoadValue, 55);
    EXPECT_EQ(owned.test->fStressRate, 100);       // held but unreadable: the start-up default
    EXPECT_EQ(owned.sys.MachineType, machineType); // the machine's own key
    // The type and its variants stay with the board shown; the file names them.
    EXPECT_EQ(owned.sys.CurrentTestType, 3);
    EXPECT_TRUE(owned.sys.bOldTensionStandard);
    EXPECT_TRUE(owned.sys.bSimpleTensionStandard);
    EXPECT_FALSE(owned.sys.bPaperboxCompressStandard);
    // Each of these takes the file's value where it has the key and the record's otherwise. The
    // type in force stays 3 while the named one is 7; the old standard stays on in the records but
    // is named as off.
    EXPECT_EQ(named.CurrentTestType, 7);
    EXPECT_FALSE(named.bOldTensionStandard);
    EXPECT_TRUE(named.bSimpleTensionStandard); // not in the file: the records' value
    EXPECT_FALSE(named.bReHeTensionStandard);
    EXPECT_TRUE(named.bPaperboxCompressStandard);
    // The working copies follow the selected slot: 3 kN works in N.
    EXPECT_EQ(owned.sys.LoadSensorIndex, 1);
    // The index counts from 0 and the key suffix from 1, so LoadSensorIndex=1 selects the slot
    // filled by MaxLoad2=3. The full scale is then 3 x 1000 = 3000.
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
    // Kept as the stored text, so the check below compares the field itself and not merely whether
    // the old password still opens it.
    const QString password = owned.sys.DebugPassword;

    // The file was written before the changes above, so a field that the import reset to a default
    // would differ from the value expected here.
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

// Another installation's KovraTest.ini: the keys only the configuration tool
// writes stay those of the machine this program was opened for; the keys
// KovraTest writes itself, and the rest of the file, are read.
TEST_F(ConfigFileTest, ImportOfACompleteSettingsFileKeepsTheMachineKeys)
{
    using SettingsKeys::MachineKey;
    // Throws for an unknown key, so a row renamed in the table ends the test with its name. The
    // result refers to a row of MachineKeys(), and `kept` stores its address, so those rows must
    // outlive the call.
    const auto machineKey = [](const char *section, const char *key) -> const MachineKey & {
        for (const MachineKey &m : SettingsKeys::MachineKeys())
            if (qstrcmp(m.section, section) == 0 && qstrcmp(m.key, key) == 0)
                return m;
        throw std::logic_error(std::string("no machine key ") + key);
    };
    // The field's value as text, and another value in the file's form.
    const auto valueOf = [this](const MachineKey &m) {
        // `field` is a variant of member pointers, one alternative per field type, and visit()
        // reads the record through whichever it holds. A bool is written as 1 or 0, as in the
        // settings file, because QVariant would give "true" or "false".
        return std::visit(
            [this](auto member) {
                const auto v = owned.sys.*member;
                if constexpr (std::is_same_v<std::remove_cv_t<decltype(v)>, bool>)
                    return QString(v ? "1" : "0");
                else
                    return QVariant(v).toString();
            },
            m.field);
    };
    const auto otherValue = [this](const MachineKey &m) {
        return std::visit(
            [this](auto member) {
                // The result differs from the present value whatever the type: true gives "0", 5
                // gives "8", and a string gets a prefix. A key that the import should have left
                // alone therefore shows as soon as it is read.
                const auto v = owned.sys.*member;
                using V = std::remove_cv_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>)
                    return QString(v ? "0" : "1");
                else if constexpr (std::is_same_v<V, QString>)
                    return QStringLiteral("别处") + v;
                else
                    return QString::number(v + 3);
            },
            m.field);
    };

    const char *const keptSystem[] = {"MachineType",
                                      "CardType",
                                      "Title",
                                      "DebugPassword",
                                      "CtrlMode",
                                      "StrokeToDefor",
                                      "PulseMode",
                                      "MaxLargeDefor",
                                      "UseLargeDefor",
                                      "LargeDeforPrecision",
                                      "LargeDeforType",
                                      "LargeDeforOnePerPulse",
                                      "LargeDeforTwoPerPulse",
                                      "LargeDeforStrokeAdjust",
                                      "MotorType",
                                      "UpDownReverse",
                                      "DoubleSpace",
                                      "CompressDefor",
                                      "CompressZeroLoad",
                                      "RuptureToStop",
                                      "bAreaEffective",
                                      "nAeraPrecision",
                                      "nAreaEffectiveNumber"};
    // These are rows of the same MachineKeys() table, yet the import does read them. Being listed
    // there is not enough for a key to be kept.
    const std::pair<const char *, const char *> readKeys[] = {
        {"System", "权限管理"},       {"System", "数值修约"},       {"System", "修改数据"},
        {"System", "AutoZeroStroke"}, {"System", "SlippageStroke"}, {"Stroke", "StrokePerPulse"}};
    std::vector<const MachineKey *> kept;
    for (const char *key : keptSystem)
        kept.push_back(&machineKey("System", key));
    for (const MachineKey &m : SettingsKeys::MachineKeys())
        if (qstrcmp(m.section, "Ctrol") == 0)
            kept.push_back(&m);
    // 23 keys are listed above and 9 come from the Ctrol section. The fixed sum makes a row added
    // to or removed from that section show up here, so that someone decides whether the import
    // should keep it.
    ASSERT_EQ(kept.size(), 23u + 9u);

    // This installation's export with the other machine's keys added.
    ASSERT_TRUE(ExportConfigFile(config("full.ini"), records));
    {
        // The scope ends this IniFile before the import opens the same file.
        IniFile ini(config("full.ini"));
        for (const MachineKey *m : kept)
            ini.WriteString(m->section, m->key, otherValue(*m));
        ini.WriteString("System", "采样", "7");
        // Each flag is written as the opposite of its present value, so one that the import reads
        // by mistake would flip.
        for (const TestMethodFlag &flag : TestMethodFlags)
            ini.WriteBool("TestMethod", flag.key, !(owned.sys.*flag.member));
        for (const auto &[section, key] : readKeys)
            ini.WriteString(section, key, otherValue(machineKey(section, key)));
        ini.WriteInteger("显示", "周期", 250);
    }
    // Both lists have to be filled before the import. otherValue() works from the record's present
    // value, so calling it afterwards would step on once more: 5 was written as 8, but would then
    // be expected as 11.
    std::vector<QString> before, expectedRead;
    for (const MachineKey *m : kept)
        before.push_back(valueOf(*m));
    for (const auto &[section, key] : readKeys)
        expectedRead.push_back(otherValue(machineKey(section, key)));
    const SYSPARA machine = owned.sys;

    ASSERT_TRUE(ImportConfigFile(config("full.ini"), records));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(valueOf(*kept[i]), before[i]) << kept[i]->section << '/' << kept[i]->key;
    // The 7 in the file is not taken: the sample period stays 2, just as it does in the test below
    // where the file says 0.
    EXPECT_EQ(owned.sys.SamplePeriod, 2);
    for (const TestMethodFlag &flag : TestMethodFlags)
        EXPECT_EQ(owned.sys.*flag.member, machine.*flag.member) << flag.key;
    // Compared as numbers, because the two texts are produced in different ways, by QVariant and
    // by QString::number(), and may show a different number of digits for the same value.
    for (size_t i = 0; i < std::size(readKeys); ++i)
        EXPECT_EQ(valueOf(machineKey(readKeys[i].first, readKeys[i].second)).toDouble(),
                  expectedRead[i].toDouble())
            << readKeys[i].second;
    EXPECT_EQ(owned.sys.DisplayPeriod, 250);
}

// The ranges in force are the ones the value board shows: the import leaves
// them and names the file's; it says whether the file's sensors differ from
// the ones in force (another slot, or another capacity or range count).
TEST_F(ConfigFileTest, ImportNamesTheRangesAndWhetherTheSensorsDiffer)
{
    // The two slots of each kind differ in capacity, so choosing the other slot is a real change
    // of sensor.
    owned.sys.LoadSensor[0] = {600, 0, 5, {}, {}, 10, true};
    owned.sys.LoadSensor[1] = {5, 0, 3, {}, {}, 10, true};
    owned.sys.DeforSensor[0] = {50, 50, 0, 3, {}, 10, true};
    owned.sys.DeforSensor[1] = {10, 25, 0, 3, {}, 10, true};
    owned.sys.LoadSensorIndex = owned.sys.DeforSensorIndex = 0;
    // Applied once the slots and indices are set, so that the working values belong to slot 0
    // before the ranges are chosen by hand below. Range 1 at 600 is the full capacity; range 2 at
    // 25 is half of 50.
    ApplyLoadSensor(owned.sys);
    ApplyDeforSensor(owned.sys);
    owned.sys.LoadRangeIndex = 1;
    owned.sys.LoadRangeFullScale = 600;
    owned.sys.DeforRangeIndex = 2;
    owned.sys.DeforRangeFullScale = 25;
    const SYSPARA original = owned.sys;

    struct Case
    {
        const char *name, *lines;
        int32_t loadRange, deforRange;
        bool newLoad, newDefor;
    };
    // The expected range is the file's 档位 where it has one, and otherwise the 1 and 2 in force.
    // The sensor flags react to the slot, the capacity and the range count, each alone, but not to
    // calibration values. The force and extensometer flags are independent: changing one leaves
    // the other false.
    const Case cases[] = {
        {"ranges", "[力档位]\r\n量程=120\r\n档位=3\r\n[变形档位]\r\n量程=5\r\n档位=4\r\n", 3, 4, false,
         false},
        {"no range keys", "[显示]\r\n周期=250\r\n", 1, 2, false, false},
        {"calibration of the sensor in force", "[Load]\r\nUpAdjust1_1=12000\r\n[Defor]\r\nAdjust1_1=9000\r\n",
         1, 2, false, false},
        {"another force sensor", "[Load]\r\nLoadSensorIndex=1\r\n[力档位]\r\n档位=2\r\n", 2, 2, true, false},
        {"another capacity", "[Load]\r\nMaxLoad1=300\r\n", 1, 2, true, false},
        {"another force range count", "[Load]\r\nSelRange1=2\r\n", 1, 2, true, false},
        {"another extensometer", "[Defor]\r\nDeforSensorIndex=1\r\n", 1, 2, false, true},
        {"another extensometer range", "[Defor]\r\nMaxDefor1=25\r\n", 1, 2, false, true},
        {"another deformation range count", "[Defor]\r\nSelRange1=1\r\n", 1, 2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An import changes sensor slots and calibration, so each case starts again from the saved
        // records.
        owned.sys = original;
        writeGbkFile(config("r.ini"), c.lines);
        NamedTestType named;
        ASSERT_TRUE(ImportConfigFile(config("r.ini"), records, {}, &named));
        EXPECT_EQ(named.LoadRangeIndex, c.loadRange);
        EXPECT_EQ(named.DeforRangeIndex, c.deforRange);
        EXPECT_EQ(named.NewLoadSensor, c.newLoad);
        EXPECT_EQ(named.NewDeforSensor, c.newDefor);
        // These hold for every case, also where the file selects another sensor: a new range is
        // only named, and applying it is left to the caller.
        EXPECT_EQ(owned.sys.LoadRangeIndex, 1);
        EXPECT_EQ(owned.sys.LoadRangeFullScale, 600);
        EXPECT_EQ(owned.sys.DeforRangeIndex, 2);
        EXPECT_EQ(owned.sys.DeforRangeFullScale, 25);
    }
    // The file's calibration of the sensor in force is in force.
    owned.sys = original;
    // UpAdjust1_1 is the first point of slot 0, the selected one, so the value must reach the
    // working copy and not just the slot.
    writeGbkFile(config("r.ini"), "[Load]\r\nUpAdjust1_1=12000\r\n");
    ASSERT_TRUE(ImportConfigFile(config("r.ini"), records));
    EXPECT_EQ(owned.sys.CurUpAdjust[0], 12000);
}

// What the machine holds whatever the file names: the direction 1 with two
// test spaces (and on the spring machine), the spring kind in force on the
// spring machine, whose title and row show it. The rest of the file is read.
TEST_F(ConfigFileTest, ImportLeavesWhatTheMachineHolds)
{
    struct Case
    {
        int32_t machineType;
        bool doubleSpace;
        int32_t direction, springKind; // afterwards
    };
    // The file names direction 2 and spring kind 1. Machine 0 with one space takes both; with two
    // spaces the direction becomes 1. Machine 5, the spring machine, gets direction 1 and keeps
    // its kind 2. Machine 6 takes both like machine 0, so the exception is for type 5 alone.
    const Case cases[] = {{0, false, 2, 1}, {0, true, 1, 1}, {5, false, 1, 2}, {6, false, 2, 1}};
    writeGbkFile(config("m.ini"), "[System]\r\n拉压试验=2\r\nSpringTCMode=1\r\n[显示]\r\n周期=250\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "machine " << c.machineType << " two spaces " << c.doubleSpace);
        owned.sys.MachineType = c.machineType;
        owned.sys.DoubleSpace = c.doubleSpace;
        // Set again in each round because the round before changed them. 400 and 2 differ from the
        // file's 250 and 1, so a value that was read can be told from one that was kept.
        owned.sys.LoadDirection = 1;
        owned.sys.DisplayPeriod = 400;
        owned.test->SpringTCMode = 2;
        NamedTestType named;
        ASSERT_TRUE(ImportConfigFile(config("m.ini"), records, {}, &named));
        EXPECT_EQ(named.LoadDirection, c.direction);
        // The direction is only named: the record keeps 1 even where the file's 2 is allowed.
        EXPECT_EQ(owned.sys.LoadDirection, 1);
        EXPECT_EQ(owned.test->SpringTCMode, c.springKind);
        EXPECT_EQ(owned.sys.DisplayPeriod, 250);
    }
}

TEST_F(ConfigFileTest, ImportLeavesPulseModeAndTheNetworkLine)
{
    // Each field is set to something other than what the file holds, so reading any of the three
    // would show.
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
    // The file has no key for these two speeds. They are set to non-zero values because the import
    // is expected to put them back to 0.
    owned.test->fInitSpeed = 5;
    owned.test->fTargetSpeed = 80;
    owned.sys.MachineType = 3; // the machine's own type bounds the direction, not the file's
    writeGbkFile(config("g.ini"), "[Step]\r\nfAcSpeed=0\r\nfVoSpeed=500\r\n"
                                  "[System]\r\nnCtrlPeriod=0\r\n采样=0\r\nMachineType=0\r\n拉压试验=2\r\n");
    NamedTestType named;
    ASSERT_TRUE(ImportConfigFile(config("g.ini"), records, {}, &named));
    // Traced from the file: a control period of 0 becomes 10, an acceleration of 0 becomes 0.1,
    // and a speed of 500 is held at 10. No zero period reaches the code that runs on the tick.
    EXPECT_EQ(owned.sys.nCtrlPeriod, 10);
    EXPECT_EQ(owned.sys.SamplePeriod, 2);
    EXPECT_EQ(owned.test->fAcSpeed, 0.1f);
    EXPECT_EQ(owned.test->fVoSpeed, 10);
    EXPECT_EQ(owned.test->fInitSpeed, 0);
    EXPECT_EQ(owned.test->fTargetSpeed, 0);
    EXPECT_EQ(owned.sys.MachineType, 3);
    // The file asks for direction 2 and also claims machine 0, which would allow it. Since the
    // machine type stays 3, the direction is limited to 1.
    EXPECT_EQ(named.LoadDirection, 1); // hydraulic machine

    writeGbkFile(config("h.ini"), "[System]\r\nnCtrlPeriod=200\r\n[Step]\r\nfAcSpeed=0.5\r\n");
    // Here the period of 200 is within its bounds and is taken, and it is this period that limits
    // the acceleration: the file's 0.5 falls back to 0.1.
    ASSERT_TRUE(ImportConfigFile(config("h.ini"), records));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 200);
    EXPECT_EQ(owned.test->fAcSpeed, 0.1f); // a control period of 100 ms or more
}

TEST_F(ConfigFileTest, ImportMovesTheMainWindowOnlyToAStoredPosition)
{
    // An optional tells a setter that was not called from one called with 0, which is a valid
    // position.
    std::optional<int> left, top;
    MainWindowLink link;
    link.setLeft = [&](int32_t v) { left = v; };
    link.setTop = [&](int32_t v) { top = v; };
    writeGbkFile(config("i.ini"), "[布局]\r\n主窗体左=64\r\n主窗体上=48\r\n");
    ASSERT_TRUE(ImportConfigFile(config("i.ini"), records, link));
    EXPECT_EQ(left, 64);
    EXPECT_EQ(top, 48);

    // Emptied so that the positions from the first import cannot pass for calls made by the
    // second.
    left.reset();
    top.reset();
    writeGbkFile(config("j.ini"), "[System]\r\nMachineType=2\r\n");
    ASSERT_TRUE(ImportConfigFile(config("j.ini"), records, link));
    EXPECT_FALSE(left.has_value());
    EXPECT_FALSE(top.has_value());
}

TEST_F(ConfigFileTest, ImportKeepsTheConfigurationPasswordAndLeavesTheFile)
{
    const QString password = owned.sys.DebugPassword;
    // The file holds a plain password, as someone might type it in. It must neither replace the
    // stored one nor open the configuration afterwards, and the import must not rewrite the file's
    // own line.
    writeGbkFile(config("k.ini"), "[System]\r\nDebugPassword=9999\r\n");
    ASSERT_TRUE(ImportConfigFile(config("k.ini"), records));
    EXPECT_EQ(owned.sys.DebugPassword, password);
    EXPECT_FALSE(CheckPassword("9999", owned.sys.DebugPassword));
    EXPECT_EQ(IniFile(config("k.ini")).ReadString("System", "DebugPassword", ""), "9999");
}

TEST_F(ConfigFileTest, ImportOfAFileThatCannotBeReadChangesNothing)
{
    // Set to a value of its own, so that a failed import which had already reset the records to
    // defaults would be noticed.
    owned.sys.nCtrlPeriod = 40;
    EXPECT_FALSE(ImportConfigFile(config("none.ini"), records));
    // A folder with the file's name exists but cannot be read as a file, so a test for existence
    // alone would let it through.
    QDir().mkpath(config("dir.ini"));
    EXPECT_FALSE(ImportConfigFile(config("dir.ini"), records));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 40);
}

// The import and the start-up read write the running records as one hand-over
// under the calibration lock: while a conversion holds it, they wait.
TEST_F(ConfigFileTest, ImportAndSettingsReadWaitForTheConversionInProgress)
{
    // Exported before any lock is held, so that only the import is timed against the conversion.
    ASSERT_TRUE(ExportConfigFile(config("lock.cfg"), records));
    {
        // The constructor returns only once the other thread has the lock, so the import starts
        // while it is taken. `released` is set just before the lock goes; finding it false would
        // mean that the import finished without waiting.
        CalibrationLockHolder conversion;
        ASSERT_TRUE(ImportConfigFile(config("lock.cfg"), records));
        EXPECT_TRUE(conversion.released.load()) << "the import did not wait for the conversion";
    }
    {
        // A second holder in a scope of its own: the first one's destructor has joined its thread
        // by now, so the lock is free for this one to take.
        CalibrationLockHolder conversion;
        ReadSysParaIni(records);
        EXPECT_TRUE(conversion.released.load()) << "the settings read did not wait for the conversion";
    }
}
