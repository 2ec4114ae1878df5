// The hardware-zero and hardware-test windows on the simulated card, and the about box.
#include "kovratest/settings/AboutForm.h"
#include "kovratest/settings/HardwareTestForm.h"
#include "kovratest/settings/HardwareZeroValueForm.h"
#include "kovratest/settings/ModifyRecordForm.h"
#include "kovratest/shell/MenuDialogs.h"
#include "kovratest/tick/TickMachine.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using Writes = std::vector<SimulatedPortIo::Write>;

// Checks the step functions alone, without a window or a card. A step that would leave 0 to 255 is
// dropped as a whole and the code stays where it was; it is not cut down to reach the limit.
TEST(HardwareZeroSteps, RefusedAtTheEndsNeverClamped)
{
    struct Case
    {
        int32_t code, step;
        int32_t up, down;
    };
    // With 253 and a step of 5, up would give 258 and is refused, while down gives 248; from 250
    // the same step lands exactly on 255 and is taken. Each direction tests only its own limit:
    // 300 cannot go up but may step down to 299, so a code that starts out of range can be walked
    // back.
    const Case cases[] = {
        {253, 5, 253, 248},
        {250, 5, 255, 245},
        {255, 1, 255, 254},
        {254, 2, 254, 252},
        {0, 1, 1, 0},
        {3, 5, 8, 3},
        {5, 5, 10, 0},
        {128, 2, 130, 126},
        // A code from the settings file beyond the converter's range.
        {300, 1, 300, 299},
        {-3, 1, -2, -3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZeroCodeStepUp(c.code, c.step), c.up) << c.code << " +" << c.step;
        EXPECT_EQ(ZeroCodeStepDown(c.code, c.step), c.down) << c.code << " -" << c.step;
    }
    // Feeds each result into the next step. Entry k is 129 + 2k until 255 is reached at k = 63;
    // the next step would give 257, so the code stays at 255 from then on.
    int32_t code = 127;
    std::vector<int32_t> seen;
    for (int k = 0; k < 66; ++k)
        seen.push_back(code = ZeroCodeStepUp(code, 2));
    EXPECT_EQ(seen[0], 129);
    EXPECT_EQ(seen[62], 253);
    EXPECT_EQ(seen[63], 255);
    EXPECT_EQ(seen[65], 255);
}

class HardwareWindows : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        sys.StrokeRateSoftwareAdjust = 1;
        fMaxStrokeSpeed = 100;
    }
    // Any of these four flags makes the hardware test window refuse its outputs, so they are
    // cleared here even if a test stopped halfway with one set.
    void TearDown() override
    {
        bTestRunning = false, bJogUp = false, bJogDown = false, bReturnRun = false;
        fMaxStrokeSpeed = 0;
    }
    AnsweringMessageService messages;
};

