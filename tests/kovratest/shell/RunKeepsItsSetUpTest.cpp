// A test on the whole program with the interface lock off: while it runs, or
// while its end stores it, no control changes what the run was set up with:
// the control program, the loading direction, the wood item, the spring
// manner and method, the sensors. Each control gives one notice, changes
// nothing and shows the run's value again; the row is stored as the run
// began. Between tests each acts at once.
#include "../../platform/PtyPair.h"
#include "../tick/RequestDrain.h"
#include "ScopedValue.h"
#include "StandingNotices.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/CodeTables.h"
#include "common/ControlProgramFile.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/settings/SelectSensorForms.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/SpringBoards.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickControl.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace run_keeps_its_set_up {

enum class Control { Direction, Program, WoodItem, SpringManner, SpringMethod };
enum class Phase { Running, EndStoring };

struct Case
{
    int32_t machineType, board;
    Control control;
    int startPage;    // the page the test is started from
    const char *what; // the notice's "不能…" part
};

const Case Cases[] = {
    {0, 1, Control::Direction, StrokePageIndex, "改变加载方向"},
    {0, 1, Control::Program, AutoCtrlPageIndex, "更换控制程序"},
    {0, 1, Control::Program, StrokePageIndex, "更换控制程序"},
    {4, 100, Control::Direction, StrokePageIndex, "改变加载方向"},
    {4, 100, Control::WoodItem, StrokePageIndex, "更换测试项目"},
    {5, 101, Control::Program, AutoCtrlPageIndex, "更换控制程序"},
    {5, 101, Control::Program, StrokePageIndex, "更换控制程序"},
    {5, 101, Control::SpringManner, StrokePageIndex, "更换试验方式"},
    {5, 101, Control::SpringMethod, StrokePageIndex, "更换试验方法"},
    {6, 102, Control::Direction, StrokePageIndex, "改变加载方向"},
    {6, 102, Control::Program, AutoCtrlPageIndex, "更换控制程序"},
    {6, 102, Control::Program, StrokePageIndex, "更换控制程序"},
    {6, 102, Control::SpringManner, StrokePageIndex, "更换试验方式"},
    {6, 102, Control::SpringMethod, StrokePageIndex, "更换试验方法"},
};

std::string controlName(Control c)
{
    switch (c) {
    case Control::Direction:
        return "Direction";
    case Control::Program:
        return "Program";
    case Control::WoodItem:
        return "WoodItem";
    case Control::SpringManner:
        return "SpringManner";
    case Control::SpringMethod:
        return "SpringMethod";
    }
    return {};
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << "machine " << c.machineType << ' ' << controlName(c.control) << " from page " << c.startPage;
}

// The columns of the board's row that name what the run runs.
std::vector<QString> rowColumns(int32_t board)
{
    if (board == 100)
        return {QStringLiteral("测试项目")};
    if (board == 101 || board == 102)
        return {QStringLiteral("试验方式"), QStringLiteral("试验方法")};
    return {};
}

// Two programs that differ in everything a choice sets: direction, spring
// manner and method, rated points and limits.
struct Program
{
    const char *name;
    int32_t direction, tcMode, testMode;
    float speed, rated, up, down;
};
const Program La{"la", 1, 1, 0, 5, 1, 50, 40};
const Program Ya{"ya", 2, 2, 1, 8, 5, 30, 20};

class RunKeepsItsSetUp : public StartupFormsFixture
{
protected:
    void SetUp() override
    {
        StartupFormsFixture::SetUp();
        ResetSpringPoints();
    }
    void TearDown() override
    {
        takeRequests();
        StartupFormsFixture::TearDown();
        ResetSpringPoints();
    }

    void startOn(int32_t machineType, int32_t board, const QString &more = {})
    {
        startWith(machineType,
                  QStringLiteral("LockInterfaceForTest=0\r\n坐标自适应=0\r\n数据板类型=%1\r\n").arg(board) +
                      more);
        frame->TestDataToolButtonClick();
        settle();
        ASSERT_EQ(SysPara->CurrentTestType, board);
        ASSERT_TRUE(MainDataModule->testADOQuery->Active());
    }

