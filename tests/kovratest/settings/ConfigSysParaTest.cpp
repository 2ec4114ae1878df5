// The system settings dialog: fill and save of every control, the empty
// defaults, refusals that store nothing, the stress-strain re-scale, the key
// filters, the enabling rules, captions and layout by machine type, and the
// position edit.
#include "common/SettingsTestSupport.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/CurveScrollBar.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/OverloadDialogs.h"
#include "kovratest/settings/ConfigSysParaFields.h"
#include "kovratest/settings/ConfigSysParaForm.h"
#include "kovratest/tick/TickMachine.h"
#include "platform/Chart.h"
#include "platform/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// Drives the system settings dialog the way an operator would and checks what reaches the live
// records `sys` and `test`. A test first puts values into those records, then calls `open()`,
// because the dialog fills its controls from them at that moment; it then changes controls by
// object name and clicks 确定 or 取消. A save goes from the controls into the records and then through
// `writeSettings`, which is replaced here by a stub that counts calls. Refusals are read back from
// `messages`, and `open()` can be called again within one test to get a freshly filled dialog.
class ConfigSysPara : public ::testing::Test, public TickMachine
{
protected:
    // Gives the fill values that a save accepts again. The display period is the clearest case: it
    // must lie within 20 to 2000, so a record left at zero would be refused and every test that
    // saves would stop at that message.
    void SetUp() override
    {
        sys.CurMaxLoad = 100;
        sys.DisplayPeriod = 400;
        sys.CurvePeriod = 200;
        sys.CurveFastPeriod = 50;
        sys.CurveMaxTime = 300;
        sys.MaxStroke = 500;
        sys.OverloadFactor = 1.03;
        test.fTakeDeforValue = 0.5;
        test.fTakeLoadValue = 10;
    }
    // The dialog goes first, while the message service and the records of the base class still
    // exist. The two flags are cleared by hand because tests leave them set: the position test
    // ends with `bTestRunning` true and the fill test ends with the removal armed, either of which
    // would change the result of a following test.
    void TearDown() override
    {
        dialog.reset();
        bTestRunning = false;
        bTakeDeforArmed = false;
    }

    // The new dialog is built before the assignment destroys the previous one, so pointers taken
    // from an earlier `open()` are dead afterwards. Settings changed in `sys` or `test` after this
    // call do not show in the controls.
    TConfigSysPara &open()
    {
        dialog = std::make_unique<TConfigSysPara>();
        // Every new dialog needs its own stub, since the function belongs to the dialog. Returning
        // true reports a successful write, which lets the save go on to close the dialog.
        dialog->writeSettings = [this] {
            ++writes;
            return true;
        };
        dialog->show();
        return *dialog;
    }

    // Searches the whole child tree for an object with this name and this class, so a right name
    // asked for with the wrong `W` also gives null. The expectation is not fatal: the name is
    // reported, but null is still returned and a caller that dereferences it will crash.
    template <typename W> W *control(const char *name) const
    {
        W *w = dialog->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Reduces four kinds of control to one string so that a single table can describe them all;
    // check boxes and radio buttons become "1" or "0". The closing "<missing>" equals no expected
    // text, so a misspelt name fails the comparison instead of passing unnoticed.
    QString textOf(const char *name) const
    {
        if (auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name)))
            return edit->text();
        if (auto *combo = dialog->findChild<QComboBox *>(QString::fromLatin1(name)))
            return combo->currentText();
        if (auto *check = dialog->findChild<QCheckBox *>(QString::fromLatin1(name)))
            return check->isChecked() ? "1" : "0";
        if (auto *radio = dialog->findChild<QRadioButton *>(QString::fromLatin1(name)))
            return radio->isChecked() ? "1" : "0";
        return "<missing>";
    }
    // Sets the text by program, without key events, so the key filters are bypassed and a test can
    // place any text it likes, such as "1x" or "abc". It also does not count as operator typing,
    // which matters for the position edit.
    void setText(const char *name, const QString &text)
    {
        if (auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name)))
            edit->setText(text);
        else if (auto *combo = dialog->findChild<QComboBox *>(QString::fromLatin1(name)))
            combo->setCurrentText(text);
        else
            ADD_FAILURE() << name;
    }
    // Uses `isHidden` and not `isVisible`: a control on a tab page that is not in front is
    // invisible without having been hidden, and only the explicit hiding by the layout rules is of
    // interest here.
    bool shown(const char *name) const { return !control<QWidget>(name)->isHidden(); }

    AnsweringMessageService messages;
    std::unique_ptr<TConfigSysPara> dialog;
    // Counts calls of the stub over the whole test; `open()` does not reset it, so a loop that
    // expects no write in each round must zero it itself.
    int writes = 0;
};