// Follows the force code and the deformation code through clicks, menu steps and a change of
// direction. `takeWrites` hands over the port writes since the last call, so each comparison
// covers one stage only.
TEST_F(HardwareWindows, ZeroWindowStepsTheCodeOfTheDirectionAndWritesItsPort)
{
    sys.TensionHardwareZero = 253;
    sys.CompressHardwareZero = 3;
    sys.DeforHardwareZero = 0;
    THardwareZeroValue w;
    EXPECT_EQ(HardwareZeroValue, &w);
    EXPECT_EQ(w.windowTitle().toStdString(), "硬件调零");
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The constructor leaves the designed text; the codes are read from the settings when the
    // window is shown.
    EXPECT_EQ(w.LoadValueStaticText->text().toStdString(), "0");
    w.show();
    EXPECT_EQ(w.LoadValueStaticText->text().toStdString(), "253");
    EXPECT_EQ(w.DeforValueStaticText->text().toStdString(), "0");
    EXPECT_TRUE(card.writes().empty()); // the show writes nothing

    // Chooses a step of 5 for the force. 253 + 5 is refused, yet the unchanged 253 is written to
    // the port again, and the step down then gives 248.
    w.N51->trigger();
    w.LoadAdjustZeroCSpinBtn->upButton()->click(); // refused: stays, written again
    w.LoadAdjustZeroCSpinBtn->downButton()->click();
    // Chooses a step of 2 for the deformation, which is kept apart from the force step: 0 - 2 is
    // refused and writes 0, then the step up writes 2.
    w.MenuItem2->trigger();
    w.DeforAdjustZeroCSpinBtn->downButton()->click(); // 0 stays 0
    w.DeforAdjustZeroCSpinBtn->upButton()->click();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x30C, 253}, {0x30C, 248}, {0x30F, 0}, {0x30F, 2}}));
    EXPECT_EQ(sys.TensionHardwareZero, 248);
    EXPECT_EQ(w.LoadValueStaticText->text().toStdString(), "248");
    EXPECT_EQ(w.DeforValueStaticText->text().toStdString(), "2");

    // Compression: only its own code moves; 居中 writes 128.
    sys.LoadDirection = 2;
    // Direction 2 works on the compression code, still with the step of 5, so 3 is written
    // unchanged and the tension code stays at 248.
    w.LoadAdjustZeroCSpinBtn->downButton()->click(); // 3 - 5 refused
    w.N1->trigger();
    w.N2->trigger();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x30C, 3}, {0x30C, 128}, {0x30F, 128}}));
    EXPECT_EQ(sys.CompressHardwareZero, 128);
    EXPECT_EQ(sys.TensionHardwareZero, 248);

    // Another direction: the force half does nothing, the deformation half works.
    sys.LoadDirection = 0;
    // With direction 0 neither the step nor the centring of the force writes anything. The
    // deformation does not depend on the direction and moves from 128 to 130.
    w.LoadAdjustZeroCSpinBtn->upButton()->click();
    w.N1->trigger();
    w.DeforAdjustZeroCSpinBtn->upButton()->click();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x30F, 130}}));

    // Steps are kept while the window is hidden and shown again.
    w.hide();
    sys.LoadDirection = 1;
    w.show();
    // Hiding and showing keeps the steps chosen from the menus, while the displayed force code is
    // read anew for the current direction.
    EXPECT_EQ(w.LoadZeroStep, 5);
    EXPECT_EQ(w.DeforZeroStep, 2);
    EXPECT_EQ(w.LoadValueStaticText->text().toStdString(), "248");
    EXPECT_EQ(w.ZeroLoadAdjustIncPopupMenu->actions().size(), 4);
    EXPECT_EQ(w.ZeroLoadAdjustIncPopupMenu->actions()[3]->text().toStdString(), "居中");
}

// Clicks one step up on both halves for each card type and compares the ports. Types 2 and 9 use
// fixed ports, types 4 and 5 use ports relative to `PciBase`, and the remaining types in the table
// write nothing.
TEST_F(HardwareWindows, ZeroPortsByCardType)
{
    struct Case
    {
        int32_t cardType;
        Writes writes;
    };
    const Case cases[] = {
        {2, {{0x30C, 129}, {0x30F, 129}}},
        {4, {{PciBase + 5, 129}, {PciBase + 4, 129}}},
        {5, {{PciBase + 5, 129}, {PciBase + 4, 129}}},
        {9, {{0x30C, 129}, {0x30F, 129}}},
        {0, {}},
        {6, {}},
        {8, {}},
    };
    for (const Case &c : cases) {
        useCard(c.cardType);
        sys.TensionHardwareZero = 128;
        sys.DeforHardwareZero = 128;
        // A new window in every round starts with a step of 1, which is why 128 becomes 129 in all
        // cases.
        THardwareZeroValue w;
        w.show();
        w.LoadAdjustZeroCSpinBtn->upButton()->click();
        w.DeforAdjustZeroCSpinBtn->upButton()->click();
        EXPECT_EQ(card.takeWrites(), c.writes) << c.cardType;
        // The codes move and show whether or not a card takes them.
        EXPECT_EQ(sys.TensionHardwareZero, 129) << c.cardType;
        EXPECT_EQ(w.DeforValueStaticText->text().toStdString(), "129");
    }
}

