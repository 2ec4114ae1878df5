// The four calibration dialogs on the value board of the board tests: what the
// range buttons fill in, calibration, fine steps, entry, Cancel and OK.
#include "kovratest/boards/BoardFixture.h"

#include "common/SettingsTestSupport.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/panel/PanelMachine.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/settings/CalibrationRule.h"
#include "kovratest/settings/ConfigSysParaForm.h"
#include "kovratest/settings/StrokeAdjustForm.h"
#include "kovratest/settings/StrokeRateAdjustForm.h"
#include "platform/NumberFormat.h"
#include "platform/NumberTyping.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

std::string text(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

} // namespace

class CalibrationWindows : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        ResetControlCommands();
        sys.CurUpAdjust = {10000, 10010, 10020, 10030, 10040, 10050};
        sys.CurDownAdjust = {20000, 20010, 20020, 20030, 20040, 20050};
        sys.CurDeforAdjust = {10000, 10100, 10200, 10300};
        board->show();
    }
    void TearDown() override
    {
        ResetControlCommands();
        BoardFixture::TearDown();
    }

    // Each dialog's settings writer counts its calls instead of writing.
    template <typename Dialog> void countWrites(Dialog &dialog, bool result = true)
    {
        dialog.writeSettings = [this, result] {
            ++writes;
            return result;
        };
    }

    int writes = 0;
};

TEST_F(CalibrationWindows, ForceShowTakesTheRangeThenCalibratesItsGain)
{
    sys.LoadRangeIndex = 2;
    TLoadAdjust w;
    countWrites(w);
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "力传感器检定");
    EXPECT_EQ(text(w.RangeEdit), "50");
    EXPECT_EQ(w.RangeGroupBox->title().toStdString(), "调整50kN档");
    EXPECT_EQ(w.UnitLabel->text().toStdString(), "kN");
    EXPECT_EQ(text(w.AdjustEdit), "10010");
    EXPECT_EQ(w.SavedAdjust, sys.CurUpAdjust);
    EXPECT_EQ(w.AdjustTouched, (std::array<bool, 6>{}));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // 10010 x 105 / 100.7 = 10437.4...
    fLoadValue.store(100.7f);
    w.RangeEdit->setText("105");
    w.AdjustBitBtn->click();
    EXPECT_EQ(sys.CurUpAdjust[1], 10437);
    EXPECT_EQ(text(w.AdjustEdit), "10437");
    EXPECT_TRUE(w.AdjustTouched[1]);
    EXPECT_EQ(sys.CurDownAdjust[1], 20010);

    // A range press while the dialog is open: the touched range keeps its
    // show-time gain, an untouched one follows the working gain.
    board->LoadRangeTwoSpeedBtn->click();
    EXPECT_EQ(w.SavedAdjust[1], 10010);
    sys.CurUpAdjust[2] = 10999;
    board->LoadRangeThreeSpeedBtn->click();
    EXPECT_EQ(text(w.RangeEdit), "20");
    EXPECT_EQ(w.RangeGroupBox->title().toStdString(), "调整20kN档");
    EXPECT_EQ(text(w.AdjustEdit), "10999");
    EXPECT_EQ(w.SavedAdjust[2], 10999);

    w.BitBtn2->click();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(sys.CurUpAdjust, (std::array<int32_t, 6>{10000, 10010, 10999, 10030, 10040, 10050}));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CalibrationWindows, ForceFineStepsEntryAndCancel)
{
    TLoadAdjust w;
    countWrites(w);
    w.show();
    w.UpSpeedBtn->click();
    w.UpSpeedBtn->click();
    EXPECT_EQ(sys.CurUpAdjust[0], 10002);
    EXPECT_EQ(text(w.AdjustEdit), "10002");
    EXPECT_TRUE(w.AdjustTouched[0]);
    w.DownSpeedBtn->click();
    EXPECT_EQ(sys.CurUpAdjust[0], 10001);
    w.BitBtn2->click();
    EXPECT_EQ(sys.CurUpAdjust[0], 10000);

    // A typed gain is the working gain at once but marks nothing: the range
    // press saves it, so Cancel keeps it.
    w.show();
    w.AdjustEdit->selectAll();
    QTest::keyClicks(w.AdjustEdit, "12345");
    EXPECT_EQ(sys.CurUpAdjust[0], 12345);
    EXPECT_FALSE(w.AdjustTouched[0]);
    board->LoadRangeOneSpeedBtn->click();
    EXPECT_EQ(w.SavedAdjust[0], 12345);

    // A text that is not an integer: the conversion error, the gain stays.
    w.AdjustEdit->setText("1-");
    EXPECT_EQ(messages.texts(), QStringList{"“1-”不是有效的整数!"});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(sys.CurUpAdjust[0], 12345);

    // Escape is Cancel.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(sys.CurUpAdjust[0], 12345);
    EXPECT_EQ(writes, 0);

    // Outside a valid direction nothing changes.
    w.show();
    sys.LoadDirection = 0;
    w.UpSpeedBtn->click();
    w.AdjustEdit->setText("777");
    EXPECT_EQ(sys.CurUpAdjust[0], 12345);
    EXPECT_EQ(sys.CurDownAdjust[0], 20000);
}

