/*
 * Exercises the storage of control programs as GBK .prg text files in a Control folder, and the
 * lookup tables for mode, jump and spring codes. The storage tests share one pattern: fill a
 * TESTPARAMETER or hand-write a file, call WriteControlProgram or ReadControlProgram with a bare
 * program name, then compare raw text, single ini keys or the fields read back. Step[i] in memory
 * corresponds to section [Step i+1] in the file, so Step[0] is [Step1]. Round trips read into a
 * second TESTPARAMETER, so that matching values can come only from the file. The table tests need
 * no folder and use plain TEST.
 */
#include "common/ControlProgramFile.h"

#include "SettingsTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <limits>

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own folder and its own
// TESTPARAMETER, and no file or step carries over to the next.
class ControlProgramFileTest : public ::testing::Test
{
protected:
    TempInstallFolder folder;
    std::unique_ptr<TESTPARAMETER> para = std::make_unique<TESTPARAMETER>();
    // Builds the expected path independently of ControlProgramPath, so a change in where programs
    // are stored shows up as a missing file here.
    QString prg(const QString &name) const { return folder.path("Control/" + name + ".prg"); }
};

// Sets only the fields named in its parameters. The limits, LoopFlag, RunTimes, ReturnStep and
// Memo keep what a new TestStep holds, and a test that depends on them sets them afterwards.
TestStep makeStep(int32_t mode, double speed, double target, bool autoJump, int32_t option, double value)
{
    TestStep s;
    s.ControlMode = mode;
    s.Speed = speed;
    s.Target = target;
    s.AutoJump = autoJump;
    s.JumpOption = option;
    s.JumpValue = value;
    return s;
}

} // namespace

TEST_F(ControlProgramFileTest, NewFileHoldsStepsThenRecordsWithKeysInWriterOrder)
{
    para->Count = 2;
    para->LoadPlusDirect = 2;
    para->SpringTCMode = 1;
    para->SpringTestMode = 3;
    para->Step[0] = makeStep(1, 5, 12.5, true, 2, 0.5);
    para->Step[0].UpLimitvalue = 0.1f; // written with the digits of its 32-bit value
    para->Step[0].DownLimitvalue = -2.5f;
    para->Step[0].LoopFlag = true;
    para->Step[0].RunTimes = 3;
    para->Step[0].ReturnStep = 1;
    // Chinese text with a blank inside shows that the memo passes through the GBK encoding and is
    // not cut at the space.
    para->Step[0].Memo = "预紧 到 0.5kN";
    para->Step[1] = makeStep(7, 0, 0, false, -1, 0); // a stop step
    // An explicit 0 matters because a missing ReturnStep reads as 1: the file must say
    // ReturnStep=0 for the value to survive.
    para->Step[1].ReturnStep = 0;
    ASSERT_TRUE(WriteControlProgram(*para, "拉伸程序"));

    // Comparing the whole text pins down section order, key order, CR LF line ends and number
    // format at once. Flags appear as 1 and 0, whole doubles carry no decimal point (5, not 5.0),
    // and an empty memo still gets its key.
    EXPECT_EQ(readGbkFile(prg("拉伸程序")), "[Steps]\r\n"
                                            "Count=2\r\n"
                                            "LoadPlusDirect=2\r\n"
                                            "SpringTCMode=1\r\n"
                                            "SpringTestMode=3\r\n"
                                            "[Step1]\r\n"
                                            "ControlMode=1\r\n"
                                            "Speed=5\r\n"
                                            "Target=12.5\r\n"
                                            "AutoJump=1\r\n"
                                            "JumpOption=2\r\n"
                                            "JumpValue=0.5\r\n"
                                            "UpLimitvalue=0.100000001490116\r\n"
                                            "DownLimitvalue=-2.5\r\n"
                                            "LoopFlag=1\r\n"
                                            "RunTimes=3\r\n"
                                            "ReturnStep=1\r\n"
                                            "Memo=预紧 到 0.5kN\r\n"
                                            "[Step2]\r\n"
                                            "ControlMode=7\r\n"
                                            "Speed=0\r\n"
                                            "Target=0\r\n"
                                            "AutoJump=0\r\n"
                                            "JumpOption=-1\r\n"
                                            "JumpValue=0\r\n"
                                            "UpLimitvalue=0\r\n"
                                            "DownLimitvalue=0\r\n"
                                            "LoopFlag=0\r\n"
                                            "RunTimes=0\r\n"
                                            "ReturnStep=0\r\n"
                                            "Memo=\r\n");

    auto back = std::make_unique<TESTPARAMETER>();
    // The editor's default for a missing SpringTCMode is 2, so the 1 expected below can only have
    // been read from the file.
    ASSERT_TRUE(ReadControlProgram(*back, "拉伸程序", EditorMissingSpringTCMode));
    EXPECT_EQ(back->Count, 2);
    EXPECT_EQ(back->LoadPlusDirect, 2);
    EXPECT_EQ(back->SpringTCMode, 1);
    EXPECT_EQ(back->SpringTestMode, 3);
    for (int i = 0; i < 2; ++i) {
        const TestStep &a = para->Step[i], &b = back->Step[i];
        EXPECT_EQ(b.ControlMode, a.ControlMode);
        EXPECT_EQ(b.Speed, a.Speed);
        EXPECT_EQ(b.Target, a.Target);
        EXPECT_EQ(b.AutoJump, a.AutoJump);
        EXPECT_EQ(b.JumpOption, a.JumpOption);
        EXPECT_EQ(b.JumpValue, a.JumpValue);
        // Exact equality holds although the file has only fifteen digits: 0.100000001490116
        // narrows to the same 32-bit value as 0.1f.
        EXPECT_EQ(b.UpLimitvalue, a.UpLimitvalue);
        EXPECT_EQ(b.DownLimitvalue, a.DownLimitvalue);
        EXPECT_EQ(b.LoopFlag, a.LoopFlag);
        EXPECT_EQ(b.RunTimes, a.RunTimes);
        EXPECT_EQ(b.ReturnStep, a.ReturnStep);
        EXPECT_EQ(b.Memo, a.Memo);
    }
}

