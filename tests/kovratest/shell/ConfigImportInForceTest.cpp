// 调入配置文件 on the whole program over an ISA card, outside a run: the force
// sensor, the extensometer and the two ranges the file names are put in force
// as their dialogs and buttons put them, so that the range pressed, the gain
// register, the captions and the force of one count agree, now and in a run
// next; the tension page shows the imported rates and the automatic take is
// armed as the imported setting says, without the rest of the panel's show.
#include "ScopedValue.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/ControlProgramFile.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/boards/ValueTexts.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace config_import_in_force {

using Write = SimulatedPortIo::Write;

// Two force sensors (600 kN with six ranges, 5 kN with four: forces in N) and
// two extensometers (50 mm with four ranges, 10 mm with three).
const QString SensorSlots =
    QStringLiteral("[Load]\r\nLoadSensorIndex=0\r\nMaxLoad1=600\r\nSelRange1=5\r\n"
                   "MaxLoad2=5\r\nAddSymbol2=1\r\nSelRange2=3\r\nUpAdjust2_1=12000\r\n"
                   "拉硬件零点=129\r\n压硬件零点=127\r\n"
                   "[Defor]\r\nDeforSensorIndex=0\r\nMaxDefor1=50\r\nSelRange1=3\r\n"
                   "MaxDefor2=10\r\nAddSymbol2=1\r\nSelRange2=2\r\nRange2_1=25\r\n硬件零点=140\r\n");

// What the card, the value board, the dials and the data board hold of the
// sensors and ranges in force.
struct InForce
{
    int32_t loadSlot = 0, deforSlot = 0, loadRange = 0, deforRange = 0;
    double curMaxLoad = 0, loadFullScale = 0, loadRangeFullScale = 0;
    double deforFullScale = 0, deforRangeFullScale = 0, gaugeLength = 0;
    std::array<int32_t, 6> tensionZeros{}, compressZeros{};
    std::array<int32_t, 4> deforZeros{};
    QString loadTitle;
    QStringList loadButtons, deforButtons; // caption of each button shown
    int loadPressed = 0, deforPressed = 0;
    int loadGain = -1, deforGain = -1; // low five bits of ports 0x301 and 0x300
    QMap<QString, QString> panelDial, noStrokeDial;
    QString rateHint;
    QStringList boardCaptions;
    float forceOfACount = 0;
    bool operator==(const InForce &) const = default;
};

void PrintTo(const InForce &f, std::ostream *os)
{
    *os << "slots " << f.loadSlot << '/' << f.deforSlot << " ranges " << f.loadRange << '/' << f.deforRange
        << " pressed " << f.loadPressed << '/' << f.deforPressed << " gains " << f.loadGain << '/'
        << f.deforGain << " full scales " << f.loadRangeFullScale << '/' << f.deforRangeFullScale << ' '
        << f.loadTitle.toStdString() << ' ' << f.loadButtons.join(',').toStdString() << ' '
        << f.deforButtons.join(',').toStdString() << " force of a count " << f.forceOfACount;
}