TEST_F(CalibrationWindows, ForceCompressionAndADirectionChangeWhileOpen)
{
    sys.LoadDirection = 2;
    TLoadAdjust w;
    w.show();
    EXPECT_EQ(text(w.AdjustEdit), "20000");
    fLoadValue.store(-100.7f);
    w.RangeEdit->setText("-105");
    w.AdjustBitBtn->click();
    EXPECT_EQ(sys.CurDownAdjust[0], 20854); // 20000 x 105 / 100.7 = 20854.02...
    EXPECT_EQ(sys.CurUpAdjust[0], 10000);
    // The range's full scale as the target is refused in compression: the gain would turn negative.
    w.RangeEdit->setText("100");
    w.AdjustBitBtn->click();
    EXPECT_EQ(messages.texts(), QStringList{TargetSignText});
    EXPECT_EQ(sys.CurDownAdjust[0], 20854);

    // To tension on the value board: the field keeps showing the compression
    // gain; the next step works on the tension gain.
    board->UpDownSpeedBtnClick();
    ASSERT_EQ(sys.LoadDirection, 1);
    EXPECT_EQ(text(w.AdjustEdit), "20854");
    w.UpSpeedBtn->click();
    EXPECT_EQ(sys.CurUpAdjust[0], 10001);
    EXPECT_EQ(text(w.AdjustEdit), "10001");
    // A gain typed on tension's range 2 and saved by the range's press.
    board->LoadRangeTwoSpeedBtn->click();
    w.AdjustEdit->setText("10666");
    board->LoadRangeTwoSpeedBtn->click();

    // Cancel puts back both directions as they were at the show, except what
    // a range press saved since.
    w.BitBtn2->click();
    EXPECT_EQ(sys.CurDownAdjust[0], 20000);
    EXPECT_EQ(sys.CurUpAdjust, (std::array<int32_t, 6>{10000, 10666, 10020, 10030, 10040, 10050}));
}

TEST_F(CalibrationWindows, ForceCancelAfterASensorChangeLeavesTheNewGains)
{
    sys.LoadSensor[1].UpAdjust.fill(30000);
    sys.LoadSensor[1].DownAdjust.fill(40000);
    sys.LoadSensor[1].MaxLoad = 100;
    TLoadAdjust w;
    w.show();
    w.UpSpeedBtn->click();
    sys.LoadSensorIndex = 1;
    ApplyLoadSensor(sys);
    w.BitBtn2->click();
    EXPECT_EQ(sys.CurUpAdjust[0], 30000);
    EXPECT_EQ(sys.CurDownAdjust[0], 40000);
}