TEST_F(ControlProgramFileTest, HandMadeFileGivesDefaultsForMissingAndUnreadableValues)
{
    // The lower-case [steps] and count must match just as the writer's spelling does. Count=3
    // decides how many records are read, not the sections present, so the absent [Step2] still
    // takes up a record.
    writeGbkFile(prg("sample"), "[steps]\r\n"
                                "count=3\r\n"
                                "LoadPlusDirect=2\r\n"
                                "[Step1]\r\n"
                                "ControlMode=2\r\n"
                                "Speed=-0.25\r\n"
                                "Target=1E-5\r\n"
                                "AutoJump=5\r\n"
                                "JumpOption=6\r\n"
                                "JumpValue=abc\r\n"
                                "UpLimitvalue=\r\n"
                                "LoopFlag=0\r\n"
                                "RunTimes=x\r\n"
                                "Memo=保持 30 s\r\n"
                                "[Step3]\r\n"
                                "ControlMode=0\r\n"
                                "Speed=20\r\n");
    // A record whose section is missing takes every default, whatever it held before.
    para->Step[1].Memo = "旧";
    // 9 is neither the default nor in the file, so finding 1 afterwards proves that the reader
    // overwrote the old record instead of skipping it.
    para->Step[1].ReturnStep = 9;
    ASSERT_TRUE(ReadControlProgram(*para, "sample", KovraTestMissingSpringTCMode));
    EXPECT_EQ(para->Count, 3);
    EXPECT_EQ(para->LoadPlusDirect, 2);
    // The key is absent, so the value is the one passed in by the caller.
    EXPECT_EQ(para->SpringTCMode, 1);
    EXPECT_EQ(para->SpringTestMode, 0);

    const TestStep &s1 = para->Step[0];
    EXPECT_EQ(s1.ControlMode, 2);
    EXPECT_EQ(s1.Speed, -0.25);
    EXPECT_EQ(s1.Target, 1E-5);
    EXPECT_TRUE(s1.AutoJump); // any integer but 0
    EXPECT_EQ(s1.JumpOption, 6);
    // Text that is no number gives the field's default, as do the empty UpLimitvalue and the
    // absent DownLimitvalue below.
    EXPECT_EQ(s1.JumpValue, 0);
    EXPECT_EQ(s1.UpLimitvalue, 0);
    EXPECT_EQ(s1.DownLimitvalue, 0);
    EXPECT_FALSE(s1.LoopFlag);
    EXPECT_EQ(s1.RunTimes, 0);
    // ReturnStep is the exception among the step numbers checked here: its default is 1, not 0.
    EXPECT_EQ(s1.ReturnStep, 1); // missing
    EXPECT_EQ(s1.Memo, "保持 30 s");

    // Step2 has no section at all: every default.
    const TestStep &s2 = para->Step[1];
    EXPECT_EQ(s2.ControlMode, 0);
    EXPECT_EQ(s2.Speed, 0);
    EXPECT_FALSE(s2.AutoJump);
    EXPECT_EQ(s2.JumpOption, 0);
    EXPECT_EQ(s2.ReturnStep, 1);
    EXPECT_EQ(s2.Memo, "");

    // The gap at Step2 neither ends the read nor shifts later records: [Step3] still lands in
    // Step[2].
    EXPECT_EQ(para->Step[2].Speed, 20);
}

