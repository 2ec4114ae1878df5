/*
 * Checks the code that fills and shifts the step records of a test program, and the rules for
 * program names. A step takes one TestStep on machine 0 but three in a row on machines 5 and 6:
 * approach, final approach and hold. The step tests hand such records to a function and read the
 * fields back. The name tests compare returned messages, where an empty string means the name is
 * accepted.
 */
#include "kovraprogram/ProgramSteps.h"
#include "kovraprogram/ProgramNames.h"

#include "platform/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace {
// Inputs for SetSpringJump, followed by the results expected of it: option for records 0 and 1,
// then approach and final as their JumpValue.
struct SpringJumpValueCase
{
    int32_t machineType;
    int32_t testMode;
    int32_t springTCMode;
    int32_t loadPlusDirect;
    double rated;
    int32_t option;
    double approach;
    double final;
};
} // namespace

class SpringJumpValues : public testing::TestWithParam<SpringJumpValueCase>
{
};

TEST_P(SpringJumpValues, ApproachStopsShortOfTheRatedValueAndTheFinalApproachReachesIt)
{
    const SpringJumpValueCase &c = GetParam();
    std::array<TestStep, 3> step{};
    SetSpringJump(step, c.machineType, c.testMode, c.springTCMode, c.loadPlusDirect, c.rated, 5, 1.5f, 0.5f);
    EXPECT_TRUE(step[0].AutoJump);
    EXPECT_EQ(step[0].JumpOption, c.option);
    EXPECT_EQ(step[1].JumpOption, c.option);
    EXPECT_DOUBLE_EQ(step[0].JumpValue, c.approach);
    EXPECT_DOUBLE_EQ(step[1].JumpValue, c.final);
    EXPECT_EQ(step[0].UpLimitvalue, 1.5f);
    EXPECT_EQ(step[0].DownLimitvalue, 0.5f);
    EXPECT_EQ(step[2].JumpOption, JumpOptionHoldTime);
    EXPECT_DOUBLE_EQ(step[2].JumpValue, 5);
}

// Machine 5 treats test mode -1 like a force preset. The angle stops 0.5 short of 90, not 0.5 %,
// which would give 89.55. A loadPlusDirect of 2 turns the sign for the angle but not for mode 0 of
// machine 6, which stays at 19.9 and 20.
INSTANTIATE_TEST_SUITE_P(
    SpringAndTorsion, SpringJumpValues,
    testing::Values(
        // Force preset: 0.5 % below the rated force.
        SpringJumpValueCase{5, 0, 2, 1, 100, JumpOptionLoad, 99.5, 100},
        SpringJumpValueCase{5, 1, 1, 1, 100, JumpOptionLoad, 99.5, 100},
        SpringJumpValueCase{5, -1, 2, 1, 100, JumpOptionLoad, 99.5, 100},
        // Height preset: 0.2 mm short, from below on a tension spring, from above on a compression spring.
        SpringJumpValueCase{5, 2, 2, 1, 40, JumpOptionStroke, 40.2, 40},
        SpringJumpValueCase{5, 2, 1, 1, 40, JumpOptionStroke, 39.8, 40},
        SpringJumpValueCase{5, 3, 2, 1, 12, JumpOptionDefor, 11.8, 12},
        SpringJumpValueCase{6, 0, 2, 2, 20, JumpOptionLoad, 19.9, 20},
        // Angle preset: a right-hand angle is stored negative.
        SpringJumpValueCase{6, 1, 2, 1, 90, JumpOptionStroke, 89.5, 90},
        SpringJumpValueCase{6, 1, 2, 2, 90, JumpOptionStroke, -89.5, -90}));

// Records 0 and 1 are preloaded with 7, 3 and 4 so that a write to them would show. The rated 90
// and the upper limit 1 are dropped, yet AutoJump is switched on and the hold of 8 is stored.
TEST(SpringJump, TorsionWithoutTestModeStoresOnlyTheHold)
{
    std::array<TestStep, 3> step{};
    step[0].JumpOption = 7;
    step[0].JumpValue = 3;
    step[1].JumpValue = 4;
    SetSpringJump(step, 6, -1, 2, 1, 90, 8, 1, 2);
    EXPECT_TRUE(step[0].AutoJump);
    EXPECT_EQ(step[0].JumpOption, 7);
    EXPECT_EQ(step[0].JumpValue, 3);
    EXPECT_EQ(step[0].UpLimitvalue, 0);
    EXPECT_EQ(step[1].JumpValue, 4);
    EXPECT_EQ(step[2].JumpOption, JumpOptionHoldTime);
    EXPECT_EQ(step[2].JumpValue, 8);
}

// Memo, loop flag and return step are set beforehand because a default step must clear leftovers,
// not just fill in a speed.
TEST(ProgramSteps, DefaultStepsOfEachMachine)
{
    std::array<TestStep, 3> step{};
    step[0].Memo = "old";
    step[0].LoopFlag = true;
    step[0].ReturnStep = 4;
    SetDefaultStep(std::span(step).first(1), 0);
    EXPECT_EQ(step[0].ControlMode, 0);
    EXPECT_EQ(step[0].Speed, 5);
    EXPECT_FALSE(step[0].AutoJump);
    EXPECT_EQ(step[0].JumpOption, 0);
    EXPECT_FALSE(step[0].LoopFlag);
    EXPECT_EQ(step[0].ReturnStep, 0);
    EXPECT_EQ(step[0].Memo, "");

    const std::pair<int32_t, std::array<double, 3>> springs[] = {{5, {5, 5, 0.005}}, {6, {1, 0.1, 0.0005}}};
    for (const auto &[machine, speeds] : springs) {
        SetDefaultStep(step, machine);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(step[i].ControlMode, 0);
            EXPECT_EQ(step[i].Speed, speeds[i]) << machine << " record " << i;
            EXPECT_TRUE(step[i].AutoJump);
            EXPECT_EQ(step[i].JumpOption, 0);
            EXPECT_EQ(step[i].JumpValue, 0);
        }
    }
}