TEST_F(CalibrationWindows, ForceCaptionsByMachineType)
{
    struct Case
    {
        int32_t machine;
        double curMaxLoad;
        const char *title, *group, *unit, *hint;
    };
    const Case cases[] = {
        {0, 100, "力传感器检定", "调整100kN档", "kN", "试验力校准"},
        {4, 1, "力传感器检定", "调整1000 N档", "N", "试验力校准"},
        {6, 100, "扭距传感器检定", "调整100N.m档", "N.m", "扭距校准"},
        {7, 100, "力传感器检定", "调整100kN档", "kN", "试验力校准"}, // the form's texts stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine);
        sys.MachineType = c.machine;
        sys.CurMaxLoad = c.curMaxLoad;
        sys.LoadFullScale = LoadFullScaleFor(c.curMaxLoad);
        TLoadAdjust w;
        w.show();
        EXPECT_EQ(w.windowTitle().toStdString(), c.title);
        EXPECT_EQ(w.RangeGroupBox->title().toStdString(), c.group);
        EXPECT_EQ(w.UnitLabel->text().toStdString(), c.unit);
        EXPECT_EQ(w.AdjustBitBtn->toolTip().toStdString(), c.hint);
        EXPECT_EQ(w.UpSpeedBtn->toolTip().toStdString(), "微调试验力校准系数加");
        w.hide();
    }
}

TEST_F(CalibrationWindows, DeformationRangesCalibrationAndCancel)
{
    sys.DeforSensor[0].MaxDefor = 50;
    sys.DeforRangeIndex = 2;
    TDeforAdjust w;
    countWrites(w);
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "引伸计检定");
    EXPECT_FALSE(w.HintImage->isHidden());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(text(w.RangeEdit), "25");
    EXPECT_EQ(w.RangeGroupBox->title().toStdString(), "调整25mm档");
    EXPECT_EQ(text(w.AdjustEdit), "10100");
    EXPECT_EQ(w.SavedAdjust, sys.CurDeforAdjust);

    board->DeforRangeOneSpeedBtn->click();
    EXPECT_EQ(text(w.RangeEdit), "50");
    fDeforValue.store(2.46f);
    w.RangeEdit->setText("2.5");
    w.AdjustBitBtn->click();
    EXPECT_EQ(sys.CurDeforAdjust[0], 10162);
    EXPECT_TRUE(w.AdjustTouched[0]);

    board->DeforRangeThreeSpeedBtn->click();
    for (int k = 0; k < 3; ++k)
        w.UpSpeedBtn->click();
    EXPECT_EQ(sys.CurDeforAdjust[2], 10203);
    EXPECT_EQ(text(w.AdjustEdit), "10203");
    w.BitBtn2->click();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(sys.CurDeforAdjust, (std::array<int32_t, 4>{10000, 10100, 10200, 10300}));
    EXPECT_EQ(writes, 0);

    // Outside ranges 1 to 4 the guards run and nothing changes.
    w.show();
    sys.DeforRangeIndex = 5;
    w.AdjustBitBtn->click();
    w.UpSpeedBtn->click();
    EXPECT_EQ(sys.CurDeforAdjust, (std::array<int32_t, 4>{10000, 10100, 10200, 10300}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CalibrationWindows, DeformationOnTheCuppingMachineAndAfterAnExtensometerChange)
{
    sys.MachineType = 7;
    TDeforAdjust w;
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "压力检定");
    EXPECT_TRUE(w.HintImage->isHidden());
    EXPECT_EQ(w.RangeGroupBox->title().toStdString(), "调整10mm档");

    w.UpSpeedBtn->click();
    sys.DeforSensor[2].Adjust.fill(15000);
    sys.DeforSensorIndex = 2;
    ApplyDeforSensor(sys);
    w.BitBtn2->click();
    EXPECT_EQ(sys.CurDeforAdjust[0], 15000);
}

TEST_F(CalibrationWindows, KeyFiltersOfEveryField)
{
    TLoadAdjust load;
    TDeforAdjust defor;
    TStrokeAdjust stroke;
    TStrokeRateAdjust rate;
    struct Case
    {
        QLineEdit *edit;
        const char *name;
        const char *typed;
        const char *result;
    };
    const Case cases[] = {
        // Gains: a sign but no point.
        {load.AdjustEdit, "force gain", "-12.3+4a", "-1234"},
        {defor.AdjustEdit, "deformation gain", "+1.5", "+15"},
        // The force target never checks the point.
        {load.RangeEdit, "force target", "1.2.3-+", "1.2.3-"},
        {defor.RangeEdit, "deformation target", "-1.2.3", "-1.23"},
        {stroke.AdjustEdit, "displacement value", "0.5.1-", "0.51-"},
        {stroke.RangeEdit, "displacement target", "12x.5", "12.5"},
        {rate.AdjustEdit, "rate factor", "1..5", "1.5"},
        {rate.RangeEdit, "wanted speed", "-+3", "-3"},
        {rate.StrokeRateRealEdit, "actual speed", "5a0.5.0", "50.50"},
    };
    for (const Case &c : cases) {
        c.edit->clear();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(text(c.edit), c.result) << c.name;
    }
    // Enter reaches the dialog: its default button is OK.
    EXPECT_TRUE(load.BitBtn1->isDefault());
    EXPECT_FALSE(load.BitBtn2->isDefault());
}