TEST_F(ControlProgramFileTest, MissingSpringTCModeReadsAsTheReaderSays)
{
    writeGbkFile(prg("spring"), "[Steps]\r\nCount=0\r\n");
    ReadControlProgram(*para, "spring", EditorMissingSpringTCMode);
    EXPECT_EQ(para->SpringTCMode, 2);
    // Reads the same file into the same object, so the 2 left by the first read must be replaced
    // by 1 and not taken for a stored value.
    ReadControlProgram(*para, "spring", KovraTestMissingSpringTCMode);
    EXPECT_EQ(para->SpringTCMode, 1);
    // The header reader must apply the same default as the full reader, or the two would disagree
    // about one file.
    EXPECT_EQ(ReadControlProgramHeader("spring", KovraTestMissingSpringTCMode).SpringTCMode, 1);
    EXPECT_EQ(ReadControlProgramHeader("spring", EditorMissingSpringTCMode).SpringTCMode, 2);
}

TEST_F(ControlProgramFileTest, MissingFileReadsAsAnEmptyProgram)
{
    // These values differ from the defaults, so the checks below show that a failed read still
    // resets the header fields. A caller that ignores the result sees an empty program, not the
    // previous one.
    para->Count = 5;
    para->LoadPlusDirect = 2;
    para->SpringTestMode = 2;
    EXPECT_FALSE(ReadControlProgram(*para, "nothing", EditorMissingSpringTCMode));
    EXPECT_EQ(para->Count, 0);
    EXPECT_EQ(para->LoadPlusDirect, 1);
    EXPECT_EQ(para->SpringTCMode, 2);
    EXPECT_EQ(para->SpringTestMode, 0);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(prg("nothing")));
}

TEST_F(ControlProgramFileTest, EmptyProgramWritesCountZeroAndNoRecordSection)
{
    para->Count = 0;
    ASSERT_TRUE(WriteControlProgram(*para, "empty"));
    // The list holds all keys of the file, so equality also rules out any Step section.
    // SpringTCMode is stored as 0, the value in memory: the defaults for a missing key belong to
    // reading, not to writing.
    EXPECT_EQ(iniKeyLines(readGbkFile(prg("empty"))),
              (QStringList{"Steps/Count=0", "Steps/LoadPlusDirect=1", "Steps/SpringTCMode=0",
                           "Steps/SpringTestMode=0"}));
    para->Count = 9;
    ReadControlProgram(*para, "empty", EditorMissingSpringTCMode);
    EXPECT_EQ(para->Count, 0);
}

