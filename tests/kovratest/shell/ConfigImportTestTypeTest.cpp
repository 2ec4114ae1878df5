// 调入配置文件 on the whole program, outside a run: the file's test type and
// standard variants come in only as the choice of their entry in the test-type
// menu, so the board shown, its record set and the type in use stay one, and
// a test is stored by its own row's board. Everything else of the file is
// taken whatever becomes of the type.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "kovratest/panel/PanelPages.h"
#include "kovratest/shell/TestTypeSwitch.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"

#include <QLabel>

#include <functional>

namespace config_import {

const QString SaveQuestion = QStringLiteral(" 数据还未保存，保存吗?");
// A display period no start-up sets: the sign that the rest of the file was read.
const QString OtherKeys = QStringLiteral("[显示]\r\n周期=250\r\n");

class ConfigImportTestType : public StartupFormsFixture
{
protected:
    // The machine with the data board of its type shown.
    void startOn(int32_t machineType, int32_t testType)
    {
        startWith(machineType, QStringLiteral("LockInterfaceForTest=0\r\n数据板类型=%1\r\n").arg(testType));
        frame->TestDataToolButtonClick();
        settle();
        ASSERT_EQ(SysPara->CurrentTestType, testType);
        ASSERT_TRUE(TMainFrame::DataBoardWindow(testType)->isVisible());
        ASSERT_NE(SysPara->DisplayPeriod, 250);
        messages.shown.clear();
    }

    // A displacement run of 300 points rising to 40, ended by 停止 after `during`.
    void runTest(const std::function<void()> &during = {})
    {
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        RecordSamplesRisingTo40();
        if (during)
            during();
        TestCtrl->AutoStopImageClick();
        settle();
        ASSERT_FALSE(bTestRunning.load());
    }

    void execute(const QString &sql)
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(sql);
    }