// The edits of the calibration dialogs and the settings that take their value
// at every key: the start of a number is no error and leaves the value as it
// was; the emptied field gives what each edit gives an empty text (a factor
// or a gain stays, a speed or a position is 0); the value after the last key
// is the text as typed. A text no key can make a number is said once and
// leaves the value.
TEST_F(CalibrationWindows, ANumberBeingTypedIsNoError)
{
    sys.DeforSensor[0].MaxDefor = 50;
    sys.DeforRangeIndex = 1;
    sys.MachineType = 5;
    sys.StrokePerPulse = 0.0025;
    sys.StrokeRateSoftwareAdjust = 1;
    sys.InitialStroke = 4;
    TLoadAdjust load;
    TDeforAdjust defor;
    TStrokeAdjust stroke;
    TStrokeRateAdjust rate;
    TConfigSysPara settings;
    settings.writeSettings = [] { return true; };
    struct Edit
    {
        const char *name;
        QWidget *dialog;
        QLineEdit *edit;
        std::function<double()> value;
        // What the emptied field gives; nothing: the value stays.
        std::optional<double> empty;
        // Its key filter lets no point through.
        bool whole = false;
    };
    const Edit edits[] = {
        {"force gain", &load, load.AdjustEdit, [&] { return double(sys.CurUpAdjust[0]); }, {}, true},
        {"deformation gain",
         &defor,
         defor.AdjustEdit,
         [&] { return double(sys.CurDeforAdjust[0]); },
         {},
         true},
        {"displacement value", &stroke, stroke.AdjustEdit, [&] { return sys.StrokePerPulse; }, {}},
        {"rate factor", &rate, rate.AdjustEdit, [&] { return sys.StrokeRateSoftwareAdjust; }, {}},
        {"actual speed", &rate, rate.StrokeRateRealEdit, [&] { return rate.RealRate; }, 0.0},
        {"displacement position", &settings, settings.InitStrokeEdit, [&] { return sys.InitialStroke; }, 0.0},
    };
    for (const Edit &e : edits) {
        e.dialog->show();
        for (const NumberTyping &typing : NumberTypings) {
            SCOPED_TRACE(std::string(e.name) + " " + typing.name);
            const double before = e.value();
            TypeNumber(e.edit, typing, [&] {
                EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
                const QString typed = e.edit->text();
                if (typed.isEmpty()) {
                    EXPECT_EQ(e.value(), e.empty.value_or(before));
                } else if (IsNumberStart(typed)) {
                    EXPECT_EQ(e.value(), before);
                }
            });
            QString expected = QString::fromLatin1(typing.keys);
            if (e.whole)
                expected.remove(QLatin1Char('.'));
            EXPECT_EQ(e.edit->text(), expected);
            EXPECT_EQ(e.value(), StrToFloat(expected));
        }
        SCOPED_TRACE(e.name);
        const double before = e.value();
        PasteText(e.edit, QString::fromLatin1(PastedNoNumber));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("“1-2”不是有效的")))
            << messages.shown[0].text.toStdString();
        EXPECT_EQ(e.value(), before);
        messages.shown.clear();
        e.dialog->hide();
    }
}