TEST_F(ControlProgramFileTest, SpringProgramOfFourStepsHoldsTwelveRecords)
{
    // Three records per step: approach, final approach, hold.
    const int machine = SpringMachineType;
    para->SpringTestMode = 2; // set height, find force: jump on displacement
    para->SpringTCMode = 2;
    for (int k = 0; k < 4; ++k) {
        // The index advances by three for each spring step: k = 1 starts at Step[3], and k = 3
        // ends with its hold at Step[11].
        const int first = SpringFirstRecord(k);
        const int option = SpringJumpOption(machine, para->SpringTestMode);
        // The fast approach ends 0.5 short of the point, at 9.5, 19.5, 29.5 and 39.5, and leaves
        // the rest to the slower record after it.
        para->Step[first] = makeStep(0, 50, 0, true, option, 10.0 * (k + 1) - 0.5);
        para->Step[first].UpLimitvalue = 10.0f * (k + 1) + 0.2f;
        para->Step[first].DownLimitvalue = 10.0f * (k + 1) - 0.2f;
        para->Step[first].Memo = QString("第%1点").arg(k + 1);
        para->Step[first + 1] =
            makeStep(0, SpringFinalApproachSpeed(machine), 0, true, option, 10.0 * (k + 1));
        // The hold jumps on time instead of displacement, so its 3 is a duration and not a
        // position.
        para->Step[first + 2] = makeStep(0, SpringHoldSpeed(machine), 0, true, JumpOptionHoldTime, 3);
    }
    para->Count = 4 * SpringRecordsPerStep;
    ASSERT_TRUE(WriteControlProgram(*para, "弹簧"));

    const QString text = readGbkFile(prg("弹簧"));
    EXPECT_TRUE(text.startsWith("[Steps]\r\nCount=12\r\n"));
    // The closing bracket is part of the search, so [Step1] is not found by way of [Step10],
    // [Step11] or [Step12].
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(text.contains(QString("[Step%1]\r\n").arg(n))) << n;
    EXPECT_FALSE(text.contains("[Step13]"));

    auto back = std::make_unique<TESTPARAMETER>();
    ReadControlProgram(*back, "弹簧", EditorMissingSpringTCMode);
    ASSERT_EQ(back->Count, 12);
    // Step[3] is the approach of the second point, k = 1: it jumps at 10 * 2 - 0.5 = 19.5 and its
    // upper limit is 20 + 0.2 = 20.2.
    EXPECT_EQ(back->Step[3].JumpOption, JumpOptionStroke);
    EXPECT_EQ(back->Step[3].JumpValue, 19.5);
    EXPECT_EQ(back->Step[3].UpLimitvalue, 20.2f);
    EXPECT_EQ(back->Step[3].Memo, "第2点");
    EXPECT_EQ(back->Step[4].Speed, 5);
    EXPECT_EQ(back->Step[4].JumpValue, 20);
    EXPECT_EQ(back->Step[5].Speed, 0.005);
    EXPECT_EQ(back->Step[5].JumpOption, 0);
    EXPECT_EQ(back->Step[11].JumpValue, 3);
}