    static void writeProgram(const Program &program)
    {
        auto p = std::make_unique<TESTPARAMETER>();
        p->LoadPlusDirect = program.direction;
        p->SpringTCMode = program.tcMode;
        p->SpringTestMode = program.testMode;
        for (int32_t k = 0; k < 2; ++k) {
            for (int32_t s = 0; s < SpringRecordsPerStep; ++s)
                p->Step[p->Count++] =
                    TestStep{ControlModeOpenLoop, program.speed, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
            p->Step[3 * k].UpLimitvalue = program.up;
            p->Step[3 * k].DownLimitvalue = program.down;
            p->Step[3 * k + 1].JumpValue = program.rated + float(k);
        }
        p->Step[p->Count++] = TestStep{ControlModeStop, 0, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
        ASSERT_TRUE(WriteControlProgram(*p, QString::fromUtf8(program.name)));
    }

    // Picked from the opened list, as the operator picks it.
    static void chooseProgram(const char *name)
    {
        QComboBox *list = TestCtrl->NameComboBox;
        TestCtrl->NameComboBoxDropDown();
        list->setCurrentIndex(list->findText(QString::fromUtf8(name)));
    }

    static void pick(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void startTest(int page)
    {
        TestCtrl->ModePageControl->setCurrentIndex(page);
        activeModePage.store(page);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        RecordSamplesRisingTo40();
        messages.shown.clear();
    }

    // Everything a control could change of the run.
    struct SetUpState
    {
        int32_t loadDirection = 0, tcMode = 0, testMode = 0, woodItem = 0;
        QString programShown, upDown, title, woodPage;
        QStringList programRows, combos, row;
        std::vector<float> springArrays;
        QString storedCurrentProgram;
        bool operator==(const SetUpState &) const = default;
    };
    SetUpState state() const
    {
        const int32_t board = SysPara->CurrentTestType;
        SetUpState s;
        s.loadDirection = SysPara->LoadDirection;
        s.tcMode = ControlView().SpringTCMode;
        s.testMode = ControlView().SpringTestMode;
        s.woodItem = nWoodTestItem.load();
        s.programShown = TestCtrl->NameComboBox->currentText();
        s.upDown = DispLoadValue->UpDownSpeedBtn->text();
        s.title = frame->FrontMainLabel->text();
        s.woodPage = TestCtrl->TestTypeGroupBox->title();
        for (QLabel *label : TestCtrl->ProgramLabels())
            s.programRows << label->text();
        for (const char *name : {"DBComboBox1_4", "DBComboBox1_8", "DBComboBox1_9"})
            if (auto *combo = DataBoardOf(board)->findChild<QComboBox *>(QLatin1String(name)))
                s.combos << combo->currentText();
        RecordSet &set = *MainDataModule->testADOQuery;
        for (const QString &column : rowColumns(board))
            s.row << set.FieldByName(column).AsString();
        for (const float *a : {fRatedForce, fRatedHeight, fRatedDefor, fForceUpLimit, fForceDownLimit,
                               fHeightUpLimit, fHeightDownLimit, fDeforUpLimit, fDeforDownLimit})
            s.springArrays.insert(s.springArrays.end(), a, a + SpringPoints);
        s.storedCurrentProgram = IniFile(root + "/KovraTest.ini").ReadString("System", "CurrentProgram", "-");
        return s;
    }

    // The operator's use of the control: the other program, direction,
    // item, manner or method than the run began with.
    static void useControl(Control control)
    {
        switch (control) {
        case Control::Direction:
            ASSERT_TRUE(DispLoadValue->UpDownSpeedBtn->isEnabled());
            DispLoadValue->UpDownSpeedBtn->click();
            break;
        case Control::Program:
            chooseProgram(Ya.name);
            break;
        case Control::WoodItem:
            pick(WoodTestData->DBComboBox1_4, 1); // 静曲强度 (压) after 内结合强度 (拉)
            break;
        case Control::SpringManner:
        case Control::SpringMethod: {
            TSpringBoard *board = SpringTestData && SysPara->MachineType == 5
                                      ? static_cast<TSpringBoard *>(SpringTestData)
                                      : static_cast<TSpringBoard *>(TorsionSpringTestData);
            QComboBox *combo = control == Control::SpringManner ? board->DBComboBox1_8 : board->DBComboBox1_9;
            pick(combo, 1 - combo->currentIndex());
            break;
        }
        }
    }

    // What the control changed between tests, by the control.
    static void expectActed(const Case &c, const SetUpState &before, const SetUpState &after)
    {
        EXPECT_FALSE(after == before);
        switch (c.control) {
        case Control::Direction:
            EXPECT_EQ(after.loadDirection, 3 - before.loadDirection);
            break;
        case Control::Program:
            EXPECT_EQ(after.programShown, QStringLiteral("ya"));
            EXPECT_NE(after.programRows, before.programRows);
            if (c.machineType != 5) {
                EXPECT_EQ(after.loadDirection, Ya.direction);
            }
            if (c.machineType != 0) {
                // The shown row was tested: it keeps what its test stored.
                EXPECT_EQ(after.row, before.row);
                EXPECT_NE(after.springArrays, before.springArrays);
            }
            break;
        case Control::WoodItem:
            EXPECT_EQ(after.loadDirection, 2);
            EXPECT_EQ(after.row, QStringList{QStringLiteral("静曲强度")});
            break;
        case Control::SpringManner:
            EXPECT_NE(after.row[0], before.row[0]);
            if (c.machineType == 5) {
                EXPECT_EQ(after.tcMode, 3 - before.tcMode);
            } else {
                EXPECT_EQ(after.loadDirection, 3 - before.loadDirection);
            }
            break;
        case Control::SpringMethod:
            EXPECT_NE(after.row[1], before.row[1]);
            if (c.machineType == 5) {
                EXPECT_EQ(after.testMode, 1 - before.testMode);
            }
            break;
        }
    }
};

class EachControlDuringARun : public RunKeepsItsSetUp,
                              public ::testing::WithParamInterface<std::tuple<Case, Phase>>
{
};

TEST_P(EachControlDuringARun, IsRefusedOnceAndChangesNothing)
{
    const auto &[c, phase] = GetParam();
    startOn(c.machineType, c.board);
    writeProgram(La);
    writeProgram(Ya);
    chooseProgram(La.name);
    if (c.machineType == 4)
        pick(WoodTestData->DBComboBox1_4, 0); // 内结合强度, 拉
    ASSERT_EQ(SysPara->LoadDirection, 1);
    if (phase == Phase::EndStoring)
        QDir(root).mkpath(QStringLiteral("tmp.crv")); // the curve file's place taken: the end's box stands
    startTest(c.startPage);
    const SetUpState before = state();
    const QString notice = RunOwnsRowText(QString::fromUtf8(c.what));

    if (phase == Phase::Running) {
        useControl(c.control);
        settle();
        ASSERT_EQ(texts(), QStringList{notice});
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_TRUE(state() == before);
        // Opening the program list reads nothing and asks nothing.
        TestCtrl->NameComboBoxDropDown();
        EXPECT_EQ(texts().size(), 1);
        EXPECT_TRUE(state() == before);
        TestCtrl->AutoStopImageClick();
    } else {
        InsideBox box(QStringLiteral("无法写入曲线文件"), [&] {
            ASSERT_FALSE(bTestRunning.load());
            useControl(c.control);
            EXPECT_TRUE(state() == before);
        });
        TestCtrl->AutoStopImageClick();
        ASSERT_TRUE(box.ran());
        EXPECT_EQ(box.texts().count(notice), 1) << box.texts().join('|').toStdString();
    }
    settle();
    ASSERT_FALSE(bTestRunning.load());

    // The row is stored with what the run began with.
    const std::vector<StoredRow> rows = storedRows(TestTypeTable(c.board));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(rows[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    const std::vector<QString> columns = rowColumns(c.board);
    for (size_t k = 0; k < columns.size(); ++k)
        EXPECT_EQ(QString::fromUtf8(rows[0].at(columns[k])), before.row[int(k)]) << columns[k].toStdString();
    EXPECT_EQ(SysPara->LoadDirection, before.loadDirection);

    // Between tests the control acts at once.
    messages.shown.clear();
    const SetUpState idle = state();
    useControl(c.control);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    expectActed(c, idle, state());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, Phase>> &info)
{
    const auto &[c, phase] = info.param;
    return "Machine" + std::to_string(c.machineType) + controlName(c.control) +
           (c.startPage == AutoCtrlPageIndex ? "FromProgram" : "FromStroke") +
           (phase == Phase::Running ? "Running" : "EndStoring");
}

INSTANTIATE_TEST_SUITE_P(Controls, EachControlDuringARun,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(Phase::Running, Phase::EndStoring)),
                         caseName);

// A program chosen over a tested row puts the program in force for the next
// test (its kind or direction, the title, its list) and leaves the row as its
// test stored it; a redo's start writes the program it runs into the row.
struct TestedRowCase
{
    int32_t machineType, board;
    const char *laManner, *laMethod, *yaManner, *yaMethod, *yaTitle;
};

class ProgramChoiceOverATestedRow : public RunKeepsItsSetUp, public ::testing::WithParamInterface<TestedRowCase>
{
protected:
    QStringList storedRow() const
    {
        const std::vector<StoredRow> rows = storedRows(TestTypeTable(GetParam().board));
        if (rows.size() != 1u)
            return {};
        return {QString::fromUtf8(rows[0].at(QStringLiteral("试验方式"))),
                QString::fromUtf8(rows[0].at(QStringLiteral("试验方法")))};
    }
};

TEST_P(ProgramChoiceOverATestedRow, LeavesTheRowAndPutsTheProgramInForce)
{
    const TestedRowCase &c = GetParam();
    startOn(c.machineType, c.board);
    writeProgram(La);
    writeProgram(Ya);
    chooseProgram(La.name);
    startTest(AutoCtrlPageIndex);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
    const QStringList la{QString::fromUtf8(c.laManner), QString::fromUtf8(c.laMethod)};
    const QStringList ya{QString::fromUtf8(c.yaManner), QString::fromUtf8(c.yaMethod)};
    ASSERT_EQ(storedRow(), la);
    const QStringList laRows = state().programRows;

    chooseProgram(Ya.name);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(state().row, la);
    EXPECT_EQ(storedRow(), la);
    EXPECT_EQ(frame->FrontMainLabel->text(), QString::fromUtf8(c.yaTitle));
    EXPECT_NE(state().programRows, laRows);
    if (c.machineType == SpringMachineType) {
        EXPECT_EQ(ControlView().SpringTCMode, Ya.tcMode);
    } else {
        EXPECT_EQ(SysPara->LoadDirection, Ya.direction);
    }

    messages.answers = {MsgAnswer::Yes}; // 本试样测试已经完成,是否重做?
    startTest(AutoCtrlPageIndex);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
    EXPECT_EQ(storedRow(), ya);
}

INSTANTIATE_TEST_SUITE_P(
    SpringMachines, ProgramChoiceOverATestedRow,
    ::testing::Values(TestedRowCase{5, 101, "拉伸", "设力值求对应点的高度", "压缩", "设力值求对应点的变形",
                                    "微机控制弹簧试验机测控系统--压簧试验"},
                      TestedRowCase{6, 102, "左旋", "设扭距求对应点的角度", "右旋", "设角度求对应点的扭距",
                                    "微机控制扭转弹簧试验机测控系统--右旋"}),
    [](const ::testing::TestParamInfo<TestedRowCase> &info) {
        return "Machine" + std::to_string(info.param.machineType);
    });

// A refused 测试项目 pick during a wood run never reaches the item the tick
// reads, not even while its notice stands.
TEST_F(RunKeepsItsSetUp, ARefusedWoodItemPickNeverReachesTheTick)
{
    startOn(4, 100);
    pick(WoodTestData->DBComboBox1_4, 0); // 内结合强度
    startTest(StrokePageIndex);
    ASSERT_EQ(nWoodTestItem.load(), 0);
    std::optional<int32_t> atNotice;
    {
        InsideBox box(RunOwnsRowText(QStringLiteral("更换测试项目")),
                      [&] { atNotice = nWoodTestItem.load(); });
        pick(WoodTestData->DBComboBox1_4, 1); // 静曲强度
        ASSERT_TRUE(box.ran());
    }
    EXPECT_EQ(atNotice, 0);
    EXPECT_EQ(nWoodTestItem.load(), 0);
    EXPECT_EQ(WoodTestData->DBComboBox1_4->currentIndex(), 0);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
    EXPECT_EQ(nWoodTestItem.load(), 0);
}

// Two force sensors and two extensometers. During a test each sensor command
// is refused at the menu, and a choice dialog opened before the start and
// answered during the run is refused at its 确定, with a notice that stays
// when the dialog closes: the sensor, its working calibration, the ranges,
// the live force and the peak stay. Between tests the choice acts.
TEST_F(RunKeepsItsSetUp, ASensorChoiceWaitsForTheEndOfTheTest)
{
    startOn(0, 1,
            QStringLiteral("[Load]\r\nMaxLoad1=600\r\nMaxLoad2=300\r\nAddSymbol2=1\r\nSelRange2=3\r\n"
                           "UpAdjust2_1=20000\r\nDownAdjust2_1=21000\r\n"
                           "[Defor]\r\nMaxDefor1=50\r\nMaxDefor2=10\r\nAddSymbol2=1\r\nRange2_1=100\r\n"
                           "Adjust2_1=30000\r\n"));
    ASSERT_EQ(SysPara->LoadSensorIndex, 0);
    ASSERT_EQ(SysPara->DeforSensorIndex, 0);
    struct Sensors
    {
        int32_t loadIndex, deforIndex;
        double curMaxLoad, deforFullScale, gaugeLength, loadRangeFullScale;
        std::array<int32_t, 6> up, down;
        std::array<int32_t, 4> defor;
        QString range1, deforRange1;
        float peak;
        bool operator==(const Sensors &) const = default;
    };
    const auto sensors = [] {
        const SYSPARA &sp = *SysPara;
        return Sensors{sp.LoadSensorIndex,
                       sp.DeforSensorIndex,
                       sp.CurMaxLoad,
                       sp.DeforFullScale,
                       sp.CurGaugeLength,
                       sp.LoadRangeFullScale,
                       sp.CurUpAdjust,
                       sp.CurDownAdjust,
                       sp.CurDeforAdjust,
                       DispLoadValue->LoadRangeOneSpeedBtn->text(),
                       DispLoadValue->DeforRangeOneSpeedBtn->text(),
                       fLoadPeak.load()};
    };
    // The second item chosen and 确定 pressed.
    const auto chooseSecond = [](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("Item1"))->click();
        d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    };
    const QString notice = RunOwnsRowText(QStringLiteral("更换传感器"));
    messages.defaultAnswer = MsgAnswer::Yes; // the redo of the finished row

    fLoadValue.store(170);
    startTest(StrokePageIndex);
    fLoadPeak.store(170);
    const Sensors before = sensors();
    for (QAction *command : {frame->SelectLoadSensorSubMenu, frame->SelectDeforSensorSubMenu}) {
        SCOPED_TRACE(command->objectName().toStdString());
        messages.shown.clear();
        dialogs.shown.clear();
        dialogs.steps.push_back(chooseSecond);
        command->trigger();
        settle();
        dialogs.steps.clear();
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(texts(), QStringList{notice});
        EXPECT_TRUE(sensors() == before);
        CloseNotices(notice);
    }
    TestCtrl->AutoStopImageClick();
    settle();

    // Opened between tests, answered while a test runs (started by the
    // machine's own button, say).
    for (QAction *command : {frame->SelectLoadSensorSubMenu, frame->SelectDeforSensorSubMenu}) {
        SCOPED_TRACE(command->objectName().toStdString());
        messages.shown.clear();
        dialogs.shown.clear();
        std::optional<Sensors> atStart;
        dialogs.steps.push_back([&](QDialog &d) {
            startTest(StrokePageIndex);
            atStart = sensors();
            // The operator works in the dialog.
            d.activateWindow();
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), &d);
            chooseSecond(d);
        });
        command->trigger();
        settle();
        ASSERT_TRUE(atStart);
        EXPECT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(texts(), QStringList{notice});
        // The dialog is gone; its refusal still stands, over the main window.
        const auto notices = StandingNotices(notice);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->parentWidget(), frame.get());
        CloseNotice(notices[0]);
        EXPECT_TRUE(sensors() == *atStart);
        EXPECT_EQ(sensors().loadIndex, 0);
        EXPECT_EQ(sensors().deforIndex, 0);
        TestCtrl->AutoStopImageClick();
        settle();
    }

