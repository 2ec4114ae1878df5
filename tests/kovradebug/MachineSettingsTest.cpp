/*
 * Checks how the machine record SYSPARA is read from and written to a GBK ini file. The fixture
 * gives each test its own temporary folder, path and record. A test puts a file there or leaves it
 * out, reads it into the record, may change a field, then writes it back and compares the
 * resulting key lines. Reading comes before writing, since the writer stores what the record holds
 * at that moment. The last test needs no fixture: it walks the shared key table and compares the
 * defaults that two programs take from it.
 */
#include "kovradebug/MachineSettings.h"
#include "common/CodeTables.h"
#include "common/Password.h"
#include "common/SettingsTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class MachineSettings : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Has to stay declared after dir: members are initialised in declaration order, and the path
    // is built from the folder.
    QString path = dir.filePath("KovraTest.ini");
    SYSPARA sys;
};

// The writer's keys and values for a record read from no file, by hand.
QStringList defaultKeyLines()
{
    // Each line is Section/Key=value in the order expected from the writer, so moving a line here
    // changes what is demanded of it. The password digest is a marker, because the test checks
    // that value on its own.
    QStringList lines = {
        "System/MachineType=0",
        "System/CardType=2",
        "System/Title=",
        "System/DebugPassword=<digest>",
        "System/CtrlMode=0",
        "System/StrokeToDefor=0",
        "System/MotorType=0",
        "System/PulseMode=0",
        "System/MaxLargeDefor=100",
        "System/UseLargeDefor=0",
        "System/LargeDeforPrecision=2",
        "System/LargeDeforType=0",
        "System/LargeDeforOnePerPulse=0.01",
        "System/LargeDeforTwoPerPulse=0.01",
        "System/LargeDeforStrokeAdjust=10000",
        "System/权限管理=1",
        "System/数值修约=1",
        "System/修改数据=1",
        "System/AutoZeroStroke=0",
        "System/DoubleSpace=0",
        "System/CompressDefor=0",
        "System/CompressZeroLoad=0",
        "System/RuptureToStop=0",
        "System/bAreaEffective=1",
        "System/nAeraPrecision=2",
        "System/nAreaEffectiveNumber=4",
        "System/UpDownReverse=0",
        "System/SlippageStroke=0",
        "Ctrol/最小位移速度=0.005",
        "Ctrol/位移速度档位数=16",
        "Ctrol/最大位移速度=500",
        "Ctrol/最小力速度=0.005",
        "Ctrol/力速度档位数=16",
        "Ctrol/最大力速度=500",
        "Ctrol/最小变形速度=0.005",
        "Ctrol/变形速度档位数=16",
        "Ctrol/最大变形速度=500",
    };
    // Each force slot gives 17 lines: five keys, six UpAdjust, then six DownAdjust. Slot 1 alone
    // starts with AddSymbol=1, and the gain is listed for range 1 only, as Amplify1_1 to
    // Amplify4_1.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        lines << "Load/MaxLoad" + n + "=600"
              << "Load/FilterData" + n + "=10"
              << "Load/AddSymbol" + n + (i == 1 ? "=1" : "=0") << "Load/Amplify" + n + "_1=0"
              << "Load/SelRange" + n + "=3";
        for (int r = 1; r <= 6; ++r)
            lines << "Load/UpAdjust" + n + "_" + QString::number(r) + "=10000";
        for (int r = 1; r <= 6; ++r)
            lines << "Load/DownAdjust" + n + "_" + QString::number(r) + "=10000";
    }
    // Each slot here gives ten lines: six keys and four Adjust values, against six in each
    // direction for a force slot.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        lines << "Defor/MaxDefor" + n + "=50"
              << "Defor/FilterData" + n + "=10"
              << "Defor/AddSymbol" + n + (i == 1 ? "=1" : "=0") << "Defor/Range" + n + "_1=50"
              << "Defor/Amplify" + n + "_1=0"
              << "Defor/SelRange" + n + "=3";
        for (int r = 1; r <= 4; ++r)
            lines << "Defor/Adjust" + n + "_" + QString::number(r) + "=10000";
    }
    // Test methods start switched on, so one left out of a file reads as true, as Tension does in
    // the conversion test.
    for (const char *key : {"Tension",       "OldTension",      "Compress",
                            "Bend",          "Shear",           "WheelCompress",
                            "Peel",          "SteelStrand",     "SteelWireStrand",
                            "VehicleWire",   "SimpleTension",   "Tear",
                            "RubberTension", "AdhesiveShear",   "MetalScaffolding",
                            "SteelBars",     "HuiTan",          "Spring",
                            "Slippage",      "MetalsCupping",   "PressboardPresspaper",
                            "ReHe",          "PaperboxCompress"})
        lines << QString("TestMethod/") + key + "=1";
    lines << "Stroke/StrokePerPulse=0.0001";
    return lines;
}

} // namespace