// Works in two halves. The records are set from the table and the opened dialog is compared with
// the expected texts; then the records are wiped, the dialog is saved, and each field is compared
// with the copies taken before.
TEST_F(ConfigSysPara, FillAndSaveEveryControl)
{
    // `set` puts a value into a record and `shown` is what `textOf` must return for the control
    // after the fill. For a mode stored as a number, the control named is the radio button that
    // this number checks.
    struct Row
    {
        const char *control;
        std::function<void()> set;
        const char *shown;
    };
    SYSPARA &s = sys;
    TESTPARAMETER &t = test;
    // The expected texts also pin the number format of each edit. Whole numbers mostly keep one
    // decimal, as 3 gives "3.0" and 90 gives "90.0", but `LoadJumpValueEdit` shows 10 as "10"; the
    // rupture start shows 0.5 as ".5" while `DrawCurveLoadEdit` shows "0.5".
    const std::vector<Row> rows{
        {"RuptureStartValueEdit", [&] { s.RuptureStart = 0.5; }, ".5"},
        {"RuptureScaleRadioBtn", [&] { s.RuptureMode = 1; }, "1"},
        {"RuptureValueEdit", [&] { s.RuptureValue = 2.25; }, "2.25"},
        {"RuptureScaleEdit", [&] { s.RuptureScale = 12.5; }, "12.5"},
        {"RuptureValueToEdit", [&] { s.RuptureValueTo = 3; }, "3.0"},
        {"StrokeToDeforValueEdit", [&] { s.StrokeToDeforValue = 1.5f; }, "1.5"},
        {"MaxDeforToLuCheckBox", [&] { s.MaxDeforToLu = true; }, "1"},
        {"ProLoadToLuEdit", [&] { s.ProLoadToLu = 0.125; }, "0.125"},
        {"SystemErrorEdit", [&] { s.SysErrorToLu = 0.25f; }, "0.25"},
        {"ShiftToNextCheckBox", [&] { s.bShiftToNext = true; }, "1"},
        {"ShiftToDataPanelCheckBox", [&] { s.bShiftToDataPanel = false; }, "0"},
        {"DisplayPeriodComboBox", [&] { s.DisplayPeriod = 300; }, "300"},
        {"LoadRangeStateCheck", [&] { s.LoadAutoRange = true; }, "1"},
        {"SaveLoadRangeCheckBox", [&] { s.SaveLoadRange = true; }, "1"},
        {"LoadPrecisionComboBox", [&] { s.LoadDecimals = 3; }, "3"},
        {"LoadPrecisionStateCheck", [&] { s.LoadDecimalsAuto = false; }, "0"},
        {"DeforRangeStateCheck", [&] { s.DeforAutoRange = true; }, "1"},
        {"SaveDeforRangeCheckBox", [&] { s.SaveDeforRange = false; }, "0"},
        {"DeforPrecisionComboBox", [&] { s.DeforDecimals = 2; }, "2"},
        {"DeforPrecisionStateCheck", [&] { s.DeforDecimalsAuto = true; }, "1"},
        {"StrokePrecisionComboBox", [&] { s.StrokeDecimals = 1; }, "1"},
        {"StrokePrecisionStateCheck", [&] { s.StrokeDecimalsAuto = true; }, "1"},
        {"LockInterfaceForTestCheckBox", [&] { s.LockInterfaceForTest = true; }, "1"},
        {"LockInterfaceForUpDownResetCheckBox", [&] { s.LockInterfaceForUpDownReset = true; }, "1"},
        {"CurveRefreshPeriodComboBox", [&] { s.CurvePeriod = 100; }, "100"},
        {"CurveHighSpeedPeriodComboBox", [&] { s.CurveFastPeriod = 40; }, "40"},
        {"CurveMaxPeriodComboBox", [&] { s.CurveMaxTime = 600; }, "600"},
        {"MaxStrokeComboBox", [&] { s.MaxStroke = 250.5; }, "250.5"},
        {"CurveAxisAutoFitCheckBox", [&] { s.AxisAutoFit = true; }, "1"},
        {"HaveDrawCurveLoadCheckBox", [&] { s.bHaveDrawCurveLoad = true; }, "1"},
        {"DrawCurveLoadEdit", [&] { s.fDrawCurveLoad = 0.5f; }, "0.5"},
        {"CurveAxisAutoFitTwoRadioBtn", [&] { s.AxisAutoFitMode = 1; }, "1"},
        {"StressStrainCurveCheckBox", [&] { s.StressStrainCurve = false; }, "0"},
        {"OverLoadRateEdit", [&] { s.OverloadFactor = 1.1; }, "1.1"},
        {"RunLoadValueEdit", [&] { s.fRunLoadValue = 90; }, "90.0"},
        {"RunLoadValueCheckBox", [&] { s.bRunLoadValue = true; }, "1"},
        {"tmpLoadTargetEdit", [&] { s.ftmpLoadTarget = 80.5; }, "80.5"},
        {"tmpLoadTargetCheckBox", [&] { s.btmpLoadTarget = true; }, "1"},
        {"UnloadRateEdit", [&] { s.fUnloadRate = 20; }, "20.0"},
        {"UnloadRateCheckBox", [&] { s.bUnloadRate = true; }, "1"},
        {"SpringProLoadEdit", [&] { s.SpringProLoadRate = 2.5f; }, "2.5"},
        {"StrokeRepairEdit", [&] { s.StrokeRepair = 0.0625; }, "0.0625"},
        {"InitStrokeEdit", [&] { s.InitialStroke = 12.3; }, "12.3"},
        {"AutoJumpTwoCheckBox", [&] { t.bAutoTakeDefor = true; }, "1"},
        {"AutoTakeDeforByLoadValueRadioBtn", [&] { t.IndexOfAutoTakeDefor = 1; }, "1"},
        {"DeforJumpValueEdit", [&] { t.fTakeDeforValue = 0.5; }, "0.5"},
        {"LoadJumpValueEdit", [&] { t.fTakeLoadValue = 10; }, "10"},
        {"AutoTakeDeforToStrokeCheckBox", [&] { t.AutoTakeDeforToStroke = true; }, "1"},
        {"TelecontrolCheckBox", [&] { s.bTelecontrol = true; }, "1"},
        {"MetalsCuppingAdjustToStrokeEdit", [&] { s.AdjustToStroke = 3.5f; }, "3.5"},
        {"MetalsCuppingAdjustToSpeedEdit", [&] { s.AdjustToSpeed = 5; }, "5.0"},
        {"MetalsCuppingAdjustZeroDeltaEdit", [&] { s.AdjustZeroDelta = 0.25f; }, "0.25"},
        {"SendDataForNetCheckBox", [&] { s.bSendNetData = true; }, "1"},
        {"IPAddrEdit", [&] { s.strIPAddr = "192.168.1.7"; }, "192.168.1.7"},
    };
    // Stops the test when the dialog's own table has grown and this one has not. Only the number
    // is compared, so a row naming the wrong control is caught by the text check further down.
    ASSERT_EQ(rows.size(), SettingsControls.size());
    for (const Row &row : rows)
        row.set();
    // Both copies are taken after all setters have run, since they serve as the expected values
    // for the comparison after the save.
    const SYSPARA before = sys;
    const TESTPARAMETER testBefore = test;
    open();
    for (const Row &row : rows)
        EXPECT_EQ(textOf(row.control).toStdString(), row.shown) << row.control;
    // Both modes were set to 1, which checks the second button of each group, so the first one has
    // to be clear.
    EXPECT_FALSE(control<QRadioButton>("RuptureValueRadioBtn")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("CurveAxisAutoFitOneRadioBtn")->isChecked());

    // Every field is stored from its control; a changed control changes its field.
    sys = SYSPARA{};
    // With both records wiped after the fill, a field that matches its copy later must have been
    // stored from its control, unless its value happens to be the default.
    test = TESTPARAMETER{};
    sys.RuptureMode = 7; // the checked button stores its mode
    setText("CurveMaxPeriodComboBox", "1000");
    control<QCheckBox>("TelecontrolCheckBox")->setChecked(false);
    dialog->SaveBitBtn->click();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(sys.CurveMaxTime, 1000);
    EXPECT_FALSE(sys.bTelecontrol);
    // These two fields were changed on purpose and are already checked; putting the old values
    // back lets the loop below treat all rows alike.
    sys.CurveMaxTime = before.CurveMaxTime;
    sys.bTelecontrol = before.bTelecontrol;
    // `field` returns a variant holding a pointer into the pair of records it is given. Calling it
    // once with the copies and once with the live records yields the same member in both, whatever
    // its type.
    for (const SettingsControl &row : SettingsControls) {
        // Local copies are needed because `field` wants records it can point into for writing, and
        // `before` is const.
        SYSPARA expected = before;
        TESTPARAMETER expectedTest = testBefore;
        const auto want = row.field(expected, expectedTest);
        const auto got = row.field(sys, test);
        // A row for a radio group has no single control name, so its first button identifies it in
        // a failure message.
        const std::string name = row.control ? row.control : row.buttons[0];
        std::visit(
            [&](auto *w) {
                using T = std::remove_pointer_t<decltype(w)>;
                // Both variants come from the same row and so hold the same pointer type;
                // `std::get` would throw otherwise. The comparison is exact, floating point
                // included: 1.1 has to survive the trip through its text and back without loss.
                EXPECT_EQ(*std::get<T *>(got), *w) << name;
            },
            want);
    }
    // The table switched `bAutoTakeDefor` on, and the save arms the removal from it.
    EXPECT_TRUE(bTakeDeforArmed.load());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Covers the edits where an empty text is allowed and stands for a fixed value. Other edits refuse
// an empty text, for example `DrawCurveLoadEdit` in the next test.
TEST_F(ConfigSysPara, EmptyTextsStoreTheirDefaults)
{
    open();
    for (const char *name : {"OverLoadRateEdit", "RunLoadValueEdit", "tmpLoadTargetEdit", "UnloadRateEdit",
                             "MetalsCuppingAdjustToSpeedEdit", "RuptureStartValueEdit", "InitStrokeEdit"})
        setText(name, "");
    // Set after the fill so that the expected 0 can only come from the save; if an empty text were
    // skipped, the 9 would still be there.
    sys.RuptureStart = 9;
    dialog->SaveBitBtn->click();
    EXPECT_EQ(sys.OverloadFactor, 1.03);
    EXPECT_EQ(sys.fRunLoadValue, 100);
    EXPECT_EQ(sys.ftmpLoadTarget, 100);
    EXPECT_EQ(sys.fUnloadRate, 5);
    EXPECT_EQ(sys.AdjustToSpeed, 5.0f);
    EXPECT_EQ(sys.RuptureStart, 0);
    EXPECT_EQ(sys.InitialStroke, 0);
    EXPECT_EQ(writes, 1);
}

// Checks that a save converts and checks all controls before it stores any of them. Each round
// makes valid changes next to a single bad one and then expects one message, the focus on the bad
// control, no write and untouched records.
TEST_F(ConfigSysPara, ABadFieldStoresNothingAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char *control;
        const char *text;
        const char *message;
    };
    // The cases cover two stages. "1x" and the empty text fail the conversion to an integer, while
    // 10 and 2001 convert but lie outside 20 to 2000 and get the range message. "12-" can be typed
    // past the key filter but is no number. "1e39" is refused because the field behind it is a
    // float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"CurveRefreshPeriodComboBox", "", "“”不是有效的整数!"},
        {"RuptureValueEdit", "12-", "“12-”不是有效的数字!"},
        {"DrawCurveLoadEdit", "", "“”不是有效的数字!"},
        {"DisplayPeriodComboBox", "1x", "“1x”不是有效的整数!"},
        {"DisplayPeriodComboBox", "10", "显示刷新周期必须在20到2000ms之间!"},
        {"DisplayPeriodComboBox", "2001", "显示刷新周期必须在20到2000ms之间!"},
        {"LoadJumpValueEdit", "-", "“-”不是有效的数字!"},
        {"SystemErrorEdit", "1e39", "“1e39”不是有效的数字!"},
    };
    for (const Case &c : cases) {
        // The counter and the collected messages run on across rounds, so both are cleared before
        // each case.
        writes = 0;
        messages.shown.clear();
        open();
        // Fields before and after the bad one are changed too; none is stored.
        control<QCheckBox>("ShiftToNextCheckBox")->setChecked(true);
        control<QCheckBox>("AutoJumpTwoCheckBox")->setChecked(true);
        setText("IPAddrEdit", "10.0.0.1");
        setText(c.control, c.text);
        // Editing controls has not touched the records, so this still holds the period from the
        // setup, 400, even in the cases that type another one.
        const SYSPARA before = sys;
        dialog->SaveBitBtn->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.control;
        EXPECT_FALSE(dialog->isHidden()) << c.control;
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // Asks the dialog which child holds its focus, not the control whether it has it, so the
        // check does not depend on the window being the active one on the desktop.
        EXPECT_EQ(dialog->focusWidget(), control<QWidget>(c.control)) << c.control;
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(sys.bShiftToNext);
        EXPECT_TRUE(sys.strIPAddr.isEmpty());
        EXPECT_EQ(sys.DisplayPeriod, before.DisplayPeriod);
        // The extensometer settings live in the second record and the armed flag is separate from
        // both, so a refusal has to leave all three alone.
        EXPECT_FALSE(test.bAutoTakeDefor);
        EXPECT_FALSE(bTakeDeforArmed.load());
    }
    // The edges of the display period are taken.
    for (const char *period : {"20", "2000"}) {
        // Both limits belong to the range: 20 and 2000 are stored, where 10 and 2001 were refused
        // above.
        open();
        setText("DisplayPeriodComboBox", period);
        dialog->SaveBitBtn->click();
        EXPECT_EQ(sys.DisplayPeriod, QString(period).toInt());
    }
}