    // Between tests each command takes the second sensor.
    messages.shown.clear();
    dialogs.steps.push_back(chooseSecond);
    frame->SelectLoadSensorSubMenu->trigger();
    dialogs.steps.push_back(chooseSecond);
    frame->SelectDeforSensorSubMenu->trigger();
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    const Sensors after = sensors();
    EXPECT_EQ(after.loadIndex, 1);
    EXPECT_EQ(after.curMaxLoad, 300.0);
    EXPECT_EQ(after.up[0], 20000);
    EXPECT_EQ(after.range1, QStringLiteral("300kN"));
    EXPECT_EQ(after.deforIndex, 1);
    EXPECT_EQ(after.deforFullScale, 10.0);
    EXPECT_EQ(after.defor[0], 30000);
}

// The loading direction in force is the one shown. Between tests every
// command that sets it (the value board's button, 调入配置文件, the wood
// board's 测试项目, the torsion-spring board's 试验方式, a program chosen, the
// test-type switch) leaves the value board's button, the displacement board's
// arrow, the torsion-spring machine's title and the measurement controller
// on the direction the tick converts and drives by; an import that keeps the
// type in use keeps the direction its item or program set. A run next goes
// by the direction shown.
struct Command
{
    const char *name;
    std::function<void()> act;
    int32_t direction; // in force afterwards
    int32_t testType;  // in use afterwards
};