TEST_F(MachineSettings, WithoutAFileEveryKeyIsWrittenInOrderWithTheToolsDefaults)
{
    ReadMachineSettingsFile(path, sys);
    EXPECT_FALSE(QFile::exists(path)); // reading creates nothing
    // With no file the default password is plain text in the record; the file written below holds
    // its digest.
    EXPECT_EQ(sys.DebugPassword, "846");
    ASSERT_TRUE(WriteMachineSettingsFile(path, sys));

    QStringList lines = iniKeyLines(readGbkFile(path));
    // The pattern runs on to the end of the line because indexOf with a regular expression wants
    // the whole string to match.
    const int password = lines.indexOf(QRegularExpression("^System/DebugPassword=.*"));
    ASSERT_GE(password, 0);
    // Takes all text after the first equals sign, so a digest containing further ones stays whole.
    const QString stored = lines[password].section('=', 1);
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("846", stored));
    // With the marker back in place the full list can be compared with the one built by hand.
    lines[password] = "System/DebugPassword=<digest>";
    EXPECT_TRUE(sameLines(lines, defaultKeyLines()));
}

TEST_F(MachineSettings, ReadConversionsAndTheTextsMissingOrEmpty)
{
    // Key numbers count from 1 and array indexes from 0: Amplify2_1 lands in LoadSensor[1], and
    // UpAdjust1_2 in LoadSensor[0].UpAdjust[1].
    writeGbkFile(path,
                 "[System]\r\nTitle=\r\nDebugPassword=\r\nMachineType=abc\r\n"
                 "[Load]\r\nAmplify2_1=1.9\r\nAmplify3_1=-0.5\r\nUpAdjust1_2=9999.9\r\n"
                 "[Defor]\r\nAdjust1_3=9999.9\r\nAdjust3_3=9999.9\r\nAdjust2_1=12345\r\nAmplify1_1=1\r\n"
                 "[Ctrol]\r\n最小位移速度=0.02\r\n[TestMethod]\r\nCompress=0\r\nBend=7\r\n");
    ReadMachineSettingsFile(path, sys);
    EXPECT_EQ(sys.Title, "");
    // An empty value is the empty password, kept as its digest.
    EXPECT_TRUE(IsHashedPassword(sys.DebugPassword));
    EXPECT_TRUE(CheckPassword("", sys.DebugPassword));
    EXPECT_EQ(sys.MachineType, 0); // not a number: the tool's default
    // The gain code is cut towards zero: 1.9 gives 1 where rounding would give 2, and -0.5 gives 0
    // where flooring would give -1.
    EXPECT_EQ(sys.LoadSensor[1].Amplify, 1);
    EXPECT_EQ(sys.LoadSensor[2].Amplify, 0);
    EXPECT_EQ(sys.LoadSensor[0].UpAdjust[1], 10000); // whole numbers expected
    EXPECT_EQ(sys.DeforSensor[0].Adjust[2], 9999);   // slot 1 truncates a decimal
    EXPECT_EQ(sys.DeforSensor[2].Adjust[2], 10000);  // slots 2 to 4 take the default
    EXPECT_EQ(sys.DeforSensor[1].Adjust[0], 12345);
    EXPECT_EQ(sys.DeforSensor[0].Amplify, 1);
    EXPECT_DOUBLE_EQ(sys.MinStrokeSpeed, 0.02);
    // Zero is off and another number, here 7, is on. Tension has no key in this file and keeps its
    // default.
    EXPECT_FALSE(sys.Compress);
    EXPECT_TRUE(sys.Bend);
    EXPECT_TRUE(sys.Tension);
}

TEST_F(MachineSettings, KeysTheToolDoesNotNameKeepValueAndPlaceAndADigestIsNotHashedAgain)
{
    // A digest found in the file must pass through reading and writing unchanged; hashing it once
    // more would make the real password fail.
    const QString digest = HashPassword("secret", 10);
    writeGbkFile(path, "[Head]\r\nA=1\r\n[System]\r\n采样=2\r\nMachineType=3\r\nDebugPassword=" + digest +
                           "\r\n[Load]\r\nLoadSensorIndex=2\r\n拉硬件零点=131\r\nMaxLoad1=300\r\n"
                           "[Defor]\r\nDeforSensorIndex=1\r\n[分析]\r\nRp=0.3\r\n");
    ReadMachineSettingsFile(path, sys);
    EXPECT_EQ(sys.DebugPassword, digest);
    EXPECT_EQ(sys.MachineType, 3);
    // One field changes between read and write, so that a value updated in place can be told from
    // one merely kept.
    sys.LoadSensor[0].MaxLoad = 250;
    ASSERT_TRUE(WriteMachineSettingsFile(path, sys));

    // MachineType and DebugPassword are in the file already, so of the first four default System
    // keys just CardType and Title are added, behind the three lines the section had.
    const QStringList lines = iniKeyLines(readGbkFile(path));
    // Keys in place stay there; new ones go to the end of their section.
    EXPECT_EQ(lines.mid(0, 6),
              QStringList({"Head/A=1", "System/采样=2", "System/MachineType=3",
                           "System/DebugPassword=" + digest, "System/CardType=2", "System/Title="}));
    // Found by search, since the keys added to System push the Load section down; the two lines
    // after it are then checked relative to it.
    const int index = lines.indexOf("Load/LoadSensorIndex=2");
    ASSERT_GE(index, 0);
    EXPECT_EQ(lines[index + 1], "Load/拉硬件零点=131");
    EXPECT_EQ(lines[index + 2], "Load/MaxLoad1=250");
    EXPECT_TRUE(lines.contains("Defor/DeforSensorIndex=1"));
    EXPECT_TRUE(lines.contains("分析/Rp=0.3"));
}