class ConfigImportInForce : public StartupFormsFixture
{
protected:
    // The machine on an ISA card, the tension board shown.
    void startOn(int32_t machineType, const QString &systemLines = {})
    {
        startWith(machineType,
                  QStringLiteral("LockInterfaceForTest=0\r\n数据板类型=1\r\n") + systemLines + SensorSlots,
                  1);
        frame->TestDataToolButtonClick();
        settle();
        ASSERT_TRUE(DispLoadValue && TestCtrl && TestCtrlNoStroke);
        messages.shown.clear();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QString file(const char *name) const { return dir.path() + '/' + QLatin1String(name); }

    void exportTo(const QString &path)
    {
        frame->runConfigFileDialog = [&path](QFileDialog &) { return path; };
        frame->SaveConfigFileSubMenu->trigger();
        frame->runConfigFileDialog = RunFileDialog;
        ASSERT_TRUE(QFileInfo::exists(path));
    }

    void importFrom(const QString &path)
    {
        frame->runConfigFileDialog = [&path](QFileDialog &) { return path; };
        frame->LoadConfigFileSubMenu->trigger();
        frame->runConfigFileDialog = RunFileDialog;
        settle();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    }

    // Item `item` of a sensor dialog chosen and 确定 pressed.
    void chooseSensor(QAction *command, int item)
    {
        dialogs.steps.push_back([item](QDialog &d) {
            d.findChild<QRadioButton *>(QStringLiteral("Item%1").arg(item))->click();
            d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
        });
        command->trigger();
        settle();
        ASSERT_TRUE(dialogs.steps.empty());
    }

    // The force the conversion gives for one count (the tick's conversion of
    // the averaged reading, run at once).
    static float forceOfACount(int32_t count)
    {
        const int32_t counts = nLoadAD.load();
        const float load = fLoadValue.load();
        nLoadAD.store(count);
        ConvertLoadOfNewSensor();
        const float force = fLoadValue.load();
        nLoadAD.store(counts);
        fLoadValue.store(load);
        return force;
    }

    InForce inForce() const
    {
        const SYSPARA &sp = *SysPara;
        InForce f;
        f.loadSlot = sp.LoadSensorIndex;
        f.deforSlot = sp.DeforSensorIndex;
        f.loadRange = sp.LoadRangeIndex;
        f.deforRange = sp.DeforRangeIndex;
        f.curMaxLoad = sp.CurMaxLoad;
        f.loadFullScale = sp.LoadFullScale;
        f.loadRangeFullScale = sp.LoadRangeFullScale;
        f.deforFullScale = sp.DeforFullScale;
        f.deforRangeFullScale = sp.DeforRangeFullScale;
        f.gaugeLength = sp.CurGaugeLength;
        f.tensionZeros = sp.TensionSoftwareZero;
        f.compressZeros = sp.CompressSoftwareZero;
        f.deforZeros = sp.DeforSoftwareZero;
        f.loadTitle = DispLoadValue->DispLoadStaticText->text();
        for (int r = 1; r <= 6; ++r) {
            QToolButton *b = DispLoadValue->loadRangeButton(r);
            if (!b->isHidden())
                f.loadButtons << b->text();
            if (b->isChecked())
                f.loadPressed = r;
        }
        for (int r = 1; r <= 4; ++r) {
            QToolButton *b = DispLoadValue->deforRangeButton(r);
            if (!b->isHidden())
                f.deforButtons << b->text();
            if (b->isChecked())
                f.deforPressed = r;
        }
        f.loadGain = card.lastWritten(0x301) & 0x1F;
        f.deforGain = card.lastWritten(0x300) & 0x1F;
        f.panelDial = TestCtrl->LoadShockwaveFlash->scale().vars;
        f.noStrokeDial = TestCtrlNoStroke->LoadShockwaveFlash->scale().vars;
        f.rateHint = TestCtrlNoStroke->LoadRateHintLabel->text();
        if (TDataBoardFrame *board = DataBoardOf(sp.CurrentTestType))
            for (QLabel *label : board->findChildren<QLabel *>())
                f.boardCaptions << label->text();
        f.forceOfACount = forceOfACount(4000);
        return f;
    }

    // The force title and each button shown with its caption and place.
    static QStringList loadRow()
    {
        QStringList row{DispLoadValue->DispLoadStaticText->text()};
        for (int r = 1; r <= 6; ++r)
            if (const QToolButton *b = DispLoadValue->loadRangeButton(r); !b->isHidden())
                row << QStringLiteral("%1 %2@%3+%4").arg(r).arg(b->text()).arg(b->x()).arg(b->width());
        return row;
    }

    bool wrote(const Write &w) const
    {
        const std::vector<Write> writes = card.writes();
        return std::find(writes.begin(), writes.end(), w) != writes.end();
    }
};

// The issue's own walk: range 3 pressed, exported, range 1 pressed, imported:
// range 3 is in force with its gain and button, and a run next measures with it.
TEST_F(ConfigImportInForce, TheFilesRangesArePressedWithTheirGains)
{
    startOn(0);
    DispLoadValue->LoadRangeThreeSpeedBtn->click();
    DispLoadValue->DeforRangeTwoSpeedBtn->click();
    const InForce atExport = inForce();
    ASSERT_EQ(atExport.loadGain, 0x19);
    ASSERT_EQ(atExport.loadRangeFullScale, 120);
    ASSERT_NEAR(atExport.forceOfACount, 60, 0.1); // 4000 counts of 8000 over 120 kN
    exportTo(file("range3.ini"));
    EXPECT_EQ(IniFile(file("range3.ini")).ReadInteger("力档位", "档位", 0), 3);
    EXPECT_EQ(IniFile(file("range3.ini")).ReadFloat("力档位", "量程", 0), 120);

    DispLoadValue->LoadRangeOneSpeedBtn->click();
    DispLoadValue->DeforRangeOneSpeedBtn->click();
    ASSERT_EQ(inForce().loadGain, 0x12);
    ASSERT_NEAR(inForce().forceOfACount, 300, 0.5); // over 600 kN
    card.clearWrites();
    importFrom(file("range3.ini"));
    EXPECT_EQ(inForce(), atExport);
    EXPECT_EQ(SysPara->LoadRangeIndex, 3);
    EXPECT_TRUE(DispLoadValue->LoadRangeThreeSpeedBtn->isChecked());
    EXPECT_EQ(DispLoadValue->DeforRangeTwoSpeedBtn->isChecked(), true);
    // The file names the sensors in force: nothing of a sensor choice is done.
    EXPECT_FALSE(wrote({0x30C, 129}));
    EXPECT_FALSE(wrote({0x30F, 140}));

    TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
    activeModePage.store(StrokePageIndex);
    TestCtrl->AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    RecordSamplesRisingTo40();
    EXPECT_EQ(inForce(), atExport);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
}

// A file naming another force sensor: as after that sensor's 确定 and its
// range button, with the file's own zeros cleared, the peak restarted in
// the new unit and the hardware zeros written.
TEST_F(ConfigImportInForce, AnotherForceSensorIsTakenAsItsDialogTakesIt)
{
    startOn(0);
    chooseSensor(frame->SelectLoadSensorSubMenu, 1);
    DispLoadValue->LoadRangeTwoSpeedBtn->click();
    const InForce byDialog = inForce();
    ASSERT_EQ(byDialog.loadTitle, QStringLiteral("试验力(N)"));
    ASSERT_EQ(byDialog.loadRangeFullScale, 2500);
    exportTo(file("small.ini"));
    IniFile(file("small.ini")).WriteInteger("Load", "拉软件零点2", 55);

    chooseSensor(frame->SelectLoadSensorSubMenu, 0);
    ASSERT_EQ(inForce().loadTitle, QStringLiteral("试验力(kN)"));
    ASSERT_NE(inForce().boardCaptions, byDialog.boardCaptions);
    fLoadPeak.store(999);
    card.clearWrites();
    importFrom(file("small.ini"));
    EXPECT_EQ(inForce(), byDialog);
    EXPECT_EQ(SysPara->TensionSoftwareZero[1], 0);
    EXPECT_EQ(fLoadPeak.load(), fLoadValue.load());
    EXPECT_TRUE(wrote({0x30C, 129}));
    EXPECT_TRUE(wrote({0x30F, 140}));
}

TEST_F(ConfigImportInForce, AnotherExtensometerIsTakenAsItsDialogTakesIt)
{
    startOn(0);
    chooseSensor(frame->SelectDeforSensorSubMenu, 1);
    DispLoadValue->DeforRangeTwoSpeedBtn->click();
    const InForce byDialog = inForce();
    ASSERT_EQ(byDialog.deforButtons, (QStringList{"10mm", "5mm", "2mm"}));
    ASSERT_EQ(byDialog.gaugeLength, 25);
    exportTo(file("short.ini"));
    IniFile(file("short.ini")).WriteInteger("Defor", "软件零点1", 66);

    chooseSensor(frame->SelectDeforSensorSubMenu, 0);
    card.clearWrites();
    importFrom(file("short.ini"));
    EXPECT_EQ(inForce(), byDialog);
    EXPECT_EQ(SysPara->DeforSoftwareZero[0], 0);
    EXPECT_TRUE(wrote({0x30F, 128})); // the offset converter to its middle
}

// The slot in force holds another capacity in the file: as after that
// sensor's 确定; the file naming the sensor in force as it is: only the
// range follows, the file's zeros stay.
TEST_F(ConfigImportInForce, TheSlotInForceWithAnotherCapacityOrAsItIs)
{
    startOn(0);
    exportTo(file("same.ini"));
    {
        IniFile ini(file("same.ini"));
        ini.WriteInteger("力档位", "档位", 2);
        ini.WriteInteger("Load", "拉软件零点2", 55);
    }
    card.clearWrites();
    importFrom(file("same.ini"));
    const InForce same = inForce();
    EXPECT_EQ(same.loadTitle, QStringLiteral("试验力(kN)"));
    EXPECT_EQ(same.loadPressed, 2);
    EXPECT_EQ(same.loadGain, 0x13);
    EXPECT_EQ(same.loadRangeFullScale, 300);
    EXPECT_EQ(SysPara->TensionSoftwareZero[1], 55);
    EXPECT_FALSE(wrote({0x30C, 129}));

    IniFile(file("same.ini")).WriteInteger("Load", "MaxLoad1", 300);
    importFrom(file("same.ini"));
    const InForce imported = inForce();
    EXPECT_EQ(imported.loadButtons, (QStringList{"300kN", "150kN", "60kN", "30kN", "15kN", "6kN"}));
    EXPECT_EQ(imported.loadRangeFullScale, 150);
    EXPECT_EQ(SysPara->TensionSoftwareZero[1], 0);
    // The same sensor's 确定 and range button change nothing of it.
    chooseSensor(frame->SelectLoadSensorSubMenu, 0);
    DispLoadValue->LoadRangeTwoSpeedBtn->click();
    EXPECT_EQ(inForce(), imported);
}

// A range the sensor in force lacks, or whose button this machine hides,
// gives range 1; a merged deformation row stays merged.
struct RangeCase
{
    const char *name;
    int32_t machineType;
    const char *systemLines;
    const char *fileLines;
    int loadRange, deforRange; // pressed afterwards
    bool merged;
    friend void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }
};