class DirectionShown : public RunKeepsItsSetUp
{
protected:
    void startOn(int32_t machineType, int32_t board, const QString &more = {})
    {
        RunKeepsItsSetUp::startOn(machineType, board, QStringLiteral("拉压试验=1\r\n") + more);
        ASSERT_TRUE(DispLoadValue && DispStroke && Res);
        ASSERT_TRUE(line.ok());
        // The main window's controller port stands aside for one on a pseudo-terminal.
        controller.emplace(RLComm, &serial);
        serial.SetPortOpen(true);
        ASSERT_TRUE(serial.GetPortOpen());
        writeProgram(La);
        writeProgram(Ya);
    }

    void import(int32_t testType, int32_t direction)
    {
        importConfigFile(
            QStringLiteral("[System]\r\n数据板类型=%1\r\n拉压试验=%2\r\n").arg(testType).arg(direction));
        settle();
    }

    // What the controller was sent since the last call: a peak reset marks the end.
    QByteArray sent()
    {
        EXPECT_TRUE(sendRLCommand(RLCommandResetPeak));
        QByteArray bytes;
        for (QByteArray next = line.receive(1); !next.isEmpty() && next != "P"; next = line.receive(1))
            bytes += next;
        return bytes;
    }

    // The direction as every place shows it agrees with the one in force.
    void expectShown(int32_t direction, bool sentNow)
    {
        const bool torsion = SysPara->MachineType == 6;
        EXPECT_EQ(SysPara->LoadDirection, direction);
        const char *caption = direction == 1 ? (torsion ? "左" : "拉") : (torsion ? "右" : "压");
        EXPECT_EQ(DispLoadValue->UpDownSpeedBtn->text(), QString::fromUtf8(caption));
        EXPECT_EQ(DispStroke->RunUpDownSymbolImage->picture().toImage(),
                  (direction == 1 ? Res->RunUpImage : Res->RunDownImage)->picture().toImage());
        if (torsion)
            EXPECT_EQ(frame->FrontMainLabel->text(),
                      direction == 1 ? QStringLiteral("微机控制扭转弹簧试验机测控系统--左旋")
                                     : QStringLiteral("微机控制扭转弹簧试验机测控系统--右旋"));
        const QByteArray bytes = sent();
        const qsizetype last = std::max(bytes.lastIndexOf('Z'), bytes.lastIndexOf('Y'));
        if (sentNow)
            ASSERT_GE(last, 0) << bytes.toStdString();
        if (last >= 0)
            EXPECT_EQ(bytes[last], direction == 1 ? RLCommandTension : RLCommandCompression)
                << bytes.toStdString();
    }