// Runs the save against the real settings writer in a temporary folder. A refused save must leave
// the file the same byte for byte, and the corrected save from the same open dialog must then
// reach it.
TEST_F(ConfigSysPara, ARefusedSaveLeavesTheSettingsFileAsItWas)
{
    TempInstallFolder folder;
    // The writer needs eight records. Only `sys` and `test` are the live ones that the dialog
    // stores into; the other six are placeholders owned by this object.
    OwnedRecords others;
    const SettingsRecords records{&sys,
                                  &others.analysis,
                                  &others.report,
                                  &test,
                                  &others.xAxisInterval,
                                  &others.yAxisInterval,
                                  &others.typeForSingle,
                                  &others.typeForTestData};
    ASSERT_TRUE(WriteSysParaIni(records));
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Closed because the same `QFile` object is opened again below, and opening one that is still
    // open fails.
    file.close();

    open();
    // Replaces the counting stub of `open()`. The function holds a reference to the local
    // `records`, while the dialog lives on until `TearDown`, so no save may be triggered after
    // this body has returned.
    dialog->writeSettings = [&] { return WriteSysParaIni(records); };
    // A valid change beside the bad travel text: if the save stored and wrote as it went along,
    // the new period would show up in the file.
    setText("DisplayPeriodComboBox", "100");
    setText("MaxStrokeComboBox", "abc");
    dialog->SaveBitBtn->click();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();

    // The refused dialog kept its texts, so only the bad one is corrected and the period of 100
    // typed earlier is stored now.
    setText("MaxStrokeComboBox", "250");
    dialog->SaveBitBtn->click();
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_TRUE(iniKeyLines(readGbkFile(SettingsFilePath())).contains(QStringLiteral("显示/周期=100")));
}