    // The data boards shown.
    static std::vector<int32_t> shownBoards()
    {
        std::vector<int32_t> shown;
        for (int32_t code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 101, 102})
            if (QWidget *board = TMainFrame::DataBoardWindow(code); board && board->isVisible())
                shown.push_back(code);
        return shown;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

struct ImportCase
{
    const char *name;
    int32_t machine, startType;
    const char *lines; // of section [System]
    int32_t type;      // afterwards
    bool old, simple, paperbox;
    const char *caption; // the test text the caption ends with; none: unchanged
    friend void PrintTo(const ImportCase &c, std::ostream *os) { *os << c.name; }
};

class ImportedType : public ConfigImportTestType, public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(ImportedType, TheBoardShownIsTheTypeInUse)
{
    const ImportCase &c = GetParam();
    startOn(c.machine, c.startType);
    const QString caption = frame->FrontMainLabel->text();
    EXPECT_EQ(importConfigFile(QStringLiteral("[System]\r\n") + QString::fromUtf8(c.lines) + OtherKeys), 1);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(SysPara->DisplayPeriod, 250);
    EXPECT_EQ(SysPara->CurrentTestType, c.type);
    EXPECT_EQ(SysPara->bOldTensionStandard, c.old);
    EXPECT_EQ(SysPara->bSimpleTensionStandard, c.simple);
    EXPECT_FALSE(SysPara->bReHeTensionStandard);
    EXPECT_EQ(SysPara->bPaperboxCompressStandard, c.paperbox);
    EXPECT_EQ(shownBoards(), std::vector<int32_t>{c.type});
    if (c.caption)
        EXPECT_TRUE(frame->FrontMainLabel->text().endsWith(
            QStringLiteral("--[%1]").arg(QString::fromUtf8(c.caption))))
            << frame->FrontMainLabel->text().toStdString();
    else
        EXPECT_EQ(frame->FrontMainLabel->text(), caption);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportedType,
    ::testing::Values(
        // A tension flag is not bend's: not taken.
        ImportCase{"AnotherType", 0, 1, "数据板类型=3\r\nbOldTensionStandard=1\r\n", 3, false, false, false,
                   "金属材料弯曲试验(三点)(GB/T14452-93)"},
        ImportCase{"AnotherEntryOfTheType", 0, 1, "数据板类型=1\r\nbOldTensionStandard=1\r\n", 1, true, false,
                   false, OldTensionTestText},
        ImportCase{"PaperboxWithAFilmFlag", 2, 1,
                   "数据板类型=2\r\nbPaperboxCompressStandard=1\r\nbSimpleTensionStandard=1\r\n", 2, false,
                   false, true, PaperboxCompressTestText},
        ImportCase{"TheEntryInUse", 0, 1, "数据板类型=1\r\nbPaperboxCompressStandard=1\r\n", 1, false, false,
                   false, nullptr},
        // Types of the single-type machines have no entry here.
        ImportCase{"WoodOnAUniversalMachine", 0, 1, "数据板类型=100\r\nbOldTensionStandard=1\r\n", 1, false,
                   false, false, nullptr},
        ImportCase{"TensionOnTheWoodMachine", 4, 100, "数据板类型=1\r\nbOldTensionStandard=1\r\n", 100, false,
                   false, false, nullptr}),
    [](const ::testing::TestParamInfo<ImportCase> &info) { return std::string(info.param.name); });

// On the spring machine the spring kind in force is the one its title and
// row show: a file's kind is not put in force; the rest of the file is read.
TEST_F(ConfigImportTestType, TheSpringMachineKeepsTheSpringKindInForce)
{
    // In test mode, where the panel's show names the kind in the title.
    startWith(5, QStringLiteral("LockInterfaceForTest=0\r\n数据板类型=101\r\nSpringTCMode=2\r\n"));
    settle();
    ASSERT_EQ(TestPara->SpringTCMode, 2);
    const QString title = frame->FrontMainLabel->text();
    ASSERT_EQ(title, QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
    importConfigFile(QStringLiteral("[System]\r\nSpringTCMode=1\r\n") + OtherKeys);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(TestPara->SpringTCMode, 2);
    EXPECT_EQ(frame->FrontMainLabel->text(), title);
    EXPECT_EQ(SysPara->DisplayPeriod, 250);
}

// After an import of bend the next test is stored by the bend board into the
// bend row it ran on, with its result; no tension row takes a curve.
TEST_F(ConfigImportTestType, TheNextTestIsStoredByTheImportedTypesBoard)
{
    startOn(0, 1);
    importConfigFile(QStringLiteral("[System]\r\n数据板类型=3\r\n"));
    settle();
    ASSERT_EQ(SysPara->CurrentTestType, 3);
    ASSERT_EQ(shownBoards(), std::vector<int32_t>{3});
    runTest();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    const std::vector<StoredRow> bend = storedRows(QStringLiteral("Bend"));
    ASSERT_EQ(bend.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(bend[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(bend[0].at(QStringLiteral("curve"))), 300);
    EXPECT_NEAR(bend[0].at(QStringLiteral("最大力")).toDouble(), 40.0, 0.01);
    for (const StoredRow &row : storedRows(QStringLiteral("Tension")))
        EXPECT_TRUE(row.at(QStringLiteral("curve")).isEmpty());
    EXPECT_EQ(SysPara->CurrentTestType, 3);
}

// A test waiting on the tension board (its store refused at the end): the
// import of bend asks about it there. Yes stores it into its row and bend
// comes; no gives it up and bend comes; a yes whose store is refused again
// keeps the test and the tension board, with the rest of the file taken.
enum class WaitingAnswer { Yes, No, YesStoreRefused };

class ImportWithATestWaiting : public ConfigImportTestType,
                               public ::testing::WithParamInterface<WaitingAnswer>
{
};

TEST_P(ImportWithATestWaiting, TheQuestionComesOnTheBoardShown)
{
    const WaitingAnswer answer = GetParam();
    startOn(0, 1);
    const QString caption = frame->FrontMainLabel->text();
    runTest([this] {
        execute(QStringLiteral("CREATE TRIGGER \"full\" BEFORE UPDATE ON \"Tension\" BEGIN "
                               "SELECT raise(abort, 'database or disk is full'); END"));
    });
    ASSERT_TRUE(bDataUnsaved);
    const QByteArray waiting = CurveInMemory();
    if (answer != WaitingAnswer::YesStoreRefused)
        execute(QStringLiteral("DROP TRIGGER \"full\""));
    messages.shown.clear();
    messages.answers = {answer == WaitingAnswer::No ? MsgAnswer::No : MsgAnswer::Yes};

    importConfigFile(QStringLiteral("[System]\r\n数据板类型=3\r\nbSimpleTensionStandard=1\r\n") + OtherKeys);
    settle();
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_EQ(texts()[0], SaveQuestion);
    EXPECT_EQ(SysPara->DisplayPeriod, 250);
    EXPECT_FALSE(SysPara->bSimpleTensionStandard);
    // The set-up's row, stored by the yes; an untouched one goes with its board.
    const std::vector<StoredRow> rows = storedRows(QStringLiteral("Tension"));
    ASSERT_EQ(rows.size(), answer == WaitingAnswer::No ? 0u : 1u);
    if (answer == WaitingAnswer::YesStoreRefused) {
        EXPECT_EQ(texts().size(), 2) << texts().join('|').toStdString(); // the store says why
        EXPECT_EQ(SysPara->CurrentTestType, 1);
        EXPECT_EQ(shownBoards(), std::vector<int32_t>{1});
        EXPECT_EQ(frame->FrontMainLabel->text(), caption);
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waiting);
        EXPECT_NE(rows[0].at(QStringLiteral("curve")), waiting);
        execute(QStringLiteral("DROP TRIGGER \"full\""));
    } else {
        EXPECT_EQ(texts().size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(SysPara->CurrentTestType, 3);
        EXPECT_EQ(shownBoards(), std::vector<int32_t>{3});
        EXPECT_FALSE(bDataUnsaved);
        if (answer == WaitingAnswer::Yes)
            EXPECT_EQ(rows[0].at(QStringLiteral("curve")), waiting);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ImportWithATestWaiting,
                         ::testing::Values(WaitingAnswer::Yes, WaitingAnswer::No,
                                           WaitingAnswer::YesStoreRefused),
                         [](const ::testing::TestParamInfo<WaitingAnswer> &info) {
                             return std::string(info.param == WaitingAnswer::Yes  ? "Yes"
                                                : info.param == WaitingAnswer::No ? "No"
                                                                                  : "YesStoreRefused");
                         });

} // namespace config_import
