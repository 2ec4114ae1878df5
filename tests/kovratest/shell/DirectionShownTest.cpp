// The loading direction in force is the one shown. Between tests every
// command that sets it (the value board's button, 调入配置文件, the wood
// board's 测试项目, the torsion-spring board's 试验方式, a program chosen, the
// test-type switch) leaves the value board's button, the displacement board's
// arrow, the torsion-spring machine's title and the measurement controller
// on the direction the tick converts and drives by; an import that keeps the
// type in use keeps the direction its item or program set. A run next goes
// by the direction shown.
#include "../../platform/PtyPair.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "common/ControlProgramFile.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "kovratest/tick/LiveValues.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>

namespace direction_shown {

// One row of a walk. The two codes are what must hold after act has run, not inputs to it, and
// each row starts from the state the row before it left, so reordering rows changes what they
// prove.
struct Command
{
    const char *name;
    std::function<void()> act;
    int32_t direction; // in force afterwards
    int32_t testType;  // in use afterwards
};

// A test calls startOn first, which brings up the board, the serial line and the two programs, and
// then walk, which runs its rows and ends with a real run.
class DirectionShown : public StartupFormsFixture
{
protected:
    void startOn(int32_t machineType, int32_t board)
    {
        startWith(machineType,
                  QStringLiteral("LockInterfaceForTest=0\r\n数据板类型=%1\r\n拉压试验=1\r\n").arg(board));
        frame->TestDataToolButtonClick();
        settle();
        ASSERT_EQ(SysPara->CurrentTestType, board);
        ASSERT_TRUE(DispLoadValue && DispStroke && Res);
        ASSERT_TRUE(line.ok());
        // The main window's controller port stands aside for one on a pseudo-terminal.
        controller.emplace(RLComm, &serial);
        serial.SetPortOpen(true);
        ASSERT_TRUE(serial.GetPortOpen());
        // Both programs are one open-loop step followed by a stop and differ only in name and
        // LoadPlusDirect, so choosing one can only show the effect of its direction.
        for (int32_t direction : {1, 2}) {
            auto p = std::make_unique<TESTPARAMETER>();
            p->LoadPlusDirect = direction;
            p->Step[p->Count++] = TestStep{ControlModeOpenLoop, 5, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
            p->Step[p->Count++] = TestStep{ControlModeStop, 0, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
            ASSERT_TRUE(WriteControlProgram(*p, programName(direction)));
        }
    }

    static QString programName(int32_t direction) { return direction == 1 ? "la" : "ya"; }

    // The drop-down handler runs before the lookup, as when an operator opens the list. A name
    // that is not in the list gives index -1, which clears the selection.
    static void chooseProgram(int32_t direction)
    {
        QComboBox *list = TestCtrl->NameComboBox;
        TestCtrl->NameComboBoxDropDown();
        list->setCurrentIndex(list->findText(programName(direction)));
    }

    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand.
    static void pick(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Handlers run in one pass may post further events; the repeated passes give those a turn too.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The direction is the one the file names, not always the one that results: on the wood board
    // import(100, 1) leaves 2 in force.
    void import(int32_t testType, int32_t direction)
    {
        importConfigFile(
            QStringLiteral("[System]\r\n数据板类型=%1\r\n拉压试验=%2\r\n").arg(testType).arg(direction));
        settle();
    }

    // What the controller was sent since the last call: a peak reset marks the end.
    QByteArray sent()
    {
        // Reading up to the marker also empties the line, so the next call sees only newer bytes.
        // If "ZP" arrives the result is "Z"; an empty receive ends the loop too, so a lost marker
        // cannot hang the test.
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
        // The arrow is compared by its pixels with the panel's up or down picture.
        EXPECT_EQ(DispStroke->RunUpDownSymbolImage->picture().toImage(),
                  (direction == 1 ? Res->RunUpImage : Res->RunDownImage)->picture().toImage());
        if (torsion)
            EXPECT_EQ(frame->FrontMainLabel->text(),
                      direction == 1 ? QStringLiteral("微机控制扭转弹簧试验机测控系统--左旋")
                                     : QStringLiteral("微机控制扭转弹簧试验机测控系统--右旋"));
        const QByteArray bytes = sent();
        // Only the last direction command counts, as it is the one the controller is left with.
        // For "ZY" the indexes are 0 and 1, so last is 1 and 'Y' is checked; with neither letter
        // both are -1.
        const qsizetype last = std::max(bytes.lastIndexOf('Z'), bytes.lastIndexOf('Y'));
        // A command is demanded only when the direction changed. Otherwise silence is accepted,
        // but a command that was sent must still agree.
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
                // The card type is replaced only around the command and, below, around the check;
                // the run at the end goes under the fixture's own type.
                const ScopedValue card(SysPara->CardType, 7);
                c.act();
                settle();
            }
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_EQ(SysPara->CurrentTestType, c.testType);
            // Compared with the previous row before direction is overwritten: going from 2 to 1
            // demands a command on the line, staying at 2 does not.
            const bool changed = c.direction != direction;
            direction = c.direction;
            {
                const ScopedValue card(SysPara->CardType, 7);
                expectShown(direction, changed);
            }
        }

        // The page is set both in the control and in activeModePage before the run is started.
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        activeModePage.store(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        // The direction is checked during the run in the settings and in the control state, and
        // once more after the stop, so neither starting nor finishing a run may alter it.
        EXPECT_EQ(SysPara->LoadDirection, direction);
        EXPECT_EQ(ControlView().LoadPlusDirect, direction);
        RecordSamplesRisingTo40();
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
        // RLComm is given back before the port it pointed to is closed. Resetting an empty
        // optional does nothing, so this also holds when startOn ended early.
        controller.reset();
        serial.SetPortOpen(false);
        StartupFormsFixture::TearDown();
    }

    // Declaration order matters: com1 takes its path from line, and members are destroyed in
    // reverse, so line outlives its users.
    PtyPair line;
    ComEnvironment com1{1, line.slavePath()};
    TComm serial;
    // Empty until startOn fills it, because the main window has to be started before its port can
    // be replaced.
    std::optional<ScopedValue> controller;
};

TEST_F(DirectionShown, UniversalMachine)
{
    startOn(0, 1);
    const auto click = [] { DispLoadValue->UpDownSpeedBtn->click(); };
    // The start is direction 1, so two clicks give 2 and then 1. The last row names type 100 and
    // direction 1, yet type 1 and direction 2 must both remain.
    walk({
        {"button", click, 2, 1},
        {"button again", click, 1, 1},
        {"program ya", [] { chooseProgram(2); }, 2, 1},
        {"program la", [] { chooseProgram(1); }, 1, 1},
        {"import of the type in use", [this] { import(1, 2); }, 2, 1},
        {"import of another type", [this] { import(3, 1); }, 1, 3},
        {"button on bend", click, 2, 3},
        {"test-type switch", [this] { frame->TestDataItem("TensionTestDataSubMenu")->trigger(); }, 2, 1},
        {"import of a type without an entry here", [this] { import(100, 1); }, 2, 1},
    });
}

TEST_F(DirectionShown, WoodMachineImportKeepsTheItemsDirection)
{
    startOn(4, 100);
    QComboBox *item = WoodTestData->DBComboBox1_4;
    // The two imports name direction 1, and the second also type 1, while the 2 set by the item
    // and type 100 must stay.
    walk({
        {"内结合强度", [item] { pick(item, 0); }, 1, 100},
        {"静曲强度", [item] { pick(item, 1); }, 2, 100},
        {"import naming 拉", [this] { import(100, 1); }, 2, 100},
        {"import of another type", [this] { import(1, 1); }, 2, 100},
        {"program", [] { chooseProgram(2); }, 1, 100},
        {"button", [] { DispLoadValue->UpDownSpeedBtn->click(); }, 2, 100},
    });
}

TEST_F(DirectionShown, TorsionSpringMachine)
{
    startOn(6, 102);
    QComboBox *manner = TorsionSpringTestData->DBComboBox1_8;
    // Index 1 comes first because the machine starts on direction 1, so each pick is a real
    // change. The import names 2 after a program set 1, and 1 must stay.
    walk({
        {"右旋", [manner] { pick(manner, 1); }, 2, 102},
        {"左旋", [manner] { pick(manner, 0); }, 1, 102},
        {"button", [] { DispLoadValue->UpDownSpeedBtn->click(); }, 2, 102},
        {"program la", [] { chooseProgram(1); }, 1, 102},
        {"import", [this] { import(102, 2); }, 1, 102},
        {"program ya", [] { chooseProgram(2); }, 2, 102},
    });
}

} // namespace direction_shown