// Saves once with the stress-strain box cleared and once with it checked, with a curve window
// alive, and compares the ranges, zoom steps, scroll bars, axes and labels of its
// force-deformation chart.
TEST_F(ConfigSysPara, StressStrainCurveRescalesTheForceDeformationChart)
{
    ANALYSISRESULT result{};
    ANALYSISPARA analysis{};
    // The two global pointers are redirected to locals for this test and put back at the end. Use
    // only `EXPECT` in between: an `ASSERT` would return early and leave them pointing at objects
    // that no longer exist.
    ANALYSISRESULT *savedResult = AnalysisResult;
    ANALYSISPARA *savedAnalysis = AnalysisPara;
    AnalysisResult = &result;
    AnalysisPara = &analysis;
    {
        TDispCurve curve;
        curve.FormShow();
        sys.StressFullScale = 800;
        sys.StrainFullScale = 40;
        // The save derives both full scales from So and Lo again: 100 / 0.125
        // and 20 x 100 / 50 give the same 800 and 40.
        sys.CurMaxLoad = 5;
        sys.LoadFullScale = 100;
        sys.DeforFullScale = 20;
        result.fSo = 0.125f;
        result.fLo = 50;
        // The bars and the page size start from a zoomed state on purpose, with pages of 50 and
        // 20, so that the reset to 1000 can be told from a chart nobody touched.
        curve.LoadDeforXAxisScrollBar->SetParams(50, 5, 5);
        curve.LoadDeforYAxisScrollBar->SetParams(20, 2, 2);
        curve.nLoadDeforYPageSize = 20;

        // Cleared: nothing is re-scaled.
        open();
        // The box is still clear here, so this save must leave the X page at the 50 set above.
        dialog->SaveBitBtn->click();
        EXPECT_EQ(curve.LoadDeforXAxisScrollBar->PageSize(), 50);

        open();
        // The fresh dialog is filled from the cleared setting, so the box is checked by hand
        // before the save.
        control<QCheckBox>("StressStrainCurveCheckBox")->setChecked(true);
        dialog->SaveBitBtn->click();
        EXPECT_EQ(curve.fLoadDeforXMin, 0.0f);
        EXPECT_EQ(curve.fLoadDeforXMax, 40.0f);
        EXPECT_EQ(curve.fLoadDeforYMax, 800.0f);
        EXPECT_EQ(curve.fLoadDeforXSpan, 40.0f);
        EXPECT_EQ(curve.fLoadDeforYSpan, 800.0f);
        // Both tick steps take the X span.
        EXPECT_EQ(curve.fLoadDeforXTickStep, 40.0f);
        EXPECT_EQ(curve.fLoadDeforYTickStep, 40.0f);
        // Each zoom step is the full scale times a factor. The third one, 0.2, gives 40 x 0.2 = 8
        // on the X axis and 800 x 0.2 = 160 on the Y axis.
        const double factors[] = {1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002};
        for (int k = 0; k < 9; ++k) {
            // The product is formed in double and narrowed to float at the end. The comparison is
            // exact, so steps computed in another order of rounding could fail here.
            EXPECT_EQ(curve.fLoadDeforXZoomSteps[k], float(40 * factors[k])) << k;
            EXPECT_EQ(curve.fLoadDeforYZoomSteps[k], float(800 * factors[k])) << k;
        }
        // Both bars return to the start with a page of 1000, and the hint gives the zoom as
        // "100％", written with the full-width percent sign.
        for (CurveScrollBar *bar : {curve.LoadDeforXAxisScrollBar, curve.LoadDeforYAxisScrollBar}) {
            EXPECT_EQ(bar->Position(), 0);
            EXPECT_EQ(bar->PageSize(), 1000);
            EXPECT_EQ(bar->LargeChange(), 1000);
            EXPECT_EQ(bar->Hint().toStdString(), "100％");
        }
        EXPECT_EQ(curve.nLoadDeforYPageSize, 1000);
        EXPECT_FALSE(curve.LoadDeforChart->bottomAxis().automatic());
        EXPECT_EQ(curve.LoadDeforChart->bottomAxis().maximum(), 40);
        EXPECT_EQ(curve.LoadDeforChart->leftAxis().maximum(), 800);
        EXPECT_EQ(curve.LoadDeforChart->leftAxis().minimum(), 0);
        // Labels from the maximum at the right end down to the minimum.
        EXPECT_EQ(curve.LoadDeforXAxisLabels[10]->text().trimmed().toStdString(), "40.00");
        EXPECT_EQ(curve.LoadDeforXAxisLabels[0]->text().trimmed().toStdString(), "0.000");
        // The Y labels count the other way from the X labels: index 0 holds the maximum. The texts
        // keep four digits in all, hence 40.00 but 800.0, and are trimmed before the comparison.
        EXPECT_EQ(curve.LoadDeforYAxisLabels[0]->text().trimmed().toStdString(), "800.0");
    }
    // Done after the inner block so that the curve window is already destroyed while the pointers
    // still lead to valid records.
    AnalysisResult = savedResult;
    AnalysisPara = savedAnalysis;
}

