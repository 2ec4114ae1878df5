/*
 * Checks how the machine type shapes the settings window, first through plain functions and then
 * through the window itself. The function tests compare gain texts and column layouts for given
 * codes. The window tests write a settings file, open the window with the password whose digest is
 * in that file, and look at captions, tabs and boxes. The file has to be written before the window
 * opens, because the layout follows what is read from it. Looping tests call SetUp and TearDown
 * themselves for each round, on top of the calls the test framework makes.
 */
#include "kovradebug/MachineTypeSetup.h"
#include "kovradebug/KovraDebugTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

TEST(MachineTypeSetup, GainsByGainCode)
{
    // The gains are 1, 2, 5, 10, 20 and 50 times the first: 400 gives 2000 in third place and
    // 20000 in sixth. Code 1 starts at 800, but its sixth entry repeats the fifth, 16000, instead
    // of going on to 40000.
    EXPECT_EQ(LoadGains(0), (std::array<QString, 6>{"400", "800", "2000", "4000", "8000", "20000"}));
    EXPECT_EQ(LoadGains(1), (std::array<QString, 6>{"800", "1600", "4000", "8000", "16000", "16000"}));
    EXPECT_EQ(DeforGains(0), (std::array<QString, 4>{"400", "800", "2000", "4000"}));
    EXPECT_EQ(DeforGains(1), (std::array<QString, 4>{"800", "1600", "4000", "8000"}));
    // Minus one is the index of a combo box with nothing selected; it has to give empty text.
    EXPECT_EQ(LoadGains(-1)[0], "");
}

TEST(MachineTypeSetup, LoadColumnsByMachineTypeDoubleSpaceAndRangeCount)
{
    // Types 1 and 7 depend on double space: without it the label is shown and the edits are there,
    // with it both go. Type 0 gives the same answer either way, and its label is left as Keep.
    struct Case
    {
        int type;
        bool doubleSpace;
        bool applies;
        Shown label;
        bool compression;
    } cases[] = {
        {0, false, true, Shown::Keep, true},    {0, true, true, Shown::Keep, true},
        {4, true, true, Shown::Keep, true},     {6, false, true, Shown::Keep, true},
        {1, false, true, Shown::Show, true},    {1, true, true, Shown::Hide, false},
        {7, true, true, Shown::Hide, false},    {7, false, true, Shown::Show, true},
        {2, false, true, Shown::Hide, false},   {3, false, true, Shown::Hide, false},
        {5, false, true, Shown::Hide, false},   {8, false, false, Shown::Keep, false},
        {-1, false, false, Shown::Keep, false},
    };
    for (const Case &c : cases) {
        const LoadColumns columns = LoadColumnsFor(c.type, c.doubleSpace, 3);
        EXPECT_EQ(columns.applies, c.applies) << c.type;
        // Types 8 and -1 have no layout, so the label and compression values in their rows are
        // fillers that are not compared.
        if (!c.applies)
            continue;
        // The range count passed in, 3, comes back as the number of columns for each type that
        // applies.
        EXPECT_EQ(columns.shownColumns, 3);
        EXPECT_EQ(columns.compressionLabel, c.label) << c.type << c.doubleSpace;
        EXPECT_EQ(columns.compressionEdits, c.compression) << c.type << c.doubleSpace;
    }
    // The double space rule is also called directly, without a machine type, and hides the
    // compression row in the same way.
    EXPECT_EQ(DoubleSpaceColumns(true, 4).compressionLabel, Shown::Hide);
    EXPECT_FALSE(DoubleSpaceColumns(true, 4).compressionEdits);
    EXPECT_TRUE(DoubleSpaceColumns(false, 4).compressionEdits);
}

// The window after picking each machine type, against the set-up tables.
using KovraDebugMachineType = KovraDebugFixture;