class ImportedRange : public ConfigImportInForce, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(ImportedRange, IsOneTheBoardOffers)
{
    const RangeCase &c = GetParam();
    startOn(c.machineType, QString::fromUtf8(c.systemLines));
    const QString path = file("ranges.ini");
    exportTo(path);
    {
        IniFile ini(path);
        for (const QString &line : QString::fromUtf8(c.fileLines).split(';')) {
            const QStringList parts = line.split('/');
            ini.WriteString(parts[0], parts[1].section('=', 0, 0), parts[1].section('=', 1));
        }
    }
    importFrom(path);
    const InForce f = inForce();
    EXPECT_EQ(f.loadPressed, c.loadRange);
    EXPECT_EQ(SysPara->LoadRangeIndex, c.loadRange);
    EXPECT_EQ(f.loadGain, (std::array{0x12, 0x13, 0x19, 0x1A, 0x1B, 0x1C})[size_t(c.loadRange - 1)]);
    EXPECT_EQ(f.deforPressed, c.deforRange);
    EXPECT_EQ(SysPara->DeforRangeIndex, c.deforRange);
    EXPECT_EQ(DispLoadValue->deforRowMerged(), c.merged);
    if (c.merged) {
        EXPECT_EQ(f.deforButtons, QStringList{QString()});
        EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->width(), DeforRowWidth);
    }
    // The force title, captions and buttons are those the board's show gives
    // on this machine.
    const QStringList imported = loadRow();
    DispLoadValue->hide();
    DispLoadValue->show();
    settle();
    EXPECT_EQ(imported, loadRow());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportedRange,
    ::testing::Values(RangeCase{"RangesTheSensorHas", 0, "", "力档位/档位=5;变形档位/档位=4", 5, 4, false},
                      RangeCase{
                          "ARangeTheNewSensorLacks", 0, "",
                          "Load/LoadSensorIndex=1;力档位/档位=6;Defor/DeforSensorIndex=1;变形档位/档位=4", 1,
                          1, false},
                      RangeCase{"ARangeOutsideEveryRow", 0, "", "力档位/档位=9;变形档位/档位=0", 1, 1, false},
                      // The cupping machine shows force ranges 1 and 3 only.
                      RangeCase{"AHiddenButton", 7, "", "力档位/档位=2", 1, 1, false},
                      RangeCase{"AShownButtonOfTheCuppingMachine", 7, "", "力档位/档位=3", 3, 1, false},
                      // Another sensor keeps the machine's buttons and captions.
                      RangeCase{"AnotherSensorOnTheCuppingMachine", 7, "",
                                "Load/LoadSensorIndex=1;力档位/档位=3", 3, 1, false},
                      RangeCase{"AnotherSensorsHiddenRangeOnTheCuppingMachine", 7, "",
                                "Load/LoadSensorIndex=1;力档位/档位=2", 1, 1, false},
                      // The deformation taken from the displacement: one merged button.
                      RangeCase{"AMergedRow", 0, "StrokeToDefor=1\r\n", "变形档位/档位=3", 1, 1, true},
                      RangeCase{"AMergedRowAndAnotherExtensometer", 0, "StrokeToDefor=1\r\n",
                                "Defor/DeforSensorIndex=1;变形档位/档位=2", 1, 1, true}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

// On the torsion-spring machine another sensor's ranges are torques.
TEST_F(ConfigImportInForce, AnotherSensorOnTheTorsionSpringMachineKeepsTheTorqueCaptions)
{
    startOn(6);
    const QString path = file("torque.ini");
    exportTo(path);
    IniFile(path).WriteInteger("Load", "LoadSensorIndex", 1);
    importFrom(path);
    EXPECT_EQ(DispLoadValue->DispLoadStaticText->text(), QStringLiteral("扭距(N.m)"));
    EXPECT_EQ(inForce().loadButtons, (QStringList{"5000N.m", "2500N.m", "1000N.m", "500N.m"}));
}

// The analogue large deformation on an ISA card: whatever deformation range
// an import presses (range 1 of another extensometer, or range 1 in place of
// a range the merged row does not offer), the channel keeps the gain the
// value board's show gave it.
TEST_F(ConfigImportInForce, TheLargeDeformationKeepsTheGainOfTheBoardsShow)
{
    startOn(0, QStringLiteral("UseLargeDefor=1\r\nLargeDeforType=2\r\nSaveDeforRange=1\r\n"
                              "SaveDeforRangeIndex=2\r\n"));
    ASSERT_TRUE(DispLoadValue->deforRowMerged());
    ASSERT_EQ(SysPara->DeforRangeIndex, 3);
    ASSERT_EQ(inForce().deforGain, 0);
    const QString path = file("large.ini");
    exportTo(path);
    for (const bool anotherExtensometer : {false, true}) {
        SCOPED_TRACE(anotherExtensometer);
        if (anotherExtensometer)
            IniFile(path).WriteInteger("Defor", "DeforSensorIndex", 1);
        card.clearWrites();
        importFrom(path);
        EXPECT_EQ(SysPara->DeforRangeIndex, 1);
        EXPECT_EQ(inForce().deforGain, 0);
    }
}

// In 数据分析 mode the value board is closed. A range pressed there (by an
// import, a sensor's 确定, a calibration window's show) settles all the same:
// within the settle time the display timer runs again and nothing holds the
// storing, so a run started there stores its samples. An import naming the
// ranges and sensors in force presses nothing.
TEST_F(ConfigImportInForce, ARangePressedWithTheValueBoardClosedSettlesInItsTime)
{
    startOn(0);
    const QString path = file("range3.ini");
    exportTo(path);
    IniFile(path).WriteInteger("力档位", "档位", 3);
    // The tick run past the settle time, and its requests handled.
    const int settleTicks = int(SysPara->RangeSettleTime) / SamplePeriodMs + 1;
    const auto runTick = [this](int ticks) {
        for (int t = 0; t < ticks; ++t)
            SampleTimerProc();
        frame->RequestPump().drain();
    };
    frame->AnalyseToolButtonClick();
    settle();
    runTick(settleTicks); // the ranges the board's show pressed
    ASSERT_TRUE(DispLoadValue->isHidden());
    ASSERT_TRUE(frame->DispTimer->isActive());
    ASSERT_FALSE(bStorePaused.load());

    struct Case
    {
        const char *name;
        std::function<void()> press;
        bool presses;
    };
    const Case cases[] = {
        {"an import naming another range", [&] { importFrom(path); }, true},
        {"an import naming the set-up in force", [&] { importFrom(path); }, false},
        {"a force sensor's 确定", [&] { chooseSensor(frame->SelectLoadSensorSubMenu, 1); }, true},
        {"an extensometer's 确定", [&] { chooseSensor(frame->SelectDeforSensorSubMenu, 1); }, true},
        {"the force calibration window's show",
         [] {
             LoadAdjust->show();
             LoadAdjust->hide();
         },
         true},
        {"the deformation calibration window's show",
         [] {
             DeforAdjust->show();
             DeforAdjust->hide();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.press();
        EXPECT_EQ(bStorePaused.load(), c.presses);
        EXPECT_EQ(frame->DispTimer->isActive(), !c.presses);
        runTick(settleTicks);
        EXPECT_TRUE(frame->DispTimer->isActive());
        EXPECT_FALSE(bStorePaused.load());
    }

    TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
    activeModePage.store(StrokePageIndex);
    TestCtrl->AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    runTick(5 * nCurvePeriod.load() / SamplePeriodMs);
    EXPECT_EQ(nSampleIndex.load(), 5);
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
}

// The tension page's three edits with their hints show the imported values
// and the automatic take is armed as the imported setting says; the panel's
// page and program list stay (no show of the panel).
TEST_F(ConfigImportInForce, ThePanelShowsTheImportedTensionValuesAndArmsTheTake)
{
    startOn(0, QStringLiteral("[拉伸试验]\r\n等速应力=100\r\n屈服保持点=200\r\n分离速度=20\r\n"
                              "是否自动切换引伸计=0\r\n"));
    ASSERT_EQ(TestCtrl->TensionStressAdjFreEdit->text(), QStringLiteral("100"));
    ASSERT_FALSE(bTakeDeforArmed.load());
    TestCtrl->ModePageControl->setCurrentIndex(TensionPageIndex);
    auto program = std::make_unique<TESTPARAMETER>();
    ASSERT_TRUE(WriteControlProgram(*program, QStringLiteral("新程序")));
    const int listed = TestCtrl->NameComboBox->count();

    importConfigFile(QStringLiteral("[拉伸试验]\r\n等速应力=25\r\n屈服保持点=150\r\n分离速度=12\r\n"
                                    "是否自动切换引伸计=1\r\n"));
    settle();
    EXPECT_EQ(TestPara->fStressRate, 25);
    EXPECT_EQ(TestCtrl->TensionStressAdjFreEdit->text(), QStringLiteral("25"));
    EXPECT_EQ(TestCtrl->TensionLoadHoldTargetEdit->text(), QStringLiteral("150"));
    EXPECT_EQ(TestCtrl->SplitStrokeGoSpeedEdit->text(), QStringLiteral("12"));
    // Over the 100 mm² of a row without an area, in kN.
    EXPECT_EQ(TestCtrl->TensionStressAdjFreEdit->toolTip(), QStringLiteral("力速度为2.5kN/s"));
    EXPECT_EQ(TestCtrl->TensionLoadHoldTargetEdit->toolTip(), QStringLiteral("力为15kN"));
    EXPECT_TRUE(bTakeDeforArmed.load());
    EXPECT_EQ(TestCtrl->ModePageControl->currentIndex(), TensionPageIndex);
    EXPECT_EQ(TestCtrl->NameComboBox->count(), listed);

    importConfigFile(QStringLiteral("[拉伸试验]\r\n是否自动切换引伸计=0\r\n"));
    settle();
    EXPECT_FALSE(bTakeDeforArmed.load());
    EXPECT_EQ(TestCtrl->TensionStressAdjFreEdit->text(), QStringLiteral("25"));
}

// The hydraulic machine without displacement arms the take; its panel has
// no tension page.
TEST_F(ConfigImportInForce, TheMachineWithoutDisplacementOnlyArmsTheTake)
{
    startOn(3, QStringLiteral("[拉伸试验]\r\n等速应力=100\r\n是否自动切换引伸计=0\r\n"));
    const QString shown = TestCtrl->TensionStressAdjFreEdit->text();
    for (const bool take : {true, false}) {
        importConfigFile(
            QStringLiteral("[拉伸试验]\r\n等速应力=25\r\n是否自动切换引伸计=%1\r\n").arg(int(take)));
        settle();
        EXPECT_EQ(bTakeDeforArmed.load(), take);
        EXPECT_EQ(TestPara->fStressRate, 25);
        EXPECT_EQ(TestCtrl->TensionStressAdjFreEdit->text(), shown);
    }
}

} // namespace config_import_in_force