    // Each command in turn between tests, then a run on the displacement page.
    void walk(const std::vector<Command> &commands)
    {
        int32_t direction = SysPara->LoadDirection;
        for (const Command &c : commands) {
            SCOPED_TRACE(c.name);
            messages.shown.clear();
            {
                const ScopedValue card(SysPara->CardType, 7);
                c.act();
                settle();
            }
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_EQ(SysPara->CurrentTestType, c.testType);
            const bool changed = c.direction != direction;
            direction = c.direction;
            {
                const ScopedValue card(SysPara->CardType, 7);
                expectShown(direction, changed);
            }
        }

        startTest(StrokePageIndex);
        EXPECT_EQ(SysPara->LoadDirection, direction);
        EXPECT_EQ(ControlView().LoadPlusDirect, direction);
        TestCtrl->AutoStopImageClick();
        settle();
        ASSERT_FALSE(bTestRunning.load());
        const std::vector<StoredRow> rows = storedRows(TestTypeTable(SysPara->CurrentTestType));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(QString::fromUtf8(rows.back().at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
        EXPECT_EQ(SysPara->LoadDirection, direction);
    }

    void TearDown() override
    {
        controller.reset();
        serial.SetPortOpen(false);
        RunKeepsItsSetUp::TearDown();
    }

    PtyPair line;
    ComEnvironment com1{1, line.slavePath()};
    TComm serial;
    std::optional<ScopedValue> controller;
};

TEST_F(DirectionShown, UniversalMachine)
{
    startOn(0, 1);
    const auto click = [] { DispLoadValue->UpDownSpeedBtn->click(); };
    walk({
        {"button", click, 2, 1},
        {"button again", click, 1, 1},
        {"program ya", [] { chooseProgram(Ya.name); }, 2, 1},
        {"program la", [] { chooseProgram(La.name); }, 1, 1},
        {"import of the type in use", [this] { import(1, 2); }, 2, 1},
        {"import of another type", [this] { import(3, 1); }, 1, 3},
        {"button on bend", click, 2, 3},
        {"test-type switch", [this] { frame->TestDataItem("TensionTestDataSubMenu")->trigger(); }, 2, 1},
        {"import of a type without an entry here", [this] { import(100, 1); }, 2, 1},
    });
}

// Two test spaces: the direction stays 1 whatever a file names (the button
// and the arrow are hidden); the file's test type still comes in.
TEST_F(DirectionShown, TwoSpaceMachineImportKeepsDirectionOne)
{
    startOn(0, 1, QStringLiteral("DoubleSpace=1\r\n"));
    ASSERT_TRUE(DispLoadValue->UpDownSpeedBtn->isHidden());
    walk({
        {"import naming 压", [this] { import(1, 2); }, 1, 1},
        {"import of another type naming 压", [this] { import(3, 2); }, 1, 3},
    });
}

TEST_F(DirectionShown, WoodMachineImportKeepsTheItemsDirection)
{
    startOn(4, 100);
    QComboBox *item = WoodTestData->DBComboBox1_4;
    walk({
        {"内结合强度", [item] { pick(item, 0); }, 1, 100},
        {"静曲强度", [item] { pick(item, 1); }, 2, 100},
        {"import naming 拉", [this] { import(100, 1); }, 2, 100},
        {"import of another type", [this] { import(1, 1); }, 2, 100},
        {"program", [] { chooseProgram(Ya.name); }, 1, 100},
        {"button", [] { DispLoadValue->UpDownSpeedBtn->click(); }, 2, 100},
    });
}

TEST_F(DirectionShown, TorsionSpringMachine)
{
    startOn(6, 102);
    QComboBox *manner = TorsionSpringTestData->DBComboBox1_8;
    walk({
        {"右旋", [manner] { pick(manner, 1); }, 2, 102},
        {"左旋", [manner] { pick(manner, 0); }, 1, 102},
        {"button", [] { DispLoadValue->UpDownSpeedBtn->click(); }, 2, 102},
        {"program la", [] { chooseProgram(La.name); }, 1, 102},
        {"import", [this] { import(102, 2); }, 1, 102},
        {"program ya", [] { chooseProgram(Ya.name); }, 2, 102},
    });
}

// 分析 then 试验, which hide the panel and show it again.
void analysisThenTest(TMainFrame &frame)
{
    frame.AnalyseToolButtonClick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(TestCtrl->isVisible());
    frame.TestToolButtonClick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(TestCtrl->isVisible());
}

// 分析 then 试验 during a run with the interface lock off: the panel's show
// lists the programs anew, which is no choice of a program: no notice, the
// list on the running program, nothing of the run changed. Between tests
// the show keeps the choice and reads nothing either.
TEST_F(RunKeepsItsSetUp, ThePanelShownAgainDuringARunKeepsItsProgram)
{
    startOn(0, 1);
    writeProgram(La);
    writeProgram(Ya);
    TestCtrl->NameComboBoxDropDown();
    const QString first = TestCtrl->NameComboBox->itemText(0);
    const Program &running = first == QLatin1String(La.name) ? Ya : La;
    chooseProgram(running.name);
    startTest(AutoCtrlPageIndex);
    const SetUpState before = state();
    ASSERT_EQ(before.programShown, QLatin1String(running.name));
    const auto analysisThenTest = [this] {
        ::run_keeps_its_set_up::analysisThenTest(*frame);
        settle();
    };
    analysisThenTest();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(TestCtrl->NameComboBox->count(), 2);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());

    messages.shown.clear();
    analysisThenTest();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(TestCtrl->NameComboBox->currentText(), QLatin1String(running.name));
    EXPECT_EQ(SysPara->LoadDirection, running.direction);
    EXPECT_EQ(state().programRows, before.programRows);
}

// A show of the panel between tests chooses nothing and reads nothing: the
// program chosen stays chosen while its file is listed (else none is), and
// the direction, the button, the row's spring manner and the program's
// arrays stay. With no program chosen, opening the list, 刷新程序 and a start
// on the 程控 page read nothing; the start is refused.
struct ShowCase
{
    int32_t machineType, board;
    const char *refusal; // of a start on the 程控 page with no program chosen
};

void PrintTo(const ShowCase &c, std::ostream *os)
{
    *os << "machine " << c.machineType;
}

class PanelShowBetweenTests : public RunKeepsItsSetUp, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(PanelShowBetweenTests, ChoosesNothingAndReadsNothing)
{
    const ShowCase &c = GetParam();
    startOn(c.machineType, c.board);
    writeProgram(La);
    writeProgram(Ya);
    // The program listed second, which a show never read.
    TestCtrl->NameComboBoxDropDown();
    ASSERT_EQ(TestCtrl->NameComboBox->count(), 2);
    const QString first = TestCtrl->NameComboBox->itemText(0);
    const QString second = TestCtrl->NameComboBox->itemText(1);
    chooseProgram(second.toUtf8().constData());
    if (c.machineType == 4)
        pick(WoodTestData->DBComboBox1_4, 1); // 静曲强度: 压, where a program holds 拉
    settle();
    messages.shown.clear();
    const SetUpState before = state();
    ASSERT_EQ(before.programShown, second);
    // Not the direction the first program puts in force.
    const Program &firstListed = first == QLatin1String(La.name) ? La : Ya;
    ASSERT_NE(before.loadDirection, c.machineType == 4 ? 1 : firstListed.direction);