// The torsion machine, type 6, gets a torque caption and loses the whole deformation half; the
// cupping machine, type 7, keeps it under a pressure caption.
TEST_F(HardwareWindows, ZeroCaptionsOnTorsionAndCuppingMachines)
{
    sys.MachineType = 6;
    THardwareZeroValue torsion;
    torsion.show();
    EXPECT_EQ(torsion.LoadAdjustZeroLabel->text().toStdString(), "扭距硬件调零：");
    EXPECT_TRUE(torsion.DeforAdjustZeroLabel->isHidden());
    EXPECT_TRUE(torsion.DeforAdjustZeroCSpinBtn->isHidden());
    EXPECT_TRUE(torsion.DeforValueStaticText->isHidden());
    sys.MachineType = 7;
    THardwareZeroValue cupping;
    cupping.show();
    EXPECT_EQ(cupping.LoadAdjustZeroLabel->text().toStdString(), "力硬件调零：");
    EXPECT_EQ(cupping.DeforAdjustZeroLabel->text().toStdString(), "压力硬件调零：");
    EXPECT_FALSE(cupping.DeforValueStaticText->isHidden());
}

// Checks how one input byte is split up. The state is the byte in decimal, the direction is bit 4
// inverted, and the four inputs are bits 4 to 7.
TEST(HardwareTestInputs, InputByteBits)
{
    struct Case
    {
        uint8_t byte;
        const char *state;
        const char *direction;
        std::array<const char *, 4> inputs;
    };
    // 0xA0 is 1010 0000 in binary: bit 4 is clear, so the direction reads "1", and bits 5 and 7
    // give the inputs 0, 1, 0, 1.
    const Case cases[] = {
        {0x10, "16", "0", {"1", "0", "0", "0"}},
        {0x00, "0", "1", {"0", "0", "0", "0"}},
        {0xA0, "160", "1", {"0", "1", "0", "1"}},
        {0xFF, "255", "0", {"1", "1", "1", "1"}},
    };
    for (const Case &c : cases) {
        const InputByteView view = InputByteViewOf(c.byte);
        EXPECT_EQ(view.state.toStdString(), c.state);
        EXPECT_EQ(view.direction.toStdString(), c.direction) << int(c.byte);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(view.inputs[k].toStdString(), c.inputs[k]) << int(c.byte) << " bit " << k + 4;
    }
}

// The refresh timer runs only between show and close, and a refresh copies the global counts and
// the input byte to the panels without writing to the card.
TEST_F(HardwareWindows, TestWindowShowsTheCountsAndInputsWhileShown)
{
    THardwareTest w;
    EXPECT_EQ(HardwareTest, &w);
    EXPECT_EQ(w.windowTitle().toStdString(), "硬件测试");
    EXPECT_EQ(w.Timer1->interval(), 400);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.PageControl1->count(), 4);
    w.show();
    EXPECT_TRUE(w.Timer1->isActive());

    nLoadADRaw = -12;
    nLoadAD = 345;
    nDeforADRaw = 6;
    nDeforAD = -7;
    nStrokeZero = -1000;
    card.setRead(Isa::InputPort, 0x10);
    // Called directly so that the test does not have to wait for the 400 ms timer.
    w.Timer1Timer();
    EXPECT_EQ(w.tmpLoadAdPanel->text().toStdString(), "-12");
    EXPECT_EQ(w.LoadAdPanel->text().toStdString(), "345");
    EXPECT_EQ(w.tmpDeforAdPanel->text().toStdString(), "6");
    EXPECT_EQ(w.DeforAdPanel->text().toStdString(), "-7");
    EXPECT_EQ(w.StrokeAdPanel->text().toStdString(), "-1000");
    EXPECT_EQ(w.DIStateLabel->text().toStdString(), "16");
    EXPECT_EQ(w.StrokeDirectPanel->text().toStdString(), "0");
    EXPECT_EQ(w.DI1Panel->text().toStdString(), "1");
    EXPECT_EQ(w.DI4Panel->text().toStdString(), "0");
    EXPECT_TRUE(card.writes().empty()); // neither the show nor the refresh writes

    w.close();
    EXPECT_TRUE(w.isHidden());
    EXPECT_FALSE(w.Timer1->isActive());
}