TEST_F(MachineSettings, APlainOldPasswordIsWrittenAsItsDigestAndReadingWritesNothing)
{
    // Held as bytes, so the comparison after reading also notices a change of line ends or
    // encoding.
    const QByteArray before = toGbk("[System]\r\nDebugPassword=abc\r\n");
    writeGbkFile(path, fromGbk(before));
    ReadMachineSettingsFile(path, sys);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Closed before the write, so this test holds no open handle on the file while the tool writes
    // it.
    f.close();

    ASSERT_TRUE(WriteMachineSettingsFile(path, sys));
    IniFile ini(path);
    const QString stored = ini.ReadString("System", "DebugPassword", "");
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("abc", stored));
    // The equals sign limits the search to a value beginning with the old text; the letters alone
    // might also turn up inside a digest.
    EXPECT_FALSE(readGbkFile(path).contains("=abc"));
}

TEST_F(MachineSettings, AFailedWriteLeavesThePathAsItWasAndSaysWhy)
{
    // Tests run as root: a folder in the file's place refuses the write.
    ASSERT_TRUE(QDir().mkpath(path));
    ReadMachineSettingsFile(path, sys);
    // The reason comes back through an optional third argument, which the other tests leave out.
    QString error;
    EXPECT_FALSE(WriteMachineSettingsFile(path, sys, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// KovraTest and the configuration tool take the shared machine keys from one
// table; without a file each program's field holds its own column's default
// (MachineType 2 and 0, 修改数据 0 and 1, 最小位移速度 0.0005 and 0.005), and
// the tool's table names every shared key.
TEST(SharedMachineKeys, EachProgramTakesItsOwnDefaultFromTheOneTable)
{
    SYSPARA tool;
    QTemporaryDir dir;
    ReadMachineSettingsFile(dir.filePath("none.ini"), tool);
    OwnedRecords kovraTest;
    kovraTest.fillDefaults();

    // Reads the field a key points to, whatever its type, as a double so that one comparison
    // serves them all. Text needs its own branch, as a QString does not convert to double; it
    // becomes 0 or 1 for empty or filled.
    const auto value = [](SYSPARA &sys, const SettingsKeys::MemberField &field) {
        return std::visit(
            [&sys](auto member) {
                const auto &v = sys.*member;
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                    return v.isEmpty() ? 0.0 : 1.0;
                else
                    return double(v);
            },
            field);
    };
    const SettingsKeys::KeyTable toolKeys = MachineSettingsKeys(tool);
    for (const SettingsKeys::MachineKey &key : SettingsKeys::MachineKeys()) {
        SCOPED_TRACE(std::string(key.section) + "/" + key.key);
        EXPECT_NE(toolKeys.find(QString::fromUtf8(key.section), QString::fromUtf8(key.key)), nullptr);
        // Text fields have no number to compare, so for them the check ends with the key being
        // found in the tool's table.
        if (std::holds_alternative<QString SYSPARA::*>(key.field))
            continue;
        // A float field holds the default rounded to float: 0.1 reads back as about 0.1000000015.
        // The expected value takes the same rounding, or the exact comparison would fail.
        const bool single = std::holds_alternative<float SYSPARA::*>(key.field);
        EXPECT_EQ(value(tool, key.field), single ? double(float(key.debugDefault)) : key.debugDefault);
        EXPECT_EQ(value(kovraTest.sys, key.field), single ? double(float(key.testDefault)) : key.testDefault);
    }
    // The loop compares the records with the table, so a wrong entry in the table itself would
    // pass it. These fixed numbers pin a few entries down.
    EXPECT_EQ(tool.MachineType, 0);
    EXPECT_EQ(kovraTest.sys.MachineType, 2);
    EXPECT_TRUE(tool.AllowModifyData);
    EXPECT_FALSE(kovraTest.sys.AllowModifyData);
    EXPECT_DOUBLE_EQ(tool.MinStrokeSpeed, 0.005);
    EXPECT_DOUBLE_EQ(kovraTest.sys.MinStrokeSpeed, 0.0005);
}