    analysisThenTest(*frame);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(TestCtrl->NameComboBox->count(), 2);

    // The chosen program's file gone: the show lists no choice and reads nothing.
    ASSERT_TRUE(QFile::remove(root + "/Control/" + second + ".prg"));
    analysisThenTest(*frame);
    settle();
    SetUpState unchosen = before;
    unchosen.programShown.clear();
    EXPECT_EQ(TestCtrl->NameComboBox->currentIndex(), -1);
    EXPECT_EQ(TestCtrl->NameComboBox->count(), 1);
    EXPECT_TRUE(state() == unchosen);

    TestCtrl->NameComboBoxDropDown();
    TTestCtrl::Press(TestCtrl->BrushSpeedBtn);
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(TestCtrl->NameComboBox->currentIndex(), -1);
    EXPECT_TRUE(state() == unchosen);

    TestCtrl->ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    activeModePage.store(AutoCtrlPageIndex);
    ASSERT_EQ(TestCtrl->ModePageControl->currentIndex(), AutoCtrlPageIndex);
    TestCtrl->AutoRunImageClick();
    settle();
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.refusal)});
    EXPECT_TRUE(state() == unchosen);
}

INSTANTIATE_TEST_SUITE_P(Machines, PanelShowBetweenTests,
                         ::testing::Values(ShowCase{0, 1, "请选择控制程序!"},
                                           ShowCase{4, 100, "控制程序没有任何步骤，不能开始试验!"},
                                           ShowCase{6, 102, "请选择控制程序!"}),
                         [](const ::testing::TestParamInfo<ShowCase> &info) {
                             return "Machine" + std::to_string(info.param.machineType);
                         });