// Checks the digital outputs, the DA bar and the speed bar by the port writes they cause on the
// simulated card.
TEST_F(HardwareWindows, TestWindowOutputsDaAndSpeed)
{
    THardwareTest w;
    w.show();
    EXPECT_FALSE(w.SpeedButton(5)->isChecked());
    // `nPort302` holds the last output byte, and a button changes one bit of it and writes the
    // whole byte. From 0x05, setting bit 2 leaves 0x05 but still writes it, clearing it gives
    // 0x01, and setting bit 3 gives 0x09.
    nPort302 = 0x05;
    w.SpeedButton(6)->click();  // 电机方向 "1": bit 2 already set
    w.SpeedButton(5)->click();  // "0": cleared
    w.SpeedButton(12)->click(); // 隔离输出0 "1"
    EXPECT_EQ(card.takeWrites(), (Writes{{0x302, 0x05}, {0x302, 0x01}, {0x302, 0x09}}));
    EXPECT_EQ(nPort302, 0x09);
    EXPECT_TRUE(w.SpeedButton(5)->isChecked());
    EXPECT_FALSE(w.SpeedButton(6)->isChecked());

    // Every change of the bar sends the same value to both DA ports, one after the other.
    w.DAScrollBar->setValue(255);
    w.DAScrollBar->setValue(0);
    EXPECT_EQ(card.takeWrites(), (Writes{{0x30D, 255}, {0x30E, 255}, {0x30D, 0}, {0x30E, 0}}));
    EXPECT_EQ(w.DALabel->text().toStdString(), "0");

    // The speed goes through the drive's own speed output: the voltage mode's DA here.
    sys.CtrlMode = CtrlModeVoltage;
    w.PWMScrollBar->setValue(40);
    EXPECT_EQ(w.PWMLabel->text().toStdString(), "40");
    const Writes speed = card.takeWrites();
    // Needed before the loop, which would pass without checking anything if the speed had caused
    // no write.
    ASSERT_FALSE(speed.empty());
    for (const auto &write : speed)
        EXPECT_TRUE(write.first == 0x30D || write.first == 0x30E);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Sets a known output state first, then tries a button and both bars under each of the four flags.
// Nothing may reach the card and each control must return to its accepted value.
TEST_F(HardwareWindows, TestWindowRefusesOutputsWhileTheControlDrives)
{
    THardwareTest w;
    w.show();
    nPort302 = 0x00;
    w.SpeedButton(8)->click(); // 电机使能 "1"
    w.DAScrollBar->setValue(100);
    w.PWMScrollBar->setValue(30);
    card.clearWrites();
    // The pointers are declared to const atomics, hence the casts where the loop sets and clears
    // each flag.
    const std::atomic<bool> *flags[] = {&bTestRunning, &bJogUp, &bJogDown, &bReturnRun};
    for (const std::atomic<bool> *flag : flags) {
        const_cast<std::atomic<bool> *>(flag)->store(true);
        // The "0" partner of the button pressed above; if it were let through, it would clear bit
        // 1 and change 0x02 to 0x00.
        w.SpeedButton(7)->click();
        w.DAScrollBar->setValue(200);
        w.PWMScrollBar->setValue(90);
        const_cast<std::atomic<bool> *>(flag)->store(false);
    }
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(nPort302, 0x02);
    EXPECT_TRUE(w.SpeedButton(8)->isChecked());
    EXPECT_FALSE(w.SpeedButton(7)->isChecked());
    EXPECT_EQ(w.DAScrollBar->value(), 100);
    EXPECT_EQ(w.PWMScrollBar->value(), 30);
    // Four flags times three controls. The count also proves that the bars are put back after each
    // refusal: a bar left at 200 would not report a change in the next round, and putting it back
    // must not raise a message of its own.
    ASSERT_EQ(messages.texts().size(), 12);
    EXPECT_EQ(messages.texts()[0].toStdString(), "试验、点动或返回正在运行，不能手动输出!");
}

// On card types 4 and 6 the digital and DA parts are disabled and explained by notes, the refresh
// does not read the input port, and only the speed bar still works.
TEST_F(HardwareWindows, TestWindowOnPciAndSerialCardsKeepsToTheSpeed)
{
    for (int32_t cardType : {4, 6}) {
        useCard(cardType);
        sys.CtrlMode = CtrlModeVoltage;
        THardwareTest w;
        w.show();
        EXPECT_FALSE(w.DigitalNoteLabel->isHidden());
        EXPECT_FALSE(w.DaNoteLabel->isHidden());
        EXPECT_FALSE(w.DAScrollBar->isEnabled());
        EXPECT_FALSE(w.SpeedButton(6)->isEnabled());
        w.Timer1Timer();
        EXPECT_EQ(card.readCount(Isa::InputPort), 0) << cardType;
        w.SpeedButton(6)->click();
        // A disabled scroll bar still changes its value when set by program, so this tests that
        // the output itself holds back and not just the greyed control.
        w.DAScrollBar->setValue(50);
        w.PWMScrollBar->setValue(100);
        EXPECT_EQ(w.PWMLabel->text().toStdString(), "100");
        // Names only the three ports that must stay untouched, because the speed may go out
        // through other ports of the card.
        for (const auto &write : card.writes())
            EXPECT_TRUE(write.first != 0x302 && write.first != 0x30D && write.first != 0x30E) << cardType;
    }
    // On the PCI card in voltage mode the speed reaches its own DA ports.
    useCard(4);
    SetMotorSpeed(100);
    const Writes writes = card.writes();
    // Guards the access to the first entry below.
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].first, PciBase + 6);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Compares both caption tables entry by entry and then opens the box with a machine type that the
// table does not contain.
TEST_F(HardwareWindows, AboutBoxCaptionsFromTheTables)
{
    const char *machines[] = {
        "主机类型：微机控制电子万能试验机",   "主机类型：微机控制电子万能试验机(开环)",
        "主机类型：微机屏显液压式万能试验机", "主机类型：微机屏显液压式万能试验机(不带位移)",
        "主机类型：微机控制人造板万能试验机", "主机类型：微机控制弹簧试验机",
        "主机类型：微机控制扭转弹簧试验机",   "主机类型：微机控制杯突试验机"};
    for (int32_t type = 0; type < 8; ++type)
        EXPECT_EQ(MachineTypeCaption(type).value_or("none").toStdString(), machines[type]);
    EXPECT_FALSE(MachineTypeCaption(8));
    EXPECT_FALSE(MachineTypeCaption(-1));
    const char *cards[] = {"板卡类型：无卡(演示版本)", "板卡类型：RQ10", "板卡类型：RQ20",
                           "板卡类型：RQ25",           "板卡类型：RQ30", "板卡类型：RQ30X",
                           "板卡类型：RL10",           "板卡类型：RL20", "板卡类型：RL30"};
    for (int32_t type = 0; type < 9; ++type)
        EXPECT_EQ(CardTypeCaption(type).value_or("none").toStdString(), cards[type]);
    EXPECT_FALSE(CardTypeCaption(9));

    // Type 8 has no table entry, as checked above, yet the label still shows a machine type, with
    // a text that does not occur in the table.
    sys.MachineType = 8;
    sys.CardType = 0;
    TAboutThisSoftWare about;
    about.show();
    EXPECT_EQ(about.windowTitle().toStdString(), "关于本软件");
    EXPECT_EQ(about.Label1->text().toStdString(), "KovraTest");
    EXPECT_EQ(about.Label4->text().toStdString(), "应用程序版本：2007.6.21");
    EXPECT_EQ(about.MachineTypeLabel->text().toStdString(), "主机类型：电液式微机屏显万能试验机(不带位移)");
    EXPECT_EQ(about.CardTypeLabel->text().toStdString(), "板卡类型：无卡(演示版本)");
}