TEST_F(KovraDebugMachineType, CaptionsUnitsPagesAndBoxesPerType)
{
    const char *pageNames[] = {"系统", "力传感器", "引伸计", "大变形", "位移", "控制", "选项", "试验方法"};
    (void)pageNames;
    // One row is the whole expected look of the window for a type. Captions are compared even
    // where their tab is hidden, as with the 引伸计 page of type 4.
    struct Row
    {
        int type;
        const char *up, *down, *loadPage, *unit, *strokePage, *strokeUnit, *rateGroup, *rateUnit, *deforPage;
        // One digit per tab, in tab order, 1 for visible. Type 3 has 11110011, so its fifth and
        // sixth tabs, 位移 and 控制, are hidden.
        const char *visiblePages; // 系统 力 引伸计 大变形 位移 控制 选项 试验方法
        bool compression, rates, ctrlMode, doubleSpaceShown, compressOptions, autoZero, area;
    } rows[] = {
        {0, "拉伸校准：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11111111", true, true, true, true, false, true, true},
        {1, "拉伸校准：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11111111", true, false, true, true, false, true, true},
        {2, "校准系数：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11111011", false, true, false, false, true, false, true},
        {3, "校准系数：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11110011", false, true, false, false, true, false, true},
        {4, "拉伸校准：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11011110", true, true, true, true, false, true, true},
        {5, "校准系数：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "引伸计", "11001100", false, true, true, false, false, true, true},
        {6, "左旋校准：", "右旋校准：", "扭距传感器", "N.m", "角度", "°/每脉冲", "转速控制", "r/min",
         "引伸计", "11011100", true, false, true, true, false, true, true},
        {7, "校准系数：", "压缩校准：", "力传感器", "kN", "位移", "mm/每脉冲", "位移速度控制", "mm/min",
         "压力", "11101100", false, false, true, true, false, true, false},
    };
    for (const Row &r : rows) {
        // The framework has already run SetUp once and will run TearDown once more after the loop,
        // so both must bear being called twice in a row.
        SetUp();
        writeSettings(QStringLiteral("[System]\r\nMachineType=%1\r\nDebugPassword=%2\r\n")
                          .arg(r.type)
                          .arg(quickDigest("a")));
        ASSERT_TRUE(open("a"));
        form->show();
        // Rows share the checks below, so the type is added to each message to tell which row
        // failed.
        const std::string at = "type " + std::to_string(r.type);
        EXPECT_EQ(form->UpLoadSoftwareAdjustLabel->text(), r.up) << at;
        EXPECT_EQ(form->DownLoadSoftwareAdjustLabel->text(), r.down) << at;
        EXPECT_EQ(form->PageControl->tabText(1), r.loadPage) << at;
        EXPECT_EQ(form->MaxLoadUnitLabel->text(), r.unit) << at;
        EXPECT_EQ(form->PageControl->tabText(4), r.strokePage) << at;
        EXPECT_EQ(form->StrokePerPulseUnitLabel->text(), r.strokeUnit) << at;
        EXPECT_EQ(form->StrokeRateGroupBox->title(), r.rateGroup) << at;
        EXPECT_EQ(form->MinStrokeRateUnitLabel->text(), r.rateUnit) << at;
        EXPECT_EQ(form->MaxStrokeRateUnitLabel->text(), r.rateUnit) << at;
        EXPECT_EQ(form->PageControl->tabText(2), r.deforPage) << at;
        // Joined into one string so that a failure shows the state of all eight tabs at once.
        QString pages;
        for (int i = 0; i < 8; ++i)
            pages += form->PageControl->isTabVisible(i) ? '1' : '0';
        EXPECT_EQ(pages, r.visiblePages) << at;
        // isHidden looks at the widget's own flag. isVisible would be false for a widget on a tab
        // that is not in front, whatever the machine type.
        EXPECT_EQ(!form->DownLoadSoftwareAdjustLabel->isHidden(), r.compression) << at;
        EXPECT_EQ(!form->DownLoadSoftwareAdjustOneEdit->isHidden(), r.compression) << at;
        EXPECT_EQ(!form->LoadRateGroupBox->isHidden(), r.rates) << at;
        EXPECT_EQ(!form->DeforRateGroupBox->isHidden(), r.rates) << at;
        EXPECT_EQ(!form->CtrlModeComboBox->isHidden(), r.ctrlMode) << at;
        EXPECT_EQ(!form->MotorTypeGroupBox->isHidden(), r.ctrlMode) << at; // 脉冲 by default
        EXPECT_EQ(!form->DoubleSpaceCheckBox->isHidden(), r.doubleSpaceShown) << at;
        EXPECT_EQ(!form->CompressDeforCheckBox->isHidden(), r.compressOptions) << at;
        EXPECT_EQ(!form->RuptureToStopCheckBox->isHidden(), r.compressOptions) << at;
        EXPECT_EQ(!form->AutoZeroStrokeCheckBox->isHidden(), r.autoZero) << at;
        EXPECT_EQ(!form->AreaGroupBox->isHidden(), r.area) << at;
        // These four depend on a single type each, so they are worked out from the type instead of
        // taking a column in the table.
        EXPECT_EQ(!form->ExtensometerRangeComboBox->isHidden(), r.type != 7) << at;
        EXPECT_EQ(!form->SlippageStrokeCheckBox->isHidden(), r.type != 7) << at;
        EXPECT_EQ(!form->UseLargeDeforCheckBox->isHidden(), r.type != 6) << at;
        EXPECT_EQ(!form->StrokeToDeforCheckBox->isHidden(), r.type != 6) << at;
        // Type 7 uses the third tab for pressure, so the unit beside the maximum changes along
        // with the tab caption.
        if (r.type == 7)
            EXPECT_EQ(form->MaxDeforLabel->text(), "kN");
        // The range lists are black once the window is open.
        EXPECT_FALSE(TKovraDebug::IsMarked(form->LoadRangeComboBox)) << at;
        EXPECT_FALSE(TKovraDebug::IsMarked(form->DeforRangeComboBox)) << at;
        form->hide();
        TearDown();
    }
}

TEST_F(KovraDebugMachineType, TheSecondSetUpForcesTheDoubleSpaceBoxAndTheAutoZero)
{
    struct Case
    {
        int type;
        // These lines go into the System section behind the type and password. Type 5 shows the
        // force: the file says DoubleSpace=0, yet the box ends up checked. Type 0 keeps what its
        // file says.
        const char *file;
        bool doubleSpace, autoZero;
    } cases[] = {
        {5, "DoubleSpace=0\r\nAutoZeroStroke=1\r\n", true, true},
        {7, "DoubleSpace=0\r\nAutoZeroStroke=1\r\n", true, false},
        {6, "DoubleSpace=1\r\nAutoZeroStroke=1\r\n", false, true},
        {0, "DoubleSpace=1\r\n", true, false},
    };
    for (const Case &c : cases) {
        SetUp();
        // The two texts go in with one arg call, which fills %2 and %3 in a single pass, so a
        // percent sign inside the first text is not taken for a place marker.
        writeSettings(QStringLiteral("[System]\r\nMachineType=%1\r\nDebugPassword=%2\r\n%3")
                          .arg(c.type)
                          .arg(quickDigest("a"), QString::fromUtf8(c.file)));
        ASSERT_TRUE(open("a"));
        EXPECT_EQ(form->DoubleSpaceCheckBox->isChecked(), c.doubleSpace) << c.type;
        EXPECT_EQ(form->AutoZeroStrokeCheckBox->isChecked(), c.autoZero) << c.type;
        TearDown();
    }
}

TEST_F(KovraDebugMachineType, HydraulicTypeThreeClearsStrokeToDeforAndUnknownTypesChangeNothing)
{
    writeSettings("[System]\r\nMachineType=3\r\nStrokeToDefor=1\r\nDebugPassword=" + quickDigest("a") +
                  "\r\n");
    ASSERT_TRUE(open("a"));
    // Called directly, because selecting the type that is already current would emit no change
    // signal.
    form->MachineTypeComboBoxChange();
    EXPECT_FALSE(form->StrokeToDeforCheckBox->isChecked());

    // There is no TearDown before this SetUp, so it has to replace a window that is still open.
    SetUp();
    writeSettings("[System]\r\nMachineType=9\r\nCardType=12\r\nDebugPassword=" + quickDigest("a") + "\r\n");
    ASSERT_TRUE(open("a"));
    // Numbers outside the lists select nothing, and that -1 also ends up in SysPara in place of
    // the 9 and 12 from the file.
    EXPECT_EQ(form->MachineTypeComboBox->currentIndex(), -1);
    EXPECT_EQ(form->SysPara->MachineType, -1);
    EXPECT_EQ(form->SysPara->CardType, -1);
    EXPECT_EQ(form->PageControl->tabText(1), "力传感器");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(form->PageControl->isTabVisible(i));
}

TEST_F(KovraDebugMachineType, DriveGroupsFollowTheControlModeForEveryMotorDrivenType)
{
    // Three modes by seven types open 21 windows. Type 3 is not among them.
    for (int mode : {0, 1, 2}) {
        for (int type : {0, 1, 2, 4, 5, 6, 7}) {
            SetUp();
            writeSettings(QStringLiteral("[System]\r\nMachineType=%1\r\nCtrlMode=%2\r\nDebugPassword=%3\r\n")
                              .arg(type)
                              .arg(mode)
                              .arg(quickDigest("a")));
            ASSERT_TRUE(open("a"));
            // The drive groups need mode 0, and type 2 lacks them even then, so 6 of the 21
            // windows show them.
            const bool shown = mode == 0 && type != 2;
            EXPECT_EQ(!form->MotorTypeGroupBox->isHidden(), shown) << type << " " << mode;
            EXPECT_EQ(!form->PulseModeGroupBox->isHidden(), shown) << type << " " << mode;
            TearDown();
        }
    }
}