// At the program's start no program is chosen and none is read: the
// direction in force is the settings' 拉压试验, the spring kind their
// SpringTCMode, whatever the first program listed names. On the
// torsion-spring machine the set-up row names its 试验方式 (左旋), and the row
// shown owns the direction: 1 over the settings' 2 and the listed program's 2.
struct RestartCase
{
    int32_t machineType, board;
    const char *settings;
    int32_t direction, springKind;
};

void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << "machine " << c.machineType;
}

class StartChoosesNoProgram : public RunKeepsItsSetUp, public ::testing::WithParamInterface<RestartCase>
{
};

TEST_P(StartChoosesNoProgram, TheSettingsDirectionAndSpringKindStay)
{
    const RestartCase &c = GetParam();
    writeProgram(c.machineType == TorsionSpringMachineType ? Ya : La); // 拉, a tension spring; or 压
    startOn(c.machineType, c.board, QString::fromUtf8(c.settings));
    EXPECT_EQ(TestCtrl->NameComboBox->count(), 1);
    EXPECT_EQ(TestCtrl->NameComboBox->currentIndex(), -1);
    EXPECT_TRUE(TestCtrl->ProgramLabels().empty());
    EXPECT_EQ(SysPara->LoadDirection, c.direction);
    // What the tick holds once it has taken what the start posted.
    TakeIdleControlCommand();
    EXPECT_EQ(TestPara->SpringTCMode, c.springKind);
}