// A running test does not block the save, and the armed flag follows the check box in both
// directions as soon as the save is done.
TEST_F(ConfigSysPara, ExtensometerRemovalIsArmedAtOnceAlsoDuringATest)
{
    bTestRunning = true;
    open();
    control<QCheckBox>("AutoJumpTwoCheckBox")->setChecked(true);
    dialog->SaveBitBtn->click();
    EXPECT_TRUE(bTakeDeforArmed.load());
    open();
    // The first save stored the setting, so this newly filled dialog shows the box checked and
    // clearing it is a real change.
    control<QCheckBox>("AutoJumpTwoCheckBox")->setChecked(false);
    dialog->SaveBitBtn->click();
    EXPECT_FALSE(bTakeDeforArmed.load());
}

// Types real key events into a control that already holds a text and compares the result, which
// shows which characters the filter drops given what is already there.
TEST_F(ConfigSysPara, KeyFiltersJudgeTheTextOfTheirOwnControl)
{
    struct Case
    {
        const char *control;
        const char *before;
        const char *typed;
        const char *after;
    };
    // A number edit drops letters, a second point and a sign when one is present: "1.2.3" becomes
    // "1.23" and "-3" stays as it is. A sign after digits is let through in most of these edits,
    // giving "12-", which only the save refuses; `tmpLoadTargetEdit` takes no minus, so "-.5x"
    // after "5" gives "5.5". The precision boxes take digits only, while the display period and
    // the address accept letters.
    const Case cases[] = {
        {"RuptureValueEdit", "12.5", ".", "12.5"},
        {"RuptureValueEdit", "-3", "-", "-3"},
        {"RuptureValueEdit", "12", "-", "12-"},
        {"RuptureValueEdit", "12", "a+", "12+"},
        {"OverLoadRateEdit", "1", "+5", "1+5"},
        {"InitStrokeEdit", "", "1.2.3", "1.23"},
        {"LoadJumpValueEdit", "2", ".", "2."},
        {"DeforJumpValueEdit", "0.5", ".", "0.5"},
        {"MetalsCuppingAdjustZeroDeltaEdit", "", "-0.1", "-0.1"},
        {"tmpLoadTargetEdit", "5", "-.5x", "5.5"},
        {"LoadPrecisionComboBox", "", "a7.", "7"},
        {"StrokePrecisionComboBox", "", "-2", "2"},
        {"DisplayPeriodComboBox", "", "a", "a"},
        {"IPAddrEdit", "", "h-1.2.3", "h-1.2.3"},
    };
    // The address edit is enabled only while sending is switched on, and a disabled control would
    // not receive the typed keys.
    sys.bSendNetData = true;
    open();
    for (const Case &c : cases) {
        setText(c.control, c.before);
        QWidget *w = control<QWidget>(c.control);
        // Puts the cursor behind the text so that the keys are appended, as they are in a line
        // edit after `setText`.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->lineEdit()->setCursorPosition(combo->currentText().size());
        QTest::keyClicks(w, c.typed);
        EXPECT_EQ(textOf(c.control).toStdString(), c.after) << c.control << " + " << c.typed;
    }
    // Enter in the work-value edit presses 确定: stored and closed.
    open();
    setText("tmpLoadTargetEdit", "75");
    // A second change in another control shows that Enter stores the whole dialog and not just the
    // edit it was pressed in.
    setText("LoadPrecisionComboBox", "7");
    QTest::keyClick(dialog->tmpLoadTargetEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(sys.ftmpLoadTarget, 75);
    EXPECT_EQ(sys.LoadDecimals, 7);
}

// Checks which controls are greyed after the fill and again after a click, since the same rules
// have to hold in both situations.
TEST_F(ConfigSysPara, EnablingRules)
{
    // The modes count from 0 in button order, so 2 is the third button and only the edit beside it
    // is enabled.
    sys.RuptureMode = 2;
    sys.LoadDecimalsAuto = true;
    sys.bSendNetData = false;
    test.bAutoTakeDefor = true;
    open();
    EXPECT_TRUE(control<QRadioButton>("RuptureValueToRadioBtn")->isChecked());
    EXPECT_TRUE(dialog->RuptureValueToEdit->isEnabled());
    EXPECT_FALSE(dialog->RuptureValueEdit->isEnabled());
    EXPECT_FALSE(dialog->RuptureScaleEdit->isEnabled());
    dialog->RuptureScaleRadioBtn->click();
    EXPECT_TRUE(dialog->RuptureScaleEdit->isEnabled());
    EXPECT_FALSE(dialog->RuptureValueToEdit->isEnabled());

    EXPECT_FALSE(dialog->LoadPrecisionComboBox->isEnabled());
    EXPECT_TRUE(dialog->DeforPrecisionComboBox->isEnabled());
    // The box was filled as checked, so this click clears it and hands the precision back to the
    // operator; the stroke box further down starts clear and the click there has the opposite
    // effect.
    dialog->LoadPrecisionStateCheck->click();
    EXPECT_TRUE(dialog->LoadPrecisionComboBox->isEnabled());
    dialog->StrokePrecisionStateCheck->click();
    EXPECT_FALSE(dialog->StrokePrecisionComboBox->isEnabled());

    EXPECT_FALSE(dialog->IPAddrEdit->isEnabled());
    dialog->SendDataForNetCheckBox->click();
    EXPECT_TRUE(dialog->IPAddrEdit->isEnabled());

    EXPECT_TRUE(dialog->AutoTakeDeforByCalRadioBtn->isEnabled());
    // Clears the box. This greys the three buttons that choose the criterion, but the two value
    // edits stay enabled.
    dialog->AutoJumpTwoCheckBox->click();
    for (QRadioButton *b : {dialog->AutoTakeDeforByDeforValueRadioBtn,
                            dialog->AutoTakeDeforByLoadValueRadioBtn, dialog->AutoTakeDeforByCalRadioBtn})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(dialog->DeforJumpValueEdit->isEnabled());
    EXPECT_TRUE(dialog->LoadJumpValueEdit->isEnabled());

    // A mode outside the buttons: none checked, all three edits enabled, the mode kept.
    sys.RuptureMode = 5;
    // Out-of-range modes are not all handled alike. The rupture mode and the removal index check
    // no button and survive the save as 5 and 4, whereas the axis mode falls back to its first
    // button and is stored as 0.
    sys.AxisAutoFitMode = 3;
    test.IndexOfAutoTakeDefor = 4;
    open();
    for (const char *name : {"RuptureValueRadioBtn", "RuptureScaleRadioBtn", "RuptureValueToRadioBtn",
                             "AutoTakeDeforByDeforValueRadioBtn", "AutoTakeDeforByLoadValueRadioBtn",
                             "AutoTakeDeforByCalRadioBtn"})
        EXPECT_FALSE(control<QRadioButton>(name)->isChecked()) << name;
    for (QLineEdit *e : {dialog->RuptureValueEdit, dialog->RuptureScaleEdit, dialog->RuptureValueToEdit})
        EXPECT_TRUE(e->isEnabled());
    EXPECT_TRUE(dialog->CurveAxisAutoFitOneRadioBtn->isChecked());
    dialog->SaveBitBtn->click();
    EXPECT_EQ(sys.RuptureMode, 5);
    EXPECT_EQ(sys.AxisAutoFitMode, 0);
    EXPECT_EQ(test.IndexOfAutoTakeDefor, 4);
}

// Reopens the dialog for a small machine, a large one and a torsion machine, because the captions
// are chosen from the maximum load and the machine type when the dialog opens. The runs of spaces
// inside the captions are compared too, so a change of padding fails here.
TEST_F(ConfigSysPara, CaptionsInTheForceUnitAndInTorque)
{
    sys.CurMaxLoad = 2;
    open();
    EXPECT_EQ(dialog->RuptureValueUnitLabel->text().toStdString(), "N");
    EXPECT_EQ(dialog->RuptureValueToUnitLabel->text().toStdString(), "N");
    EXPECT_EQ(dialog->StrokeToDeforValueLabel->text().toStdString(), "N");
    EXPECT_EQ(dialog->HaveDrawCurveLoadCheckBox->text().toStdString(), "试验力大于        N时，开始绘制曲线");
    EXPECT_EQ(dialog->AutoTakeDeforByLoadValueRadioBtn->text().toStdString(),
              "当力值达到               N 时");
    EXPECT_EQ(dialog->RuptureValueRadioBtn->text().toStdString(), "力值下降 >");

    sys.CurMaxLoad = 600;
    open();
    EXPECT_EQ(dialog->RuptureValueUnitLabel->text().toStdString(), "kN");
    EXPECT_EQ(dialog->HaveDrawCurveLoadCheckBox->text().toStdString(),
              "试验力大于        kN时，开始绘制曲线");
    EXPECT_EQ(dialog->AutoTakeDeforByLoadValueRadioBtn->text().toStdString(),
              "当力值达到              kN 时");

    sys.MachineType = 6;
    open();
    // The maximum load is still 600 from the step above. That is why `RuptureValueToUnitLabel`
    // keeps "kN" here while the other rupture unit changes to "N.m".
    const std::pair<QWidget *, const char *> torque[] = {
        {dialog->RuptureValueRadioBtn, "扭距下降 >"},
        {dialog->RuptureValueUnitLabel, "N.m"},
        {dialog->RuptureScaleRadioBtn, "扭距下降超过峰值的"},
        {dialog->LoadPrecisionLabel, "扭距小数点后显示："},
        {dialog->StrokePrecisionLabel, "角度小数点后显示："},
        {dialog->LoadRangeStateCheck, "扭距自动换档"},
        {dialog->SaveLoadRangeCheckBox, "扭距档位记忆"},
        {dialog->HaveDrawCurveLoadCheckBox, "扭距大于          N.m时，开始绘制曲线"},
        {dialog->ProSpringLoadLabel, " 初始扭距:"},
        {dialog->RuptureValueToUnitLabel, "kN"},
        {dialog->UnloadRateUnitLabel, "°/min"},
    };
    for (const auto &[w, caption] : torque) {
        // Labels and buttons share no base class with a `text()`, so each entry is cast to one or
        // the other. An entry of a third kind would end in a null pointer.
        const QString text = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                       : qobject_cast<QAbstractButton *>(w)->text();
        EXPECT_EQ(text.toStdString(), caption) << w->objectName().toStdString();
    }
}

TEST_F(ConfigSysPara, LayoutByMachineType)
{
    // Columns: the displacement precision, crosshead travel, jog protection,
    // work-value protection and unload rows, the cupping group, the
    // extensometer removal, the contact group, the remote box, the spring
    // page and the position rows.
    const char *controls[] = {"StrokePrecisionComboBox", "MaxStrokeComboBox",
                              "RunLoadValueEdit",        "tmpLoadTargetEdit",
                              "UnloadRateEdit",          "MetalsCuppingGroupBox",
                              "AutoTakeDeforGroupBox",   "TouchGroupBox",
                              "TelecontrolCheckBox",     nullptr,
                              "InitStrokeEdit"};
    // `shown` follows the order of `controls`, with 1 for visible and 0 for hidden; a column added
    // to one must be added to the other at the same position.
    struct Case
    {
        int32_t machineType;
        std::array<int, 11> shown;
        const char *unloadUnit;
    };
    // Type 3, for example, hides the first three columns but shows the work value in the fourth.
    // Type 9 shows everything except the spring page.
    const Case cases[] = {
        {0, {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1}, "mm/min"}, {1, {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1}, "mm/min"},
        {2, {1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1}, "mm/min"}, {3, {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1}, "mm/min"},
        {4, {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1}, "mm/min"}, {5, {1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1}, "mm/min"},
        {6, {1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0}, "°/min"},  {7, {1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1}, "mm/min"},
        {9, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, "mm/min"},
    };
    for (const Case &c : cases) {
        // Each type gets a new dialog, so nothing hidden for the previous type can carry over into
        // this one.
        sys.MachineType = c.machineType;
        open();
        for (size_t k = 0; k < std::size(controls); ++k) {
            // The null entry stands for the spring page. A page is hidden through its tab, so the
            // tab widget is asked and not the page itself.
            const bool visible = controls[k] ? shown(controls[k])
                                             : dialog->PageControl1->isTabVisible(
                                                   dialog->PageControl1->indexOf(dialog->SpringParaTabSheet));
            EXPECT_EQ(visible, c.shown[k] == 1)
                << "type " << c.machineType << ": " << (controls[k] ? controls[k] : "弹簧");
        }
        EXPECT_EQ(dialog->UnloadRateUnitLabel->text().toStdString(), c.unloadUnit) << c.machineType;
        // A hidden tab still counts, so page indexes stay the same for all machine types.
        EXPECT_EQ(dialog->PageControl1->count(), 6);
        EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    }
}

// Typing in the position edit acts at once on the live displacement counters and on
// `sys.InitialStroke`, without waiting for a save. The test separates this from the fill, from a
// cancel, from an unfinished number and from a running test.
TEST_F(ConfigSysPara, PositionEditRestartsTheDisplacementAtOperatorEditsOnly)
{
    sys.MachineType = 5;
    sys.InitialStroke = 4;
    // A consistent start: 700 counted in total minus the zero point at 100 leaves 600. Zeroing
    // moves the zero point up to the total, which brings the difference to 0.
    nStrokeTotal = 700;
    nStrokeZeroCount = 100;
    nStrokeZero = 600;
    open();
    // The fill writes the text but moves nothing.
    EXPECT_EQ(dialog->InitStrokeEdit->text().toStdString(), "4.0");
    EXPECT_EQ(nStrokeZeroCount.load(), 100);
    EXPECT_EQ(nStrokeZero.load(), 600);

    dialog->InitStrokeEdit->clear();
    QTest::keyClick(dialog->InitStrokeEdit, Qt::Key_1);
    EXPECT_EQ(nStrokeZeroCount.load(), 700);
    EXPECT_EQ(nStrokeZero.load(), 0);
    // The total moves on between keys to show that each further key zeroes again: the zero point
    // follows to 750 while the text grows to "12.3".
    nStrokeTotal = 750;
    QTest::keyClicks(dialog->InitStrokeEdit, "2.3");
    EXPECT_EQ(nStrokeZeroCount.load(), 750);
    EXPECT_EQ(sys.InitialStroke, 12.3);
    // 取消 undoes neither.
    dialog->CancelBitBtn->click();
    EXPECT_EQ(sys.InitialStroke, 12.3);
    EXPECT_EQ(nStrokeZeroCount.load(), 750);
    EXPECT_EQ(writes, 0);

    // A lone sign: zeroed, and no error while the number is being typed; the
    // value stays.
    open();
    // A new total makes the zeroing visible, since the zero point has to move from 750 to 800
    // although "-" is not yet a number.
    nStrokeTotal = 800;
    dialog->InitStrokeEdit->clear();
    QTest::keyClick(dialog->InitStrokeEdit, Qt::Key_Minus);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(nStrokeZeroCount.load(), 800);
    EXPECT_EQ(sys.InitialStroke, 12.3);

    // During a test the edit is refused and its text put back.
    messages.shown.clear();
    open();
    // Set only after the dialog is open, so the refusal comes from the key press itself. The zero
    // point has to stay at 800 although the total is moved to 900 below.
    bTestRunning = true;
    nStrokeTotal = 900;
    QTest::keyClick(dialog->InitStrokeEdit, Qt::Key_5);
    EXPECT_EQ(messages.texts(), QStringList{"试验正在进行，不能修改位移当前位置!"});
    EXPECT_EQ(dialog->InitStrokeEdit->text().toStdString(), "12.3");
    EXPECT_EQ(nStrokeZeroCount.load(), 800);
    EXPECT_EQ(sys.InitialStroke, 12.3);
}

// Checks that the button opens the log browser as a child of this dialog and that the settings
// dialog stays open behind it.
TEST_F(ConfigSysPara, OverloadLogButtonOpensTheLogBrowser)
{
    open();
    int browsers = 0;
    // The function is handed the modal dialog and supplies its result, so the click returns
    // without anybody closing a window. Only a log browser whose parent is the settings dialog is
    // counted.
    ScopedModalRunner runner([&](QDialog &shownDialog) {
        if (qobject_cast<TBrowseOverLoadMessage *>(&shownDialog) && shownDialog.parent() == dialog.get())
            ++browsers;
        return int(QDialog::Rejected);
    });
    dialog->BrowseOverLoadBitBtn->click();
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(dialog->BrowseOverLoadBitBtn->text().toStdString(), "过载保护记录...");
    EXPECT_FALSE(dialog->isHidden());
}

// Pins the fixed parts of the form: title, size, page names and order, default button and list
// lengths.
TEST_F(ConfigSysPara, FormAsDesigned)
{
    open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "系统设置");
    EXPECT_EQ(dialog->size(), QSize(327, 380));
    const char *pages[] = {"系统", "显示", "曲线", "保护", "弹簧", "选项"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(dialog->PageControl1->tabText(k).toStdString(), pages[k]);
    EXPECT_TRUE(dialog->SaveBitBtn->isDefault());
    EXPECT_EQ(dialog->tmpLoadTargetEdit->toolTip().toStdString(), "按回车后生效");
    EXPECT_EQ(dialog->DisplayPeriodComboBox->count(), 11);
    // The tenth entry of this list is blank. Choosing it is the empty integer that the save
    // refuses.
    EXPECT_EQ(dialog->CurveRefreshPeriodComboBox->itemText(9).toStdString(), "");
    EXPECT_EQ(dialog->CurveMaxPeriodComboBox->count(), 13);
    // Escape closes a Qt dialog as rejected, so nothing may be written.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(writes, 0);
}