// Opens the about box by its class name, as the menu does, and clicks its history button twice;
// each click has to open another dialog.
TEST_F(HardwareWindows, AboutFromTheMenuOpensAFreshChangeHistoryEachTime)
{
    sys.MachineType = 1;
    sys.CardType = 9;
    std::vector<std::string> shown;
    int histories = 0;
    // Used in a nested way: the clicks inside the about box open the history dialog, which comes
    // back into this same function and is counted. `FormShow` is called by hand to fill the labels
    // before they are read.
    ScopedModalRunner runner([&](QDialog &dialog) {
        if (auto *about = qobject_cast<TAboutThisSoftWare *>(&dialog)) {
            about->FormShow();
            shown.push_back(about->MachineTypeLabel->text().toStdString());
            shown.push_back(about->CardTypeLabel->text().toStdString());
            about->BitBtn2->click();
            about->BitBtn2->click();
            return int(QDialog::Accepted);
        }
        if (qobject_cast<TModifyRecord *>(&dialog))
            ++histories;
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(OpenOwnDialog("TAboutThisSoftWare", nullptr));
    // Card type 9 has no entry in the caption table either, and the label reads RQ25, the same
    // text as for type 3.
    EXPECT_EQ(shown, (std::vector<std::string>{"主机类型：微机控制电子万能试验机(开环)", "板卡类型：RQ25"}));
    EXPECT_EQ(histories, 2);
}