TEST_F(ControlProgramFileTest, RewriteErasesStaleRecordSectionsAndKeepsOtherSections)
{
    writeGbkFile(prg("seven"), "[Info]\r\nAuthor=张\r\n[Steps]\r\nCount=7\r\n");
    // The old records hold ControlMode 1 and the new ones 2, so the last check can tell a
    // rewritten section from one left standing.
    for (int n = 1; n <= 7; ++n)
        IniFile(prg("seven")).WriteInteger(QString("Step%1").arg(n), "ControlMode", 1);
    IniFile(prg("seven")).WriteInteger("Step50", "ControlMode", 1); // beyond Count, still a record section
    for (int i = 0; i < 3; ++i)
        para->Step[i] = makeStep(2, 1, 10, false, 0, 0);
    para->Count = 3;
    ASSERT_TRUE(WriteControlProgram(*para, "seven"));

    IniFile ini(prg("seven"));
    // Step4 to Step7 and Step50 are gone, so erasing goes by section name and not by the old or
    // new Count. Info keeps its place at the front.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Info", "Steps", "Step1", "Step2", "Step3"}));
    EXPECT_EQ(ini.ReadString("Info", "Author", ""), "张");
    EXPECT_EQ(ini.ReadInteger("Steps", "Count", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Step2", "ControlMode", -1), 2);
}

TEST_F(ControlProgramFileTest, CountBeyondFiftyReadsFiftyRecordsAndNoMore)
{
    QString text = "[Steps]\r\nCount=1000\r\n";
    // Sixty sections really exist, so only the limit can stop the read at fifty. arg(n) replaces
    // both %1 marks, which makes each Speed equal its record number.
    for (int n = 1; n <= 60; ++n)
        text += QString("[Step%1]\r\nControlMode=1\r\nSpeed=%1\r\n").arg(n);
    writeGbkFile(prg("huge"), text);
    ReadControlProgram(*para, "huge", KovraTestMissingSpringTCMode);
    EXPECT_EQ(para->Count, MaxTestSteps);
    EXPECT_EQ(para->Step[49].Speed, 50);
    EXPECT_EQ(ReadControlProgramHeader("huge", KovraTestMissingSpringTCMode).Count, MaxTestSteps);

    // A count in memory beyond the records writes no record past them.
    para->Count = 70;
    ASSERT_TRUE(WriteControlProgram(*para, "out"));
    IniFile out(prg("out"));
    // The stored Count is limited too, so the file never announces more records than it holds.
    EXPECT_EQ(out.ReadInteger("Steps", "Count", -1), MaxTestSteps);
    EXPECT_TRUE(out.SectionExists("Step50"));
    EXPECT_FALSE(out.SectionExists("Step51"));

    writeGbkFile(prg("negative"), "[Steps]\r\nCount=-4\r\n[Step1]\r\nSpeed=7\r\n");
    // The file has Speed=7 for this record; the 1 placed here shows whether it was touched.
    para->Step[0].Speed = 1;
    ReadControlProgram(*para, "negative", KovraTestMissingSpringTCMode);
    EXPECT_EQ(para->Count, 0); // below none is none, as beyond fifty is fifty
    EXPECT_EQ(para->Step[0].Speed, 1); // no step read
    EXPECT_EQ(ReadControlProgramHeader("negative", KovraTestMissingSpringTCMode).Count, 0);
}

TEST_F(ControlProgramFileTest, ProgramNameNeverLeavesTheControlFolder)
{
    EXPECT_EQ(ControlProgramPath("程序1"), folder.path("Control/程序1.prg"));
    // The names cover an empty one, a step up to the parent, a subfolder, a backslash and an
    // embedded NUL. The NUL is added as a QChar because a plain literal would end at it.
    for (const QString &name :
         QStringList{"", "../KovraTest", "a/b", "..\\x", QString("a") + QChar(0) + "b"}) {
        // An empty path is the sign of a refused name; the writer and the reader both report it as
        // false.
        EXPECT_TRUE(ControlProgramPath(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(WriteControlProgram(*para, name));
        // Set again in each pass, because the read before it has already brought Count to 0.
        para->Count = 3;
        EXPECT_FALSE(ReadControlProgram(*para, name, EditorMissingSpringTCMode));
        EXPECT_EQ(para->Count, 0);
    }
    // This is where "../KovraTest" would have landed, one level above Control.
    EXPECT_FALSE(QFileInfo::exists(folder.path("KovraTest.prg")));
}

TEST_F(ControlProgramFileTest, UnwritableFileReportsFailureAndKeepsNothingHalfWritten)
{
    // The Control folder is missing: nothing can be written there.
    QDir(folder.path("Control")).removeRecursively();
    para->Count = 1;
    // The writer does not create the missing folder; it reports the failure.
    EXPECT_FALSE(WriteControlProgram(*para, "p"));
    EXPECT_FALSE(QFileInfo::exists(prg("p")));
}

TEST(ControlProgramCodes, TablesNameModesJumpOptionsAndSpringModes)
{
    EXPECT_EQ(ControlModes().size(), 8u);
    const char *modes[] = {"开环等速位移", "等速位移", "等速力",   "等速应力",
                           "等速变形",     "等速应变", "开环锁定", "停止"};
    // The position in the table is the code stored in ControlMode, so reordering entries would
    // change the meaning of existing files.
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(ControlModeName(code, 0), QString::fromUtf8(modes[code])) << code;
    // The machine type can change the wording of a mode: code 0 has a shorter name on torsion
    // spring machines.
    EXPECT_EQ(ControlModeName(0, TorsionSpringMachineType), "开环等速");
    EXPECT_EQ(ControlModeName(0, SpringMachineType), "开环等速位移");
    // A code past the end of the table gives an empty name instead of an out-of-range access.
    EXPECT_EQ(ControlModeName(8, 0), "");
    EXPECT_STREQ(ControlModes()[2].speedUnit, "kN/s");
    EXPECT_STREQ(ControlModes()[5].targetUnit, "%");

    const char *jumps[] = {"保持时间", "当位移达到", "当力达到", "当应力达到",
                           "变形达到", "当应变达到", "负荷峰降"};
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(JumpOptionName(code), QString::fromUtf8(jumps[code])) << code;
    EXPECT_EQ(JumpOptionName(JumpOptionNone), "");
    EXPECT_STREQ(JumpOptions()[6].unit, "kN");

    EXPECT_EQ(SpringTestModeName(5, 2), "设高度,求对应点的力值");
    EXPECT_EQ(SpringTestModeName(6, 1), "设角度求对应点的扭距");
    // Mode 2 has a text on machine 5 but none on machine 6, so the mode must be looked up together
    // with the machine.
    EXPECT_EQ(SpringTestModeName(6, 2), "");

    // Quantity of the approach records by test mode.
    EXPECT_EQ(SpringJumpOption(5, 0), 2);
    EXPECT_EQ(SpringJumpOption(5, 1), 2);
    EXPECT_EQ(SpringJumpOption(5, 2), 1);
    // The results are jump option codes: 2 is force, 1 displacement and 4 deformation. On machine
    // 5, mode 3 therefore jumps on deformation.
    EXPECT_EQ(SpringJumpOption(5, 3), 4);
    EXPECT_EQ(SpringJumpOption(6, 0), 2);
    EXPECT_EQ(SpringJumpOption(6, 1), 1);
    // A machine without spring programs has no approach quantity and gets -1.
    EXPECT_EQ(SpringJumpOption(0, 0), -1);
    EXPECT_EQ(SpringFinalApproachSpeed(6), 0.1);
    EXPECT_EQ(SpringHoldSpeed(6), 0.0005);
    EXPECT_TRUE(IsSpringProgramMachine(5));
    EXPECT_FALSE(IsSpringProgramMachine(8));
}

TEST_F(ControlProgramFileTest, ValuesBeyondTheirFieldsAndLongLinesReadSafely)
{
    const QString memo = QString(4 * 1024 * 1024, QLatin1Char('m'));
    // In [Step2] the limit follows the 4 MiB memo, so reading it shows that the long line was
    // consumed whole and did not disturb the lines after it.
    writeGbkFile(prg("odd"), "[Steps]\r\nCount=3\r\n"
                             "[Step1]\r\nUpLimitvalue=1e39\r\nDownLimitvalue=-1e39\r\nSpeed=1e39\r\n"
                             "[Step2]\r\nMemo=" + memo + "\r\nUpLimitvalue=3.40282346638529E38\r\n"
                             "[Step3]\r\nUpLimitvalue=2.5\r\nTarget=1.79769313486232E308\r\n");
    ASSERT_TRUE(ReadControlProgram(*para, "odd", KovraTestMissingSpringTCMode));
    ASSERT_EQ(para->Count, 3);
    EXPECT_EQ(para->Step[0].UpLimitvalue, 0);   // beyond float: the default
    EXPECT_EQ(para->Step[0].DownLimitvalue, 0);
    EXPECT_EQ(para->Step[0].Speed, 1e39);       // a double field holds it
    EXPECT_EQ(para->Step[1].Memo.size(), memo.size());
    // The fifteen-digit text is slightly above the exact float maximum, since its last digit is
    // rounded up. It must still narrow to the maximum, while 1e39 falls back to 0.
    EXPECT_EQ(para->Step[1].UpLimitvalue, std::numeric_limits<float>::max());
    EXPECT_EQ(para->Step[2].UpLimitvalue, 2.5f);
    // Rounded to fifteen digits, the largest double becomes a number that would overflow to
    // infinity in an ordinary conversion. The reader has to return the maximum instead.
    EXPECT_EQ(para->Step[2].Target, std::numeric_limits<double>::max());

    // What the writer stores reads back, the largest values included.
    para->Step[0].UpLimitvalue = std::numeric_limits<float>::max();
    para->Step[0].DownLimitvalue = -std::numeric_limits<float>::max();
    para->Step[0].Speed = std::numeric_limits<double>::max();
    // Uses the extremes in both signs for the float limits, because rounding when writing can push
    // the text past the type's range, and the reader must bring it back to the same value.
    ASSERT_TRUE(WriteControlProgram(*para, "back"));
    auto back = std::make_unique<TESTPARAMETER>();
    ASSERT_TRUE(ReadControlProgram(*back, "back", KovraTestMissingSpringTCMode));
    EXPECT_EQ(back->Step[0].UpLimitvalue, std::numeric_limits<float>::max());
    EXPECT_EQ(back->Step[0].DownLimitvalue, -std::numeric_limits<float>::max());
    EXPECT_EQ(back->Step[0].Speed, std::numeric_limits<double>::max());
}