TEST_F(CalibrationWindows, DisplacementValueIsStoredAsShown)
{
    sys.StrokePerPulse = 0.0025;
    TStrokeAdjust w;
    countWrites(w);
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "位移传感器检定");
    EXPECT_EQ(text(w.AdjustEdit), "0.0025");
    EXPECT_EQ(text(w.RangeEdit), "");

    fStrokeValue.store(99.5f);
    w.RangeEdit->setText("100");
    messages.answers.push_back(MsgAnswer::Yes);
    w.AdjustBitBtn->click();
    EXPECT_EQ(messages.texts(), QStringList{"增益系数太大，确信你的操作？"});
    EXPECT_EQ(text(w.AdjustEdit), "0.002513");
    EXPECT_EQ(sys.StrokePerPulse, StrToFloat("0.002513"));
    w.UpSpeedBtn->click();
    EXPECT_EQ(text(w.AdjustEdit), "0.002514");
    EXPECT_EQ(sys.StrokePerPulse, StrToFloat("0.002514"));

    w.BitBtn2->click();
    EXPECT_EQ(sys.StrokePerPulse, 0.0025);
    EXPECT_EQ(writes, 0);

    // The show rounds only what it shows: the value keeps every digit.
    sys.StrokePerPulse = 0.00251256;
    w.show();
    EXPECT_EQ(text(w.AdjustEdit), "0.002513");
    EXPECT_EQ(sys.StrokePerPulse, 0.00251256);
    EXPECT_EQ(w.SavedStrokePerPulse, 0.00251256);
    w.BitBtn2->click();
    EXPECT_EQ(sys.StrokePerPulse, 0.00251256);
    // Shown text unchanged: nothing converted.
    sys.StrokePerPulse = 0.0025131;
    w.show();
    EXPECT_EQ(sys.StrokePerPulse, 0.0025131);

    w.AdjustEdit->setText("1-");
    EXPECT_EQ(messages.texts().last().toStdString(), "“1-”不是有效的数字!");
    EXPECT_EQ(sys.StrokePerPulse, 0.0025131);
    w.AdjustEdit->setText("0.0025131");
    fStrokeValue.store(0.05f);
    w.AdjustBitBtn->click();
    EXPECT_EQ(messages.texts().last().toStdString(), "数值太小，不能进行准确运算!");
}

TEST_F(CalibrationWindows, DisplacementRateFromTheActualSpeed)
{
    sys.StrokeRateSoftwareAdjust = 1;
    ControlCommand speed;
    speed.fSpeed = 0.00123456;
    PostControlCommand(speed);
    TStrokeRateAdjust w;
    countWrites(w);
    EXPECT_EQ(text(w.StrokeRateRealEdit), "100");
    EXPECT_EQ(text(w.RangeEdit), "100");
    w.show();
    EXPECT_EQ(text(w.AdjustEdit), "1.0");
    EXPECT_EQ(text(w.StrokeRateRealEdit), "0.0012");
    EXPECT_EQ(w.RealRate, 0.00123456);

    w.StrokeRateRealEdit->setText("97");
    EXPECT_EQ(w.RealRate, 97);
    w.AdjustBitBtn->click();
    EXPECT_EQ(text(w.AdjustEdit), "1.0309");
    EXPECT_EQ(sys.StrokeRateSoftwareAdjust, StrToFloat("1.0309"));
    w.DownSpeedBtn->click();
    EXPECT_EQ(text(w.AdjustEdit), "1.0308");
    w.BitBtn2->click();
    EXPECT_EQ(sys.StrokeRateSoftwareAdjust, 1);

    w.show();
    w.StrokeRateRealEdit->clear();
    EXPECT_EQ(w.RealRate, 0);
    w.StrokeRateRealEdit->setText("0");
    w.AdjustBitBtn->click();
    w.StrokeRateRealEdit->setText("-50");
    w.AdjustBitBtn->click();
    EXPECT_EQ(messages.texts(), (QStringList{"数值太小，不能进行准确运算!", TargetSignText}));
    EXPECT_EQ(sys.StrokeRateSoftwareAdjust, 1);

    w.StrokeRateRealEdit->setText("0.05");
    messages.answers.push_back(MsgAnswer::Yes);
    w.AdjustBitBtn->click();
    EXPECT_EQ(text(w.AdjustEdit), "2000.0");
    EXPECT_EQ(sys.StrokeRateSoftwareAdjust, 2000);
}