TEST(ProgramSteps, RowsMoveWithAllTheirRecordsAndNeverPastTheTable)
{
    TESTPARAMETER para;
    // Each memo holds the record's original index, so it tells later where a moved record came
    // from.
    for (int i = 0; i < MaxTestSteps; ++i)
        para.Step[i].Memo = QString::number(i);
    // A spring program of 3 steps: room at row 1 moves records 3 ... 8 to 6 ... 11.
    ASSERT_TRUE(OpenStepRow(para, 5, 3, 1));
    EXPECT_EQ(para.Step[6].Memo, "3");
    EXPECT_EQ(para.Step[11].Memo, "8");
    EXPECT_EQ(para.Step[2].Memo, "2");
    // Closing row 1 of what are now 4 steps undoes the move: records 6 ... 11 return to 3 ... 8.
    ASSERT_TRUE(CloseStepRow(para, 5, 4, 1));
    EXPECT_EQ(para.Step[3].Memo, "3");
    EXPECT_EQ(para.Step[8].Memo, "8");

    // The numbers are machine, step count and row. A count of 50, or 10 for springs, leaves no
    // room. Opening accepts a row equal to the count, which appends (49 of 49), but closing needs
    // an existing row.
    EXPECT_FALSE(OpenStepRow(para, 0, 50, 0));
    EXPECT_FALSE(OpenStepRow(para, 5, 10, 0));
    EXPECT_FALSE(OpenStepRow(para, 0, 3, 4));
    EXPECT_FALSE(OpenStepRow(para, 0, 3, -1));
    EXPECT_FALSE(CloseStepRow(para, 0, 3, 3));
    EXPECT_TRUE(OpenStepRow(para, 0, 49, 49));
    EXPECT_TRUE(CloseStepRow(para, 0, 50, 0));
    EXPECT_EQ(para.Step[0].Memo, "1");

    // Spring row 15 covers records 45 ... 47. Row 16 would need 48 ... 50, one past the last index
    // 49, so the result is empty instead of shortened.
    EXPECT_EQ(StepRecords(para, 0, 49).size(), 1u);
    EXPECT_TRUE(StepRecords(para, 0, 50).empty());
    EXPECT_EQ(StepRecords(para, 6, 15).size(), 3u);
    EXPECT_TRUE(StepRecords(para, 6, 16).empty());
    EXPECT_EQ(StepLimitMessage(0), "程序只能设置50步!");
    EXPECT_EQ(StepLimitMessage(8), "程序只能设置50步!");
    EXPECT_EQ(StepLimitMessage(6), "程序只能设置10步!");
}

// A dot is refused anywhere, not just in "..". The program list cuts file names at the first dot,
// so "a.b" would come back as "a".
TEST(ProgramNames, NamesThatCouldLeaveTheFolderAreRefused)
{
    EXPECT_EQ(ProgramNameError(""), "程序名称不能为空!");
    for (const char *bad : {"../x", "..", "a/b", "a\\b", "/etc/passwd", "a.b", "."})
        EXPECT_EQ(ProgramNameError(QString::fromUtf8(bad)), "程序名称不能含有\"/\"、\"\\\"或\".\"!") << bad;
    for (const char *good : {"拉伸试验", "Program 1", "a-b_c"})
        EXPECT_EQ(ProgramNameError(QString::fromUtf8(good)), "") << good;
}

// The folder rules still apply here, as the last row shows. Blanks alone count as an empty name,
// not as a padded one.
TEST(ProgramNames, NamesThatWouldNotComeBackFromTheSettingsFileAreRefused)
{
    const struct
    {
        const char *name;
        const char *error;
    } cases[] = {
        {"拉伸试验", ""},
        {"Program 1", ""},
        {"a\"b", ""},                  // a quote inside is kept
        {"弹簧 试验", ""},
        {"   ", "程序名称不能为空!"},
        {" a", "程序名称前后不能有空格!"},
        {"a ", "程序名称前后不能有空格!"},
        {"a\tb", "程序名称不能含有换行或控制字符!"},
        {"a\r\nb", "程序名称不能含有换行或控制字符!"},
        {"\"ab\"", "程序名称不能用引号括起!"},
        {"'ab'", "程序名称不能用引号括起!"},
        {"名前\xF0\x9F\x98\x80", "程序名称含有无法保存的字符!"}, // an emoji
        {"ไทย", "程序名称含有无法保存的字符!"},
        {"a/b", "程序名称不能含有\"/\"、\"\\\"或\".\"!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StorableProgramNameError(QString::fromUtf8(c.name)).toStdString(), c.error) << c.name;
}

// The suffix is matched by case, so d.PRG is left out, and so are the hidden file and the folder
// f.prg. A missing folder gives an empty list.
TEST(ProgramNames, ListHoldsPrgFilesInNameOrderUpToTheFirstDot)
{
    QTemporaryDir dir;
    for (const char *f : {"b.prg", "A.prg", "c.txt", "d.PRG", "e.x.prg", ".hidden.prg", "拉伸.prg"})
        writeFileBytes(dir.path() + "/" + QString::fromUtf8(f), "");
    QDir(dir.path()).mkdir("f.prg");
    EXPECT_EQ(ListControlPrograms(dir.path()), (QStringList{"A", "b", "e", "拉伸"}));
    EXPECT_TRUE(ListControlPrograms(dir.path() + "/missing").isEmpty());
}