INSTANTIATE_TEST_SUITE_P(Machines, StartChoosesNoProgram,
                         ::testing::Values(RestartCase{0, 1, "拉压试验=2\r\n", 2, 2},
                                           RestartCase{5, 101, "拉压试验=1\r\nSpringTCMode=2\r\n", 1, 2},
                                           RestartCase{6, 102, "拉压试验=2\r\n", 1, 2}),
                         [](const ::testing::TestParamInfo<RestartCase> &info) {
                             return "Machine" + std::to_string(info.param.machineType);
                         });

// A program naming compression started on the 程控 page of a machine whose
// choice holds direction 1 (two test spaces, the spring machine): 1 stays in
// force through the run and after it, and the quit writes it.
class FixedDirectionProgramStart : public RunKeepsItsSetUp, public ::testing::WithParamInterface<RestartCase>
{
};

TEST_P(FixedDirectionProgramStart, KeepsDirectionOneUpToTheQuit)
{
    const RestartCase &c = GetParam();
    startOn(c.machineType, c.board, QString::fromUtf8(c.settings));
    writeProgram(Ya);
    chooseProgram(Ya.name);
    ASSERT_EQ(SysPara->LoadDirection, 1);
    startTest(AutoCtrlPageIndex);
    EXPECT_EQ(SysPara->LoadDirection, 1);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
    EXPECT_EQ(SysPara->LoadDirection, 1);
    frame->QuitToolBtnClick();
    settle();
    EXPECT_EQ(IniFile(root + "/KovraTest.ini")
                  .ReadString(QStringLiteral("System"), QStringLiteral("拉压试验"), "-"),
              QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Machines, FixedDirectionProgramStart,
                         ::testing::Values(RestartCase{0, 1, "拉压试验=1\r\nDoubleSpace=1\r\n", 1, 0},
                                           RestartCase{5, 101, "拉压试验=1\r\n", 1, 0}),
                         [](const ::testing::TestParamInfo<RestartCase> &info) {
                             return "Machine" + std::to_string(info.param.machineType);
                         });

} // namespace run_keeps_its_set_up