// OK writes the working calibration into the settings file, each gain into
// the selected sensor's slot; Cancel leaves the file as it was, byte for byte.
class CalibrationSettingsFile : public CalibrationWindows
{
protected:
    void SetUp() override
    {
        CalibrationWindows::SetUp();
        savedAnalysis = AnalysisPara;
        savedReport = ReportPara;
        AnalysisPara = &analysis;
        ReportPara = &report;
        sys.LoadSensorIndex = 1;
        sys.DeforSensorIndex = 0;
        writeGbkFile(folder.path("KovraTest.ini"),
                     "[Load]\r\nUpAdjust2_1=10000\r\n[试验机]\r\n名称=万能试验机\r\n");
    }
    void TearDown() override
    {
        AnalysisPara = savedAnalysis;
        ReportPara = savedReport;
        CalibrationWindows::TearDown();
    }

    QByteArray fileBytes() const
    {
        QFile f(folder.path("KovraTest.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList fileLines() const { return iniKeyLines(readGbkFile(folder.path("KovraTest.ini"))); }
    // The number a key of the settings file holds ("section/key"), -1 when it is missing.
    double fileValue(const QString &key) const
    {
        for (const QString &line : fileLines())
            if (line.startsWith(key + '='))
                return StrToFloat(line.mid(key.size() + 1));
        return -1.0;
    }

    TempInstallFolder folder;
    ANALYSISPARA analysis;
    REPORTPARA report;
    ANALYSISPARA *savedAnalysis = nullptr;
    REPORTPARA *savedReport = nullptr;
};

TEST_F(CalibrationSettingsFile, OkWritesTheSlotGainsAndFactorsCancelWritesNothing)
{
    TLoadAdjust load;
    TDeforAdjust defor;
    TStrokeAdjust stroke;
    TStrokeRateAdjust rate;
    sys.StrokePerPulse = 0.0025;
    sys.StrokeRateSoftwareAdjust = 1;

    const QByteArray before = fileBytes();
    load.show();
    load.UpSpeedBtn->click();
    load.BitBtn2->click();
    stroke.show();
    stroke.UpSpeedBtn->click();
    stroke.BitBtn2->click();
    EXPECT_EQ(fileBytes(), before);

    load.show();
    load.UpSpeedBtn->click(); // tension range 1: 10001
    load.BitBtn1->click();
    EXPECT_TRUE(load.isHidden());
    defor.show();
    defor.DownSpeedBtn->click(); // 9999
    defor.BitBtn1->click();
    stroke.show();
    stroke.UpSpeedBtn->click(); // 0.002501
    stroke.BitBtn1->click();
    rate.show();
    rate.UpSpeedBtn->click(); // 1.0001
    rate.BitBtn1->click();
    EXPECT_TRUE(rate.isHidden());
    EXPECT_TRUE(messages.texts().isEmpty());

    const QStringList lines = fileLines();
    EXPECT_TRUE(lines.contains("试验机/名称=万能试验机")); // read back as GBK
    EXPECT_TRUE(lines.contains("Load/UpAdjust2_1=10001"));
    EXPECT_TRUE(lines.contains("Load/DownAdjust2_1=20000"));
    EXPECT_TRUE(lines.contains("Load/UpAdjust1_1=0")); // slot 1 was not selected
    EXPECT_TRUE(lines.contains("Defor/Adjust1_1=9999"));
    EXPECT_EQ(sys.LoadSensor[1].UpAdjust[0], 10001);
    EXPECT_EQ(fileValue("Stroke/StrokePerPulse"), 0.002501);
    EXPECT_EQ(fileValue("Stroke/StrokeRateSoftwareAdjust"), 1.0001);
}

// Opening a calibration window and pressing 确定 leaves the calibration as it
// was, in memory and in the file: the field shows the value rounded, but what
// the window fills in itself is no entry.
TEST_F(CalibrationSettingsFile, OpeningAndOkKeepEveryDigit)
{
    TLoadAdjust load;
    TDeforAdjust defor;
    TStrokeAdjust stroke;
    TStrokeRateAdjust rate;
    sys.StrokePerPulse = 0.0003906; // as the configuration tool writes it
    sys.StrokeRateSoftwareAdjust = 1.23456;
    sys.CurUpAdjust[0] = 10007;
    sys.CurDeforAdjust[0] = 9876;
    const struct
    {
        CalibrationDialog *dialog;
        const char *shown;
        const char *key;
        std::function<double()> held;
        double value;
    } cases[] = {
        {&stroke, "0.000391", "Stroke/StrokePerPulse", [this] { return sys.StrokePerPulse; }, 0.0003906},
        {&rate, "1.2346", "Stroke/StrokeRateSoftwareAdjust", [this] { return sys.StrokeRateSoftwareAdjust; },
         1.23456},
        {&load, "10007", "Load/UpAdjust2_1", [this] { return double(sys.CurUpAdjust[0]); }, 10007},
        {&defor, "9876", "Defor/Adjust1_1", [this] { return double(sys.CurDeforAdjust[0]); }, 9876},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        c.dialog->show();
        EXPECT_EQ(text(c.dialog->AdjustEdit), c.shown);
        EXPECT_EQ(c.held(), c.value);
        c.dialog->BitBtn1->click();
        EXPECT_TRUE(c.dialog->isHidden());
        EXPECT_EQ(c.held(), c.value);
        EXPECT_EQ(fileValue(c.key), c.value);
    }
    EXPECT_TRUE(messages.texts().isEmpty());

    // A second show over the same text, then Cancel: still every digit.
    stroke.show();
    stroke.BitBtn2->click();
    EXPECT_EQ(sys.StrokePerPulse, 0.0003906);
}

TEST_F(CalibrationSettingsFile, AFailedWriteKeepsTheDialogOpen)
{
    QFile::remove(folder.path("KovraTest.ini"));
    QDir().mkpath(folder.path("KovraTest.ini")); // a folder in the file's place cannot be replaced
    TLoadAdjust load;
    load.show();
    load.BitBtn1->click();
    EXPECT_FALSE(load.isHidden());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
}

// 确定, Enter and 校准 read the fields they store or compute from: over a
// complete number, the start of one or the emptied field is refused in one
// box naming the field, with the focus there; nothing is stored or computed
// (the file and the value the typing left stay) and the dialog stays open;
// 取消 then gives back the value of the show.
TEST_F(CalibrationSettingsFile, APressReadsTheFieldsItStoresOrComputesFrom)
{
    TLoadAdjust load;
    TDeforAdjust defor;
    TStrokeAdjust stroke;
    TStrokeRateAdjust rate;
    sys.StrokePerPulse = 0.0025;
    sys.StrokeRateSoftwareAdjust = 1;
    // Readings that a calibration from target 50 would halve the value by.
    fLoadValue.store(100);
    fDeforValue.store(100);
    fStrokeValue.store(100);
    enum class Press { Ok, Enter, Calibrate };
    struct Field
    {
        const char *name;
        CalibrationDialog *dialog;
        QLineEdit *edit;
        const char *number;
        // What the field's typing sets, and the value the dialog calibrates.
        std::function<double()> typed, calibrated;
        const char *refusal; // the box's text before the field's text
        bool whole;
        std::vector<Press> presses;
    };
    const auto gain = [this] { return double(sys.CurUpAdjust[0]); };
    const auto deforGain = [this] { return double(sys.CurDeforAdjust[0]); };
    const auto perPulse = [this] { return sys.StrokePerPulse; };
    const auto rateFactor = [this] { return sys.StrokeRateSoftwareAdjust; };
    const std::vector<Press> all{Press::Ok, Press::Enter, Press::Calibrate};
    const Field fields[] = {
        {"force gain", &load, load.AdjustEdit, "12000", gain, gain, "校准系数：“%1”不是有效的整数!", true,
         all},
        {"deformation gain", &defor, defor.AdjustEdit, "12000", deforGain, deforGain,
         "校准系数：“%1”不是有效的整数!", true, all},
        {"displacement value", &stroke, stroke.AdjustEdit, "2", perPulse, perPulse,
         "校准系数：“%1”不是有效的数字!", false, all},
        {"rate factor", &rate, rate.AdjustEdit, "1.5", rateFactor, rateFactor,
         "校准系数：“%1”不是有效的数字!", false, all},
        {"actual speed",
         &rate,
         rate.StrokeRateRealEdit,
         "2",
         [&] { return rate.RealRate; },
         rateFactor,
         "实际值：“%1”不是有效的数字!",
         false,
         {Press::Calibrate}},
    };
    const QByteArray before = fileBytes();
    for (const Field &f : fields) {
        for (const Press press : f.presses) {
            for (const NumberTyping &typing : NoNumberTypings) {
                if (f.whole && QByteArray(typing.keys).contains('.'))
                    continue; // the gain's key filter takes no point
                SCOPED_TRACE(std::string(f.name) + " " + typing.name + " press " +
                             std::to_string(int(press)));
                f.dialog->show();
                const double shown = f.calibrated();
                f.dialog->RangeEdit->setText("50");
                rate.StrokeRateRealEdit->setText("100");
                TypeNumber(f.edit, {"", false, f.number}, [] {});
                ASSERT_EQ(f.typed(), StrToFloat(f.number));
                TypeNumber(f.edit, typing, [] {});
                ASSERT_EQ(f.edit->text(), typing.keys);
                const double typed = f.typed(), calibrated = f.calibrated();
                EXPECT_TRUE(messages.shown.empty()); // typing says nothing

                if (press == Press::Enter) {
                    QTest::keyClick(f.edit, Qt::Key_Return);
                } else {
                    f.dialog->BitBtn2->setFocus();
                    (press == Press::Ok ? f.dialog->BitBtn1 : f.dialog->AdjustBitBtn)->click();
                }
                ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join('|').toStdString();
                EXPECT_EQ(messages.shown[0].text,
                          QString::fromUtf8(f.refusal).arg(QLatin1String(typing.keys)));
                EXPECT_EQ(messages.shown[0].caption, "错误");
                EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
                EXPECT_EQ(f.dialog->focusWidget(), f.edit);
                EXPECT_TRUE(f.dialog->isVisible());
                EXPECT_EQ(f.edit->text(), typing.keys);
                EXPECT_EQ(f.typed(), typed);
                EXPECT_EQ(f.calibrated(), calibrated);
                EXPECT_EQ(fileBytes(), before);
                messages.shown.clear();

                f.dialog->BitBtn2->click();
                EXPECT_TRUE(f.dialog->isHidden());
                EXPECT_EQ(f.calibrated(), shown);
            }
        }
    }

    // The field holding a number again: Enter stores it; 确定 does not read
    // the actual speed, which it does not store.
    load.show();
    TypeNumber(load.AdjustEdit, {"", false, "12000"}, [] {});
    QTest::keyClick(load.AdjustEdit, Qt::Key_Return);
    EXPECT_TRUE(load.isHidden());
    EXPECT_EQ(fileValue("Load/UpAdjust2_1"), 12000);
    rate.show();
    TypeNumber(rate.StrokeRateRealEdit, {"", false, "-"}, [] {});
    rate.BitBtn1->click();
    EXPECT_TRUE(rate.isHidden());
    EXPECT_TRUE(messages.shown.empty());
}

// The control panel's displacement speed presets fill the actual speed.
class CalibrationFromThePanel : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        SetPanelMachine(sys);
        SetLiveControlDefaults(test);
        UseInstallFolder(dir, env);
        ResetControlCommands();
    }
    void TearDown() override
    {
        QCoreApplication::removePostedEvents(nullptr);
        ResetControlCommands();
        ResetLiveControl();
    }

    QTemporaryDir dir;
    ScopedEnvironment env;
    AnsweringMessageService messages;
};

TEST_F(CalibrationFromThePanel, ASpeedPresetFillsTheActualSpeedShownOrNot)
{
    TTestCtrl panel;
    TStrokeRateAdjust rate;
    TTestCtrl::Press(panel.StrokeAdjFreSpeedBtn[14]); // 20 mm/min
    EXPECT_EQ(text(rate.StrokeRateRealEdit), "20.0");
    EXPECT_EQ(rate.RealRate, 20);

    rate.show();
    TTestCtrl::Press(panel.StrokeAdjFreSpeedBtn[1]); // 0.001 mm/min
    EXPECT_EQ(text(rate.StrokeRateRealEdit), "0.001");
    EXPECT_EQ(rate.RealRate, 0.001);
}
